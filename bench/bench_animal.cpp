// Times the statements the station runs for each animal at line speed (ear-tag identification,
// classification, confirmation) on a stand-in database the size of a plant's three years:
// 49 275 lots, 1 478 250 documents with SISBOV numbers, 1 182 600 registrations, 739 125 pen
// records and the guides. Each statement runs through its own routine on the global connection;
// prints the median and 90th percentile of each and the total of one animal against the line's
// 400 head per hour (9 s per animal). F12 is timed also with the identification label (the demo's
// ZPL layout 1) printed to a private spooler on this machine, and the filling of that label alone.
// With --planos also the plan of every statement a routine sends, captured from the connection's
// protocol trace, marking any sequential scan of a large table.
//
//   bench_animal [--recria] [--planos] [--vezes N]
//
// The cluster is the one the tests use (PCR_PG_SOCK, PCR_PG_PORTA). The database
// pcr_bench_animal is cloned from the template pcr_modelo and filled on the first run (a few
// minutes); later runs reuse it, --recria builds it again. The registration is committed on a
// date without lots and deleted after each run, so the data set stays as built.
#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "BancoBench.h"
#include "database/Utilitarios.h"
#include "station/Lotes.h"
#include "station/dados/Classificacao.h"
#include "station/dados/Identificacao.h"
#include "station/dados/Registro.h"
#include "ecotrace/CorrelacionamentoEstacao.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "labels/EtiquetaIdentificacao.h"
#include "labels/EtiquetaZPL.h"
#include "support/ServidorCups.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kBanco = QStringLiteral("pcr_bench_animal");
const QDate kPrimeiroDia(2029, 1, 1);
// The last day of the range; the registration goes to the day after, which has no lots.
const QDate kDia = kPrimeiroDia.addDays(kDias - 1);
const QDate kDiaRascunho = kDia.addDays(1);

// The data set of geracaoTresAnos from kPrimeiroDia on.
int idLote(int posicao) { return 10000000 + posicao * kDias + kDias - 1; }
int documento(int posicao, int k) { return (posicao * kDias + kDias - 1) * kDocumentosPorLote + k; }
QString sisbov(int n) { return QStringLiteral("%1").arg((qint64(n) * 7919) % 1000000, 6, 10, QLatin1Char('0')); }
QString numeroDia(int n)
{
    return QStringLiteral("105%1%2%3").arg(100000 + n / 1000000, 6, 10, QLatin1Char('0')).arg(sisbov(n)).arg(n % 10);
}

// The animal being read: document 25 of the day's first lot (company 1, UE, disqualified guide,
// its own anomaly and a pen record, not yet registered); the second lot for the guide-attached
// branch of Q_VerificaDia.
const int kLote = idLote(0);
const int kLoteGta = idLote(1);
const int kDocumento = documento(0, 25);
const int kDocumentoGta = documento(1, 25);


struct Caso
{
    const char *nome;
    std::function<void()> roda;
    // Untimed, after each run (undoes what the run wrote).
    std::function<void()> depois = {};
};

struct Medida
{
    double mediana = 0;
    double p90 = 0;
};

