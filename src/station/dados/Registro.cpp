/*
 * Decides whether an animal may be registered, works out its result code and history rows, and
 * writes them in one transaction. RegistraAbate drives the writing: it draws an id, has the
 * sequence computed through a hook, stores the result code in the registration, then calls
 * Q_InsereRegistro and GravaHistoricoAnomalia before committing. That order matters, because the
 * history copies the stored result code and selects from the row just inserted. PreparaConfirmacao
 * and VerificaConfirmacao are not called from RegistraAbate, so its caller has to run the checks
 * first.
 */
#include "station/dados/Registro.h"

#include "station/dados/Classificacao.h"

#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Utilitarios.h"
#include "database/Variante.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// Null and empty text come out alike, so callers can test for a missing ear tag, badge or sex with
// isEmpty alone.
QString texto(const QVariant &v) { return variante::nulo(v) ? QString() : v.toString(); }

bool eh(const QVariant &v, const QVariant &valor) { return variante::iguais(v, valor); }

// Both flags are needed: a disqualification on a criterion that is not being validated does not
// count.
bool contaContra(const TAnomaliaItem &item) { return item.validar && item.desclassificado; }

MensagemConfirmacao recusa(const QString &mensagem, Qt::GlobalColor cor, qint32 campo)
{
    return MensagemConfirmacao{mensagem, cor, campo};
}

// The ERP binds these columns as 32-bit integers; a value beyond that range would be stored as a
// different number, so it is refused instead.
QVariant inteiro32(const QVariant &valor, const QString &coluna)
{
    // Null passes through, so an unset document, breed or age in months is stored as null instead
    // of failing the conversion below.
    if (variante::nulo(valor))
        return valor;
    bool ok = false;
    // A double holds 32-bit integers exactly, so the limits compare without rounding: 2147483647
    // passes and 2147483648 throws.
    const double numero = valor.toDouble(&ok);
    if (!ok || numero < std::numeric_limits<qint32>::min() || numero > std::numeric_limits<qint32>::max())
        throw ErroBanco(QStringLiteral("Valor fora da faixa de um inteiro em %1: %2").arg(coluna, valor.toString()));
    return valor;
}

QString textoDoErro(const std::exception &e)
{
    if (const auto *excecao = dynamic_cast<const Excecao *>(&e))
        return excecao->mensagem();
    return QString::fromUtf8(e.what());
}

} // namespace

QString PreparaConfirmacao(TRegistroAbate &registro, const QString &textoBrinco)
{
    // A tag already in the registration wins over the edit's text. VerificaConfirmacao applies the
    // same fallback but cannot store it, because its record is const.
    if (texto(registro.numeroBrinco).isEmpty())
        registro.numeroBrinco = textoBrinco;
    return texto(registro.numeroBrinco);
}

