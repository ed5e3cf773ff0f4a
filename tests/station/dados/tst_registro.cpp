/*
 * Tests the confirmation of one slaughtered animal, from the checks on the operator's input to the
 * committed registration row and its anomaly history. A data row usually carries a function that
 * alters a base scenario; the test builds the scenario, applies the function, runs the code under
 * test and compares. The rule tests work on the records alone. The later ones write through the
 * global connection, or through a second connection acting as another station, and read back
 * through the test bank's own session, where uncommitted rows do not show. The tests share one
 * database, so today's registrations are deleted before each run and the day's sequence starts
 * again at 1.
 */
#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "station/dados/Registro.h"
#include "support/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// One confirmation's inputs: the window's records, the ticked manual reasons and its routines.
struct Cenario
{
    // Updated in place by the confirmation: the drawn id, the sequence and the result code can be
    // read here afterwards, even when the attempt failed.
    TRegistroAbate registro;
    TOperacao operacao;
    TParametros parametros;
    TSiglaRastreabilidade siglas;
    // Reach the history only when anomalias.desclassificadoCanaleta is set as well; with the flag
    // off the ticked reasons leave no row.
    QStringList motivosManuais;
    // Lookups and edit texts for VerificaConfirmacao. The registration itself does not receive
    // them.
    RespostasConfirmacao respostas;
    // The hooks installed by the tests hold references to their own scenario, so a scenario must
    // not be copied or moved once its hooks are set, or the copy would still change the first one.
    GanchosConfirmacao ganchos;
};

using Ajuste = std::function<void(Cenario &)>;
// Lets QTest::addColumn and QFETCH carry the function in a data table, which stores its cells by
// metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Ajuste)

namespace {

const QString brincoDemo = QStringLiteral("1052300111234567"); // document 10101 of lot 101 (UE)

// Builds a criterion that is checked but has not failed. Cases make it fail by setting
// desclassificado, and the code given here then becomes the reason of its history row.
TAnomaliaItem item(const QString &sigla)
{
    TAnomaliaItem i;
    i.siglaMotivo = sigla;
    i.validar = true; // the EU destination disqualifies for every criterion
    return i;
}

// A failed pre-slaughter anomaly that brings its own result code. The history row stores that
// code, not the one of the registration; an empty one is read back as null.
TAnomaliaItem preAbate(const QString &sigla, const QString &resultado)
{
    TAnomaliaItem i = item(sigla);
    i.desclassificado = true;
    i.resultadoClassificacao = resultado;
    return i;
}

// A male of lot 58 (id 101, EU, company 1, today) that fails nothing, at a point that asks for
// everything (badge read here, breed, gender and stamp entered here).
Cenario cenarioBase()
{
    Cenario c;
    TParametros &p = c.parametros;
    p.defaultCompany = 1;
    p.pontoLeituraCracha = 1;
    // "C" records the badge that was read. With "E" at point 1 the badge number is made from the
    // slaughter sequence and a label is printed.
    p.metodoIdentificaAnimalAbate = QStringLiteral("C");
    p.modoDesclassificacaoRastreab = 2;
    p.obriga_raca_primeiro_ponto = 1;
    p.informa_genero_primeiro_ponto = 1;
    p.informar_veiculo_ponto1 = 1;

    TRegistroAbate &r = c.registro;
    r.idLoteAbate = 101;
    r.destino.siglaDestinoAbate = QStringLiteral("UE");
    r.numeroBrinco = brincoDemo;
    r.numeroCracha = QStringLiteral("000123");
    // Belongs to the ear tag above. Cases about an animal without a document must set this to null
    // themselves, since changing the ear tag does not clear it.
    r.DIA.idDIA = 10101;
    r.sexo.value = QStringLiteral("M");
    // The row test expects id_idade 3 and idade_meses 30 from these values.
    r.idade = TIdade{3, QStringLiteral("3"), 30, 25, 36};
    r.raca = TRaca{1, QStringLiteral("NELORE")};
    // Gender 1 is male in the table below and so agrees with the sex "M"; changing one of them
    // alone makes the check of sex against gender refuse.
    r.especie = TEspecieGado{1, QStringLiteral("BOI GORDO")};
    r.idLinhaAbate = 1;
    r.id_recebimento_gado = 1011;
    r.tagRFID = QStringLiteral("982000123456789");
    r.Tipificacao = TTipificacao{1, QStringLiteral("MACHO CASTRADO")};
    r.Qualidade = TQualidade{4, QStringLiteral("ACABAMENTO UNIFORME")};
    TAnomalia &a = r.anomalias;
    a.formaClassificacao = QStringLiteral("DIA");
    a.DIA = item(QStringLiteral("B#D.I.A."));
    a.sexo = item(QStringLiteral("S#D.I.A."));
    a.idade = item(QStringLiteral("I#D.I.A."));
    a.raca = item(QStringLiteral("R#D.I.A."));
    a.sexoRecebimento = item(QStringLiteral("S#RECEB"));
    // Starts without a reason code. The history cases that fail the chronology give it CRONOL
    // first, because the row is identified by its reason.
    a.cronologia = item(QString());
    a.validarPreAbate = true;

    c.operacao.selecionouLoteAbate = true;
    c.operacao.leuBrinco = true;
    c.operacao.leuCracha = true;
    // Comes back as the field of the message when the EcoTrace correlation fails, which
    // falhaDesfazTudo compares.
    c.operacao.atalhoAcionado = AtalhoF12;

    // The demo's reference tables: age codes 1 to 5; company 1 weighs every gender but TOURO (5).
    c.respostas.existeCodigoIdade = [](const QString &codigo) {
        // An exact match, so the case with the text " 3" counts as registered only because the
        // blank is removed before this question is asked.
        return QStringList{"1", "2", "3", "4", "5"}.contains(codigo);
    };
    c.respostas.existeClassificacaoPesagem = [](int empresa, int genero) { return empresa == 1 && genero != 5; };
    c.respostas.sexoDoGeneroConfere = [](int genero, const QString &sexo) {
        const QHash<int, QString> sexos{{1, "M"}, {2, "M"}, {3, "F"}, {4, "F"}, {5, "M"}};
        // A gender missing from the table is accepted. Gender 3 with sex "M" is not, since the
        // table holds "F" for it.
        return !sexos.contains(genero) || sexos.value(genero) == sexo;
    };
    // The edit text stands in when the record has no ear tag, so the cases on a missing ear tag
    // change both values.
    c.respostas.textoBrinco = brincoDemo;
    c.respostas.textoIdade = QStringLiteral("3");
    // Returning by value is fine here, as no hook refers to the local scenario yet.
    return c;
}

// Another animal of the same lot: document 10102, its own badge, no RFID tag.
Cenario cenarioOutroAnimal()
{
    // Document, ear tag and badge all differ from the base animal, so both can be recorded on one
    // day and a test can bring back a single clash on purpose.
    Cenario c = cenarioBase();
    c.registro.DIA.idDIA = 10102;
    c.registro.numeroBrinco = QStringLiteral("1052300112222227");
    c.registro.numeroCracha = QStringLiteral("000124");
    c.registro.tagRFID = QVariant();
    return c;
}

// Every criterion, the receipt sex, the pre-slaughter anomalies and the manual flag fail.
void tudoDesclassificado(Cenario &c)
{
    // Leaves the validar flags alone, so all these failures count for the result until a case
    // switches the checks off. Callers rely on this to show that an ear tag code overrides the
    // failures.
    TAnomalia &a = c.registro.anomalias;
    for (TAnomaliaItem *i : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        i->desclassificado = true;
    a.cronologia.siglaMotivo = QStringLiteral("CRONOL");
    a.desclassificadoPreAbate = true;
    a.preAbate = {preAbate(QStringLiteral("CARENCIA"), QStringLiteral("NE"))};
    // The manual flag alone does not change the result code; it opens the way for the ticked
    // reasons in the history.
    a.desclassificadoCanaleta = true;
}

// The next slaughter sequence of today for company 1, as seen by the connection.
QVariant proximaSequencia(Conexao &conexao, const QDate &hoje)
{
    // Reads without locking, so two stations asking before either commits get the same number.
    // duasEstacoesMesmaSequencia is built on that.
    Consulta q(conexao);
    // On a day without rows MAX is null, COALESCE turns it into 0 and the result is 1. With 1 and
    // 2 recorded it is 3.
    q.setSql(QStringLiteral("SELECT COALESCE(MAX(R.SEQUENCIA_ABATE), 0) + 1 SEQ FROM VORTA_PEC.REGISTRO_ABATE R\n"
                            " WHERE R.DATA_ABATE = :DATA AND R.CODIGO_EMPRESA = :EMPRESA"));
    // The registration stores its date with time 00:00:00, so midnight is the value that matches.
    q.parametro(QStringLiteral("DATA"), QDateTime(hoje, QTime(0, 0)), TipoParametro::DataHora);
    q.parametro(QStringLiteral("EMPRESA"), 1, TipoParametro::Float);
    q.abre();
    return q.campo(QStringLiteral("SEQ"));
}

// Not owned here: m_banco holds the object. It gives plain lambdas in the data tables access to
// the bank without capturing the test object, and is valid from initTestCase to cleanupTestCase.
BancoTeste *g_banco = nullptr;

} // namespace

// The confirmation: its checks, the result code, the badge column, the registration row with
// its history and the transaction around them, on the stand-in.
class TstRegistro : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase once before the tests and cleanupTestCase once after them, while
    // init runs again for each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void preparacao_data();
    void preparacao();
    void verificaConfirmacao_data();
    void verificaConfirmacao();
    void resultadoClassificacao_data();
    void resultadoClassificacao();
    void crachaRegistro_data();
    void crachaRegistro();

