// The virtual label printer (in this process and as the program the demo runs) and the
// command-line preview.
#include "ImpressoraVirtual.h"
#include "support/LeitorCodigos.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// PCR_BUILD must hold the build directory in the environment. Unset, it reads as an empty string,
// so the path starts at '/' and the program is looked for there.
QString programa(const QString &caminho) { return qEnvironmentVariable("PCR_BUILD") + QLatin1Char('/') + caminho; }

// Sends the blocks through one raw connection, each written and flushed apart, then closes it.
bool envia(quint16 porta, const QList<QByteArray> &blocos)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(5000))
        return false;
    for (const QByteArray &b : blocos) {
        s.write(b);
        if (!s.waitForBytesWritten(5000))
            return false;
        QTest::qWait(20);  // the printer sees the blocks as separate reads
    }
    s.disconnectFromHost();
    // A socket with nothing left to send can be unconnected by the time disconnectFromHost()
    // returns, and waitForDisconnected() returns false on such a socket. The state is therefore
    // tested first, or a completed send would count as a failure.
    return s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(5000);
}

// A file that can't be opened gives an empty array. The labels compared with it aren't empty, so a
// missing file fails the comparison.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ~DG declares 8 bytes in total and 1 per row, hence 8 rows of 8 dots. It stores a graphic and
// prints no label.
const QByteArray kLogo = "~DGR:LOGO.GRF,8,1,FF818181818181FF\r\n";
// Recalls the graphic of kLogo at twice its size, so kLogo has to reach the same printer first for
// the label to come out without a warning.
const QByteArray kEtiqueta1 = "^XA^PW400^LL200^FO10,10^XGR:LOGO.GRF,2,2^FS^FO60,20^BY2^BCN,80,N,N,N^FDABC123^FS^XZ";
// ^ZZ is there to be unknown: the label still prints, with exactly one warning.
const QByteArray kEtiqueta2 = "^XA^PW200^LL80^FO10,10^A0N,30^FDSegunda^FS^ZZ^XZ";

} // namespace

