// The confirmation on the real window: each refusal with its message, colour and field; the
// registration with the next-animal state and the grid; the failure of each step of the
// transaction, which leaves nothing behind and the animal on screen for a second attempt with a
// new id; the reader's final step; the correlation and the label, which refuse until they exist.
#include "EstacaoTeste.h"
#include "station/ModeloSequencias.h"

#include "database/Global_Library.h"
#include "database/Conexao.h"
#include "station/Cores.h"
#include "station/TListaConsulta.h"
#include "support/CaixasRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using Ajuste = std::function<void(TF_PontoControleRastreabilidade1 *)>;
// Makes the std::function type known to QVariant, which addColumn and QFETCH need before a data
// row can carry a lambda.
Q_DECLARE_METATYPE(Ajuste)

namespace {

// The lambdas in the data rows capture nothing, so they reach the database and the station fixture
// through these two pointers. Neither owns what it points to: initTestCase sets them from m_f, and
// they must not be used once m_f is gone.
BancoTeste *g_banco = nullptr;
EstacaoTeste *g_estacao = nullptr;

const QString brincoDemo = QStringLiteral("1052300213030307"); // a document of company 2's lot 12 (UE)

// The ear tag is a parameter because one failure row needs another value in it: "QUEDA" sets off
// the trigger that kills the connection.
void animal(TF_PontoControleRastreabilidade1 *e, const QString &brinco = brincoDemo)
{
    EstacaoTeste::animalPronto(e, brinco);
}

int contagem(const QString &sql) { return g_banco->valor(sql).toInt(); }

// Counts by the server's date, over every company and lot, so rows written through m_f->registra
// count too. A test that registers one animal for "another workstation" therefore starts from 1,
// not 0.
int registrosDeHoje()
{
    return contagem(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
}

// Counts the whole table, whatever the date, so it only means something as a before-and-after
// comparison.
int linhasHistorico() { return contagem(QStringLiteral("SELECT count(*) FROM vorta_pec.historico_anomalia")); }

} // namespace

// All the tests share one fixture and one database, built in initTestCase. The triggers installed
// there stay in place for the whole run and fail only on marker values, so an ordinary
// registration passes through them. init puts the shared state back before each test and each data
// row.
class TstEstacaoConfirmacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void recusas_data();
    void recusas();
    void rfidJaLidoNoLote();
    void confirmaEPassaAoProximo_data();
    void confirmaEPassaAoProximo();
    void loteEncerrado();
    void gradeAcrescentaSoONovo();
    void modoManualBuscaSoAFaixa();
    void falhaEmCadaPasso_data();
    void falhaEmCadaPasso();
    void falhaAposOCommit();
    void leitorDeTecladoVoltaAoBrinco_data();
    void leitorDeTecladoVoltaAoBrinco();

private:
    TF_PontoControleRastreabilidade1 *abre();
    std::unique_ptr<EstacaoTeste> m_f;
};

// Each function raises its failure for one marker value only: the reason 'S#D.I.A.' in a history
// row, or the ear tags 'QUEDA' and 'FALHA-NO-COMMIT' in a registration. A new test that uses one
// of these values by chance will fail at that step.
void TstEstacaoConfirmacao::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_confirmacao"));
    g_banco = &m_f->banco();
    g_estacao = m_f.get();
    // Failures that only some steps meet: a history row refused by a trigger, a check that only
    // the commit runs, and a connection that dies in the middle of the insert.
    g_banco->executa(QStringLiteral(
        "CREATE FUNCTION public.tst_falha_historico() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "BEGIN\n"
        "  IF NEW.motivo_desclassificacao = 'S#D.I.A.' THEN RAISE EXCEPTION 'histórico recusado pelo teste'; END IF;\n"
        "  RETURN NEW;\n"
        "END $$"));
    // The trigger ends the very session that is running the insert, so the statement never returns
    // a result. The server drops the open transaction with the session, and the client gets
    // "terminating connection", the text the "conexão perdida" row looks for.
    g_banco->executa(QStringLiteral(
        "CREATE FUNCTION public.tst_queda() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$\n"
        "BEGIN\n"
        "  IF NEW.numero_brinco = 'QUEDA' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;\n"
        "  RETURN NEW;\n"
        "END $$"));
    // Returning NULL is fine here, unlike in the two functions above: PostgreSQL ignores the
    // result of an AFTER row trigger, while a NULL from a BEFORE trigger would silently skip the
    // insert.
    g_banco->executa(QStringLiteral(
        "CREATE FUNCTION public.tst_falha_commit() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "BEGIN\n"
        "  IF NEW.numero_brinco = 'FALHA-NO-COMMIT' THEN RAISE EXCEPTION 'falha adiada no commit'; END IF;\n"
        "  RETURN NULL;\n"
        "END $$"));
    g_banco->executa(QStringLiteral("CREATE TRIGGER tst_historico BEFORE INSERT ON vorta_pec.historico_anomalia "
                                    "FOR EACH ROW EXECUTE FUNCTION public.tst_falha_historico()"));
    g_banco->executa(QStringLiteral("CREATE TRIGGER tst_queda BEFORE INSERT ON vorta_pec.registro_abate "
                                    "FOR EACH ROW EXECUTE FUNCTION public.tst_queda()"));
    // INITIALLY DEFERRED holds the check back until COMMIT. The insert and everything after it
    // succeed, and only the commit itself reports the error; without the deferral this would be
    // one more failure of the insert.
    g_banco->executa(QStringLiteral("CREATE CONSTRAINT TRIGGER tst_commit AFTER INSERT ON vorta_pec.registro_abate "
                                    "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.tst_falha_commit()"));
}

