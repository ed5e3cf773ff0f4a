#include "ecotrace/ClienteHttp.h"

#include "database/ConfiguracaoBiblioteca.h"

#include <QRegularExpression>
#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {
using Relogio = std::chrono::steady_clock;

// Ends a client's request in flight once its deadline passes: the body's receiver sees the
// deadline itself, but a status line or headers that trickle in never reach it. One thread
// watches every request of the process (a thread started and joined per request cost more than
// a request on loopback); a request registers its client and deadline and withdraws them when it
// ends.
class Vigia
{
public:
    static Vigia &instancia()
    {
        static Vigia vigia;
        return vigia;
    }

    quint64 vigia(httplib::Client &cliente, Relogio::time_point prazo)
    {
        std::lock_guard<std::mutex> trava(m_trava);
        const quint64 id = m_proximo++;
        m_pedidos.emplace(id, Pedido{&cliente, prazo});
        if (prazo < m_acorda)
            m_sinal.notify_all();
        return id;
    }

    // The request is over; true when its deadline passed first. Once this returns the client is
    // no longer touched.
    bool retira(quint64 id)
    {
        std::unique_lock<std::mutex> trava(m_trava);
        const auto it = m_pedidos.find(id);
        m_sinal.wait(trava, [&] { return !it->second.parando; });
        const bool disparou = it->second.disparou;
        m_pedidos.erase(it);
        return disparou;
    }

private:
    struct Pedido
    {
        httplib::Client *cliente;
        Relogio::time_point prazo;
        bool disparou = false;
        bool parando = false; // stop() running on it outside the lock
    };

    Vigia() : m_thread([this] { roda(); }) {}
    ~Vigia()
    {
        {
            std::lock_guard<std::mutex> trava(m_trava);
            m_fim = true;
        }
        m_sinal.notify_all();
        m_thread.join();
    }

    void roda()
    {
        std::unique_lock<std::mutex> trava(m_trava);
        while (!m_fim) {
            const Relogio::time_point agora = Relogio::now();
            const auto vencido = std::find_if(m_pedidos.begin(), m_pedidos.end(),
                                              [&](const auto &p) { return p.second.prazo <= agora; });
            if (vencido != m_pedidos.end()) {
                // stop() shuts the socket of a request in flight; one still connecting holds the
                // client's lock until it is in flight, so stop() waits for it: again every 20 ms
                // until the request is withdrawn.
                Pedido &pedido = vencido->second;
                pedido.disparou = true;
                pedido.parando = true;
                pedido.prazo = agora + std::chrono::milliseconds(20);
                httplib::Client *cliente = pedido.cliente;
                trava.unlock();
                cliente->stop();
                trava.lock();
                pedido.parando = false; // withdrawn only once this is false: the entry is there
                m_sinal.notify_all();
                continue;
            }
            m_acorda = Relogio::time_point::max();
            for (const auto &[id, pedido] : m_pedidos)
                m_acorda = std::min(m_acorda, pedido.prazo);
            if (m_acorda == Relogio::time_point::max())
                m_sinal.wait(trava);
            else
                m_sinal.wait_until(trava, m_acorda);
        }
    }

    std::mutex m_trava;
    std::condition_variable m_sinal;
    std::map<quint64, Pedido> m_pedidos;
    quint64 m_proximo = 1;
    Relogio::time_point m_acorda = Relogio::time_point::max(); // when the thread wakes next
    bool m_fim = false;
    std::thread m_thread;
};

// The address as it may be shown: without any user and password in it.
QString enderecoVisivel(const QString &endereco)
{
    static const QRegularExpression usuario(QStringLiteral("//[^/@]*@"));
    return QString(endereco).replace(usuario, QStringLiteral("//"));
}

QString mensagemDoErro(httplib::Error erro, const QString &origem)
{
    using httplib::Error;
    switch (erro) {
    case Error::Connection:
    case Error::ConnectionTimeout:
    case Error::BindIPAddress:
        return QStringLiteral("Socket Error: sem conexão com %1").arg(origem);
    case Error::Read:
        return QStringLiteral("Tempo esgotado ou conexão encerrada ao ler a resposta de %1").arg(origem);
    case Error::Write:
        return QStringLiteral("Falha ao enviar a requisição a %1").arg(origem);
    case Error::SSLConnection:
        return QStringLiteral("Falha na conexão segura (TLS) com %1").arg(origem);
    case Error::SSLServerVerification:
        return QStringLiteral("Certificado do servidor %1 não verificado").arg(origem);
    case Error::SSLLoadingCerts:
        return QStringLiteral("Falha ao carregar os certificados de autoridade");
    default:
        return QStringLiteral("Falha na requisição a %1: %2").arg(origem, QString::fromStdString(httplib::to_string(erro)));
    }
}
} // namespace

ClienteHttp::ClienteHttp(int conexaoMs, int leituraMs, int prazoMs)
    : m_conexaoMs(conexaoMs), m_leituraMs(leituraMs), m_prazoMs(prazoMs > 0 ? prazoMs : 3 * leituraMs)
{}

ClienteHttp::~ClienteHttp() = default;

