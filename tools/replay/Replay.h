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
    int divergencias = 0;
    QStringList detalhes;       // one line per mismatch or fault not survived
    QStringList repetidos;      // one line per animal read again: what the station showed
    QStringList avisosAposRegistro; // animals registered while a box or failure line showed
    QList<LatenciaEstacao> latencias;
    double segundos = 0;
    QString tabela() const;
};

Resultado executa(const Opcoes &opcoes);

} // namespace replay