// The plain pointers are cleared before the fixture is destroyed, so neither is ever left pointing
// at a dead object.
void TstEstacaoConfirmacao::cleanupTestCase()
{
    g_banco = nullptr;
    g_estacao = nullptr;
    m_f.reset();
}

// Runs before every test function and every data row. The window is closed first, so no station is
// open while its rows are deleted.
void TstEstacaoConfirmacao::init()
{
    m_f->fecha();
    // a failed test may have left the id sequence renamed or the integration configured
    if (g_banco->valor(QStringLiteral("SELECT to_regclass('vorta_pec.sq_registro_abate_fora') IS NOT NULL")).toBool())
        g_banco->executa(QStringLiteral("ALTER SEQUENCE vorta_pec.sq_registro_abate_fora RENAME TO sq_registro_abate"));
    // Emptied in the reverse of the order in which the "correlação EcoTrace" row fills them, the
    // resource before the API entry. A failed run of that row would otherwise leave the
    // integration on for the tests that follow.
    g_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_recurso"));
    g_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_api"));
    // With today's registrations gone, the count starts at 0 and the next slaughter sequence is 1,
    // which most of the expected texts take for granted.
    g_banco->executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
    // The "conexão perdida" row kills the station's session and reopens it only in its repair
    // step. If that row stops before the repair, the next test gets its connection back here.
    if (!ConexaoGlobal().conectada())
        ConexaoGlobal().abre();
}

// Opens company 2 and checks that the schedule starts on lot 12, whose id is 201. It can only
// warn: QVERIFY leaves the function with a bare return, which does not compile in one that returns
// a pointer. The warning explains the failures that follow in the log.
TF_PontoControleRastreabilidade1 *TstEstacaoConfirmacao::abre()
{
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    if (!e->operacaoTela.selecionouLoteAbate || e->RegistroAbate.idLoteAbate.toInt() != 201)
        qWarning("the schedule did not start on lot 12");
    return e;
}

// ---- Refusals -------------------------------------------------------------------------------

