#pragma once
// The replay of a plant day: the stand-in database (on the private cluster the tests use), the
// stand-in traceability service, a private spooler with a listening label printer, and N stations
// in their own processes through the stand-in host, each with its own pty readers, driven as the
// scenario says, with its faults; then every row checked against the scenario.
#include "Cenario.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace replay {

struct Opcoes
{
    quint32 semente = 1;
    int animais = 200;
    int estacoes = 2;
    bool falhas = true;
    double ritmo = 0;   // head per hour per workstation; 0 = as fast as the stations go
    QString cenario;    // a scenario file to replay instead of generating one
    QString pasta;      // where the scenario, the stations' logs and their files go (a temp folder when empty)
    int limiteAnimalMs = 20000; // one attempt at an animal, from the first byte to the row
    Planta planta = Planta::Etiqueta;
    // One animal in this many confirmed by the real F12 key (stations on the X server of
    // DISPLAY, keys through xdotool); without an X server they fall back to "900000". 0: none.
    int teclaCada = 0;
    // Keep the day's database (renamed, named in dia.json) and its files in pasta, for verifica.
    bool manter = false;
};

struct LatenciaEstacao
{
    int animais = 0;
    double p50 = 0, p90 = 0, p99 = 0, maximo = 0;
    double inicio = 0, fim = 0; // medians of the first and last tenth of the day
};

struct Resultado
{
    bool executou = false;      // false: the replay could not start (see erro)
    QString erro;
    int animais = 0;
    int registros = 0;
    int falhasInjetadas = 0;
    int falhasSobrevividas = 0;
    int repeticoes = 0;         // animals an operator had to read again
    int disputasSequencia = 0;  // attempts refused because another workstation took the sequence
    int divergencias = 0;
    QStringList detalhes;       // one line per mismatch or fault not survived
    QStringList repetidos;      // one line per animal read again: what the station showed
    QStringList avisosAposRegistro; // animals registered while a box or failure line showed
    QStringList avisos;         // how the day ran (keys, kept database)
    int porTecla = 0;           // animals confirmed by the F12 key
    QList<LatenciaEstacao> latencias;
    double segundos = 0;
    QString tabela() const;
};

Resultado executa(const Opcoes &opcoes);

// Checks a day kept with Opcoes::manter again, from its folder: cenario.json (the scenario),
// dia.json (the database's name, what the drivers saw of each animal with every failed attempt,
// the faults and whether each was injected, the printer's stops, when each label arrived, the
// rows the database held before the day), etiquetas/NNNNNN.zpl (every job the printer received,
// in order) and correlacionamentos.json (every request the service received). Whatever was
// changed in the database or the files since is checked as it now stands.
Resultado verifica(const QString &pasta);

} // namespace replay
