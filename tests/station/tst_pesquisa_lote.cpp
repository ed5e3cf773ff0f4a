/*
 * Drives the lot search dialog with simulated key presses and mouse clicks and checks which row it
 * hands back. The rows come from a test database: initTestCase queries them into m_linhas, and the
 * later tests only read them. In the modal tests a table row carries an Acao, which escolhe runs
 * on the open dialog before returning the chosen row as an optional. The other tests build the
 * dialog without running it and read its widgets and grid model directly.
 */
#include "database/Global_Library.h"
#include "station/TF_PontoControlePesquisaLote.h"
#include "support/BancoTeste.h"
#include "support/RespondeModal.h"

#include <QAction>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

using Acao = std::function<void(TF_PontoControlePesquisaLote *)>;

// The key goes to whichever widget has the focus, not to the dialog itself, so Enter and Escape
// travel from the focused child up to the dialog as they would for an operator.
void tecla(int key, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modificadores);
}

void duploClique(TF_PontoControlePesquisaLote *d, int linha)
{
    const QRect celula = d->gridLotes->visualRect(d->gridLotes->model()->index(linha, 1));
    // With no rows the index is invalid and so is its rectangle; the click then falls back to
    // point 20, 20 of the viewport, which is how okComListaVazia double-clicks an empty grid.
    const QPoint ponto = celula.isValid() ? celula.center() : QPoint(20, 20);
    // As a window system delivers it: a click, then the second press as the double click.
    QTest::mouseClick(d->gridLotes->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(d->gridLotes->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
}

} // namespace
// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Acao)

class TstPesquisaLote : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aparencia();
    void linhasDaGrade();
    void escolha_data();
    void escolha();
    void okComListaVazia_data();
    void okComListaVazia();

private:
    // Shows the dialog with the rows and runs the action on it; a dialog left open fails.
    std::optional<LinhaPesquisaLote> escolhe(TF_PontoControlePesquisaLote &d, const QVector<LinhaPesquisaLote> &linhas,
                                             const Acao &acao)
    {
        RespondeModal resposta([&](QWidget *) { acao(&d); }, 5000);
        const std::optional<LinhaPesquisaLote> escolhida = d.EscolheLote(linhas);
        // QVERIFY leaves its function with a plain return, which does not compile where an
        // optional is returned, hence the void lambda. A failure here is recorded, but escolhe
        // still goes on and returns the row.
        [&] {
            QVERIFY(resposta.respondeu());
            QVERIFY2(!resposta.expirou(), "o diálogo ficou aberto");
        }();
        return escolhida;
    }

    // Destroyed with the test object, so it outlives cleanupTestCase, where the global library is
    // deleted.
    std::unique_ptr<BancoTeste> m_banco;
    QVector<LinhaPesquisaLote> m_linhas;
};

void TstPesquisaLote::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("pesquisa_lote"));
    m_banco->instalaConexaoGlobal(QStringLiteral("1"));
    // The day is taken from lot 101 itself rather than from the clock, so the search does not
    // depend on the date of the run.
    const QDate hoje = m_banco->valor(QStringLiteral("SELECT data::date FROM vorta_pec.lote_abate WHERE id_lote_abate = 101")).toDate();
    m_linhas = PesquisaLotes(1, hoje);
    // Later tests index these rows by position, and expect lots 58, 59 and 60 in that order. A
    // failure here makes QtTest skip them all.
    QCOMPARE(m_linhas.size(), 3);
}

void TstPesquisaLote::cleanupTestCase()
{
    delete Global_Library;
    Global_Library = nullptr;
}