    void gravaTodasAsColunas_data();
    void gravaTodasAsColunas();
    void historico_data();
    void historico();
    void historicoNoMaximoUmaVez();
    void sequenciaZeroCalculaDeNovo();
    void resultadoUsaBrincoDoCalculo();
    void correlacaoEEtiquetaVeemARegistracao_data();
    void correlacaoEEtiquetaVeemARegistracao();
    void desfazTransacaoAberta();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void duasEstacoesMesmaSequencia();
    void esperaLimitadaComRegistroBloqueado_data();
    void esperaLimitadaComRegistroBloqueado();
    void duplicadoRecusadoPeloBanco_data();
    void duplicadoRecusadoPeloBanco();

private:
    // Keeps references to both arguments inside the scenario's hook, so the connection must live
    // as long as the hook may be called.
    void calculaSequenciaPor(Cenario &c, Conexao &conexao) const;
    ResultadoConfirmacao confirma(Cenario &c, Conexao &conexao) const;
    int registrosDeHoje() const;
    int linhasHistorico() const;
    QStringList historicoDe(const QVariant &idRegistroAbate) const;

    // Released with the test object, which is after cleanupTestCase has deleted the global library
    // object.
    std::unique_ptr<BancoTeste> m_banco;
    // The date passed to the confirmation. The SQL checks use current_date, so both have to name
    // the same day.
    QDate m_hoje;
};

void TstRegistro::initTestCase()
{
    // Comes first, because the date, the trigger and the global connection below all depend on
    // this database.
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("registro"));
    g_banco = m_banco.get();
    // Taken from the server and not from the local clock, because the tests look for their rows by
    // the server's current_date.
    m_hoje = m_banco->valor(QStringLiteral("SELECT current_date")).toDate();
    // A check that only the commit runs: a deferred constraint trigger refusing one ear tag.
    m_banco->executa(QStringLiteral(
        "CREATE FUNCTION public.tst_falha_adiada() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "BEGIN\n"
        "  IF NEW.numero_brinco = 'FALHA-NO-COMMIT' THEN RAISE EXCEPTION 'falha adiada no commit'; END IF;\n"
        "  RETURN NULL;\n"
        "END $$"));
    // Being deferred, the trigger lets the insert and the history rows succeed and raises its
    // exception at COMMIT. That is how falhaDesfazTudo reaches a failure after all the statements
    // have passed.
    m_banco->executa(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER tst_falha_adiada AFTER INSERT ON vorta_pec.registro_abate\n"
        "  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.tst_falha_adiada()"));
    // From here on the tests can use ConexaoGlobal().
    m_banco->instalaConexaoGlobal();
}

void TstRegistro::cleanupTestCase()
{
    // The library object lives in a global pointer and has no other owner in these tests, so it is
    // deleted by hand while m_banco still exists.
    delete Global_Library;
    g_banco = nullptr;
}

void TstRegistro::init()
{
    // a failed test may have left the id sequence renamed
    if (m_banco->valor(QStringLiteral("SELECT to_regclass('vorta_pec.sq_registro_abate_fora') IS NOT NULL")).toBool())
        m_banco->executa(QStringLiteral("ALTER SEQUENCE vorta_pec.sq_registro_abate_fora RENAME TO sq_registro_abate"));
    // Rows of other days stay. With today empty, the first confirmation of a test gets sequence 1,
    // which several expected values rely on.
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate = current_date"));
}

void TstRegistro::calculaSequenciaPor(Cenario &c, Conexao &conexao) const
{
    const QDate hoje = m_hoje;
    // The number is drawn when the confirmation calls the hook, not now, and again if it calls a
    // second time. The date is copied so that the lambda does not need the test object.
    c.ganchos.calculaSequenciaAbate = [&c, &conexao, hoje] { c.registro.sequenciaAbate = proximaSequencia(conexao, hoje); };
}

ResultadoConfirmacao TstRegistro::confirma(Cenario &c, Conexao &conexao) const
{
    // Passes everything but the answers in respostas, so the tests that go through here start from
    // input taken as already accepted.
    return RegistraAbate(conexao, c.registro, c.parametros, c.operacao, c.siglas, m_hoje, c.motivosManuais, c.ganchos);
}

// Counts through the bank's session, so a row that is still inside a station's open transaction is
// not included.
int TstRegistro::registrosDeHoje() const
{
    return m_banco->valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE data_abate = current_date")).toInt();
}

// Counts the whole table and not today's part, so callers compare a count from before with one
// from after.
int TstRegistro::linhasHistorico() const
{
    return m_banco->valor(QStringLiteral("SELECT count(*) FROM vorta_pec.historico_anomalia")).toInt();
}

// Gives the rows in the order they were written, as result|reason|control point, for example
// "NE|S#D.I.A.|CAL". A null result shows as "-", and a registration without history gives an empty
// list.
QStringList TstRegistro::historicoDe(const QVariant &idRegistroAbate) const
{
    QStringList linhas;
    QSqlQuery q(m_banco->admin());
    q.exec(QStringLiteral("SELECT coalesce(resultado_classificacao, '-') || '|' || motivo_desclassificacao || '|' || ponto_controle\n"
                          "  FROM vorta_pec.historico_anomalia WHERE id_registro_abate = %1 ORDER BY id_historico_anomalia")
               .arg(idRegistroAbate.toLongLong()));
    while (q.next())
        linhas << q.value(0).toString();
    return linhas;
}

// ---- Rules without the database -------------------------------------------------------------

void TstRegistro::preparacao_data()
{
    // A QVariant column can hold both forms of nothing: an invalid value and a valid one around a
    // null string. Both must take the edit text "12345".
    QTest::addColumn<QVariant>("brinco");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ausente toma a edição") << QVariant() << "12345";
    QTest::newRow("vazio toma a edição") << QVariant(QString()) << "12345";
    QTest::newRow("presente fica") << QVariant(QStringLiteral("SB")) << "SB";
}

void TstRegistro::preparacao()
{
    QFETCH(QVariant, brinco);
    QFETCH(QString, esperado);
    TRegistroAbate registro;
    registro.numeroBrinco = brinco;
    // The chosen ear tag is returned and also written into the record, hence the second
    // comparison.
    QCOMPARE(PreparaConfirmacao(registro, QStringLiteral("12345")), esperado);
    QCOMPARE(registro.numeroBrinco.toString(), esperado);
}

