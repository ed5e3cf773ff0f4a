#pragma once
// The operating system's services the station needs. Everything outside src/platform/ reaches the
// system through these functions, so another system's implementation can sit beside this one.
#include <QByteArray>
#include <QString>

namespace plataforma {

// Value of an environment variable; empty when unset.
QString variavelAmbiente(const char *nome);

// The computer's name as the system knows it, at most 15 characters.
QString nomeComputador();

// True when a serial device of that name exists and can be opened right now. A bare name such
// as "ttyUSB0" means "/dev/ttyUSB0".
bool dispositivoSerialExiste(const QString &porta);

// True when the serial device at that path can be opened now and no program holds it
// exclusively (as serial libraries do while a port is open).
bool dispositivoSerialLivre(const QString &caminho);

// The device path of a serial port name, as the serial library opens it: a name not starting with
// "/", "./" or "../" lives under /dev. When no file has exactly that path, the path whose parts
// match it without regard to case is given (the ERP keeps port names in upper case); when none
// does, the path itself. Empty for an empty name.
QString caminhoDispositivoSerial(const QString &porta);

// Bytes a serial device has received that nobody has read yet (0 when it cannot tell).
qint64 bytesPorLer(qintptr descritor);

// True when the folder belongs to the current user and no one else may write in it, so that
// what it holds can be trusted.
bool pastaPrivada(const QString &pasta);

// True when the file belongs to the current user and no one else may read or write it, so that
// a secret it holds has stayed private.
bool arquivoPrivado(const QString &arquivo);
// True when the file belongs to the current user and no one else may write it, so that what it
// says is the user's own.
bool arquivoSoDoUsuarioParaEscrita(const QString &arquivo);

// Keeps the shared library that holds endereco loaded until the process ends, also after
// whoever loaded it unloads it.
void mantemCarregadaAteOFim(const void *endereco);

// The current user's numeric id, to tell users apart in folders every user shares.
QString idUsuario();

// Folder for temporary files of this user.
QString pastaTemporaria();

// The desktop's beep. An observer, when set, is told of every beep first.
void bipe();
// Sets the beep observer (null: none); returns the one it replaces. Tests count beeps with it.
using ObservadorBipe = void (*)();
ObservadorBipe observaBipe(ObservadorBipe observador);

// Plays a wave file; false when it cannot be played (missing file, no player, no sound device).
bool tocaSom(const QString &arquivoWav);

// Sends raw bytes as one job to the default print destination. On failure returns false and
// fills erro with the spooler's text.
bool imprimeNoSpooler(const QString &titulo, const QByteArray &dados, QString *erro);

// One raw job on the spooler's default destination (CUPS; CUPS_SERVER chooses the server),
// written as it goes: the bytes reach the printer untouched. Each step returns false with the
// spooler's text in erro. A job left unfinished is cancelled when the object goes.
// The destination is resolved once and kept, with the spooler's connection, for the jobs that
// follow: a label then costs the job's own requests and one small state query. It is resolved
// again after esqueceDestinoSpooler(), after any step of a job failed, and when CUPS_SERVER,
// PRINTER or LPDEST changed.
class TrabalhoSpooler
{
public:
    TrabalhoSpooler() = default;
    ~TrabalhoSpooler();
    TrabalhoSpooler(const TrabalhoSpooler &) = delete;
    TrabalhoSpooler &operator=(const TrabalhoSpooler &) = delete;

    // Chooses the default destination; false when there is none.
    bool escolheDestino(QString *erro);
    // Creates the job; refused when the destination is stopped or does not accept jobs, so a
    // label is never left waiting in a queue nobody prints from.
    bool abre(const QString &titulo, QString *erro);
    bool escreve(const QByteArray &dados, QString *erro);
    // Ends the document and releases the job for printing.
    bool fecha(QString *erro);
    bool aberto() const { return m_job > 0; }

private:
    bool falha(QString *erro, const QString &texto);

    QByteArray m_destino;
    int m_job = 0;
    bool m_documento = false;
};

// The next job resolves the default destination again (the operator chose the printer anew).
void esqueceDestinoSpooler();

// The device or file a printer port name opens on this system. The names the port dialogs offer
// map to devices: PRN and LPT1..LPT4 to the parallel printers /dev/lp0..3 (PRN is LPT1), COM1..COM4
// to the serial lines /dev/ttyS0..3, compared without regard to case as the other system does.
// Any other text is a path, relative to the current directory when not absolute.
QString caminhoPortaImpressora(const QString &porta);

} // namespace plataforma