class TstFerramentasZpl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void impressoraGravaCadaEtiqueta()
    {
        QTemporaryDir pasta;
        ImpressoraVirtual impressora(pasta.path(), 203);
        // Port 0 lets the system choose a free port, which porta() then gives to the sender.
        QVERIFY(impressora.escuta(0));
        QSignalSpy gravadas(&impressora, &ImpressoraVirtual::etiquetaGravada);

        // the graphic goes in one job, the labels in the next, the first label cut in two reads
        QVERIFY(envia(impressora.porta(), {kLogo}));
        // The cut after 30 bytes falls inside the name LOGO of ^XGR:LOGO.GRF, so the start of a
        // command has to be kept until the next read. The line break between the labels belongs to
        // neither stored .zpl.
        QVERIFY(envia(impressora.porta(), {kEtiqueta1.left(30), kEtiqueta1.mid(30) + "\r\n" + kEtiqueta2}));
        // The printer lives in this thread, so its sockets advance only while the event loop runs.
        // QTRY_COMPARE runs it while waiting.
        QTRY_COMPARE(gravadas.size(), 2);

        const QDir d(pasta.path());
        // Four files for two labels also show that the job with the graphic alone wrote nothing.
        QCOMPARE(d.entryList(QDir::Files, QDir::Name),
                 (QStringList{"etiqueta-000001.png", "etiqueta-000001.zpl", "etiqueta-000002.png", "etiqueta-000002.zpl"}));
        QCOMPARE(conteudo(d.filePath("etiqueta-000001.zpl")), kEtiqueta1);
        QCOMPARE(conteudo(d.filePath("etiqueta-000002.zpl")), kEtiqueta2);
        QCOMPARE(gravadas[0][0].toString(), d.filePath("etiqueta-000001.png"));
        // No warning here means that the graphic sent over the first connection was found by a
        // label of the second.
        QCOMPARE(gravadas[0][1].toStringList(), QStringList());
        QCOMPARE(gravadas[1][1].toStringList(), QStringList{"Comando desconhecido ignorado: ^ZZ"});

        const QImage png(d.filePath("etiqueta-000001.png"));
        QCOMPARE(png.size(), QSize(400, 200));
        QCOMPARE(LeitorCodigos::comZbar(png), QStringList{"ABC123"});
        // the stored graphic, magnified twice: a 16-dot frame
        QCOMPARE(qGray(png.pixel(10, 10)), 0);
        // The magnified graphic covers 8 x 2 = 16 dots from 10, so 25 is its last column and row.
        QCOMPARE(qGray(png.pixel(25, 25)), 0);
        QCOMPARE(qGray(png.pixel(17, 17)), 255);

        // a printer started again on the folder goes on numbering after what is there
        ImpressoraVirtual outra(pasta.path(), 203);
        QVERIFY(outra.escuta(0));
        QSignalSpy gravadasOutra(&outra, &ImpressoraVirtual::etiquetaGravada);
        QVERIFY(envia(outra.porta(), {kEtiqueta2}));
        QTRY_COMPARE(gravadasOutra.size(), 1);
        // Number 3 although this object has written nothing yet: the count comes from the folder,
        // and starting at 1 would overwrite a label.
        QCOMPARE(gravadasOutra[0][0].toString(), d.filePath("etiqueta-000003.png"));
    }

    // A label that changes the command prefix prints when its end arrives, the connection still
    // open; the prefix stays changed for the next label, as on the printer, until set back.
    void prefixoTrocadoComConexaoAberta()
    {
        QTemporaryDir pasta;
        ImpressoraVirtual impressora(pasta.path(), 203);
        QVERIFY(impressora.escuta(0));
        QSignalSpy gravadas(&impressora, &ImpressoraVirtual::etiquetaGravada);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, impressora.porta());
        QVERIFY(s.waitForConnected(5000));
        // After ^CC~ the commands start with '~'. The closing ~XZ is split by a line break, which
        // has to be skipped when looking for the end yet kept in the stored bytes.
        const QByteArray primeira = "^XA^CC~~PW200~LL100~FO10,10~GB50,50,50~FS~X\r\nZ";
        s.write(primeira.left(40));
        QVERIFY(s.waitForBytesWritten(5000));
        // Runs the event loop so that the first 40 bytes, which end inside ~FS, are read apart
        // from the rest.
        QTest::qWait(50);
        s.write(primeira.mid(40) + "~XA~PW200~LL100~FO100,10~GB20,20,20~FS~XZ~CC^");
        QVERIFY(s.waitForBytesWritten(5000));
        QTRY_COMPARE(gravadas.size(), 2);
        // Both labels were written without the sender closing, so the end command triggers the
        // printing and not the disconnection.
        QCOMPARE(s.state(), QAbstractSocket::ConnectedState);
        const QDir d(pasta.path());
        QCOMPARE(conteudo(d.filePath("etiqueta-000001.zpl")), primeira);
        const QImage segunda(d.filePath("etiqueta-000002.png"));
        QCOMPARE(qGray(segunda.pixel(105, 15)), 0);
        QCOMPARE(gravadas[1][1].toStringList(), QStringList());
        // Prints only if the ~CC^ sent after the second label has put '^' back as the prefix.
        s.write("^XA^PW200^LL100^FO10,10^GB5,5,5^FS^XZ");
        QVERIFY(s.waitForBytesWritten(5000));
        QTRY_COMPARE(gravadas.size(), 3);
        s.disconnectFromHost();
    }

    void programaDaImpressora()
    {
        QTemporaryDir pasta;
        QProcess p;
        p.start(programa("tools/impressora/pcr-impressora-virtual"),
                {"--pasta", pasta.path(), "--porta", "0", "--dpi", "300"});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(10000));
        // The first line of output has to be "porta " and a number: with port 0 asked for, it is
        // how the test learns where to connect. mid(6) below skips the six characters of the word
        // and space.
        const QByteArray linha = p.readLine().trimmed();
        QVERIFY2(linha.startsWith("porta "), linha.constData());
        QVERIFY(envia(quint16(linha.mid(6).toUInt()), {kEtiqueta2}));
        QTRY_VERIFY(QFile::exists(pasta.filePath("etiqueta-000001.png")));
        QByteArray saida;
        // The file can exist before its line is printed, and readAll() empties the pipe, so each
        // retry adds to what was read before.
        QTRY_VERIFY((saida += p.readAll()).contains("etiqueta " + pasta.filePath("etiqueta-000001.png").toUtf8()));
        // QImage keeps whole dots per metre: 300 dpi is stored as 11811, which gives 299.9994 on
        // the way back, hence the rounding.
        QCOMPARE(qRound(QImage(pasta.filePath("etiqueta-000001.png")).dotsPerMeterX() * 0.0254), 300);
        p.kill();
        p.waitForFinished();
    }

    void previaPelaLinhaDeComando_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<int>("saida");
        QTest::addColumn<QStringList>("imagens");
        // The logo is never loaded here, yet the status expected is 0: a graphic that is not found
        // doesn't make the command fail.
        QTest::newRow("duas etiquetas") << kEtiqueta1 + kEtiqueta2 << QStringList{} << 0
                                        << QStringList{"previa.png", "previa-2.png"};
        QTest::newRow("600 dpi") << kEtiqueta2 << QStringList{"--dpi", "600"} << 0 << QStringList{"previa.png"};
        // Input that is read but holds no label gives 2, while an unsupported resolution, in the
        // next row, gives 1.
        QTest::newRow("sem etiqueta") << kLogo << QStringList{} << 2 << QStringList{};
        QTest::newRow("resolução inválida") << kEtiqueta2 << QStringList{"--dpi", "150"} << 1 << QStringList{};
    }
    void previaPelaLinhaDeComando()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(QStringList, opcoes);
        QFETCH(int, saida);
        QFETCH(QStringList, imagens);
        QTemporaryDir pasta;
        QFile f(pasta.filePath("etiqueta.zpl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(zpl);
        f.close();
        QProcess p;
        p.start(programa("tools/previa_zpl/pcr-zpl-preview"), QStringList{f.fileName(), pasta.filePath("previa.png")} + opcoes);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), saida);
        QStringList gravadas = QDir(pasta.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
        // The rows list the images in label order, but by name previa-2.png comes before
        // previa.png, since '-' sorts before '.'.
        std::sort(imagens.begin(), imagens.end());
        QCOMPARE(gravadas, imagens);
        if (imagens.contains("previa-2.png"))
            QCOMPARE(LeitorCodigos::comZbar(QImage(pasta.filePath("previa.png"))), QStringList{"ABC123"});
    }
};

QTEST_MAIN(TstFerramentasZpl)
#include "tst_ferramentas_zpl.moc"
