#pragma once
#include "database/Excecao.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <string>

namespace httplib {
class Client;
}

// A request that never got an HTTP answer (refused, timed out, TLS). The message is the
// platform's; a connection that could not be made says "Socket Error".
class ErroRede : public Excecao
{
public:
    using Excecao::Excecao;
};

struct RespostaHttp
{
    int status = 0;
    QByteArray corpo;
    // Only a 2xx answer is a success: a redirect (not followed), an informational or an error
    // status is not.
    bool sucesso() const { return status >= 200 && status <= 299; }
};

// A blocking HTTP/HTTPS client with separate connect and read time-outs. It keeps its request
// method, its custom headers and the URL of its last request: an address without scheme and host
// is resolved against that URL (RFC 3986). https verifies the server against the system's CA
// store, or against the CA file of the library's settings when one is given. The connection to
// the origin of the last request is kept open for the next request to that origin (an
// authentication and the operation that follows it share one connection).
// Each request is bounded as a whole (connection, request and answer together), not only per
// read: a peer that trickles or never ends its answer fails it at the deadline; an answer larger
// than the cap fails it as soon as that is known. Redirects are not followed.
class ClienteHttp
{
public:
    static constexpr qsizetype kLimiteResposta = 1024 * 1024;

    // prazoMs 0: three read time-outs.
    explicit ClienteHttp(int conexaoMs = 1000, int leituraMs = 1000, int prazoMs = 0);
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp &) = delete;
    ClienteHttp &operator=(const ClienteHttp &) = delete;

    void limpaCabecalhos() { m_cabecalhos.clear(); }
    void adicionaCabecalho(const QByteArray &nome, const QByteArray &valor) { m_cabecalhos << qMakePair(nome, valor); }
    const QList<QPair<QByteArray, QByteArray>> &cabecalhos() const { return m_cabecalhos; }
    void setMetodo(const QByteArray &metodo) { m_metodo = metodo; }
    QByteArray metodo() const { return m_metodo; }
    QString ultimaUrl() const { return m_ultimaUrl; }
    // Method GET, no headers, no previous URL (the open connection stays).
    void reinicia();

    // Sends the current method to the address (with the raw query text appended after "?" when
    // it is not empty) and returns the answer whatever its status. Raises ErroRede without one.
    RespostaHttp requisita(const QString &endereco, const QByteArray &consulta, const QByteArray &corpo);

private:
    int m_conexaoMs;
    int m_leituraMs;
    int m_prazoMs;
    QByteArray m_metodo = "GET";
    QList<QPair<QByteArray, QByteArray>> m_cabecalhos;
    QString m_ultimaUrl;
    // The kept connection and what it was opened for (scheme, host, port, CA file).
    std::unique_ptr<httplib::Client> m_cliente;
    std::string m_destinoCliente;
};
