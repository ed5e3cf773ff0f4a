// Command-line preview of a ZPL label file:
//   pcr-zpl-preview LABEL.zpl OUT.png [--dpi 203|300|600]
// Writes the first label to OUT.png and any further ones to OUT-2.png, OUT-3.png, ...; the
// renderer's warnings go to the standard error. Exit status 0 when every label was written,
// 1 on a usage, read or write error, 2 when the file holds no label.
#include "labels/zpl/RenderizadorZpl.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // no display needed: the images are drawn off screen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Desenha as etiquetas de um arquivo ZPL em PNG."));
    cl.addHelpOption();
    cl.addOption({QStringLiteral("dpi"), QStringLiteral("Resolução da impressora: 203, 300 ou 600."),
                  QStringLiteral("dpi"), QStringLiteral("203")});
    cl.addPositionalArgument(QStringLiteral("etiqueta"), QStringLiteral("Arquivo ZPL."));
    cl.addPositionalArgument(QStringLiteral("saida"), QStringLiteral("Imagem PNG."));
    cl.process(app);
    const QStringList args = cl.positionalArguments();
    const int dpi = cl.value(QStringLiteral("dpi")).toInt();
    if (args.size() != 2 || (dpi != 203 && dpi != 300 && dpi != 600)) {
        std::fputs(qPrintable(cl.helpText()), stderr);
        return 1;
    }
    QFile entrada(args[0]);
    if (!entrada.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[0]), qPrintable(entrada.errorString()));
        return 1;
    }
    RenderizadorZpl renderizador(dpi);
    const ResultadoZpl r = renderizador.renderiza(entrada.readAll());
    for (const QString &a : r.avisos)
        std::fprintf(stderr, "aviso: %s\n", qPrintable(a));
    if (r.etiquetas.isEmpty()) {
        std::fprintf(stderr, "%s: nenhuma etiqueta (^XA ... ^XZ)\n", qPrintable(args[0]));
        return 2;
    }
    const QFileInfo saida(args[1]);
    for (qsizetype i = 0; i < r.etiquetas.size(); ++i) {
        const QString nome = i == 0 ? args[1]
                                    : saida.dir().filePath(QStringLiteral("%1-%2.%3")
                                                               .arg(saida.completeBaseName()).arg(i + 1)
                                                               .arg(saida.suffix().isEmpty() ? QStringLiteral("png") : saida.suffix()));
        if (!r.etiquetas[i].imagem.save(nome, "PNG")) {
            std::fprintf(stderr, "%s: não foi possível gravar\n", qPrintable(nome));
            return 1;
        }
        std::printf("%s\n", qPrintable(nome));
    }
    return 0;
}
