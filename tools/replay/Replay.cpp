/*
 * Runs a simulated plant day against real workstation processes, then checks what they left in the
 * database, at the label printer and at the integration service. executa() loads a scenario,
 * prepares the stations and gives each one an operator thread, while its own thread keeps the
 * event loop turning for the service, the spooler and the timers. The operator threads reach that
 * thread through Contexto and blocking queued calls, and meet in Encontro when a race is due. Once
 * they have ended, their results are gathered into a RegistroDia, written as JSON beside the
 * labels and correlations. confere() holds that record against the scenario, animal by animal, and
 * verifica() repeats the check on a kept day from the same files.
 */
#include "Replay.h"

#include "support/BancoTeste.h"
#include "support/Pty.h"
#include "support/ServicoEcoTrace.h"
#include "support/ServidorCups.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace replay {

namespace {

using Json = nlohmann::ordered_json;

// These framing bytes have to agree with the reader settings executa() writes into
// parametro_balanca: STX opens and CR closes a bar-code frame, while the RFID line uses the
// closing CR alone. The code F2 therefore leaves as the bytes 02 46 32 0D.
const QByteArray kInicio("\x02");
// Attempts at one animal before the replay gives it up.
constexpr int kTentativas = 6;
// An operator presses F12 again for as long as another workstation keeps taking the number.
constexpr int kTentativasDisputa = 40;
const QByteArray kFim("\r");
QByteArray quadro(const QString &codigo) { return kInicio + codigo.toLatin1() + kFim; }

// Nearest-rank percentile without interpolation; an empty list gives 0. The vector is taken by
// value because it gets sorted, while the caller still needs its own copy in reading order. With
// 10 values, p = 0.5 takes index 5, the sixth smallest, and p = 0.99 takes index 9; the min()
// keeps p = 1 inside the vector.
double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A superuser connection of the calling thread to the same database as modelo (a connection
// belongs to the thread that made it).
QSqlDatabase conexaoDaThread(const QSqlDatabase &modelo, const QString &nome)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(modelo, nome);
    // The result of open() is not passed on. A driver learns of a dead connection when
    // registrosDoLote() gives -1, and that method also reopens it.
    db.open();
    return db;
}

// Where two workstations meet to confirm at the same instant.
class Encontro
{
public:
    // True when the other one came too (false after the limit: the race did not happen).
    bool espera(int chave, int limiteMs = 120000)
    {
        // The first station to arrive counts 1 and sleeps, which releases the lock so that the
        // second can enter, count 2 and wake it. The predicate is tested again on each wake-up, so
        // a spurious one does not start the race early.
        std::unique_lock<std::mutex> l(m_trava);
        if (++m_chegadas[chave] >= 2) {
            m_cond.notify_all();
            return true;
        }
        return m_cond.wait_for(l, std::chrono::milliseconds(limiteMs), [&] { return m_chegadas[chave] >= 2; });
    }

private:
    std::mutex m_trava;
    std::condition_variable m_cond;
    // Arrivals by race, guarded by m_trava. The counts are not taken back, so a key serves for one
    // meeting; conduz() uses the fault's index in the scenario, which differs from race to race.
    QMap<int, int> m_chegadas;
};

// What the replay shares with the workstations' drivers.
struct Contexto
{
    // The pointers here are borrowed from executa(), whose locals have to outlive the stations and
    // their threads.
    const Cenario *cenario = nullptr;
    const Opcoes *opcoes = nullptr;
    QSqlDatabase admin; // the main thread's: only cloned by the drivers
    ServicoEcoTrace *servico = nullptr;
    ServidorCups *cups = nullptr;
    QObject *principal = nullptr; // an object of the main thread, for what must run there
    Encontro encontro;
    // The common clock of the run, started just before the operator threads. Printer stops and
    // label arrivals are both measured on it in milliseconds, which is what makes them comparable
    // in the check.
    QElapsedTimer relogio;
    bool tecladoReal = false;  // stations on an X server: F12 pressed through it
    std::mutex foco;           // one workstation's window active at a time for its key
    // Times are in milliseconds of relogio. An end of -1 means the queue had not been started
    // again when the record was taken, and the check then treats the stop as still open.
    struct Parada { int estacao; double inicio, fim; };
    QList<Parada> paradas;     // the printer queues' stops (main thread only)
};

// A failed attempt at an animal: what the station showed, and the sequence it named, if any.
struct Tentativa
{
    // Message line, technical line and box text joined by " | ". The check searches this text for
    // fixed phrases to decide what the attempt can have left behind, so it has to keep the
    // station's wording.
    QString motivo;
    // Stays -1 when the message named no sequence. The check then lets the attempt account for a
    // label or correlation of any sequence.
    int sequencia = -1;
    bool tecla = false;
};

// What a driver saw of one animal.
struct Conduzido
{
    // Index into Cenario::animais, and the key under which the day's record keeps this entry.
    int animal = -1;
    double ms = 0;        // from the first byte written to the row seen
    int tentativas = 0;
    bool registrado = false;
    bool tecla = false;   // confirmed by the F12 key
    // Has no entry for an attempt whose row was seen, even late. An animal registered at the third
    // attempt normally has two entries here.
    QList<Tentativa> falhas; // each failed attempt
    QString aposRegistro; // a box or failure line the station showed although the row was written
};

// One workstation: its process, its readers, its control socket, and the operator's script.
class Estacao
{
public:
    // The context is held by reference, so it has to be destroyed after the station; executa()
    // declares it ahead of the vector of stations for that.
    Estacao(int indice, Contexto &ctx) : m_indice(indice), m_ctx(ctx) {}
    ~Estacao() { para(); }

    QString nome() const { return QStringLiteral("REPLAY-%1").arg(m_indice + 1); }
    // Reaches the station as PGAPPNAME, which libpq reports to the server as application_name.
    // encerraSessao() finds the sessions to end by this same text, so the two must stay equal.
    QString aplicacao() const { return QStringLiteral("replay-estacao-%1").arg(m_indice + 1); }
    // Each workstation has its label printer: a queue of its own (all queues reach the one
    // listening printer, whose jobs the check reads).
    QString fila() const { return QStringLiteral("etiquetas-%1").arg(m_indice + 1); }
    const Pty &codigoBarras() const { return m_codigoBarras; }
    const Pty &rfid() const { return m_rfid; }

    QString inicia(const QString &pasta, const QString &arquivoConexao)
    {
        // The station creates its control socket at this path and dia() connects to it later, so
        // the path is kept in a member. Socket, temporary folder and log carry the station's
        // number, which lets several stations share one day folder.
        m_socket = pasta + QStringLiteral("/controle-%1").arg(m_indice + 1);
        const QString tmp = pasta + QStringLiteral("/tmp-%1").arg(m_indice + 1);
        QDir().mkpath(tmp);
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ClientName"), nome());
        amb.insert(QStringLiteral("TMPDIR"), tmp);
        // A typed F12 needs a real window on the X server. Without such keys the station runs
        // offscreen and needs no display.
        amb.insert(QStringLiteral("QT_QPA_PLATFORM"), m_ctx.tecladoReal ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        amb.insert(QStringLiteral("PGAPPNAME"), aplicacao());
        amb.insert(QStringLiteral("PRINTER"), fila());
        m_processo.setProcessEnvironment(amb);
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.setStandardOutputFile(pasta + QStringLiteral("/estacao-%1.log").arg(m_indice + 1));
        m_processo.start(qEnvironmentVariable("PCR_BUILD") + QStringLiteral("/host/pcr-host"),
                         {QStringLiteral("--conexao"), arquivoConexao, QStringLiteral("--empresa"),
                          QString::number(m_ctx.cenario->empresaDaEstacao(m_indice)),
                          QStringLiteral("--nao-modal"), QStringLiteral("--controle"), m_socket});
        // A successful start means only that the process exists. Whether its screen and control
        // socket are ready is found out by dia(), which keeps trying to connect.
        if (!m_processo.waitForStarted(10000))
            return QStringLiteral("%1: pcr-host não iniciou: %2").arg(nome(), m_processo.errorString());
        return {};
    }

    void para()
    {
        // Makes the method harmless when repeated: executa() calls it at the end of the day and
        // the destructor calls it again, also for a station that was not started.
        if (m_processo.state() == QProcess::NotRunning)
            return;
        m_processo.terminate();
        // The station gets five seconds to end by itself before it is killed. The second wait
        // collects the killed process, so that QProcess is not destroyed with a running child.
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(2000);
        }
    }

    // The operator's day at this workstation; runs in its own thread.
    void trabalha()
    {
        // The connection name carries the station's number because Qt keeps connections in one
        // registry for the whole process, where equal names would replace each other.
        const QString conexao = QStringLiteral("replay-%1").arg(m_indice);
        m_db = conexaoDaThread(m_ctx.admin, conexao);
        dia();
        // The socket was created in this thread by dia() and has to go in this thread too, before
        // the QThread finishes. The station object itself is destroyed later by the main thread.
        m_controle.reset();
        m_db.close();
        // Drops the last handle to the connection. removeDatabase() expects no QSqlDatabase or
        // query to be using the name any more, and the queries of this class are locals that are
        // already gone.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(conexao);
    }

    // This list and the two after it are filled by the operator thread without a lock, so they may
    // be read once that thread has been waited for.
    const QList<Conduzido> &conduzidos() const { return m_conduzidos; }
    const QStringList &erros() const { return m_erros; }
    const QList<QPair<FalhaAgendada, bool>> &falhas() const { return m_falhas; }

private:
    void dia()
    {
        m_controle = std::make_unique<QLocalSocket>();
        const QDeadlineTimer limite(60000);
        // The station may need a while to open its socket and its form, so connecting is repeated
        // for up to a minute. A "-" as the text of lblMensagem counts as not ready yet, and the
        // connection is then dropped and made anew.
        while (!limite.hasExpired()) {
            m_controle->connectToServer(m_socket);
            if (m_controle->waitForConnected(500) && controle(QStringLiteral("texto lblMensagem")) != QLatin1String("-"))
                break;
            m_controle->abort();
            QThread::msleep(100);
        }
        if (m_controle->state() != QLocalSocket::ConnectedState) {
            m_erros << nome() + QStringLiteral(": a estação não abriu");
            return;
        }
        const QList<int> animais = m_ctx.cenario->trabalho(m_indice);
        int loteAtual = -1;
        for (int pos = 0; pos < animais.size(); ++pos) {
            const Animal &a = m_ctx.cenario->animais[animais[pos]];
            // The animals come in working order, so the lot is picked when it changes and not for
            // each animal. If it cannot be picked, the rest of this station's day is left undone
            // and those animals turn up in the check as unregistered.
            if (a.lote != loteAtual) {
                if (!escolheLote(a.lote))
                    return;
                loteAtual = a.lote;
            }
            if (m_ctx.opcoes->ritmo > 0) {
                // The pace is per workstation, in animals an hour, and the due time is absolute
                // rather than a pause between animals. At 360 an hour, position 3 is due at 3 *
                // 3600000 / 360 = 30000 ms. A station that fell behind therefore works without
                // pause until it has caught up.
                const qint64 quando = qint64(pos * 3600000.0 / m_ctx.opcoes->ritmo);
                while (m_inicioDia.isValid() && m_inicioDia.elapsed() < quando)
                    QThread::msleep(5);
            }
            // The schedule's clock starts with the first animal, after its lot has been picked, so
            // that opening the dialog does not count as delay.
            if (!m_inicioDia.isValid())
                m_inicioDia.start();
            m_conduzidos << conduz(animais[pos], pos);
        }
    }

    QString controle(const QString &linha)
    {
        // One text line out, one text line back. The thread has no event loop of its own, so the
        // socket is driven by its blocking calls, and an answer may arrive in several pieces
        // before its newline.
        m_controle->write(linha.toUtf8() + '\n');
        m_controle->flush();
        QByteArray resposta;
        const QDeadlineTimer limite(15000);
        while (!resposta.endsWith('\n') && !limite.hasExpired()) {
            if (m_controle->waitForReadyRead(100))
                resposta += m_controle->readAll();
            if (m_controle->state() != QLocalSocket::ConnectedState)
                break;
        }
        // After 15 seconds or a lost connection this is whatever arrived, possibly an empty text.
        // Callers compare it with an expected value, so an empty answer usually counts as that
        // state not being reached.
        return QString::fromUtf8(resposta).trimmed();
    }

