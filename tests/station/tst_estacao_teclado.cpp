// The station's screen states and keyboard on the real window: the state table of the function
// keys, the reader command language, the keyboard-wedge reader, the manual barcode and date
// boxes, Enter's end of a second copy, the confirm button and the highlighted shortcuts.
#include "EstacaoTeste.h"

#include "database/FormatoData.h"
#include "forms/TNumEdit.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "support/CaixasRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

using Acao = std::function<void(TF_PontoControleRastreabilidade1 *)>;
// Lets a std::function travel inside a QVariant, which is how QtTest stores the columns of a data
// table. It stands at global scope, after the alias and before the first addColumn<Acao>, because
// the template specialization must be visible where the type is used.
Q_DECLARE_METATYPE(Acao)

namespace {

// Backgrounds a shortcut panel can have in these tests: yellow when highlighted, silver at rest.
// They are compared for exact equality, so a change of shade in the window has to be repeated
// here.
const QColor Amarelo(247, 234, 164);
const QColor Prata(192, 192, 192);

// A lot of 12 heads with none registered (lot 58 of company 1).
void comLote(TF_PontoControleRastreabilidade1 *e)
{
    // The fields are written straight into the window, without going through a lot selection, so
    // no label on screen follows. With 0 of 12 heads registered the lot still has room, which
    // AtualizaConfirmacao requires before it enables the confirm button.
    e->operacaoTela.selecionouLoteAbate = true;
    e->RegistroAbate.idLoteAbate = 101;
    e->RegistroAbate.quantidadeCbLote = 12;
    e->RegistroAbate.quantidadeCbAbatidaLote = 0;
}

// Builds on comLote and raises only the flag. The text of edtBrinco stays as init left it, "?", so
// a case that looks at the text isn't seeing a tag written by this helper.
void comBrinco(TF_PontoControleRastreabilidade1 *e)
{
    comLote(e);
    e->operacaoTela.leuBrinco = true;
}

// Chains several preparations into one, run in the order given, so a later action can overwrite
// what an earlier one set: junta({comBrinco, ...}) first fills the lot and the tag, then applies
// the detail of the case.
Acao junta(std::initializer_list<Acao> acoes)
{
    // The copy into a QList is needed because the array behind an initializer_list ends with the
    // call, while the returned action runs much later, when the row is executed.
    const QList<Acao> lista(acoes);
    return [lista](TF_PontoControleRastreabilidade1 *e) {
        for (const Acao &a : lista)
            a(e);
    };
}

// Makes an action that sets one station parameter, chosen by pointer to member. The field and the
// value are captured by copy, since the action outlives the data function that built it. init puts
// the parameters back before the next case.
Acao parametro(QVariant TParametros::*campo, const QVariant &valor)
{
    return [=](TF_PontoControleRastreabilidade1 *e) { e->Parametros.*campo = valor; };
}

// A callable that does nothing, for rows without preparation or extra checks. The tests call both
// columns unconditionally, and calling an empty std::function would throw std::bad_function_call.
const Acao nada = [](TF_PontoControleRastreabilidade1 *) {};

} // namespace

// One window serves all the cases: initTestCase opens it once and init brings it back to a known
// state before each test and each data row. A slot ending in _data fills the table of the slot
// with the same name. State that init doesn't restore, such as the slaughter date or a criterion's
// flags, has to be put back by the case that changes it.
class TstEstacaoTeclado : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void estados_data();
    void estados();
    void estadoInicialLimpaLote();
    void proximoAnimal_data();
    void proximoAnimal();
    void confirmaEDestaque();
    void coresNaTela();
    void estadoQueFalhaDeixaPrata();
    void leituras_data();
    void leituras();
    void previaDesligadaNoEditor();
    void leitorTeclado();
    void codigoDeBarrasManual();
    void dataAbate_data();
    void dataAbate();
    void enterEncerraSegundaVia();
    void timerLimpaMensagem();

private:
    // Borrowed from the fixture, which opens the window, and never deleted here. It must not be
    // used once cleanupTestCase has released m_f.
    TF_PontoControleRastreabilidade1 *m_e = nullptr;
    // The parameters as they stood right after the window opened. init copies them back, so a row
    // may change them freely through parametro.
    TParametros m_parametros;
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoTeclado::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_teclado"));
    // A breed whose reader code differs from its id.
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.raca SET codigo_raca = 40 WHERE id_raca = 4"));
    // Scripted replacement for the dialog boxes while it is in scope: espera queues a box that
    // should appear, with its answer, and vistas gives back those shown. It has to exist before
    // the action that may open a box.
    CaixasRoteiro caixas;
    m_e = m_f->abre(1);
    // Taken only after abre, when the parameters of company 1 are in place. An earlier copy would
    // make init restore something other than the station's own setup.
    m_parametros = m_e->Parametros;
}

void TstEstacaoTeclado::cleanupTestCase() { m_f.reset(); }

// Every case starts in the lot state without a lot, with the form's keys and no messages.
void TstEstacaoTeclado::init()
{
    // The F8 row leaves its drop-down open, and an open list is a window of its own. It is closed
    // before the focus is moved, so the next case starts with the keyboard on the form.
    m_e->FechaListas();
    // Taking the focus away from an editor is what turns KeyPreview on again. The check at the end
    // of init depends on it: with the preview off, function keys and the wedge reader would not
    // start from the form.
    m_e->setFocus();
    m_e->Parametros = m_parametros;
    // Replaces all the operation flags at once (lot chosen, tag read, badge read, RFID error). The
    // state number must be assigned after this, or it would be lost with the rest.
    m_e->operacaoTela = TOperacao{};
    m_e->operacaoTela.atalhoAcionado = 114;
    // Only the sex and the manual disqualification are cleared in the record. The lot's id and
    // quantities survive from the case before, which is why cases that need them call comLote.
    m_e->RegistroAbate.sexo = TSexo{};
    m_e->RegistroAbate.anomalias.desclassificadoCanaleta = false;
    m_e->vDIAOld.clear();
    // "?" is what the window shows for an identification not read yet. The tests rely on it to
    // tell an untouched field from one that was emptied or filled.
    m_e->edtBrinco->setText(QStringLiteral("?"));
    m_e->edtCracha->setText(QStringLiteral("?"));
    m_e->edtSexo->clear();
    m_e->edtIdade->clear();
    m_e->dblkRaca->LimpaSelecao();
    m_e->dblkDesclassificacao->Limpa();
    m_e->LimpaMensagens();
    // Comes last among the resets, so panels opened or coloured by the previous case return to
    // rest after the state they depend on has been cleared.
    m_e->ResetaPaineis();
    QVERIFY(m_e->KeyPreview());
}