void TstPesquisaLote::aparencia()
{
    TF_PontoControlePesquisaLote d;
    QCOMPARE(d.objectName(), QStringLiteral("F_PontoControlePesquisaLote"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa Lote"));
    QCOMPARE(d.size(), QSize(927, 563));
    QCOMPARE(d.B_Sair->text(), QStringLiteral("<F11> &Cancela"));
    QCOMPARE(d.B_Ok->objectName(), QStringLiteral("B_Ok"));
    QCOMPARE(d.B_Ok->text(), QStringLiteral("<F12> &Ok"));
    QCOMPARE(d.B_Ok->toolTip(), QStringLiteral("Fechar a janela"));
    QCOMPARE(d.B_Ok->parentWidget(), d.ToolBar1);
    QCOMPARE(d.gridLotes->objectName(), QStringLiteral("gridLotes"));
    QCOMPARE(d.gridLotes->editTriggers(), QAbstractItemView::NoEditTriggers);

    QStringList titulos;
    const QAbstractItemModel *m = d.gridLotes->model();
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    // The eighth title is blank although the column holds data: linhasDaGrade expects "RASTR."
    // there in the first row and nothing in the second.
    QCOMPARE(titulos, (QStringList{"Seq", "Lote", "Curral", "O.C.", "Pecuarista", "Cidade", "Quantidade", "",
                                   "Procedência", "Espécie"}));
}

void TstPesquisaLote::linhasDaGrade()
{
    TF_PontoControlePesquisaLote d;
    d.CarregaLinhas(m_linhas);
    const QAbstractItemModel *m = d.gridLotes->model();
    QCOMPARE(m->rowCount(), 3);
    QStringList primeira, segunda;
    for (int c = 0; c < m->columnCount(); ++c) {
        primeira << m->index(0, c).data().toString();
        segunda << m->index(1, c).data().toString();
    }
    QCOMPARE(primeira, (QStringList{"1", "58", "03, 04", "1001", "AGROPECUARIA SANTA FE LTDA", "FAZENDA SANTA FE", "12",
                                    "RASTR.", "UE", "BOI GORDO, VACA GORDA"}));
    QCOMPARE(segunda.at(7), QString());
    QCOMPARE(d.LinhaAtual().lote.NUMERO_LOTE.toInt(), 58);

    // Reloading replaces the rows.
    d.CarregaLinhas(m_linhas.mid(2));
    // m was fetched before the reload, so the dialog has to refill the same model, not swap it.
    // mid(2) leaves one row of the three, and the current row must follow to lot 60.
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(d.LinhaAtual().lote.NUMERO_LOTE.toInt(), 60);
}

void TstPesquisaLote::escolha_data()
{
    QTest::addColumn<Acao>("acao");
    QTest::addColumn<bool>("ok");
    // Cancelled rows carry 0 only as filler; escolha compares the lot when ok is true.
    QTest::addColumn<int>("lote");

    QTest::newRow("Enter") << Acao([](auto *) { tecla(Qt::Key_Return); }) << true << 58;
    QTest::newRow("Enter do teclado numérico") << Acao([](auto *) { tecla(Qt::Key_Enter); }) << true << 58;
    QTest::newRow("seta e Enter") << Acao([](auto *) { tecla(Qt::Key_Down); tecla(Qt::Key_Return); }) << true << 59;
    QTest::newRow("duplo clique") << Acao([](auto *d) { duploClique(d, 2); }) << true << 60;
    QTest::newRow("botão Ok") << Acao([](auto *d) { QTest::mouseClick(d->B_Ok, Qt::LeftButton); }) << true << 58;
    QTest::newRow("Escape") << Acao([](auto *) { tecla(Qt::Key_Escape); }) << false << 0;
    QTest::newRow("botão Cancela") << Acao([](auto *d) { QTest::mouseClick(d->B_Sair, Qt::LeftButton); }) << false << 0;
    QTest::newRow("Ctrl+F4") << Acao([](auto *) { tecla(Qt::Key_F4, Qt::ControlModifier); }) << false << 0;
    // A disabled button is not clicked by its key: the dialog stays open for the other one.
    QTest::newRow("Enter com Ok desabilitado") << Acao([](auto *d) {
        d->B_Ok->setEnabled(false);
        tecla(Qt::Key_Return);
        QVERIFY(d->isVisible());
        tecla(Qt::Key_Escape);
    }) << false << 0;
    QTest::newRow("Escape com Cancela desabilitado") << Acao([](auto *d) {
        d->B_Sair->setEnabled(false);
        tecla(Qt::Key_Escape);
        // A failed check returns from the lambda before the closing keys, so the dialog stays open
        // and escolhe reports it. Otherwise Down moves from 58 to 59 and Enter accepts it.
        QVERIFY(d->isVisible());
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
    }) << true << 59;
}

void TstPesquisaLote::escolha()
{
    QFETCH(Acao, acao);
    QFETCH(bool, ok);
    TF_PontoControlePesquisaLote d;
    const std::optional<LinhaPesquisaLote> escolhida = escolhe(d, m_linhas, acao);
    QCOMPARE(d.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(escolhida.has_value(), ok);
    if (ok)
        QTEST(escolhida->lote.NUMERO_LOTE.toInt(), "lote");
}

void TstPesquisaLote::okComListaVazia_data()
{
    QTest::addColumn<Acao>("acao");
    QTest::newRow("Enter") << Acao([](auto *) { tecla(Qt::Key_Return); });
    QTest::newRow("duplo clique na grade vazia") << Acao([](auto *d) { duploClique(d, 0); });
}

void TstPesquisaLote::okComListaVazia()
{
    QFETCH(Acao, acao);
    TF_PontoControlePesquisaLote d;
    const std::optional<LinhaPesquisaLote> escolhida = escolhe(d, {}, acao);
    // Accepting an empty grid still yields a filled optional whose fields are null, so has_value()
    // alone does not tell a caller that a lot was chosen.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(escolhida);
    QVERIFY(escolhida->lote.ID_LOTE_ABATE.isNull());
    QVERIFY(escolhida->lote.QUANTIDADE_CABECAS.isNull());
}

QTEST_MAIN(TstPesquisaLote)
#include "tst_pesquisa_lote.moc"