// The first failed test returns, so later ones may rely on the earlier ones. The callbacks are
// called without checking that they are set; an empty std::function throws when its test is
// reached.
std::optional<MensagemConfirmacao> VerificaConfirmacao(const TRegistroAbate &registro, const TOperacao &operacao,
                                                       const TParametros &parametros,
                                                       const RespostasConfirmacao &respostas)
{
    const bool pontoCracha = eh(parametros.pontoLeituraCracha, 1);
    const bool informaGenero = eh(parametros.informa_genero_primeiro_ponto, 1);
    // The ear tag as the preparation leaves it, whether or not it ran.
    const QString brinco =
        texto(registro.numeroBrinco).isEmpty() ? respostas.textoBrinco : texto(registro.numeroBrinco);
    // A null gender reads as 0, but that 0 does not reach the callbacks: the null test further
    // down returns first under the same informaGenero condition.
    const int genero = registro.especie.idEspecieGado.toInt();
    const QString cracha = texto(registro.numeroCracha);
    // Trimmed so that a sex made of blanks counts as missing; sexoDoGeneroConfere receives the
    // untrimmed text.
    const QString sexo = texto(registro.sexo.value).trimmed();

    if (!operacao.selecionouLoteAbate)
        return recusa(QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"), Qt::white, AtalhoF3);
    // Surrounding blanks do not count towards the two characters: " 7 " is refused and "12" passes
    // this part. A long enough tag is still refused while leuBrinco is false.
    if (!operacao.leuBrinco || brinco.trimmed().size() < 2)
        return recusa(QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"), Qt::white, AtalhoF2);
    // Demanded only at the badge point with method "C". A lone "?" counts as no badge, and so does
    // a text without the leuCracha flag.
    if (pontoCracha && eh(parametros.metodoIdentificaAnimalAbate, QStringLiteral("C"))
        && !(operacao.leuCracha && cracha != QLatin1String("?") && !cracha.isEmpty()))
        return recusa(QStringLiteral("Informe o CRACHÁ para poder CONFIRMAR!"), Qt::white, AtalhoF4);
    if (pontoCracha && sexo.isEmpty())
        return recusa(QStringLiteral("Informe o SEXO para poder CONFIRMAR!"), Qt::white, AtalhoF5);
    // Without a resolved age band this branch refuses in every case and only chooses the message:
    // an empty code asks for the age, an unknown code is reported, and a known one just points
    // back to the age field.
    if (pontoCracha && variante::nulo(registro.idade.idFaixa)) {
        const QString codigo = respostas.textoIdade.trimmed();
        if (codigo.isEmpty())
            return recusa(QStringLiteral("Informe a IDADE para poder CONFIRMAR!"), Qt::white, AtalhoF6);
        if (!respostas.existeCodigoIdade(codigo))
            return recusa(QStringLiteral("IDADE informada não cadastrada!!"), Qt::white, AtalhoF6);
        return recusa(QString(), Qt::white, AtalhoF6);
    }
    if (eh(parametros.obriga_raca_primeiro_ponto, 1) && variante::nulo(registro.raca.idRaca))
        return recusa(QStringLiteral("Informe a RAÇA para poder CONFIRMAR!"), Qt::white, AtalhoF7);
    if (informaGenero && variante::nulo(registro.especie.idEspecieGado))
        return recusa(QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"), Qt::white, AtalhoF9);
    if (informaGenero && !respostas.existeClassificacaoPesagem(parametros.defaultCompany.toInt(), genero))
        return recusa(QStringLiteral("Não existe Classificação Pesagem para o Gênero Selecionado!"), Qt::red,
                      AtalhoF9);
    if (informaGenero && !respostas.sexoDoGeneroConfere(genero, texto(registro.sexo.value)))
        return recusa(QStringLiteral("Sexo informado difere do Sexo do Gênero Selecionado!"), Qt::red, AtalhoF5);
    if (eh(parametros.informar_veiculo_ponto1, 1) && variante::nulo(registro.id_recebimento_gado))
        return recusa(QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"), Qt::red, AtalhoF10);
    return std::nullopt;
}

bool EhPseudoIdentificador(const QVariant &numeroBrinco, const TSiglaRastreabilidade &siglas)
{
    const QString brinco = texto(numeroBrinco);
    // The match is exact, case and blanks included: an acronym followed by a space would be taken
    // for a real ear tag.
    return brinco == siglas.NR || brinco == siglas.SB || brinco == siglas.SB_EX;
}

QString ResultadoClassificacao(const TRegistroAbate &registro, const TSiglaRastreabilidade &siglas)
{
    const QString brinco = texto(registro.numeroBrinco);
    // The acronyms are settled before the anomalies are looked at, so an SB animal stays "NR" even
    // when its sex or age counts against it.
    if (brinco == siglas.SB || brinco == siglas.NR)
        return QStringLiteral("NR");
    if (brinco == siglas.SB_EX)
        return QStringLiteral("EX");
    const TAnomalia &a = registro.anomalias;
    // Pre-slaughter is judged by its two summary flags, not by the entries of preAbate, which
    // matter only for the history. One criterion is enough: age alone gives "NE".
    const bool contra = (a.validarPreAbate && a.desclassificadoPreAbate) || contaContra(a.DIA) || contaContra(a.sexo)
                        || contaContra(a.idade) || contaContra(a.raca) || contaContra(a.cronologia);
    return contra ? QStringLiteral("NE") : QStringLiteral("EX");
}

QVariant CrachaRegistro(const TParametros &parametros, const TRegistroAbate &registro)
{
    if (!(eh(parametros.metodoIdentificaAnimalAbate, QStringLiteral("E")) && eh(parametros.pontoLeituraCracha, 1)))
        return registro.numeroCracha;
    bool ok = false;
    const double sequencia = registro.sequenciaAbate.toDouble(&ok);
    // A sequence that is missing or not a number gives a null badge rather than "0000".
    if (variante::nulo(registro.sequenciaAbate) || !ok)
        return QVariant();
    // "##########################0000": the whole number, zero-filled to four digits.
    const qlonglong inteiro = std::llround(sequencia);
    // The sign stays outside the padding, so only the digits are filled: 7 gives "0007" and -7
    // gives "-0007". Longer numbers are not cut.
    const QString digitos = QString::number(inteiro < 0 ? -inteiro : inteiro).rightJustified(4, u'0');
    return inteiro < 0 ? QStringLiteral("-") + digitos : digitos;
}

QVector<LinhaHistoricoAnomalia> HistoricoAnomalia(const TRegistroAbate &registro, const TSiglaRastreabilidade &siglas,
                                                  const QStringList &motivosManuais, const RegraMotivo &regra)
{
    static const QString cal = QStringLiteral("CAL");
    static const QString cur = QStringLiteral("CUR");
    static const QString ne = QStringLiteral("NE");
    static const QString ex = QStringLiteral("EX");

    QVector<LinhaHistoricoAnomalia> linhas;
    const TAnomalia &a = registro.anomalias;
    const QString resultado = texto(registro.resultadoClassificacao);
    const QString brinco = texto(registro.numeroBrinco);
    // An acronym suppresses the ordinary document, sex, age, breed and pre-slaughter rows. Receipt
    // sex, chronology and manual reasons do not test this flag, so they can appear for an untagged
    // animal too.
    const bool real = !EhPseudoIdentificador(registro.numeroBrinco, siglas);

    if (a.DIA.desclassificado && a.DIA.validar && real)
        linhas.append({resultado, a.DIA.siglaMotivo, cal});
    // The reason written is SB even when the tag is SB_EX; NR gets no such row. The rule is asked
    // last because the callback may query the database, and an absent or non-disqualifying rule
    // gives no row.
    if (a.DIA.desclassificado && (brinco == siglas.SB || brinco == siglas.SB_EX) && registro.Gta.qtdDIAGTA > 0
        && regra(siglas.SB) == std::optional<bool>(true))
        linhas.append({ne, siglas.SB, cal});
    if (contaContra(a.sexo) && real)
        linhas.append({resultado, a.sexo.siglaMotivo, cal});
    if (contaContra(a.sexoRecebimento))
        linhas.append({resultado, a.sexoRecebimento.siglaMotivo, cal});
    if (contaContra(a.idade) && real)
        linhas.append({resultado, a.idade.siglaMotivo, cal});
    // The chronology decides the result code like the other criteria, so its row carries it.
    if (contaContra(a.cronologia))
        linhas.append({a.cronologia.resultadoClassificacao.isEmpty() ? resultado : a.cronologia.resultadoClassificacao,
                       a.cronologia.siglaMotivo, cal});
    if (contaContra(a.raca) && real)
        linhas.append({resultado, a.raca.siglaMotivo, cal});
    if (a.desclassificadoCanaleta) {
        // The result follows each reason's own rule, not the registration's code, so an animal
        // stored as "EX" can have an "NE" row here. A reason without a rule is left out.
        for (const QString &motivo : motivosManuais) {
            if (const std::optional<bool> desclassifica = regra(motivo))
                linhas.append({*desclassifica ? ne : ex, motivo, cal});
        }
    }
    if (a.desclassificadoPreAbate && a.validarPreAbate && real) {
        // The flags only open the list; each entry still needs a disqualifying rule, and its row
        // carries the entry's own result.
        for (const TAnomaliaItem &item : a.preAbate) {
            if (regra(item.siglaMotivo) == std::optional<bool>(true))
                linhas.append({item.resultadoClassificacao, item.siglaMotivo, cur});
        }
    }
    return linhas;
}

void Q_InsereRegistro(Conexao &conexao, const TParametros &parametros, const TRegistroAbate &registro,
                      const TOperacao &operacao, const QDate &dataAbate)
{
    // The ERP runs this INSERT inside an anonymous block that has nothing else in it; the block
    // adds nothing, and the stand-in's adapter only maps blocks that call one routine, so the
    // statement is the INSERT itself, which both databases take.
    Consulta q(conexao);
    q.setSql(QStringLiteral(
        "INSERT INTO VORTA_PEC.REGISTRO_ABATE\n"
        "  (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE,\n"
        "   SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, RESULTADO_CLASSIFICACAO, MANUAL,\n"
        "   ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, ID_TIPIFICACAO, ID_QUALIDADE)\n"
        "VALUES\n"
        "  (:ID_REGISTRO_ABATE, :DATA_ABATE, :CODIGO_EMPRESA, :CRACHA, :NUMERO_BRINCO, :ID_DIA, :ID_LOTE_ABATE,\n"
        "   :SEQUENCIA_ABATE, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA, :RESULTADO_CLASSIFICACAO, :MANUAL,\n"
        "   :ID_LINHA_ABATE, :ID_ESPECIE, :ID_RECEBIMENTO_GADO, :TAG_RFID, :ID_TIPIFICACAO, :ID_QUALIDADE)"));
    using T = TipoParametro;
    // An invalid date is bound as null; a valid one is stored at midnight.
    const QVariant data = dataAbate.isValid() ? QVariant(QDateTime(dataAbate, QTime(0, 0))) : QVariant();
    q.parametro(QStringLiteral("ID_REGISTRO_ABATE"), registro.idRegistroAbate, T::Float);
    q.parametro(QStringLiteral("DATA_ABATE"), data, T::DataHora);
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), parametros.defaultCompany, T::Float);
    // At a label point the badge is built from sequenciaAbate, so the sequence must be final
    // before this call.
    q.parametro(QStringLiteral("CRACHA"), CrachaRegistro(parametros, registro), T::Texto);
    q.parametro(QStringLiteral("NUMERO_BRINCO"), registro.numeroBrinco, T::Texto);
    // inteiro32 may throw before the statement is sent. RegistraAbate still treats that as a
    // failed insert, because it happens inside this method.
    q.parametro(QStringLiteral("ID_DIA"), inteiro32(registro.DIA.idDIA, QStringLiteral("ID_DIA")), T::Inteiro);
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), registro.idLoteAbate, T::Float);
    q.parametro(QStringLiteral("SEQUENCIA_ABATE"), registro.sequenciaAbate, T::Float);
    q.parametro(QStringLiteral("SEXO"), registro.sexo.value, T::Texto);
    q.parametro(QStringLiteral("ID_IDADE"), registro.idade.idFaixa, T::Float);
    q.parametro(QStringLiteral("IDADE_MESES"), inteiro32(registro.idade.meses, QStringLiteral("IDADE_MESES")),
                T::Inteiro);
    q.parametro(QStringLiteral("ID_RACA"), inteiro32(registro.raca.idRaca, QStringLiteral("ID_RACA")), T::Inteiro);
    q.parametro(QStringLiteral("RESULTADO_CLASSIFICACAO"), registro.resultadoClassificacao, T::Texto);
    q.parametro(QStringLiteral("MANUAL"), operacao.brincoManual, T::Inteiro);
    q.parametro(QStringLiteral("ID_LINHA_ABATE"), registro.idLinhaAbate, T::Float);
    q.parametro(QStringLiteral("ID_ESPECIE"), registro.especie.idEspecieGado, T::Float);
    q.parametro(QStringLiteral("ID_RECEBIMENTO_GADO"), registro.id_recebimento_gado, T::Float);
    q.parametro(QStringLiteral("TAG_RFID"), registro.tagRFID, T::Texto);
    q.parametro(QStringLiteral("ID_TIPIFICACAO"), registro.Tipificacao.idTipificacao, T::Float);
    q.parametro(QStringLiteral("ID_QUALIDADE"), registro.Qualidade.idQualidade, T::Float);
    q.executa();
}