void TstEstacaoTeclado::estados_data()
{
    // The columns go from input to outcome. "atalho" is the state the station ends in, which need
    // not be that of the key pressed: F6 without a tag ends in 113, the ear tag state. State
    // numbers follow the keys, from 112 for F1 and 113 for F2 to 122 for F11, with 114 as the lot
    // state.
    QTest::addColumn<int>("tecla");
    QTest::addColumn<Acao>("antes");
    QTest::addColumn<bool>("aviso");
    QTest::addColumn<int>("atalho");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("tecnica");
    QTest::addColumn<QString>("foco");    // the editor that takes the keyboard; "" none
    QTest::addColumn<QString>("destaque"); // a shortcut panel that turns light yellow
    QTest::addColumn<Acao>("depois");

    const QString lerBrinco = QStringLiteral("É necessário LER O BRINCO antes !");
    const QString lerBrincoSemEspaco = QStringLiteral("É necessário LER O BRINCO antes!");
    const Acao idade3 = [](TF_PontoControleRastreabilidade1 *e) { e->edtIdade->setText(QStringLiteral("3")); };
    // Sets the two parameters that decide what F4 does: the control point where the badge is read
    // and the way the animal is identified. A null method becomes an invalid QVariant, a parameter
    // without a value, rather than an empty text.
    const auto ponto = [](int p, const char *metodo) {
        return junta({parametro(&TParametros::pontoLeituraCracha, p),
                      parametro(&TParametros::metodoIdentificaAnimalAbate,
                                metodo ? QVariant(QString::fromLatin1(metodo)) : QVariant())});
    };

    // Without a lot the ear tag can't be entered, so the station falls back to 114, highlights the
    // lot's shortcut and leaves the keyboard on the form.
    QTest::newRow("F2 sem lote") << int(Qt::Key_F2) << nada << false << 114
                                 << "Selecione o Lote para informar o Brinco!" << "" << "" << "pnlAtalhoLote" << nada;
    // The explicit Acao(...) is needed because QtTest takes the type of each cell from the
    // argument. Passing comLote bare would stream a function pointer, which doesn't match the
    // column declared as Acao.
    QTest::newRow("F2 com lote") << int(Qt::Key_F2) << Acao(comLote) << false << 113 << "" << "" << "edtBrinco"
                                 << "pnlAtalhoBrinco" << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                        // A failing QVERIFY returns only from this lambda. The
                                        // failure is still recorded, but the caller goes on, so
                                        // estados runs these extra checks as its last step.
                                        QVERIFY(e->pnlBrinco->isEnabled());
                                        QVERIFY(e->pnlAguardandoBrinco->isHidden());
                                        // entering an ear tag not yet read empties it for typing
                                        QVERIFY(e->edtBrinco->text().isEmpty());
                                    });
    // The pattern for fields that need a tag: the message appears, the state goes back to 113 and
    // the requested panel stays disabled.
    QTest::newRow("F6 sem brinco") << int(Qt::Key_F6) << Acao(comLote) << false << 113 << lerBrinco << "" << ""
                                   << "pnlAtalhoBrinco" << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                          QVERIFY(!e->pnlIdade->isEnabled());
                                      });
    QTest::newRow("F6 com brinco") << int(Qt::Key_F6) << Acao(comBrinco) << false << 117 << "" << "" << "edtIdade"
                                   << "pnlAtalhoIdade" << nada;
    // The sex is the exception among the fields: without a tag the message is shown but the state
    // stays at 116 and its own shortcut is highlighted. No editor takes the focus.
    QTest::newRow("F5 sem brinco fica no sexo") << int(Qt::Key_F5) << Acao(comLote) << false << 116 << lerBrinco << ""
                                                << "" << "pnlAtalhoSexo" << nada;
    // Each entry into the sex state proposes a value from the one in the record: empty gives F,
    // and F gives M, as the next row shows. Screen and record are both checked because they are
    // set separately from the typed text.
    QTest::newRow("F5 com brinco propõe F") << int(Qt::Key_F5) << Acao(comBrinco) << false << 116 << "" << "" << "edtSexo"
                                            << "pnlAtalhoSexo" << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                                   QCOMPARE(e->edtSexo->text(), QStringLiteral("F"));
                                                   QCOMPARE(e->RegistroAbate.sexo.value.toString(), QStringLiteral("F"));
                                               });
    QTest::newRow("F5 depois de F passa a M")
        << int(Qt::Key_F5)
        << junta({comBrinco, [](TF_PontoControleRastreabilidade1 *e) { e->RegistroAbate.sexo.value = QStringLiteral("F"); }})
        << false << 116 << "" << "" << "edtSexo" << "pnlAtalhoSexo"
        << Acao([](TF_PontoControleRastreabilidade1 *e) { QCOMPARE(e->edtSexo->text(), QStringLiteral("M")); });
    QTest::newRow("F7 sem brinco") << int(Qt::Key_F7) << Acao(comLote) << false << 113 << lerBrinco << "" << ""
                                   << "pnlAtalhoBrinco" << nada;
    QTest::newRow("F7 com brinco") << int(Qt::Key_F7) << Acao(comBrinco) << false << 118 << "" << "" << "dblkRaca"
                                   << "pnlAtalhoRaca" << nada;
    // The refusal still refills the list with its five reasons, but it must not mark the animal as
    // disqualified. Both halves are checked, since only the mark would affect the record.
    QTest::newRow("F8 sem brinco recarrega a lista") << int(Qt::Key_F8) << Acao(comLote) << false << 113 << lerBrinco << ""
                                                     << "" << "pnlAtalhoBrinco" << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                                            QCOMPARE(e->dblkDesclassificacao->Quantidade(), 5);
                                                            QVERIFY(!e->RegistroAbate.anomalias.desclassificadoCanaleta);
                                                        });
    // Here merely entering the state sets the manual disqualification, before any reason is
    // ticked, and the panel turns red with white text. The highlight is looked for on the confirm
    // shortcut, which is yellow whenever an animal can be confirmed.
    QTest::newRow("F8 com brinco marca a desclassificação manual")
        << int(Qt::Key_F8) << Acao(comBrinco) << false << 119 << "" << "" << "dblkDesclassificacao" << "pnlAtalhoConfirma"
        << Acao([](TF_PontoControleRastreabilidade1 *e) {
               QCOMPARE(e->dblkDesclassificacao->Todos(),
                        (QStringList{"ABSCESSO", "CISTICER", "CONTUSAO", "HEMATOMA", "TUBERC"}));
               QVERIFY(e->dblkDesclassificacao->ListaAberta());
               QVERIFY(e->RegistroAbate.anomalias.desclassificadoCanaleta);
               QCOMPARE(EstacaoTeste::fundo(e->pnlDesclassificacao), QColor(Qt::red));
               QCOMPARE(EstacaoTeste::corTexto(e->pnlDesclassificacao), QColor(Qt::white));
           });
    // The category needs the age first, so the station moves to 117 rather than 120. This message
    // goes to the technical label, and the main one stays empty.
    QTest::newRow("F9 sem idade") << int(Qt::Key_F9) << Acao(comBrinco) << false << 117 << ""
                                  << "É necessário informar a Idade antes !" << "" << "pnlAtalhoIdade" << nada;
    QTest::newRow("F9 com idade e brinco") << int(Qt::Key_F9) << junta({comBrinco, idade3}) << false << 120 << "" << ""
                                           << "DBLkGenero" << "pnlAtalhoGenero" << nada;
    // With the age present the tag is still required, so the same key now ends in 113. Together
    // the three F9 rows cover each missing condition and the accepted case.
    QTest::newRow("F9 com idade sem brinco") << int(Qt::Key_F9) << junta({comLote, idade3}) << false << 113 << lerBrinco
                                             << "" << "" << "pnlAtalhoBrinco" << nada;
    QTest::newRow("F10 com brinco") << int(Qt::Key_F10) << Acao(comBrinco) << false << 121 << "" << "" << "dblkCarimbo"
                                    << "pnlAtalhoCarimbo" << nada;
    QTest::newRow("F1 com brinco recarrega as tipificações")
        << int(Qt::Key_F1) << Acao(comBrinco) << false << 112 << "" << "" << "DBLkTipificacao" << "pnlAtalhoTipificacao"
        << Acao([](TF_PontoControleRastreabilidade1 *e) { QCOMPARE(e->DBLkTipificacao->count(), 3); });
    QTest::newRow("F11 com brinco recarrega as qualidades")
        << int(Qt::Key_F11) << Acao(comBrinco) << false << 122 << "" << "" << "DBLkQualidade" << "pnlAtalhoQualidade"
        << Acao([](TF_PontoControleRastreabilidade1 *e) { QCOMPARE(e->DBLkQualidade->count(), 5); });
    // When the parameter hides the strip, the state number still changes to 112 but the rest of
    // the state is skipped. The sex shortcut proves it: with a tag read and room in the lot, a
    // normal pass would have painted it yellow.
    QTest::newRow("F1 com a faixa oculta não abre nada")
        << int(Qt::Key_F1) << junta({comBrinco, parametro(&TParametros::NaoAlteraClassifPontoAnt, 0)}) << false << 112
        << "" << "" << "" << "" << Acao([](TF_PontoControleRastreabilidade1 *e) {
               QVERIFY(!e->pnlTipificacaoQualidade->isVisible());
               QCOMPARE(EstacaoTeste::fundo(e->pnlAtalhoTipificacao), Prata);
               QCOMPARE(EstacaoTeste::fundo(e->pnlAtalhoSexo), Prata); // no repaint
           });
    // Uses the parameters of company 1 as loaded, with no override, so it also fixes the station's
    // default: label printed at the second point, state kept at 115.
    QTest::newRow("F4 etiqueta no 2º ponto") << int(Qt::Key_F4) << Acao(comBrinco) << false << 115
                                             << "A Etiqueta será impressa no 2º PONTO!" << "" << "" << "pnlAtalhoCracha" << nada;
    // A badge read at the second point has nothing to wait for here: the operator gets a notice
    // box and the station goes on to the sex, 116.
    QTest::newRow("F4 crachá no 2º ponto com brinco") << int(Qt::Key_F4) << junta({comBrinco, ponto(2, "C")}) << true
                                                      << 116 << "" << "" << "" << "pnlAtalhoSexo" << nada;
    // The notice is shown even without a tag, and only then does the move to the sex turn into a
    // return to 113. The message here is the variant without a space before the exclamation mark.
    QTest::newRow("F4 crachá no 2º ponto sem brinco") << int(Qt::Key_F4) << junta({comLote, ponto(2, "C")}) << true << 113
                                                      << lerBrincoSemEspaco << "" << "" << "pnlAtalhoBrinco" << nada;
    QTest::newRow("F4 etiqueta neste ponto") << int(Qt::Key_F4) << junta({comBrinco, ponto(1, "E")}) << false << 115
                                             << "A Etiqueta será impressa ao CONFIRMAR com F12!" << "" << ""
                                             << "pnlAtalhoCracha" << nada;
    // The one F4 case that gives the keyboard to the badge editor: badge method, this point, and a
    // tag already read.
    QTest::newRow("F4 crachá neste ponto com brinco") << int(Qt::Key_F4) << junta({comBrinco, ponto(1, "C")}) << false
                                                      << 115 << "" << "" << "edtCracha" << "pnlAtalhoCracha" << nada;
    QTest::newRow("F4 crachá neste ponto sem brinco") << int(Qt::Key_F4) << junta({comLote, ponto(1, "C")}) << false << 113
                                                      << lerBrincoSemEspaco << "" << "" << "pnlAtalhoBrinco" << nada;
    // With no identification method the state is entered and highlighted, but there is neither a
    // message nor an editor to open.
    QTest::newRow("F4 sem método neste ponto") << int(Qt::Key_F4) << junta({comBrinco, ponto(1, nullptr)}) << false << 115
                                               << "" << "" << "" << "pnlAtalhoCracha" << nada;
    // F12 runs the confirmation, which refuses without an ear tag; reader type "L" then opens it
    QTest::newRow("F12 sem brinco recusa") << int(Qt::Key_F12) << Acao(comLote) << false << 113
                                           << "Informe o BRINCO para poder CONFIRMAR!" << "" << "edtBrinco"
                                           << "pnlAtalhoBrinco" << nada;
}

