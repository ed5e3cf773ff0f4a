#include "Replay.h"

#include "support/BancoTeste.h"
#include "support/Pty.h"
#include "support/ServicoEcoTrace.h"
#include "support/ServidorCups.h"

#include <QCoreApplication>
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
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace replay {

namespace {

using Json = nlohmann::ordered_json;

const QByteArray kInicio("\x02");
// Attempts at one animal before the replay gives it up.
constexpr int kTentativas = 6;
// An operator presses F12 again for as long as another workstation keeps taking the number.
constexpr int kTentativasDisputa = 40;
const QByteArray kFim("\r");
QByteArray quadro(const QString &codigo) { return kInicio + codigo.toLatin1() + kFim; }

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
    QMap<int, int> m_chegadas;
};

// What the replay shares with the workstations' drivers.
struct Contexto
{
    const Cenario *cenario = nullptr;
    const Opcoes *opcoes = nullptr;
    QSqlDatabase admin; // the main thread's: only cloned by the drivers
    ServicoEcoTrace *servico = nullptr;
    ServidorCups *cups = nullptr;
    QObject *principal = nullptr; // an object of the main thread, for what must run there
    Encontro encontro;
    QElapsedTimer relogio;
};

// What a driver saw of one animal.
struct Conduzido
{
    int animal = -1;
    double ms = 0;        // from the first byte written to the row seen
    int tentativas = 0;
    bool registrado = false;
    QStringList falhas;   // what the station showed on each failed attempt
    QString aposRegistro; // a box or failure line the station showed although the row was written
};

// One workstation: its process, its readers, its control socket, and the operator's script.
class Estacao
{
public:
    Estacao(int indice, Contexto &ctx) : m_indice(indice), m_ctx(ctx) {}
    ~Estacao() { para(); }

    QString nome() const { return QStringLiteral("REPLAY-%1").arg(m_indice + 1); }
    QString aplicacao() const { return QStringLiteral("replay-estacao-%1").arg(m_indice + 1); }
    // Each workstation has its label printer: a queue of its own (all queues reach the one
    // listening printer, whose jobs the check reads).
    QString fila() const { return QStringLiteral("etiquetas-%1").arg(m_indice + 1); }
    const Pty &codigoBarras() const { return m_codigoBarras; }
    const Pty &rfid() const { return m_rfid; }

    QString inicia(const QString &pasta, const QString &arquivoConexao)
    {
        m_socket = pasta + QStringLiteral("/controle-%1").arg(m_indice + 1);
        const QString tmp = pasta + QStringLiteral("/tmp-%1").arg(m_indice + 1);
        QDir().mkpath(tmp);
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ClientName"), nome());
        amb.insert(QStringLiteral("TMPDIR"), tmp);
        amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        amb.insert(QStringLiteral("PGAPPNAME"), aplicacao());
        amb.insert(QStringLiteral("PRINTER"), fila());
        m_processo.setProcessEnvironment(amb);
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.setStandardOutputFile(pasta + QStringLiteral("/estacao-%1.log").arg(m_indice + 1));
        m_processo.start(qEnvironmentVariable("PCR_BUILD") + QStringLiteral("/host/pcr-host"),
                         {QStringLiteral("--conexao"), arquivoConexao, QStringLiteral("--empresa"), QString::number(Empresa),
                          QStringLiteral("--nao-modal"), QStringLiteral("--controle"), m_socket});
        if (!m_processo.waitForStarted(10000))
            return QStringLiteral("%1: pcr-host não iniciou: %2").arg(nome(), m_processo.errorString());
        return {};
    }

    void para()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(2000);
        }
    }

    // The operator's day at this workstation; runs in its own thread.
    void trabalha()
    {
        const QString conexao = QStringLiteral("replay-%1").arg(m_indice);
        m_db = conexaoDaThread(m_ctx.admin, conexao);
        dia();
        m_controle.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(conexao);
    }

    const QList<Conduzido> &conduzidos() const { return m_conduzidos; }
    const QStringList &erros() const { return m_erros; }
    const QList<QPair<FalhaAgendada, bool>> &falhas() const { return m_falhas; }

