// Virtual label printer:
//   pcr-impressora-virtual --pasta DIR [--porta 9100] [--dpi 203|300|600]
// Listens on 127.0.0.1 (port 0 picks a free one), prints "porta N" once it listens, then one line
// per label written and per warning.
#include "ImpressoraVirtual.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable has to
    // be set before it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Impressora de etiquetas virtual: grava cada etiqueta recebida em .zpl e .png."));
    cl.addHelpOption();
    cl.addOption({QStringLiteral("pasta"), QStringLiteral("Pasta das etiquetas."), QStringLiteral("pasta")});
    cl.addOption({QStringLiteral("porta"), QStringLiteral("Porta TCP em 127.0.0.1 (0: uma livre)."),
                  QStringLiteral("porta"), QStringLiteral("9100")});
    cl.addOption({QStringLiteral("dpi"), QStringLiteral("Resolução: 203, 300 ou 600."), QStringLiteral("dpi"),
                  QStringLiteral("203")});
    cl.process(app);
    // toUInt clears portaOk for text or a negative number. The 65535 limit matters because of the
    // quint16 cast further down: 65536 would wrap to 0 and silently pick a free port. A dpi that
    // is no number becomes 0 and fails the same check.
    bool portaOk = false;
    const uint porta = cl.value(QStringLiteral("porta")).toUInt(&portaOk);
    const int dpi = cl.value(QStringLiteral("dpi")).toInt();
    if (!cl.isSet(QStringLiteral("pasta")) || !portaOk || porta > 65535 || (dpi != 203 && dpi != 300 && dpi != 600)) {
        std::fputs(qPrintable(cl.helpText()), stderr);
        return 1;
    }
    ImpressoraVirtual impressora(cl.value(QStringLiteral("pasta")), dpi);
    // Both signals are connected before the port opens, so no label or warning goes unreported.
    // Each handler flushes because stdout is block-buffered on a pipe, where a reading program
    // would otherwise wait for its lines.
    QObject::connect(&impressora, &ImpressoraVirtual::etiquetaGravada, [](const QString &png, const QStringList &avisos) {
        std::printf("etiqueta %s\n", qPrintable(png));
        for (const QString &a : avisos)
            std::printf("  aviso: %s\n", qPrintable(a));
        std::fflush(stdout);
    });
    QObject::connect(&impressora, &ImpressoraVirtual::aviso, [](const QString &a) {
        std::printf("aviso: %s\n", qPrintable(a));
        std::fflush(stdout);
    });
    if (!impressora.escuta(quint16(porta))) {
        std::fprintf(stderr, "porta %u: %s\n", porta, qPrintable(impressora.erro()));
        return 1;
    }
    // The port comes from the server, not from the option: with --porta 0 only the server knows
    // which one it got.
    std::printf("porta %u\n", impressora.porta());
    std::fflush(stdout);
    return app.exec();
}