void TstEstacaoTeclado::estados()
{
    QFETCH(int, tecla);
    QFETCH(Acao, antes);
    QFETCH(bool, aviso);
    QFETCH(int, atalho);
    QFETCH(QString, mensagem);
    QFETCH(QString, tecnica);
    QFETCH(QString, foco);
    QFETCH(QString, destaque);
    QFETCH(Acao, depois);

    // Declared before the key is sent and alive until the end of the function, so the box opened
    // while the key is handled finds the script in place.
    CaixasRoteiro caixas;
    if (aviso)
        caixas.espera(CaixasRoteiro::Tipo::Aviso);
    antes(m_e);
    // Sends a real key to the window instead of calling the state directly, so the route from the
    // keyboard to the state is tested as well.
    m_f->tecla(tecla);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, atalho);
    QCOMPARE(m_e->lblMensagem->text(), mensagem);
    QCOMPARE(m_e->lblMensagemTecnica->text(), tecnica);
    if (aviso)
        QCOMPARE(caixas.vistas().first().texto, QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"));
    // The window's own focus: an open drop-down is a window of its own.
    QWidget *focado = m_e->focusWidget();
    if (foco.isEmpty()) {
        // "No editor" means that nothing has the focus or the form itself has it. The form must
        // then see keys before its children, or the next function key would not reach it.
        QVERIFY2(!focado || focado == m_e, focado ? qPrintable(focado->objectName()) : "");
        QVERIFY(m_e->KeyPreview());
    } else {
        QVERIFY(focado);
        QCOMPARE(focado->objectName(), foco);
        QVERIFY(!m_e->KeyPreview()); // the editor owns the keyboard
    }
    // An empty name skips the colour check, and a name checks that one panel only. The full set of
    // highlighted panels is the business of confirmaEDestaque.
    if (!destaque.isEmpty())
        QCOMPARE(EstacaoTeste::fundo(m_e->findChild<QLabel *>(destaque)), Amarelo);
    depois(m_e);
}