void TstRegistro::verificaConfirmacao_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<bool>("recusa");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("cor");
    QTest::addColumn<int>("campo");

    const auto passa = [](const char *nome, Ajuste a) {
        // The last three cells are fillers, since verificaConfirmacao returns before reading them
        // when no refusal is expected.
        QTest::newRow(nome) << a << false << QString() << 0 << 0;
    };
    const auto recusa = [](const char *nome, Ajuste a, const QString &mensagem, Qt::GlobalColor cor, int campo) {
        // The colour is stored as an int to fit the column, and the test converts the actual one
        // in the same way.
        QTest::newRow(nome) << a << true << mensagem << int(cor) << campo;
    };

    passa("tudo informado", [](Cenario &) {});
    // Clears badge, sex, age, breed, gender and stamp together with the parameters that ask for
    // them. Lot and ear tag stay informed.
    passa("parâmetros ausentes não pedem nada", [](Cenario &c) {
        c.parametros = TParametros{};
        c.registro.numeroCracha = c.registro.sexo.value = c.registro.idade.idFaixa = QVariant();
        c.registro.raca.idRaca = c.registro.especie.idEspecieGado = c.registro.id_recebimento_gado = QVariant();
        c.operacao.leuCracha = false;
        c.respostas.textoIdade.clear();
    });
    recusa("sem lote", [](Cenario &c) { c.operacao.selecionouLoteAbate = false; },
           "Selecione o LOTE para poder CONFIRMAR!", Qt::white, 114);
    // Three inputs are wrong at once, and the message must be the one for the lot, which pins the
    // lot check ahead of the ear tag and gender checks.
    recusa("a primeira recusa vale", [](Cenario &c) {
        c.operacao.selecionouLoteAbate = false;
        c.operacao.leuBrinco = false;
        c.registro.especie.idEspecieGado = QVariant();
    }, "Selecione o LOTE para poder CONFIRMAR!", Qt::white, 114);
    recusa("brinco não aceito", [](Cenario &c) { c.operacao.leuBrinco = false; },
           "Informe o BRINCO para poder CONFIRMAR!", Qt::white, 113);
    // The length counts after trimming: " 7 " has three characters but leaves one, which is too
    // short. Two are enough, as the "SB" case below shows.
    recusa("brinco de um caractere", [](Cenario &c) { c.registro.numeroBrinco = QStringLiteral(" 7 "); },
           "Informe o BRINCO para poder CONFIRMAR!", Qt::white, 113);
    // With no ear tag on the record the edit text is judged by the same minimum length.
    recusa("brinco ausente, edição de um caractere", [](Cenario &c) {
        c.registro.numeroBrinco = QVariant();
        c.respostas.textoBrinco = QStringLiteral("7");
    }, "Informe o BRINCO para poder CONFIRMAR!", Qt::white, 113);
    passa("brinco ausente, edição de dois caracteres", [](Cenario &c) {
        c.registro.numeroBrinco = QVariant();
        c.respostas.textoBrinco = QStringLiteral("SB");
    });
    recusa("crachá não lido", [](Cenario &c) { c.operacao.leuCracha = false; },
           "Informe o CRACHÁ para poder CONFIRMAR!", Qt::white, 115);
    // A lone "?" counts as no badge at all, even with leuCracha set.
    recusa("crachá ?", [](Cenario &c) { c.registro.numeroCracha = QStringLiteral("?"); },
           "Informe o CRACHÁ para poder CONFIRMAR!", Qt::white, 115);
    recusa("crachá ausente", [](Cenario &c) { c.registro.numeroCracha = QVariant(); },
           "Informe o CRACHÁ para poder CONFIRMAR!", Qt::white, 115);
    // No badge is needed with "E", because its number will come from the sequence.
    passa("etiqueta não pede crachá", [](Cenario &c) {
        c.parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
        c.operacao.leuCracha = false;
    });
    recusa("sem sexo", [](Cenario &c) { c.registro.sexo.value = QVariant(); },
           "Informe o SEXO para poder CONFIRMAR!", Qt::white, 116);
    recusa("sexo vazio", [](Cenario &c) { c.registro.sexo.value = QString(); },
           "Informe o SEXO para poder CONFIRMAR!", Qt::white, 116);
    // Blanks alone count as an empty age, so this gives the request to inform it and not the
    // message for an unregistered code.
    recusa("idade vazia", [](Cenario &c) {
        c.registro.idade.idFaixa = QVariant();
        c.respostas.textoIdade = QStringLiteral("  ");
    }, "Informe a IDADE para poder CONFIRMAR!", Qt::white, 117);
    // "9" is not among the codes 1 to 5 that the lookup accepts.
    recusa("idade não cadastrada", [](Cenario &c) {
        c.registro.idade.idFaixa = QVariant();
        c.respostas.textoIdade = QStringLiteral("9");
    }, "IDADE informada não cadastrada!!", Qt::white, 117);
    // Code 3 exists but the record has no age band, so the confirmation is still refused. The
    // refusal carries colour and field with an empty text.
    recusa("idade cadastrada sem faixa: sem mensagem", [](Cenario &c) {
        c.registro.idade.idFaixa = QVariant();
        c.respostas.textoIdade = QStringLiteral(" 3");
    }, QString(), Qt::white, 117);
    // The gender entry is switched off too, since gender 1 against an empty sex would not agree in
    // the lookup and would refuse for another reason.
    passa("ponto 2 não pede crachá, sexo nem idade", [](Cenario &c) {
        c.parametros.pontoLeituraCracha = 2;
        c.parametros.informa_genero_primeiro_ponto = 0;
        c.operacao.leuCracha = false;
        c.registro.sexo.value = c.registro.idade.idFaixa = QVariant();
        c.respostas.textoIdade.clear();
    });
    recusa("sem raça", [](Cenario &c) { c.registro.raca.idRaca = QVariant(); },
           "Informe a RAÇA para poder CONFIRMAR!", Qt::white, 118);
    passa("raça não exigida", [](Cenario &c) {
        c.parametros.obriga_raca_primeiro_ponto = 0;
        c.registro.raca.idRaca = QVariant();
    });
    recusa("sem gênero", [](Cenario &c) { c.registro.especie.idEspecieGado = QVariant(); },
           "Informe o GÊNERO para poder CONFIRMAR!", Qt::white, 120);
    // Gender 5 is male like the animal, so the missing weighing class is the one thing wrong here.
    recusa("gênero sem classificação pesagem", [](Cenario &c) { c.registro.especie.idEspecieGado = 5; },
           "Não existe Classificação Pesagem para o Gênero Selecionado!", Qt::red, 120);
    // Gender 3 has a weighing class but is female, so the check passes the weighing question and
    // stops at the sex.
    recusa("sexo difere do gênero", [](Cenario &c) { c.registro.especie.idEspecieGado = 3; },
           "Sexo informado difere do Sexo do Gênero Selecionado!", Qt::red, 116);
    // The same gender 5 that was refused above passes when the gender is not entered at this
    // point.
    passa("gênero não informado aqui", [](Cenario &c) {
        c.parametros.informa_genero_primeiro_ponto = 0;
        c.registro.especie.idEspecieGado = 5;
    });
    recusa("sem carimbo", [](Cenario &c) { c.registro.id_recebimento_gado = QVariant(); },
           "Informe o CARIMBO para poder CONFIRMAR!", Qt::red, 121);
}

void TstRegistro::verificaConfirmacao()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(bool, recusa);
    QFETCH(QString, mensagem);
    QFETCH(int, cor);
    QFETCH(int, campo);
    // A new scenario for each row, so what one case changes does not reach the next.
    Cenario c = cenarioBase();
    ajuste(c);
    const std::optional<MensagemConfirmacao> r = VerificaConfirmacao(c.registro, c.operacao, c.parametros, c.respostas);
    QCOMPARE(r.has_value(), recusa);
    // An accepted confirmation has no message, and reading r below would then be undefined.
    if (!recusa)
        return;
    QCOMPARE(r->texto, mensagem);
    QCOMPARE(int(r->cor), cor);
    QCOMPARE(r->campo, campo);
}

