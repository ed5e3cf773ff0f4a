// The preview of the last label sent, as the printer dialog shows it: ZPL drawn at the resolution
// it was filled for, several labels one below the other, fixed-width labels as text, the
// renderer's warnings, and nothing before the first label.
#include "labels/PreviaEtiqueta.h"
#include "labels/TF_Impressora.h"
#include "support/LeitorCodigos.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

// The test table stores its cells by meta-type, so the enum is declared to Qt here, at namespace
// scope and ahead of the first addColumn that names it.
Q_DECLARE_METATYPE(PreviaEtiqueta::Tipo)
Q_DECLARE_METATYPE(QList<QByteArray>)

class TstPreviaEtiqueta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the label as it was sent and everything expected of its preview. The values
    // must follow the order of the columns, and the column names must match the QFETCH names in
    // previa().
    void previa_data()
    {
        QTest::addColumn<bool>("enviada");
        QTest::addColumn<bool>("fixa");
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<PreviaEtiqueta::Tipo>("tipo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QSize>("tamanho");    // of the image, in dots
        QTest::addColumn<QStringList>("codigos");  // read back from the image
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aviso");    // one warning that must be listed

        using T = PreviaEtiqueta::Tipo;
        // A label of 400 by 300 dots with one Code 128 barcode, whose value 0042 can be read back
        // from the drawn image.
        const QByteArray codigo = "^XA^PW400^LL300^FO20,20^BY2^BCN,100,Y,N,N^FD0042^FS^XZ\r\n";
        // With enviada false, previa() passes an empty optional instead of a label with empty
        // data. The empty QSize makes it skip the checks on the image size.
        QTest::newRow("nada impresso") << false << false << QByteArray() << QString() << T::Nenhuma
                                       << "Nenhuma etiqueta impressa ainda." << QSize() << QStringList() << QString() << QString();
        QTest::newRow("203 dpi") << true << false << codigo << "1" << T::Imagem << "Porta TSPRN, 203 dpi" << QSize(400, 300)
                                 << QStringList{"0042"} << QString() << QString();
        // The same bytes under resolution code 3 must keep the 400 by 300 dots; only the density
        // recorded in the image differs from the row above.
        QTest::newRow("600 dpi") << true << false << codigo << "3" << T::Imagem << "Porta TSPRN, 600 dpi" << QSize(400, 300)
                                 << QStringList{"0042"} << QString() << QString();
        // The expected height is 300 + 16 + 200 = 516 dots: both labels and a gap of 16 between
        // them. Both codes must be readable from the one image.
        QTest::newRow("duas etiquetas, uma abaixo da outra")
            << true << false << codigo + "^XA^PW400^LL200^FO20,20^BY2^BCN,80,N,N,N^FD0043^FS^XZ\r\n" << "1" << T::Imagem
            << "Porta TSPRN, 203 dpi" << QSize(400, 300 + 16 + 200) << QStringList{"0042", "0043"} << QString() << QString();
        // A command the renderer cannot draw does not cost the preview: the 200 by 100 image still
        // comes, with one warning that contains the command's name.
        QTest::newRow("comando não desenhado") << true << false << QByteArray("^XA^PW200^LL100^TBN,10,10^FDx^FS^XZ") << "1"
                                               << T::Imagem << "Porta TSPRN, 203 dpi" << QSize(200, 100) << QStringList()
                                               << QString() << "TB";
        // An unknown resolution code falls back to 203 dpi and still gives an image, but the
        // fallback must be reported as a warning.
        QTest::newRow("resolução desconhecida") << true << false << codigo << "7" << T::Imagem << "Porta TSPRN, 203 dpi"
                                                << QSize(400, 300) << QStringList{"0042"} << QString()
                                                << "Resolução da impressora desconhecida (7): desenhada a 203 dpi";
        // Data with no complete label turns the preview into text that shows the bytes as they
        // came, and the warning tells why there is no image.
        QTest::newRow("ZPL sem etiqueta") << true << false << QByteArray("~JA texto solto") << "1" << T::Texto
                                          << "Porta TSPRN, 203 dpi" << QSize() << QStringList() << "~JA texto solto"
                                                   << "Nenhuma etiqueta completa (^XA ... ^XZ) nos dados enviados";
        // The bytes E7 and E3 are ç and ã in the ANSI page, so the text must come out decoded and
        // not read as UTF-8. The resolution is empty, and the caption names the fixed width where
        // the other rows name the dpi.
        QTest::newRow("largura fixa em ANSI") << true << true << QByteArray("SEQ: 0007  Ma\xe7\xe3\r\n12,50\r\n") << QString()
                                              << T::Texto << "Porta TSPRN, etiqueta de largura fixa" << QSize() << QStringList()
                                              << QString::fromUtf8("SEQ: 0007  Maçã\r\n12,50\r\n") << QString();
    }
    // Checks each row twice: first the structure that MontaPreviaEtiqueta returns, then the dialog
    // fed with that same structure, so a failure shows which of the two went wrong.
    void previa()
    {
        QFETCH(bool, enviada);
        QFETCH(bool, fixa);
        QFETCH(QByteArray, dados);
        QFETCH(QString, resolucao);
        QFETCH(PreviaEtiqueta::Tipo, tipo);
        QFETCH(QString, rotulo);
        QFETCH(QSize, tamanho);
        QFETCH(QStringList, codigos);
        QFETCH(QString, texto);
        QFETCH(QString, aviso);

        std::optional<EtiquetaEnviada> etiqueta;
        if (enviada)
            etiqueta = EtiquetaEnviada{fixa ? EtiquetaEnviada::Formato::LarguraFixa : EtiquetaEnviada::Formato::Zpl, dados,
                                       resolucao, QStringLiteral("TSPRN")};
        const PreviaEtiqueta previa = MontaPreviaEtiqueta(etiqueta);
        QCOMPARE(previa.tipo, tipo);
        // Code 3 alone means 600 here. The other rows, the unknown code 7 among them, are expected
        // at 203.
        const int dpi = resolucao == QLatin1String("3") ? 600 : 203;
        // the dots of a label are the same at any resolution; its size in inches is not
        if (!tamanho.isEmpty()) {
            QCOMPARE(previa.imagem.size(), tamanho);
            // Qt keeps the density in dots per metre, and an inch is 0.0254 m: 203 dpi gives 7992
            // and 600 dpi gives 23622 after rounding.
            QCOMPARE(previa.imagem.dotsPerMeterX(), qRound(dpi / 0.0254));
        }
        // Runs for the rows without an image too, where the list must be empty. The result is
        // sorted so that the order in which the reader finds the codes does not matter; the
        // expected lists must therefore be written in sorted order.
        QStringList lidos = LeitorCodigos::comZbar(previa.imagem);
        lidos.sort();
        QCOMPARE(lidos, codigos);
        QCOMPARE(previa.texto, texto);
        // An empty aviso demands that there be no warning at all. Otherwise exactly one warning
        // must contain the fragment, while unrelated warnings beside it are tolerated.
        if (aviso.isEmpty())
            QCOMPARE(previa.avisos, QStringList());
        else
            QVERIFY2(previa.avisos.filter(aviso).size() == 1, qPrintable(previa.avisos.join(u'|')));

        // The dialog shows only what the preview holds.
        TF_Impressora d;
        d.mostraPrevia(previa);
        // isVisible() is true only once the window itself is shown, so the dialog has to be on
        // screen before the visibility checks below.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.lblPrevia->text(), rotulo);
        QCOMPARE(d.imgPrevia->isVisible(), tipo == PreviaEtiqueta::Tipo::Imagem);
        QCOMPARE(d.memPrevia->isVisible(), tipo == PreviaEtiqueta::Tipo::Texto);
        // QPlainTextEdit gives its lines back separated by a plain line feed, so the CR LF of the
        // expected text is converted before comparing.
        QCOMPARE(d.memPrevia->toPlainText(), QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(d.lstAvisos->isVisible(), !previa.avisos.isEmpty());
        QCOMPARE(d.lstAvisos->count(), previa.avisos.size());
        if (tipo == PreviaEtiqueta::Tipo::Imagem) {
            // The drawing must stay inside the widget and fill it in at least one direction. A 400
            // by 300 image scaled in proportion into a 200 by 200 area takes 200 by 150 and passes
            // on its width.
            const QRect area = d.imgPrevia->areaDesenhada();
            QVERIFY(d.imgPrevia->contentsRect().contains(area));
            QVERIFY(area.width() == d.imgPrevia->contentsRect().width() || area.height() == d.imgPrevia->contentsRect().height());
        }
    }

    // The dialog shows the layout check's verdict on the label beside the preview: barcodes read
    // back, elements inside the label, graphics of the layout's packages (handed in).
    void veredicto_data()
    {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<QList<QByteArray>>("graficos");
        QTest::addColumn<QString>("veredicto");
        QTest::addColumn<QStringList>("falhas");  // each item starts so
        // Two bytes of graphic at one byte per row: two rows of eight dots, FF solid and 81 with
        // only the end dots set.
        const QList<QByteArray> logo{"~DGR:LOGO.GRF,2,1,FF81"};
        QTest::newRow("limpa") << QByteArray("^XA^PW400^LL300^FO20,20^BY2^BCN,100,Y,N,N^FD0042^FS^XZ") << QList<QByteArray>{}
                               << "Verificação: sem falhas (1 código(s) lido(s) e conferido(s))" << QStringList{};
        // Even the most compact Code 128 of four digits takes 57 modules, 114 dots at ^BY2, and
        // only 100 dots remain between x = 300 and the edge at 400.
        QTest::newRow("código além da borda") << QByteArray("^XA^PW400^LL300^FO300,20^BY2^BCN,100,Y,N,N^FD0042^FS^XZ")
                                              << QList<QByteArray>{} << "Verificação: 1 falha(s)"
                                              << QStringList{QStringLiteral("fora da etiqueta: ^BC em 300,20")};
        // This label and the next are the same bytes; only the graphics handed in differ, so the
        // verdict depends on them alone. A label without barcodes can still be free of failures,
        // with a count of 0.
        QTest::newRow("gráfico do pacote do layout") << QByteArray("^XA^PW400^LL300^FO20,20^XGR:LOGO.GRF,4,4^FS^XZ") << logo
                                                     << "Verificação: sem falhas (0 código(s) lido(s) e conferido(s))" << QStringList{};
        QTest::newRow("gráfico sem pacote") << QByteArray("^XA^PW400^LL300^FO20,20^XGR:LOGO.GRF,4,4^FS^XZ") << QList<QByteArray>{}
                                            << "Verificação: 1 falha(s)"
                                            << QStringList{QStringLiteral("gráfico não carregado: ^XG em 20,20 chama R:LOGO.GRF")};
    }
    void veredicto()
    {
        QFETCH(QByteArray, dados);
        QFETCH(QList<QByteArray>, graficos);
        QFETCH(QString, veredicto);
        QFETCH(QStringList, falhas);
        // The resolution and the port stay fixed, since the rows vary only the label and the
        // graphics.
        const PreviaEtiqueta previa
            = MontaPreviaEtiqueta(EtiquetaEnviada{EtiquetaEnviada::Formato::Zpl, dados, QStringLiteral("1"), QStringLiteral("TSPRN")},
                                  graficos);
        QCOMPARE(previa.veredicto, veredicto);
        TF_Impressora d;
        d.mostraPrevia(previa);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.lblVerificacao->text(), veredicto);
        // The verdict is shown even when nothing failed, whereas the list of failures is hidden
        // when it is empty.
        QVERIFY(d.lblVerificacao->isVisible());
        QCOMPARE(d.lstFalhas->count(), falhas.size());
        QCOMPARE(d.lstFalhas->isVisible(), !falhas.isEmpty());
        // Only the start of each item is compared, so an item may carry further detail after it.
        // The count was compared above, which guarantees that item(i) exists.
        for (int i = 0; i < falhas.size(); ++i)
            QVERIFY2(d.lstFalhas->item(i)->text().startsWith(falhas[i]), qPrintable(d.lstFalhas->item(i)->text()));
    }
};

// Widgets are shown, so the test needs the full QApplication that QTEST_MAIN creates here.
QTEST_MAIN(TstPreviaEtiqueta)
#include "tst_previa_etiqueta.moc"
