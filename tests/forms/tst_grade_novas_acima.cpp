// The table that moves its shown rows down for rows coming in above must show on screen exactly
// what painting it afresh shows, whatever came in and whatever was waiting to be painted; and
// so must its scroll bar, painted only when its look changes.
#include "forms/AtualizaTela.h"
#include "forms/GradeNovasAcima.h"

#include "support/NaTela.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

namespace {

// A table on a three-column model, already shown with 20 rows before a test changes it, so that
// there are painted rows on screen to move.
struct Grade
{
    QStandardItemModel modelo{0, 3};
    GradeNovasAcima tabela;
    // Counts up over each insertion and is not reset when the model is emptied, so no two rows
    // carry the same number and a row painted in the wrong place shows.
    int proxima = 1;

    Grade()
    {
        tabela.setModel(&modelo);
        tabela.verticalHeader()->hide();
        tabela.verticalHeader()->setDefaultSectionSize(20);
        tabela.setSelectionBehavior(QAbstractItemView::SelectRows);
        // As the station's: a table with the keyboard paints the usual way.
        tabela.setFocusPolicy(Qt::NoFocus);
        tabela.horizontalHeader()->setStretchLastSection(true);
        // At 20 pixels a row, fewer than 13 rows fit in this height, so some of the 20 stay out of
        // view and the scroll bar has a range.
        tabela.resize(300, 250);
        for (int i = 0; i < 20; ++i)
            poe(0);
        tabela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabela));
        QCoreApplication::processEvents();
    }

    void poe(int linha)
    {
        // The number fixes the whole row: 1 gives "B7919" and MACHO, 2 gives "B15838" and FÊMEA.
        const int k = proxima++;
        modelo.insertRow(linha, {new QStandardItem(QString::number(k)), new QStandardItem(QStringLiteral("B%1").arg(k * 7919)),
                                 new QStandardItem(k % 2 ? QStringLiteral("MACHO") : QStringLiteral("FÊMEA"))});
    }

    // What the window system was given (the backing store) against a fresh rendering, for the
    // cells and for the scroll bar.
    bool mostraComoPintada()
    {
        // Queued paint events are handled before the comparison, so that it judges the finished
        // result of the change.
        QCoreApplication::processEvents();
        AtualizaTela();
        return naTelaComoNova(tabela.viewport(), "grade") && naTelaComoNova(tabela.verticalScrollBar(), "barra");
    }
};

} // namespace

class TstGradeNovasAcima : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mostraAsLinhasNoLugar_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("uma no topo") << QStringLiteral("topo");
        QTest::newRow("várias antes de pintar") << QStringLiteral("varias");
        QTest::newRow("uma no meio") << QStringLiteral("meio");
        QTest::newRow("abaixo do que se vê") << QStringLiteral("abaixo");
        QTest::newRow("com uma célula por pintar") << QStringLiteral("pendente");
        QTest::newRow("linha selecionada") << QStringLiteral("selecao");
        QTest::newRow("rolada para baixo") << QStringLiteral("rolada");
        QTest::newRow("removida e refeita") << QStringLiteral("refeita");
        QTest::newRow("com o teclado") << QStringLiteral("teclado");
        QTest::newRow("ordenada") << QStringLiteral("ordenada");
    }

    void mostraAsLinhasNoLugar()
    {
        QFETCH(QString, caso);
        Grade g;
        // Starting from a table that already matches, a later difference comes from the case
        // itself.
        QVERIFY(g.mostraComoPintada());
        if (caso == QLatin1String("topo")) {
            for (int i = 0; i < 5; ++i) {
                g.poe(0);
                QVERIFY2(g.mostraComoPintada(), "the table on screen is not the one painted afresh");
            }
        } else if (caso == QLatin1String("varias")) {
            // No events are handled between the three insertions, so their moves have to add up
            // before anything is painted.
            g.poe(0);
            g.poe(0);
            g.poe(1);
        } else if (caso == QLatin1String("meio")) {
            g.poe(3);
        } else if (caso == QLatin1String("abaixo")) {
            // Row 18 lies below the rows in view, so the cells shown stay and only the scroll
            // bar's range grows.
            g.poe(18);
        } else if (caso == QLatin1String("pendente")) {
            // The changed cell is still waiting to be painted when the insertion takes it from row
            // 2 to row 3, where the new text must appear.
            g.modelo.item(2, 1)->setText(QStringLiteral("MUDOU"));
            g.poe(0);
        } else if (caso == QLatin1String("selecao")) {
            g.tabela.selectRow(1);
            // The highlight has to be on screen before the insertion, which then carries it from
            // row 1 to row 2.
            QVERIFY(g.mostraComoPintada());
            g.poe(0);
        } else if (caso == QLatin1String("rolada")) {
            g.tabela.verticalScrollBar()->setValue(4);
            QVERIFY(g.mostraComoPintada());
            g.poe(0);
        } else if (caso == QLatin1String("ordenada")) {
            g.poe(0);
            // Sorting rearranges the rows between two insertions with nothing painted in between,
            // so the rows on screen no longer match the model's order.
            g.modelo.sort(1);
            g.poe(0);
        } else if (caso == QLatin1String("teclado")) {
            // Undoes the NoFocus set by the constructor, so that the insertion meets a table with
            // the focus and a current cell.
            g.tabela.setFocusPolicy(Qt::StrongFocus);
            g.tabela.setFocus();
            g.tabela.setCurrentIndex(g.modelo.index(0, 1));
            QVERIFY(g.mostraComoPintada());
            g.poe(0);
        } else if (caso == QLatin1String("refeita")) {
            g.poe(0);
            g.modelo.removeRow(2);
            g.poe(0);
            QVERIFY(g.mostraComoPintada());
            // Emptied and painted, the table then takes two rows with no old ones on screen to
            // move.
            g.modelo.setRowCount(0);
            QVERIFY(g.mostraComoPintada());
            g.poe(0);
            g.poe(0);
        }
        QVERIFY2(g.mostraComoPintada(), "the table on screen is not the one painted afresh");
    }
};

QTEST_MAIN(TstGradeNovasAcima)
#include "tst_grade_novas_acima.moc"