void TstEstacaoConfirmacao::recusas_data()
{
    // Each row takes an animal that is ready to be confirmed and spoils one thing, so the message
    // can only come from that condition. "campo" is the number of the field the station must move
    // to; recusas uses it both for the active shortcut and to find the panel that must turn
    // yellow.
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QColor>("cor");
    QTest::addColumn<int>("campo");

    const QColor branco(Qt::white);
    const QColor vermelho(Qt::red);
    QTest::newRow("sem lote") << Ajuste([](auto *e) { e->operacaoTela.selecionouLoteAbate = false; })
                              << "Selecione o LOTE para poder CONFIRMAR!" << branco << 114;
    QTest::newRow("sem brinco") << Ajuste([](auto *e) { e->operacaoTela.leuBrinco = false; })
                                << "Informe o BRINCO para poder CONFIRMAR!" << branco << 113;
    // Here leuBrinco stays as the ready animal left it, so the refusal has to come from the
    // missing number and the short text, not from the flag as in the row above. The operator sees
    // the same message and field in both cases.
    QTest::newRow("brinco curto") << Ajuste([](auto *e) {
        e->RegistroAbate.numeroBrinco = QVariant();
        e->edtBrinco->setText(QStringLiteral(" 7"));
    }) << "Informe o BRINCO para poder CONFIRMAR!" << branco << 113;
    // "?" is the mark for a value not yet read, the same one the ear tag and RFID fields show
    // after a confirmation. It must count as no badge although the string is not empty.
    QTest::newRow("sem crachá") << Ajuste([](auto *e) { e->RegistroAbate.numeroCracha = QStringLiteral("?"); })
                                << "Informe o CRACHÁ para poder CONFIRMAR!" << branco << 115;
    QTest::newRow("sem sexo") << Ajuste([](auto *e) { e->RegistroAbate.sexo.value = QString(); })
                              << "Informe o SEXO para poder CONFIRMAR!" << branco << 116;
    // This row and the next both leave the age band null, and the typed text decides between the
    // two messages: empty asks for the age, while "9" is refused as not registered. Both lead to
    // field 117.
    QTest::newRow("sem idade") << Ajuste([](auto *e) {
        e->RegistroAbate.idade.idFaixa = QVariant();
        e->edtIdade->clear();
    }) << "Informe a IDADE para poder CONFIRMAR!" << branco << 117;
    QTest::newRow("idade não cadastrada") << Ajuste([](auto *e) {
        e->RegistroAbate.idade.idFaixa = QVariant();
        e->edtIdade->setText(QStringLiteral("9"));
    }) << "IDADE informada não cadastrada!!" << branco << 117;
    QTest::newRow("sem raça") << Ajuste([](auto *e) { e->Parametros.obriga_raca_primeiro_ponto = 1; })
                              << "Informe a RAÇA para poder CONFIRMAR!" << branco << 118;
    QTest::newRow("sem gênero") << Ajuste([](auto *e) { e->Parametros.informa_genero_primeiro_ponto = 1; })
                                << "Informe o GÊNERO para poder CONFIRMAR!" << branco << 120;
    // Company 2 weighs every gender but the calf (6); the cow (3) is female.
    QTest::newRow("gênero sem classificação de pesagem") << Ajuste([](auto *e) {
        e->Parametros.informa_genero_primeiro_ponto = 1;
        e->RegistroAbate.especie.idEspecieGado = 6;
    }) << "Não existe Classificação Pesagem para o Gênero Selecionado!" << vermelho << 120;
    // The ready animal is registered as "M" and gender 3 is female, so the two disagree. The row
    // changes the gender, but the station goes to the sex field, 116, and not to the gender field,
    // 120.
    QTest::newRow("sexo difere do gênero") << Ajuste([](auto *e) {
        e->Parametros.informa_genero_primeiro_ponto = 1;
        e->RegistroAbate.especie.idEspecieGado = 3;
    }) << "Sexo informado difere do Sexo do Gênero Selecionado!" << vermelho << 116;
    QTest::newRow("sem carimbo") << Ajuste([](auto *e) { e->Parametros.informar_veiculo_ponto1 = 1; })
                                 << "Informe o CARIMBO para poder CONFIRMAR!" << vermelho << 121;
}

// Beyond the message, this checks that a refusal stops before any work is done: no id drawn, no
// registration, no new reading of the grid or of the sequence, and an empty technical line.
void TstEstacaoConfirmacao::recusas()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, mensagem);
    QFETCH(QColor, cor);
    QFETCH(int, campo);
    auto *e = abre();
    // The animal is prepared before the row's change is applied; the other way round, the
    // preparation could overwrite what the row spoiled.
    animal(e);
    ajuste(e);
    const QString seqAntes = e->lblDescricaoSeqAbate->text();
    const int gradeAntes = e->Q_SequenciaGerada->rowCount();
    // another workstation registers meanwhile: a refusal does not reread the grid
    m_f->registra(900050, 2, 201, 50, m_f->hoje());

    m_f->tecla(Qt::Key_F12);

    QCOMPARE(e->lblMensagem->text(), mensagem);
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), cor);
    QCOMPARE(e->operacaoTela.atalhoAcionado, campo);
    QCOMPARE(EstacaoTeste::fundo(e->PainelAtalho(campo)), cores::Amarelo);
    // The single row is the other workstation's, with id 900050 and sequence 50. A refusal that
    // still registered the animal would make it 2.
    QCOMPARE(registrosDeHoje(), 1);
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), gradeAntes);
    QVERIFY(e->RegistroAbate.idRegistroAbate.isNull());
    QCOMPARE(e->lblDescricaoSeqAbate->text(), seqAntes);
    QVERIFY(e->lblMensagemTecnica->text().isEmpty());
}