void TstEstacaoTeclado::estadoInicialLimpaLote()
{
    // Leaves traces of a previous animal in flags, record and screen, then enters state 0. Each
    // value set here differs from its cleared form, so a check below can't pass merely because
    // init had already emptied it.
    comBrinco(m_e);
    m_e->lblDescricaoLote->setText(QStringLiteral("3"));
    m_e->edtSexo->setText(QStringLiteral("M"));
    m_e->RegistroAbate.tagRFID = QStringLiteral("982000123456789");
    m_e->operacaoTela.erroLeituraRFID = true;
    m_e->operacaoTela.atalhoAcionado = 0;
    m_e->ExecutaAtalho();
    // State 0 is a passage, not a place to stay: after clearing, it hands over to the lot state,
    // 114.
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 114);
    QVERIFY(!m_e->operacaoTela.selecionouLoteAbate && !m_e->operacaoTela.leuBrinco);
    QVERIFY(!m_e->operacaoTela.erroLeituraRFID);
    // The tag must be null, not just an empty text, so the record holds no RFID value at all.
    QVERIFY(m_e->RegistroAbate.tagRFID.isNull());
    QCOMPARE(m_e->RegistroAbate.idLoteAbate.toInt(), 101); // the lot's fields stay
    for (QLabel *l : {m_e->lblDescricaoLote, m_e->lblDescricaoQtd, m_e->lblDescricaoDestino})
        QCOMPARE(l->text(), QStringLiteral("?"));
    QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("?"));
    QCOMPARE(m_e->edtIdentificadorRFID->text(), QStringLiteral("?"));
    QVERIFY(m_e->edtSexo->text().isEmpty());
    QCOMPARE(EstacaoTeste::fundo(m_e->pnlAtalhoLote), Amarelo);
    QVERIFY(!m_e->btnConfirma->isEnabled());
}

void TstEstacaoTeclado::proximoAnimal_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QColor>("cor");
    // Lot 58 today (12 heads, none registered); lot 57 of yesterday (5 of 5, counted over every
    // date).
    QTest::newRow("lote com vagas") << 101 << "0 - 12" << "Aguardando Leitura do BRINCO!" << QColor(Qt::white);
    // A full lot still moves on to the ear tag state. Only the red message tells the operator that
    // nothing more fits, 5 of 5.
    QTest::newRow("lote encerrado") << 100 << "5 - 5" << "LOTE ENCERRADO!" << QColor(Qt::red);
}

void TstEstacaoTeclado::proximoAnimal()
{
    QFETCH(int, lote);
    QFETCH(QString, quantidade);
    QFETCH(QString, mensagem);
    QFETCH(QColor, cor);
    comBrinco(m_e);
    // Only the id is replaced. The record keeps the 12 and 0 written by comLote, so "5 - 5" for
    // lot 100 can come only from a fresh count made by the state, not from those fields.
    m_e->RegistroAbate.idLoteAbate = lote;
    m_e->edtSexo->setText(QStringLiteral("M"));
    m_e->Mensagem(QStringLiteral("CONFIRMADO!"));
    // State 1 prepares the next animal of the same lot. It clears what belongs to the animal,
    // counts the lot again and ends in 113, unlike state 0, which drops the lot too.
    m_e->operacaoTela.atalhoAcionado = 1;
    m_e->ExecutaAtalho();
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 113);
    QVERIFY(!m_e->operacaoTela.leuBrinco);
    QCOMPARE(m_e->lblDescricaoQtd->text(), quantidade);
    QCOMPARE(m_e->lblMensagem->text(), mensagem);
    QCOMPARE(EstacaoTeste::corTexto(m_e->lblMensagem), cor);
    QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("?"));
    QVERIFY(m_e->edtSexo->text().isEmpty());
    QVERIFY(m_e->pnlAguardandoBrinco->isVisible());
    QVERIFY(!m_e->lblDescricaoSeqAbate->text().isEmpty());
    // Disabled in both rows because no tag has been read for the new animal, even where the lot
    // has room.
    QVERIFY(!m_e->btnConfirma->isEnabled());
}

