// Raw output to printer ports: files and devices, the spooler through a private cupsd, the
// port messages, and the two port dialogs.
#include "labels/SaidaPorta.h"
#include "labels/TF_Impressora.h"
#include "labels/TF_PortaImpressao7.h"
#include "platform/Plataforma.h"
#include "support/CaixasRoteiro.h"
#include "support/Pty.h"
#include "support/ServidorCups.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// A missing file gives the marker text rather than empty bytes, so a comparison can tell it from a
// file that exists and is empty.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Runs the action and returns the message of the Excecao it throws, or an empty string if it
// throws nothing. Exceptions of other types pass through to the caller.
QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Excecao &e) {
        return e.mensagem();
    }
    return QString();
}
} // namespace

// The tests share one print server and one temporary directory. The recorded jobs are cleared
// before each test, which is why the tests may count jobs from zero and read them by index.
class TstSaidaPorta : public QObject
{
    Q_OBJECT
    ServidorCups m_cups;
    QTemporaryDir m_pasta;
    QString m_inicial;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_cups.inicia(), qPrintable(m_cups.erro()));
        m_inicial = QDir::currentPath();
        // A port name that is no device becomes a relative file name, so the current directory is
        // moved to the temporary one, where such files may be written.
        QDir::setCurrent(m_pasta.path());
    }
    // The process leaves the temporary directory before m_pasta is destroyed and removes it.
    void cleanupTestCase() { QDir::setCurrent(m_inicial); }
    // Runs before each test function and each data row, so no row sees the jobs of the one before.
    void init() { m_cups.limpa(); }

    void caminhos_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("caminho");
        // Port names count from 1 and the Linux devices from 0, so LPT4 becomes lp3 and COM2
        // becomes ttyS1. PRN is the same device as LPT1, and lower case is accepted.
        QTest::newRow("PRN") << "PRN" << "/dev/lp0";
        QTest::newRow("LPT1") << "LPT1" << "/dev/lp0";
        QTest::newRow("lpt4") << "lpt4" << "/dev/lp3";
        QTest::newRow("COM2") << "COM2" << "/dev/ttyS1";
        // LPT5 lies outside the mapped names and comes back unchanged, as do paths and shares.
        QTest::newRow("LPT5 é um arquivo") << "LPT5" << "LPT5";
        QTest::newRow("caminho") << "/tmp/x/etq.zpl" << "/tmp/x/etq.zpl";
        QTest::newRow("compartilhamento") << "//servidor/zebra" << "//servidor/zebra";
    }
    void caminhos()
    {
        QFETCH(QString, porta);
        QFETCH(QString, caminho);
        QCOMPARE(plataforma::caminhoPortaImpressora(porta), caminho);
    }

    // The label in UTF-8 and CR LF, the file replaced; a blank label opens nothing.
    void arquivo()
    {
        const QString caminho = m_pasta.filePath(QStringLiteral("etiqueta.zpl"));
        EnviarParaPorta(QStringLiteral("^XA^FDAção^FS^XZ"), caminho);
        // The second label is shorter than the first, so bytes left over from the first would show
        // up if the file were not truncated.
        EnviarParaPorta(QStringLiteral("^XA^FD2^FS^XZ"), caminho);
        QCOMPARE(conteudo(caminho), QByteArray("^XA^FD2^FS^XZ\r\n"));
        EnviarParaPorta(QStringLiteral("^XA^FDAção^FS^XZ"), caminho);
        QCOMPARE(conteudo(caminho), QStringLiteral("^XA^FDAção^FS^XZ\r\n").toUtf8());

        const QString vazio = m_pasta.filePath(QStringLiteral("nada.zpl"));
        // The control character \x01 counts as blank along with spaces, tabs and line ends. With
        // nothing to print, the file must not even be created.
        EnviarParaPorta(QStringLiteral(" \t\r\n\x01 "), vazio);
        QVERIFY(!QFile::exists(vazio));
        QCOMPARE(m_cups.trabalhos().size(), 0);
    }

    // Only "TSPRN" exactly is the spooler: "tsprn" is a file of the current directory.
    void minusculasNaoSaoSpooler()
    {
        EnviarParaPorta(QStringLiteral("^XA^XZ"), QStringLiteral("tsprn"));
        QCOMPARE(conteudo(QDir::current().filePath(QStringLiteral("tsprn"))), QByteArray("^XA^XZ\r\n"));
        // Jobs reach the server asynchronously. Without the wait, a count of zero would hold even
        // if a job were on its way.
        QTest::qWait(200);
        QCOMPARE(m_cups.trabalhos().size(), 0);
    }

    // A pseudo-terminal takes the place of a printer on a character device, so the bytes that
    // arrive can be read at the other end.
    void dispositivo()
    {
        Pty linha;
        QVERIFY(linha.valido());
        // A terminal's default output processing turns LF into CR LF, which would make the label
        // end in CR CR LF. Raw mode leaves the bytes alone.
        linha.modoBruto();
        EnviarParaPorta(QStringLiteral("^XA^FDé^FS^XZ"), linha.caminho());
        const QByteArray esperado = QStringLiteral("^XA^FDé^FS^XZ\r\n").toUtf8();
        // The length to wait for is counted in bytes, not characters: é takes two in UTF-8.
        QCOMPARE(linha.recebe(int(esperado.size())), esperado);
    }

    // Each call is one raw job on the default destination, byte for byte.
    void spooler()
    {
        // The text mixes an accented word with a loose ^ and ~, the characters that introduce ZPL
        // commands, to show that the spooler path alters none of them.
        const QString zpl = QStringLiteral("^XA^FO20,20^A0N,30,30^FDAção ^ ~ 1^FS^XZ");
        EnviarParaPorta(zpl, QStringLiteral("TSPRN"));
        EnviarParaPorta(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
        // Both jobs must have arrived before they are read by index.
        QVERIFY(m_cups.esperaTrabalhos(2));
        QCOMPARE(m_cups.trabalhos().at(0), (zpl + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(m_cups.trabalhos().at(1), QByteArray("^XA^XZ\r\n"));
        // The length is given because the data starts with a zero byte; taken as a C string it
        // would be empty. The spooler function adds no line end of its own, unlike
        // EnviarParaPorta.
        QVERIFY(plataforma::imprimeNoSpooler(QStringLiteral("t"), QByteArray("\x00\x01raw", 5), nullptr));
        QVERIFY(m_cups.esperaTrabalhos(3));
        QCOMPARE(m_cups.trabalhos().at(2), QByteArray("\x00\x01raw", 5));
    }

    // The rows cover the three messages by the stage that fails: no port to connect to, a port
    // that cannot be opened, and a port that opens but does not take the data.
    void falhas_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        // The two spaces in the message are right: the empty port name stands between them.
        QTest::newRow("porta vazia") << "" << "Problemas ao abrir conexão com a porta  da impressora !";
        QTest::newRow("pasta inexistente") << "/nao/existe/etq" << "Problemas ao abrir a porta /nao/existe/etq da impressora !";
        QTest::newRow("pasta") << "/tmp" << "Problemas ao abrir a porta /tmp da impressora !";
        // On Linux /dev/full opens normally and fails each write for lack of space, so the failure
        // comes at the sending stage and not at the opening.
        QTest::newRow("dispositivo cheio") << "/dev/full" << "Problemas ao enviar dados para a impressora !";
    }
    void falhas()
    {
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        QCOMPARE(mensagemDe([&] { EnviarParaPorta(QStringLiteral("^XA^XZ"), porta); }), mensagem);
    }

    // A stopped queue refuses the job (a label must not wait in a queue nobody prints from);
    // an unreachable spooler has no destination.
    void spoolerIndisponivel()
    {
        QVERIFY2(m_cups.paraFila(), qPrintable(m_cups.erro()));
        QCOMPARE(mensagemDe([] { EnviarParaPorta(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN")); }),
                 QStringLiteral("Problemas ao abrir a porta TSPRN da impressora !"));
        // Once the queue is resumed the same call must go through, which ties the refusal to the
        // stopped queue and leaves the server usable for the tests that follow.
        QVERIFY2(m_cups.retomaFila(), qPrintable(m_cups.erro()));
        EnviarParaPorta(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
        QVERIFY(m_cups.esperaTrabalhos(1));

        const QByteArray servidor = qgetenv("CUPS_SERVER");
        // The CUPS client library takes its server from this variable. The path names a socket
        // that does not exist, so no connection can be made.
        qputenv("CUPS_SERVER", m_pasta.filePath(QStringLiteral("sem-cups.sock")).toUtf8());
        const QString m = mensagemDe([] { EnviarParaPorta(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN")); });
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the later tests pointing at the dead socket.
        qputenv("CUPS_SERVER", servidor);
        QCOMPARE(m, QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
    }

    // The station's dialog: preselection without regard to case, the choice only with OK.
    void dialogoImpressora()
    {
        TF_Impressora d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Configurações de Impressão"));
        d.selecionaPorta(QStringLiteral("tsprn"));
        QCOMPARE(d.cbPortaImpressao->currentText(), QStringLiteral("TSPRN"));
        // A port that is not in the list leaves nothing selected, index -1, and OK stays disabled
        // until there is a choice.
        d.selecionaPorta(QStringLiteral("LPT4"));
        QCOMPARE(d.cbPortaImpressao->currentIndex(), -1);
        QVERIFY(!d.btnOK->isEnabled());

        // The dialog is run twice with the same change of port, once confirmed and once left
        // through the other button.
        for (const bool ok : {true, false}) {
            QString porta = QStringLiteral("TSPRN");
            // EscolhePortaImpressora does not return while its modal dialog is open, so the script
            // is queued first. The timer fires inside the dialog's own event loop and finds it as
            // the active modal widget.
            QTimer::singleShot(0, [ok] {
                auto *dialogo = qobject_cast<TF_Impressora *>(QApplication::activeModalWidget());
                QVERIFY(dialogo);
                QCOMPARE(dialogo->cbPortaImpressao->currentText(), QStringLiteral("TSPRN"));
                dialogo->cbPortaImpressao->setCurrentText(QStringLiteral("COM2"));
                if (ok)
                    dialogo->btnOK->click();
                else
                    dialogo->B_Sair->click();
            });
            QCOMPARE(EscolhePortaImpressora(porta), ok);
            // On cancel the caller's variable keeps its former value, although another port had
            // been chosen in the dialog.
            QCOMPARE(porta, ok ? QStringLiteral("COM2") : QStringLiteral("TSPRN"));
        }
    }

    // The ANSI code page is Windows-1252: its letters of 0x80-0x9F too; what it lacks is '?'.
    void ansi_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0x80-0x9F") << "€‘’“”–—Š" << QByteArray("\x80\x91\x92\x93\x94\x96\x97\x8a");
        QTest::newRow("letras do Latin-1") << "Ação É ü" << QByteArray("A\xe7\xe3o \xc9 \xfc");
        // The emoji is two UTF-16 units but must give a single question mark, so the replacement
        // counts characters and not units.
        QTest::newRow("fora da página") << "a☃b😀c" << QByteArray("a?b?c");
    }
    void ansi()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextoAnsi(texto), bytes);
        // A question mark put in for a lost character cannot be turned back, so only rows without
        // one are checked in both directions.
        if (!bytes.contains('?'))
            QCOMPARE(TextoDeAnsi(bytes), texto);
    }

    // The port is what follows the [PORTA] tag on the first line. The end of line may be missing,
    // blanks alone count as no port, and later lines are ignored.
    void arquivoPortaGrf_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("porta");
        QTest::newRow("sem quebra") << QByteArray("[PORTA] LPT2") << "LPT2";
        QTest::newRow("só brancos") << QByteArray("[PORTA]    ") << "";
        QTest::newRow("primeira linha") << QByteArray("[PORTA] COM1\r\nLPT1") << "COM1";
        QTest::newRow("compartilhamento") << QByteArray("[PORTA] \\\\srv\\zebra") << "\\\\srv\\zebra";
        // The literal is split after \x93 because the A that follows is a hexadecimal digit and
        // would be taken into the escape.
        QTest::newRow("windows-1252") << QByteArray("[PORTA] Zebra \x96 \x80 \x93" "A\x94 A\xe7\xe3o") << "Zebra – € “A” Ação";
    }
    void arquivoPortaGrf()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, porta);
        QFile f(CaminhoPortaGrf());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        // Closing flushes the buffered bytes to disk before LePortaGrf opens the file for itself.
        f.close();
        QCOMPARE(LePortaGrf(), porta);
    }

    // OK refuses an empty port and keeps the file; a typed name is stored as typed.
    void dialogoPortaGrf()
    {
        // The rows of the previous test leave a port file behind; without removing it the dialog
        // would not start empty.
        QFile::remove(CaminhoPortaGrf());
        TF_PortaImpressao7 d;
        d.show();
        QCOMPARE(d.ComboBox1->currentText(), QString());
        {
            CaixasRoteiro caixas;
            // The expected message box is announced before the click, since the click is what
            // raises it.
            caixas.espera(CaixasRoteiro::Tipo::Mensagem);
            d.B_OK->click();
            QCOMPARE(caixas.vistas().at(0).texto, QStringLiteral("A porta de impressão não foi selecionada!"));
        }
        QVERIFY(d.isVisible());
        // The refusal must come before the file is touched: it was removed above and must not have
        // been created.
        QVERIFY(!QFile::exists(CaminhoPortaGrf()));
        d.ComboBox1->setCurrentText(QStringLiteral("\\\\srv\\Zebra Ação – €"));
        d.B_OK->click();
        QVERIFY(!d.isVisible());
        // the plants' ANSI code page, Windows-1252
        QCOMPARE(conteudo(CaminhoPortaGrf()), QByteArray("[PORTA] \\\\srv\\Zebra A\xe7\xe3o \x96 \x80"));

        // A second dialog reads the file the first one wrote, which closes the round trip through
        // Windows-1252, dash and euro sign included.
        TF_PortaImpressao7 outra;
        outra.show();
        QCOMPARE(outra.ComboBox1->currentText(), QStringLiteral("\\\\srv\\Zebra Ação – €"));
    }
};

QTEST_MAIN(TstSaidaPorta)
#include "tst_saida_porta.moc"