void TstEstacaoConfirmacao::rfidJaLidoNoLote()
{
    m_f->registra(900001, 2, 201, 9, m_f->hoje(), QStringLiteral("ANTERIOR"));
    // The earlier registration gets the same tag that the ready animal carries, ending in 042, in
    // the same lot 201. That pair is what the confirmation must detect.
    g_banco->executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET tag_rfid = '982000000000042' "
                                    "WHERE id_registro_abate = 900001"));
    auto *e = abre();
    // Switched on in the open station, after its settings were read, because the duplicate check
    // is exercised here with the second reader active.
    e->parametroPeriferico.AtivaLeitor2 = 1;
    animal(e);

    m_f->tecla(Qt::Key_F12);

    QCOMPARE(e->lblMensagem->text(), QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    QVERIFY(e->operacaoTela.erroLeituraRFID);
    // The refused tag is dropped from the record, so it has to be read again; the rest of the
    // animal stays and can be confirmed without starting over.
    QVERIFY(e->RegistroAbate.tagRFID.isNull());
    QCOMPARE(EstacaoTeste::fundo(e->edtIdentificadorRFID), cores::Vermelho);
    QVERIFY(e->TimerLimpaMensagem->isActive());
    QVERIFY(!e->btnConfirma->isEnabled());
    QCOMPARE(e->operacaoTela.atalhoAcionado, qint32(AtalhoF12)); // the field stays as the key left it
    QCOMPARE(registrosDeHoje(), 1);

    // Without the tag the animal goes through.
    e->RegistroAbate.tagRFID = QStringLiteral("982000000000043");
    // The second press carries a different tag, ending in 043, which no row of the lot has. The
    // count then goes from the earlier row alone to 2.
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registrosDeHoje(), 2);
}

// ---- Registration ---------------------------------------------------------------------------

void TstEstacaoConfirmacao::confirmaEPassaAoProximo_data()
{
    // The way the confirmation is given: 0 is the key, 1 a click on the button, 2 the code
    // "900000" as if it came from the reader. All three must end in the same registration and the
    // same next-animal state.
    QTest::addColumn<int>("meio");
    QTest::newRow("F12") << 0;
    QTest::newRow("botão Confirma") << 1;
    QTest::newRow("leitura 900000") << 2;
}

void TstEstacaoConfirmacao::confirmaEPassaAoProximo()
{
    QFETCH(int, meio);
    auto *e = abre();
    animal(e);
    // Marks the ear tag as typed by hand; it must come out as 1 in the "manual" column checked
    // below.
    e->operacaoTela.brincoManual = 1;
    // The fields were set directly, so the button's state has to be brought up to date by hand. A
    // click on a button that is still disabled would do nothing.
    e->AtualizaConfirmacao();
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("1"));

    if (meio == 0)
        m_f->tecla(Qt::Key_F12);
    else if (meio == 1)
        QTest::mouseClick(e->btnConfirma, Qt::LeftButton);
    else
        e->TrataLeitura(QStringLiteral("900000"));

    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::white));
    // what was registered, to check the carcass against
    QCOMPARE(e->lblMensagemTecnica->text(), QStringLiteral("Registrado: Sequência 1 - Resultado EX"));

    // The row is read through the fixture's own session and not the station's, so it is found only
    // if the station has really committed.
    QSqlQuery q(g_banco->admin());
    QVERIFY(q.exec(QStringLiteral(
        "SELECT id_registro_abate, to_char(data_abate, 'YYYY-MM-DD HH24:MI:SS'), codigo_empresa, cracha, "
        "numero_brinco, id_dia, id_lote_abate, sequencia_abate, sexo, id_idade, resultado_classificacao, manual, "
        "tag_rfid FROM vorta_pec.registro_abate WHERE data_abate >= current_date")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toLongLong() > 0);
    // data_abate holds the day at midnight, without the time of the confirmation. This is why the
    // counts can filter with data_abate >= current_date and still find it.
    QCOMPARE(q.value(1).toString(), m_f->hoje().toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(q.value(3).toString(), QStringLiteral("0042")); // the badge read
    QCOMPARE(q.value(4).toString(), brincoDemo);
    QVERIFY(q.value(5).isNull());
    QCOMPARE(q.value(6).toInt(), 201);
    QCOMPARE(q.value(7).toInt(), 1);
    QCOMPARE(q.value(8).toString(), QStringLiteral("M"));
    QCOMPARE(q.value(9).toInt(), 3);
    QCOMPARE(q.value(10).toString(), QStringLiteral("EX"));
    QCOMPARE(q.value(11).toInt(), 1);
    QCOMPARE(q.value(12).toString(), QStringLiteral("982000000000042"));
    QVERIFY(!q.next());
    QCOMPARE(contagem(QStringLiteral("SELECT count(*) FROM vorta_pec.historico_anomalia h JOIN "
                                     "vorta_pec.registro_abate r USING (id_registro_abate) WHERE r.data_abate >= current_date")),
             0);

    // the next animal: waiting for the ear tag, the RFID reading forgotten, the next sequence
    QCOMPARE(e->operacaoTela.atalhoAcionado, qint32(AtalhoF2));
    QVERIFY(!e->operacaoTela.leuBrinco);
    QCOMPARE(e->edtBrinco->text(), QStringLiteral("?"));
    QVERIFY(e->RegistroAbate.tagRFID.isNull());
    QCOMPARE(e->edtIdentificadorRFID->text(), QStringLiteral("?"));
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("2"));
    // One animal registered out of the 10 heads of lot 12; the sequence label has already moved on
    // to the next one, 2.
    QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral("1 - 10"));
    QCOMPARE(e->vDIAOld, brincoDemo);
    // the grid shows the registration
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 1);
    QCOMPARE(e->Q_SequenciaGerada->texto(0, 0), QStringLiteral("1"));
    QCOMPARE(e->Q_SequenciaGerada->texto(0, 2), brincoDemo);
}

