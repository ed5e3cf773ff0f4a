// Times the check of one label (draw, hold every element against the label, read every barcode
// back) at 203 dpi, the figure that bounds a day's labels checked by pcr-verifica-layout: a
// typical identification label with one Code 128, and a label with GS1-128, QR and DataMatrix.
// Prints the medians beside the target and what a day of 4,000 labels takes at that pace.
//
//   bench_verifica_layout [--vezes N]
#include "labels/verificacao/VerificacaoEtiqueta.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kMetaMs = 30.0;  // per label, median, at 203 dpi

const QByteArray kTipica = "^XA^CI28^PW812^LL609"
                           "^FO20,20^GB772,569,3^FS"
                           "^FO30,30^A0N,34,34^FDIdentificação de Carcaça^FS"
                           "^FO30,80^A0N,28,28^FDSequência: 0042   Data: 15/12/2026^FS"
                           "^FO30,120^A0N,28,28^FDLote: 57   Brinco: 1052300097000017^FS"
                           "^FO30,160^A0N,28,28^FB700,2,0,L^FDResultado: EX - Exportação, destino União Europeia^FS"
                           "^FO30,260^BY3^BCN,150,Y,N,N^FD0042^FS"
                           "^XZ";
const QByteArray kTresCodigos = "^XA^CI28^PW812^LL609"
                                "^FO30,30^A0N,28,28^FDCarcaça 0042 - Lote 57^FS"
                                "^FO30,80^BY2^BCN,100,Y,N,N^FD>;>80109501101530003>810ABC123^FS"
                                "^FO30,260^BQN,2,5^FDQA,1052300097000017^FS"
                                "^FO400,260^BXN,8,200,,,,_^FD_10109501101530003_110ABC_121345^FS"
                                "^XZ";

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double mede(VerificadorEtiquetas &v, const QByteArray &zpl, int vezes, int &falhas)
{
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        const QList<EtiquetaVerificada> r = v.verifica(zpl);
        tempos.push_back(t.nsecsElapsed() / 1e6);
        falhas += int(r.value(0).falhas.size());
    }
    return mediana(tempos);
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
    VerificadorEtiquetas v(203);
    int falhas = 0;
    v.verifica(kTipica);  // fonts and caches warmed
    const double tipica = mede(v, kTipica, vezes, falhas);
    const double tres = mede(v, kTresCodigos, vezes, falhas);
    std::printf("verificação de uma etiqueta a 203 dpi (mediana de %d)\n", vezes);
    std::printf("  típica, 1 Code 128        %7.2f ms  (meta %.0f ms)\n", tipica, kMetaMs);
    std::printf("  GS1-128, QR e DataMatrix  %7.2f ms  (meta %.0f ms)\n", tres, kMetaMs);
    std::printf("  4.000 etiquetas típicas: %.0f s\n", tipica * 4000 / 1000);
    if (falhas)
        std::printf("  atenção: %d falhas encontradas nas etiquetas de medida\n", falhas);
    return 0;
}
