// Replays a slaughter day through real stations, readers, printer and service, and checks every
// row against the day's scenario (Replay.h). As a test: a short day with every fault; as a
// benchmark: a large day, for throughput and latency through the day.
//
//   pcr-replay [--semente N] [--animais N] [--estacoes N] [--sem-falhas] [--ritmo CABECAS_H]
//              [--planta etiqueta|cracha|mista] [--f12-tecla N] [--cenario ARQ.json] [--pasta DIR] [--manter]
//   pcr-replay --verifica DIR
//
// Needs a cluster (scripts/db.sh; PCR_PG_SOCK, PCR_PG_PORTA) and the build folder (PCR_BUILD)
// for pcr-host and the stand-in service; keys need an X server (DISPLAY) and xdotool. Ends with 0
// when there was no mismatch and every fault was injected and survived.
#include "Replay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PCR_BUILD"))
        qputenv("PCR_BUILD", QByteArrayLiteral(PCR_BUILD_PADRAO));
    if (qEnvironmentVariableIsEmpty("PCR_FONTE"))
        qputenv("PCR_FONTE", QByteArrayLiteral(PCR_FONTE_PADRAO));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Repete um dia de abate em estações reais e confere cada linha."));
    args.addHelpOption();
    args.addOption({QStringLiteral("semente"), QStringLiteral("Semente do cenário e das falhas."), QStringLiteral("n"), QStringLiteral("1")});
    args.addOption({QStringLiteral("animais"), QStringLiteral("Animais do dia."), QStringLiteral("n"), QStringLiteral("200")});
    args.addOption({QStringLiteral("estacoes"), QStringLiteral("Estações de trabalho."), QStringLiteral("n"), QStringLiteral("2")});
    args.addOption({QStringLiteral("sem-falhas"), QStringLiteral("Nenhuma falha injetada.")});
    args.addOption({QStringLiteral("ritmo"), QStringLiteral("Cabeças por hora por estação (0: o mais rápido possível)."),
                    QStringLiteral("n"), QStringLiteral("0")});
    args.addOption({QStringLiteral("cenario"), QStringLiteral("Cenário (JSON) a repetir em vez de gerar."), QStringLiteral("arquivo")});
    args.addOption({QStringLiteral("pasta"), QStringLiteral("Pasta do cenário, dos registros das estações e dos seus arquivos."),
                    QStringLiteral("dir")});
    args.addOption({QStringLiteral("planta"), QStringLiteral("Pontos da planta: etiqueta, cracha ou mista (um de cada, alternados)."),
                    QStringLiteral("tipo"), QStringLiteral("etiqueta")});
    args.addOption({QStringLiteral("f12-tecla"), QStringLiteral("Um animal em N confirmado pela tecla F12 real (servidor X); 0: nenhum."),
                    QStringLiteral("n"), QStringLiteral("4")});
    args.addOption({QStringLiteral("manter"), QStringLiteral("Mantém o banco e os arquivos do dia (com --pasta) para --verifica.")});
    args.addOption({QStringLiteral("verifica"), QStringLiteral("Confere de novo um dia mantido."), QStringLiteral("dir")});
    args.process(app);

    QTextStream saida(stdout);
    const auto termina = [&saida](const replay::Resultado &r) {
        if (!r.executou) {
            QTextStream(stderr) << "pcr-replay: " << r.erro << Qt::endl;
            return 2;
        }
        saida << r.tabela() << Qt::flush;
        return r.divergencias == 0 && r.falhasSobrevividas == r.falhasInjetadas ? 0 : 1;
    };
    if (args.isSet(QStringLiteral("verifica")))
        return termina(replay::verifica(args.value(QStringLiteral("verifica"))));

    replay::Opcoes o;
    o.semente = args.value(QStringLiteral("semente")).toUInt();
    o.animais = std::max(1, args.value(QStringLiteral("animais")).toInt());
    o.estacoes = std::clamp(args.value(QStringLiteral("estacoes")).toInt(), 1, 16);
    o.falhas = !args.isSet(QStringLiteral("sem-falhas"));
    o.ritmo = args.value(QStringLiteral("ritmo")).toDouble();
    o.cenario = args.value(QStringLiteral("cenario"));
    o.pasta = args.value(QStringLiteral("pasta"));
    o.teclaCada = std::max(0, args.value(QStringLiteral("f12-tecla")).toInt());
    o.manter = args.isSet(QStringLiteral("manter"));
    const QString planta = args.value(QStringLiteral("planta"));
    if (planta == QLatin1String("cracha"))
        o.planta = replay::Planta::Cracha;
    else if (planta == QLatin1String("mista"))
        o.planta = replay::Planta::Mista;
    else if (planta != QLatin1String("etiqueta")) {
        QTextStream(stderr) << "pcr-replay: planta desconhecida: " << planta << Qt::endl;
        return 2;
    }
    if (o.manter && o.pasta.isEmpty()) {
        QTextStream(stderr) << "pcr-replay: --manter precisa de --pasta" << Qt::endl;
        return 2;
    }
    return termina(replay::executa(o));
}