// The inner select reads the registration itself, so its row must already be visible to this
// connection. Without it nothing is written and the result is false.
bool Q_AuxiliarUpd(Conexao &conexao, const QVariant &idRegistroAbate, const QString &motivo,
                   const QString &pontoControle, const QString &resultado)
{
    // The ERP's block opens a cursor on the row and inserts when it finds none; one INSERT with
    // NOT EXISTS does the same on both databases. Each text parameter appears once, in the inner
    // select list, and is compared through the derived table's column.
    Consulta q(conexao);
    // Registration, reason and point decide whether a row exists; the result does not. A second
    // row with the same three values is dropped even if its result differs, so the first one
    // stays.
    q.setSql(QStringLiteral(
        "INSERT INTO VORTA_PEC.HISTORICO_ANOMALIA\n"
        "  (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO,\n"
        "   PONTO_CONTROLE)\n"
        "SELECT VORTA_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, N.ID_REGISTRO_ABATE, N.RESULTADO_CLASSIFICACAO,\n"
        "       N.MOTIVO_DESCLASSIFICACAO, N.PONTO_CONTROLE\n"
        "  FROM (SELECT R.ID_REGISTRO_ABATE,\n"
        "               :RESULTADO_CLASSIFICACAO RESULTADO_CLASSIFICACAO,\n"
        "               :MOTIVO_DESCLASSIFICACAO MOTIVO_DESCLASSIFICACAO,\n"
        "               COALESCE(:PONTO_CONTROLE, 'CAL') PONTO_CONTROLE\n"
        "          FROM VORTA_PEC.REGISTRO_ABATE R\n"
        "         WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE) N\n"
        " WHERE NOT EXISTS (SELECT 1 FROM VORTA_PEC.HISTORICO_ANOMALIA H\n"
        "                    WHERE H.ID_REGISTRO_ABATE = N.ID_REGISTRO_ABATE\n"
        "                      AND H.MOTIVO_DESCLASSIFICACAO = N.MOTIVO_DESCLASSIFICACAO\n"
        "                      AND H.PONTO_CONTROLE = N.PONTO_CONTROLE)"));
    q.parametro(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate, TipoParametro::Float);
    q.parametro(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), motivo, TipoParametro::Texto);
    q.parametro(QStringLiteral("PONTO_CONTROLE"), pontoControle, TipoParametro::Texto);
    q.parametro(QStringLiteral("RESULTADO_CLASSIFICACAO"), resultado, TipoParametro::Texto);
    q.executa();
    return q.linhasAfetadas() > 0;
}

