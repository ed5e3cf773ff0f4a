#include "ecotrace/ClienteHttp.h"

#include "database/ConfiguracaoBiblioteca.h"

#include <QUrl>

#include <httplib.h>

namespace {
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

ClienteHttp::ClienteHttp(int conexaoMs, int leituraMs) : m_conexaoMs(conexaoMs), m_leituraMs(leituraMs) {}

ClienteHttp::~ClienteHttp() = default;

void ClienteHttp::reinicia()
{
    m_metodo = "GET";
    m_cabecalhos.clear();
    m_ultimaUrl.clear();
}

RespostaHttp ClienteHttp::requisita(const QString &endereco, const QByteArray &consulta, const QByteArray &corpo)
{
    QUrl url(endereco.trimmed());
    if (url.isRelative()) {
        if (m_ultimaUrl.isEmpty())
            throw ErroRede(QStringLiteral("Endereço relativo sem requisição anterior: %1").arg(endereco));
        url = QUrl(m_ultimaUrl).resolved(url);
    }
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw ErroRede(QStringLiteral("Endereço inválido: %1").arg(url.toString(QUrl::RemoveUserInfo)));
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

    httplib::Headers cabecalhos;
    std::string tipoConteudo;
    for (const auto &[nome, valor] : std::as_const(m_cabecalhos)) {
        if (nome.compare("Content-Type", Qt::CaseInsensitive) == 0)
            tipoConteudo = valor.toStdString();
        else
            cabecalhos.emplace(nome.toStdString(), valor.toStdString());
    }

    httplib::Result r = m_metodo == "POST"
                            ? cliente.Post(caminho, cabecalhos, corpo.constData(), size_t(corpo.size()),
                                           tipoConteudo.empty() ? std::string("text/plain") : tipoConteudo)
                            : cliente.Get(caminho, cabecalhos);
    if (!r) {
        // the next request starts on a new connection
        m_cliente.reset();
        throw ErroRede(mensagemDoErro(r.error(), origem));
    }
    return RespostaHttp{r->status, QByteArray::fromStdString(r->body)};
}