    bool esperaModal(const QString &nome, int limiteMs)
    {
        // The name "-" stands for no modal window, so the same method waits for a dialog to open
        // or for the last one to close.
        const QDeadlineTimer limite(limiteMs);
        while (!limite.hasExpired()) {
            if (controle(QStringLiteral("modal")) == nome)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // The operator reads F3 and picks the lot in the dialog (its row in the day's list).
    bool escolheLote(int lote)
    {
        // The parameter is the lot's index in the scenario, not its number or database id.
        const Lote &l = m_ctx.cenario->lotes[lote];
        const QString dialogo = QStringLiteral("F_PontoControlePesquisaLote");
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            // A dialog left open by the previous try is used again; sending F3 into it would hand
            // the code to the wrong window.
            if (controle(QStringLiteral("modal")) != dialogo) {
                m_codigoBarras.envia(quadro(QStringLiteral("F3")));
                if (!esperaModal(dialogo, 10000)) {
                    fechaCaixa();
                    continue;
                }
            }
            // Home fixes the starting row, and the Down keys then count the lots of the same
            // company that precede this one. For companies 5, 6, 5, 6 and lot index 3, one earlier
            // lot belongs to company 6, so one Down is sent. This relies on the dialog listing the
            // lots in the scenario's order.
            controle(QStringLiteral("tecla Home"));
            // the dialog lists the company's lots of the day
            for (int i = 0; i < lote; ++i)
                if (m_ctx.cenario->lotes[i].empresa == l.empresa)
                    controle(QStringLiteral("tecla Down"));
            controle(QStringLiteral("tecla Return"));
            // The closed dialog is not taken as proof. The lot's position in the schedule has to
            // show on the station's screen, otherwise the choice is tried again, three times in
            // all.
            if (esperaModal(QStringLiteral("-"), 10000)
                && controle(QStringLiteral("texto lblDescricaoLote")) == QString::number(l.sequencia))
                return true;
        }
        m_erros << QStringLiteral("%1: o lote %2 não foi escolhido (%3)").arg(nome()).arg(l.numero).arg(controle(QStringLiteral("texto lblMensagem")));
        return false;
    }

    // The station's lines say the confirmation failed or was refused.
    bool tentativaFalhou()
    {
        return controle(QStringLiteral("texto lblMensagemTecnica")).startsWith(QStringLiteral("Mensagem Técnica"))
               || controle(QStringLiteral("texto lblMensagem")).contains(QStringLiteral("para poder CONFIRMAR"));
    }

    // Closes a box the station left open (Enter, as the operator would); what it said goes to the log.
    QString fechaCaixa()
    {
        // With no box open the text returned is empty, which callers use to tell the two cases
        // apart. The box's words have to be read before Enter, since they go away with it.
        const QString modal = controle(QStringLiteral("modal"));
        if (modal == QLatin1String("-"))
            return {};
        const QString texto = controle(QStringLiteral("caixa"));
        controle(QStringLiteral("tecla Return"));
        esperaModal(QStringLiteral("-"), 5000);
        return texto == QLatin1String("-") ? QStringLiteral("caixa %1").arg(modal)
                                           : QStringLiteral("caixa %1: %2").arg(modal, texto);
    }

    int registrosDoLote(int idLote)
    {
        // The row count is how the driver recognises a registration, independently of what the
        // screen says. It sees committed rows, because it runs on a connection of its own and not
        // on the station's.
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM vorta_pec.registro_abate WHERE id_lote_abate = ?"));
        q.addBindValue(idLote);
        if (!q.exec() || !q.next()) {
            // the replay's own session may be the one a fault ended
            m_db.close();
            m_db.open();
            // Here -1 means unknown and not zero. Callers must not use it as a starting count, or
            // rows already present would look like the new one.
            return -1;
        }
        return q.value(0).toInt();
    }

    // Whether the lot gains a row within limiteMs.
    bool linhaChega(int idLote, int antes, int limiteMs)
    {
        const QDeadlineTimer limite(limiteMs);
        // The loop runs at least once, so a limit of zero still looks. With an unknown starting
        // count no number proves a gain, and the method waits out its limit and answers false.
        do {
            const int agora = registrosDoLote(idLote);
            if (antes >= 0 && agora > antes)
                return true;
            QThread::msleep(20);
        } while (!limite.hasExpired());
        return false;
    }

    const FalhaAgendada *falhaEm(int pos, bool *segunda = nullptr) const
    {
        // A race is stored once but concerns two stations, so both positions are compared. For its
        // second station *segunda becomes true, which later keeps the fault from being recorded
        // twice. The returned pointer goes into the scenario's own list, and conduz() relies on
        // that to number the race.
        for (const FalhaAgendada &f : m_ctx.cenario->falhas) {
            if (f.estacao == m_indice && f.posicao == pos) {
                if (segunda)
                    *segunda = false;
                return &f;
            }
            if (f.tipo == Falha::CorridaSequencia && f.outraEstacao == m_indice && f.outraPosicao == pos) {
                if (segunda)
                    *segunda = true;
                return &f;
            }
        }
        return nullptr;
    }

    void chaveServico(const char *modo)
    {
        Json chave = {{"alvo", "recurso"}, {"modo", modo}};
        if (std::string(modo) == "lento")
            chave["atraso_ms"] = 1500;
        else
            chave["status"] = 500;
        // The service lives in the main thread, so the call is carried out there, and the driver
        // waits until the switch is in place. Called from the main thread itself, this connection
        // type would deadlock.
        QMetaObject::invokeMethod(m_ctx.principal, [this, chave] { m_ctx.servico->respostas(Json::array({chave})); },
                                  Qt::BlockingQueuedConnection);
    }

    // The queue stops, and an operator starts it again a few seconds later.
    bool paraImpressora()
    {
        bool ok = false;
        QMetaObject::invokeMethod(
            m_ctx.principal,
            [this, &ok] {
                // The start is noted before the queue is told to stop, so the recorded interval
                // does not begin later than the real one.
                const double inicio = m_ctx.relogio.nsecsElapsed() / 1e6;
                ok = m_ctx.cups->paraFila(fila());
                if (!ok)
                    return;
                m_ctx.paradas << Contexto::Parada{m_indice, inicio, -1};
                // The timer keeps an index and a copy of the queue's name. Another station may
                // append its own stop within the three seconds, which can move the list's
                // elements, so a reference could not be kept.
                const qsizetype i = m_ctx.paradas.size() - 1;
                Contexto *ctx = &m_ctx;
                // The restart runs in the main thread's event loop, without holding up the driver:
                // the station goes on confirming animals while its labels wait. The lambda uses
                // the context after this method has returned, so the context must outlive the
                // timer.
                QTimer::singleShot(3000, m_ctx.principal, [ctx, i, fila = fila()] {
                    ctx->cups->retomaFila(fila);
                    ctx->paradas[i].fim = ctx->relogio.nsecsElapsed() / 1e6;
                });
            },
            Qt::BlockingQueuedConnection);
        // Writing a local through the reference works because the blocking connection returns
        // after the lambda has finished. A false here ends up in the record as a fault that could
        // not be injected.
        return ok;
    }

    bool encerraSessao()
    {
        // Runs on the replay's superuser connection and limits itself to this station's
        // application name in the current database, so the other stations and the driver's own
        // session go on. True means that at least one session was found to end.
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = ? AND datname = current_database()) t"));
        q.addBindValue(aplicacao());
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }

    // The real key through the X server: the station's window made active and F12 typed (XTest),
    // one workstation at a time, as the display has one keyboard focus.
    void pressionaF12()
    {
        // Held until xdotool has finished. If another station activated its window between this
        // one's activation and the key, F12 would be typed into the wrong workstation.
        std::lock_guard<std::mutex> trava(m_ctx.foco);
        // The window is searched for once, by the station's process id, and remembered for later
        // animals. If none is found no key is typed, and the attempt then ends like any other that
        // brings no row.
        if (m_janela.isEmpty()) {
            QProcess busca;
            busca.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--pid"), QString::number(m_processo.processId())});
            busca.waitForFinished(10000);
            const QStringList janelas = QString::fromLatin1(busca.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            if (janelas.isEmpty()) {
                m_erros << nome() + QStringLiteral(": janela da estação não encontrada no servidor X");
                return;
            }
            m_janela = janelas.last();
        }
        QProcess tecla;
        tecla.setStandardErrorFile(QProcess::nullDevice()); // its notes on the window manager's properties
        tecla.start(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_janela,
                                                QStringLiteral("key"), QStringLiteral("F12")});
        tecla.waitForFinished(10000);
    }

    // Drives one animal to its row or to the end of its attempts. Faults of the service, the
    // printer and the session are set before the first byte; noise, a split frame and the race
    // belong to the first attempt inside the loop. Success is decided by the lot's row count
    // alone, while the screen just tells when waiting longer is pointless.
    Conduzido conduz(int indice, int pos)
    {
        const Animal &a = m_ctx.cenario->animais[indice];
        const Lote &l = m_ctx.cenario->lotes[a.lote];
        Conduzido c;
        c.animal = indice;
        bool segunda = false;
        const FalhaAgendada *falha = falhaEm(pos, &segunda);
        // Noise and a split frame are the driver's own writes and count as injected from the
        // start. The printer, session and race faults replace this by what really happened.
        bool injetada = falha != nullptr;
        if (falha) {
            switch (falha->tipo) {
            case Falha::ServicoLento: chaveServico("lento"); break;
            case Falha::ServicoErro: chaveServico("erro"); break;
            case Falha::ImpressoraParada: injetada = paraImpressora(); break;
            case Falha::SessaoMorta: injetada = encerraSessao(); break;
            default: break;
            }
        }
        // Taken once, before the first attempt, and kept for the later ones. A row that an earlier
        // attempt left late is then still seen as this animal's, instead of being hidden in a new
        // starting count.
        int antes = registrosDoLote(l.id);
        QElapsedTimer t;
        // Attempts lost because another station took the sequence do not use up the normal six.
        // With three of them the loop may reach attempt 9, since 9 - 3 = 6, and in any case it
        // stops after attempt 40.
        int disputas = 0;
        for (c.tentativas = 1; c.tentativas - disputas <= kTentativas && c.tentativas <= kTentativasDisputa && !c.registrado;
             ++c.tentativas) {
            // The clock runs from the first attempt, so the animal's latency includes failed
            // attempts, closed boxes and the waits between them.
            if (c.tentativas == 1)
                t.start();
            // The RFID antenna reads first; the station takes it before the bar code comes.
            if (!a.rfid.isEmpty()) {
                // The RFID frame has no opening byte, unlike the bar code's. It travels on a line
                // of its own, so without the wait for its bytes to be taken the ear tag could
                // overtake it.
                m_rfid.envia(a.rfid.toLatin1() + kFim);
                const QDeadlineTimer limite(5000);
                while (m_rfid.pendentes() > 0 && !limite.hasExpired())
                    QThread::msleep(1);
                // The answer is not used. Asking makes the driver wait until the station has dealt
                // with a command after the RFID bytes left the line.
                controle(QStringLiteral("modal"));
            }
            QByteArray rajada;
            if (c.tentativas > 1)
                rajada += quadro(QStringLiteral("F2")); // back to the ear tag after a failed attempt
            QByteArray brinco = quadro(a.leitura);
            if (falha && c.tentativas == 1 && !segunda) {
                // The stray bytes go ahead of the frame's STX, so the station has to find the
                // start of the frame behind them.
                if (falha->tipo == Falha::Ruido)
                    rajada += QByteArray("#\x15ru" "\xED" "do\x7F");
                if (falha->tipo == Falha::PacoteDividido) {
                    // A frame of 17 bytes goes out as 8 and, 40 ms later, as the other 9, joined
                    // to the codes that follow. The station has to keep the first half until the
                    // rest comes.
                    m_codigoBarras.envia(rajada + brinco.left(brinco.size() / 2));
                    QThread::msleep(40);
                    brinco = brinco.mid(brinco.size() / 2);
                }
            }
            if (a.tipo == Tipo::SisbovAmbiguo) {
                // the six digits first: the station refuses them with its notice, the operator
                // closes it and reads the whole number
                m_codigoBarras.envia(rajada + brinco);
                // F2, when there was one, and the six digits are already sent. What is left to
                // send starts afresh with the document's whole number.
                rajada.clear();
                if (esperaModal(QStringLiteral("F_Aviso"), 10000))
                    fechaCaixa();
                else if (c.tentativas == 1)
                    m_erros << QStringLiteral("%1: %2 lido pelo SISBOV sem o aviso de número repetido (%3)")
                                   .arg(nome(), a.brinco, controle(QStringLiteral("texto lblMensagem")));
                brinco = quadro(a.numeroDia);
            }
            rajada += brinco;
            if (!a.cracha.isEmpty())
                rajada += quadro(a.cracha); // a badge point reads the badge after the ear tag
            for (const QString &codigo : a.codigos)
                rajada += quadro(codigo);
            if (falha && falha->tipo == Falha::CorridaSequencia && c.tentativas == 1) {
                // both workstations have the animal on screen, then confirm together
                m_codigoBarras.envia(rajada);
                // Gives the station time to take the animal's codes before the meeting, so that
                // just the confirmation remains to be sent when both are let go.
                QThread::msleep(300);
                // Both stations got their pointer from the same list, so the distance from its
                // start is the same number for both and serves as the key of their meeting.
                const int chave = int(falha - m_ctx.cenario->falhas.constData());
                injetada = m_ctx.encontro.espera(chave);
                rajada.clear();
            }
            // An animal marked for F12 falls back to the reader's "900000" when there is no X
            // server. The flag kept here tells which way was really used.
            c.tecla = a.teclaF12 && m_ctx.tecladoReal;
            if (c.tecla) {
                // The operator presses F12 as soon as the station has taken the reader's bytes.
                m_codigoBarras.envia(rajada);
                // The key comes through the X server and the codes through the serial line, so
                // nothing else keeps them in order. Pressed too early, F12 would confirm before
                // the ear tag had arrived.
                const QDeadlineTimer tomado(5000);
                while (m_codigoBarras.pendentes() > 0 && !tomado.hasExpired())
                    QThread::msleep(1);
                pressionaF12();
            } else {
                rajada += quadro(QStringLiteral("900000"));
                m_codigoBarras.envia(rajada);
            }
            // The row committed, or a box, or the station telling the attempt failed, or the limit.
            const QDeadlineTimer limite(m_ctx.opcoes->limiteAnimalMs);
            // Looking at the screen costs round trips to the station, so it is done at most about
            // four times a second, while the row count is read on each turn.
            QElapsedTimer desdeOlhada;
            desdeOlhada.start();
            while (!limite.hasExpired()) {
                const int agora = registrosDoLote(l.id);
                // When the count before the animal could not be read, for instance because a fault
                // ended the session, the first count seen here becomes the starting point.
                if (antes < 0)
                    antes = agora;
                else if (agora > antes) {
                    c.registrado = true;
                    break;
                }
                // Once the station has taken every byte, its message lines are this attempt's.
                if (desdeOlhada.elapsed() > 250 && m_codigoBarras.pendentes() == 0) {
                    // A message read while bytes are still waiting on the line could belong to the
                    // attempt before. With pendentes() at zero the lines can be taken as this
                    // attempt's, and a box or a failure line ends the wait.
                    desdeOlhada.restart();
                    if (controle(QStringLiteral("modal")) != QLatin1String("-") || tentativaFalhou())
                        break;
                }
                QThread::msleep(5);
            }
            // The row may have been committed between the last count and the look at the screen,
            // so the table is asked once more before the attempt is called failed.
            if (!c.registrado && registrosDoLote(l.id) > antes && antes >= 0)
                c.registrado = true;
            if (c.registrado)
                break;
            QString motivo = QStringLiteral("%1 | %2").arg(controle(QStringLiteral("texto lblMensagem")),
                                                          controle(QStringLiteral("texto lblMensagemTecnica")));
            const QString caixa = fechaCaixa();
            if (!caixa.isEmpty())
                motivo += QStringLiteral(" | ") + caixa;
            // The operator looks at the screen before reading again. A box does not stop the
            // reader's bytes, so the row may still land behind it: the row decides, never the box.
            if (linhaChega(l.id, antes, 1000)) {
                c.registrado = true;
                c.aposRegistro = motivo;
                break;
            }
            // The same wording is looked for in podeTerImpresso(), podeTerCorrelacionado() and the
            // count of disputes in confere(), so a change of the station's message touches them
            // all.
            if (motivo.contains(QStringLiteral("sequência de abate em uso")))
                ++disputas;
            static const QRegularExpression reSequencia(QStringLiteral("Sequência: (\\d+)"));
            // The sequence named on the screen ties the attempt to the label or correlation it may
            // have left. "Sequência: 0012" gives 12; without such a text the value is -1.
            const auto m = reSequencia.match(motivo);
            c.falhas << Tentativa{motivo, m.hasMatch() ? m.captured(1).toInt() : -1, c.tecla};
        }
        c.ms = t.nsecsElapsed() / 1e6;
        // The race is recorded by its first station alone, so it counts as one fault of the day
        // and not as two.
        if (falha && !segunda)
            m_falhas << qMakePair(*falha, injetada);
        return c;
    }