void TstEstacaoTeclado::confirmaEDestaque()
{
    // The panels that light up together when an animal can be confirmed. The ear tag, lot and
    // disqualification shortcuts are left out because they don't follow this group.
    const QList<QLabel *> classificacao{m_e->pnlAtalhoConfirma, m_e->pnlAtalhoSexo, m_e->pnlAtalhoIdade,
                                        m_e->pnlAtalhoRaca, m_e->pnlAtalhoGenero, m_e->pnlAtalhoTipificacao,
                                        m_e->pnlAtalhoQualidade};
    comBrinco(m_e);
    m_e->operacaoTela.atalhoAcionado = 113;
    m_e->AtualizaConfirmacao();
    QVERIFY(m_e->btnConfirma->isEnabled());
    for (QLabel *l : classificacao)
        QVERIFY2(EstacaoTeste::fundo(l) == Amarelo, qPrintable(l->objectName()));
    // Yellow for another reason than the group above: 113 is the current state, and the field of
    // the current state is always highlighted in this test, full lot or not.
    QCOMPARE(EstacaoTeste::fundo(m_e->pnlAtalhoBrinco), Amarelo);
    QCOMPARE(EstacaoTeste::fundo(m_e->pnlAtalhoLote), Prata);
    QCOMPARE(EstacaoTeste::fundo(m_e->pnlAtalhoDesclassificacao), Prata);

    // the lot is full: nothing to confirm, only the current field stays highlighted
    m_e->RegistroAbate.quantidadeCbAbatidaLote = 12;
    // Returns the panels to silver before the highlight is worked out again, the same order the
    // states follow.
    m_e->ResetaPaineis();
    m_e->AtualizaConfirmacao();
    QVERIFY(!m_e->btnConfirma->isEnabled());
    for (QLabel *l : classificacao)
        QVERIFY2(EstacaoTeste::fundo(l) == Prata, qPrintable(l->objectName()));
    QCOMPARE(EstacaoTeste::fundo(m_e->pnlAtalhoBrinco), Amarelo);

    // a badge point waits for the badge
    m_e->RegistroAbate.quantidadeCbAbatidaLote = 11;
    // With 11 of 12 there is room again, so the badge alone decides. Point 1 with method "C"
    // requires leuCracha, and the button comes on as soon as that flag is set.
    m_e->Parametros.pontoLeituraCracha = 1;
    m_e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
    m_e->AtualizaConfirmacao();
    QVERIFY(!m_e->btnConfirma->isEnabled());
    m_e->operacaoTela.leuCracha = true;
    m_e->AtualizaConfirmacao();
    QVERIFY(m_e->btnConfirma->isEnabled());
}

// Colours are set only when they change: what the screen shows still follows every state.
void TstEstacaoTeclado::coresNaTela()
{
    // Reads the colour as shown on screen, while the other tests use fundo. Since colours are
    // applied only on a change, a skipped repaint would show up here.
    const auto naTela = [](QWidget *w) { return EstacaoTeste::fundoNaTela(w); };
    comBrinco(m_e);
    m_e->operacaoTela.atalhoAcionado = 113;
    m_e->AtualizaConfirmacao();
    QCOMPARE(naTela(m_e->pnlAtalhoSexo), Amarelo);
    QCOMPARE(naTela(m_e->pnlAtalhoBrinco), Amarelo);
    QCOMPARE(naTela(m_e->pnlAtalhoLote), Prata);

    // a reader's command: its state resets the panels and highlights again
    m_e->TrataLeitura(QStringLiteral("F6"));
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 117);
    QCOMPARE(naTela(m_e->pnlAtalhoIdade), Amarelo);
    QCOMPARE(naTela(m_e->pnlAtalhoSexo), Amarelo);
    // The ear tag's panel was yellow only as the current field, so it must go back to silver when
    // the state moves to 117. The sex panel stays yellow because it belongs to the group that
    // follows the confirmation.
    QCOMPARE(naTela(m_e->pnlAtalhoBrinco), Prata);

    // the lot fills up: only the current field stays yellow
    m_e->RegistroAbate.quantidadeCbAbatidaLote = 12;
    // A full lot blocks the confirmation but not the move between fields: F7 still enters the
    // breed state and highlights it.
    m_e->TrataLeitura(QStringLiteral("F7"));
    QCOMPARE(naTela(m_e->pnlAtalhoRaca), Amarelo);
    for (QLabel *l : {m_e->pnlAtalhoIdade, m_e->pnlAtalhoSexo, m_e->pnlAtalhoConfirma})
        QVERIFY2(naTela(l) == Prata, qPrintable(l->objectName()));

    // a failed criterion turns its field red, and back
    TAnomaliaItem &sexo = m_e->RegistroAbate.anomalias.sexo;
    // Both flags are needed for the case: the criterion is being checked and the animal failed it.
    // sexo is a reference, so the writes go into the window's own record.
    sexo.validar = true;
    sexo.desclassificado = true;
    m_e->PintaDesclassificacoes();
    QCOMPARE(naTela(m_e->pnlSexo), QColor(Qt::red));
    // The resting colour is taken from a neighbouring field with no failure instead of being
    // written as a constant, and the check after it makes sure that it isn't red itself.
    const QColor normal = naTela(m_e->pnlIdade);
    QVERIFY(normal != QColor(Qt::red));
    sexo.desclassificado = false;
    m_e->PintaDesclassificacoes();
    QCOMPARE(naTela(m_e->pnlSexo), normal);
    // Put back by hand because init doesn't clear the criteria, and a later case in the same
    // window would inherit the check.
    sexo.validar = false;
}

// A state that fails after the reset leaves the shortcut panels silver, as the reset left them
// before any highlight: none the highlight would have kept yellow stays so.
void TstEstacaoTeclado::estadoQueFalhaDeixaPrata()
{
    // The badge notice of the second point fails to show.
    class CaixasQueFalham : public CaixasRoteiro
    {
    public:
        // Throws in the middle of the state, after the panels were reset and before they are
        // highlighted, which is the moment this case needs.
        int aviso(const QString &, int, bool) override { throw std::runtime_error("sem aviso"); }
    } caixas;
    comBrinco(m_e);
    m_e->operacaoTela.atalhoAcionado = 113;
    m_e->AtualizaConfirmacao();
    // Proves the panel was yellow beforehand. Without it, the silver checks at the end would pass
    // even if nothing had been reset.
    QCOMPARE(EstacaoTeste::fundoNaTela(m_e->pnlAtalhoConfirma), Amarelo);
    m_e->Parametros.pontoLeituraCracha = 2;
    m_e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
    m_e->operacaoTela.atalhoAcionado = 115;
    // The state is called directly rather than through a key, because an exception must not pass
    // through Qt's event delivery. Here it goes straight to the macro that expects it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_e->ExecutaAtalho());
    for (QLabel *l : {m_e->pnlAtalhoConfirma, m_e->pnlAtalhoSexo, m_e->pnlAtalhoIdade, m_e->pnlAtalhoBrinco})
        QVERIFY2(EstacaoTeste::fundoNaTela(l) == Prata, qPrintable(l->objectName()));
}