void TstRegistro::resultadoClassificacao_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("resultado");

    const auto falha = [](TAnomaliaItem TAnomalia::*criterio) {
        // The criterion is captured as a pointer to member and applied to the scenario of the
        // moment. The parentheses are needed because .* binds more loosely than the member access
        // after it.
        return Ajuste([criterio](Cenario &c) { (c.registro.anomalias.*criterio).desclassificado = true; });
    };
    QTest::newRow("brinco real sem falha") << Ajuste([](Cenario &) {}) << "EX";
    QTest::newRow("documento") << falha(&TAnomalia::DIA) << "NE";
    QTest::newRow("sexo") << falha(&TAnomalia::sexo) << "NE";
    QTest::newRow("idade") << falha(&TAnomalia::idade) << "NE";
    QTest::newRow("raça") << falha(&TAnomalia::raca) << "NE";
    QTest::newRow("cronologia") << falha(&TAnomalia::cronologia) << "NE";
    // The sex at receipt is noted in the history but does not change the result, unlike the sex
    // criterion above.
    QTest::newRow("sexo do recebimento não decide") << falha(&TAnomalia::sexoRecebimento) << "EX";
    QTest::newRow("pré-abate") << Ajuste([](Cenario &c) { c.registro.anomalias.desclassificadoPreAbate = true; }) << "NE";
    QTest::newRow("motivo manual não decide")
        << Ajuste([](Cenario &c) { c.registro.anomalias.desclassificadoCanaleta = true; }) << "EX";
    // All failures remain set and just the validar flags are off. The manual flag is still on too,
    // so the "EX" shows again that it does not decide.
    QTest::newRow("critérios que o destino não confere") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        TAnomalia &a = c.registro.anomalias;
        for (TAnomaliaItem *i : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
            i->validar = false;
        a.validarPreAbate = false;
    }) << "EX";
    // The ear tag code wins over the criteria: with everything failed a real ear tag would give
    // "NE", while "SB" gives "NR".
    QTest::newRow("SB") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        c.registro.numeroBrinco = QStringLiteral("SB");
    }) << "NR";
    QTest::newRow("NR") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        c.registro.numeroBrinco = QStringLiteral("NR");
    }) << "NR";
    QTest::newRow("SB-EX qualquer que seja a falha") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        c.registro.numeroBrinco = QStringLiteral("SB-EX");
    }) << "EX";
    // The code that means SB_EX is taken from siglas, so the destination's own "SBEXP" gives "EX"
    // in spite of the failures.
    QTest::newRow("sigla do destino") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        c.siglas.SB_EX = QStringLiteral("SBEXP");
        c.registro.numeroBrinco = QStringLiteral("SBEXP");
    }) << "EX";
    // Counterpart of the case above: once siglas names another code, the literal "SB-EX" is an
    // ordinary ear tag and the failures lead to "NE".
    QTest::newRow("sigla padrão fora do destino é brinco real") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        c.siglas.SB_EX = QStringLiteral("SBEXP");
        c.registro.numeroBrinco = QStringLiteral("SB-EX");
    }) << "NE";
}

void TstRegistro::resultadoClassificacao()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, resultado);
    Cenario c = cenarioBase();
    ajuste(c);
    QCOMPARE(ResultadoClassificacao(c.registro, c.siglas), resultado);
}

void TstRegistro::crachaRegistro_data()
{
    QTest::addColumn<QVariant>("metodo");
    QTest::addColumn<QVariant>("ponto");
    QTest::addColumn<QVariant>("sequencia");
    QTest::addColumn<QVariant>("cracha");
    QTest::addColumn<QVariant>("esperado");

    const QVariant e = QStringLiteral("E"), c = QStringLiteral("C"), lido = QStringLiteral("000123");
    // The sequence is padded to four digits, so 7 becomes "0007" and the badge that was read is
    // ignored.
    QTest::newRow("etiqueta: 7") << e << QVariant(1) << QVariant(7) << lido << QVariant(QStringLiteral("0007"));
    // Four digits is a minimum width, not a limit: 12345 keeps all five.
    QTest::newRow("etiqueta: 12345") << e << QVariant(1) << QVariant(12345) << lido << QVariant(QStringLiteral("12345"));
    // A sequence held as a double must come out without decimals.
    QTest::newRow("etiqueta: 7.0") << e << QVariant(1) << QVariant(7.0) << lido << QVariant(QStringLiteral("0007"));
    QTest::newRow("etiqueta: 0") << e << QVariant(1) << QVariant(0) << lido << QVariant(QStringLiteral("0000"));
    QTest::newRow("crachá lido") << c << QVariant(1) << QVariant(7) << lido << lido;
    QTest::newRow("crachá ausente") << c << QVariant(1) << QVariant(7) << QVariant() << QVariant();
    // Method "E" alone is not enough. At point 2 the badge that was read is kept.
    QTest::newRow("etiqueta no ponto 2") << e << QVariant(2) << QVariant(7) << lido << lido;
    QTest::newRow("parâmetros ausentes") << QVariant() << QVariant() << QVariant(7) << lido << lido;
}

void TstRegistro::crachaRegistro()
{
    QFETCH(QVariant, metodo);
    QFETCH(QVariant, ponto);
    QFETCH(QVariant, sequencia);
    QFETCH(QVariant, cracha);
    QFETCH(QVariant, esperado);
    TParametros p;
    p.metodoIdentificaAnimalAbate = metodo;
    p.pontoLeituraCracha = ponto;
    TRegistroAbate r;
    r.sequenciaAbate = sequencia;
    r.numeroCracha = cracha;
    QCOMPARE(CrachaRegistro(p, r), esperado);
}

// ---- The registration on the stand-in -------------------------------------------------------

void TstRegistro::gravaTodasAsColunas_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("linha");

    // Formatted by the server, so the expected text and the stored date come from the same clock.
    const QString hoje = m_banco->valor(QStringLiteral("SELECT to_char(current_date, 'YYYY-MM-DD')")).toString();
    QTest::newRow("etiqueta, tudo informado") << Ajuste([](Cenario &c) {
        c.parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
        c.operacao.brincoManual = 1;
    }) << hoje + " 00:00:00|1|0001|1052300111234567|10101|101|1|M|3|30|1|EX|1|1|1|1011|982000123456789|1|4";
    // Each "-" is a null column. The manual mark is 0 and not null, the result is "NR" because of
    // "SB", and the badge stays null since "C" does not build one from the sequence.
    QTest::newRow("crachá, valores ausentes") << Ajuste([](Cenario &c) {
        TRegistroAbate &r = c.registro;
        r.numeroBrinco = QStringLiteral("SB");
        r.numeroCracha = r.DIA.idDIA = r.sexo.value = QVariant();
        r.idade = TIdade{};
        r.raca = TRaca{};
        r.especie = TEspecieGado{};
        r.idLinhaAbate = r.id_recebimento_gado = r.tagRFID = QVariant();
        r.Tipificacao = TTipificacao{};
        r.Qualidade = TQualidade{};
    }) << hoje + " 00:00:00|1|-|SB|-|101|1|-|-|-|-|NR|0|-|-|-|-|-|-";
}

void TstRegistro::gravaTodasAsColunas()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, linha);
    Cenario c = cenarioBase();
    c.parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
    calculaSequenciaPor(c, ConexaoGlobal());
    // Applied after the defaults above, so that a case can replace the identification method.
    ajuste(c);
    const ResultadoConfirmacao r = confirma(c, ConexaoGlobal());
    QVERIFY2(r.confirmado, qPrintable(r.mensagemTecnica));
    QVERIFY(r.mensagemTecnica.isEmpty());
    // A successful confirmation must leave the shared connection free for the next test.
    QVERIFY(!ConexaoGlobal().emTransacao());

    // The order must match the order of the values in the expected lines.
    QStringList colunas{"to_char(data_abate, 'YYYY-MM-DD HH24:MI:SS')", "codigo_empresa", "cracha", "numero_brinco",
                        "id_dia", "id_lote_abate", "sequencia_abate", "sexo", "id_idade", "idade_meses", "id_raca",
                        "resultado_classificacao", "manual", "id_linha_abate", "id_especie", "id_recebimento_gado",
                        "tag_rfid", "id_tipificacao", "id_qualidade"};
    // In SQL, joining text with a null gives null, so a single empty column would wipe out the
    // whole line without this.
    for (QString &coluna : colunas)
        coluna = QStringLiteral("coalesce((%1)::text, '-')").arg(coluna);
    const QString gravada = m_banco->valor(QStringLiteral("SELECT %1 FROM vorta_pec.registro_abate WHERE id_registro_abate = %2")
                                               .arg(colunas.join(QStringLiteral(" || '|' || ")))
                                               .arg(c.registro.idRegistroAbate.toLongLong()))
                                .toString();
    QCOMPARE(gravada, linha);
}

