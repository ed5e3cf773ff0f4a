// Stand-in of the EcoTrace traceability service for the demo and the tests: authentication,
// every resource address, and switches that make the next answers fail in a chosen way. It
// listens on 127.0.0.1 only and keeps what it received.
//
//   PCR_ECOTRACE_SENHA=S pcr-servico-ecotrace [--porta N] [--usuario U] [--cert F --chave F]
//
// The password comes from the environment only: a command line is readable by every local user.
// Prints "porta N" on its first line once it listens (N chosen by the system with --porta 0).
// Control (for tests): POST /controle/respostas with a JSON array of switches
//   {"alvo": "auth"|"recurso", "modo": "lento"|"erro"|"sucesso_falso"|"html"|"sem_token",
//    "status": 500, "corpo": "...", "atraso_ms": 1500}
// each used by one later request of its target, in order; GET /controle/recebidas lists the
// requests received (method, path, query, headers, body, the client's port, and the mode of the
// switch that answered it, null when none did); POST /controle/limpa forgets both.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>

using Json = nlohmann::ordered_json;

namespace {

// One instance serves every handler, and httplib runs handlers on several threads. The queues, the
// received list and the tokens are touched only under trava; usuario and senha are written in main
// before the server listens and only read afterwards, so they are read without it.
struct Estado
{
    // Not recursive: registra, proximaChave and tokenValido take it themselves, so none of them
    // may be called while it is held. responde takes no lock and may be.
    std::mutex trava;
    std::deque<Json> chavesAuth;
    std::deque<Json> chavesRecurso;
    Json recebidas = Json::array();
    // Grows with each login and is not emptied by /controle/limpa, so a client keeps its session
    // across a reset between tests.
    std::set<std::string> tokens;
    std::string usuario = "ecotrace@demo.local";
    std::string senha = "demo";
};

Estado g_estado;

std::string novoToken()
{
    static std::mt19937_64 gerador{std::random_device{}()};
    // Two 64-bit numbers at 16 zero-padded hex digits each make 32 characters, plus the
    // terminating null.
    char texto[33];
    std::snprintf(texto, sizeof texto, "%016llx%016llx", static_cast<unsigned long long>(gerador()),
                  static_cast<unsigned long long>(gerador()));
    return texto;
}

// Runs before the switch is applied, so a request that is then delayed or made to fail is still
// listed. The entry is built outside the lock, which covers only the append.
void registra(const httplib::Request &req, const Json &chave)
{
    Json r = Json::object();
    r["metodo"] = req.method;
    r["caminho"] = req.path;
    std::string consulta;
    // req.path carries no query, so it is cut from the raw target, still percent-encoded: "/x?a=1"
    // gives "a=1", and a target without '?' gives an empty string.
    const auto interrogacao = req.target.find('?');
    if (interrogacao != std::string::npos)
        consulta = req.target.substr(interrogacao + 1);
    r["consulta"] = consulta;
    Json cab = Json::object();
    // A header sent more than once keeps only its last value, because the name is the key.
    for (const auto &[nome, valor] : req.headers)
        cab[nome] = valor;
    r["cabecalhos"] = cab;
    r["corpo"] = req.body;
    // tells the client's connections apart
    r["porta_cliente"] = req.remote_port;
    r["chave"] = chave.is_null() ? Json() : Json(chave.value("modo", std::string()));
    std::lock_guard<std::mutex> l(g_estado.trava);
    g_estado.recebidas.push_back(r);
}

// The next switch of the target, if any.
Json proximaChave(bool auth)
{
    // Reading and removing happen under one lock, so two simultaneous requests cannot use the same
    // switch.
    std::lock_guard<std::mutex> l(g_estado.trava);
    auto &fila = auth ? g_estado.chavesAuth : g_estado.chavesRecurso;
    if (fila.empty())
        return nullptr;
    // Copied before pop_front, which destroys the element that front() refers to.
    Json c = fila.front();
    fila.pop_front();
    return c;
}

void responde(httplib::Response &res, int status, const std::string &corpo, const char *tipo = "application/json")
{
    res.status = status;
    res.set_content(corpo, tipo);
}

// Applies a switch; true when it produced the answer.
bool aplicaChave(const Json &chave, httplib::Response &res)
{
    if (chave.is_null())
        return false;
    const std::string modo = chave.value("modo", std::string());
    // Returns false after the wait, so the caller goes on to its normal answer, only later. No
    // lock is held here, so other requests are served meanwhile.
    if (modo == "lento") {
        std::this_thread::sleep_for(std::chrono::milliseconds(chave.value("atraso_ms", 1500)));
        return false;
    }
    if (modo == "erro") {
        responde(res, chave.value("status", 500),
                 chave.value("corpo", std::string(R"({"error":"Erro interno do serviço"})")));
        return true;
    }
    // The status defaults to 200 and only the body tells of the refusal, which exercises clients
    // that look at the HTTP status alone.
    if (modo == "sucesso_falso") {
        responde(res, chave.value("status", 200),
                 chave.value("corpo", std::string(R"({"msg":"Registro recusado pelo serviço","success":false})")));
        return true;
    }
    if (modo == "html") {
        responde(res, chave.value("status", 200),
                 chave.value("corpo", std::string("<html><body><h1>Serviço indisponível</h1></body></html>")), "text/html");
        return true;
    }
    // Status and body are fixed here; "status" and "corpo" in the switch have no effect.
    if (modo == "sem_token") {
        responde(res, 200, R"({"success":true})");
        return true;
    }
    // An unknown mode changes nothing, yet its switch has already left the queue and its name
    // appears in the received list.
    return false;
}

bool tokenValido(const std::string &token)
{
    std::lock_guard<std::mutex> l(g_estado.trava);
    return g_estado.tokens.count(token) > 0;
}

// Takes a switch, records the request, and only then checks the body and the credentials, so a
// switch can force an answer whatever the client sent. comCnpj makes the "cnpj" field mandatory;
// only its presence is checked.
void autentica(const httplib::Request &req, httplib::Response &res, bool comCnpj)
{
    const Json chave = proximaChave(true);
    registra(req, chave);
    if (aplicaChave(chave, res))
        return;
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
    // and so ends in the 400 below.
    const Json corpo = Json::parse(req.body, nullptr, false);
    if (!corpo.is_object() || (comCnpj && !corpo.contains("cnpj"))) {
        responde(res, 400, R"({"message":"Corpo da autenticação inválido"})");
        return;
    }
    if (corpo.value("email", std::string()) != g_estado.usuario || corpo.value("password", std::string()) != g_estado.senha) {
        responde(res, 401, R"({"error":"Usuário ou senha inválidos"})");
        return;
    }
    const std::string token = novoToken();
    {
        // Stored before the answer is written, so the client can use the token as soon as it
        // receives it.
        std::lock_guard<std::mutex> l(g_estado.trava);
        g_estado.tokens.insert(token);
    }
    responde(res, 200, Json{{"success", true}, {"token", token}}.dump());
}

// Serves GET and POST alike and picks the answer by a piece of the path, whatever comes before it.
// The token is checked after the switch, so a forced answer needs no login.
void recurso(const httplib::Request &req, httplib::Response &res)
{
    const Json chave = proximaChave(false);
    registra(req, chave);
    if (aplicaChave(chave, res))
        return;
    std::string token = req.get_header_value("x-access-token");
    const std::string autorizacao = req.get_header_value("Authorization");
    // x-access-token wins when both headers are present. The prefix is 7 characters and
    // case-sensitive: "Bearer abc" gives "abc".
    if (token.empty() && autorizacao.rfind("Bearer ", 0) == 0)
        token = autorizacao.substr(7);
    if (!tokenValido(token)) {
        responde(res, 401, R"({"message":"Token inválido ou ausente"})");
        return;
    }
    if (req.path.find("CodigoBarras") != std::string::npos) {
        Json dados = {{"cod_barra", "7891234567895"},
                      {"dt_abate", req.get_param_value("in_dt_abate") + "T00:00:00"},
                      {"nr_sequencial", req.get_param_value("in_nr_sequencial")},
                      {"nr_lote_abate", req.get_param_value("in_nr_lote_abate")},
                      {"tipo_selo", "SISBOV"},
                      {"pesoVivo", "480.00"},
                      {"pesoCarcaca", "265.50"},
                      {"pesoPagadoria", "260.00"},
                      {"nr_lado", req.get_param_value("in_nr_lado")}};
        // msg is a string that itself holds JSON, so the client has to parse twice: the envelope,
        // then msg.
        responde(res, 200, Json{{"msg", dados.dump()}, {"success", true}}.dump());
        return;
    }
    if (req.path.find("ConsultaSequencial") != std::string::npos) {
        responde(res, 200, Json{{"sequenceNr", req.get_param_value("sequenceNr")},
                                {"sideNr", req.get_param_value("sideNr")},
                                {"slaughterDt", req.get_param_value("slaughterDt")},
                                {"status", "REGISTRADO"}}
                               .dump());
        return;
    }
    responde(res, 200, R"({"msg":"Recebido com sucesso","success":true})");
}

// Registers the routes, binds, announces the port and then blocks until the server stops; the
// return value is the process's exit code.
template<typename Servidor>
int executa(Servidor &srv, int porta)
{
    // answers go out in more than one write: no wait for the client's delayed acknowledgement
    srv.set_tcp_nodelay(true);
    // httplib takes the first pattern that matches, in order of registration, so the control and
    // authentication routes must come before the catch-all ones at the end.
    srv.Post("/controle/respostas", [](const httplib::Request &req, httplib::Response &res) {
        const Json lista = Json::parse(req.body, nullptr, false);
        if (!lista.is_array()) {
            responde(res, 400, R"({"message":"uma lista era esperada"})");
            return;
        }
        // Held for the whole list, so its switches enter the queues together, behind those still
        // waiting. Any target other than "auth", or none, goes to the resource queue.
        std::lock_guard<std::mutex> l(g_estado.trava);
        for (const Json &c : lista)
            (c.value("alvo", std::string()) == "auth" ? g_estado.chavesAuth : g_estado.chavesRecurso).push_back(c);
        responde(res, 200, "{}");
    });
    srv.Get("/controle/recebidas", [](const httplib::Request &, httplib::Response &res) {
        std::lock_guard<std::mutex> l(g_estado.trava);
        responde(res, 200, g_estado.recebidas.dump());
    });
    srv.Post("/controle/limpa", [](const httplib::Request &, httplib::Response &res) {
        std::lock_guard<std::mutex> l(g_estado.trava);
        g_estado.recebidas = Json::array();
        g_estado.chavesAuth.clear();
        g_estado.chavesRecurso.clear();
        responde(res, 200, "{}");
    });
    srv.Post("/Ecotrace/Autenticacao", [](const httplib::Request &req, httplib::Response &res) { autentica(req, res, true); });
    srv.Post(R"(.*/Ecotrace/Autenticacao)", [](const httplib::Request &req, httplib::Response &res) { autentica(req, res, true); });
    srv.Post(R"(.*/auth/get-token)", [](const httplib::Request &req, httplib::Response &res) { autentica(req, res, false); });
    srv.Post(R"(/.*)", recurso);
    srv.Get(R"(/.*)", recurso);

    // Both ways of binding report failure as a port that is not positive, so one test below covers
    // them.
    if (porta == 0)
        porta = srv.bind_to_any_port("127.0.0.1");
    else if (!srv.bind_to_port("127.0.0.1", porta))
        porta = -1;
    if (porta <= 0) {
        std::cerr << "não foi possível escutar em 127.0.0.1" << std::endl;
        return 1;
    }
    // Printed after the bind, when the port is known, and before the blocking call; endl flushes
    // it, so a parent process reading through a pipe gets it at once.
    std::cout << "porta " << porta << std::endl;
    return srv.listen_after_bind() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    int porta = 0;
    std::string cert, chave;
    // Each option takes a value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opcao = argv[i];
        if (opcao == "--porta")
            porta = std::stoi(argv[i + 1]);
        else if (opcao == "--usuario")
            g_estado.usuario = argv[i + 1];
        else if (opcao == "--senha") {
            std::cerr << "a senha não vai na linha de comando: use a variável PCR_ECOTRACE_SENHA" << std::endl;
            return 2;
        }
        else if (opcao == "--cert")
            cert = argv[i + 1];
        else if (opcao == "--chave")
            chave = argv[i + 1];
        else {
            std::cerr << "opção desconhecida: " << opcao << std::endl;
            return 2;
        }
    }
    // Without the variable, the initial value in Estado stays in force.
    if (const char *senha = std::getenv("PCR_ECOTRACE_SENHA"))
        g_estado.senha = senha;
    // A certificate selects HTTPS; otherwise the same routes are served over plain HTTP.
    if (!cert.empty()) {
        httplib::SSLServer srv(cert.c_str(), chave.c_str());
        // The constructor does not report a certificate or key it could not load; is_valid does.
        if (!srv.is_valid()) {
            std::cerr << "certificado ou chave inválidos" << std::endl;
            return 1;
        }
        return executa(srv, porta);
    }
    httplib::Server srv;
    return executa(srv, porta);
}
