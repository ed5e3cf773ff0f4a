// Times the ZPL preview of a typical identification label (a dozen text fields, one Code 128,
// one graphic, boxes) at each resolution; prints the median, 90th percentile and minimum, and
// the 203 dpi median beside its target.
//
//   bench_zpl [--vezes N]
#include "labels/zpl/RenderizadorZpl.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A typical label at 203 dpi must be drawn within this (median), so the printer dialog opens at once.
constexpr double kMetaMs203 = 20.0;

QByteArray etiquetaTipica(int dpi)
{
    const double k = dpi / 203.0;
    auto n = [k](int v) { return QByteArray::number(qRound(v * k)); };
    QByteArray logo;
    for (int i = 0; i < 64; ++i)
        logo += i % 8 < 4 ? "FFFF0000FFFF0000" : "0000FFFF0000FFFF";
    QByteArray z = "^XA^CI28^PW" + n(812) + "^LL" + n(609) + "^LH0,0";
    z += "^FO" + n(20) + "," + n(20) + "^GB" + n(772) + "," + n(569) + "," + n(3) + "^FS";
    z += "^FO" + n(30) + "," + n(30) + "^GFA,512,512,8," + logo + "^FS";
    const char *rotulos[] = {"Frigorífico Modelo", "Lote: 2026/000123", "Sequência: 0042", "Brinco: 105123456789012",
                             "SISBOV: 123456", "Sexo: Macho", "Idade: 24-36 meses", "Raça: Nelore",
                             "Tipificação: C", "Destino: UE", "Data abate: 15/12/2026", "Peso: 285,4 kg"};
    int y = 40;
    for (const char *r : rotulos) {
        z += "^FO" + n(140) + "," + n(y) + "^A0N," + n(28) + "," + n(26) + "^FD" + r + "^FS";
        y += 34;
    }
    z += "^FO" + n(140) + "," + n(460) + "^BY" + n(3) + "^BCN," + n(90) + ",Y,N,N^FD>;105123456789012^FS";
    z += "^XZ";
    return z;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int vezes = 200;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--vezes")); i >= 0 && i + 1 < args.size())
        vezes = std::max(1, args[i + 1].toInt());
    for (int dpi : {203, 300, 600}) {
        RenderizadorZpl r(dpi);
        const QByteArray zpl = etiquetaTipica(dpi);
        r.renderiza(zpl);  // fonts loaded once, as in a running printer
        std::vector<double> ms;
        for (int i = 0; i < vezes; ++i) {
            QElapsedTimer t;
            t.start();
            const ResultadoZpl res = r.renderiza(zpl);
            ms.push_back(t.nsecsElapsed() / 1e6);
            if (res.etiquetas.size() != 1 || !res.avisos.isEmpty()) {
                std::fprintf(stderr, "etiqueta não desenhada: %s\n", qPrintable(res.avisos.join(QStringLiteral("; "))));
                return 1;
            }
        }
        std::sort(ms.begin(), ms.end());
        const double mediana = ms[ms.size() / 2];
        std::printf("etiqueta típica %d dpi: mediana %.2f ms, p90 %.2f ms, mínimo %.2f ms (%d vezes)", dpi, mediana,
                    ms[ms.size() * 9 / 10], ms.front(), vezes);
        if (dpi == 203)
            std::printf(" — meta ≤ %.0f ms: %s", kMetaMs203, mediana <= kMetaMs203 ? "atingida" : "NÃO atingida");
        std::printf("\n");
    }
    return 0;
}