void TstRegistro::historico_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QStringList>("linhas");

    const auto falha = [](TAnomaliaItem TAnomalia::*criterio, const QString &sigla = QString()) {
        // Captures by value, because the function runs long after this one has returned.
        return Ajuste([criterio, sigla](Cenario &c) {
            TAnomaliaItem &i = c.registro.anomalias.*criterio;
            i.desclassificado = true;
            if (!sigla.isEmpty())
                i.siglaMotivo = sigla;
        });
    };
    // Fails everything except the manual flag for an animal with a code in place of an ear tag.
    // Since the document is null, the count of documents on the GTAs decides whether an SB row is
    // written.
    const auto semBrinco = [](const QString &brinco, double documentosNasGtas) {
        return Ajuste([brinco, documentosNasGtas](Cenario &c) {
            tudoDesclassificado(c);
            c.registro.anomalias.desclassificadoCanaleta = false;
            c.registro.numeroBrinco = brinco;
            c.registro.DIA.idDIA = QVariant();
            c.registro.Gta.qtdDIAGTA = documentosNasGtas;
        });
    };

    QTest::newRow("nada falha") << Ajuste([](Cenario &) {}) << "EX" << QStringList{};
    QTest::newRow("documento não localizado") << Ajuste([](Cenario &c) {
        c.registro.DIA.idDIA = QVariant();
        c.registro.anomalias.DIA.desclassificado = true;
    }) << "NE" << QStringList{"NE|B#D.I.A.|CAL"};
    // The criterion failed but is not checked for this destination, so it affects neither the
    // result nor the history.
    QTest::newRow("documento que o destino não confere") << Ajuste([](Cenario &c) {
        c.registro.anomalias.DIA.desclassificado = true;
        c.registro.anomalias.DIA.validar = false;
    }) << "EX" << QStringList{};
    QTest::newRow("sexo") << falha(&TAnomalia::sexo) << "NE" << QStringList{"NE|S#D.I.A.|CAL"};
    // The row is written with the registration's own "EX", since this criterion does not
    // disqualify.
    QTest::newRow("sexo do recebimento") << falha(&TAnomalia::sexoRecebimento) << "EX" << QStringList{"EX|S#RECEB|CAL"};
    QTest::newRow("idade") << falha(&TAnomalia::idade) << "NE" << QStringList{"NE|I#D.I.A.|CAL"};
    QTest::newRow("cronologia leva o resultado da registração")
        << falha(&TAnomalia::cronologia, QStringLiteral("CRONOL")) << "NE" << QStringList{"NE|CRONOL|CAL"};
    QTest::newRow("raça") << falha(&TAnomalia::raca) << "NE" << QStringList{"NE|R#D.I.A.|CAL"};
    // Of all the failed criteria just the receipt sex and the chronology are noted for such an
    // animal, both with "NR". The SB row comes first and is "NE" whatever the registration got.
    QTest::newRow("SB com documentos nas GTAs") << semBrinco(QStringLiteral("SB"), 3) << "NR"
                                                << QStringList{"NE|SB|CAL", "NR|S#RECEB|CAL", "NR|CRONOL|CAL"};
    QTest::newRow("SB sem documentos nas GTAs") << semBrinco(QStringLiteral("SB"), 0) << "NR"
                                                << QStringList{"NR|S#RECEB|CAL", "NR|CRONOL|CAL"};
    QTest::newRow("SB-EX") << semBrinco(QStringLiteral("SB-EX"), 3) << "EX"
                           << QStringList{"NE|SB|CAL", "EX|S#RECEB|CAL", "EX|CRONOL|CAL"};
    QTest::newRow("NR não é animal sem brinco") << semBrinco(QStringLiteral("NR"), 3) << "NR"
                                                << QStringList{"NR|S#RECEB|CAL", "NR|CRONOL|CAL"};
    // Calls the function returned by semBrinco at once and then changes the destination. Without
    // an SB rule there, the three documents no longer produce an SB row.
    QTest::newRow("SB num destino sem regra para SB") << Ajuste([semBrinco](Cenario &c) {
        semBrinco(QStringLiteral("SB"), 3)(c);
        c.registro.destino.siglaDestinoAbate = QStringLiteral("MI");
    }) << "NR" << QStringList{"NR|S#RECEB|CAL", "NR|CRONOL|CAL"};
    // A reason that disqualifies at the destination gives "NE", one that does not gives "EX", and
    // CISTICER without a rule gives no row. The registration itself stays "EX" throughout.
    QTest::newRow("motivos manuais: DESCLASSIFICA 1 e 0, sem regra") << Ajuste([](Cenario &c) {
        c.registro.anomalias.desclassificadoCanaleta = true;
        c.motivosManuais = {"CONTUSAO", "CISTICER", "ABSCESSO"};
    }) << "EX" << QStringList{"EX|CONTUSAO|CAL", "NE|ABSCESSO|CAL"};
    QTest::newRow("motivos manuais sem a marca") << Ajuste([](Cenario &c) {
        c.motivosManuais = {"CONTUSAO", "ABSCESSO"};
    }) << "EX" << QStringList{};
    QTest::newRow("motivo manual repetido") << Ajuste([](Cenario &c) {
        c.registro.anomalias.desclassificadoCanaleta = true;
        c.motivosManuais = {"ABSCESSO", "ABSCESSO"};
    }) << "EX" << QStringList{"NE|ABSCESSO|CAL"};
    QTest::newRow("motivo inativo não tem regra") << Ajuste([](Cenario &c) {
        c.registro.anomalias.desclassificadoCanaleta = true;
        c.motivosManuais = {"ANTIGO", "HEMATOMA"};
    }) << "EX" << QStringList{"NE|HEMATOMA|CAL"};
    // Pre-slaughter rows carry the control point CUR instead of CAL. CONTUSAO leaves no row, being
    // a reason that does not disqualify at this destination.
    QTest::newRow("pré-abate") << Ajuste([](Cenario &c) {
        TAnomalia &a = c.registro.anomalias;
        a.desclassificadoPreAbate = true;
        a.preAbate = {preAbate(QStringLiteral("CARENCIA"), QStringLiteral("NE")),
                      preAbate(QStringLiteral("CONTUSAO"), QStringLiteral("NE")),
                      preAbate(QStringLiteral("PROP-NH"), QStringLiteral("NE"))};
    }) << "NE" << QStringList{"NE|CARENCIA|CUR", "NE|PROP-NH|CUR"};
    QTest::newRow("pré-abate que o destino não confere") << Ajuste([](Cenario &c) {
        TAnomalia &a = c.registro.anomalias;
        a.desclassificadoPreAbate = true;
        a.validarPreAbate = false;
        a.preAbate = {preAbate(QStringLiteral("CARENCIA"), QStringLiteral("NE"))};
    }) << "EX" << QStringList{};
    // Fixes the writing order: document, sex, receipt sex, age, chronology, breed, manual reasons
    // as ticked, then pre-slaughter ones. The second CARENCIA adds no row, and PROP-NH without a
    // result shows as "-".
    QTest::newRow("todos os passos, em ordem") << Ajuste([](Cenario &c) {
        tudoDesclassificado(c);
        c.registro.DIA.idDIA = QVariant();
        c.registro.Gta.qtdDIAGTA = 3;
        c.motivosManuais = {"ABSCESSO", "CONTUSAO"};
        c.registro.anomalias.preAbate << preAbate(QStringLiteral("CARENCIA"), QStringLiteral("NE"))
                                      << preAbate(QStringLiteral("PROP-NH"), QString());
    }) << "NE" << QStringList{"NE|B#D.I.A.|CAL", "NE|S#D.I.A.|CAL", "NE|S#RECEB|CAL", "NE|I#D.I.A.|CAL",
                              "NE|CRONOL|CAL",   "NE|R#D.I.A.|CAL", "NE|ABSCESSO|CAL", "EX|CONTUSAO|CAL",
                              "NE|CARENCIA|CUR", "-|PROP-NH|CUR"};
}