    int m_indice;
    Contexto &m_ctx;
    Pty m_codigoBarras;
    Pty m_rfid;
    QProcess m_processo;
    QString m_socket;
    std::unique_ptr<QLocalSocket> m_controle;
    QSqlDatabase m_db;
    QElapsedTimer m_inicioDia;
    QList<Conduzido> m_conduzidos;
    QStringList m_erros;
    QList<QPair<FalhaAgendada, bool>> m_falhas;
    QString m_janela; // the station's window on the X server
};

// ---- the day's record ---------------------------------------------------------------------------

// What the run leaves beside the database for the check, and for a later check of a kept day.
struct RegistroDia
{
    // The database's name, which verifica() opens later; executa() changes it when the day is kept
    // under another name.
    QString banco;
    bool tecladoReal = false;
    double segundos = 0;
    // Animals that were not driven, for example those of a station that did not open, have no
    // entry. The check reads a missing one as a Conduzido with no attempts.
    QMap<int, Conduzido> conduzidos; // by animal
    QList<QPair<FalhaAgendada, bool>> falhas;
    QList<Contexto::Parada> paradas;
    QList<QPair<QString, double>> etiquetas; // file under etiquetas/ and when the printer had it (ms)
    QSet<qint64> anteriores;                 // today's registrations before the day
    QStringList erros, avisos;
};

// The kind is stored by name and not by its number, so the order of the enum's values does not
// matter to a kept day. The keys have to be those Cenario::deJson() reads, because
// registroDeJson() hands these objects to it.
Json falhaJson(const FalhaAgendada &f)
{
    return {{"tipo", nomeFalha(f.tipo).toStdString()}, {"estacao", f.estacao}, {"posicao", f.posicao},
            {"outra_estacao", f.outraEstacao}, {"outra_posicao", f.outraPosicao}};
}

// The keys written here are the ones registroDeJson() expects. A field added on one side needs the
// other as well, with a default there if days kept without it are still to be readable.
Json paraJson(const RegistroDia &d)
{
    Json j;
    j["banco"] = d.banco.toStdString();
    j["teclado_real"] = d.tecladoReal;
    j["segundos"] = d.segundos;
    j["conduzidos"] = Json::array();
    for (const Conduzido &c : d.conduzidos) {
        Json falhas = Json::array();
        for (const Tentativa &t : c.falhas)
            falhas.push_back({{"motivo", t.motivo.toStdString()}, {"sequencia", t.sequencia}, {"tecla", t.tecla}});
        j["conduzidos"].push_back({{"animal", c.animal}, {"ms", c.ms}, {"tentativas", c.tentativas}, {"registrado", c.registrado},
                                   {"tecla", c.tecla}, {"apos_registro", c.aposRegistro.toStdString()}, {"falhas", falhas}});
    }
    j["falhas"] = Json::array();
    for (const auto &[f, injetada] : d.falhas)
        j["falhas"].push_back({{"falha", falhaJson(f)}, {"injetada", injetada}});
    j["paradas"] = Json::array();
    for (const Contexto::Parada &p : d.paradas)
        j["paradas"].push_back({{"estacao", p.estacao}, {"inicio_ms", p.inicio}, {"fim_ms", p.fim}});
    j["etiquetas"] = Json::array();
    for (const auto &[arquivo, ms] : d.etiquetas)
        j["etiquetas"].push_back({{"arquivo", arquivo.toStdString()}, {"ms", ms}});
    j["registros_anteriores"] = Json::array();
    for (qint64 id : d.anteriores)
        j["registros_anteriores"].push_back(id);
    j["erros"] = Json::array();
    for (const QString &e : d.erros)
        j["erros"].push_back(e.toStdString());
    j["avisos"] = Json::array();
    for (const QString &e : d.avisos)
        j["avisos"].push_back(e.toStdString());
    return j;
}

RegistroDia registroDeJson(const Json &j)
{
    // Keys read with at() are required, and a missing one throws, which verifica() turns into an
    // error text. Those read with value(), such as teclado_real, segundos, tecla and avisos, fall
    // back to a default.
    const auto texto = [](const Json &v) { return QString::fromStdString(v.get<std::string>()); };
    RegistroDia d;
    d.banco = texto(j.at("banco"));
    d.tecladoReal = j.value("teclado_real", false);
    d.segundos = j.value("segundos", 0.0);
    for (const Json &x : j.at("conduzidos")) {
        Conduzido c;
        c.animal = x.at("animal").get<int>();
        c.ms = x.at("ms").get<double>();
        c.tentativas = x.at("tentativas").get<int>();
        c.registrado = x.at("registrado").get<bool>();
        c.tecla = x.value("tecla", false);
        c.aposRegistro = texto(x.at("apos_registro"));
        for (const Json &t : x.at("falhas"))
            c.falhas << Tentativa{texto(t.at("motivo")), t.at("sequencia").get<int>(), t.value("tecla", false)};
        d.conduzidos.insert(c.animal, c);
    }
    Json falhas = Json::array();
    for (const Json &x : j.at("falhas"))
        falhas.push_back(x.at("falha"));
    // the scenario's reader turns the fault records back into faults
    Json cenarioFalhas = {{"semente", 0}, {"estacoes", 1}, {"lotes", Json::array()}, {"animais", Json::array()}, {"falhas", falhas}};
    // The faults come back in the order they were put in, so index i also finds the matching
    // "injetada" flag in the record.
    const Cenario c = Cenario::deJson(cenarioFalhas);
    for (qsizetype i = 0; i < c.falhas.size(); ++i)
        d.falhas << qMakePair(c.falhas[i], j.at("falhas").at(size_t(i)).at("injetada").get<bool>());
    for (const Json &p : j.at("paradas"))
        d.paradas << Contexto::Parada{p.at("estacao").get<int>(), p.at("inicio_ms").get<double>(), p.at("fim_ms").get<double>()};
    for (const Json &e : j.at("etiquetas"))
        d.etiquetas << qMakePair(texto(e.at("arquivo")), e.at("ms").get<double>());
    for (const Json &id : j.at("registros_anteriores"))
        d.anteriores.insert(id.get<qint64>());
    for (const Json &e : j.at("erros"))
        d.erros << texto(e);
    for (const Json &e : j.value("avisos", Json::array()))
        d.avisos << texto(e);
    return d;
}

// ---- the check ------------------------------------------------------------------------------------

struct Linha
{
    // One registration as the database holds it. Document, age band and breed stay QVariant so
    // that a null column can be told from a zero.
    qint64 id = 0;
    int empresa = 0;
    int lote = 0;
    int sequencia = 0;
    QString brinco, resultado, sexo, rfid, cracha;
    QVariant idDia, idIdade, idRaca;
    QList<Historico> historico;
};

QList<Linha> linhasDoDia(QSqlDatabase db)
{
    // Keyed by id, so that the second query can hang each anomaly on its registration, and so that
    // the values come out in the order the rows were made.
    QMap<qint64, Linha> linhas;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT id_registro_abate, codigo_empresa, id_lote_abate, sequencia_abate, numero_brinco, "
                          "resultado_classificacao, sexo, tag_rfid, cracha, id_dia, id_idade, id_raca "
                          "FROM vorta_pec.registro_abate WHERE data_abate >= current_date ORDER BY id_registro_abate"));
    while (q.next()) {
        Linha l{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toString(),
                q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                q.value(9), q.value(10), q.value(11), {}};
        linhas.insert(l.id, l);
    }
    q.exec(QStringLiteral("SELECT h.id_registro_abate, h.resultado_classificacao, h.motivo_desclassificacao, h.ponto_controle "
                          "FROM vorta_pec.historico_anomalia h JOIN vorta_pec.registro_abate r "
                          "ON r.id_registro_abate = h.id_registro_abate WHERE r.data_abate >= current_date"));
    while (q.next()) {
        auto it = linhas.find(q.value(0).toLongLong());
        if (it != linhas.end())
            it->historico << Historico{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    // The histories are sorted because the scenario keeps its own sorted and confere() compares
    // the two lists element by element.
    QList<Linha> r = linhas.values();
    for (Linha &l : r)
        std::sort(l.historico.begin(), l.historico.end());
    return r;
}

QString textoHistorico(const QList<Historico> &h)
{
    // An empty history reads as "[]", so a mismatch line shows plainly which side had no
    // anomalies.
    QStringList partes;
    for (const Historico &x : h)
        partes << QStringLiteral("%1/%2/%3").arg(x.resultado, x.motivo, x.ponto);
    return QLatin1Char('[') + partes.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// The first value of a key anywhere in a JSON document, as text.
QString procura(const Json &j, const char *chave)
{
    // Searches depth first and looks at a key before what lies under it. A number comes back as
    // its JSON text, so 12 gives "12". A missing key, or a body that could not be parsed, gives a
    // null QString, which toInt() turns into 0.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == chave)
                return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
            const QString dentro = procura(*it, chave);
            if (!dentro.isNull())
                return dentro;
        }
    } else if (j.is_array()) {
        for (const Json &x : j) {
            const QString dentro = procura(x, chave);
            if (!dentro.isNull())
                return dentro;
        }
    }
    return {};
}

