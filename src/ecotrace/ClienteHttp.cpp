#include "ecotrace/ClienteHttp.h"

#include "database/ConfiguracaoBiblioteca.h"

#include <QRegularExpression>
#include <QUrl>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
using Relogio = std::chrono::steady_clock;

// Ends the client's request in flight once the deadline passes: the body's receiver sees the
// deadline itself, but a status line or headers that trickle in never reach it.
class Vigia
{
public:
    Vigia(httplib::Client &cliente, Relogio::time_point prazo)
        : m_thread([this, &cliente, prazo] {
              std::unique_lock<std::mutex> trava(m_trava);
              if (m_sinal.wait_until(trava, prazo, [this] { return m_fim; }))
                  return;
              m_disparou = true;
              // stop() shuts the socket of a request in flight; one still connecting holds the
              // client's lock until it is in flight, so stop() waits for it
              while (!m_fim) {
                  trava.unlock();
                  cliente.stop();
                  trava.lock();
                  m_sinal.wait_for(trava, std::chrono::milliseconds(20), [this] { return m_fim; });
              }
          })
    {}
    ~Vigia() { encerra(); }
    void encerra()
    {
        {
            std::lock_guard<std::mutex> trava(m_trava);
            m_fim = true;
        }
        m_sinal.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool disparou()
    {
        std::lock_guard<std::mutex> trava(m_trava);
        return m_disparou;
    }

private:
    std::mutex m_trava;
    std::condition_variable m_sinal;
    bool m_fim = false;
    bool m_disparou = false;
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

    auto vigia = std::make_unique<Vigia>(cliente, prazo);
    const httplib::Result r = cliente.send(req);
    vigia->encerra();
    const bool esgotado = vigia->disparou() || !noPrazo();
    vigia.reset();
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
