/*
 * Checks the message, question and text-entry boxes reached through Caixas::atual(), first with
 * the real Qt dialogs and then with a scripted replacement. Calls to the real boxes block until
 * answered, so those tests set up a RespondeModal before the call, and its callback answers the
 * open box. The last test shows that the replacement is in force only while its object lives.
 */
#include "forms/Caixas.h"
#include "support/CaixasRoteiro.h"
#include "support/RespondeModal.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QMessageBox>
#include <QtTest>

class TstCaixas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mensagemTemTituloESoOk();
    void pergunta_data();
    void pergunta();
    void entrada_data();
    void entrada();
    void caixasInstaladasRespondemNoLugarDasReais();
};

void TstCaixas::mensagemTemTituloESoOk()
{
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    qsizetype botoes = 0;
    RespondeModal resposta([&](QWidget *janela) {
        auto *caixa = qobject_cast<QMessageBox *>(janela);
        // The box is open only during the call below, so what the checks need is copied out here.
        titulo = caixa->windowTitle();
        texto = caixa->text();
        icone = caixa->icon();
        botoes = caixa->buttons().size();
        caixa->button(QMessageBox::Ok)->click();
    });

    // The CR in this text must reach the box as LF.
    Caixas::atual().mensagem(Caixas::Icone::Advertencia, QStringLiteral(".:: Advertência ::."),
                             QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));

    QVERIFY(resposta.respondeu());
    QCOMPARE(titulo, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(texto, QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"));
    QCOMPARE(icone, QMessageBox::Warning);
    QCOMPARE(botoes, 1);
}

void TstCaixas::pergunta_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("sim");

    QTest::newRow("Enter é Sim") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc é Não") << int(Qt::Key_Escape) << false;
}

void TstCaixas::pergunta()
{
    QFETCH(int, tecla);
    QFETCH(bool, sim);

    // The key goes to whichever control has the focus, so the result rests on the box's own
    // default and escape buttons.
    RespondeModal resposta([&](QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla)); });

    QCOMPARE(Caixas::atual().pergunta(QStringLiteral("Confirma"), QStringLiteral("Continuar?")), sim);
    QVERIFY(!resposta.expirou());
}

void TstCaixas::entrada_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("aceito");

    QTest::newRow("digitado e OK") << int(Qt::Key_Return) << true;
    QTest::newRow("cancelado") << int(Qt::Key_Escape) << false;
}

void TstCaixas::entrada()
{
    QFETCH(int, tecla);
    QFETCH(bool, aceito);

    QString rotulo;
    RespondeModal resposta([&](QWidget *janela) {
        rotulo = qobject_cast<QInputDialog *>(janela)->labelText();
        // Text is typed in both rows; after Escape it must be dropped and come back as no value,
        // not as "x123".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x123"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
    });

    const std::optional<QString> texto = Caixas::atual().entrada(QStringLiteral("Código de Barras - MANUAL"),
                                                                QStringLiteral("Código de Barras:"));

    QVERIFY(resposta.respondeu());
    QCOMPARE(rotulo, QStringLiteral("Código de Barras:"));
    QCOMPARE(texto.has_value(), aceito);
    if (aceito)
        QCOMPARE(*texto, QStringLiteral("x123"));
}

void TstCaixas::caixasInstaladasRespondemNoLugarDasReais()
{
    // Compared again after the block, to show that the same object is back in place.
    Caixas *reais = &Caixas::atual();
    {
        CaixasRoteiro roteiro;
        // Two answers are queued in the order of the calls below: true for the question, and none
        // for the entry, which then returns no value, as a cancelled box does.
        roteiro.espera(CaixasRoteiro::Tipo::Pergunta, true).espera(CaixasRoteiro::Tipo::Entrada);
        QCOMPARE(&Caixas::atual(), &roteiro);

        QVERIFY(Caixas::atual().pergunta(QStringLiteral("T"), QStringLiteral("P?")));
        QVERIFY(!Caixas::atual().entrada(QStringLiteral("T"), QStringLiteral("R:")).has_value());
        QCOMPARE(roteiro.vistas().size(), 2);
        QCOMPARE(roteiro.vistas().at(0).texto, QStringLiteral("P?"));
    }
    QCOMPARE(&Caixas::atual(), reais);
}

QTEST_MAIN(TstCaixas)
#include "tst_caixas.moc"
