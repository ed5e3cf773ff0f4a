/*
 * Runs the service program as a child process and drives it over HTTP. The constructor blocks
 * until the child prints its port, and the other calls build their address from that port and the
 * scheme chosen there. Each control call opens a short-lived client of its own, so the only state
 * kept between calls is the process, the port and the scheme.
 */
#include "support/ServicoEcoTrace.h"

#include <QProcess>
#include <QTest>

#include <httplib.h>

namespace {
httplib::Client controle(int porta, bool https)
{
    httplib::Client c((https ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(porta));
    if (https)
        c.enable_server_certificate_verification(false); // control only; the client under test verifies
    c.set_connection_timeout(2, 0);
    c.set_read_timeout(5, 0);
    return c;
}
} // namespace

ServicoEcoTrace::ServicoEcoTrace(const QStringList &argumentos) : m_processo(std::make_unique<QProcess>())
{
    // The presence of --cert alone decides the scheme used by url() and by the control calls.
    m_https = argumentos.contains(QStringLiteral("--cert"));
    const QString programa = qEnvironmentVariable("PCR_BUILD") + QStringLiteral("/tools/servico/pcr-servico-ecotrace");
    m_processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The password goes to the service through its environment, never its command line.
    QStringList opcoes = argumentos;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Drops a value inherited from the test's own environment, so the variable is set only when
    // the arguments carry a password.
    ambiente.remove(QStringLiteral("PCR_ECOTRACE_SENHA"));
    // With {"--usuario", "u", "--senha", "s"}, i is 2 and 3 < 4, so "s" goes to the environment
    // and {"--usuario", "u"} remains. The bound keeps at(i + 1) inside the list.
    if (const qsizetype i = opcoes.indexOf(QStringLiteral("--senha")); i >= 0 && i + 1 < opcoes.size()) {
        ambiente.insert(QStringLiteral("PCR_ECOTRACE_SENHA"), opcoes.at(i + 1));
        opcoes.remove(i, 2);
    }
    m_processo->setProcessEnvironment(ambiente);
    m_processo->start(programa, QStringList{QStringLiteral("--porta"), QStringLiteral("0")} + opcoes);
    if (!m_processo->waitForStarted(5000))
        qFatal("serviço EcoTrace não iniciou: %s", qPrintable(programa));
    QByteArray linha;
    // The line may arrive in pieces, so output is gathered up to the newline. The 5 s limit
    // applies to each wait, not to the whole loop.
    while (!linha.contains('\n') && m_processo->waitForReadyRead(5000))
        linha += m_processo->readAllStandardOutput();
    if (!linha.startsWith("porta "))
        qFatal("serviço EcoTrace não informou a porta");
    // "porta 41873\n" loses its first 6 characters and the newline, which leaves 41873.
    m_porta = linha.mid(6).trimmed().toInt();
}

ServicoEcoTrace::~ServicoEcoTrace() { para(); }

QString ServicoEcoTrace::url() const
{
    return (m_https ? QStringLiteral("https://localhost:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(m_porta);
}

void ServicoEcoTrace::respostas(const Json &lista)
{
    auto c = controle(m_porta, m_https);
    const auto r = c.Post("/controle/respostas", lista.dump(), "application/json");
    // QVERIFY2 records the failure and returns from this function only; the calling test goes on.
    // r is tested first because it holds no response when the request itself failed.
    QVERIFY2(r && r->status == 200, "serviço EcoTrace recusou as chaves");
}

void ServicoEcoTrace::respostas(const char *alvo, const char *modo, int vezes)
{
    Json lista = Json::array();
    for (int i = 0; i < vezes; ++i)
        lista.push_back(Json{{"alvo", alvo}, {"modo", modo}});
    respostas(lista);
}

ServicoEcoTrace::Json ServicoEcoTrace::recebidas() const
{
    auto c = controle(m_porta, m_https);
    const auto r = c.Get("/controle/recebidas");
    // A failed read gives an empty array, the same value as an empty record.
    if (!r || r->status != 200)
        return Json::array();
    return Json::parse(r->body);
}

ServicoEcoTrace::Json ServicoEcoTrace::recebidas(const QString &finalCaminho) const
{
    Json todas = recebidas();
    Json r = Json::array();
    const std::string fim = finalCaminho.toStdString();
    for (const Json &req : todas) {
        const std::string caminho = req["caminho"];
        // The size test comes first because the unsigned subtraction would wrap for a shorter
        // path. For "/api/auth" and "/auth", 9 - 5 = 4, and the text from position 4 matches.
        if (caminho.size() >= fim.size() && caminho.compare(caminho.size() - fim.size(), fim.size(), fim) == 0)
            r.push_back(req);
    }
    return r;
}

void ServicoEcoTrace::limpa()
{
    auto c = controle(m_porta, m_https);
    c.Post("/controle/limpa", "", "application/json");
}

void ServicoEcoTrace::para()
{
    // The state test lets the destructor call this again after a test has already stopped the
    // service.
    if (m_processo && m_processo->state() != QProcess::NotRunning) {
        m_processo->kill();
        m_processo->waitForFinished(5000);
    }
}