// The other workstation's id, 900002, lies below the newest id on the grid, 900003, and our own
// lies lower still. An update that fetched only ids above 900003 would miss both. By descending id
// the order is 900003 (B2), 900002 (B3), 900001 (B1), then ours.
void TstEstacaoConfirmacao::gradeAcrescentaSoONovo()
{
    m_f->registra(900001, 2, 201, 1, m_f->hoje(), QStringLiteral("B1"));
    m_f->registra(900003, 2, 201, 2, m_f->hoje(), QStringLiteral("B2"));
    auto *e = abre();
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 2);
    // Another workstation registers meanwhile, with an id drawn before the newest shown.
    m_f->registra(900002, 2, 201, 3, m_f->hoje(), QStringLiteral("B3"));
    animal(e);
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    // Every registration once, newest id first: ours (its id from the sequence, below the
    // ones written here), the other workstation's in its place.
    QStringList brincos;
    for (int i = 0; i < e->Q_SequenciaGerada->rowCount(); ++i)
        brincos << e->Q_SequenciaGerada->texto(i, 2);
    QCOMPARE(brincos, (QStringList{"B2", "B3", "B1", brincoDemo}));
    // the rows moved on screen rather than painted again: as painting them afresh
    QVERIFY(EstacaoTeste::naTelaComoPintado(e->gridSequenciaGerada->viewport()));
}

void TstEstacaoConfirmacao::loteEncerrado()
{
    // Lot 12 holds 10 heads: the 10th registration closes it and the schedule moves to lot 13.
    for (int i = 1; i <= 9; ++i)
        m_f->registra(900000 + i, 2, 201, i, m_f->hoje());
    auto *e = abre();
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("10"));
    animal(e);
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registrosDeHoje(), 10);
    // Lot id 202 is the schedule's lot 13. The sequence runs on across lots, from 10 to 11, and
    // does not restart at 1.
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 202);
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("11"));
    // The grid still shows the ten registrations of lot 201 although the station has moved to the
    // next lot.
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 10);
}

void TstEstacaoConfirmacao::modoManualBuscaSoAFaixa()
{
    // In the manual mode the confirmation takes the band of the typed code without judging it
    // again: the age flag stays as the operator left it.
    auto *e = abre();
    e->Parametros.modoDesclassificacaoRastreab = 1;
    animal(e);
    // The band in the record, 2, is made to differ from the typed code, 4. The saved id_idade
    // shows which one won: "4NE" is band 4 followed by the result NE, so the band came from the
    // text.
    e->RegistroAbate.idade.idFaixa = 2;
    e->edtIdade->setText(QStringLiteral("4"));
    e->RegistroAbate.anomalias.idade.validar = true;
    e->RegistroAbate.anomalias.idade.desclassificado = true;
    e->RegistroAbate.anomalias.idade.siglaMotivo = QStringLiteral("I#D.I.A.");
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(g_banco->valor(QStringLiteral("SELECT id_idade || resultado_classificacao FROM vorta_pec.registro_abate "
                                           "WHERE data_abate >= current_date")).toString(),
             QStringLiteral("4NE"));
    // The flag set above reaches the history unchanged: its reason I#D.I.A. followed by the
    // control point CAL.
    QCOMPARE(g_banco->valor(QStringLiteral("SELECT motivo_desclassificacao || ponto_controle FROM "
                                           "vorta_pec.historico_anomalia h JOIN vorta_pec.registro_abate r "
                                           "USING (id_registro_abate) WHERE r.data_abate >= current_date")).toString(),
             QStringLiteral("I#D.I.A.CAL"));
}