bool pseudo(const QString &brinco)
{
    // Several animals of a lot can share one of these, so for them the ear tag alone does not tell
    // which animal a row belongs to. confere() matches them in passes of their own.
    return brinco == QLatin1String("SB") || brinco == QLatin1String("SB-EX") || brinco == QLatin1String("NR");
}

QString textoValor(const QVariant &v) { return v.isNull() ? QStringLiteral("nulo") : v.toString(); }

bool mesmoValor(const QVariant &a, const QVariant &b)
{
    // A null equals only another null, not 0. Other values are compared as integers, so the type
    // the driver chose for a column does not count.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// A label as the printer received it, with what it says.
struct Etiqueta
{
    QByteArray bytes;
    double ms = 0;
    // Stays -1 when the label's text has no such field, and the label then fits no registration.
    int sequencia = -1;
    int lote = -1; // lot number
    QString brinco, resultado;
};

Etiqueta leEtiqueta(const QByteArray &bytes, double ms)
{
    // "\S*" stands for the rest of the word, so the pattern does not depend on how the accented
    // letter was encoded in the label. The digits may have leading zeros: "0012" is read as 12.
    static const QRegularExpression reSeq(QStringLiteral("Sequ\\S*: (\\d+)"));
    static const QRegularExpression reLote(QStringLiteral("Lote: (\\d+)"));
    static const QRegularExpression reBrinco(QStringLiteral("Brinco: ([^\\^]*)\\^FS"));
    static const QRegularExpression reResultado(QStringLiteral("Resultado: (\\w+)"));
    const QString t = QString::fromUtf8(bytes);
    Etiqueta e;
    e.bytes = bytes;
    e.ms = ms;
    if (const auto m = reSeq.match(t); m.hasMatch())
        e.sequencia = m.captured(1).toInt();
    if (const auto m = reLote.match(t); m.hasMatch())
        e.lote = m.captured(1).toInt();
    if (const auto m = reBrinco.match(t); m.hasMatch())
        e.brinco = m.captured(1).trimmed();
    if (const auto m = reResultado.match(t); m.hasMatch())
        e.resultado = m.captured(1);
    return e;
}

// The same label under another sequence: its text and its bar code carry the sequence.
QByteArray comSequencia(const QByteArray &etiqueta, int de, int para)
{
    // The label carries the sequence in four digits, so 12 is looked for as "0012". It is replaced
    // only after "ncia: " and as a whole ^FD...^FS field, so the same digits inside an ear tag or
    // a date stay as they are.
    const QByteArray a = QByteArray::number(de).rightJustified(4, '0');
    const QByteArray b = QByteArray::number(para).rightJustified(4, '0');
    QByteArray r = etiqueta;
    r.replace(QByteArray("ncia: ") + a, QByteArray("ncia: ") + b);
    r.replace(QByteArray("^FD") + a + QByteArray("^FS"), QByteArray("^FD") + b + QByteArray("^FS"));
    return r;
}

// What kind of failed attempt can have left an extra label or accepted correlation behind: one
// refused before writing, or that lost the sequence at the insert, sent nothing; one whose
// correlation failed printed nothing.
bool podeTerImpresso(const Tentativa &t)
{
    // Differs from podeTerCorrelacionado() in one phrase. An attempt with "Falha na Integração"
    // can still explain an accepted correlation, as the service may have taken it, but not a
    // label.
    return !t.motivo.contains(QStringLiteral("para poder CONFIRMAR")) && !t.motivo.contains(QStringLiteral("sequência de abate em uso"))
           && !t.motivo.contains(QStringLiteral("Falha na Integração"));
}
bool podeTerCorrelacionado(const Tentativa &t)
{
    // a correlation the service took whose answer the station did not wait for fails the attempt
    return !t.motivo.contains(QStringLiteral("para poder CONFIRMAR")) && !t.motivo.contains(QStringLiteral("sequência de abate em uso"));
}

// Every row, label, correlation and integration log row of the day against the scenario and what
// the drivers saw; the record's and files' paths are the folder's.
void confere(const Cenario &cenario, const RegistroDia &dia, QSqlDatabase db, const QList<Etiqueta> &etiquetas,
             const Json &recebidas, Resultado &r)
{
    // Having an entry here means something is wrong with the animal. The survival of a fault is
    // later judged by it, so a mismatch that concerns an animal should go through falta() and not
    // into the general list.
    QMap<int, QStringList> doAnimal; // one mismatch line per animal, with every fault it has
    QStringList gerais;
    const auto falta = [&doAnimal](int animal, const QString &texto) { doAnimal[animal] << texto; };

    for (const QString &erro : dia.erros)
        gerais << erro;
    for (const auto &[f, injetada] : dia.falhas)
        if (!injetada)
            gerais << QStringLiteral("falha %1 na estação %2 (posição %3) não pôde ser injetada")
                          .arg(nomeFalha(f.tipo)).arg(f.estacao + 1).arg(f.posicao);

    // Rows name a lot by its database id and labels by its number. Both maps lead to the lot's
    // index in the scenario, which is used from here on.
    QMap<int, int> loteDoId, loteDoNumero;
    for (int i = 0; i < cenario.lotes.size(); ++i) {
        loteDoId.insert(cenario.lotes[i].id, i);
        loteDoNumero.insert(cenario.lotes[i].numero, i);
    }
    // The position in this list is the reading order within the lot. The matching passes, the
    // order of the sequences and the animal number in the final table all rest on it.
    QMap<int, QList<int>> animaisDoLote; // in reading order
    for (int k = 0; k < cenario.animais.size(); ++k)
        animaisDoLote[cenario.animais[k].lote] << k;
    const auto ehEtiqueta = [&](int lote) { return cenario.lotes[lote].empresa == Empresa; };

    // What the rules give for the document's columns: the document's id and breed, the band of its
    // months; without a document the band of the age code read ("I3") and no breed.
    QMap<QString, QList<QVariant>> documentos; // number: id, breed, band
    {
        QSqlQuery q(db);
        // Where bands overlap, the one with the lowest id is taken. A document whose months lie in
        // no band gets a null, and the registration is then expected to have a null too.
        q.exec(QStringLiteral("SELECT d.numero_dia, d.id_dia, d.id_raca, (SELECT i.id_idade FROM vorta_pec.idade i "
                              "WHERE d.idade_meses BETWEEN i.meses_inicio AND i.meses_fim ORDER BY i.id_idade LIMIT 1) "
                              "FROM vorta_pec.dia d"));
        while (q.next())
            documentos.insert(q.value(0).toString(), {q.value(1), q.value(2), q.value(3)});
    }
    QVariant idadeLida;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT id_idade FROM vorta_pec.idade WHERE codigo_idade = '3'"));
        if (q.next())
            idadeLida = q.value(0);
    }

    // ---- registrations, matched to their animals by identity ----
    const QList<Linha> linhas = linhasDoDia(db);
    // Points into linhas, which stays constant and alive to the end of the function; copying or
    // changing that list would leave these pointers behind.
    QMap<int, const Linha *> linhaDo; // animal -> its row
    QMap<int, QList<const Linha *>> doLote;
    const QList<int> empresas = cenario.empresas();
    for (const Linha &l : linhas) {
        // Registrations that were there before the day started belong to no animal of the scenario
        // and are left out of the counts.
        if (dia.anteriores.contains(l.id))
            continue;
        // Counted before the company and lot are looked at, so a stray row is part of the total as
        // well as a mismatch.
        ++r.registros;
        if (!empresas.contains(l.empresa)) {
            gerais << QStringLiteral("registro sob a empresa %1: seq %2, brinco %3, lote %4").arg(l.empresa).arg(l.sequencia).arg(l.brinco).arg(l.lote);
            continue;
        }
        if (!loteDoId.contains(l.lote)) {
            gerais << QStringLiteral("registro num lote fora do cenário (%1): seq %2, brinco %3").arg(l.lote).arg(l.sequencia).arg(l.brinco);
            continue;
        }
        doLote[loteDoId.value(l.lote)] << &l;
    }
    QMap<int, QList<const Linha *>> sobrasDoLote;
    for (auto it = doLote.begin(); it != doLote.end(); ++it) {
        const QList<int> &animais = animaisDoLote[it.key()];
        QList<const Linha *> resto = it.value();
        // a pass takes each row to the first free animal its rule accepts, in reading order
        const auto passo = [&](const std::function<bool(const Animal &, const Linha &)> &aceita) {
            // The passes share resto and linhaDo, and they run from the strictest rule to the
            // loosest. An exact match therefore takes its animal before a vaguer rule can give it
            // to another row. With two SB animals of RFID X and Y, the row with Y goes to the
            // second one, although the first comes earlier in the lot.
            QList<const Linha *> sobra;
            for (const Linha *l : resto) {
                bool achou = false;
                for (int k : animais)
                    if (!linhaDo.contains(k) && aceita(cenario.animais[k], *l)) {
                        linhaDo.insert(k, l);
                        achou = true;
                        break;
                    }
                if (!achou)
                    sobra << l;
            }
            resto = sobra;
        };
        // The badge comes first because it singles out an animal at a badge point even when the
        // ear tag is a pseudo-identifier or was stored wrongly.
        passo([](const Animal &a, const Linha &l) { return !a.cracha.isEmpty() && a.cracha == l.cracha; });
        passo([](const Animal &a, const Linha &l) { return !pseudo(a.brinco) && a.brinco == l.brinco; });
        passo([](const Animal &a, const Linha &l) { return pseudo(a.brinco) && a.brinco == l.brinco && a.rfid == l.rfid; });
        // a pseudo-identifier's row that lost its RFID or badge: its place in the lot's order
        passo([](const Animal &a, const Linha &l) { return pseudo(a.brinco) && a.brinco == l.brinco && a.cracha.isEmpty() && a.rfid.isEmpty(); });
        // then what is left of them, RFID or not, in the same order
        passo([](const Animal &a, const Linha &l) { return pseudo(a.brinco) && a.brinco == l.brinco; });
        // Rows that no pass could place. They are second registrations or belong to nobody, which
        // the next loop tells apart.
        sobrasDoLote.insert(it.key(), resto);
    }
    for (auto it = sobrasDoLote.begin(); it != sobrasDoLote.end(); ++it)
        for (const Linha *l : it.value()) {
            // The search stops changing at the first animal with this ear tag that already has a
            // row. If it finds one, the left-over row is a second registration of it; otherwise
            // the row goes to the general list.
            int dono = -1;
            for (int k : animaisDoLote[it.key()])
                if (cenario.animais[k].brinco == l->brinco && (dono < 0 || !linhaDo.contains(dono)))
                    dono = k;
            if (dono >= 0 && linhaDo.contains(dono))
                falta(dono, QStringLiteral("registrado outra vez (seq %1, brinco %2, RFID '%3', crachá %4)").arg(l->sequencia).arg(l->brinco, l->rfid, l->cracha));
            else
                gerais << QStringLiteral("lote %1: registro sem animal no cenário: seq %2, brinco %3, RFID '%4', crachá %5")
                              .arg(cenario.lotes[it.key()].numero).arg(l->sequencia).arg(l->brinco, l->rfid, l->cracha);
        }
    for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it) {
        const Animal &a = cenario.animais[it.key()];
        const Lote &lote = cenario.lotes[a.lote];
        const Linha &l = *it.value();
        QStringList dif;
        // From here each column is compared with what the scenario expects, and all differences of
        // one animal are collected, so that one line shows the whole picture.
        if (l.empresa != lote.empresa)
            dif << QStringLiteral("empresa %1 (esperada %2)").arg(l.empresa).arg(lote.empresa);
        if (l.brinco != a.brinco)
            dif << QStringLiteral("brinco %1").arg(l.brinco);
        if (l.resultado != a.resultado)
            dif << QStringLiteral("resultado %1 (esperado %2)").arg(l.resultado, a.resultado);
        if (l.sexo != a.sexo)
            dif << QStringLiteral("sexo %1 (esperado %2)").arg(l.sexo, a.sexo);
        if (l.rfid != a.rfid)
            dif << QStringLiteral("RFID '%1' (esperado '%2')").arg(l.rfid, a.rfid);
        if (l.historico != a.historico)
            dif << QStringLiteral("histórico %1 (esperado %2)").arg(textoHistorico(l.historico), textoHistorico(a.historico));
        // At a label point no badge is read, and the expected value is the row's own sequence in
        // four digits: sequence 12 gives "0012". At a badge point it is the badge the scenario had
        // read.
        const QString cracha = ehEtiqueta(a.lote) ? QStringLiteral("%1").arg(l.sequencia, 4, 10, QLatin1Char('0')) : a.cracha;
        if (l.cracha != cracha)
            dif << QStringLiteral("crachá %1 (esperado %2)").arg(l.cracha, cracha);
        // An unknown number gives an empty list, whose value(i) is an invalid QVariant.
        // mesmoValor() treats that as null, so the lookup needs no check of its own.
        const QList<QVariant> doc = documentos.value(a.numeroDia);
        const QVariant idDia = a.numeroDia.isEmpty() ? QVariant() : doc.value(0);
        const QVariant raca = a.numeroDia.isEmpty() ? QVariant() : doc.value(1);
        const QVariant idade = a.numeroDia.isEmpty() ? idadeLida : doc.value(2);
        if (!mesmoValor(l.idDia, idDia))
            dif << QStringLiteral("ID_DIA %1 (esperado %2)").arg(textoValor(l.idDia), textoValor(idDia));
        if (!mesmoValor(l.idIdade, idade))
            dif << QStringLiteral("faixa de idade %1 (esperada %2)").arg(textoValor(l.idIdade), textoValor(idade));
        if (!mesmoValor(l.idRaca, raca))
            dif << QStringLiteral("raça %1 (esperada %2)").arg(textoValor(l.idRaca), textoValor(raca));
        for (const QString &d : std::as_const(dif))
            falta(it.key(), d);
    }
    // Within a lot (one workstation, one animal after the other) the sequences follow the reading
    // order; each company numbers its day 1..n.
    // order; the animals off the longest increasing run are the ones out of place.
    for (auto it = animaisDoLote.begin(); it != animaisDoLote.end(); ++it) {
        QList<int> ks;
        for (int k : it.value())
            if (linhaDo.contains(k))
                ks << k;
        const qsizetype n = ks.size();
        // Longest increasing subsequence by the quadratic method: comprimento holds the best run
        // ending at each animal and anterior the one before it in that run. For sequences 1, 2, 9,
        // 3, 4 the lengths are 1, 2, 3, 3, 4, the run found is 1, 2, 3, 4, and just the 9 is
        // reported. Comparing neighbours would give no hint which of the two is out of place.
        QList<int> comprimento(n, 1), anterior(n, -1);
        int fim = -1;
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = 0; j < i; ++j)
                if (linhaDo[ks[j]]->sequencia < linhaDo[ks[i]]->sequencia && comprimento[j] + 1 > comprimento[i]) {
                    comprimento[i] = comprimento[j] + 1;
                    anterior[i] = int(j);
                }
            if (fim < 0 || comprimento[i] > comprimento[fim])
                fim = int(i);
        }
        QSet<int> emOrdem;
        // Walks the best run back through anterior. A lot without rows has fim = -1, and the loop
        // does not start.
        for (int i = fim; i >= 0; i = anterior[i])
            emOrdem.insert(i);
        for (qsizetype i = 0; i < n; ++i)
            if (!emOrdem.contains(int(i)))
                falta(ks[i], QStringLiteral("sequência %1 fora da ordem de leitura do lote").arg(linhaDo[ks[i]]->sequencia));
    }
    // The company is part of the key because each company counts its own sequences, so the same
    // number can occur in both.
    QMap<QPair<int, int>, int> animalDaSequencia; // (company, sequence) -> animal
    for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it)
        animalDaSequencia.insert({it.value()->empresa, it.value()->sequencia}, it.key());
    // Built from all rows that fell into a known lot and not just from those matched to an animal,
    // so that a second registration also shows up as a use of its number.
    QMap<int, QMap<int, int>> usosDaSequencia; // company -> sequence -> rows
    for (const QList<const Linha *> &ls : std::as_const(doLote))
        for (const Linha *l : ls)
            ++usosDaSequencia[l->empresa][l->sequencia];
    QMap<int, QSet<int>> lacunas; // company -> sequences no row holds
    for (auto it = usosDaSequencia.begin(); it != usosDaSequencia.end(); ++it) {
        // A gap is a number below the company's highest that no row holds. Rows 1, 2 and 4 leave 3
        // as a gap, which is reported further down unless a label shows that an unregistered
        // animal had it.
        const int maior = it.value().isEmpty() ? 0 : it.value().lastKey();
        for (int s = 1; s <= maior; ++s)
            if (!it.value().contains(s))
                lacunas[it.key()].insert(s);
        for (auto u = it.value().begin(); u != it.value().end(); ++u)
            if (u.value() > 1)
                gerais << QStringLiteral("empresa %1: sequência %2 em %3 registros").arg(it.key()).arg(u.key()).arg(u.value());
    }
    const auto registrado = [&](int k) { return linhaDo.contains(k); };
    const auto descreve = [&](int k) {
        const Animal &a = cenario.animais[k];
        const Linha *l = linhaDo.value(k);
        return QStringLiteral("brinco %1%2, %3").arg(a.brinco, a.cracha.isEmpty() ? QString() : QStringLiteral(", crachá ") + a.cracha,
                                                     l ? QStringLiteral("seq %1").arg(l->sequencia) : QStringLiteral("sem registro"));
    };
    for (int k = 0; k < cenario.animais.size(); ++k)
        if (!registrado(k)) {
            // An animal that was not driven gives a default entry here, with zero attempts and no
            // reasons.
            const Conduzido c = dia.conduzidos.value(k);
            QStringList motivos;
            for (const Tentativa &t : c.falhas)
                motivos << t.motivo;
            falta(k, QStringLiteral("não registrado (%1 tentativas: %2)").arg(c.tentativas).arg(motivos.join(QStringLiteral(" / "))));
        }
    // Failed attempts, each of which may account for one extra label and one extra correlation.
    struct Uso { bool etiqueta = false, correlacionamento = false; };
    // Runs parallel to the animal's list of failed attempts: usos[k][t] belongs to falhas[t]. The
    // two flags are separate, since one attempt may have left both a label and a correlation, but
    // not two of either.
    QMap<int, QList<Uso>> usos;
    for (const Conduzido &c : dia.conduzidos)
        usos[c.animal] = QList<Uso>(c.falhas.size());

    // ---- labels: one per registration of a label point; an extra one only as a failed attempt's
    // label (its animal's ear tag, its sequence, the same bytes as the animal's label under that
    // sequence) or as the spooler's resend of a job while its queue stopped ----
    QList<bool> usada(etiquetas.size(), false);
    // Holds an index into etiquetas. Having an entry means the animal's own label was found, which
    // the later steps use to tell an extra label from a missing one.
    QMap<int, int> etiquetaDo; // animal -> its label
    for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it) {
        const Animal &a = cenario.animais[it.key()];
        if (!ehEtiqueta(a.lote))
            continue;
        for (qsizetype i = 0; i < etiquetas.size(); ++i) {
            const Etiqueta &e = etiquetas[i];
            // Sequence, ear tag and lot number all have to agree. The result is left out of the
            // test, so a label with a wrong result is still recognised and reported as such, not
            // as missing plus unexplained.
            if (!usada[i] && e.sequencia == it.value()->sequencia && e.brinco == it.value()->brinco && e.lote == cenario.lotes[a.lote].numero) {
                usada[i] = true;
                etiquetaDo.insert(it.key(), int(i));
                if (e.resultado != it.value()->resultado)
                    falta(it.key(), QStringLiteral("etiqueta com resultado %1").arg(e.resultado));
                break;
            }
        }
    }
    int reenviadas = 0, etiquetasDeTentativas = 0;
    // One stop accounts for one resent label. A second identical copy needs another stop of the
    // same queue.
    QList<bool> paradaUsada(dia.paradas.size(), false);
    QList<int> inexplicadas;
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
        if (usada[i])
            continue;
        const Etiqueta &e = etiquetas[i];
        int dono = -1;
        // Equal bytes mean the same job came out again, with the same sequence. A label made by
        // another attempt would normally bear another sequence and is handled further down.
        for (auto it = etiquetaDo.begin(); it != etiquetaDo.end() && dono < 0; ++it)
            if (etiquetas[it.value()].bytes == e.bytes)
                dono = it.key();
        if (dono >= 0) {
            const double original = etiquetas[etiquetaDo.value(dono)].ms;
            const int estacao = cenario.lotes[cenario.animais[dono].lote].estacao;
            bool reenvio = false;
            for (qsizetype p = 0; p < dia.paradas.size() && !reenvio; ++p) {
                const Contexto::Parada &pa = dia.paradas[p];
                // A stop without a recorded end is given one far in the future, so it stays open
                // for the comparison.
                const double fim = pa.fim < 0 ? 1e18 : pa.fim;
                // The first copy must have reached the printer near the stop, from 1.5 seconds
                // before it to one second after its end, and the second copy not before the stop
                // began. For a stop from 10000 to 13000 ms, the first copy may lie between 8500
                // and 14000. The margins allow for arrivals being noted by polling.
                if (!paradaUsada[p] && pa.estacao == estacao && original >= pa.inicio - 1500 && original <= fim + 1000 && e.ms >= pa.inicio) {
                    paradaUsada[p] = true;
                    reenvio = true;
                }
            }
            if (reenvio)
                ++reenviadas;
            else
                falta(dono, QStringLiteral("etiqueta repetida (seq %1) sem parada da fila enquanto esperava").arg(e.sequencia));
            continue;
        }
        bool explicada = false;
        const int lote = loteDoNumero.value(e.lote, -1);
        for (int k : animaisDoLote.value(lote)) {
            if (explicada || cenario.animais[k].brinco != e.brinco || !dia.conduzidos.contains(k))
                continue;
            const Conduzido &c = dia.conduzidos[k];
            // When the animal has its own label, the extra one must equal it byte for byte once
            // the sequence is exchanged. Without one there is nothing to compare, and ear tag, lot
            // and the attempt's sequence have to do.
            if (etiquetaDo.contains(k)) {
                const Etiqueta &propria = etiquetas[etiquetaDo.value(k)];
                if (comSequencia(propria.bytes, propria.sequencia, e.sequencia) != e.bytes)
                    continue;
            }
            for (qsizetype t = 0; t < c.falhas.size() && !explicada; ++t) {
                const Tentativa &x = c.falhas[t];
                // The attempt must be of a kind that can have printed, must not have been used for
                // another label, and must have named this sequence or none.
                if (!usos[k][t].etiqueta && podeTerImpresso(x) && (x.sequencia < 0 || x.sequencia == e.sequencia)) {
                    usos[k][t].etiqueta = true;
                    explicada = true;
                }
            }
        }
        if (explicada)
            ++etiquetasDeTentativas;
        else
            inexplicadas << int(i);
    }
    QSet<int> etiquetaApontada;
    QMap<int, int> sequenciaSemRegistro; // an animal without row -> the sequence a label gave it
    for (int i : std::as_const(inexplicadas)) {
        const Etiqueta &e = etiquetas[i];
        int dono = -1;
        // Several animals may share the ear tag, as SB ones do. The choice moves on while the
        // current candidate already has its label, so the unexplained label goes to an animal that
        // lacks one.
        for (int k : animaisDoLote.value(loteDoNumero.value(e.lote, -1)))
            if (cenario.animais[k].brinco == e.brinco && (dono < 0 || (etiquetaDo.contains(dono) && !etiquetaDo.contains(k))))
                dono = k;
        if (dono < 0) {
            gerais << QStringLiteral("etiqueta sem animal: seq %1, lote %2, brinco %3").arg(e.sequencia).arg(e.lote).arg(e.brinco);
        } else if (!registrado(dono)) {
            falta(dono, QStringLiteral("etiqueta seq %1 sem registro").arg(e.sequencia));
            // Remembered because an animal without a row may still have used up a number. This
            // later explains the gap in the company's sequences and gives an extra correlation an
            // owner.
            sequenciaSemRegistro.insert(dono, e.sequencia);
        } else if (!etiquetaDo.contains(dono) && !etiquetaApontada.contains(dono) && ehEtiqueta(cenario.animais[dono].lote)) {
            falta(dono, QStringLiteral("etiqueta com a sequência %1").arg(e.sequencia));
            // The animal's label was found, just with another sequence. Marking it here keeps the
            // next loop from reporting the same animal as having no label at all.
            etiquetaApontada.insert(dono);
        } else {
            falta(dono, QStringLiteral("etiqueta a mais (seq %1) que nenhuma tentativa falha explica").arg(e.sequencia));
        }
    }
    for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it)
        if (ehEtiqueta(cenario.animais[it.key()].lote) && !etiquetaDo.contains(it.key()) && !etiquetaApontada.contains(it.key()))
            falta(it.key(), QStringLiteral("nenhuma etiqueta"));
    // A sequence no row holds was an unregistered animal's, when its label says so.
    for (auto it = lacunas.begin(); it != lacunas.end(); ++it)
        for (int s : it.value()) {
            // The gap is forgiven when the animal belongs to the same company, because its missing
            // registration is already reported and the gap is merely its consequence.
            bool deAnimal = false;
            for (auto a = sequenciaSemRegistro.begin(); a != sequenciaSemRegistro.end(); ++a)
                deAnimal = deAnimal || (a.value() == s && cenario.lotes[cenario.animais[a.key()].lote].empresa == it.key());
            if (!deAnimal)
                gerais << QStringLiteral("empresa %1: sequência %2 sem registro (o dia não é 1..n)").arg(it.key()).arg(s);
        }

    // ---- correlations: one accepted per registration, with its lot, sequence and supplier; an
    // extra one only as a failed attempt's in the same lot ----
    QMap<int, QMap<QString, QString>> fornecedor; // lot -> what the correlation says of its supplier
    {
        QSqlQuery q(db);
        // The rural property's tax and registration numbers are preferred, and the owner's entity
        // fills in where they are null. The left join keeps lots whose order has no such entity.
        q.exec(QStringLiteral("SELECT l.id_lote_abate, NVL(pr.cnpj_propriedade, en.cpf_cnpj), NVL(pr.inscricao_produtor, en.rg_inscricao) "
                              "FROM vorta_pec.lote_abate l JOIN vorta_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado "
                              "JOIN vorta_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural "
                              "LEFT JOIN vorta_ven.entidade en ON en.id_entidade = o.id_entidade_proprietario"));
        while (q.next())
            fornecedor[q.value(0).toInt()] = {{QStringLiteral("v_forn_cpf_cnpj"), q.value(1).toString()},
                                              {QStringLiteral("v_forn_ie"), q.value(2).toString()}};
    }
    struct Correlacionamento { Json corpo; int lote = -1; int sequencia = -1; };
    QList<Correlacionamento> aceitos;
    for (const Json &req : recebidas) {
        if (!req.value("chave", Json()).is_null())
            continue; // a switch made the service fail or delay this one
        Correlacionamento c;
        // Parsing without exceptions gives a discarded value for a broken body. Its fields are
        // then not found, the lot stays -1, and the request is reported instead of stopping the
        // check.
        c.corpo = Json::parse(req.value("corpo", std::string()), nullptr, false);
        const QString lote = procura(c.corpo, "v_nr_lote_abate");
        // The service is told the lot as database id and schedule position joined by a dash, so a
        // lot with id 70 and position 3 is "70-3".
        for (int i = 0; i < cenario.lotes.size(); ++i)
            if (lote == QStringLiteral("%1-%2").arg(cenario.lotes[i].id).arg(cenario.lotes[i].sequencia))
                c.lote = i;
        c.sequencia = procura(c.corpo, "v_nr_sequencial").toInt();
        aceitos << c;
    }
    // What an accepted correlation of the lot must say besides its sequence.
    const auto conteudo = [&](const Correlacionamento &c) {
        QStringList dif;
        // Without a known lot there is nothing to compare with, so the text received is the only
        // difference given. An empty list means the content agrees.
        if (c.lote < 0)
            return QStringList{QStringLiteral("lote %1").arg(procura(c.corpo, "v_nr_lote_abate"))};
        const Lote &l = cenario.lotes[c.lote];
        const QMap<QString, QString> f = fornecedor.value(l.id);
        for (auto it = f.begin(); it != f.end(); ++it)
            if (procura(c.corpo, it.key().toLatin1().constData()) != it.value())
                dif << QStringLiteral("%1 %2").arg(it.key(), procura(c.corpo, it.key().toLatin1().constData()));
        if (procura(c.corpo, "v_nr_escala_abate") != QString::number(l.sequencia))
            dif << QStringLiteral("escala %1").arg(procura(c.corpo, "v_nr_escala_abate"));
        if (!procura(c.corpo, "v_forn_nfes").contains(QString::number(l.numero)))
            dif << QStringLiteral("notas %1").arg(procura(c.corpo, "v_forn_nfes"));
        return dif;
    };
    QMap<int, QMap<int, int>> finais; // lot -> animal -> the final sequence its correlation sent
    QList<bool> aceitoUsado(aceitos.size(), false);
    QSet<int> comCorrelacionamento;
    for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it) {
        const int lote = cenario.animais[it.key()].lote;
        int achado = -1;
        // Lot and sequence must match. Among several such requests one with correct content is
        // preferred, and one with differences is kept only if no better one follows, so that a
        // good request is not passed over for a bad one.
        for (qsizetype i = 0; i < aceitos.size(); ++i)
            if (!aceitoUsado[i] && aceitos[i].lote == lote && aceitos[i].sequencia == it.value()->sequencia
                && (achado < 0 || conteudo(aceitos[i]).isEmpty())) {
                achado = int(i);
                if (conteudo(aceitos[i]).isEmpty())
                    break;
            }
        if (achado < 0)
            continue;
        aceitoUsado[achado] = true;
        comCorrelacionamento.insert(it.key());
        finais[lote][it.key()] = procura(aceitos[achado].corpo, "v_nr_sequencial_final").toInt();
        const QStringList dif = conteudo(aceitos[achado]);
        if (!dif.isEmpty())
            falta(it.key(), QStringLiteral("correlacionamento com %1").arg(dif.join(QStringLiteral(", "))));
    }
    // A lot's final sequence is its first registration's plus its heads less one, the same in
    // every correlation of the lot: the first animal answers for the lot's value, any other one
    // for differing from it.
    for (auto it = finais.begin(); it != finais.end(); ++it) {
        // Each correlation votes for the final sequence it sent, and the most frequent value
        // counts as the lot's. On a tie the smallest wins, as the map is walked in rising order
        // and a later value needs more votes. A lot has an entry in finais only with at least one
        // animal, so firstKey() has something to return.
        QMap<int, int> votos;
        for (int f : it.value())
            ++votos[f];
        int comum = votos.firstKey();
        for (auto v = votos.begin(); v != votos.end(); ++v)
            if (v.value() > votos[comum])
                comum = v.key();
        const int primeiro = animaisDoLote[it.key()].value(0, -1);
        // If the first animal has sequence 21 and the lot has 40 heads, the expected value is 21 +
        // 40 - 1 = 60. When the first animal has no row there is no starting point, and the common
        // value is accepted.
        const int esperado = linhaDo.contains(primeiro) ? linhaDo[primeiro]->sequencia + cenario.lotes[it.key()].cabecas - 1 : comum;
        for (auto f = it.value().begin(); f != it.value().end(); ++f)
            if (f.value() != comum)
                falta(f.key(), QStringLiteral("correlacionamento com sequencial final %1 (o do lote: %2)").arg(f.value()).arg(comum));
        if (comum != esperado)
            falta(primeiro, QStringLiteral("sequencial final do lote %1 nos correlacionamentos (esperado %2)").arg(comum).arg(esperado));
    }
    int correlacionamentosDeTentativas = 0;
    QSet<int> correlacionamentoApontado;
    for (qsizetype i = 0; i < aceitos.size(); ++i) {
        if (aceitoUsado[i])
            continue;
        const Correlacionamento &c = aceitos[i];
        bool explicado = false;
        // A correlation with wrong content is not put down to a failed attempt. It goes on to the
        // part below and is reported.
        if (c.lote >= 0 && conteudo(c).isEmpty())
            for (int k : animaisDoLote.value(c.lote)) {
                if (explicado || !dia.conduzidos.contains(k))
                    continue;
                const Conduzido &cd = dia.conduzidos[k];
                for (qsizetype t = 0; t < cd.falhas.size() && !explicado; ++t) {
                    const Tentativa &x = cd.falhas[t];
                    if (!usos[k][t].correlacionamento && podeTerCorrelacionado(x) && (x.sequencia < 0 || x.sequencia == c.sequencia)) {
                        usos[k][t].correlacionamento = true;
                        explicado = true;
                    }
                }
            }
        if (explicado) {
            ++correlacionamentosDeTentativas;
            continue;
        }
        const int empresa = c.lote >= 0 ? cenario.lotes[c.lote].empresa : -1;
        // First the animal whose row holds this sequence in the company, then an unregistered one
        // whose label bore it. The company is -1 for an unknown lot, which no row has, so such a
        // request ends in the general list.
        int dono = animalDaSequencia.value({empresa, c.sequencia}, -1);
        if (dono < 0)
            for (auto it = sequenciaSemRegistro.begin(); it != sequenciaSemRegistro.end(); ++it)
                if (it.value() == c.sequencia && cenario.lotes[cenario.animais[it.key()].lote].empresa == empresa)
                    dono = it.key();
        const QString texto = QStringLiteral("lote %1, seq %2").arg(procura(c.corpo, "v_nr_lote_abate")).arg(c.sequencia);
        if (dono < 0)
            gerais << QStringLiteral("correlacionamento aceito sem registro: %1").arg(texto);
        else if (!registrado(dono))
            falta(dono, QStringLiteral("correlacionamento aceito sem registro (%1)").arg(texto));
        else if (!comCorrelacionamento.contains(dono) && !correlacionamentoApontado.contains(dono)) {
            // The animal's own request did not match, but one with its sequence came in under
            // another lot or is otherwise out of place. The mark keeps the next loop from adding a
            // second line for the same cause.
            falta(dono, QStringLiteral("correlacionamento aceito de outro animal (%1)").arg(texto));
            correlacionamentoApontado.insert(dono);
        } else
            falta(dono, QStringLiteral("correlacionamento aceito a mais (%1) que nenhuma tentativa falha explica").arg(texto));
    }
    for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it)
        if (!comCorrelacionamento.contains(it.key()) && !correlacionamentoApontado.contains(it.key()))
            falta(it.key(), QStringLiteral("nenhum correlacionamento aceito pelo serviço"));

    // ---- the integration log: an "Executada" row for each accepted correlation, with the same
    // body; a failure row only for a request the service failed ----
    {
        // The two maps serve as bags of request bodies, and the stored 0 has no use. Parsing and
        // dumping both sides again removes differences of spacing, though the order of the keys
        // still has to agree.
        QMultiMap<std::string, int> aceitosPorCorpo, falhosPorCorpo;
        for (const Json &req : recebidas)
            (req.value("chave", Json()).is_null() ? aceitosPorCorpo : falhosPorCorpo)
                .insert(Json::parse(req.value("corpo", std::string()), nullptr, false).dump(), 0);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT situacao, json_envio FROM vorta_mat.integracao_log ORDER BY id_integracao_log"));
        QSet<int> comLog;
        while (q.next()) {
            const Json corpo = Json::parse(q.value(1).toString().toStdString(), nullptr, false);
            const bool executada = q.value(0).toString() == QLatin1String("Executada");
            QMultiMap<std::string, int> &fonte = executada ? aceitosPorCorpo : falhosPorCorpo;
            const auto it = fonte.find(corpo.dump());
            int lote = -1;
            const QString textoLote = procura(corpo, "v_nr_lote_abate");
            for (int i = 0; i < cenario.lotes.size(); ++i)
                if (textoLote == QStringLiteral("%1-%2").arg(cenario.lotes[i].id).arg(cenario.lotes[i].sequencia))
                    lote = i;
            const int sequencia = procura(corpo, "v_nr_sequencial").toInt();
            const int dono = lote < 0 ? -1 : animalDaSequencia.value({cenario.lotes[lote].empresa, sequencia}, -1);
            if (it != fonte.end()) {
                // A request is used up by the log row that matches it, so two identical rows need
                // two identical requests.
                fonte.erase(it);
                // Only an "Executada" row counts as the animal's log entry. A failure row matched
                // to a failed request is in order but does not replace it.
                if (executada && dono >= 0 && cenario.animais[dono].lote == lote)
                    comLog.insert(dono);
                continue;
            }
            const QString texto = QStringLiteral("linha '%1' do log de integração sem requisição igual no serviço (lote %2, seq %3)")
                                      .arg(q.value(0).toString(), textoLote).arg(sequencia);
            if (dono >= 0)
                falta(dono, texto);
            else
                gerais << texto;
        }
        for (auto it = linhaDo.begin(); it != linhaDo.end(); ++it)
            if (comCorrelacionamento.contains(it.key()) && !comLog.contains(it.key()))
                falta(it.key(), QStringLiteral("nenhuma linha 'Executada' no log de integração"));
    }

    // ---- the table ----
    for (auto it = doAnimal.begin(); it != doAnimal.end(); ++it) {
        // One line per animal with all its mismatches, naming station, lot and place in the lot,
        // so that it can be found in the station's log.
        const Animal &a = cenario.animais[it.key()];
        const Lote &l = cenario.lotes[a.lote];
        const Conduzido c = dia.conduzidos.value(it.key());
        r.detalhes << QStringLiteral("estação %1, lote %2, animal %3 (%4%5): %6")
                          .arg(l.estacao + 1)
                          .arg(l.numero)
                          .arg(animaisDoLote[a.lote].indexOf(it.key()) + 1)
                          .arg(descreve(it.key()), c.tecla ? QStringLiteral(", F12 pela tecla") : QString())
                          .arg(it.value().join(QStringLiteral("; ")));
    }
    r.detalhes << gerais;
    // Counts animals and general lines, not single differences: an animal with a wrong sex and a
    // missing label is one. confereArquivos() works this number out again at the end, so as to
    // include unreadable files.
    r.divergencias = int(doAnimal.size() + gerais.size());
    for (const Conduzido &c : dia.conduzidos) {
        r.porTecla += c.tecla;
        const Animal &animal = cenario.animais[c.animal];
        const Lote &l = cenario.lotes[animal.lote];
        if (!c.aposRegistro.isEmpty())
            r.avisosAposRegistro << QStringLiteral("estação %1, lote %2, %3: registrado, e a tela mostrou: %4")
                                        .arg(l.estacao + 1).arg(l.numero).arg(animal.brinco, c.aposRegistro);
        for (const Tentativa &t : c.falhas)
            r.disputasSequencia += t.motivo.contains(QStringLiteral("sequência de abate em uso"));
        if (!c.falhas.isEmpty()) {
            ++r.repeticoes;
            QStringList motivos;
            for (const Tentativa &t : c.falhas)
                motivos << t.motivo;
            r.repetidos << QStringLiteral("estação %1, lote %2, %3: %4 tentativa(s) falha(s): %5")
                               .arg(l.estacao + 1).arg(l.numero).arg(animal.brinco).arg(c.falhas.size()).arg(motivos.join(QStringLiteral(" / ")));
        }
    }
    if (reenviadas > 0)
        r.repetidos << QStringLiteral("%1 etiqueta(s) reenviada(s) pelo spooler durante uma parada da sua fila").arg(reenviadas);
    if (etiquetasDeTentativas + correlacionamentosDeTentativas > 0)
        r.repetidos << QStringLiteral("%1 etiqueta(s) e %2 correlacionamento(s) aceitos de tentativas falhas, cada um da sua")
                           .arg(etiquetasDeTentativas).arg(correlacionamentosDeTentativas);
    r.avisos << dia.avisos;

    // Faults: injected, and survived when their animals ended as the scenario says.
    for (const auto &[f, injetada] : dia.falhas) {
        if (!injetada)
            continue;
        ++r.falhasInjetadas;
        // The fault knows a position in its station's work, which trabalho() turns into an
        // animal's index. A position beyond the end gives -1, and the fault then counts as not
        // survived.
        QList<int> alvos{cenario.trabalho(f.estacao).value(f.posicao, -1)};
        if (f.tipo == Falha::CorridaSequencia)
            alvos << cenario.trabalho(f.outraEstacao).value(f.outraPosicao, -1);
        bool sobreviveu = true;
        // Being registered is not enough: any mismatch noted for a target, whatever its cause,
        // makes the fault count as not survived. This has to run after all other checks have
        // filled doAnimal.
        for (int alvo : alvos)
            sobreviveu = sobreviveu && alvo >= 0 && registrado(alvo) && !doAnimal.contains(alvo);
        if (sobreviveu)
            ++r.falhasSobrevividas;
        else
            r.detalhes << QStringLiteral("falha %1 na estação %2 (posição %3) não superada").arg(nomeFalha(f.tipo)).arg(f.estacao + 1).arg(f.posicao);
    }
    // Latency per workstation.
    for (int e = 0; e < cenario.estacoes; ++e) {
        // Kept in the station's working order, with registered animals only, because the first and
        // the last tenth below are taken by position.
        std::vector<double> ms;
        for (int k : cenario.trabalho(e))
            if (dia.conduzidos.value(k).registrado)
                ms.push_back(dia.conduzidos.value(k).ms);
        LatenciaEstacao l;
        l.animais = int(ms.size());
        l.p50 = percentil(ms, 0.5);
        l.p90 = percentil(ms, 0.9);
        l.p99 = percentil(ms, 0.99);
        l.maximo = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
        // At least one animal, so a short day still gives both figures. With 35 animals each tenth
        // has 3, and percentil() takes the middle one. A last tenth clearly above the first shows
        // a station that slows down during the day.
        const size_t decimo = std::max<size_t>(1, ms.size() / 10);
        if (!ms.empty()) {
            l.inicio = percentil(std::vector<double>(ms.begin(), ms.begin() + long(std::min(decimo, ms.size()))), 0.5);
            l.fim = percentil(std::vector<double>(ms.end() - long(std::min(decimo, ms.size())), ms.end()), 0.5);
        }
        r.latencias << l;
    }
    r.segundos = dia.segundos;
}

