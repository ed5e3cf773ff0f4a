// Start-up of the station on the demo data: parameters, captions, lists, legends, the window's
// layout by the parameters, and a company without parameters.
#include "EstacaoTeste.h"

#include "database/FormatoData.h"
#include "database/Variante.h"
#include "forms/TNumEdit.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "support/CaixasRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// A control of the tool bar shows only while its action is visible.
bool naBarra(TF_PontoControleRastreabilidade1 *e, QWidget *controle)
{
    // The action's own visibility is asked, not the widget's, so the answer follows what the tool
    // bar was told to show. A control that no action of the bar carries falls through to false,
    // the same answer as a hidden one.
    for (QAction *acao : e->ToolBar1->actions())
        if (e->ToolBar1->widgetForAction(acao) == controle)
            return acao->isVisible();
    return false;
}
} // namespace

// The slots share one fixture, and QtTest runs them in declaration order. A test that changes the
// parameters in the database therefore puts the demo values back at its end, because the tests
// after it open the window on the same data.
class TstEstacaoInicio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void empresaDoDialogo();
    void empresaDaEscala();
    void empresaSemParametros();
    void botaoImpressora_data();
    void botaoImpressora();
    void leitorRfidAlargaCracha();
    void generoECarimbo_data();
    void generoECarimbo();
    void segundaExibicaoRecarrega();
    void legendaIdadeSemTabela();
    void fechar();

private:
    // Lives from initTestCase() to cleanupTestCase(), so the database changes of one test are seen
    // by the next.
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoInicio::initTestCase() { m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_inicio")); }

void TstEstacaoInicio::cleanupTestCase() { m_f.reset(); }

// QtTest calls this after each test function and after each data row, also when a check has
// failed, so no test begins with the window of the previous one still open.
void TstEstacaoInicio::cleanup() { m_f->fecha(); }

// Company 1 is the baseline: the other tests change one setting at a time and compare with the
// state checked here. It has the label method "E" read at point 2, and its lot is picked by the
// operator.
void TstEstacaoInicio::empresaDoDialogo()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    const TParametros &p = e->Parametros;
    QCOMPARE(p.defaultCompany.toInt(), 1);
    QCOMPARE(p.estacao.toString(), QStringLiteral("ESTACAO-DEMO"));
    QCOMPARE(p.pontoLeituraCracha.toInt(), 2);
    QCOMPARE(p.metodoIdentificaAnimalAbate.toString(), QStringLiteral("E"));
    QCOMPARE(p.tipo_leitor.toString(), QStringLiteral("L"));
    QCOMPARE(p.tipo_sequencia_abate.toString(), QStringLiteral("E"));
    QCOMPARE(p.buscaSequenciaRastreabilidade.toInt(), 0);
    QCOMPARE(p.tolerancia_mes.toInt(), 2);
    QCOMPARE(p.motivoDesclassificacaoCanaleta.toString(), QStringLiteral("DESCLASSIFICADO NA CANALETA"));
    QCOMPARE(p.portaImpressora, QStringLiteral("TSPRN"));
    QVERIFY(variante::nulo(p.layout_etiqueta_ativo)); // no label layout: the outer join's nulls
    const TAnomalia &a = e->RegistroAbate.anomalias;
    QCOMPARE(a.DIA.siglaMotivo, QStringLiteral("B#D.I.A."));
    QCOMPARE(a.sexo.siglaMotivo, QStringLiteral("S#D.I.A."));
    QCOMPARE(a.idade.siglaMotivo, QStringLiteral("I#D.I.A."));
    QCOMPARE(a.raca.siglaMotivo, QStringLiteral("R#D.I.A."));
    QCOMPARE(a.sexoRecebimento.siglaMotivo, QStringLiteral("S#RECEB"));

    QCOMPARE(e->windowTitle(), QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    // The expected text is built from the fixture's date, so the check does not depend on the day
    // of the run.
    QCOMPARE(e->edtDataAbate->text(), DataCurta(m_f->hoje()));
    QCOMPARE(e->lblTopoCracha->text(), QStringLiteral("Etiqueta"));
    QCOMPARE(e->pnlAtalhoCracha->text(), QString());
    QVERIFY(!naBarra(e, e->B_Impressora)); // label printed at the second point
    QVERIFY(naBarra(e, e->B_CarregarGRF)); // the GRF probe runs
    QVERIFY(!naBarra(e, e->btnLeitorRFID) && !naBarra(e, e->ComLedRFID));
    QVERIFY(naBarra(e, e->SpeedButton1) && naBarra(e, e->ComLed1));
    QVERIFY(e->pnlAvisoPontoCracha->isVisible());
    QVERIFY(!e->pnlCracha->isEnabled());
    QVERIFY(e->PanelSequenciaAbate->isHidden());
    QVERIFY(!e->segundaVia && !e->ultimaEtiqueta);

    // lists and legends
    QCOMPARE(e->dblkRaca->count(), m_f->banco().valor("SELECT count(*) FROM vorta_pec.raca").toInt());
    // The list is filled but nothing is preselected: -1 is Qt's index for no current item.
    QCOMPARE(e->dblkRaca->currentIndex(), -1);
    // the reasons of the chute, by acronym; the lot state's new-animal reset empties the list
    // again until F8 refills it
    QStringList motivos;
    for (const LinhaLista &m : e->MotivosDesclassificacao)
        motivos << m.chave.toString();
    // QStringList compares element by element, so this checks the order as well as the contents.
    QCOMPARE(motivos, (QStringList{"ABSCESSO", "CISTICER", "CONTUSAO", "HEMATOMA", "TUBERC"}));
    QCOMPARE(e->dblkDesclassificacao->Quantidade(), 0);
    const QStringList legenda = e->mmLegendaIdade->toPlainText().split(u'\n');
    QCOMPARE(legenda.size(), 5);
    QVERIFY2(legenda.first().startsWith(QLatin1String("1 - ")), qPrintable(legenda.first()));
    QVERIFY2(legenda.last().startsWith(QLatin1String("5 - ")), qPrintable(legenda.last()));
    QCOMPARE(e->mmLegendaSexo->toPlainText(), QStringLiteral("M - Macho\nF - Fêmea"));

    // the lot state, waiting for F3
    QCOMPARE(e->operacaoTela.atalhoAcionado, 114);
    QVERIFY(!e->operacaoTela.selecionouLoteAbate);
    QCOMPARE(e->lblDescricaoLote->text(), QStringLiteral("?"));
    // The two backgrounds tell the operator which step is awaited: the lot's shortcut panel is
    // highlighted, while the ear tag's stays grey because no lot has been chosen yet.
    QCOMPARE(EstacaoTeste::fundo(e->pnlAtalhoLote), QColor(247, 234, 164));
    QCOMPARE(EstacaoTeste::fundo(e->pnlAtalhoBrinco), QColor(192, 192, 192));
    QVERIFY(!e->btnConfirma->isEnabled());
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("--"));

    // layout: typification band, gender and stamp, the grid of sequences
    QVERIFY(e->pnlTipificacaoQualidade->isVisible());
    QVERIFY(e->pnlGenero->isVisible() && e->pnlCarimbo->isVisible());
    QCOMPARE(e->size(), QSize(1194, 742 - 29));
    QVERIFY(e->pnlSequenciaGerada->isVisible());
    QVERIFY(e->KeyPreview());
}

