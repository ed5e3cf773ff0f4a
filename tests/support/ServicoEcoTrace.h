#pragma once
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

class QProcess;

// The stand-in EcoTrace service in a process of its own on a free loopback port, for one test
// program. Switches make its next answers fail; what it received can be read back.
class ServicoEcoTrace
{
public:
    using Json = nlohmann::ordered_json;

    // Extra arguments: --usuario/--senha, --cert/--chave for https (the password is handed to
    // the service in its environment).
    explicit ServicoEcoTrace(const QStringList &argumentos = {});
    ~ServicoEcoTrace();

    int porta() const { return m_porta; }
    // http://127.0.0.1:PORT (or https://localhost:PORT with a certificate).
    QString url() const;
    // Switches, each used by one later request of its target ("auth" or "recurso").
    void respostas(const Json &lista);
    // {"alvo": alvo, "modo": modo} n times
    void respostas(const char *alvo, const char *modo, int vezes = 1);
    // Requests received since the last limpa(), in order (authentication included).
    Json recebidas() const;
    // Only the requests to a path ending so.
    Json recebidas(const QString &finalCaminho) const;
    void limpa();
    // Stops the process: the port then refuses connections.
    void para();

private:
    std::unique_ptr<QProcess> m_processo;
    int m_porta = 0;
    bool m_https = false;
};