void TstRegistro::historico()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, resultado);
    QFETCH(QStringList, linhas);
    // HEMATOMA's reason has no ATIVO flag (counts as active), ANTIGO's is 0.
    m_banco->executa(QStringLiteral(
        "INSERT INTO vorta_pec.destino_abate_motivo (id_destino_abate, id_motivo_desclassificacao, desclassifica)\n"
        "SELECT 1, id_motivo_desclassificacao, 1 FROM vorta_pec.motivo_desclassificacao\n"
        " WHERE sigla IN ('ANTIGO', 'HEMATOMA') ON CONFLICT DO NOTHING"));
    Cenario c = cenarioBase();
    calculaSequenciaPor(c, ConexaoGlobal());
    // Runs after the hook is installed and before the confirmation, the moment at which the
    // reasons and flags are read.
    ajuste(c);
    const ResultadoConfirmacao r = confirma(c, ConexaoGlobal());
    QVERIFY2(r.confirmado, qPrintable(r.mensagemTecnica));
    // The result must agree in two places, the record in memory and the stored row.
    QCOMPARE(c.registro.resultadoClassificacao.toString(), resultado);
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT resultado_classificacao FROM vorta_pec.registro_abate WHERE id_registro_abate = %1")
                                .arg(c.registro.idRegistroAbate.toLongLong()))
                 .toString(),
             resultado);
    QCOMPARE(historicoDe(c.registro.idRegistroAbate), linhas);
}

void TstRegistro::historicoNoMaximoUmaVez()
{
    Cenario c = cenarioBase();
    calculaSequenciaPor(c, ConexaoGlobal());
    c.registro.anomalias.sexo.desclassificado = true;
    QVERIFY(confirma(c, ConexaoGlobal()).confirmado);
    const QVariant id = c.registro.idRegistroAbate;
    QCOMPARE(historicoDe(id), QStringList{"NE|S#D.I.A.|CAL"});

    Conexao &con = ConexaoGlobal();
    // An empty control point is stored as CAL, which is why the next call, naming CAL, finds its
    // row already there.
    QVERIFY(Q_AuxiliarUpd(con, id, QStringLiteral("TUBERC"), QString(), QStringLiteral("NE")));
    // Refused although the result differs: registration, reason and control point decide whether a
    // row exists, not the result code.
    QVERIFY(!Q_AuxiliarUpd(con, id, QStringLiteral("TUBERC"), QStringLiteral("CAL"), QStringLiteral("EX")));
    // The same reason at another control point is a separate row.
    QVERIFY(Q_AuxiliarUpd(con, id, QStringLiteral("TUBERC"), QStringLiteral("CUR"), QStringLiteral("NE")));
    QVERIFY(!Q_AuxiliarUpd(con, id, QStringLiteral("TUBERC"), QStringLiteral("CUR"), QStringLiteral("NE")));
    // no registration, no row
    QVERIFY(!Q_AuxiliarUpd(con, -1.0, QStringLiteral("TUBERC"), QString(), QStringLiteral("NE")));
    // the whole history again writes nothing
    GravaHistoricoAnomalia(con, c.registro, c.siglas, c.motivosManuais);
    // The extra parentheses keep the commas inside the braces from being read as macro arguments.
    QCOMPARE(historicoDe(id), (QStringList{"NE|S#D.I.A.|CAL", "NE|TUBERC|CAL", "NE|TUBERC|CUR"}));
}

void TstRegistro::sequenciaZeroCalculaDeNovo()
{
    Cenario c = cenarioBase();
    c.parametros.metodoIdentificaAnimalAbate = QStringLiteral("E"); // CRACHA from the sequence
    int chamadas = 0;
    const QDate hoje = m_hoje;
    c.ganchos.calculaSequenciaAbate = [&c, &chamadas, hoje] {
        // The first call answers 0, which makes the confirmation ask again. The second takes the
        // real next number, 1 on an empty day.
        c.registro.sequenciaAbate = ++chamadas == 1 ? QVariant(0) : proximaSequencia(ConexaoGlobal(), hoje);
    };
    const ResultadoConfirmacao r = confirma(c, ConexaoGlobal());
    QVERIFY2(r.confirmado, qPrintable(r.mensagemTecnica));
    QCOMPARE(chamadas, 2);
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT sequencia_abate || '|' || cracha FROM vorta_pec.registro_abate WHERE id_registro_abate = %1")
                                .arg(c.registro.idRegistroAbate.toLongLong()))
                 .toString(),
             QStringLiteral("1|0001"));

    chamadas = 1; // a sequence that is not 0 is computed once
    // The same animal is recorded a second time, so document and tag are cleared. Its badge comes
    // from the new sequence. Starting the counter at 1 also skips the branch that answers 0.
    c.registro.DIA.idDIA = c.registro.tagRFID = QVariant();
    QVERIFY(confirma(c, ConexaoGlobal()).confirmado);
    QCOMPARE(chamadas, 2);
}

void TstRegistro::resultadoUsaBrincoDoCalculo()
{
    // Where the company's country code makes the sequence the ear tag, the pseudo-identifier is
    // gone by the time the result code is taken.
    Cenario c = cenarioBase();
    c.registro.numeroBrinco = QStringLiteral("SB");
    c.registro.DIA.idDIA = QVariant();
    c.registro.anomalias.DIA.desclassificado = true;
    // The hook replaces "SB" by "41" in the middle of the confirmation. Were the result taken
    // earlier it would be "NR"; with "41" as a real ear tag and a failed document it is "NE".
    c.ganchos.calculaSequenciaAbate = [&c] {
        c.registro.sequenciaAbate = 41;
        c.registro.numeroBrinco = QStringLiteral("41");
    };
    QVERIFY(confirma(c, ConexaoGlobal()).confirmado);
    QCOMPARE(c.registro.resultadoClassificacao.toString(), QStringLiteral("NE"));
    // The row names the document's reason and not SB, so the history also sees the replaced ear
    // tag.
    QCOMPARE(historicoDe(c.registro.idRegistroAbate), QStringList{"NE|B#D.I.A.|CAL"});
}

void TstRegistro::correlacaoEEtiquetaVeemARegistracao_data()
{
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QStringList>("passos");
    // The numbers are rows seen by the station and by another session. "1/0" means inserted but
    // not committed, so a failure in either step can still undo the registration. The list also
    // fixes the correlation before the label.
    QTest::newRow("etiqueta") << "E" << QStringList{"correlação 1/0", "etiqueta 1/0"};
    QTest::newRow("crachá: sem etiqueta") << "C" << QStringList{"correlação 1/0"};
}

void TstRegistro::correlacaoEEtiquetaVeemARegistracao()
{
    QFETCH(QString, metodo);
    QFETCH(QStringList, passos);
    Cenario c = cenarioBase();
    c.parametros.metodoIdentificaAnimalAbate = metodo;
    calculaSequenciaPor(c, ConexaoGlobal());
    QStringList vistos;
    // Rows of the registration as the station's connection and as another session see them.
    const auto ve = [&c, &vistos](const QString &passo) {
        // Uses the connection that runs the confirmation, and therefore sees its uncommitted row.
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("SELECT COUNT(*) N FROM VORTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID"));
        q.parametro(QStringLiteral("ID"), c.registro.idRegistroAbate, TipoParametro::Float);
        q.abre();
        // A separate session, for which the row does not exist until the commit.
        const int fora = g_banco->valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE id_registro_abate = %1")
                                            .arg(c.registro.idRegistroAbate.toLongLong()))
                             .toInt();
        vistos << QStringLiteral("%1 %2/%3").arg(passo).arg(q.campo(QStringLiteral("N")).toInt()).arg(fora);
    };
    c.ganchos.enviaCorrelacionamento = [&ve] { ve(QStringLiteral("correlação")); };
    c.ganchos.imprimeEtiqueta = [&ve] { ve(QStringLiteral("etiqueta")); };
    QVERIFY(confirma(c, ConexaoGlobal()).confirmado);
    QCOMPARE(vistos, passos);
    // After the confirmation the other session sees the row as well, so the commit came after both
    // hooks.
    QCOMPARE(registrosDeHoje(), 1);
}