void GravaHistoricoAnomalia(Conexao &conexao, const TRegistroAbate &registro, const TSiglaRastreabilidade &siglas,
                            const QStringList &motivosManuais)
{
    // The lot's rules as the window read them; read here, once, only when they are not those of
    // this destination and a reason needs them.
    const TDestino &destino = registro.destino;
    // Empty until rules are at hand. Preloaded rules are taken only when siglaRegras matches the
    // current destination; otherwise the reasons would be judged by another destination's rules.
    std::optional<QHash<QString, QVariant>> lidas;
    if (!variante::nulo(destino.siglaRegras) && eh(destino.siglaRegras, destino.siglaDestinoAbate))
        lidas = destino.regras;
    const RegraMotivo regra = [&](const QString &motivo) -> std::optional<bool> {
        // The first question that finds no rules runs the query, and its answer serves the later
        // ones.
        if (!lidas)
            lidas = Q_RegrasDestino(conexao, destino.siglaDestinoAbate);
        const auto it = lidas->constFind(motivo);
        // A missing entry and an entry other than 1 are different answers: for a manual reason the
        // first drops the row and the second writes it as "EX".
        if (it == lidas->cend())
            return std::nullopt;
        return eh(*it, 1);
    };
    // The whole list is built before the first insert, so a rule query that throws comes before
    // any history row is written.
    for (const LinhaHistoricoAnomalia &linha : HistoricoAnomalia(registro, siglas, motivosManuais, regra))
        Q_AuxiliarUpd(conexao, registro.idRegistroAbate, linha.motivo, linha.ponto, linha.resultado);
}