// ---- Failures -------------------------------------------------------------------------------

void TstEstacaoConfirmacao::falhaEmCadaPasso_data()
{
    // "falha" breaks one step and "conserto" mends it for a second press on the same animal.
    // "idSorteado" says whether the attempt got as far as drawing its registration id; it is false
    // only where the id sequence itself is missing.
    QTest::addColumn<Ajuste>("falha");
    QTest::addColumn<Ajuste>("conserto");
    QTest::addColumn<QString>("mensagem"); // the main line after the failure; empty: as it was
    QTest::addColumn<QString>("tecnica");  // within the technical line
    QTest::addColumn<int>("campo");
    QTest::addColumn<bool>("idSorteado");
    QTest::addColumn<QString>("historico");   // of the registration that finally goes through

    QTest::newRow("sequência do id ausente") << Ajuste([](auto *) {
        g_banco->executa(QStringLiteral("ALTER SEQUENCE vorta_pec.sq_registro_abate RENAME TO sq_registro_abate_fora"));
    }) << Ajuste([](auto *) {
        g_banco->executa(QStringLiteral("ALTER SEQUENCE vorta_pec.sq_registro_abate_fora RENAME TO sq_registro_abate"));
    }) << "" << "Sequence VORTA_PEC.SQ_REGISTRO_ABATE não existe!" << 123 << false << "R#D.I.A.";
    // Only the value in the record is spoiled; the field on screen goes on showing "M", as
    // falhaEmCadaPasso checks. The database's check constraint refuses "X", so the failure comes
    // after the id was drawn.
    QTest::newRow("restrição na registração")
        << Ajuste([](auto *e) { e->RegistroAbate.sexo.value = QStringLiteral("X"); })
        << Ajuste([](auto *e) { e->RegistroAbate.sexo.value = QStringLiteral("M"); }) << ""
        << "registro_abate_sexo_check" << 123 << true << "R#D.I.A.";
    // A second anomaly adds a history row with the reason S#D.I.A., which the trigger refuses. The
    // repair switches off the trigger and leaves the anomaly, so the registration that goes
    // through has both reasons, R and S.
    QTest::newRow("histórico") << Ajuste([](auto *e) {
        e->RegistroAbate.anomalias.sexo.validar = true;
        e->RegistroAbate.anomalias.sexo.desclassificado = true;
    }) << Ajuste([](auto *) {
        g_banco->executa(QStringLiteral("ALTER TABLE vorta_pec.historico_anomalia DISABLE TRIGGER tst_historico"));
    }) << "" << "histórico recusado pelo teste" << 123 << true << "R#D.I.A.,S#D.I.A.";
    // Reopening the connection gives a new session, so the company is set again before the second
    // press. The ear tag is changed in the record alone, because with "QUEDA" the trigger would
    // end the new session too.
    QTest::newRow("conexão perdida") << Ajuste([](auto *e) {
        animal(e, QStringLiteral("QUEDA"));
    }) << Ajuste([](auto *e) {
        ConexaoGlobal().abre();
        g_estacao->defineEmpresa(2);
        e->RegistroAbate.numeroBrinco = brincoDemo;
    }) << "" << "terminating connection" << 123 << true << "R#D.I.A.";
    // The integration row is read when the station is shown and kept; closed, it is read again.
    // Nothing listens on port 1: every attempt fails to connect.
    QTest::newRow("correlação EcoTrace") << Ajuste([](auto *e) {
        g_banco->executa(QStringLiteral("INSERT INTO vorta_mat.integracao_api (id_integracao_api, nome, url) "
                                        "VALUES (1, 'ECOTRACE', 'http://127.0.0.1:1')"));
        g_banco->executa(QStringLiteral("INSERT INTO vorta_mat.integracao_recurso VALUES "
                                        "(1, 1, 'EnviaCorrelacionamentoAbate', '/Ecotrace/CorrelacionamentoAbate')"));
        e->Q_TestaMetodo.fecha();
    }) << Ajuste([](auto *e) {
        g_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_recurso"));
        g_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_api"));
        e->Q_TestaMetodo.fecha(); // reopened by the confirmation
    }) << "Falha na Integração Ecotrace - Correlacionamento"
       << "Socket Error - Servidor não Localizado" << 123 << true << "R#D.I.A.";
    // Method "E" makes the confirmation print a label, and the printer path does not exist, so
    // opening it fails. The registration must be undone with it. Layout 77 is not removed
    // afterwards, hence ON CONFLICT DO NOTHING on a later insert. The repair changes the method to
    // "C", which needs no label.
    QTest::newRow("etiqueta") << Ajuste([](auto *e) {
        g_banco->executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, "
                                        "layout_etiqueta) VALUES (77, 't', 'SELECT 1 AS \"N\" FROM DUAL', 1, 1, '^XA<<N>>^XZ') "
                                        "ON CONFLICT DO NOTHING"));
        e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
        e->Parametros.idLayoutEtqIdentificaAbate = 77;
        e->Parametros.novo_layout = 1;
        e->Parametros.portaImpressora = QStringLiteral("/nao/existe/zebra");
    }) << Ajuste([](auto *e) {
        e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
    }) << "Atenção! Falha na Impressão da Etiqueta! Sequência: 1"
       << "Problemas ao abrir a porta /nao/existe/zebra da impressora !" << 123 << true << "R#D.I.A.";
    QTest::newRow("commit") << Ajuste([](auto *e) {
        e->RegistroAbate.numeroBrinco = QStringLiteral("FALHA-NO-COMMIT");
    }) << Ajuste([](auto *e) { e->RegistroAbate.numeroBrinco = brincoDemo; })
       << "" << "falha adiada no commit" << 123 << true << "R#D.I.A.";
}

