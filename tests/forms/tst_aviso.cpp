/*
 * Drives the warning dialog as a user would and checks its text, its visible buttons, the code
 * each answer yields and the error beep. The dialog runs modally and blocks its caller, so each
 * test first creates a RespondeModal whose callback acts on the open box, and only then opens it.
 */
#include "forms/TF_Aviso.h"
#include "forms/CapturaBipes.h"
#include "support/RespondeModal.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TstAviso : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exibeAvisoMostraTextoAparadoSoComOk();
    void respostas_data();
    void respostas();
    void somDeErro_data();
    void somDeErro();
};

void TstAviso::exibeAvisoMostraTextoAparadoSoComOk()
{
    QString texto;
    QStringList botoes;
    int tamanho = 0;
    RespondeModal resposta([&](QWidget *caixa) {
        auto *aviso = qobject_cast<TF_Aviso *>(caixa);
        texto = aviso->lblAviso->text();
        tamanho = aviso->lblAviso->font().pointSize();
        // Visibility has to be read while the box is open, since the children of a closed dialog
        // report themselves as not visible.
        for (QPushButton *b : {aviso->btnSim, aviso->btnOk, aviso->btnNao})
            if (b->isVisible())
                botoes << b->objectName();
        QTest::mouseClick(aviso->btnOk, Qt::LeftButton);
    });

    // Blanks and line breaks at both ends must go, while the inner CR becomes LF and the space
    // before it stays.
    const int codigo = ExibeAviso(QStringLiteral("  \r Operação não permitida! \rInforme o brinco inteiro.\r\n  "), 15, false);

    QVERIFY(resposta.respondeu());
    QCOMPARE(codigo, 1);
    QCOMPARE(texto, QStringLiteral("Operação não permitida! \nInforme o brinco inteiro."));
    QCOMPARE(botoes, QStringList{QStringLiteral("btnOk")});
    QCOMPARE(tamanho, 15);
}

void TstAviso::respostas_data()
{
    QTest::addColumn<bool>("comSimNao");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("codigo");

    QTest::newRow("OK") << false << "btnOk" << 1;
    QTest::newRow("Enter é o OK") << false << "Enter" << 1;
    QTest::newRow("Sim") << true << "btnSim" << 6;
    QTest::newRow("Não") << true << "btnNao" << 7;
    QTest::newRow("Esc é o Não") << true << "Esc" << 7;
    QTest::newRow("Esc sem o Não não fecha") << false << "Esc" << 0;
}

void TstAviso::respostas()
{
    QFETCH(bool, comSimNao);
    QFETCH(QString, acao);
    QFETCH(int, codigo);

    TF_Aviso aviso;
    aviso.btnSim->setVisible(comSimNao);
    aviso.btnNao->setVisible(comSimNao);
    bool fechouComEsc = false;
    RespondeModal resposta([&](QWidget *caixa) {
        // An action that is a button's object name is clicked; "Enter" and "Esc" match no button
        // and fall through to the key branches.
        if (auto *botao = caixa->findChild<QPushButton *>(acao)) {
            QTest::mouseClick(botao, Qt::LeftButton);
        } else if (acao == u"Enter") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            fechouComEsc = !caixa->isVisible();
            // If Esc left the box open, exec() would not return, so the test closes it itself.
            if (!fechouComEsc)
                aviso.reject();
        }
    });

    const int resultado = aviso.exec();

    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QCOMPARE(aviso.resposta, codigo);
    // For code 0 the box was closed by the test's own reject(), so the result of exec() says
    // nothing about an answer.
    if (codigo != 0)
        QCOMPARE(resultado, codigo);
    if (acao == u"Esc")
        QCOMPARE(fechouComEsc, comSimNao);
}

void TstAviso::somDeErro_data()
{
    QTest::addColumn<bool>("disparaSom");
    QTest::addColumn<int>("bipes");

    QTest::newRow("sem arquivo, bipe") << true << 1;
    QTest::newRow("sem som pedido, silêncio") << false << 0;
}

void TstAviso::somDeErro()
{
    QFETCH(bool, disparaSom);
    QFETCH(int, bipes);

    QTemporaryDir pasta;
    // The temporary folder is empty, so this path names no existing file and a beep is expected
    // instead of the sound.
    qputenv("PCR_SOM_ERRO", QFile::encodeName(pasta.filePath(QStringLiteral("Erro.wav"))));
    CapturaBipes captura;
    RespondeModal resposta([](QWidget *caixa) {
        QTest::mouseClick(caixa->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });

    QCOMPARE(ExibeAviso(QStringLiteral("Aviso"), 15, disparaSom), 1);
    QCOMPARE(captura.bipes(), bipes);
    qunsetenv("PCR_SOM_ERRO");
}

QTEST_MAIN(TstAviso)
#include "tst_aviso.moc"
