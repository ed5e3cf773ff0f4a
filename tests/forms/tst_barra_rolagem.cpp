// The scroll bar that skips painting when a change leaves its look as it was must still show on
// screen exactly what painting it afresh shows, and must skip the paint a long table's new row
// would cost.
#include "forms/AtualizaTela.h"
#include "forms/BarraRolagem.h"

#include "support/NaTela.h"

#include <QApplication>
#include <QTest>

namespace {

class ContaPinturas : public QObject
{
public:
    explicit ContaPinturas(QWidget *w) { w->installEventFilter(this); }
    int n = 0;

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

struct Faixa
{
    int minimo, maximo, valor, pagina;
};

void aplica(QScrollBar &barra, const Faixa &f)
{
    barra.setRange(f.minimo, f.maximo);
    barra.setPageStep(f.pagina);
    barra.setValue(f.valor);
}

} // namespace

Q_DECLARE_METATYPE(Faixa)

class TstBarraRolagem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pintaSoQuandoMuda_data()
    {
        QTest::addColumn<Faixa>("antes");
        QTest::addColumn<Faixa>("depois");
        QTest::addColumn<bool>("pintada");
        // A day's table shown from its top: the slider at its least length stays where it was.
        QTest::newRow("linha nova numa faixa longa") << Faixa{0, 400, 0, 11} << Faixa{0, 401, 0, 11} << false;
        QTest::newRow("várias linhas numa faixa longa") << Faixa{0, 400, 0, 11} << Faixa{0, 450, 0, 11} << false;
        QTest::newRow("nada muda") << Faixa{0, 50, 7, 11} << Faixa{0, 50, 7, 11} << false;
        QTest::newRow("linha nova numa faixa curta") << Faixa{0, 3, 0, 11} << Faixa{0, 4, 0, 11} << true;
        QTest::newRow("valor muda") << Faixa{0, 400, 0, 11} << Faixa{0, 400, 200, 11} << true;
        QTest::newRow("no fim, a faixa cresce") << Faixa{0, 400, 400, 11} << Faixa{0, 401, 400, 11} << true;
        QTest::newRow("faixa some") << Faixa{0, 3, 0, 11} << Faixa{0, 0, 0, 11} << true;
        QTest::newRow("faixa volta") << Faixa{0, 0, 0, 11} << Faixa{0, 3, 0, 11} << true;
        QTest::newRow("página muda") << Faixa{0, 20, 0, 11} << Faixa{0, 20, 0, 2} << true;
        QTest::newRow("um a menos do fim") << Faixa{0, 400, 399, 11} << Faixa{0, 400, 400, 11} << true;
    }

    void pintaSoQuandoMuda()
    {
        QFETCH(Faixa, antes);
        QFETCH(Faixa, depois);
        QFETCH(bool, pintada);
        QWidget janela;
        janela.resize(60, 260);
        BarraRolagem barra(Qt::Vertical, &janela);
        barra.setGeometry(20, 10, 16, 234);
        aplica(barra, antes);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCoreApplication::processEvents();
        AtualizaTela();
        QVERIFY(naTelaComoNova(&barra, "barra"));

        ContaPinturas pinturas(&barra);
        aplica(barra, depois);
        QCoreApplication::processEvents();
        AtualizaTela();
        QCOMPARE(pinturas.n > 0, pintada);
        QVERIFY2(naTelaComoNova(&barra, "barra"), "the bar on screen is not the one painted afresh");
    }
};

QTEST_MAIN(TstBarraRolagem)
#include "tst_barra_rolagem.moc"