// Reads a day's files and checks it against its database.
void confereArquivos(const QString &pasta, const Cenario &cenario, const RegistroDia &dia, QSqlDatabase db, Resultado &r)
{
    QList<Etiqueta> etiquetas;
    // The list's order is kept, since the arrival time belongs to the file. A file that cannot be
    // read becomes a mismatch, and its label is then also missing from the check.
    for (const auto &[arquivo, ms] : dia.etiquetas) {
        QFile f(pasta + QStringLiteral("/etiquetas/") + arquivo);
        if (f.open(QIODevice::ReadOnly))
            etiquetas << leEtiqueta(f.readAll(), ms);
        else
            r.detalhes << QStringLiteral("etiqueta ilegível: ") + f.fileName();
    }
    Json recebidas = Json::array();
    QFile f(pasta + QStringLiteral("/correlacionamentos.json"));
    if (f.open(QIODevice::ReadOnly))
        recebidas = Json::parse(f.readAll().toStdString(), nullptr, false);
    // A file that is missing leaves an empty array, which passes here and makes the animals show
    // up without a correlation. A file with broken JSON gives a value that is no array and is
    // reported.
    if (!recebidas.is_array()) {
        r.detalhes << QStringLiteral("correlacionamentos ilegíveis: ") + f.fileName();
        recebidas = Json::array();
    }
    confere(cenario, dia, db, etiquetas, recebidas, r);
    // Lines about faults that were not survived are left out of the number, because the animal's
    // mismatch behind them is already counted. The filter goes by the words "não superada", which
    // confere() writes.
    r.divergencias = int(r.detalhes.size()) - int(std::count_if(r.detalhes.begin(), r.detalhes.end(), [](const QString &d) {
                         return d.contains(QStringLiteral("não superada"));
                     }));
}

} // namespace