// One press fails, the repair is made, and a second press must register the animal. In between,
// the test checks that the database is as before and that the animal is still on screen.
void TstEstacaoConfirmacao::falhaEmCadaPasso()
{
    QFETCH(Ajuste, falha);
    QFETCH(Ajuste, conserto);
    QFETCH(QString, mensagem);
    QFETCH(QString, tecnica);
    QFETCH(int, campo);
    QFETCH(bool, idSorteado);
    QFETCH(QString, historico);
    // The "histórico" row's repair leaves this trigger disabled, so it is enabled again for each
    // row.
    g_banco->executa(QStringLiteral("ALTER TABLE vorta_pec.historico_anomalia ENABLE TRIGGER tst_historico"));
    auto *e = abre();
    animal(e);
    // a history row is written before the later steps fail
    e->RegistroAbate.anomalias.raca.validar = true;
    e->RegistroAbate.anomalias.raca.desclassificado = true;
    e->RegistroAbate.anomalias.raca.siglaMotivo = QStringLiteral("R#D.I.A.");
    falha(e);
    // Taken after the row's failure is set up and just before the press, so any difference found
    // later comes from the failed attempt. The message line is read at the same point, for the
    // rows that expect it unchanged.
    const int historicoAntes = linhasHistorico();
    const QString brinco = e->edtBrinco->text();
    const QString mensagemAntes = e->lblMensagem->text();

    {
        CaixasRoteiro caixas; // no box: the failure is told on the message lines
        m_f->tecla(Qt::Key_F12);
    }

    QCOMPARE(e->lblMensagem->text(), mensagem.isEmpty() ? mensagemAntes : mensagem);
    if (!mensagem.isEmpty())
        QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    QVERIFY2(e->lblMensagemTecnica->text().startsWith(QStringLiteral("Mensagem Técnica: ")),
             qPrintable(e->lblMensagemTecnica->text()));
    // a long text is cut on screen, whole in the tooltip
    const QString tecnicaInteira =
        e->lblMensagemTecnica->toolTip().isEmpty() ? e->lblMensagemTecnica->text() : e->lblMensagemTecnica->toolTip();
    QVERIFY2(tecnicaInteira.contains(tecnica), qPrintable(tecnicaInteira));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagemTecnica), QColor(Qt::white));
    QCOMPARE(e->lblMensagemTecnica->font().pointSize(), 11);
    QCOMPARE(e->operacaoTela.atalhoAcionado, campo);
    QVERIFY(!ConexaoGlobal().emTransacao());
    QCOMPARE(registrosDeHoje(), 0);
    // The R#D.I.A. anomaly set above would show here as one extra row if the failed attempt had
    // left part of its work behind.
    QCOMPARE(linhasHistorico(), historicoAntes);
    // the animal stays on screen with the attempt's values
    QVERIFY(e->operacaoTela.leuBrinco);
    QCOMPARE(e->edtBrinco->text(), brinco);
    QCOMPARE(e->edtSexo->text(), QStringLiteral("M"));
    QCOMPARE(e->RegistroAbate.tagRFID.toString(), QStringLiteral("982000000000042"));
    // Kept before the second press replaces it. The failed id stays in the record after the
    // rollback, and is null only when the draw itself failed.
    const QVariant idFalho = e->RegistroAbate.idRegistroAbate;
    QCOMPARE(!idFalho.isNull(), idSorteado);

    conserto(e);
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    // Still sequence 1: the failed attempt used up no slaughter sequence. The result is left out
    // of the comparison because the anomalies differ from row to row.
    QVERIFY2(e->lblMensagemTecnica->text().startsWith(QStringLiteral("Registrado: Sequência 1 - Resultado ")),
             qPrintable(e->lblMensagemTecnica->text()));
    QCOMPARE(registrosDeHoje(), 1);
    const qlonglong idNovo = g_banco->valor(QStringLiteral("SELECT id_registro_abate FROM vorta_pec.registro_abate "
                                                           "WHERE data_abate >= current_date")).toLongLong();
    // A PostgreSQL sequence does not go back on rollback. If the failed attempt drew 5, the second
    // gets 6 or higher.
    if (idSorteado)
        QVERIFY(idNovo > idFalho.toLongLong()); // the failed attempt's id is not reused
    QCOMPARE(g_banco->valor(QStringLiteral("SELECT string_agg(motivo_desclassificacao, ',' ORDER BY motivo_desclassificacao) FROM "
                                           "vorta_pec.historico_anomalia WHERE id_registro_abate = %1")
                                .arg(idNovo))
                 .toString(),
             historico);
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 1);
}