// Company 2 follows the slaughter schedule, so opening the window already selects a lot and moves
// on to the ear tag, without the F3 step where company 1 stops.
void TstEstacaoInicio::empresaDaEscala()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(2);
    const TParametros &p = e->Parametros;
    // TOLERANCIA_MES and NAO_ALTERA_CLASSIF_PONTO_ANT are null for company 2: 0, not missing
    QVERIFY(!variante::nulo(p.tolerancia_mes));
    QCOMPARE(p.tolerancia_mes.toInt(), 0);
    QCOMPARE(p.NaoAlteraClassifPontoAnt.toInt(), 0);
    QCOMPARE(p.tipo_leitor.toString(), QStringLiteral("S"));
    QCOMPARE(e->lblTopoCracha->text(), QStringLiteral("Crachá"));
    QCOMPARE(e->pnlAtalhoCracha->text(), QStringLiteral("F4"));
    QVERIFY(!naBarra(e, e->B_Impressora));
    QVERIFY(e->pnlCracha->isEnabled());
    QVERIFY(!e->pnlAvisoPontoCracha->isVisible());

    // the schedule's first lot is chosen at once
    QVERIFY(e->operacaoTela.selecionouLoteAbate);
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 201);
    QCOMPARE(e->lblDescricaoLote->text(), QStringLiteral("1"));
    QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral("0 - 10"));
    QCOMPARE(e->lblDescricaoDestino->text(), QStringLiteral("UE"));
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("1"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    QCOMPARE(e->operacaoTela.atalhoAcionado, 113); // reader "S": waiting for the reader
    QVERIFY(e->pnlAguardandoBrinco->isVisible());
    QCOMPARE(e->edtBrinco->text(), QStringLiteral("?"));

    // no typification band, no gender or stamp: the shorter window
    QVERIFY(!e->pnlTipificacaoQualidade->isVisible());
    QVERIFY(!e->pnlGeneroCarimbo->isVisible());
    // 635 pixels against the 713 of company 1: the window is 78 pixels shorter when the
    // typification band and the gender and stamp band are both hidden.
    QCOMPARE(e->height(), 664 - 29);
}