void TstEstacaoTeclado::leituras_data()
{
    // "codigo" is the text of one reading, given to TrataLeitura as if a reader had sent it.
    // "atalho" is the state it must end in, and "depois" checks what it left on screen and in the
    // record.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<Acao>("antes");
    QTest::addColumn<int>("atalho");
    QTest::addColumn<Acao>("depois");

    // Puts the station in the ear tag state. A reading that isn't a command is taken as an
    // identification, and where it goes depends on the current state.
    const Acao naBrinco = [](TF_PontoControleRastreabilidade1 *e) {
        comLote(e);
        e->operacaoTela.atalhoAcionado = 113;
    };
    const auto brinco = [](const QString &texto) {
        return Acao([texto](TF_PontoControleRastreabilidade1 *e) { QCOMPARE(e->edtBrinco->text(), texto); });
    };
    // Used by the S readings. Unlike F5 on the keyboard, which opens the editor, a reading fills
    // in the value and leaves the panel disabled, ready for the next one.
    const auto sexo = [](const QString &texto) {
        return Acao([texto](TF_PontoControleRastreabilidade1 *e) {
            QCOMPARE(e->edtSexo->text(), texto);
            QCOMPARE(e->RegistroAbate.sexo.value.toString(), texto);
            QVERIFY(!e->pnlSexo->isEnabled()); // the panels are reset after every reading
        });
    };

    // This code runs the confirmation, just as F12 does: without a tag it ends in the same refusal
    // and in state 113.
    QTest::newRow("900000 confirma") << "900000" << Acao(comLote) << 113
                                     << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                            QCOMPARE(e->lblMensagem->text(),
                                                     QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
                                        });
    QTest::newRow("F6 sem brinco") << "F6" << Acao(comLote) << 113 << Acao([](TF_PontoControleRastreabilidade1 *e) {
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("É necessário LER O BRINCO antes !"));
    });
    QTest::newRow("F2 com lote") << "F2" << Acao(comLote) << 113 << nada;
    QTest::newRow("S1 é macho") << "S1" << Acao(comBrinco) << 116 << sexo(QStringLiteral("M"));
    QTest::newRow("S2 é fêmea") << "S2" << Acao(comBrinco) << 116 << sexo(QStringLiteral("F"));
    // Entering the sex state turns the F in the record into M, as F5 would. The digit 9 then
    // selects neither sex, so the M remains.
    QTest::newRow("S9 mantém o que F5 propôs")
        << "S9"
        << junta({comBrinco, [](TF_PontoControleRastreabilidade1 *e) { e->RegistroAbate.sexo.value = QStringLiteral("F"); }})
        << 116 << sexo(QStringLiteral("M"));
    // A letter after the S means that this isn't a sex command. The whole text is then an
    // identification and, in state 113, becomes the ear tag.
    QTest::newRow("SB não é sexo") << "SB" << naBrinco << 113
                                   << junta({brinco(QStringLiteral("SB")), [](TF_PontoControleRastreabilidade1 *e) {
                                                 QVERIFY(e->edtSexo->text().isEmpty());
                                             }});
    QTest::newRow("I3 escreve a idade") << "I3" << Acao(comBrinco) << 117 << Acao([](TF_PontoControleRastreabilidade1 *e) {
        QCOMPARE(e->edtIdade->text(), QStringLiteral("3"));
    });
    // The state changes to 117 even though the number can't be read, and the age typed before, 2,
    // is kept rather than cleared.
    QTest::newRow("idade ilegível não muda")
        << "I3X" << junta({comBrinco, [](TF_PontoControleRastreabilidade1 *e) { e->edtIdade->setText(QStringLiteral("2")); }})
        << 117 << Acao([](TF_PontoControleRastreabilidade1 *e) { QCOMPARE(e->edtIdade->text(), QStringLiteral("2")); });
    // The reader sends the breed's code, not its id. initTestCase gave breed 4 the code 40, so R40
    // must find id 4.
    QTest::newRow("raça pelo código") << "R40" << Acao(comBrinco) << 118 << Acao([](TF_PontoControleRastreabilidade1 *e) {
        QCOMPARE(e->dblkRaca->Chave().toInt(), 4);
        QCOMPARE(e->dblkRaca->currentText(), QStringLiteral("BRANGUS"));
        QCOMPARE(e->RegistroAbate.raca.idRaca.toInt(), 4);
    });
    // 4 is an id here, not a code. A lookup by id would select BRANGUS and fail this row; the
    // correct one leaves the list with no selection, though the state still becomes 118.
    QTest::newRow("raça desconhecida não muda") << "R4" << Acao(comBrinco) << 118
                                                << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                                       QCOMPARE(e->dblkRaca->currentIndex(), -1);
                                                   });
    QTest::newRow("tipificação") << "T2" << Acao(comBrinco) << 112 << Acao([](TF_PontoControleRastreabilidade1 *e) {
        QCOMPARE(e->DBLkTipificacao->currentText(), QStringLiteral("MACHO INTEIRO"));
        QCOMPARE(e->RegistroAbate.Tipificacao.idTipificacao.toInt(), 2);
    });
    // not in the list: the choice already made stays, on screen and in the record
    QTest::newRow("tipificação inativa não existe") << "T4" << Acao(comBrinco) << 112
                                                    << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                                           QVERIFY(e->DBLkTipificacao->Chave() != QVariant(4));
                                                           QCOMPARE(e->RegistroAbate.Tipificacao.idTipificacao,
                                                                    e->DBLkTipificacao->Chave());
                                                       });
    QTest::newRow("qualidade") << "Q4" << Acao(comBrinco) << 122 << Acao([](TF_PontoControleRastreabilidade1 *e) {
        QCOMPARE(e->DBLkQualidade->currentText(), QStringLiteral("ACABAMENTO UNIFORME"));
        QCOMPARE(e->RegistroAbate.Qualidade.idQualidade.toInt(), 4);
    });
    // The age is filled in first because the category state asks for it, as in the F9 rows.
    // Without it the reading would end in 117.
    QTest::newRow("gênero") << "G1"
                            << junta({comBrinco, [](TF_PontoControleRastreabilidade1 *e) {
                                          e->edtIdade->setText(QStringLiteral("3"));
                                      }})
                            << 120 << nada;
    QTest::newRow("motivo manual por código") << "DMCONTUSAO" << Acao(comBrinco) << 119
                                              << Acao([](TF_PontoControleRastreabilidade1 *e) {
                                                     // the reset left the list empty (only the F8 key refills it)
                                                     QCOMPARE(e->dblkDesclassificacao->Quantidade(), 1);
                                                     QCOMPARE(e->dblkDesclassificacao->Marcados(), QStringList{"CONTUSAO"});
                                                     QVERIFY(e->RegistroAbate.anomalias.desclassificadoCanaleta);
                                                 });
    // An unknown reason adds nothing to the list, but entering the state has already marked the
    // animal, the same as F8 does before a reason is chosen.
    QTest::newRow("motivo que não existe ainda marca")
        << "DM NADA" << Acao(comBrinco) << 119 << Acao([](TF_PontoControleRastreabilidade1 *e) {
               QCOMPARE(e->dblkDesclassificacao->Quantidade(), 0);
               QVERIFY(e->RegistroAbate.anomalias.desclassificadoCanaleta);
           });
    // Nine entries is the smallest count above eight. The old ones are dropped before the reason
    // read is added, so TUBERC ends up alone and ticked.
    QTest::newRow("lista com mais de 8 é esvaziada")
        << "DMTUBERC" << junta({comBrinco, [](TF_PontoControleRastreabilidade1 *e) {
                                    for (int i = 0; i < 9; ++i)
                                        e->dblkDesclassificacao->Adiciona(QStringLiteral("M%1").arg(i));
                                }})
        << 119 << Acao([](TF_PontoControleRastreabilidade1 *e) {
               QCOMPARE(e->dblkDesclassificacao->Todos(), QStringList{"TUBERC"});
               QCOMPARE(e->dblkDesclassificacao->Marcados(), QStringList{"TUBERC"});
           });
    // The BC prefix only marks the label as an ear tag and is removed: BC1234567 gives 1234567. It
    // needs no preparation of the state, since the reading itself leads to 113.
    QTest::newRow("brinco de etiqueta") << "BC1234567" << Acao(comLote) << 113 << brinco(QStringLiteral("1234567"));
    // F10 and F12 are keys of the keyboard but not commands of the reader, so with the tag state
    // active their text is stored like any other identification.
    QTest::newRow("F10 é identificação") << "F10" << naBrinco << 113 << brinco(QStringLiteral("F10"));
    QTest::newRow("F12 é identificação") << "F12" << naBrinco << 113 << brinco(QStringLiteral("F12"));
    // In the lot state there is no field to receive an identification, so the reading changes
    // neither the state nor the tag.
    QTest::newRow("identificação fora do brinco é ignorada") << "1052300111234567" << nada << 114 << brinco(QStringLiteral("?"));
    // company 1 identifies by label: the badge is not kept and the station moves to the sex
    QTest::newRow("identificação no crachá")
        << " 0042 " << junta({comBrinco, [](TF_PontoControleRastreabilidade1 *e) { e->operacaoTela.atalhoAcionado = 115; }})
        << 116 << Acao([](TF_PontoControleRastreabilidade1 *e) {
               // The spaces around the reading are removed and the leading zeros stay, because the
               // badge is handled as text: " 0042 " becomes 0042, not 42.
               QCOMPARE(e->edtCracha->text(), QStringLiteral("0042"));
               QCOMPARE(e->edtBrinco->text(), QStringLiteral("?"));
           });
}

