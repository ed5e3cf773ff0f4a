#pragma once
// A plant day for the replay: lots in schedule order, each worked at one workstation, the animals
// of each lot with what the operator's readers send for them, the faults to inject, and for every
// animal the registration the rules give. Generated from a seed (any size), kept as JSON.
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace replay {

// Destinations of the stand-in's reference data.
inline constexpr int DestinoUE = 1;
inline constexpr int DestinoMI = 3;
// The companies the replay works for, both with the lot dialog: a label point (method E, point 1)
// and a badge point (method C, point 1: the badge is read here, no label).
inline constexpr int Empresa = 5;
inline constexpr int EmpresaCracha = 6;

// The plant's points: every workstation a label point, every one a badge point, or both kinds
// on one database (workstations alternate).
enum class Planta { Etiqueta, Cracha, Mista };

enum class Tipo {
    Documento,     // document found, nothing against it
    NaoEncontrado, // a number without document
    PreAbate,      // document with two pre-slaughter anomalies
    SexoCurral,    // document F, the pen's classification M
    SemBrinco,     // the SB pseudo-identifier
    SemBrincoEx,   // SB-EX
    NaoRastreado,  // NR
    SisbovAmbiguo, // its six SISBOV digits shared with a document of another lot of the day:
                   // read first, refused with a notice, then read whole
};

struct Historico
{
    QString resultado, motivo, ponto;
    bool operator==(const Historico &) const = default;
    bool operator<(const Historico &o) const
    {
        return std::tie(motivo, ponto, resultado) < std::tie(o.motivo, o.ponto, o.resultado);
    }
};

struct Lote
{
    int id = 0;        // LOTE_ABATE id (also the order's, receipt's and guide's)
    int numero = 0;    // lot number
    int sequencia = 0; // position in the day's schedule
    int destino = DestinoUE;
    int estacao = 0;   // workstation that works it (0-based)
    int cabecas = 0;
    int empresa = Empresa; // its workstation's company
};

struct Animal
{
    int lote = 0; // index into Cenario::lotes
    Tipo tipo = Tipo::Documento;
    QString numeroDia;       // the document's number (empty when there is none)
    QString gemeo;           // another lot's document with the same SISBOV digits, or empty
    QString leitura;         // what the bar-code reader sends as the ear tag
    QString rfid;            // what the RFID reader sends first, or empty
    QStringList codigos;     // reader codes after the ear tag (sex, age, manual reason)
    QString motivoManual;    // manual reason read with "DM", or empty
    QString cracha;          // the badge read after the ear tag at a badge point, or empty
    bool teclaF12 = false;   // confirmed by the F12 key (under an X server) instead of "900000"
    // The registration the rules give.
    QString brinco, resultado, sexo;
    QList<Historico> historico; // sorted
};

// Fault kinds, each injected before the animal it names (at its workstation).
enum class Falha {
    Ruido,           // noise on the bar-code line before the frame
    PacoteDividido,  // the ear-tag frame split over two writes
    ServicoLento,    // the service answers one request after its read time-out
    ServicoErro,     // the service answers one request with an error status
    ImpressoraParada,// the spooler's queue stops for a while
    SessaoMorta,     // the workstation's database session is ended by the server
    CorridaSequencia,// two workstations confirm at the same instant
};
QString nomeFalha(Falha f);

struct FalhaAgendada
{
    Falha tipo;
    int estacao = 0;
    int posicao = 0; // the animal's position in its workstation's work
    int outraEstacao = -1; // the race's second workstation
    int outraPosicao = -1;
};

struct Cenario
{
    quint32 semente = 0;
    int estacoes = 2;
    Planta planta = Planta::Etiqueta;
    QList<Lote> lotes;
    QList<Animal> animais;       // per workstation in working order: see trabalho()
    QList<FalhaAgendada> falhas;

    // Generates a day of n animals over e workstations; with falhas, every kind at least once;
    // with teclaCada > 0, one animal in that many is confirmed by the F12 key.
    static Cenario gera(quint32 semente, int animais, int estacoes, bool falhas, Planta planta = Planta::Etiqueta,
                        int teclaCada = 0);
    // The company a workstation works for.
    int empresaDaEstacao(int estacao) const;
    QList<int> empresas() const;
    // The animals one workstation works, in order (indexes into animais).
    QList<int> trabalho(int estacao) const;

    nlohmann::ordered_json json() const;
    static Cenario deJson(const nlohmann::ordered_json &j);

    // Writes the day into a database cloned from the stand-in's template (superuser connection):
    // today's lots of the company, their orders, receipts, guides, documents, anomalies and pen
    // classification. An error text, empty on success.
    QString carrega(QSqlDatabase &banco) const;
};

// Runs a statement with its values bound in order (none: run as it stands, for statements the
// server cannot prepare); false with the error in q.lastError().
bool executaSql(QSqlQuery &q, const QString &sql, const QVariantList &valores = {});

// What the rules give for an animal of this kind in a lot of this destination.
void aplicaRegras(Animal &a, int destino);

} // namespace replay