QString Resultado::tabela() const
{
    QString t;
    t += QStringLiteral("animais                %1\n").arg(animais);
    t += QStringLiteral("registros              %1\n").arg(registros);
    t += QStringLiteral("falhas injetadas       %1\n").arg(falhasInjetadas);
    t += QStringLiteral("falhas sobrevividas    %1\n").arg(falhasSobrevividas);
    t += QStringLiteral("animais lidos de novo  %1\n").arg(repeticoes);
    t += QStringLiteral("F12 pela tecla         %1\n").arg(porTecla);
    t += QStringLiteral("divergências           %1\n").arg(divergencias);
    // Last round's four workstations, as fast as they could, on a quiet machine.
    constexpr double kCabecasHoraAnterior = 70000;
    // The rate is rows per hour over the operators' working time: 5000 rows in 250 s give 72000. A
    // time of zero prints 0 instead of dividing by it.
    t += QStringLiteral("duração                %1 s (%2 cabeças/h; rodada anterior %3)\n")
             .arg(segundos, 0, 'f', 1)
             .arg(segundos > 0 ? registros * 3600.0 / segundos : 0.0, 0, 'f', 0)
             .arg(kCabecasHoraAnterior, 0, 'f', 0);
    t += QStringLiteral("disputas de sequência  %1 (%2 por 1.000 animais)\n")
             .arg(disputasSequencia)
             .arg(animais > 0 ? disputasSequencia * 1000.0 / animais : 0.0, 0, 'f', 1);
    t += QStringLiteral("latência por animal (do primeiro byte à linha gravada), ms:\n");
    t += QStringLiteral("  estação  animais     p50     p90     p99  máximo  1º décimo  último décimo\n");
    for (int e = 0; e < latencias.size(); ++e) {
        const LatenciaEstacao &l = latencias[e];
        t += QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8\n")
                 .arg(e + 1, 7)
                 .arg(l.animais, 8)
                 .arg(l.p50, 7, 'f', 0)
                 .arg(l.p90, 7, 'f', 0)
                 .arg(l.p99, 7, 'f', 0)
                 .arg(l.maximo, 7, 'f', 0)
                 .arg(l.inicio, 10, 'f', 0)
                 .arg(l.fim, 14, 'f', 0);
    }
    // The sign at the start of a line tells its kind: "*" a note on the run, "~" a repeated
    // reading or an explained extra, "+" a registration followed by a message on the screen, "!" a
    // mismatch or a fault not survived.
    for (const QString &d : avisos)
        t += QStringLiteral("* ") + d + u'\n';
    for (const QString &d : repetidos)
        t += QStringLiteral("~ ") + d + u'\n';
    for (const QString &d : avisosAposRegistro)
        t += QStringLiteral("+ ") + d + u'\n';
    for (const QString &d : detalhes)
        t += QStringLiteral("! ") + d + u'\n';
    return t;
}