void TstRegistro::desfazTransacaoAberta()
{
    Conexao &con = ConexaoGlobal();
    Cenario esquecido = cenarioBase();
    // Id, sequence and result are set by hand because Q_InsereRegistro is called directly, without
    // the steps that normally fill them.
    esquecido.registro.idRegistroAbate = 9001;
    esquecido.registro.sequenciaAbate = 500;
    esquecido.registro.resultadoClassificacao = QStringLiteral("EX");
    // Left open on purpose. The next confirmation on this connection has to roll it back before
    // starting its own, or row 9001 would be committed along with it.
    con.iniciaTransacao();
    Q_InsereRegistro(con, esquecido.parametros, esquecido.registro, esquecido.operacao, m_hoje);

    Cenario c = cenarioBase();
    c.registro.DIA.idDIA = 10102;
    calculaSequenciaPor(c, con);
    const ResultadoConfirmacao r = confirma(c, con);
    QVERIFY2(r.confirmado, qPrintable(r.mensagemTecnica));
    QCOMPARE(registrosDeHoje(), 1);
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE id_registro_abate = 9001")).toInt(), 0);
    QCOMPARE(c.registro.sequenciaAbate.toInt(), 1); // the forgotten row's 500 never counted
}

void TstRegistro::falhaDesfazTudo_data()
{
    QTest::addColumn<Ajuste>("falha");
    // Undoes the cause so that the same record can be confirmed again in the second half of the
    // test.
    QTest::addColumn<Ajuste>("conserto");
    QTest::addColumn<QString>("tecnica");
    QTest::addColumn<bool>("avisoEcotrace");
    // Whether an id had been drawn before the failure. That is false just for the missing id
    // sequence, as the id is the first value taken.
    QTest::addColumn<bool>("idSorteado");
    QTest::addColumn<QString>("resultado"); // of the attempt, kept on the registration

    QTest::newRow("sequência do id ausente") << Ajuste([](Cenario &) {
        g_banco->executa(QStringLiteral("ALTER SEQUENCE vorta_pec.sq_registro_abate RENAME TO sq_registro_abate_fora"));
    }) << Ajuste([](Cenario &) {
        g_banco->executa(QStringLiteral("ALTER SEQUENCE vorta_pec.sq_registro_abate_fora RENAME TO sq_registro_abate"));
    }) << "Sequence VORTA_PEC.SQ_REGISTRO_ABATE não existe!" << false << false << "";

    // The id is drawn by now but the result is still empty, which shows the order: id, sequence,
    // result, then the insert.
    QTest::newRow("cálculo da sequência") << Ajuste([](Cenario &c) {
        c.ganchos.calculaSequenciaAbate = [] { throw ErroBanco(QStringLiteral("sem janela de sequência")); };
    }) << Ajuste([this](Cenario &c) { calculaSequenciaPor(c, ConexaoGlobal()); })
       << "sem janela de sequência" << false << true << "";

    QTest::newRow("restrição na registração") << Ajuste([](Cenario &c) { c.registro.sexo.value = QStringLiteral("X"); })
                                              << Ajuste([](Cenario &c) { c.registro.sexo.value = QStringLiteral("M"); })
                                              << "registro_abate_sexo_check" << false << true << "NE";
    // 3000000000 is above 2147483647, the largest 32-bit integer, so the value is refused with the
    // column's name.
    QTest::newRow("inteiro fora da faixa") << Ajuste([](Cenario &c) { c.registro.DIA.idDIA = 3000000000.0; })
                                           << Ajuste([](Cenario &c) { c.registro.DIA.idDIA = 10101; })
                                           << "Valor fora da faixa de um inteiro em ID_DIA" << false << true << "NE";
    // "XX" breaks a constraint of the history table, so the registration row was already inserted
    // and has to disappear with it.
    QTest::newRow("restrição no histórico") << Ajuste([](Cenario &c) {
        c.registro.anomalias.desclassificadoPreAbate = true;
        c.registro.anomalias.preAbate = {preAbate(QStringLiteral("CARENCIA"), QStringLiteral("XX"))};
    }) << Ajuste([](Cenario &c) { c.registro.anomalias.desclassificadoPreAbate = false; })
       << "historico_anomalia_resultado_classificacao_check" << false << true << "NE";
    // The one failure that also brings a message for the operator; the others report through the
    // technical text alone.
    QTest::newRow("correlação EcoTrace") << Ajuste([](Cenario &c) {
        c.ganchos.enviaCorrelacionamento = [] { throw Excecao(QStringLiteral("Sem resposta do serviço")); };
    }) << Ajuste([](Cenario &c) { c.ganchos.enviaCorrelacionamento = [] {}; })
       << "Sem resposta do serviço" << true << true << "NE";
    // Thrown as a plain std::runtime_error, to show that an exception from outside the program's
    // own classes also ends in a rollback and a technical message.
    QTest::newRow("etiqueta") << Ajuste([](Cenario &c) {
        c.parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
        c.ganchos.imprimeEtiqueta = [] { throw std::runtime_error("porta da impressora fechada"); };
    }) << Ajuste([](Cenario &c) { c.ganchos.imprimeEtiqueta = [] {}; })
       << "porta da impressora fechada" << false << true << "NE";
    QTest::newRow("commit") << Ajuste([](Cenario &c) { c.registro.numeroBrinco = QStringLiteral("FALHA-NO-COMMIT"); })
                            << Ajuste([](Cenario &c) { c.registro.numeroBrinco = brincoDemo; })
                            << "falha adiada no commit" << false << true << "NE";
}

void TstRegistro::falhaDesfazTudo()
{
    QFETCH(Ajuste, falha);
    QFETCH(Ajuste, conserto);
    QFETCH(QString, tecnica);
    QFETCH(bool, avisoEcotrace);
    QFETCH(bool, idSorteado);
    QFETCH(QString, resultado);
    Cenario c = cenarioBase();
    calculaSequenciaPor(c, ConexaoGlobal());
    c.registro.anomalias.sexo.desclassificado = true; // a history row precedes the later failures
    // Must follow the installation of the sequence hook, because one case replaces that hook with
    // a throwing one.
    falha(c);
    const int historicoAntes = linhasHistorico();

    ResultadoConfirmacao r = confirma(c, ConexaoGlobal());
    QVERIFY(!r.confirmado);
    QVERIFY2(r.mensagemTecnica.startsWith(QStringLiteral("Mensagem Técnica: ")), qPrintable(r.mensagemTecnica));
    QVERIFY2(r.mensagemTecnica.contains(tecnica), qPrintable(r.mensagemTecnica));
    QCOMPARE(r.mensagem.has_value(), avisoEcotrace);
    if (avisoEcotrace) {
        QCOMPARE(r.mensagem->texto, QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
        QCOMPARE(r.mensagem->cor, Qt::red);
        QCOMPARE(r.mensagem->campo, qint32(AtalhoF12));
    }
    // A failed attempt must not leave the connection inside a transaction, or the retry below
    // would start from it.
    QVERIFY(!ConexaoGlobal().emTransacao());
    QCOMPARE(registrosDeHoje(), 0);
    QCOMPARE(linhasHistorico(), historicoAntes);
    // the attempt's values stay on the registration
    const QVariant idFalho = c.registro.idRegistroAbate;
    QCOMPARE(!idFalho.isNull(), idSorteado);
    QCOMPARE(c.registro.resultadoClassificacao.toString(), resultado);

    // Works on the same scenario, leftovers included, as when an operator corrects the input and
    // confirms again.
    conserto(c);
    r = confirma(c, ConexaoGlobal());
    QVERIFY2(r.confirmado, qPrintable(r.mensagemTecnica));
    QVERIFY(r.mensagemTecnica.isEmpty());
    QVERIFY(!r.mensagem);
    // Database sequences do not go back on rollback, so the retry gets a higher id than the failed
    // attempt.
    if (idSorteado)
        QVERIFY(c.registro.idRegistroAbate.toLongLong() > idFalho.toLongLong());
    QCOMPARE(registrosDeHoje(), 1);
    // One row although the sex failure was processed in both attempts, so nothing of the first one
    // survived.
    QCOMPARE(historicoDe(c.registro.idRegistroAbate), QStringList{"NE|S#D.I.A.|CAL"});
}

void TstRegistro::duasEstacoesMesmaSequencia()
{
    Conexao outra(QStringLiteral("outra_estacao"), QStringLiteral("QPSQL"));
    // Gives the second station the session setup function of the program's own library.
    outra.setAposConectar(&TGlobal_Library::PreparaConexao);
    m_banco->configura(outra);

    Cenario a = cenarioBase();
    Cenario b = cenarioOutroAnimal();
    calculaSequenciaPor(a, ConexaoGlobal());

    // Station B has computed its number and not yet inserted when station A confirms the same
    // number and commits.
    ResultadoConfirmacao ra;
    bool primeira = true;
    const QDate hoje = m_hoje;
    b.ganchos.calculaSequenciaAbate = [&] {
        b.registro.sequenciaAbate = proximaSequencia(outra, hoje);
        // Station A confirms just during B's first calculation. std::exchange clears the flag
        // before A starts, so B's repeated call draws a number without confirming A again.
        if (std::exchange(primeira, false))
            ra = confirma(a, ConexaoGlobal());
    };
    ResultadoConfirmacao rb = confirma(b, outra);
    QVERIFY2(ra.confirmado, qPrintable(ra.mensagemTecnica));
    // B lost its number to A and took the next one, in a transaction of its own
    QVERIFY2(rb.confirmado, qPrintable(rb.mensagemTecnica));
    // Both drew 1 at first. On the second call B sees A's committed row and gets 2.
    QCOMPARE(b.registro.sequenciaAbate.toInt(), a.registro.sequenciaAbate.toInt() + 1);
    QVERIFY(!outra.emTransacao());
    QCOMPARE(registrosDeHoje(), 2);
    // string_agg joins all ids that hold A's number, so equality with A's single id also proves
    // that nobody else has it.
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT string_agg(id_registro_abate::text, ',') FROM vorta_pec.registro_abate\n"
                                           " WHERE data_abate = current_date AND sequencia_abate = %1")
                                .arg(a.registro.sequenciaAbate.toInt()))
                 .toString(),
             QString::number(a.registro.idRegistroAbate.toLongLong()));
}