void TstEstacaoInicio::empresaSemParametros()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(3);
    const TParametros &p = e->Parametros;
    QCOMPARE(p.defaultCompany.toInt(), 3);
    // Without parameters these values stay null, unlike the null columns of company 2, which are
    // read as 0. Code that uses them has to cope with both cases. The loop goes over pointers, so
    // the window's own variants are examined and not copies.
    for (const QVariant *v : {&p.pontoLeituraCracha, &p.metodoIdentificaAnimalAbate, &p.utilizaSeqLoteAutomatica,
                              &p.tolerancia_mes, &p.NaoAlteraClassifPontoAnt, &p.tipo_leitor,
                              &p.exibi_quadro_sequencia_gerada})
        QVERIFY(variante::nulo(*v));
    QCOMPARE(p.portaImpressora, QStringLiteral("TSPRN"));
    QVERIFY(!naBarra(e, e->B_Impressora));
    QCOMPARE(e->lblTopoCracha->text(), QStringLiteral("Etiqueta"));
    // the schedule is not followed: no lot, waiting for F3
    QVERIFY(!e->operacaoTela.selecionouLoteAbate);
    QCOMPARE(e->operacaoTela.atalhoAcionado, 114);
    QVERIFY(e->pnlSequenciaGerada->isHidden());
    // With the grid of sequences hidden the window is 441 pixels narrower than the 1194 of company
    // 1.
    QCOMPARE(e->width(), 753);
    QVERIFY(!e->pnlTipificacaoQualidade->isVisible());
    // The badge panel is disabled as for company 1, but here the notice about the badge point
    // stays hidden, so the two states must be checked separately.
    QVERIFY(!e->pnlCracha->isEnabled());
    QVERIFY(!e->pnlAvisoPontoCracha->isVisible());
}

// The printer button needs both conditions, method "E" and reading at point 1. The second row
// breaks the point and the third breaks the method, and either one is enough to hide the button.
void TstEstacaoInicio::botaoImpressora_data()
{
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<int>("ponto");
    QTest::addColumn<bool>("visivel");
    QTest::newRow("etiqueta neste ponto") << "E" << 1 << true;
    QTest::newRow("etiqueta no 2º ponto") << "E" << 2 << false;
    QTest::newRow("crachá neste ponto") << "C" << 1 << false;
}

void TstEstacaoInicio::botaoImpressora()
{
    QFETCH(QString, metodo);
    QFETCH(int, ponto);
    QFETCH(bool, visivel);
    // The change has to be in the database before the window opens, because the parameters are
    // read when it is shown.
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET metodo_identifica_animal_abate = '%1', "
                                        "ponto_leitura_cracha_rastreab = %2 WHERE codigo_empresa = 1")
                             .arg(metodo)
                             .arg(ponto));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    QCOMPARE(naBarra(e, e->B_Impressora), visivel);
    // Back to "E" and point 2, the values that the checks on company 1 count on.
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET metodo_identifica_animal_abate = 'E', "
                                        "ponto_leitura_cracha_rastreab = 2 WHERE codigo_empresa = 1"));
}

void TstEstacaoInicio::leitorRfidAlargaCracha()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    // Measured with the second reader off and kept as a plain number, so the later check is
    // relative to this width and does not depend on the first window pointer, which is reassigned
    // below.
    const int semRfid = e->pnlCracha->width();
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pcp.parametro_balanca SET ativa_leitor_2 = 1 "
                                        "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 1"));
    e = m_f->abre(1);
    QCOMPARE(e->parametroPeriferico.AtivaLeitor2, 1);
    QVERIFY(e->pnlIdentificadorRFID->isVisible());
    QVERIFY(naBarra(e, e->btnLeitorRFID) && e->btnLeitorRFID->isEnabled());
    QVERIFY(naBarra(e, e->ComLedRFID));
    // The RFID identifier panel is now visible and the badge panel is 128 pixels narrower than
    // without the reader.
    QCOMPARE(e->pnlCracha->width(), semRfid - 128);
    QCOMPARE(e->edtIdentificadorRFID->maxLength(), 15);
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pcp.parametro_balanca SET ativa_leitor_2 = 0 "
                                        "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 1"));
}

void TstEstacaoInicio::generoECarimbo_data()
{
    QTest::addColumn<int>("genero");
    QTest::addColumn<int>("veiculo");
    QTest::addColumn<bool>("faixa");
    QTest::addColumn<bool>("containerGenero");
    QTest::addColumn<bool>("containerCarimbo");
    QTest::addColumn<int>("larguraGenero"); // of the gender list, -1: not checked
    QTest::newRow("os dois") << 1 << 1 << true << true << true << 308;
    // With the stamp hidden, the gender list grows from 308 by 378 to 686 pixels and fills the
    // band.
    QTest::newRow("só gênero ocupa a faixa") << 1 << 0 << true << true << false << 308 + 378;
    QTest::newRow("só carimbo vai para a coluna da raça") << 0 << 1 << true << false << true << -1;
    QTest::newRow("nenhum") << 0 << 0 << false << false << false << -1;
}