// Changes the registration in place. The id and result code are set here; the sequence is expected
// from calculaSequenciaAbate, which takes no argument and so must work on this same record.
ResultadoConfirmacao RegistraAbate(Conexao &conexao, TRegistroAbate &registro, const TParametros &parametros,
                                   const TOperacao &operacao, const TSiglaRastreabilidade &siglas,
                                   const QDate &dataAbate, const QStringList &motivosManuais,
                                   const GanchosConfirmacao &ganchos)
{
    ResultadoConfirmacao resultado;
    const auto calculaSequencia = [&] {
        if (ganchos.calculaSequenciaAbate)
            ganchos.calculaSequenciaAbate();
    };
    const auto desfaz = [&] {
        try {
            if (conexao.emTransacao())
                conexao.desfaz();
        } catch (const std::exception &) {
            // The server drops the transaction with the session anyway; the first error is the
            // one the operator needs.
        }
    };
    QString erro;
    // The sequence of the last attempt whose insert failed, and that failure's text: what is told
    // when the next attempt ends before its own insert (the same number, a lost connection).
    std::optional<QVariant> sequenciaRecusada;
    QString erroInsercao;
    // Only a failed insert leads to another round. If sequence 57 fails and the next round
    // computes 58, the insert is tried again; if it computes 57 once more, the loop stops with the
    // first failure's text.
    for (int tentativa = 1;; ++tentativa) {
        // These flags tell the code after the handlers how far the attempt got: inserindo is true
        // only while Q_InsereRegistro runs, inseriu once it has returned.
        bool inserindo = false;
        bool inseriu = false;
        try {
            // Work left open on this connection is discarded, so a caller must commit what it
            // wants to keep beforehand.
            if (conexao.emTransacao())
                conexao.desfaz();
            conexao.iniciaTransacao();
            registro.idRegistroAbate = ProximoValorSequencia(conexao, QStringLiteral("VORTA_PEC.SQ_REGISTRO_ABATE"));
            calculaSequencia();
            // The same number again: the insert failed for another reason than a taken sequence.
            if (sequenciaRecusada && variante::iguais(registro.sequenciaAbate, *sequenciaRecusada)) {
                // This break bypasses the handlers; the transaction begun above is rolled back
                // after the loop.
                erro = erroInsercao;
                break;
            }
            // Stored as computed here; manual and pre-slaughter reasons reach only the history.
            registro.resultadoClassificacao = ResultadoClassificacao(registro, siglas);
            if (eh(registro.sequenciaAbate, 0))
                calculaSequencia();
            // The hook stops the registration by throwing, and since inserindo is still false that
            // is not retried.
            if (ganchos.confereAnimal)
                ganchos.confereAnimal();
            inserindo = true;
            Q_InsereRegistro(conexao, parametros, registro, operacao, dataAbate);
            inserindo = false;
            inseriu = true;
            GravaHistoricoAnomalia(conexao, registro, siglas, motivosManuais);
            if (ganchos.enviaCorrelacionamento) {
                try {
                    ganchos.enviaCorrelacionamento();
                } catch (...) {
                    // Set before rethrowing because the outer handler keeps only the error text.
                    // The rethrow also makes the insert and the history roll back.
                    resultado.mensagem = MensagemConfirmacao{
                        QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"), Qt::red, AtalhoF12};
                    throw;
                }
            }
            // The label runs before the commit, so an exception from it undoes the registration as
            // well.
            if (eh(parametros.metodoIdentificaAnimalAbate, QStringLiteral("E")) && ganchos.imprimeEtiqueta)
                ganchos.imprimeEtiqueta();
            conexao.confirma();
            resultado.confirmado = true;
            return resultado;
        } catch (const std::exception &e) {
            erro = textoDoErro(e);
        } catch (...) {
            erro = QStringLiteral("Erro desconhecido");
        }
        desfaz();
        if (!inserindo) {
            // A retry that stops before its own insert reports the earlier insert's error. Once a
            // row went in, the new error is kept, since it comes from a later step.
            if (sequenciaRecusada && !inseriu)
                erro = erroInsercao;
            break;
        }
        // With the limit at 4, the fourth failed insert ends here; erro still carries that
        // failure's text for the technical line.
        if (tentativa == TentativasSequencia) {
            resultado.mensagem =
                MensagemConfirmacao{QString::fromUtf8(MensagemSequenciaEmUso), Qt::red, AtalhoF12};
            break;
        }
        sequenciaRecusada = registro.sequenciaAbate;
        erroInsercao = erro;
    }
    // Needed after the break on a repeated sequence. On the other paths a rollback has already
    // been tried, and emTransacao avoids repeating one that succeeded.
    desfaz();
    resultado.mensagemTecnica = QStringLiteral("Mensagem Técnica: ") + erro;
    return resultado;
}