void TstRegistro::esperaLimitadaComRegistroBloqueado_data()
{
    // what another session holds while the operator presses F12 (%1: the sequence the station takes)
    QTest::addColumn<QString>("bloqueio");
    // Locks the row of the lot the animal belongs to, until that session's transaction ends.
    QTest::newRow("lote em edição") << QStringLiteral("SELECT 1 FROM vorta_pec.lote_abate WHERE id_lote_abate = 101 FOR UPDATE");
    // An uncommitted row with the same number. PostgreSQL cannot tell yet whether it is a
    // duplicate, so the station's insert waits for the other transaction to end.
    QTest::newRow("mesma sequência por gravar")
        << QStringLiteral("INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, id_lote_abate, "
                          "sequencia_abate) VALUES (990001, current_date, 1, 101, %1)");
}

void TstRegistro::esperaLimitadaComRegistroBloqueado()
{
    QFETCH(QString, bloqueio);
    Conexao limitada(QStringLiteral("estacao_limitada"), QStringLiteral("QPSQL"));
    limitada.setAposConectar(&TGlobal_Library::PreparaConexao);
    // Without a limit confirma below would wait for ever, since the lock is released after it
    // returns, in this same thread.
    limitada.setLimitesEspera(1, 60);
    m_banco->configura(limitada);
    Cenario c = cenarioBase();
    calculaSequenciaPor(c, limitada);

    // A lock has to be held by another session, so the admin connection is cloned under its own
    // name.
    QSqlDatabase escritorio = QSqlDatabase::cloneDatabase(m_banco->admin(), QStringLiteral("escritorio"));
    QVERIFY(escritorio.open());
    QVERIFY(escritorio.transaction());
    QSqlQuery q(escritorio);
    // The number is asked for before the lock is taken. As the blocking row stays uncommitted, the
    // station will later calculate the same one.
    QVERIFY2(q.exec(bloqueio.arg(proximaSequencia(limitada, m_hoje).toInt())), qPrintable(q.lastError().text()));

    // the lock lasts until the rollback below: only the bound can end the wait
    ResultadoConfirmacao r = confirma(c, limitada);
    escritorio.rollback();
    // Query and database handles are dropped before removeDatabase, which expects that nothing
    // uses the connection any more.
    q = QSqlQuery();
    escritorio.close();
    escritorio = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("escritorio"));

    QVERIFY(!r.confirmado);
    QVERIFY2(r.mensagemTecnica.contains(QStringLiteral("bloqueado por outra estação ou programa")), qPrintable(r.mensagemTecnica));
    QCOMPARE(registrosDeHoje(), 0);
    // The same scenario goes through once the lock is gone, so the timeout left neither the record
    // nor the connection unusable.
    r = confirma(c, limitada);
    QVERIFY2(r.confirmado, qPrintable(r.mensagemTecnica));
}

void TstRegistro::duplicadoRecusadoPeloBanco_data()
{
    // Station B identified its animal before station A committed, so its own checks passed.
    QTest::addColumn<QVariant>("brincoA");
    // A null ear tag in either column means that the station keeps its base animal, document
    // included.
    QTest::addColumn<QVariant>("brincoB");
    QTest::addColumn<QVariant>("crachaB");
    QTest::addColumn<int>("gravados");
    const QVariant semDocumento = QStringLiteral("1052300119999991");
    QTest::newRow("mesmo crachá") << QVariant() << QVariant() << QVariant(QStringLiteral("000123")) << 1;
    // The badges differ and neither animal has a document, so the shared ear tag is the single
    // clash.
    QTest::newRow("mesmo brinco sem documento") << semDocumento << semDocumento << QVariant(QStringLiteral("000124")) << 1;
    // "SB" is no identity, so two such animals on one day are both recorded.
    QTest::newRow("animal sem brinco duas vezes") << QVariant(QStringLiteral("SB")) << QVariant(QStringLiteral("SB"))
                                                  << QVariant(QStringLiteral("000124")) << 2;
}

// Unlike a clash of sequence numbers, which is solved by drawing the next one, a repeated badge or
// ear tag must end in a refusal.
void TstRegistro::duplicadoRecusadoPeloBanco()
{
    QFETCH(QVariant, brincoA);
    QFETCH(QVariant, brincoB);
    QFETCH(QVariant, crachaB);
    QFETCH(int, gravados);
    Conexao outra(QStringLiteral("outra_estacao"), QStringLiteral("QPSQL"));
    outra.setAposConectar(&TGlobal_Library::PreparaConexao);
    m_banco->configura(outra);

    Cenario a = cenarioBase();
    Cenario b = cenarioOutroAnimal();
    b.registro.numeroCracha = crachaB;
    // The pairs hold pointers, so the changes reach the scenarios themselves and not copies.
    for (auto [cenario, brinco] : {std::pair{&a, brincoA}, std::pair{&b, brincoB}}) {
        if (brinco.isNull())
            continue;
        // Without this the row would keep a document id beside an ear tag that has none.
        cenario->registro.DIA.idDIA = QVariant();
        cenario->registro.numeroBrinco = brinco;
        cenario->respostas.textoBrinco = brinco.toString();
    }
    calculaSequenciaPor(a, ConexaoGlobal());
    calculaSequenciaPor(b, outra);

    // A has to commit before B starts, so that the database and not a wait decides B's case.
    const ResultadoConfirmacao ra = confirma(a, ConexaoGlobal());
    QVERIFY2(ra.confirmado, qPrintable(ra.mensagemTecnica));
    const ResultadoConfirmacao rb = confirma(b, outra);
    QCOMPARE(registrosDeHoje(), gravados);
    if (gravados == 2) {
        QVERIFY2(rb.confirmado, qPrintable(rb.mensagemTecnica));
        return;
    }
    QVERIFY(!rb.confirmado);
    // The database's error has to arrive as this readable sentence.
    QVERIFY2(rb.mensagemTecnica.contains(QStringLiteral("Registro recusado pelo banco de dados: já existe outro igual")),
             qPrintable(rb.mensagemTecnica));
    QVERIFY(!outra.emTransacao());
}

// Provides main with an application object that needs no display; the tests use colour constants
// but open no window.
QTEST_GUILESS_MAIN(TstRegistro)
#include "tst_registro.moc"