void ClienteHttp::reinicia()
{
    m_metodo = "GET";
    m_cabecalhos.clear();
    m_ultimaUrl.clear();
}

RespostaHttp ClienteHttp::requisita(const QString &endereco, const QByteArray &consulta, const QByteArray &corpo)
{
    const QString texto = endereco.trimmed();
    QUrl url(texto);
    if (url.isRelative()) {
        if (m_ultimaUrl.isEmpty())
            throw ErroRede(QStringLiteral("Endereço relativo sem requisição anterior: %1").arg(endereco));
        url = QUrl(m_ultimaUrl).resolved(url);
    }
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw ErroRede(QStringLiteral("Endereço inválido: %1").arg(url.isValid() ? url.toString(QUrl::RemoveUserInfo)
                                                                                 : enderecoVisivel(texto)));
    const int porta = url.port(esquema == QLatin1String("https") ? 443 : 80);
    const QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    const QString origem = QStringLiteral("%1:%2").arg(host).arg(porta);
    m_ultimaUrl = url.toString(QUrl::FullyEncoded);

    std::string caminho = url.path(QUrl::FullyEncoded).toStdString();
    if (caminho.empty())
        caminho = "/";
    if (url.hasQuery())
        caminho += "?" + url.query(QUrl::FullyEncoded).toStdString();
    if (!consulta.isEmpty())
        caminho += (url.hasQuery() ? "&" : "?") + consulta.toStdString();

    const bool https = esquema == QLatin1String("https");
    const std::string base = (esquema + QStringLiteral("://") + origem).toStdString();
    const std::string ca = https ? ConfiguracaoBiblioteca::carrega().arquivoCAEcoTrace.toStdString() : std::string();
    const std::string destino = base + '\n' + ca;
    if (!m_cliente || m_destinoCliente != destino) {
        m_cliente = std::make_unique<httplib::Client>(base);
        m_destinoCliente = destino;
        m_cliente->set_keep_alive(true);
        // A request goes out in more than one write: on a kept connection Nagle's algorithm
        // would hold the second one for the peer's delayed acknowledgement.
        m_cliente->set_tcp_nodelay(true);
        m_cliente->set_url_encode(false);
        if (https) {
            m_cliente->enable_server_certificate_verification(true);
            if (!ca.empty())
                m_cliente->set_ca_cert_path(ca);
        }
    }
    httplib::Client &cliente = *m_cliente;
    cliente.set_connection_timeout(m_conexaoMs / 1000, (m_conexaoMs % 1000) * 1000);
    cliente.set_read_timeout(m_leituraMs / 1000, (m_leituraMs % 1000) * 1000);
    cliente.set_write_timeout(m_leituraMs / 1000, (m_leituraMs % 1000) * 1000);

    httplib::Request req;
    req.method = m_metodo == "POST" ? "POST" : "GET";
    req.path = caminho;
    // every custom header goes with every request, a GET's too
    bool temTipo = false;
    for (const auto &[nome, valor] : std::as_const(m_cabecalhos)) {
        const bool tipo = nome.compare("Content-Type", Qt::CaseInsensitive) == 0;
        temTipo = temTipo || tipo;
        req.headers.emplace(tipo ? std::string("Content-Type") : nome.toStdString(), valor.toStdString());
    }
    if (req.method == "POST") {
        req.body = corpo.toStdString();
        if (!temTipo)
            req.headers.emplace("Content-Type", "text/plain");
    }

    const Relogio::time_point prazo = Relogio::now() + std::chrono::milliseconds(m_prazoMs);
    auto noPrazo = [&prazo] { return Relogio::now() < prazo; };
    std::string recebido;
    bool grande = false;
    req.response_handler = [&](const httplib::Response &res) {
        // a declared length past the cap fails before any of the body is read
        const std::string tamanho = res.get_header_value("Content-Length");
        if (!tamanho.empty() && std::strtoull(tamanho.c_str(), nullptr, 10) > quint64(kLimiteResposta))
            grande = true;
        return !grande && noPrazo();
    };
    req.content_receiver = [&](const char *dados, size_t n, uint64_t, uint64_t) {
        if (recebido.size() + n > size_t(kLimiteResposta)) {
            grande = true;
            return false;
        }
        recebido.append(dados, n);
        return noPrazo();
    };
    req.progress = [&](uint64_t, uint64_t) { return noPrazo(); };

    Vigia &vigia = Vigia::instancia();
    const quint64 vigiado = vigia.vigia(cliente, prazo);
    const httplib::Result r = cliente.send(req);
    const bool esgotado = vigia.retira(vigiado) || !noPrazo();
    if (!r) {
        // the next request starts on a new connection
        m_cliente.reset();
        if (grande)
            throw ErroRede(QStringLiteral("Resposta de %1 maior que o limite de %2 bytes").arg(origem).arg(kLimiteResposta));
        if (esgotado || r.error() == httplib::Error::Canceled)
            throw ErroRede(QStringLiteral("Tempo esgotado: %1 não concluiu a resposta em %2 ms").arg(origem).arg(m_prazoMs));
        throw ErroRede(mensagemDoErro(r.error(), origem));
    }
    return RespostaHttp{r->status, QByteArray::fromStdString(recebido)};
}