void TstEstacaoInicio::generoECarimbo()
{
    QFETCH(int, genero);
    QFETCH(int, veiculo);
    QFETCH(bool, faixa);
    QFETCH(bool, containerGenero);
    QFETCH(bool, containerCarimbo);
    QFETCH(int, larguraGenero);
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET informa_genero_primeiro_ponto = %1, "
                                        "informar_veiculo_ponto1 = %2 WHERE codigo_empresa = 1")
                             .arg(genero)
                             .arg(veiculo));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    QCOMPARE(e->pnlGeneroCarimbo->isVisible(), faixa);
    // isVisibleTo() also takes into account the parents between the container and the window, so
    // with the whole band hidden both containers count as hidden.
    QCOMPARE(e->pnlContainerGenero->isVisibleTo(e), containerGenero);
    QCOMPARE(e->pnlContainerCarimbo->isVisibleTo(e), containerCarimbo);
    if (larguraGenero >= 0)
        QCOMPARE(e->DBLkGenero->width(), larguraGenero);
    // With the stamp alone, its shortcut panel must line up with the breed's. The two have
    // different parents, so mapTo() brings both positions into window coordinates before they are
    // compared.
    if (!containerGenero && containerCarimbo) {
        QCOMPARE(e->pnlContainerCarimbo->mapTo(e, QPoint(0, 0)).x() + e->pnlAtalhoCarimbo->x(),
                 e->pnlAtalhoRaca->mapTo(e, QPoint(0, 0)).x());
        // The stamp panel is 698 pixels wide when it has the band to itself.
        QCOMPARE(e->pnlCarimbo->width(), 323 + 372 + 3);
    }
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET informa_genero_primeiro_ponto = 1, "
                                        "informar_veiculo_ponto1 = 1 WHERE codigo_empresa = 1"));
}

// Closes and shows the same window object instead of asking the fixture for it again, to prove
// that each showing rereads the parameters and starts Q_TestaMetodo again without piling up layout
// changes.
void TstEstacaoInicio::segundaExibicaoRecarrega()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    const int larguraCracha = e->pnlCracha->width();
    e->close();
    QVERIFY(!e->Q_TestaMetodo.ativa());
    // Changed while the window is closed, so the new caption below can come only from the second
    // showing.
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET metodo_identifica_animal_abate = 'C' "
                                        "WHERE codigo_empresa = 1"));
    e->show();
    QCOMPARE(e->lblTopoCracha->text(), QStringLiteral("Crachá"));
    QCOMPARE(e->pnlCracha->width(), larguraCracha); // the layout is not widened twice
    QCOMPARE(e->width(), 1194);
    QVERIFY(e->Q_TestaMetodo.ativa());
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET metodo_identifica_animal_abate = 'E' "
                                        "WHERE codigo_empresa = 1"));
}

void TstEstacaoInicio::legendaIdadeSemTabela()
{
    // The legend is optional: without its column the station still opens (the grid, which
    // reads it too, is switched off).
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET exibir_quadro_ponto1 = 0 WHERE codigo_empresa = 1"));
    // Renaming makes the legend's query fail while keeping the data, so the opposite rename at the
    // end restores the table completely.
    m_f->banco().executa(QStringLiteral("ALTER TABLE vorta_pec.idade RENAME COLUMN descricao TO descricao_x"));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    QVERIFY(e->mmLegendaIdade->toPlainText().isEmpty());
    // Start-up went on past the failed legend to the same wait for F3 as in the normal case.
    QCOMPARE(e->operacaoTela.atalhoAcionado, 114);
    m_f->banco().executa(QStringLiteral("ALTER TABLE vorta_pec.idade RENAME COLUMN descricao_x TO descricao"));
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET exibir_quadro_ponto1 = 1 WHERE codigo_empresa = 1"));
}

void TstEstacaoInicio::fechar()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(2);
    QVERIFY(e->Q_TestaMetodo.ativa());
    QVERIFY(!e->Q_TestaMetodo.temIntegracao());
    // Leaves through the exit button with a lot already selected: the window hides and
    // Q_TestaMetodo is deactivated, as with close().
    e->B_Sair->click();
    QVERIFY(!e->isVisible());
    QVERIFY(!e->Q_TestaMetodo.ativa());
    // closing does not destroy the window
    QVERIFY(m_f->estacao());
}

// QTEST_MAIN supplies the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstEstacaoInicio)
#include "tst_estacao_inicio.moc"
