// The grid's text cells painted from kept text must look exactly as the style paints them.
#include "forms/DelegadoTextoPreparado.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// Two views of one model, one with the default delegate and one with ours, side by side.
struct Par
{
    // Members are destroyed in reverse order, so the model, declared first, outlives the two views
    // that read it.
    QStandardItemModel modelo{0, 4};
    QTableView padrao, preparado;
    DelegadoTextoPreparado delegado;

    Par()
    {
        // Both views are set up alike in one loop, so that a difference between the images can
        // come only from the delegate.
        for (QTableView *v : {&padrao, &preparado}) {
            v->setModel(&modelo);
            v->verticalHeader()->hide();
            v->verticalHeader()->setDefaultSectionSize(20);
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->resize(330, 260);
            const int larguras[] = {36, 32, 120, 0};
            for (int i = 0; i < 3; ++i)
                v->setColumnWidth(i, larguras[i]);
            // The last column has no fixed width: it stretches over what 36 + 32 + 120 = 188
            // pixels leave of the view.
            v->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
            v->show();
        }
        // The view does not take ownership of its delegate, which is why the struct holds it.
        preparado.setItemDelegate(&delegado);
    }

    // Inserting at row 0 moves the rows already there down by one, and both views must then paint
    // them in their new places. The model takes ownership of the items.
    void poeNoTopo(int seq, const QString &brinco, const QString &idade)
    {
        QList<QStandardItem *> itens{new QStandardItem(QString::number(seq)), new QStandardItem(QStringLiteral("12")),
                                     new QStandardItem(brinco), new QStandardItem(idade)};
        itens.at(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        itens.at(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        modelo.insertRow(0, itens);
    }

    // Pixel for pixel; on a difference both images are saved beside the test.
    bool mesmaImagem()
    {
        // Pending layout and paint events are handled first, so that both views are grabbed in a
        // settled state.
        QCoreApplication::processEvents();
        const QImage a = padrao.grab().toImage(), b = preparado.grab().toImage();
        if (a == b)
            return true;
        a.save(QStringLiteral("delegado-padrao.png"));
        b.save(QStringLiteral("delegado-preparado.png"));
        return false;
    }
};

} // namespace

class TstDelegadoTexto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pintaComoOEstilo_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("texto simples") << QStringLiteral("simples");
        QTest::newRow("linha selecionada") << QStringLiteral("selecao");
        QTest::newRow("texto que não cabe (reticências)") << QStringLiteral("longo");
        QTest::newRow("cor do item e célula vazia") << QStringLiteral("cor");
        QTest::newRow("linhas alternadas") << QStringLiteral("alternadas");
        QTest::newRow("outra fonte depois de pintar") << QStringLiteral("fonte");
        QTest::newRow("linhas que descem a cada nova") << QStringLiteral("descem");
    }

    void pintaComoOEstilo()
    {
        QFETCH(QString, caso);
        Par p;
        // After the eighth insertion row 0 holds number 8 and row 7 holds number 1.
        for (int k = 1; k <= 8; ++k)
            p.poeNoTopo(k, QStringLiteral("10523003%1").arg(k, 8, 10, QLatin1Char('0')), QStringLiteral("24 A 36 MESES"));
        if (caso == QLatin1String("selecao")) {
            // Each view has a selection model of its own, so the row is selected in both.
            p.padrao.selectRow(2);
            p.preparado.selectRow(2);
        } else if (caso == QLatin1String("longo")) {
            // Too long for their columns: 22 digits in 120 pixels, and below, 6 digits in a
            // right-aligned cell of 32 pixels.
            p.modelo.item(1, 2)->setText(QStringLiteral("1052300313131317999999"));
            p.modelo.item(3, 1)->setText(QStringLiteral("123456"));
        } else if (caso == QLatin1String("cor")) {
            p.modelo.item(0, 3)->setForeground(Qt::red);
            p.modelo.item(0, 3)->setBackground(Qt::yellow);
            p.modelo.item(2, 2)->setText(QString());
        } else if (caso == QLatin1String("alternadas")) {
            p.padrao.setAlternatingRowColors(true);
            p.preparado.setAlternatingRowColors(true);
        } else if (caso == QLatin1String("fonte")) {
            // Painting once before the change gives the delegate text laid out in the old font;
            // reusing it afterwards would make the images differ.
            QVERIFY2(p.mesmaImagem(), "the cells differ from the style's");
            QFont f = p.padrao.font();
            f.setPointSize(f.pointSize() + 3);
            f.setBold(true);
            p.padrao.setFont(f);
            p.preparado.setFont(f);
        } else if (caso == QLatin1String("descem")) {
            QVERIFY2(p.mesmaImagem(), "the cells differ from the style's");
            // Compared after each insertion. Twenty rows of 20 pixels need 400, more than the
            // view's 260, so the rows outgrow the view on the way.
            for (int k = 9; k <= 20; ++k) {
                p.poeNoTopo(k, QStringLiteral("10523003%1").arg(k, 8, 10, QLatin1Char('0')), QStringLiteral("ATÉ 24 MESES"));
                QVERIFY2(p.mesmaImagem(), "the cells differ from the style's");
            }
        }
        QVERIFY2(p.mesmaImagem(), "the cells differ from the style's");
    }
};

QTEST_MAIN(TstDelegadoTexto)
#include "tst_delegado_texto.moc"