void TstEstacaoTeclado::leituras()
{
    QFETCH(QString, codigo);
    QFETCH(Acao, antes);
    QFETCH(int, atalho);
    QFETCH(Acao, depois);
    CaixasRoteiro caixas;
    // Both labels get a text no state would write, so the checks after the reading prove that it
    // cleared them. The main label may already hold a new message, hence "not the old one"; the
    // technical one must be empty.
    m_e->Mensagem(QStringLiteral("anterior"));
    m_e->MensagemTecnica(QStringLiteral("anterior"));
    antes(m_e);
    m_e->TrataLeitura(codigo);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, atalho);
    QVERIFY(m_e->lblMensagem->text() != QLatin1String("anterior"));
    QVERIFY(m_e->lblMensagemTecnica->text().isEmpty());
    depois(m_e);
}

void TstEstacaoTeclado::previaDesligadaNoEditor()
{
    comBrinco(m_e);
    // The tag already counts as read, so entering its editor doesn't empty the text, and the test
    // clears it itself before typing.
    m_f->tecla(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), m_e->edtBrinco);
    QVERIFY(!m_e->KeyPreview());
    // an x typed into the ear tag is a character, not a wedge capture, and the edit is upper case
    m_e->edtBrinco->clear();
    m_f->digita(QStringLiteral("x12"));
    QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("X12"));
    QVERIFY(m_e->vCodigoBarraUSB.isEmpty());
    // a function key inside the editor gives the keyboard back and enters its state (typing
    // made the ear tag unread again: read it once more, as the reader would)
    comBrinco(m_e);
    m_f->tecla(Qt::Key_F6);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 117);
    QCOMPARE(QApplication::focusWidget(), m_e->edtIdade);
    QVERIFY(!m_e->KeyPreview());
    // leaving the editor gives it back too
    m_e->setFocus();
    QVERIFY(m_e->KeyPreview());
}

void TstEstacaoTeclado::leitorTeclado()
{
    comLote(m_e);
    m_e->operacaoTela.atalhoAcionado = 113;
    m_e->setFocus();
    m_f->digita(QStringLiteral("x105"));
    // The x starts the capture and is kept in the buffer with the characters that follow. The
    // buffer is handed over only on Enter, without the x: x105 becomes 105.
    QCOMPARE(m_e->vCodigoBarraUSB, QStringLiteral("x105"));
    QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("?")); // nothing reached a control yet
    m_f->tecla(Qt::Key_Return);
    QVERIFY(m_e->vCodigoBarraUSB.isEmpty());
    QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("105"));

    // a command read by the wedge reader
    comBrinco(m_e);
    m_e->setFocus();
    // An upper case X starts the capture too, and the command may come in lower case: Xs2 is
    // handled as S2. The Enter key of the numeric pad closes it like Return did above.
    m_f->digita(QStringLiteral("Xs2"));
    m_f->tecla(Qt::Key_Enter);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 116);
    QCOMPARE(m_e->edtSexo->text(), QStringLiteral("F"));
}