Resultado executa(const Opcoes &opcoes)
{
    Resultado r;
    QElapsedTimer duracao;
    duracao.start();
    // Removed with all its files when the function returns, so without a folder in the options the
    // day's files do not outlast the run.
    QTemporaryDir temporaria;
    const QString pasta = opcoes.pasta.isEmpty() ? temporaria.path() : QDir(opcoes.pasta).absolutePath();
    QDir().mkpath(pasta);

    Cenario cenario;
    // The JSON library reports broken text and wrong types by exceptions, which end here as an
    // error text in the result.
    try {
        if (opcoes.cenario.isEmpty()) {
            cenario = Cenario::gera(opcoes.semente, opcoes.animais, opcoes.estacoes, opcoes.falhas, opcoes.planta, opcoes.teclaCada);
        } else {
            QFile f(opcoes.cenario);
            if (!f.open(QIODevice::ReadOnly)) {
                r.erro = QStringLiteral("cenário ilegível: ") + opcoes.cenario;
                return r;
            }
            cenario = Cenario::deJson(Json::parse(f.readAll().toStdString()));
        }
    } catch (const std::exception &e) {
        r.erro = QStringLiteral("cenário inválido: ") + QString::fromUtf8(e.what());
        return r;
    }
    {
        // Written even when the scenario came from a file, because verifica() expects it beside
        // dia.json under this name.
        QFile f(pasta + QStringLiteral("/cenario.json"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::fromStdString(cenario.json().dump(1)));
    }
    r.animais = int(cenario.animais.size());

    BancoTeste banco(QStringLiteral("replay"));
    QSqlDatabase admin = banco.admin();
    if (const QString erro = cenario.carrega(admin); !erro.isEmpty()) {
        r.erro = QStringLiteral("carga do cenário: ") + erro;
        return r;
    }
    RegistroDia dia;
    {
        // Has to run before the first station starts. A registration made later would be taken for
        // an old one and left out of the check.
        QSqlQuery q(admin);
        q.exec(QStringLiteral("SELECT id_registro_abate FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
        while (q.next())
            dia.anteriores.insert(q.value(0).toLongLong());
    }
    bool temTecla = false;
    for (const Animal &a : cenario.animais)
        temTecla = temTecla || a.teclaF12;
    // Three things are needed for real keys: an animal marked for F12, a display, and xdotool on
    // the path. If one is missing the day still runs, and these animals are confirmed through the
    // reader.
    dia.tecladoReal = temTecla && !qEnvironmentVariableIsEmpty("DISPLAY")
                      && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    if (temTecla)
        dia.avisos << (dia.tecladoReal ? QStringLiteral("F12 pela tecla real no servidor X %1 (xdotool)").arg(qEnvironmentVariable("DISPLAY"))
                                       : QStringLiteral("sem servidor X (DISPLAY) ou xdotool: F12 só pelo leitor (\"900000\")"));
    ServicoEcoTrace servico;
    ServidorCups cups;
    if (!cups.inicia()) {
        r.erro = QStringLiteral("spooler: ") + cups.erro();
        return r;
    }
    // Belongs to this thread, which is what makes calls queued on it run here. It is otherwise
    // empty.
    QObject principal;
    Contexto ctx;
    ctx.cenario = &cenario;
    ctx.opcoes = &opcoes;
    ctx.admin = admin;
    ctx.servico = &servico;
    ctx.cups = &cups;
    ctx.principal = &principal;
    ctx.tecladoReal = dia.tecladoReal;

    // Leaves the server's text in r.erro on failure. The local name hides the outer function
    // executa() from here on.
    const auto executa = [&](const QString &sql, const QVariantList &valores = {}) {
        QSqlQuery q(admin);
        if (!executaSql(q, sql, valores))
            r.erro = q.lastError().text();
        return q.lastError().type() == QSqlError::NoError;
    };
    // The integration, switched on for the stand-in service.
    executa(QStringLiteral("DELETE FROM vorta_mat.integracao_recurso"));
    executa(QStringLiteral("DELETE FROM vorta_mat.integracao_api"));
    executa(QStringLiteral("INSERT INTO vorta_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) "
                           "VALUES (1, 'ECOTRACE', 'ecotrace@demo.local', 'demo', ?)"),
            {servico.url()});
    executa(QStringLiteral("INSERT INTO vorta_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                           "stored_procedure) VALUES (1, 1, 'EnviaCorrelacionamentoAbate', '/Ecotrace/CorrelacionamentoAbate')"));

    // Held through pointers because a station contains objects that cannot be moved, and because
    // the threads keep plain pointers to it while they run.
    std::vector<std::unique_ptr<Estacao>> estacoes;
    for (int e = 0; e < cenario.estacoes; ++e) {
        estacoes.push_back(std::make_unique<Estacao>(e, ctx));
        // Its settings row is copied from the sample station through a temporary table, so that
        // the columns not named below keep the sample's values. The table is dropped again on each
        // round, since the next station creates it under the same name on the same session.
        Estacao &est = *estacoes.back();
        // The workstation's readers: bar code framed by STX and CR, RFID by CR.
        const bool ok =
            executa(QStringLiteral("CREATE TEMP TABLE balanca_replay AS SELECT * FROM vorta_pcp.parametro_balanca "
                                   "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = %1")
                        .arg(Empresa))
            && executa(QStringLiteral("UPDATE balanca_replay SET codigo_empresa = ?"), {cenario.empresaDaEstacao(e)})
            && executa(QStringLiteral("UPDATE balanca_replay SET estacao = ?, porta_leitor = ?, tipo_leitor = 'S', "
                                      "string_inicio_leitor = E'\\x02', string_fim_leitor = E'\\r', terminal_sem_porta_serial = 0, "
                                      "ativa_leitor_2 = 1, porta_leitor_2 = ?, tipo_leitor_2 = 'S', string_inicio_leitor_2 = NULL, "
                                      "string_fim_leitor_2 = E'\\r'"),
                       {est.nome(), est.codigoBarras().caminho(), est.rfid().caminho()})
            && executa(QStringLiteral("INSERT INTO vorta_pcp.parametro_balanca SELECT * FROM balanca_replay"))
            && executa(QStringLiteral("DROP TABLE balanca_replay"));
        // The failing statement has already put the server's message into r.erro; this adds which
        // station it was.
        if (!ok) {
            r.erro = QStringLiteral("estação %1: %2").arg(e + 1).arg(r.erro);
            return r;
        }
    }
    // One connection file per company: each workstation logs in for its own.
    for (int empresa : cenario.empresas()) {
        QFile f(pasta + QStringLiteral("/conexao-%1").arg(empresa));
        // The permissions are narrowed to the owner before the connection text is written, so the
        // text is not in the file while others could open it.
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            r.erro = QStringLiteral("não foi possível escrever ") + f.fileName();
            return r;
        }
        f.write(banco.textoConexao(QString::number(empresa)).toUtf8());
    }
    for (auto &est : estacoes)
        if (!cups.criaFila(est->fila())) {
            r.erro = QStringLiteral("spooler: ") + cups.erro();
            return r;
        }
    for (auto &est : estacoes)
        if (const QString erro = est->inicia(pasta, pasta + QStringLiteral("/conexao-%1").arg(cenario.empresaDaEstacao(int(&est - &estacoes[0]))));
            !erro.isEmpty()) {
            r.erro = erro;
            return r;
        }

    // The operators work in threads of their own; this thread serves the spooler's printer.
    r.executou = true;
    // Started again here so that loading the scenario and starting the processes do not count in
    // the day's duration.
    duracao.restart();
    // Must be running before the threads start, since a printer stop can be timed against it with
    // the very first animal.
    ctx.relogio.start();
    std::atomic<int> ativos{int(estacoes.size())};
    std::vector<QThread *> threads;
    for (auto &est : estacoes) {
        Estacao *p = est.get();
        QThread *t = QThread::create([p, &ativos] {
            // The counter goes down after trabalha() has returned, so when it reaches zero no
            // driver will ask this thread for anything more.
            p->trabalha();
            --ativos;
        });
        threads.push_back(t);
        t->start();
    }
    // When each label reached the printer, for telling a spooler's resend from a double.
    QList<double> chegadas;
    // Entry i is the time at which job i was first seen here, so it can lag behind the real
    // arrival by one turn of the event loop. It relies on the list of jobs only growing at its
    // end.
    const auto anotaChegadas = [&] {
        const qsizetype n = cups.trabalhos().size();
        while (chegadas.size() < n)
            chegadas << ctx.relogio.nsecsElapsed() / 1e6;
    };
    // This loop must run while the drivers work. They block until this thread has switched the
    // service or stopped a queue, so waiting on the threads at once would hang both sides; the
    // timers that restart the queues also fire here.
    while (ativos > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        anotaChegadas();
    }
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    dia.segundos = duracao.nsecsElapsed() / 1e9;

    // Every label-point registration's label out of the spooler (a stopped queue holds them a while).
    {
        // Sequences of the label company that still lack a label. The badge company prints none,
        // so waiting for its rows would always run into the limit of one minute.
        QSet<int> faltam;
        QSqlQuery q(admin);
        q.prepare(QStringLiteral("SELECT sequencia_abate FROM vorta_pec.registro_abate WHERE codigo_empresa = ? AND data_abate >= current_date"));
        q.addBindValue(Empresa);
        q.exec();
        while (q.next())
            faltam.insert(q.value(0).toInt());
        static const QRegularExpression reSeq(QStringLiteral("Sequ\\S*: (\\d+)"));
        QDeadlineTimer limite(60000);
        qsizetype vistos = 0;
        while (!faltam.isEmpty() && !limite.hasExpired()) {
            const QList<QByteArray> trabalhos = cups.trabalhos();
            // vistos goes on from where the last turn stopped, so a job's text is searched once
            // and not again on each turn.
            for (; vistos < trabalhos.size(); ++vistos)
                if (const auto m = reSeq.match(QString::fromUtf8(trabalhos[vistos])); m.hasMatch())
                    faltam.remove(m.captured(1).toInt());
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            anotaChegadas();
        }
        // a resend the spooler still had to make
        const QDeadlineTimer sossego(2000);
        while (!sossego.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            anotaChegadas();
        }
    }
    // The stations stay open until the labels are out and the extra wait is over.
    for (auto &est : estacoes)
        est->para();

    // The record, then the check of it.
    QFile::copy(cups.pasta() + QStringLiteral("/log/error_log"), pasta + QStringLiteral("/cups-error_log"));
    // A folder used for an earlier run may hold more labels than this one will write, and the old
    // files would stay among the new.
    QDir(pasta + QStringLiteral("/etiquetas")).removeRecursively();
    QDir().mkpath(pasta + QStringLiteral("/etiquetas"));
    const QList<QByteArray> trabalhos = cups.trabalhos();
    for (qsizetype i = 0; i < trabalhos.size(); ++i) {
        // Numbered from 1 in six digits, "000001.zpl", so that sorting by name gives the order of
        // arrival.
        const QString nome = QStringLiteral("%1.zpl").arg(i + 1, 6, 10, QLatin1Char('0'));
        QFile arquivo(pasta + QStringLiteral("/etiquetas/") + nome);
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(trabalhos[i]);
        // A job that came in after the last note has no time yet and gets the present one.
        dia.etiquetas << qMakePair(nome, chegadas.value(i, ctx.relogio.nsecsElapsed() / 1e6));
    }
    {
        QFile f(pasta + QStringLiteral("/correlacionamentos.json"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::fromStdString(servico.recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate")).dump(1)));
    }
    // Copied after the event loop has had its last turn for the timers, so restarts that took
    // place are in it; a stop without one keeps its -1.
    dia.paradas = ctx.paradas;
    for (auto &est : estacoes) {
        // Reading the stations' lists needs no lock here, as their threads have been waited for.
        dia.erros << est->erros();
        for (const Conduzido &c : est->conduzidos())
            dia.conduzidos.insert(c.animal, c);
        dia.falhas << est->falhas();
    }
    dia.banco = banco.nome();
    // The check goes before the renaming below, which closes the admin connection it needs.
    confereArquivos(pasta, cenario, dia, admin, r);

    if (opcoes.manter) {
        // The day's database under a name of its own, which the fixture no longer drops.
        const QString mantido = QStringLiteral("replay_%1_%2").arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")))
                                    .arg(QCoreApplication::applicationPid());
        const QString conexao = QStringLiteral("replay_raiz");
        {
            QSqlDatabase raiz = QSqlDatabase::cloneDatabase(admin, conexao);
            raiz.setDatabaseName(QStringLiteral("postgres"));
            // PostgreSQL does not rename a database while sessions are connected to it. The
            // replay's own connection is closed here, and the statement below ends those that are
            // left, working from the "postgres" database.
            admin.close();
            QSqlQuery q(raiz.open() ? raiz : QSqlDatabase());
            q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"));
            q.addBindValue(banco.nome());
            q.exec();
            // names made here of letters, digits and underscores only
            if (!q.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(banco.nome(), mantido)))
                r.avisos << QStringLiteral("o banco do dia não foi mantido: ") + q.lastError().text();
            else {
                // The record has to carry the new name, since verifica() opens the database by it.
                dia.banco = mantido;
                r.avisos << QStringLiteral("banco do dia mantido: %1; arquivos em %2").arg(mantido, pasta);
            }
            raiz.close();
        }
        QSqlDatabase::removeDatabase(conexao);
    }
    {
        // Written last, after a possible renaming, so that the name in the file is the one the
        // database has in the end.
        QFile f(pasta + QStringLiteral("/dia.json"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::fromStdString(paraJson(dia).dump(1)));
    }
    return r;
}

Resultado verifica(const QString &pastaDia)
{
    Resultado r;
    const QString pasta = QDir(pastaDia).absolutePath();
    Cenario cenario;
    RegistroDia dia;
    try {
        QFile c(pasta + QStringLiteral("/cenario.json"));
        QFile d(pasta + QStringLiteral("/dia.json"));
        if (!c.open(QIODevice::ReadOnly) || !d.open(QIODevice::ReadOnly)) {
            r.erro = QStringLiteral("falta cenario.json ou dia.json em ") + pasta;
            return r;
        }
        cenario = Cenario::deJson(Json::parse(c.readAll().toStdString()));
        dia = registroDeJson(Json::parse(d.readAll().toStdString()));
    } catch (const std::exception &e) {
        r.erro = QStringLiteral("registro do dia inválido: ") + QString::fromUtf8(e.what());
        return r;
    }
    r.animais = int(cenario.animais.size());
    // The fixture's superuser connection, pointed at the kept day.
    BancoTeste acesso(QStringLiteral("verifica"));
    const QString conexao = QStringLiteral("replay_verifica");
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(acesso.admin(), conexao);
        // The new name takes effect with open(), so it has to be set on the clone before that. The
        // fixture's own connection stays on its own database.
        db.setDatabaseName(dia.banco);
        if (!db.open()) {
            r.erro = QStringLiteral("banco %1: %2").arg(dia.banco, db.lastError().text());
        } else {
            // Set once the kept database is open. With an error before that, the caller gets
            // r.erro and a result that says the check did not take place.
            r.executou = true;
            confereArquivos(pasta, cenario, dia, db, r);
            db.close();
        }
    }
    // The inner block has ended by now, so no handle uses the connection when its name is removed.
    QSqlDatabase::removeDatabase(conexao);
    return r;
}

} // namespace replay