private:
    void dia()
    {
        m_controle = std::make_unique<QLocalSocket>();
        const QDeadlineTimer limite(60000);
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
            if (a.lote != loteAtual) {
                if (!escolheLote(a.lote))
                    return;
                loteAtual = a.lote;
            }
            if (m_ctx.opcoes->ritmo > 0) {
                const qint64 quando = qint64(pos * 3600000.0 / m_ctx.opcoes->ritmo);
                while (m_inicioDia.isValid() && m_inicioDia.elapsed() < quando)
                    QThread::msleep(5);
            }
            if (!m_inicioDia.isValid())
                m_inicioDia.start();
            m_conduzidos << conduz(animais[pos], pos);
        }
    }

    QString controle(const QString &linha)
    {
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
        return QString::fromUtf8(resposta).trimmed();
    }

    bool esperaModal(const QString &nome, int limiteMs)
    {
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
        const Lote &l = m_ctx.cenario->lotes[lote];
        const QString dialogo = QStringLiteral("F_PontoControlePesquisaLote");
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            if (controle(QStringLiteral("modal")) != dialogo) {
                m_codigoBarras.envia(quadro(QStringLiteral("F3")));
                if (!esperaModal(dialogo, 10000)) {
                    fechaCaixa();
                    continue;
                }
            }
            controle(QStringLiteral("tecla Home"));
            for (int i = 0; i < lote; ++i)
                controle(QStringLiteral("tecla Down"));
            controle(QStringLiteral("tecla Return"));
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
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM vorta_pec.registro_abate WHERE id_lote_abate = ?"));
        q.addBindValue(idLote);
        if (!q.exec() || !q.next()) {
            // the replay's own session may be the one a fault ended
            m_db.close();
            m_db.open();
            return -1;
        }
        return q.value(0).toInt();
    }

    // Whether the lot gains a row within limiteMs.
    bool linhaChega(int idLote, int antes, int limiteMs)
    {
        const QDeadlineTimer limite(limiteMs);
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
                ok = m_ctx.cups->paraFila(fila());
                ServidorCups *cups = m_ctx.cups;
                QTimer::singleShot(3000, m_ctx.principal, [cups, fila = fila()] { cups->retomaFila(fila); });
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }

    bool encerraSessao()
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = ? AND datname = current_database()) t"));
        q.addBindValue(aplicacao());
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }

    Conduzido conduz(int indice, int pos)
    {
        const Animal &a = m_ctx.cenario->animais[indice];
        const Lote &l = m_ctx.cenario->lotes[a.lote];
        Conduzido c;
        c.animal = indice;
        bool segunda = false;
        const FalhaAgendada *falha = falhaEm(pos, &segunda);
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
        int antes = registrosDoLote(l.id);
        QElapsedTimer t;
        int disputas = 0;
        for (c.tentativas = 1; c.tentativas - disputas <= kTentativas && c.tentativas <= kTentativasDisputa && !c.registrado;
             ++c.tentativas) {
            if (c.tentativas == 1)
                t.start();
            // The RFID antenna reads first; the station takes it before the bar code comes.
            if (!a.rfid.isEmpty()) {
                m_rfid.envia(a.rfid.toLatin1() + kFim);
                const QDeadlineTimer limite(5000);
                while (m_rfid.pendentes() > 0 && !limite.hasExpired())
                    QThread::msleep(1);
                controle(QStringLiteral("modal"));
            }
            QByteArray rajada;
            if (c.tentativas > 1)
                rajada += quadro(QStringLiteral("F2")); // back to the ear tag after a failed attempt
            QByteArray brinco = quadro(a.leitura);
            if (falha && c.tentativas == 1 && !segunda) {
                if (falha->tipo == Falha::Ruido)
                    rajada += QByteArray("#\x15ru" "\xED" "do\x7F");
                if (falha->tipo == Falha::PacoteDividido) {
                    m_codigoBarras.envia(rajada + brinco.left(brinco.size() / 2));
                    QThread::msleep(40);
                    brinco = brinco.mid(brinco.size() / 2);
                }
            }
            if (a.tipo == Tipo::SisbovAmbiguo) {
                // the six digits first: the station refuses them with its notice, the operator
                // closes it and reads the whole number
                m_codigoBarras.envia(rajada + brinco);
                rajada.clear();
                if (esperaModal(QStringLiteral("F_Aviso"), 10000))
                    fechaCaixa();
                else if (c.tentativas == 1)
                    m_erros << QStringLiteral("%1: %2 lido pelo SISBOV sem o aviso de número repetido (%3)")
                                   .arg(nome(), a.brinco, controle(QStringLiteral("texto lblMensagem")));
                brinco = quadro(a.numeroDia);
            }
            rajada += brinco;
            for (const QString &codigo : a.codigos)
                rajada += quadro(codigo);
            if (falha && falha->tipo == Falha::CorridaSequencia && c.tentativas == 1) {
                // both workstations have the animal on screen, then confirm together
                m_codigoBarras.envia(rajada);
                QThread::msleep(300);
                const int chave = int(falha - m_ctx.cenario->falhas.constData());
                injetada = m_ctx.encontro.espera(chave);
                rajada.clear();
            }
            rajada += quadro(QStringLiteral("900000"));
            m_codigoBarras.envia(rajada);
            // The row committed, or a box, or the station telling the attempt failed, or the limit.
            const QDeadlineTimer limite(m_ctx.opcoes->limiteAnimalMs);
            QElapsedTimer desdeOlhada;
            desdeOlhada.start();
            while (!limite.hasExpired()) {
                const int agora = registrosDoLote(l.id);
                if (antes < 0)
                    antes = agora;
                else if (agora > antes) {
                    c.registrado = true;
                    break;
                }
                // Once the station has taken every byte, its message lines are this attempt's.
                if (desdeOlhada.elapsed() > 250 && m_codigoBarras.pendentes() == 0) {
                    desdeOlhada.restart();
                    if (controle(QStringLiteral("modal")) != QLatin1String("-") || tentativaFalhou())
                        break;
                }
                QThread::msleep(5);
            }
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
            if (motivo.contains(QStringLiteral("sequência de abate em uso")))
                ++disputas;
            c.falhas << motivo;
        }
        c.ms = t.nsecsElapsed() / 1e6;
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
};