void TstEstacaoTeclado::codigoDeBarrasManual()
{
    {
        // Each block has its own script, destroyed before the next one is created, so the boxes
        // counted in one don't mix with the other.
        CaixasRoteiro caixas;
        caixas.espera(CaixasRoteiro::Tipo::Entrada, QStringLiteral(" bc77 "));
        comLote(m_e);
        m_e->operacaoTela.atalhoAcionado = 113;
        // Starts at 1 so that the 0 checked below proves the typed code went through the same
        // handling as a reading. The answer " bc77 " also shows the spaces, the lower case and the
        // prefix being dealt with, leaving 77.
        m_e->operacaoTela.brincoManual = 1;
        m_f->tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(caixas.vistas().first().titulo, QStringLiteral("Código de Barras - MANUAL"));
        QCOMPARE(caixas.vistas().first().texto, QStringLiteral("Código de Barras:"));
        QCOMPARE(m_e->operacaoTela.brincoManual, 0); // handled as a reader packet
        QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("77"));
    }
    {
        CaixasRoteiro caixas;
        caixas.espera(CaixasRoteiro::Tipo::Entrada); // cancelled
        caixas.espera(CaixasRoteiro::Tipo::Entrada, QStringLiteral("   "));
        // Both a cancelled box and one with only spaces must leave everything alone. The state 117
        // and the message are set to recognisable values because a real reading would have
        // replaced the message.
        m_e->operacaoTela.atalhoAcionado = 117;
        m_e->Mensagem(QStringLiteral("fica"));
        m_f->tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        m_f->tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_e->operacaoTela.atalhoAcionado, 117);
        QCOMPARE(m_e->lblMensagem->text(), QStringLiteral("fica"));
    }
}

void TstEstacaoTeclado::dataAbate_data()
{
    // A QVariant, not a text, because a cancelled box and one confirmed blank are different
    // answers: the first is an invalid value, the second a string of spaces.
    QTest::addColumn<QVariant>("resposta"); // invalid: cancelled
    QTest::addColumn<QString>("data");      // "hoje": the server's date; "antes": unchanged
    QTest::newRow("data válida") << QVariant("01/02/2024") << "01/02/2024";
    QTest::newRow("brancos em volta") << QVariant(" 05/03/2024 ") << "05/03/2024";
    // The right shape isn't enough; the day must exist in the calendar. What can't be read as
    // day/month/year falls back to the server's date, while blank or cancelled answers keep the
    // date already there.
    QTest::newRow("dia que não existe") << QVariant("31/02/2024") << "hoje";
    QTest::newRow("outro formato") << QVariant("2024-02-01") << "hoje";
    QTest::newRow("texto") << QVariant("amanhã") << "hoje";
    QTest::newRow("vazio") << QVariant("  ") << "antes";
    QTest::newRow("cancelada") << QVariant() << "antes";
}

void TstEstacaoTeclado::dataAbate()
{
    QFETCH(QVariant, resposta);
    QFETCH(QString, data);
    // A date that no row types and that isn't today's, so "antes" can't be confused with either of
    // the other outcomes.
    m_e->edtDataAbate->setText(QStringLiteral("10/10/2020"));
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Entrada, resposta);
    m_f->tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(caixas.vistas().first().titulo, QStringLiteral("Alteração Data Abate"));
    QCOMPARE(caixas.vistas().first().texto, QStringLiteral("Data Abate:"));
    const QString esperada = data == QLatin1String("hoje")    ? DataCurta(m_f->hoje())
                             : data == QLatin1String("antes") ? QStringLiteral("10/10/2020")
                                                              : data;
    QCOMPARE(m_e->edtDataAbate->text(), esperada);
    // init doesn't touch this field, so the case itself returns it to the current date for the
    // tests that follow.
    m_e->edtDataAbate->setText(DataCurta(m_f->hoje()));
}

void TstEstacaoTeclado::enterEncerraSegundaVia()
{
    m_e->segundaVia = true;
    m_e->ultimaEtiqueta = true;
    m_e->PanelSequenciaAbate->show();
    // With no sequence typed, Enter has nothing to print: it only hides the panel and drops both
    // flags.
    m_e->edtSequenciaAbate->clear();
    m_e->setFocus();
    m_f->tecla(Qt::Key_Return);
    QVERIFY(m_e->PanelSequenciaAbate->isHidden());
    QVERIFY(!m_e->segundaVia && !m_e->ultimaEtiqueta);

    // with a sequence typed, Enter prints it; every way out of the print ends the second copy
    // (here the print fails and its error is shown)
    {
        CaixasRoteiro caixas;
        // Expects the box with the print error. The script's scope includes the key press, since
        // the box opens while Enter is being handled.
        caixas.espera(CaixasRoteiro::Tipo::Mensagem);
        m_e->segundaVia = true;
        m_e->PanelSequenciaAbate->show();
        m_e->edtSequenciaAbate->SetValue(7);
        m_e->setFocus();
        m_f->tecla(Qt::Key_Return);
    }
    QVERIFY(m_e->PanelSequenciaAbate->isHidden());
    QVERIFY(!m_e->segundaVia);
    // Leaves the sequence empty, because a 7 left over would make a later Enter try to print
    // again.
    m_e->edtSequenciaAbate->clear();
}

void TstEstacaoTeclado::timerLimpaMensagem()
{
    QCOMPARE(m_e->TimerLimpaMensagem->interval(), 2000);
    QVERIFY(m_e->TimerLimpaMensagem->isSingleShot());
    comBrinco(m_e);
    m_e->operacaoTela.erroLeituraRFID = true;
    m_e->Mensagem(QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    m_e->MensagemTecnica(QStringLiteral("x"));
    m_e->edtIdentificadorRFID->setText(QStringLiteral("982000123456789"));
    // A tag is read and the lot has room, so the RFID error alone keeps the button disabled. This
    // is the starting point for the last check.
    m_e->AtualizaConfirmacao();
    QVERIFY(!m_e->btnConfirma->isEnabled());
    // The timer is started only to show that the handler stops it. Calling the handler directly
    // avoids waiting the two seconds.
    m_e->TimerLimpaMensagem->start();
    m_e->TimerLimpaMensagemTimer();
    QVERIFY(!m_e->TimerLimpaMensagem->isActive());
    QVERIFY(!m_e->operacaoTela.erroLeituraRFID);
    QVERIFY(m_e->lblMensagem->text().isEmpty() && m_e->lblMensagemTecnica->text().isEmpty());
    QVERIFY(m_e->edtIdentificadorRFID->text().isEmpty());
    QCOMPARE(m_e->edtIdentificadorRFID->palette().color(QPalette::Text), QColor(0, 0, 255));
    // The test doesn't call AtualizaConfirmacao again, so the button can come back only because
    // the handler recalculates it after clearing the error.
    QVERIFY(m_e->btnConfirma->isEnabled());
}

// Supplies main with an application object and runs the slots in the order they are declared. The
// moc file included next is needed because the class with Q_OBJECT is defined in a source file,
// not in a header.
QTEST_MAIN(TstEstacaoTeclado)
#include "tst_estacao_teclado.moc"