Medida mede(const Caso &caso, int vezes)
{
    const auto uma = [&] {
        QElapsedTimer t;
        t.start();
        caso.roda();
        const double ms = t.nsecsElapsed() / 1e6;
        if (caso.depois)
            caso.depois();
        return ms;
    };
    for (int i = 0; i < 5; ++i)
        uma();
    std::vector<double> ms;
    ms.reserve(vezes);
    for (int i = 0; i < vezes; ++i)
        ms.push_back(uma());
    std::sort(ms.begin(), ms.end());
    const Medida m{ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
    std::printf("  %s mediana %8.3f ms   p90 %8.3f ms\n", qPrintable(QString::fromUtf8(caso.nome).leftJustified(52)),
                m.mediana, m.p90);
    std::fflush(stdout);
    return m;
}

// The statements a routine sends, read back from libpq's protocol trace of the global
// connection (the stand-in receives each one as a single query with its values in place).
// Only data statements are kept: transaction control and session settings are never shown.
QStringList instrucoesDe(const std::function<void()> &roda)
{
    Conexao &conexao = ConexaoGlobal();
    conexao.garanteAberta();
    PGconn *pg = conexao.sessaoLibpq();
    if (!pg)
        qFatal("a conexão global não é PostgreSQL (%s)", qPrintable(conexao.driver()));

    QTemporaryFile arquivo;
    if (!arquivo.open())
        qFatal("sem arquivo temporário para o rastro");
    FILE *rastro = std::fopen(QFile::encodeName(arquivo.fileName()).constData(), "w");
    if (!rastro)
        qFatal("sem arquivo temporário para o rastro");
    PQtrace(pg, rastro);
    PQsetTraceFlags(pg, PQTRACE_SUPPRESS_TIMESTAMPS);
    try {
        roda();
    } catch (...) {
        PQuntrace(pg);
        std::fclose(rastro);
        throw;
    }
    PQuntrace(pg);
    std::fclose(rastro);
    arquivo.seek(0);
    const QString texto = QString::fromUtf8(arquivo.readAll());

    static const QRegularExpression mensagem(QStringLiteral("(?:^|\\n)F\\t\\d+\\tQuery\\t \"(.*?)\"(?=\\n[BF]\\t\\d+\\t|\\n?$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression dados(QStringLiteral("^\\s*(SELECT|WITH|INSERT|UPDATE|DELETE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList instrucoes;
    for (auto it = mensagem.globalMatch(texto); it.hasNext();) {
        const QString sql = it.next().captured(1);
        if (dados.match(sql).hasMatch())
            instrucoes << sql;
    }
    return instrucoes;
}

// Large tables: a sequential scan of one of these per animal does not keep up with the line.
const QRegularExpression kVarredura(QStringLiteral(
    "Seq Scan on (registro_abate|lote_abate|lote_abate_curral|ordem_compra_gado|item_ordem_compra_gado|dia|gta|"
    "item_recebimento_gado|recebimento_gado|registro_curral|historico_anomalia|historico_anomalia_dia|"
    "historico_anomalia_gta)\\b"));

// Runs each statement of the case under EXPLAIN ANALYZE in a transaction that is rolled back.
// Returns the number of sequential scans of large tables.
int plano(const Caso &caso)
{
    std::printf("\n== %s\n", caso.nome);
    const QStringList instrucoes = instrucoesDe(caso.roda);
    if (caso.depois)
        caso.depois();
    int ruins = 0;
    QSqlDatabase db = ConexaoGlobal().banco();
    for (const QString &sql : instrucoes) {
        std::printf("-- %s\n", qPrintable(sql.simplified().left(160)));
        if (!db.transaction())
            qFatal("%s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, SUMMARY ON) ") + sql)) {
            std::printf("   (falhou: %s)\n", qPrintable(q.lastError().text()));
        } else {
            while (q.next()) {
                const QString linha = q.value(0).toString();
                const bool ruim = kVarredura.match(linha).hasMatch();
                ruins += ruim ? 1 : 0;
                std::printf("%s %s\n", ruim ? "!!" : "  ", qPrintable(linha));
            }
        }
        q.finish();
        db.rollback();
    }
    return ruins;
}

// F12 with the EcoTrace integration off and on (the stand-in service on loopback, the integration
// rows pointing at it for the time of the measure), side by side, and the correlation's own work
// (configuration, JSON, two requests, log row) alone. registra(true) sends the correlation and
// adds the time its hook took to correlacao.
void comparaIntegracao(const std::function<void(bool)> &registra, const std::function<void()> &apaga,
                       std::vector<double> &correlacao, int vezes)
{
    IntegracaoBench integracao(kBanco);
    if (!integracao.ativa()) {
        std::printf("\nintegração EcoTrace: %s\n", qPrintable(integracao.erro()));
        return;
    }
    const QString url = integracao.url();
    std::printf("\nF12 com a integração EcoTrace desligada e ligada (serviço substituto em %s):\n", qPrintable(url));
    const Medida desligada = mede(Caso{"F12, integração desligada", [&] { registra(false); }, apaga}, vezes);
    correlacao.clear();
    const Medida ligada = mede(Caso{"F12, integração ligada", [&] { registra(true); }, apaga}, vezes);
    std::sort(correlacao.begin(), correlacao.end());
    std::printf("  lado a lado:  desligada | ligada | diferença\n");
    std::printf("    mediana  %9.3f | %6.3f | %6.3f ms\n", desligada.mediana, ligada.mediana, ligada.mediana - desligada.mediana);
    std::printf("    p90      %9.3f | %6.3f | %6.3f ms\n", desligada.p90, ligada.p90, ligada.p90 - desligada.p90);
    if (!correlacao.empty())
        std::printf("  correlação sozinha (configuração, JSON, 2 requisições, log): mediana %.3f ms, p90 %.3f ms\n",
                    correlacao[correlacao.size() / 2], correlacao[correlacao.size() * 9 / 10]);
}

// The classification criteria with their fixed reasons, as the parameters load sets them.
void preparaAnomalias(TRegistroAbate &r)
{
    TAnomalia &a = r.anomalias;
    a.DIA.siglaMotivo = QStringLiteral("B#D.I.A.");
    a.sexo.siglaMotivo = QStringLiteral("S#D.I.A.");
    a.idade.siglaMotivo = QStringLiteral("I#D.I.A.");
    a.raca.siglaMotivo = QStringLiteral("R#D.I.A.");
    a.sexoRecebimento.siglaMotivo = QStringLiteral("S#RECEB");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CriaListasMapeamento();
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--vezes"));
    const int vezes = i > 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : 300;

    preparaBanco(kBanco, args.contains(QStringLiteral("--recria")), kRegistrosGerados,
                 geracaoTresAnos(QStringLiteral("DATE '%1'").arg(kPrimeiroDia.toString(Qt::ISODate))));
    QSqlDatabase admin = superusuario(QStringLiteral("limpeza"), kBanco);
    conecta(kBanco);

    const QString seis = sisbov(kDocumento);
    const QString numero = numeroDia(kDocumento);
    const QVariant lote = double(kLote);
    const QVariant idDia = double(10000000 + kDocumento);
    const QString brincoDesconhecido = QStringLiteral("1059999990000001");
    const QString crachaNovo = QStringLiteral("900001");
    const QString rfidNovo = QStringLiteral("982000999999999");
    const TSiglaRastreabilidade siglas;

    TParametros parametros;
    parametros.defaultCompany = 1;
    parametros.pontoLeituraCracha = 1;
    parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
    parametros.modoDesclassificacaoRastreab = 2;
    parametros.buscaSequenciaRastreabilidade = 0;
    parametros.tipo_sequencia_abate = QStringLiteral("E");

    // The lot as the station holds it once chosen.
    TRegistroAbate base;
    base.idLoteAbate = lote;
    base.destino.siglaDestinoAbate = QStringLiteral("UE");
    base.destino.motivoDesclassCronologia = QStringLiteral("CRONOL");
    base.quantidadeCbLote = 30;
    base.quantidadeCbAbatidaLote = 24;
    base.id_recebimento_gado = lote;
    preparaAnomalias(base);

    // One animal from the reading to the committed registration: ear tag, badge, RFID, the
    // classification lists and the confirmation's transaction.
    TRegistroAbate registro;
    const auto animal = [&] {
        registro = base;
        CarregaRegrasDesclassificacao(registro);
        TOperacao operacao;
        operacao.selecionouLoteAbate = true;
        const BrincoNormalizado brinco = NormalizaNumeroBrinco(seis, AtalhoF2, siglas, kDia, 1, lote);
        ProcessaBrinco(registro, operacao, siglas, kDia, brinco.texto);
        ProcessaCracha(registro, operacao, parametros, kDia, crachaNovo);
        registro.tagRFID = rfidNovo;
        VerificaRFIDLote(registro, operacao, 1);
        Q_FaixaAnimaisAbatidos(lote);
        Q_Genero(lote, registro.sexo.value.toString());
        registro.especie = TEspecieGado{3, QStringLiteral("VACA GORDA")};
        BuscaLinhaAbate(registro);
        GanchosConfirmacao ganchos;
        ganchos.calculaSequenciaAbate = [&] {
            registro.sequenciaAbate = ProximaSequenciaAbate(parametros, kDiaRascunho, lote);
        };
        const ResultadoConfirmacao r =
            RegistraAbate(ConexaoGlobal(), registro, parametros, operacao, siglas, kDiaRascunho, {}, ganchos);
        if (!r.confirmado)
            throw ErroBanco(r.mensagemTecnica);
    };
    const auto apagaRascunho = [&] {
        QSqlQuery q(admin);
        executa(q, QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate = DATE '%1'")
                       .arg(kDiaRascunho.toString(Qt::ISODate)));
    };

    // The registration alone, with the state one reading leaves.
    TRegistroAbate lido;
    TOperacao operacaoLida;
    try {
        apagaRascunho();
        animal();
        apagaRascunho();
        lido = registro;
        operacaoLida.selecionouLoteAbate = operacaoLida.leuBrinco = operacaoLida.leuCracha = true;
    } catch (const Excecao &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const auto registra = [&] {
        TRegistroAbate r = lido;
        GanchosConfirmacao ganchos;
        ganchos.calculaSequenciaAbate = [&] { r.sequenciaAbate = ProximaSequenciaAbate(parametros, kDiaRascunho, lote); };
        const ResultadoConfirmacao resultado =
            RegistraAbate(ConexaoGlobal(), r, parametros, operacaoLida, siglas, kDiaRascunho, {}, ganchos);
        if (!resultado.confirmado)
            throw ErroBanco(resultado.mensagemTecnica);
    };

    std::vector<double> tempoCorrelacao;
    const auto registraCom = [&](bool integracao) {
        TRegistroAbate r = lido;
        GanchosConfirmacao ganchos;
        ganchos.calculaSequenciaAbate = [&] { r.sequenciaAbate = ProximaSequenciaAbate(parametros, kDiaRascunho, lote); };
        if (integracao)
            ganchos.enviaCorrelacionamento = [&] {
                QElapsedTimer t;
                t.start();
                EnviaCorrelacionamentoEcoTrace(ConexaoGlobal(), parametros.defaultCompany, r.idLoteAbate, r.idRegistroAbate);
                tempoCorrelacao.push_back(t.nsecsElapsed() / 1e6);
            };
        const ResultadoConfirmacao resultado =
            RegistraAbate(ConexaoGlobal(), r, parametros, operacaoLida, siglas, kDiaRascunho, {}, ganchos);
        if (!resultado.confirmado)
            throw ErroBanco(resultado.mensagemTecnica);
    };

    // The same registration at a label point: the demo's ZPL layout to a private spooler, whose
    // listener takes the jobs while the untimed clean-up lets events run.
    ServidorCups cups;
    if (!cups.inicia()) {
        std::fprintf(stderr, "sem spooler privado: %s\n", qPrintable(cups.erro()));
        return 1;
    }
    TParametros parametrosEtiqueta = parametros;
    parametrosEtiqueta.metodoIdentificaAnimalAbate = QStringLiteral("E");
    const auto registraComEtiqueta = [&] {
        TRegistroAbate r = lido;
        GanchosConfirmacao ganchos;
        ganchos.calculaSequenciaAbate = [&] {
            r.sequenciaAbate = ProximaSequenciaAbate(parametrosEtiqueta, kDiaRascunho, lote);
        };
        ganchos.imprimeEtiqueta = [&] {
            DadosEtiquetaIdentificacao d;
            d.defaultCompany = 1;
            d.idLayout = 1;
            d.layoutAtivo = 1;
            d.novoLayout = 1;
            d.porta = QStringLiteral("TSPRN");
            d.idRegistroAbate = r.idRegistroAbate;
            d.numeroCracha = r.numeroCracha;
            d.dataAbate = kDiaRascunho;
            ImprimeEtiquetaIdentificacao(d);
        };
        const ResultadoConfirmacao resultado =
            RegistraAbate(ConexaoGlobal(), r, parametrosEtiqueta, operacaoLida, siglas, kDiaRascunho, {}, ganchos);
        if (!resultado.confirmado)
            throw ErroBanco(resultado.mensagemTecnica);
    };
    const auto apagaRascunhoEEtiquetas = [&] {
        apagaRascunho();
        QCoreApplication::processEvents();
        cups.limpa();
    };
    // The typical label: the demo's 203 dpi template and one row of its statement.
    QString modeloEtiqueta;
    {
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("SELECT layout_etiqueta FROM vorta_ven.layout_exp WHERE id_layout_exp = 1"));
        q.abre();
        modeloEtiqueta = q.campo(0).toString();
    }
    const QStringList colunasEtiqueta{"SEQUENCIA", "BRINCO", "DATA", "LOTE", "RESULTADO", "CRACHA", "TITULO", "DESTINO"};
    const QVariantList valoresEtiqueta{
        QStringLiteral("0042"), numero, kDia.toString(QStringLiteral("dd/MM/yyyy")), 58, QStringLiteral("EX"),
        QStringLiteral("0042"),
        QStringLiteral("4900640065006E00740069006600690063006100E700E3006F00200064006500200043006100720063006100E7006100"),
        QStringLiteral("4500780070006F00720074006100E700E3006F00")};

    struct Parcela
    {
        Caso caso;
        bool noTotal; // part of the typical reading's sum
    };
    const std::vector<Parcela> parcelas = {
        {{"SISBOV: Q_14Digitos", [&] { Q_14Digitos(seis); }}, false},
        {{"SISBOV: Q_SISBOV (data e empresa)", [&] { Q_SISBOV(seis, kDia, 1); }}, false},
        {{"SISBOV: Q_SISBOVLote", [&] { Q_SISBOVLote(seis, lote); }}, false},
        {{"NormalizaNumeroBrinco (6 dígitos)", [&] { NormalizaNumeroBrinco(seis, AtalhoF2, siglas, kDia, 1, lote); }}, true},
        {{"Q_VerificaDia (curral do lote)", [&] { Q_VerificaDia(lote, numero); }}, true},
        {{"Q_VerificaDia (GTA no lote)", [&] { Q_VerificaDia(double(kLoteGta), numeroDia(kDocumentoGta)); }}, false},
        {{"Q_Idade (meses)", [&] { FaixaIdadeDosMeses(30); }}, true},
        {{"Q_Idade (código)", [&] { FaixaIdadeDoCodigo(QStringLiteral("3")); }}, false},
        {{"LimpaClausulaIn + CarregaGenerosIdade", [&] { LimpaClausulaIn(10); CarregaGenerosIdade(0, 3); }}, true},
        {{"Q_RegistroAbate (DIA)", [&] { Q_RegistroAbate(QStringLiteral("DIA"), idDia, QString(), kDia, lote); }}, true},
        {{"Q_RegistroAbate (BRINCO)",
          [&] { Q_RegistroAbate(QStringLiteral("BRINCO"), QVariant(), brincoDesconhecido, kDia, lote); }}, false},
        {{"Q_Desclassificacao", [&] { Q_Desclassificacao(lote, idDia, QStringLiteral("UE")); }}, true},
        {{"Q_VerificaDiaCurral", [&] { Q_VerificaDiaCurral(numero, lote); }}, true},
        {{"Q_VerificaCracha", [&] { Q_VerificaCracha(crachaNovo, kDia); }}, true},
        {{"Q_VerificaIdentificadorRFIDLote", [&] { Q_VerificaIdentificadorRFIDLote(lote, rfidNovo); }}, true},
        {{"Q_FaixaAnimaisAbatidos", [&] { Q_FaixaAnimaisAbatidos(lote); }}, true},
        {{"Q_Genero", [&] { Q_Genero(lote, QStringLiteral("F")); }}, true},
        {{"Q_LinhaAbate", [&] { Q_LinhaAbate(2); }}, true},
        {{"Q_RegrasDestino", [&] { Q_RegrasDestino(ConexaoGlobal(), QStringLiteral("UE")); }}, false},
        {{"CarregaRegrasDesclassificacao (por lote)", [&] { TRegistroAbate r = base; CarregaRegrasDesclassificacao(r); }}, false},
        {{"RegistraAbate (transação, commit)", registra, apagaRascunho}, true},
        {{"PreencheEtiqueta (etiqueta típica, 203 dpi)",
          [&] { PreencheEtiqueta(modeloEtiqueta, colunasEtiqueta, valoresEtiqueta); }}, false},
        {{"RegistraAbate com etiqueta (ZPL no spooler)", registraComEtiqueta, apagaRascunhoEEtiquetas}, false},
    };
    const Caso completo{"animal completo (leitura a registro)", animal, apagaRascunho};

    int ruins = 0;
    try {
        std::printf("animal: documento %s (SISBOV %s), lote %d, dia %s; registro em %s, apagado a cada vez\n",
                    qPrintable(numero), qPrintable(seis), kLote, qPrintable(kDia.toString(Qt::ISODate)),
                    qPrintable(kDiaRascunho.toString(Qt::ISODate)));
        std::printf("%d execuções por instrução (uma conexão, servidor local):\n", vezes);
        Medida soma;
        Medida semEtiqueta, comEtiqueta;
        for (const Parcela &p : parcelas) {
            const Medida m = mede(p.caso, vezes);
            if (QByteArray(p.caso.nome).startsWith("RegistraAbate (transa"))
                semEtiqueta = m;
            if (QByteArray(p.caso.nome).startsWith("RegistraAbate com etiqueta"))
                comEtiqueta = m;
            if (p.noTotal) {
                soma.mediana += m.mediana;
                soma.p90 += m.p90;
            }
        }
        const Medida inteiro = mede(completo, vezes);

        const double alvoMs = 3600.0 * 1000.0 / 400.0;
        std::printf("\nleitura típica (soma das parcelas marcadas): mediana %.1f ms, p90 %.1f ms\n", soma.mediana, soma.p90);
        std::printf("animal completo medido de ponta a ponta:     mediana %.1f ms, p90 %.1f ms\n", inteiro.mediana,
                    inteiro.p90);
        std::printf("F12 com etiqueta: mediana %.1f ms; a etiqueta acrescenta %.1f ms ao registro (%.1f ms)\n",
                    comEtiqueta.mediana, comEtiqueta.mediana - semEtiqueta.mediana, semEtiqueta.mediana);
        std::printf("alvo 400 cabeças/hora = %.0f ms por animal: o banco usa %.2f%% do tempo (p90), "
                    "comporta cerca de %.0f cabeças/hora\n",
                    alvoMs, 100.0 * inteiro.p90 / alvoMs, 3600.0 * 1000.0 / inteiro.p90);

        comparaIntegracao(registraCom, apagaRascunho, tempoCorrelacao, vezes);

        if (args.contains(QStringLiteral("--planos"))) {
            for (const Parcela &p : parcelas)
                ruins += plano(p.caso);
            std::printf("\n%d varredura(s) sequencial(is) de tabela grande\n", ruins);
        }
    } catch (const Excecao &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    delete Global_Library;
    return 0;
}