// The registration is committed and the next-animal step fails (the schedule's next lot cannot
// be read): "CONFIRMADO!" still shows, the failure goes to the technical line, not to a box.
void TstEstacaoConfirmacao::falhaAposOCommit()
{
    auto *e = abre();
    animal(e);
    // Renamed only once the station is open and the animal ready, so that the press is the first
    // to meet the missing function.
    g_banco->executa(QStringLiteral(
        "ALTER FUNCTION pkg_historico_anomalia_dia.retorna_proxima_procedencia RENAME TO retorna_procedencia_fora"));
    // A failed check returns from the test at once, so the name is put back by a guard and not by
    // a last line. init does not undo this rename, and every later test would run without the
    // function.
    const auto restaura = qScopeGuard([] {
        g_banco->executa(QStringLiteral(
            "ALTER FUNCTION pkg_historico_anomalia_dia.retorna_procedencia_fora RENAME TO retorna_proxima_procedencia"));
    });
    {
        CaixasRoteiro caixas; // no box
        m_f->tecla(Qt::Key_F12);
    }
    QCOMPARE(registrosDeHoje(), 1);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QVERIFY2(e->lblMensagemTecnica->text().startsWith(QStringLiteral("Mensagem Técnica: ")),
             qPrintable(e->lblMensagemTecnica->text()));
    QVERIFY2(e->lblMensagemTecnica->text().contains(QStringLiteral("pkg_historico_anomalia_dia")),
             qPrintable(e->lblMensagemTecnica->text()));
    QVERIFY(!ConexaoGlobal().emTransacao());
}

// ---- The keyboard-wedge reader's final step --------------------------------------------------

void TstEstacaoConfirmacao::leitorDeTecladoVoltaAoBrinco_data()
{
    // One row for each way a confirmation can end. An empty message means the main line must stay
    // as it was before the press, since a database failure is told on the technical line.
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("recusa") << Ajuste([](auto *e) { e->RegistroAbate.sexo.value = QString(); })
                            << "Informe o SEXO para poder CONFIRMAR!";
    QTest::newRow("falha") << Ajuste([](auto *e) { e->RegistroAbate.sexo.value = QStringLiteral("X"); }) << "";
    QTest::newRow("sucesso") << Ajuste([](auto *) {}) << "CONFIRMADO!";
}

void TstEstacaoConfirmacao::leitorDeTecladoVoltaAoBrinco()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(QString, mensagem);
    auto *e = abre();
    e->Parametros.tipo_leitor = QStringLiteral("L");
    animal(e);
    ajuste(e);
    const QString mensagemAntes = e->lblMensagem->text();
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), mensagem.isEmpty() ? mensagemAntes : mensagem);
    // With other readers a missing sex leads to field 116 and a failed insert to 123. With reader
    // type "L" all three endings go back to the ear tag field, ready for the next reading.
    QCOMPARE(e->operacaoTela.atalhoAcionado, qint32(AtalhoF2));
    QVERIFY(e->pnlBrinco->isEnabled());
    // Focus may change only once the event loop runs, so this keeps trying for a while and does
    // not compare just once. The panel has to be enabled first, because a disabled widget cannot
    // take the focus.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->edtBrinco));
}

QTEST_MAIN(TstEstacaoConfirmacao)
#include "tst_estacao_confirmacao.moc"
