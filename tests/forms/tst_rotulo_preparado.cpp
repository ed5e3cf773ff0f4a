// A label drawn from a kept image must look exactly as QLabel draws it, in every look it goes
// back to, and must never show a look it has left.
#include "forms/RotuloPreparado.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace {

// A plain QLabel and ours, made and changed alike.
struct Par
{
    QWidget fundo;
    QLabel padrao{&fundo};
    RotuloPreparado preparado{&fundo};

    Par()
    {
        fundo.resize(700, 120);
        padrao.setGeometry(0, 0, 340, 50);
        preparado.setGeometry(350, 0, 340, 50);
        fundo.show();
    }

    template<typename F>
    void faz(F &&f)
    {
        f(padrao);
        f(preparado);
    }

    // Pixel for pixel; on a difference both images are saved beside the test.
    bool mesmaImagem()
    {
        QCoreApplication::processEvents();
        const QImage a = padrao.grab().toImage(), b = preparado.grab().toImage();
        if (a == b)
            return true;
        a.save(QStringLiteral("rotulo-padrao.png"));
        b.save(QStringLiteral("rotulo-preparado.png"));
        return false;
    }
};

void cor(QLabel &l, QPalette::ColorRole papel, const QColor &c)
{
    QPalette p = l.palette();
    p.setColor(papel, c);
    l.setPalette(p);
}

} // namespace

class TstRotuloPreparado : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pintaComoQLabel_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("texto à esquerda") << QStringLiteral("esquerda");
        QTest::newRow("painel com moldura, centrado, fundo próprio") << QStringLiteral("painel");
        QTest::newRow("moldura afundada, à direita, recuo e margem") << QStringLiteral("direita");
        QTest::newRow("quebra de linha") << QStringLiteral("quebra");
        QTest::newRow("desabilitado") << QStringLiteral("desabilitado");
        QTest::newRow("texto da direita para a esquerda (do QLabel)") << QStringLiteral("arabe");
        QTest::newRow("rich text (do QLabel)") << QStringLiteral("rico");
    }

    // Each look is drawn straight the first time, kept the second, and shown from the kept
    // image after: all three as QLabel draws it.
    void pintaComoQLabel()
    {
        QFETCH(QString, caso);
        Par par;
        QString texto = QStringLiteral("Aguardando Leitura do BRINCO!");
        par.faz([&](QLabel &l) {
            QFont f = l.font();
            f.setPointSize(14);
            f.setBold(true);
            l.setFont(f);
            if (caso == QLatin1String("painel")) {
                l.setFrameShape(QFrame::Panel);
                l.setFrameShadow(QFrame::Raised);
                l.setAlignment(Qt::AlignCenter);
                l.setAutoFillBackground(true);
                cor(l, QPalette::Window, QColor(247, 234, 164));
            } else if (caso == QLatin1String("direita")) {
                l.setFrameShape(QFrame::Panel);
                l.setFrameShadow(QFrame::Sunken);
                l.setAlignment(Qt::AlignRight | Qt::AlignBottom);
                l.setMargin(3);
                l.setIndent(7);
            } else if (caso == QLatin1String("quebra")) {
                l.setWordWrap(true);
                l.setAlignment(Qt::AlignCenter);
                texto = QStringLiteral("Mensagem Técnica: uma linha longa que não cabe numa só linha do rótulo");
            } else if (caso == QLatin1String("desabilitado")) {
                l.setEnabled(false);
            } else if (caso == QLatin1String("arabe")) {
                texto = QStringLiteral("\u0645\u0631\u062D\u0628\u0627 123");
            } else if (caso == QLatin1String("rico")) {
                texto = QStringLiteral("<b>CONFIRMADO!</b> <i>lote</i>");
            }
            l.setText(texto);
        });
        for (int vez = 0; vez < 3; ++vez) {
            par.preparado.update();
            QVERIFY2(par.mesmaImagem(), qPrintable(QStringLiteral("vez %1").arg(vez)));
        }
    }

    // The looks a shortcut panel and a message line go through at every animal: each change of
    // text, colour or font shows at once, the kept images never stand in for another look.
    void voltaAosMesmosAspectos()
    {
        Par par;
        par.faz([](QLabel &l) {
            l.setFrameShape(QFrame::Panel);
            l.setAlignment(Qt::AlignCenter);
            l.setAutoFillBackground(true);
        });
        const QColor prata(192, 192, 192), amarelo(247, 234, 164);
        const QStringList textos = {QStringLiteral("Brinco OK"), QString(), QStringLiteral("CONFIRMADO!")};
        for (int animal = 0; animal < 4; ++animal) {
            for (const QString &t : textos) {
                par.faz([&](QLabel &l) {
                    l.setText(t);
                    cor(l, QPalette::Window, t.isEmpty() ? amarelo : prata);
                });
                QVERIFY2(par.mesmaImagem(), qPrintable(t));
            }
            // same text, another colour; then another size of letter
            par.faz([&](QLabel &l) { cor(l, QPalette::WindowText, animal % 2 ? Qt::red : Qt::blue); });
            QVERIFY(par.mesmaImagem());
            par.faz([&](QLabel &l) {
                QFont f = l.font();
                f.setPointSize(animal % 2 ? 12 : 20);
                l.setFont(f);
            });
            QVERIFY(par.mesmaImagem());
            // resized, then back
            par.faz([](QLabel &l) { l.resize(l.width() - 40, l.height()); });
            QVERIFY(par.mesmaImagem());
            par.faz([](QLabel &l) { l.resize(l.width() + 40, l.height()); });
            QVERIFY(par.mesmaImagem());
        }
    }
};

QTEST_MAIN(TstRotuloPreparado)
#include "tst_rotulo_preparado.moc"
