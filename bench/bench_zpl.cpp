// Times the ZPL preview of a typical identification label (a dozen text fields, one Code 128,
// one graphic, boxes) at each resolution, then one label per barcode kind and two very long texts
// at 203 dpi; prints medians beside last round's and the 203 dpi median beside its target.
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

// Labels of one barcode each, and last round's median for them measured on this machine with
// the same labels (ms; 0 = not drawn then).
struct Tipo { const char *nome; QByteArray campo; double anterior; };
const Tipo kTipos[] = {
    {"GS1-128", "^BY3^BCN,120,Y,N,N^FD>;>8010950110153000317261231>6>810ABC123^FS", 1.52},
    {"GS1-128 modo D", "^BY3^BCN,120,Y,N,N,D^FD(01)09501101530003(10)ABC(21)345678^FS", 6.08},
    {"Code 39", "^BY2,2.5^B3N,Y,120,Y,N^FDABC-123^FS", 3.60},
    {"UPC-A", "^BY3^BUN,120,Y,N,Y^FD01234567890^FS", 0},
    {"PDF417", "^BY2^B7N,6,3,6,,N^FDLOTE 2026/000123 BRINCO 105123456789012 PESO 285,4^FS", 0},
    {"DataMatrix GS1", "^BXN,8,200,,,,_^FD_10109501101530003_110ABC_121345^FS", 1.85},
    {"QR", "^BQN,2,6^FDQA,https://exemplo.local/lote/2026/000123^FS", 3.54},
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template<typename F>
std::vector<double> mede(int vezes, F &&f)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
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
        std::printf(" (rodada anterior: mediana %.2f ms)\n", dpi == 203 ? 1.76 : dpi == 300 ? 12.10 : 114.92);
    }
    RenderizadorZpl r(203);
    for (const Tipo &t : kTipos) {
        const QByteArray zpl = "^XA^PW812^LL609^FO40,40" + t.campo + "^XZ";
        if (const ResultadoZpl res = r.renderiza(zpl); !res.avisos.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", t.nome, qPrintable(res.avisos.join(QStringLiteral("; "))));
            return 1;
        }
        const double m = mediana(mede(vezes, [&] { r.renderiza(zpl); }));
        if (t.anterior > 0)
            std::printf("%-16s 203 dpi: mediana %.2f ms (rodada anterior: %.2f ms)\n", t.nome, m, t.anterior);
        else
            std::printf("%-16s 203 dpi: mediana %.2f ms (rodada anterior: não desenhado)\n", t.nome, m);
    }
    // Long texts: a word cut into many lines, a field of megabytes; time per size says linear.
    for (int n : {2000, 8000, 32000}) {
        const QByteArray zpl = "^XA^PW400^LL300^FO10,10^FB120,3,0,L^A0N,30,30^FD" + QByteArray(n, 'W') + "^FS^XZ";
        const double m = mediana(mede(5, [&] { r.renderiza(zpl); }));
        std::printf("palavra de %5d caracteres num ^FB estreito: mediana %.1f ms", n, m);
        if (n <= 8000)
            std::printf(" (rodada anterior: %d ms)", n == 2000 ? 147 : 1484);
        std::printf("\n");
    }
    for (int mb : {2, 10}) {
        const QByteArray zpl = "^XA^PW812^LL200^FO10,10^A0N,30,30^FD" + QByteArray(mb << 20, 'X') + "^FS^XZ";
        const double m = mediana(mede(3, [&] { r.renderiza(zpl); }));
        std::printf("campo de %2d MB: mediana %.0f ms, %.0f ms/MB (rodada anterior: 2 MB em 4 200 ms)\n", mb, m, m / mb);
    }
    return 0;
}