// ---- the check ------------------------------------------------------------------------------

struct Linha
{
    qint64 id = 0;
    int lote = 0;
    int sequencia = 0;
    QString brinco, resultado, sexo, rfid, cracha;
    QList<Historico> historico;
};

QList<Linha> linhasDoDia(QSqlDatabase db)
{
    QMap<qint64, Linha> linhas;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id_registro_abate, id_lote_abate, sequencia_abate, numero_brinco, resultado_classificacao, "
                             "sexo, tag_rfid, cracha FROM vorta_pec.registro_abate "
                             "WHERE codigo_empresa = ? AND data_abate >= current_date ORDER BY id_registro_abate"));
    q.addBindValue(Empresa);
    q.exec();
    while (q.next()) {
        Linha l{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), {}};
        linhas.insert(l.id, l);
    }
    q.prepare(QStringLiteral("SELECT h.id_registro_abate, h.resultado_classificacao, h.motivo_desclassificacao, h.ponto_controle "
                             "FROM vorta_pec.historico_anomalia h JOIN vorta_pec.registro_abate r "
                             "ON r.id_registro_abate = h.id_registro_abate WHERE r.codigo_empresa = ? AND r.data_abate >= current_date"));
    q.addBindValue(Empresa);
    q.exec();
    while (q.next()) {
        auto it = linhas.find(q.value(0).toLongLong());
        if (it != linhas.end())
            it->historico << Historico{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    QList<Linha> r = linhas.values();
    for (Linha &l : r)
        std::sort(l.historico.begin(), l.historico.end());
    return r;
}

QString textoHistorico(const QList<Historico> &h)
{
    QStringList partes;
    for (const Historico &x : h)
        partes << QStringLiteral("%1/%2/%3").arg(x.resultado, x.motivo, x.ponto);
    return QLatin1Char('[') + partes.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// The first value of a key anywhere in a JSON document, as text.
QString procura(const Json &j, const char *chave)
{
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

} // namespace

QString Resultado::tabela() const
{
    QString t;
    t += QStringLiteral("animais                %1\n").arg(animais);
    t += QStringLiteral("registros              %1\n").arg(registros);
    t += QStringLiteral("falhas injetadas       %1\n").arg(falhasInjetadas);
    t += QStringLiteral("falhas sobrevividas    %1\n").arg(falhasSobrevividas);
    t += QStringLiteral("animais lidos de novo  %1\n").arg(repeticoes);
    t += QStringLiteral("divergências           %1\n").arg(divergencias);
    t += QStringLiteral("duração                %1 s (%2 cabeças/h)\n")
             .arg(segundos, 0, 'f', 1)
             .arg(segundos > 0 ? registros * 3600.0 / segundos : 0.0, 0, 'f', 0);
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
    QTemporaryDir temporaria;
    const QString pasta = opcoes.pasta.isEmpty() ? temporaria.path() : QDir(opcoes.pasta).absolutePath();
    QDir().mkpath(pasta);

    Cenario cenario;
    try {
        if (opcoes.cenario.isEmpty()) {
            cenario = Cenario::gera(opcoes.semente, opcoes.animais, opcoes.estacoes, opcoes.falhas);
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
    ServicoEcoTrace servico;
    ServidorCups cups;
    if (!cups.inicia()) {
        r.erro = QStringLiteral("spooler: ") + cups.erro();
        return r;
    }
    QObject principal;
    Contexto ctx;
    ctx.cenario = &cenario;
    ctx.opcoes = &opcoes;
    ctx.admin = admin;
    ctx.servico = &servico;
    ctx.cups = &cups;
    ctx.principal = &principal;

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

    std::vector<std::unique_ptr<Estacao>> estacoes;
    for (int e = 0; e < cenario.estacoes; ++e) {
        estacoes.push_back(std::make_unique<Estacao>(e, ctx));
        Estacao &est = *estacoes.back();
        // The workstation's readers: bar code framed by STX and CR, RFID by CR.
        const bool ok =
            executa(QStringLiteral("CREATE TEMP TABLE balanca_replay AS SELECT * FROM vorta_pcp.parametro_balanca "
                                   "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = %1")
                        .arg(Empresa))
            && executa(QStringLiteral("UPDATE balanca_replay SET estacao = ?, porta_leitor = ?, tipo_leitor = 'S', "
                                      "string_inicio_leitor = E'\\x02', string_fim_leitor = E'\\r', terminal_sem_porta_serial = 0, "
                                      "ativa_leitor_2 = 1, porta_leitor_2 = ?, tipo_leitor_2 = 'S', string_inicio_leitor_2 = NULL, "
                                      "string_fim_leitor_2 = E'\\r'"),
                       {est.nome(), est.codigoBarras().caminho(), est.rfid().caminho()})
            && executa(QStringLiteral("INSERT INTO vorta_pcp.parametro_balanca SELECT * FROM balanca_replay"))
            && executa(QStringLiteral("DROP TABLE balanca_replay"));
        if (!ok) {
            r.erro = QStringLiteral("estação %1: %2").arg(e + 1).arg(r.erro);
            return r;
        }
    }
    const QString arquivoConexao = pasta + QStringLiteral("/conexao");
    {
        QFile f(arquivoConexao);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            r.erro = QStringLiteral("não foi possível escrever ") + arquivoConexao;
            return r;
        }
        f.write(banco.textoConexao(QString::number(Empresa)).toUtf8());
    }
    for (auto &est : estacoes)
        if (!cups.criaFila(est->fila())) {
            r.erro = QStringLiteral("spooler: ") + cups.erro();
            return r;
        }
    for (auto &est : estacoes)
        if (const QString erro = est->inicia(pasta, arquivoConexao); !erro.isEmpty()) {
            r.erro = erro;
            return r;
        }

    // The operators work in threads of their own; this thread serves the spooler's printer.
    r.executou = true;
    duracao.restart();
    ctx.relogio.start();
    std::atomic<int> ativos{int(estacoes.size())};
    std::vector<QThread *> threads;
    for (auto &est : estacoes) {
        Estacao *p = est.get();
        QThread *t = QThread::create([p, &ativos] {
            p->trabalha();
            --ativos;
        });
        threads.push_back(t);
        t->start();
    }
    while (ativos > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    r.segundos = duracao.nsecsElapsed() / 1e9;

    // ---- check ----
    const auto divergencia = [&r](const QString &texto) {
        ++r.divergencias;
        r.detalhes << texto;
    };
    const QList<Linha> linhas = linhasDoDia(admin);
    r.registros = int(linhas.size());
    int tentativasFalhas = 0;
    QMap<int, Conduzido> conduzidos;
    for (int e = 0; e < int(estacoes.size()); ++e) {
        for (const QString &erro : estacoes[e]->erros())
            divergencia(erro);
        for (const Conduzido &c : estacoes[e]->conduzidos())
            conduzidos.insert(c.animal, c);
    }
    for (const Conduzido &c : conduzidos) {
        tentativasFalhas += int(c.falhas.size());
        const Animal &animal = cenario.animais[c.animal];
        if (!c.aposRegistro.isEmpty())
            r.avisosAposRegistro << QStringLiteral("estação %1, lote %2, %3: registrado, e a tela mostrou: %4")
                                        .arg(cenario.lotes[animal.lote].estacao + 1)
                                        .arg(cenario.lotes[animal.lote].numero)
                                        .arg(animal.brinco, c.aposRegistro);
        if (!c.falhas.isEmpty()) {
            ++r.repeticoes;
            r.repetidos << QStringLiteral("estação %1, lote %2, %3: %4 tentativa(s) falha(s): %5")
                               .arg(cenario.lotes[animal.lote].estacao + 1)
                               .arg(cenario.lotes[animal.lote].numero)
                               .arg(animal.brinco)
                               .arg(c.falhas.size())
                               .arg(c.falhas.join(QStringLiteral(" / ")));
        }
    }
    // Each lot's rows, in the order they were written, against its animals in working order.
    QMap<int, QList<Linha>> porLote;
    for (const Linha &l : linhas)
        porLote[l.lote] << l;
    QMap<int, int> animalDaSequencia;
    for (int i = 0; i < cenario.lotes.size(); ++i) {
        const Lote &lote = cenario.lotes[i];
        QList<int> esperados;
        for (int k = 0; k < cenario.animais.size(); ++k)
            if (cenario.animais[k].lote == i)
                esperados << k;
        const QList<Linha> obtidas = porLote.take(lote.id);
        if (obtidas.size() != esperados.size())
            divergencia(QStringLiteral("lote %1: %2 registros para %3 animais").arg(lote.numero).arg(obtidas.size()).arg(esperados.size()));
        for (int k = 0; k < std::min(obtidas.size(), esperados.size()); ++k) {
            const Animal &a = cenario.animais[esperados[k]];
            const Linha &l = obtidas[k];
            animalDaSequencia.insert(l.sequencia, esperados[k]);
            QStringList dif;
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
            if (l.cracha != QStringLiteral("%1").arg(l.sequencia, 4, 10, QLatin1Char('0')))
                dif << QStringLiteral("crachá %1").arg(l.cracha);
            if (!dif.isEmpty())
                divergencia(QStringLiteral("lote %1, animal %2 (%3, seq %4): %5")
                                .arg(lote.numero)
                                .arg(k + 1)
                                .arg(a.brinco)
                                .arg(l.sequencia)
                                .arg(dif.join(QStringLiteral("; "))));
        }
        for (int k = obtidas.size(); k < esperados.size(); ++k) {
            const Conduzido c = conduzidos.value(esperados[k]);
            divergencia(QStringLiteral("lote %1: %2 não registrado (%3 tentativas: %4)")
                            .arg(lote.numero)
                            .arg(cenario.animais[esperados[k]].brinco)
                            .arg(c.tentativas)
                            .arg(c.falhas.join(QStringLiteral(" / "))));
        }
    }
    for (auto it = porLote.begin(); it != porLote.end(); ++it)
        divergencia(QStringLiteral("%1 registros num lote fora do cenário (%2)").arg(it->size()).arg(it.key()));
    // The day's numbering: 1..n, each once.
    {
        QList<int> seqs;
        for (const Linha &l : linhas)
            seqs << l.sequencia;
        std::sort(seqs.begin(), seqs.end());
        for (int i = 0; i < seqs.size(); ++i)
            if (seqs[i] != i + 1) {
                divergencia(QStringLiteral("sequências do dia não são 1..%1 sem lacunas nem repetições (posição %2: %3)")
                                .arg(seqs.size())
                                .arg(i + 1)
                                .arg(seqs[i]));
                break;
            }
    }
    // One label per registration at the printer, with its sequence and ear tag.
    {
        static const QRegularExpression reSeq(QStringLiteral("Sequ\\S*: (\\d+)"));
        static const QRegularExpression reBrinco(QStringLiteral("Brinco: ([^\\^]*)\\^FS"));
        const auto sequencia = [](const QByteArray &trabalho) {
            const auto m = reSeq.match(QString::fromUtf8(trabalho));
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        // Every registration's label out of the spooler (a stopped queue holds them a while).
        QSet<int> faltam;
        for (const Linha &l : linhas)
            faltam.insert(l.sequencia);
        QDeadlineTimer limite(60000);
        qsizetype vistos = 0;
        while (!faltam.isEmpty() && !limite.hasExpired()) {
            const QList<QByteArray> trabalhos = cups.trabalhos();
            for (; vistos < trabalhos.size(); ++vistos)
                faltam.remove(sequencia(trabalhos[vistos]));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // The spooler's own account of refused or failed jobs, beside the labels.
        QFile::copy(cups.pasta() + QStringLiteral("/log/error_log"), pasta + QStringLiteral("/cups-error_log"));
        QMap<int, QList<QByteArray>> etiquetas;
        QDir().mkpath(pasta + QStringLiteral("/etiquetas"));
        int n = 0;
        for (const QByteArray &trabalho : cups.trabalhos()) {
            QFile arquivo(pasta + QStringLiteral("/etiquetas/%1.zpl").arg(++n, 6, 10, QLatin1Char('0')));
            if (arquivo.open(QIODevice::WriteOnly))
                arquivo.write(trabalho);
            etiquetas[sequencia(trabalho)] << trabalho;
        }
        int sobra = 0;
        int reenviadas = 0;
        for (const Linha &l : linhas) {
            const QList<QByteArray> e = etiquetas.take(l.sequencia);
            QStringList brincos;
            for (const QByteArray &trabalho : e) {
                const auto m = reBrinco.match(QString::fromUtf8(trabalho));
                brincos << (m.hasMatch() ? m.captured(1).trimmed() : QString());
            }
            if (e.isEmpty())
                divergencia(QStringLiteral("seq %1 (%2): nenhuma etiqueta").arg(l.sequencia).arg(l.brinco));
            else if (!brincos.contains(l.brinco))
                divergencia(QStringLiteral("seq %1: etiqueta de %2, registro de %3").arg(l.sequencia).arg(brincos.join(u','), l.brinco));
            // The spooler sends a job again, byte for byte, when its queue stopped while sending it.
            for (qsizetype i = 1; i < e.size(); ++i) {
                if (e[i] == e[0])
                    ++reenviadas;
                else
                    ++sobra;
            }
        }
        for (const QList<QByteArray> &e : std::as_const(etiquetas))
            sobra += int(e.size());
        // a label printed by an attempt that then failed is the only other extra one allowed
        if (sobra > tentativasFalhas)
            divergencia(QStringLiteral("%1 etiquetas a mais (tentativas falhas: %2)").arg(sobra).arg(tentativasFalhas));
        int paradas = 0;
        for (const FalhaAgendada &f : cenario.falhas)
            paradas += f.tipo == Falha::ImpressoraParada;
        if (reenviadas > paradas)
            divergencia(QStringLiteral("%1 etiquetas repetidas pelo spooler, com %2 paradas da fila").arg(reenviadas).arg(paradas));
        else if (reenviadas > 0)
            r.repetidos << QStringLiteral("%1 etiqueta(s) reenviada(s) pelo spooler depois da parada da fila").arg(reenviadas);
    }
    // One successful correlation per registration at the service.
    {
        const Json recebidas = servico.recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
        QMap<QString, int> sucesso;
        int comFalha = 0;
        for (const Json &req : recebidas) {
            if (!req.value("chave", Json()).is_null()) {
                ++comFalha;
                continue;
            }
            const Json corpo = Json::parse(req.value("corpo", std::string()), nullptr, false);
            ++sucesso[procura(corpo, "v_nr_lote_abate") + u'#' + procura(corpo, "v_nr_sequencial")];
        }
        int sobra = 0;
        QMap<int, const Lote *> lotes;
        for (const Lote &l : cenario.lotes)
            lotes.insert(l.id, &l);
        for (const Linha &l : linhas) {
            const Lote *lote = lotes.value(l.lote);
            const QString chave = QStringLiteral("%1-%2#%3").arg(lote ? lote->id : 0).arg(lote ? lote->sequencia : 0).arg(l.sequencia);
            const int n = sucesso.take(chave);
            if (n == 0)
                divergencia(QStringLiteral("seq %1 (%2): nenhum correlacionamento aceito pelo serviço").arg(l.sequencia).arg(l.brinco));
            sobra += std::max(0, n - 1);
        }
        for (int n : std::as_const(sucesso))
            sobra += n;
        if (sobra > tentativasFalhas)
            divergencia(QStringLiteral("%1 correlacionamentos aceitos a mais (tentativas falhas: %2)").arg(sobra).arg(tentativasFalhas));
        Q_UNUSED(comFalha);
    }
    // Faults: injected, and survived when their animals ended as the scenario says.
    QSet<int> comDivergencia;
    for (const QString &d : std::as_const(r.detalhes)) {
        static const QRegularExpression reSeq(QStringLiteral("seq (\\d+)"));
        const auto m = reSeq.match(d);
        if (m.hasMatch() && animalDaSequencia.contains(m.captured(1).toInt()))
            comDivergencia.insert(animalDaSequencia.value(m.captured(1).toInt()));
    }
    for (int e = 0; e < int(estacoes.size()); ++e) {
        const QList<int> trabalho = cenario.trabalho(e);
        for (const auto &[f, injetada] : estacoes[e]->falhas()) {
            if (!injetada) {
                r.detalhes << QStringLiteral("falha %1 na estação %2 não pôde ser injetada").arg(nomeFalha(f.tipo)).arg(e + 1);
                continue;
            }
            ++r.falhasInjetadas;
            QList<int> alvos{trabalho.value(f.posicao, -1)};
            if (f.tipo == Falha::CorridaSequencia)
                alvos << cenario.trabalho(f.outraEstacao).value(f.outraPosicao, -1);
            bool sobreviveu = true;
            for (int alvo : alvos)
                sobreviveu = sobreviveu && alvo >= 0 && conduzidos.value(alvo).registrado && !comDivergencia.contains(alvo);
            if (sobreviveu)
                ++r.falhasSobrevividas;
            else
                r.detalhes << QStringLiteral("falha %1 na estação %2 (posição %3) não superada").arg(nomeFalha(f.tipo)).arg(e + 1).arg(f.posicao);
        }
    }
    // Latency per workstation.
    for (auto &est : estacoes) {
        std::vector<double> ms;
        for (const Conduzido &c : est->conduzidos())
            if (c.registrado)
                ms.push_back(c.ms);
        LatenciaEstacao l;
        l.animais = int(ms.size());
        l.p50 = percentil(ms, 0.5);
        l.p90 = percentil(ms, 0.9);
        l.p99 = percentil(ms, 0.99);
        l.maximo = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
        const size_t decimo = std::max<size_t>(1, ms.size() / 10);
        if (!ms.empty()) {
            l.inicio = percentil(std::vector<double>(ms.begin(), ms.begin() + long(std::min(decimo, ms.size()))), 0.5);
            l.fim = percentil(std::vector<double>(ms.end() - long(std::min(decimo, ms.size())), ms.end()), 0.5);
        }
        r.latencias << l;
    }
    for (auto &est : estacoes)
        est->para();
    return r;
}

} // namespace replay
