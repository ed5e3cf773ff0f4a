// The EcoTrace client against the stand-in service on loopback and the stand-in database:
// configuration and resources, the authentication bodies and attempts, the transports' error
// texts, time-outs, relative addresses, hostile answers (trickling, endless, too large, redirects,
// other statuses, NUL bytes), every rule of the log row, the other operations, https
// verification, and that no password or token reaches a log row or a message.
#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "ecotrace/BancoNomeado.h"
#include "ecotrace/ConjuntoDados.h"
#include "ecotrace/JsonEcoTrace.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "ecotrace/TFMXAutenticacao.h"
#include "ecotrace/TFMXEcoTrace.h"
#include "ecotrace/TFMXRecursosAPI.h"
#include "support/BancoTeste.h"
#include "support/ServicoEcoTrace.h"
#include "support/ServidorHostil.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Goes into the service's arguments, the configuration row and the final search through logs and
// messages. It contains no quotation mark, so it can be placed directly in the SQL text below.
const QString kSenha = QStringLiteral("s3nh@-secreta");
const QString kUsuario = QStringLiteral("frigorifico@teste.local");
// Compared for exact equality with the logged text, so the trailing space is part of it.
const QString kProblemaAuth = QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. ");

// A Qt message handler is a plain function without a context argument, so the texts it captures
// have to go to a global list.
QStringList g_mensagensQt;
void capturaMensagens(QtMsgType, const QMessageLogContext &, const QString &m) { g_mensagensQt << m; }

// One row of the integration log as the tests compare it. retornoNulo is kept apart because a NULL
// column and an empty text both become an empty QString.
struct LinhaLog
{
    int recurso;
    QString identificador, situacao, envio, retorno, mensagem;
    bool retornoNulo;
};
} // namespace

// Runs the client against a local service, with configuration and logs in a test database. The
// usual course of a test is to script the service's next answers, build a client with cliente(),
// call one operation, and then compare the requests the service received with the rows that log()
// returns. The service, the database and the configuration rows live for the whole run, so a test
// that changes an address or the password has to put it back itself.
class TstClienteEcoTrace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void configuracao();
    void recursos();
    void urlVaziaNaLigacaoNomeada();
    void corposDeAutenticacao();
    void primeiraAutenticacaoTresTentativas_data();
    void primeiraAutenticacaoTresTentativas();
    void segundaAutenticacaoLevanta_data();
    void segundaAutenticacaoLevanta();
    void correlacionamentoEnderecoRelativo();
    void correlacionamentoTempoEsgotado();
    void errosHTTP_data();
    void errosHTTP();
    void respostasHostis_data();
    void respostasHostis();
    void regrasDoLog_data();
    void regrasDoLog();
    void logRecusadoNaoEstragaATransacao();
    void classificacaoPorLinha();
    void codigoDeBarras();
    void escalaSemLinhas();
    void consultaSequencialComBearer();
    void https();
    void segredosNuncaAparecem();

private:
    // The returned pointer belongs to m_cliente. Another call destroys the previous client, so a
    // pointer kept from an earlier call must no longer be used.
    TFMXEcoTrace *cliente(bool nomeado = false);
    QVector<LinhaLog> log() const;
    void defineUrl(const QString &url);
    void defineEnderecoRecurso(int id, const QString &endereco);

    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<ServicoEcoTrace> m_servico;
    std::unique_ptr<TFMXEcoTrace> m_cliente;
    // Tokens gathered by several tests as they go. segredosNuncaAparecem runs last, adds those of
    // its own requests and searches its texts for each of them.
    QSet<QString> m_tokens;
};

// The order matters: the global connection has to exist before it is registered under a name, and
// the service has to be running before its URL is written into the configuration rows.
void TstClienteEcoTrace::initTestCase()
{
    CriaListasMapeamento();
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("cliente_ecotrace"));
    m_banco->instalaConexaoGlobal();
    // The name ERP_LOG leads to the same global connection, so clients bound by name and clients
    // bound by connection write to one log table, and log() can read both.
    RegistraBancoNomeado(QStringLiteral("ERP_LOG"), &ConexaoGlobal());
    m_servico = std::make_unique<ServicoEcoTrace>(QStringList{QStringLiteral("--usuario"), kUsuario,
                                                              QStringLiteral("--senha"), kSenha});
    m_banco->executa(QStringLiteral("DELETE FROM vorta_fis.empresa WHERE codigo_empresa = 1"));
    // The company number is stored with punctuation on purpose, since the client is expected to
    // send digits only.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_fis.empresa VALUES (1, 'Frigorífico Teste', '12.345.678/0001-90')"));
    // Rows already present are removed, so lookups by name or by id can only find the ones
    // inserted here. The resource rows go before the configurations they refer to by id.
    m_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_recurso"));
    m_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_api"));
    m_banco->executa(QStringLiteral("INSERT INTO vorta_mat.integracao_api VALUES (1, 'ECOTRACE', '%1', '%2', '%3')")
                         .arg(kUsuario, kSenha, m_servico->url()));
    // A configuration without a URL, used only by urlVaziaNaLigacaoNomeada.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_mat.integracao_api VALUES (9, 'OUTRA', 'x', 'y', NULL)"));
    // relative addresses resolve against the authentication's URL; one absolute address
    m_banco->executa(QStringLiteral(
        "INSERT INTO vorta_mat.integracao_recurso VALUES"
        " (11, 1, 'EnviaCorrelacionamentoAbate', ' /Ecotrace/CorrelacionamentoAbate '),"
        " (12, 1, 'EnviaClassificacaoAbate', '%1/Ecotrace/ClassificacaoAbate'),"
        " (13, 1, 'SolicitaCodigoBarras', '/Ecotrace/CodigoBarras'),"
        " (14, 1, 'EscalaAbate', '/Ecotrace/EscalaAbate'),"
        " (15, 1, 'ConsultaSequencial', 'api/ConsultaSequencial'),"
        " (16, 1, 'CancelaPeso', '   '),"
        " (17, 1, 'CancelaPesoMorto', '/Ecotrace/CancelaPesoMorto')")
                         .arg(m_servico->url()));
}

void TstClienteEcoTrace::cleanupTestCase()
{
    // Teardown runs against the order of construction. The client goes first because it works with
    // the global connection, the registered name is cleared before that connection is deleted, and
    // the test database outlives both.
    m_cliente.reset();
    m_servico.reset();
    RegistraBancoNomeado(QStringLiteral("ERP_LOG"), nullptr);
    delete Global_Library;
    Global_Library = nullptr;
    m_banco.reset();
    LiberaListasMapeamento();
}

// Called before each test function and each data row. The tests compare exact numbers of requests
// and log rows, so both have to start from zero; the old client is dropped before its service and
// tables are cleared.
void TstClienteEcoTrace::init()
{
    m_cliente.reset();
    m_servico->limpa();
    m_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_log"));
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.carcaca_pesagem_ecotrace"));
}

TFMXEcoTrace *TstClienteEcoTrace::cliente(bool nomeado)
{
    // A new client per call keeps state such as the binding or the identifier from carrying over
    // between calls.
    m_cliente = std::make_unique<TFMXEcoTrace>(QString(), 0);
    // Company 1 is the one inserted in initTestCase, which gives the CNPJ expected in the
    // authentication body.
    m_cliente->setCodigoEmpresaAutenticacao(1);
    // The log can be bound by registered name or by connection. The distinction matters because
    // the two bindings treat an answer without "msg" differently, as regrasDoLog shows.
    if (nomeado)
        m_cliente->setDataBaseNameLog(QStringLiteral("ERP_LOG"));
    else
        m_cliente->setSQLConexao(&ConexaoGlobal());
    // Copied into each log row unless the operation builds its own identifier, as the bar code
    // request does.
    m_cliente->setIdentificador(QStringLiteral("Lote 4711-3 - Sequêncial 101"));
    return m_cliente.get();
}

QVector<LinhaLog> TstClienteEcoTrace::log() const
{
    // Ordering by the row id gives the rows in the order they were written, which lets tests match
    // row 0 with the first attempt.
    QSqlQuery q(m_banco->admin());
    // Failures stop the program with qFatal, because the QVERIFY and QCOMPARE macros return
    // without a value and cannot be used in a function that returns a list.
    if (!q.exec(QStringLiteral("SELECT id_integracao_recurso, identificador, situacao, json_envio, json_retorno, "
                               "mensagem_retorno, chave, datahora FROM vorta_mat.integracao_log ORDER BY id_integracao_log")))
        qFatal("log: %s", qPrintable(q.lastError().text()));
    QVector<LinhaLog> r;
    while (q.next()) {
        r << LinhaLog{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString(), q.value(5).toString(), q.value(4).isNull()};
        // Checked here for each row that any test reads: the key column must repeat the resource
        // id, and the date and time must be filled.
        if (q.value(6).toInt() != q.value(0).toInt() || q.value(7).isNull())
            qFatal("log: chave ou data/hora errada");
    }
    return r;
}

// Changes the address for the following authentications, also for a client that already exists.
// init does not undo it, so callers restore the service's own URL, and do so before their checks,
// since a failed check leaves the function.
void TstClienteEcoTrace::defineUrl(const QString &url)
{
    m_banco->executa(QStringLiteral("UPDATE vorta_mat.integracao_api SET url = '%1' WHERE id_integracao_api = 1").arg(url));
}

// Replaces a resource's address. As with defineUrl, the caller has to restore the old text.
void TstClienteEcoTrace::defineEnderecoRecurso(int id, const QString &endereco)
{
    m_banco->executa(QStringLiteral("UPDATE vorta_mat.integracao_recurso SET stored_procedure = '%1' WHERE id_integracao_recurso = %2")
                         .arg(endereco)
                         .arg(id));
}

// ---- configuration ---------------------------------------------------------------------------

void TstClienteEcoTrace::configuracao()
{
    // The last argument is a configuration id. With 0 the configuration is searched by name; with
    // another value, as in porId below, the id decides.
    const TFMXAutenticacao cfg(&ConexaoGlobal(), 1, QStringLiteral("ECOTRACE"), 0);
    // The stored 12.345.678/0001-90 comes back as its 14 digits.
    QCOMPARE(cfg.CNPJ(), QStringLiteral("12345678000190"));
    QCOMPARE(cfg.EMAIL(), kUsuario);
    QCOMPARE(cfg.SENHA(), kSenha);
    QCOMPARE(cfg.BASEURL(), m_servico->url());
    // Host and port are not stored separately; they are taken out of the configured URL.
    QCOMPARE(cfg.HOST(), QStringLiteral("127.0.0.1"));
    QCOMPARE(cfg.PORTA(), QString::number(m_servico->porta()));
    QVERIFY(cfg.IsDBX());
    // the given name is compared as given: lower case finds nothing; by id it is found
    const TFMXAutenticacao minusculo(&ConexaoGlobal(), 1, QStringLiteral("ecotrace"), 0);
    QCOMPARE(minusculo.BASEURL(), QString());
    QCOMPARE(minusculo.PORTA(), QString());
    // Company and configuration are looked up independently: id 1 still gives the e-mail address
    // although company 3 does not exist, and only the CNPJ stays empty.
    const TFMXAutenticacao porId(&ConexaoGlobal(), 3, QStringLiteral("ecotrace"), 1);
    QCOMPARE(porId.EMAIL(), kUsuario);
    QCOMPARE(porId.CNPJ(), QString()); // no company 3
}

void TstClienteEcoTrace::recursos()
{
    TFMXRecursosAPI r(&ConexaoGlobal(), QStringLiteral("ecotrace"), 0); // both sides upper-cased
    // The stored address has a blank at each end, which the lookup removes.
    QCOMPARE(r.EnviaCorrelacionamentoAbate(), QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
    // The id follows the latest lookup, from 11 here to 15 after the next one. The log rows carry
    // this kind of id, as the value 11 in correlacionamentoEnderecoRelativo shows.
    QCOMPARE(r.ULTIMOIDINTEGRACAO(), 11);
    // This address has no leading slash and is returned that way; consultaSequencialComBearer
    // shows it reaching the service as /api/ConsultaSequencial.
    QCOMPARE(r.ConsultaSequencialIA(), QStringLiteral("api/ConsultaSequencial"));
    QCOMPARE(r.ULTIMOIDINTEGRACAO(), 15);
    try {
        r.AtualizaPeso();
        QFAIL("resource without row");
    } catch (const Excecao &e) {
        QCOMPARE(e.mensagem(), QStringLiteral("AtualizaPeso , Recurso não encontrado/não cadastrado"));
    }
    // A lookup that finds no row resets the id to 0 and does not leave the 15 of the lookup before
    // it.
    QCOMPARE(r.ULTIMOIDINTEGRACAO(), 0);
    // an empty address keeps its row's id and still raises
    QVERIFY_THROWS_EXCEPTION(Excecao, r.CancelaPeso());
    // Resource 16 holds only blanks. Its row exists, so its id is kept, unlike the 0 left when
    // there is no row.
    QCOMPARE(r.ULTIMOIDINTEGRACAO(), 16);
    // by id, whatever the name
    TFMXRecursosAPI porId(&ConexaoGlobal(), QStringLiteral("NENHUMA"), 1);
    QCOMPARE(porId.EscalaAbate(), QStringLiteral("/Ecotrace/EscalaAbate"));
}

void TstClienteEcoTrace::urlVaziaNaLigacaoNomeada()
{
    // With the named binding, the constructor itself raises when configuration 9 has no URL. The
    // text names ECOTRACE although the configuration is called OUTRA.
    try {
        TFMXAutenticacao cfg(QStringLiteral("ERP_LOG"), 1, QStringLiteral("OUTRA"), 9);
        QFAIL("empty URL accepted");
    } catch (const Excecao &e) {
        QCOMPARE(e.mensagem(), QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    }
    // the connection binding only leaves the fields empty
    const TFMXAutenticacao cfg(&ConexaoGlobal(), 1, QStringLiteral("OUTRA"), 9);
    QCOMPARE(cfg.HOST(), QString());
}

// ---- authentication --------------------------------------------------------------------------

void TstClienteEcoTrace::corposDeAutenticacao()
{
    // Two authentications with different bodies: the first sends the CNPJ with the e-mail and
    // password, while the _IA variant goes to another path and leaves the CNPJ out.
    TFMXEcoTrace *c = cliente();
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    QVERIFY(!token.isEmpty());
    c->setIdApiIntegracao(1);
    QVERIFY(!c->AutenticacaoExceptionEcoTraceMETODO_IA().isEmpty());

    const auto ecotrace = m_servico->recebidas(QStringLiteral("/Ecotrace/Autenticacao"));
    QCOMPARE(ecotrace.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ecotrace[0]["metodo"]), QStringLiteral("POST"));
    // Compared as text and not as parsed JSON, so the order of the members and the absence of
    // blanks are part of what is checked.
    QCOMPARE(QString::fromStdString(ecotrace[0]["corpo"]),
             QStringLiteral(R"({"cnpj":"12345678000190","email":"%1","password":"%2"})").arg(kUsuario, kSenha));
    QCOMPARE(QString::fromStdString(ecotrace[0]["cabecalhos"]["Cache-Control"]), QStringLiteral("no-cache"));
    QCOMPARE(QString::fromStdString(ecotrace[0]["cabecalhos"]["Content-Type"]), QStringLiteral("application/json"));
    const auto ia = m_servico->recebidas(QStringLiteral("/auth/get-token"));
    QCOMPARE(ia.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ia[0]["corpo"]),
             QStringLiteral(R"({"email":"%1","password":"%2"})").arg(kUsuario, kSenha));
    // A successful authentication writes no log row, in either variant.
    QVERIFY(log().isEmpty());
}

void TstClienteEcoTrace::primeiraAutenticacaoTresTentativas_data()
{
    // The value is either "fora", for an address where nothing listens, or a mode handed on to the
    // service's scripted answers.
    QTest::addColumn<QString>("modo"); // how each attempt fails
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("servidor fora") << "fora" << "Socket Error - Servidor não Localizado";
    // the service's own text, not only its status
    QTest::newRow("status de erro") << "erro" << "Erro interno do serviço";
    QTest::newRow("sem resposta a tempo") << "lento" << "Tempo esgotado";
}

void TstClienteEcoTrace::primeiraAutenticacaoTresTentativas()
{
    // AutenticacaoEcoTraceMETODO makes up to three attempts, logs each failure and ends with an
    // empty token without raising. The other variant, tested in segundaAutenticacaoLevanta, raises
    // instead.
    QFETCH(QString, modo);
    QFETCH(QString, mensagem);
    // An unreachable server needs only a changed address. The other modes script three bad
    // answers, one per attempt; with fewer, a later attempt would get a normal answer and succeed.
    if (modo == QLatin1String("fora"))
        defineUrl(QStringLiteral("http://127.0.0.1:1"));
    else
        m_servico->respostas("auth", qPrintable(modo), 3);
    // through the dead-weight cancellation, the operation that authenticates so
    TFMXEcoTrace *c = cliente();
    const bool cancelado = c->CancelaPesoMortoEcotraceMETODO();
    // Restored before the checks, because a failing check returns at once and would leave the
    // wrong address for the tests that follow.
    defineUrl(m_servico->url());
    QVERIFY(!cancelado); // no error: an empty token, no request
    QVERIFY(m_servico->recebidas(QStringLiteral("/Ecotrace/CancelaPesoMorto")).empty());
    const auto linhas = log();
    // One row for each of the three attempts.
    QCOMPARE(linhas.size(), 3);
    for (const LinhaLog &l : linhas) {
        // The column for the sent text holds a fixed sentence here and not the authentication
        // body, which contains the password.
        QCOMPARE(l.envio, kProblemaAuth);
        QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
        QVERIFY2(l.mensagem.startsWith(mensagem), qPrintable(l.mensagem));
        // The failure itself is kept as a JSON answer, so this column is filled even when the
        // server never replied.
        QVERIFY(!l.retornoNulo);
    }
    // the next attempt of a later call goes through
    QVERIFY(!c->AutenticacaoEcoTraceMETODO().isEmpty());
    // The successful call just made adds no row, so the count stays at the three earlier failures.
    QCOMPARE(log().size(), 3);
}

void TstClienteEcoTrace::segundaAutenticacaoLevanta_data()
{
    // The rows fix the order in which the error text is chosen: the member "error", then
    // "message", then the whole body behind a prefix, and the status when the body is empty.
    QTest::addColumn<int>("status"); // 0: server down
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("erro");
    QTest::newRow("error") << 401 << R"({"error":"Usuário bloqueado","message":"m"})" << "Usuário bloqueado";
    QTest::newRow("message") << 401 << R"({"message":"Senha expirada"})" << "Senha expirada";
    // The member "code" is not used as a text here, so the raw body is shown. errosHTTP expects
    // the opposite for the other operations, where {"code":422} gives 422.
    QTest::newRow("sem membro") << 401 << R"({"code":7})" << R"(Autenticação falhou: {"code":7})";
    QTest::newRow("não JSON") << 401 << "negado" << "Autenticação falhou: negado";
    // a redirect without body is no token (it was taken as an empty one)
    QTest::newRow("redirecionamento") << 302 << "" << "Autenticação falhou: O serviço respondeu com o status HTTP 302";
    QTest::newRow("servidor fora") << 0 << "" << "Autenticação falhou: Socket Error - Servidor não Localizado";
}

void TstClienteEcoTrace::segundaAutenticacaoLevanta()
{
    QFETCH(int, status);
    QFETCH(QString, corpo);
    QFETCH(QString, erro);
    // One scripted answer is enough because this variant makes a single attempt. If it tried
    // again, the service would answer normally and no error would be raised.
    if (status == 0)
        defineUrl(QStringLiteral("http://127.0.0.1:1"));
    else
        m_servico->respostas(ServicoEcoTrace::Json::array(
            {{{"alvo", "auth"}, {"modo", "erro"}, {"status", status}, {"corpo", corpo.toStdString()}}}));
    // Stays empty when nothing is raised, so the comparison with the expected text also fails in
    // that case.
    QString mensagem;
    try {
        cliente()->AutenticacaoExceptionEcoTraceMETODO();
    } catch (const Excecao &e) {
        mensagem = e.mensagem();
    }
    defineUrl(m_servico->url());
    QCOMPARE(mensagem, erro);
    QVERIFY(log().isEmpty()); // the calling operation logs
}

// ---- correlation through the first transport ------------------------------------------------

namespace {
ConjuntoDados correlacao()
{
    // Only four of the columns that the request can carry are present, which makes the body below
    // show what is sent for the missing ones. The values of a row follow the order in which the
    // columns were added.
    ConjuntoDados d;
    d.adicionaColuna(QStringLiteral("data_abate"), QMetaType::fromType<QDateTime>());
    d.adicionaColuna(QStringLiteral("st_forn_cpf_cnpj"));
    d.adicionaColuna(QStringLiteral("nr_lote_abate"));
    d.adicionaColuna(QStringLiteral("nr_sequencial"), QMetaType::fromType<qint32>());
    d.adicionaLinha({QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QStringLiteral("12345678000190"),
                     QStringLiteral("4711-3"), 101});
    return d;
}
// The body expected for the single row of correlacao(). The date loses its time, missing text
// columns are sent as empty text and missing numbers as 0, for example v_forn_ie as "" and
// v_nr_sequencial_final as 0.
const QString kCorpoCorrelacao = QStringLiteral(
    R"({"v_dt_abate":"2024-05-01","v_forn_cpf_cnpj":"12345678000190","v_forn_ie":"","v_forn_nfes":"",)"
    R"("v_nr_lote_abate":"4711-3","v_nr_sequencial":101,"v_nr_sequencial_final":0,"v_nr_escala_abate":0})");
} // namespace

void TstClienteEcoTrace::correlacionamentoEnderecoRelativo()
{
    ConjuntoDados d = correlacao();
    QVERIFY(cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(&d));
    const auto todas = m_servico->recebidas();
    // Exactly two requests: one to obtain the token and one for the single row.
    QCOMPARE(todas.size(), size_t(2));
    QCOMPARE(QString::fromStdString(todas[0]["caminho"]), QStringLiteral("/Ecotrace/Autenticacao"));
    // one connection for the authentication and the request
    QCOMPARE(todas[1]["porta_cliente"], todas[0]["porta_cliente"]);
    // the relative address went to the authentication's host and port
    const auto &req = todas[1];
    // Resource 11 is stored without scheme or host and padded with blanks, so arriving at this
    // path shows both the trimming and the joining with the base URL.
    QCOMPARE(QString::fromStdString(req["caminho"]), QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
    QCOMPARE(QString::fromStdString(req["metodo"]), QStringLiteral("POST"));
    QCOMPARE(QString::fromStdString(req["corpo"]), kCorpoCorrelacao);
    QCOMPARE(QString::fromStdString(req["cabecalhos"]["Cache-Control"]), QStringLiteral("no-cache"));
    QCOMPARE(QString::fromStdString(req["cabecalhos"]["Content-Type"]), QStringLiteral("application/json"));
    QCOMPARE(QString::fromStdString(req["cabecalhos"]["x-access-token"]).size(), 32);
    // Kept for segredosNuncaAparecem, which must not find this token in any text it collects.
    m_tokens << QString::fromStdString(req["cabecalhos"]["x-access-token"]);

    const auto linhas = log();
    QCOMPARE(linhas.size(), 1);
    // The id of the resource row whose address was used, as inserted in initTestCase.
    QCOMPARE(linhas[0].recurso, 11);
    QCOMPARE(linhas[0].identificador, QStringLiteral("Lote 4711-3 - Sequêncial 101"));
    QCOMPARE(linhas[0].situacao, QStringLiteral("Executada"));
    QCOMPARE(linhas[0].mensagem, QStringLiteral("Recebido com sucesso"));
    QCOMPARE(linhas[0].envio, kCorpoCorrelacao);
}

void TstClienteEcoTrace::correlacionamentoTempoEsgotado()
{
    // the service accepts and never answers within the read time-out, three times
    m_servico->respostas("auth", "lento", 3);
    // The operation authenticates again on each of its attempts, so scripting the authentication
    // alone makes all three fail before any correlation is sent.
    ConjuntoDados d = correlacao();
    QString erro;
    try {
        cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(&d);
    } catch (const Excecao &e) {
        erro = e.mensagem();
    }
    // each attempt ended by its time-out, not by the service's delay
    QVERIFY2(erro.startsWith(QStringLiteral("Autenticação falhou: Tempo esgotado")), qPrintable(erro));
    // Three requests to the authentication path confirm that the token was asked for once per
    // attempt.
    QCOMPARE(m_servico->recebidas(QStringLiteral("/Ecotrace/Autenticacao")).size(), size_t(3));
    const auto linhas = log();
    QCOMPARE(linhas.size(), 3);
    // Although the authentication failed, each row carries the body of the correlation, not that
    // of the authentication, and its message equals the error finally raised.
    for (const LinhaLog &l : linhas) {
        QCOMPARE(l.envio, kCorpoCorrelacao);
        QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
        QCOMPARE(l.mensagem, erro);
    }
}

void TstClienteEcoTrace::errosHTTP_data()
{
    // The text of the error comes from the first of these that is present: "error", "message",
    // "code", then the body as received. The scale operation puts its own sentence in front,
    // separated by a carriage return.
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<bool>("escala");
    QTest::addColumn<QString>("erro");
    QTest::newRow("error") << R"({"error":"Lote inexistente","message":"m","code":1})" << false << "Lote inexistente";
    QTest::newRow("message") << R"({"message":"Sequência repetida","code":1})" << false << "Sequência repetida";
    QTest::newRow("code") << R"({"code":422})" << false << "422";
    QTest::newRow("corpo cru") << "Bad Gateway" << false << "Bad Gateway";
    QTest::newRow("escala") << R"({"error":"Escala fechada"})" << true
                            << "Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                               "Por favor, contacte o Setor de TI!\rEscala fechada";
}

void TstClienteEcoTrace::errosHTTP()
{
    QFETCH(QString, corpo);
    QFETCH(bool, escala);
    QFETCH(QString, erro);
    TFMXEcoTrace *c = cliente();
    // The token is obtained before the bad answer is scripted. The two Executa methods receive it
    // as an argument, so the 502 meets the operation's request and no retry hides it.
    const QString token = c->AutenticacaoExceptionEcoTraceMETODO();
    m_servico->respostas(ServicoEcoTrace::Json::array(
        {{{"alvo", "recurso"}, {"modo", "erro"}, {"status", 502}, {"corpo", corpo.toStdString()}}}));
    try {
        // Both methods are called below the level that repeats and logs, which is why one scripted
        // answer is enough.
        escala ? c->ExecutaEscalaAbate(token, QStringLiteral("[]")) : c->ExecutaCorrelacionamento(token, QStringLiteral("{}"));
        QFAIL("an HTTP error status was taken as success");
    } catch (const Excecao &e) {
        QCOMPARE(e.mensagem(), erro);
    }
}

// ---- hostile answers --------------------------------------------------------------------------

namespace {
// A whole answer with its length.
QByteArray respostaCrua(const QByteArray &status, const QByteArray &corpo)
{
    // The length is taken from the byte array itself, so a body containing a NUL byte is announced
    // and sent in full.
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}
} // namespace

void TstClienteEcoTrace::respostasHostis_data()
{
    // Each row describes one peer. Those marked as not sent must end in an error after three
    // attempts, while the two rows with a NUL must succeed at the first one.
    QTest::addColumn<QByteArray>("modo"); // of ServidorHostil; %1: the stand-in service's URL
    QTest::addColumn<bool>("enviado");
    QTest::addColumn<QString>("situacao"); // of every log row
    QTest::addColumn<QString>("trecho"); // in every log row's message (and in the error raised)
    const QString falha = QStringLiteral("Falha na Execução");
    // The whole answer has a deadline of 3000 ms. A peer that keeps sending a few bytes would
    // never run into a time-out that only measures silence; the peer that stays mute is the one
    // ended by that time-out.
    const QString prazo = QStringLiteral("não concluiu a resposta em 3000 ms");
    // 1048576 is 1024 times 1024 bytes. The limit has to act while reading, since two of these
    // peers never finish their answer.
    const QString limite = QStringLiteral("maior que o limite de 1048576 bytes");
    QTest::newRow("resposta gotejada") << QByteArray("goteja") << false << falha << prazo;
    QTest::newRow("corpo gotejado") << QByteArray("goteja_corpo") << false << falha << prazo;
    QTest::newRow("aceita e não responde") << QByteArray("mudo") << false << falha << "Tempo esgotado";
    QTest::newRow("sem fim") << QByteArray("sem_fim") << false << falha << limite;
    QTest::newRow("chunked sem fim") << QByteArray("chunked_sem_fim") << false << falha << limite;
    QTest::newRow("50 MB") << QByteArray("50MB") << false << falha << limite;
    // not followed: the stand-in service it points to gets nothing
    QTest::newRow("302 sem corpo") << QByteArray("HTTP/1.1 302 Found\r\nLocation: %1/Ecotrace/CorrelacionamentoAbate\r\n"
                                                 "Content-Length: 0\r\n\r\n")
                                   << false << falha << "O serviço respondeu com o status HTTP 302";
    // A status below 200 is no success either, and with an empty body the message falls back to
    // the status.
    QTest::newRow("101") << respostaCrua("101 Switching Protocols", {}) << false << falha
                         << "O serviço respondeu com o status HTTP 101";
    QTest::newRow("404 página") << respostaCrua("404 Not Found", "<html><b>Sumiu</b></html>") << false << falha
                                << "<html><b>Sumiu</b></html>";
    // 900000 bytes stay under the reading limit of 1048576, so the answer is read completely and
    // only its text is shortened, with [...] marking the cut.
    QTest::newRow("500 corpo longo") << respostaCrua("500 Erro", QByteArray(900000, 'y')) << false << falha
                                     << "yyyyyyyyyy [...]";
    // logging never fails the operation: the NUL and the invalid byte are made storable
    QTest::newRow("NUL cru") << respostaCrua("200 OK", QByteArray(R"({"msg":"a)") + '\0' + QByteArray("b\xff\",\"success\":true}"))
                             << true << falha << QStringLiteral("a\uFFFDb\uFFFD");
    // Here the six characters of the escape are sent, so the answer is valid JSON and the row says
    // "Executada"; the NUL appears only after parsing. The raw bytes of the row above do not form
    // valid JSON, hence its failed status although the operation returned true.
    QTest::newRow("NUL escapado") << respostaCrua("200 OK", R"({"msg":"a\u0000b","success":true})") << true
                                  << QStringLiteral("Executada") << QStringLiteral("a\uFFFDb");
}

void TstClienteEcoTrace::respostasHostis()
{
    QFETCH(QByteArray, modo);
    QFETCH(bool, enviado);
    QFETCH(QString, situacao);
    QFETCH(QString, trecho);
    // replace changes the fetched copy in place. Only the redirect row contains the marker; the
    // other modes pass through unchanged.
    ServidorHostil hostil(modo.replace("%1", m_servico->url().toUtf8()));
    // the authentication goes to the stand-in service, the correlation to the hostile peer
    defineEnderecoRecurso(11, hostil.url() + QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
    ConjuntoDados d = correlacao();
    // Stays false when the call raises, so one comparison covers both ways of not being sent.
    bool foi = false;
    QString erro;
    try {
        foi = cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(&d);
    } catch (const Excecao &e) {
        erro = e.mensagem();
    }
    // Put back with its surrounding blanks, because recursos and correlacionamentoEnderecoRelativo
    // rely on that form.
    defineEnderecoRecurso(11, QStringLiteral(" /Ecotrace/CorrelacionamentoAbate "));
    QCOMPARE(foi, enviado);
    // Nothing may arrive here, since the correlation goes to the other peer. For the redirect this
    // proves that its Location was not followed.
    QVERIFY(m_servico->recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate")).empty());
    // one request and one log row per attempt
    const int tentativas = enviado ? 1 : 3;
    // Counting the requests at the peer shows that a refused answer is tried again, and an
    // accepted one is not.
    QCOMPARE(hostil.pedidos(), tentativas);
    const auto linhas = log();
    QCOMPARE(linhas.size(), tentativas);
    for (const LinhaLog &l : linhas) {
        QCOMPARE(l.situacao, situacao);
        QVERIFY2(l.mensagem.contains(trecho), qPrintable(l.mensagem.left(300)));
        // Bounds the stored text: even the body of 900000 characters must leave a message shorter
        // than 1100. The raised error obeys the same bound below.
        QVERIFY2(l.mensagem.size() < 1100, qPrintable(QString::number(l.mensagem.size())));
    }
    if (!enviado) {
        QVERIFY2(erro.contains(trecho), qPrintable(erro.left(300)));
        QVERIFY2(erro.size() < 1100, qPrintable(QString::number(erro.size())));
    }
}

// ---- log rows -------------------------------------------------------------------------------

void TstClienteEcoTrace::regrasDoLog_data()
{
    // One answer per row is handed to the logging method directly. An empty expected status means
    // that no row may be written.
    QTest::addColumn<bool>("nomeado");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("situacao"); // empty: no row
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("retornoJSON");
    const QString ok = QStringLiteral("Executada");
    const QString falha = QStringLiteral("Falha na Execução");
    QTest::newRow("sucesso") << false << R"({"msg":"ok","success":true})" << ok << "ok" << true;
    // The status follows "success" and not "msg": only a true value gives "Executada", while
    // false, the text "false" and an empty text each give a failure.
    QTest::newRow("success false") << false << R"({"msg":"ok","success":false})" << falha << "ok" << true;
    QTest::newRow("success texto false") << false << R"({"msg":"ok","success":"false"})" << falha << "ok" << true;
    QTest::newRow("success vazio") << false << R"({"msg":"ok","success":""})" << falha << "ok" << true;
    // An answer that is not JSON becomes the message and leaves the JSON column NULL.
    QTest::newRow("página HTML") << false << "<html><body>502</body></html>" << falha << "<html><body>502</body></html>"
                                 << false;
    const QString comAspas = TFMXEcoTrace::MontaJSONErro(QStringLiteral("campo \"lote\" inválido"));
    QTest::newRow("aspas na mensagem de erro") << false << comAspas << falha << comAspas << false;
    // Bound by connection, an answer without "msg" is logged with the whole body as its message.
    QTest::newRow("sem msg, conexão") << false << R"({"error":"e","success":true})" << ok
                                      << R"({"error":"e","success":true})" << true;
    // JSON without "success" writes no row at all, and neither does a blank answer.
    QTest::newRow("sem success") << false << R"({"msg":"ok"})" << "" << "" << false;
    QTest::newRow("resposta vazia") << false << "  " << "" << "" << false;
    // Bound by name, the member "error" replaces the missing "msg", so only its value e is stored.
    // When both are missing, the next row expects nothing to be logged.
    QTest::newRow("sem msg, nomeado") << true << R"({"error":"e","success":false})" << falha << "e" << true;
    QTest::newRow("sem msg nem error, nomeado") << true << R"({"success":false})" << "" << "" << false;
}

void TstClienteEcoTrace::regrasDoLog()
{
    QFETCH(bool, nomeado);
    QFETCH(QString, resposta);
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    QFETCH(bool, retornoJSON);
    // The binding has to be chosen before the call, since it decides how a missing "msg" is
    // handled.
    TFMXEcoTrace *c = cliente(nomeado);
    c->GravaLogIntegracao(QStringLiteral("enviado"), resposta);
    const auto linhas = log();
    // With no row there is nothing further to compare, and reading linhas[0] would go past the end
    // of the list.
    if (situacao.isEmpty()) {
        QCOMPARE(linhas.size(), 0);
        return;
    }
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(linhas[0].situacao, situacao);
    QCOMPARE(linhas[0].mensagem, mensagem);
    QCOMPARE(linhas[0].envio, QStringLiteral("enviado"));
    QCOMPARE(!linhas[0].retornoNulo, retornoJSON);
    // The answer must come back character for character, not as reformatted JSON.
    if (retornoJSON)
        QCOMPARE(linhas[0].retorno, resposta);
}

void TstClienteEcoTrace::logRecusadoNaoEstragaATransacao()
{
    // The log refuses the row while the caller's transaction is open: the transaction goes on
    // and commits what it wrote.
    m_banco->executa(QStringLiteral(
        "CREATE FUNCTION public.tst_recusa_log() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "BEGIN RAISE EXCEPTION 'log recusado pelo teste'; END $$"));
    m_banco->executa(QStringLiteral("CREATE TRIGGER tst_recusa_log BEFORE INSERT ON vorta_mat.integracao_log "
                                    "FOR EACH ROW EXECUTE FUNCTION public.tst_recusa_log()"));
    // The same connection serves the query, the transaction and the client's log, so a failed log
    // insert happens inside the caller's transaction.
    Conexao &conexao = ConexaoGlobal();
    QString erro;
    // Starts at 0, so an exception before the count cannot pass for the expected 2.
    qlonglong guardadas = 0;
    try {
        Consulta q(conexao);
        conexao.iniciaTransacao();
        q.setSql(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, 1)"));
        q.executa();
        // The trigger rejects this insert. PostgreSQL refuses further statements in a transaction
        // after an error unless it returns to a savepoint, so without such isolation the next
        // insert would fail.
        cliente()->GravaLogIntegracao(QStringLiteral("enviado"), QStringLiteral(R"({"msg":"ok","success":true})"));
        // Repeats the insert to prove that the transaction still accepts work after the refused
        // log row. Together with the first one it gives the two rows counted below.
        q.executa();
        conexao.confirma();
        q.setSql(QStringLiteral("SELECT COUNT(*) N FROM VORTA.CLAUSULA_IN WHERE CHAVE = 77"));
        q.abre();
        guardadas = q.campo(0).toLongLong();
        q.fecha();
        q.setSql(QStringLiteral("DELETE FROM VORTA.CLAUSULA_IN WHERE CHAVE = 77"));
        q.executa();
    } catch (const Excecao &e) {
        erro = e.mensagem();
        // Rolls back only if the failure left a transaction open, so the shared connection does
        // not carry it into the next test.
        if (conexao.emTransacao())
            conexao.desfaz();
    }
    // The trigger goes before the function it uses, and both go before the checks; left behind,
    // they would refuse the log rows of later tests.
    m_banco->executa(QStringLiteral("DROP TRIGGER tst_recusa_log ON vorta_mat.integracao_log"));
    m_banco->executa(QStringLiteral("DROP FUNCTION public.tst_recusa_log()"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    // One row from before the refused log entry and one from after it, both committed.
    QCOMPARE(guardadas, 2);
    QCOMPARE(log().size(), 0);
}

// ---- other operations -----------------------------------------------------------------------

void TstClienteEcoTrace::classificacaoPorLinha()
{
    ConjuntoDados d;
    d.adicionaColuna(QStringLiteral("nr_sequencial"), QMetaType::fromType<qint32>());
    d.adicionaColuna(QStringLiteral("peso"), QMetaType::fromType<double>());
    // Gives the sequences 1 to 3 the weights 251, 252 and 253.
    for (int i = 1; i <= 3; ++i)
        d.adicionaLinha({i, 250.0 + i});
    // the second row's request fails once and is tried again
    m_servico->respostas("recurso", "erro", 1);
    QVERIFY(cliente()->EnviaClassificaoAbateEcotraceMETODO(&d));
    const auto reqs = m_servico->recebidas(QStringLiteral("/Ecotrace/ClassificacaoAbate"));
    // Three rows and one repeated request make four. A retry repeats only the row that failed, not
    // those already accepted.
    QCOMPARE(reqs.size(), size_t(4));
    QVERIFY(QString::fromStdString(reqs[3]["corpo"]).contains(QLatin1String(R"("in_nr_sequencial":3)")));
    // The weight is sent as text with two decimals, so 250.0 + 3 becomes "253.00".
    QVERIFY(QString::fromStdString(reqs[3]["corpo"]).contains(QLatin1String(R"("in_peso":"253.00")")));
    // The failed attempt is logged as well, hence one log row per request and not per data row.
    QCOMPARE(log().size(), 4);
}

void TstClienteEcoTrace::codigoDeBarras()
{
    ConjuntoDados d;
    d.adicionaColuna(QStringLiteral("dt_abate"), QMetaType::fromType<QDateTime>());
    d.adicionaColuna(QStringLiteral("nr_sequencial"), QMetaType::fromType<qint32>());
    d.adicionaColuna(QStringLiteral("nr_lote_abate"));
    d.adicionaColuna(QStringLiteral("nr_lado"), QMetaType::fromType<qint16>());
    // Identifies the weighing whose answer is stored at the end, here 77.
    d.adicionaColuna(QStringLiteral("ID_CARCACA_PESAGEM"), QMetaType::fromType<qlonglong>());
    d.adicionaLinha({QDateTime(QDate(2024, 5, 1), QTime(0, 0)), 12, QStringLiteral("345-2"), 1, 77});
    // The text x cannot become the number that this column needs, which makes the second row fail
    // before a request is made for it.
    d.adicionaLinha({QDateTime(QDate(2024, 5, 1), QTime(0, 0)), 13, QStringLiteral("345-2"), 2, QStringLiteral("x")});
    // the named binding stores the answer
    QVERIFY(cliente(true)->SolicitaCodigoBarrasEcotraceMETODO(&d));
    const auto reqs = m_servico->recebidas(QStringLiteral("/Ecotrace/CodigoBarras"));
    QCOMPARE(reqs.size(), size_t(1)); // the second row stops the processing before its request
    QCOMPARE(QString::fromStdString(reqs[0]["metodo"]), QStringLiteral("GET"));
    QCOMPARE(QString::fromStdString(reqs[0]["cabecalhos"].value("Content-Type", std::string())), QStringLiteral("application/json"));
    // The parameters travel in the address because this is a GET, and the log stores the same
    // query string as the text sent.
    QCOMPARE(QString::fromStdString(reqs[0]["consulta"]), QStringLiteral("in_dt_abate=2024-05-01&in_nr_sequencial=12&in_nr_lote_abate=345-2&in_nr_lado=1"));
    const auto linhas = log();
    // One row for the accepted request and one for the exception in the second data row. The
    // operation still returned true, so the log is where that exception shows.
    QCOMPARE(linhas.size(), 2);
    // Built from the values of the row, replacing the identifier that cliente() had set.
    QCOMPARE(linhas[0].identificador, QStringLiteral("Sequência: 12 Banda: 1 Lote: 345-2"));
    QCOMPARE(linhas[0].mensagem, QStringLiteral("Código Solicitado com Sucesso"));
    QCOMPARE(linhas[0].envio, QString::fromStdString(reqs[0]["consulta"]));
    QCOMPARE(linhas[1].envio, QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "));
    // The answer to the first row was stored under its id. Formatting everything into one text
    // checks the date, the bar code and the weight together.
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT to_char(data_abate, 'DD/MM/YYYY') || ' ' || codigo_barra || ' ' || "
                                           "peso_carcaca FROM vorta_pec.carcaca_pesagem_ecotrace WHERE id_carcaca_pesagem = 77"))
                 .toString(),
             QStringLiteral("01/05/2024 7891234567895 265.500"));
}

void TstClienteEcoTrace::escalaSemLinhas()
{
    // A column but no row: nothing can be put into the JSON, which is a case of its own and not a
    // failed transmission.
    ConjuntoDados vazio;
    vazio.adicionaColuna(QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    QVERIFY(!cliente()->EscalaAbateEcotraceMETODO(&vazio, nullptr));
    const auto linhas = log();
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(linhas[0].envio, QStringLiteral("Problema com a geração do JSON em EscalaAbateEcotraceMETODO"));
    QCOMPARE(linhas[0].mensagem, QStringLiteral("Não foi possível gerar o JSON em EscalaAbateEcotraceMETODO."));
    // The operation gives up before authenticating, so the service sees no request of any kind.
    QVERIFY(m_servico->recebidas().empty());
}

void TstClienteEcoTrace::consultaSequencialComBearer()
{
    TFMXEcoTrace *c = cliente();
    QString retorno;
    // The time of 10:00 is passed in, but only the date may reach the query string checked below.
    QVERIFY(c->ConsultaSequencialMETODO_IA(QDateTime(QDate(2024, 5, 1), QTime(10, 0)), QStringLiteral("12"), 1, retorno));
    QVERIFY(retorno.contains(QLatin1String("REGISTRADO")));
    const auto reqs = m_servico->recebidas(QStringLiteral("/api/ConsultaSequencial"));
    QCOMPARE(reqs.size(), size_t(1));
    QCOMPARE(QString::fromStdString(reqs[0]["consulta"]), QStringLiteral("sequenceNr=12&sideNr=1&slaughterDt=2024-05-01"));
    const QString autorizacao = QString::fromStdString(reqs[0]["cabecalhos"]["Authorization"]);
    QVERIFY(autorizacao.startsWith(QLatin1String("Bearer ")));
    // Skips the seven characters of "Bearer " and keeps the token itself, which the search through
    // x-access-token headers in the last test would not find.
    m_tokens << autorizacao.mid(7);

    // a refused token: the second transport's message, three attempts, then false
    m_servico->respostas(ServicoEcoTrace::Json::array({{{"alvo", "recurso"}, {"modo", "erro"}, {"status", 403}, {"corpo", R"({"message":"Proibido"})"}},
                                                       {{"alvo", "recurso"}, {"modo", "erro"}, {"status", 403}, {"corpo", ""}},
                                                       {{"alvo", "recurso"}, {"modo", "erro"}, {"status", 403}, {"corpo", ""}}}));
    // Removes the row of the successful call, so the three rows counted below belong to the
    // refused one.
    m_banco->executa(QStringLiteral("DELETE FROM vorta_mat.integracao_log"));
    QVERIFY(!c->ConsultaSequencialMETODO_IA(QDateTime(QDate(2024, 5, 1), QTime(10, 0)), QStringLiteral("12"), 1, retorno));
    // The text of the earlier success must not remain in the caller's variable after a failure.
    QCOMPARE(retorno, QString());
    const auto linhas = log();
    QCOMPARE(linhas.size(), 3);
    // This transport puts the resource's address and the status in front of the service's message.
    // The second answer had an empty body, and its row shows the fallback text instead.
    QCOMPARE(linhas[0].mensagem, QStringLiteral("O Serviço (api/ConsultaSequencial) falhou. Código: 403 Mensagem: Proibido"));
    QCOMPARE(linhas[1].mensagem, QStringLiteral("O Serviço (api/ConsultaSequencial) falhou. Código: 403 Mensagem: Erro desconhecido"));
}

// ---- https ----------------------------------------------------------------------------------

void TstClienteEcoTrace::https()
{
    // Holds the certificate and key for this test and is deleted with its files when the test
    // ends.
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString cert = pasta.filePath(QStringLiteral("cert.pem"));
    const QString chave = pasta.filePath(QStringLiteral("chave.pem"));
    QProcess openssl;
    // Creates a self-signed certificate for localhost. The -nodes option leaves the key without a
    // pass phrase, so the service can load it unattended, and the alternative name is what host
    // name verification looks at.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost")});
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    ServicoEcoTrace seguro({QStringLiteral("--usuario"), kUsuario, QStringLiteral("--senha"), kSenha,
                            QStringLiteral("--cert"), cert, QStringLiteral("--chave"), chave});
    // Only the base URL changes; resource 11 is relative, so the correlation follows to the https
    // service as well.
    defineUrl(seguro.url());
    // not signed by an authority of the system's store: refused
    qunsetenv("PCR_ECOTRACE_CA");
    QString erro;
    try {
        cliente()->AutenticacaoExceptionEcoTraceMETODO();
    } catch (const Excecao &e) {
        erro = e.mensagem();
    }
    // Either wording is accepted, as long as the failure is reported as one of certificate or TLS
    // and not as a plain connection error.
    QVERIFY2(erro.contains(QLatin1String("Certificado")) || erro.contains(QLatin1String("TLS")), qPrintable(erro));
    // the private authority of the setting is trusted
    qputenv("PCR_ECOTRACE_CA", cert.toUtf8());
    // The certificate is self-signed and therefore its own issuer, which is why the same file can
    // be named as the authority for the second attempt.
    ConjuntoDados d = correlacao();
    const bool enviado = cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(&d);
    // Variable and URL are reset before the result is checked, so a failure here cannot change how
    // later tests connect.
    qunsetenv("PCR_ECOTRACE_CA");
    defineUrl(m_servico->url());
    QVERIFY(enviado);
    QCOMPARE(seguro.recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate")).size(), size_t(1));
}

// ---- secrets --------------------------------------------------------------------------------

void TstClienteEcoTrace::segredosNuncaAparecem()
{
    // Installed before the first failure, so Qt's own diagnostics during the calls are searched
    // too.
    qInstallMessageHandler(capturaMensagens);
    QStringList erros;
    // failed attempts of every kind, each logged
    m_servico->respostas("auth", "erro", 3);
    TFMXEcoTrace *c = cliente();
    // Three failed authentications, which add three log rows and raise nothing.
    c->AutenticacaoEcoTraceMETODO();
    ConjuntoDados d = correlacao();
    // Three refused correlations add three more rows. These requests carry a valid token, so their
    // errors are the ones that could repeat it.
    m_servico->respostas("recurso", "erro", 3);
    try {
        c->EnviaCorrelacionamentoAbateEcotraceMETODO(&d);
    } catch (const Excecao &e) {
        erros << e.mensagem();
    }
    // One success after the failures, for the row that an accepted request writes.
    QVERIFY(c->EnviaCorrelacionamentoAbateEcotraceMETODO(&d));
    // A wrong password stored in the configuration makes the service itself refuse the login,
    // unlike the scripted errors above.
    m_banco->executa(QStringLiteral("UPDATE vorta_mat.integracao_api SET senha = 'errada' WHERE id_integracao_api = 1"));
    try {
        // cliente() replaces the client that c points to, so c is not used after this point.
        cliente()->AutenticacaoExceptionEcoTraceMETODO();
    } catch (const Excecao &e) {
        erros << e.mensagem();
    }
    // The password and the default message handler are restored before the first check can leave
    // the function.
    m_banco->executa(QStringLiteral("UPDATE vorta_mat.integracao_api SET senha = '%1' WHERE id_integracao_api = 1").arg(kSenha));
    qInstallMessageHandler(nullptr);

    for (const auto &req : m_servico->recebidas()) {
        // Authentication requests have no such header, so a missing one is read as empty text and
        // skipped.
        const QString token = QString::fromStdString(req["cabecalhos"].value("x-access-token", std::string()));
        if (!token.isEmpty())
            m_tokens << token;
    }
    // With no tokens the inner loop below would check nothing and the test would pass without
    // meaning.
    QVERIFY(!m_tokens.isEmpty());
    QSqlQuery q(m_banco->admin());
    // concat_ws leaves out NULL columns, so a row without a JSON answer still gives its other
    // texts; plain concatenation with || would turn the whole row into NULL.
    QVERIFY(q.exec(QStringLiteral("SELECT concat_ws('|', identificador, situacao, json_envio, json_retorno, mensagem_retorno) "
                                  "FROM vorta_mat.integracao_log")));
    int linhas = 0;
    QStringList textos = erros + g_mensagensQt;
    while (q.next()) {
        ++linhas;
        textos << q.value(0).toString();
    }
    // Three authentication failures, three refused correlations and one success make seven. Fewer
    // rows would mean that some of the texts were never searched.
    QVERIFY(linhas >= 7);
    // as_const keeps the loops from detaching the shared Qt containers, which a range loop over a
    // non-const one may do.
    for (const QString &t : std::as_const(textos)) {
        QVERIFY2(!t.contains(kSenha), qPrintable(t));
        for (const QString &token : std::as_const(m_tokens))
            QVERIFY2(!t.contains(token), qPrintable(t));
    }
}

QTEST_GUILESS_MAIN(TstClienteEcoTrace)
#include "tst_cliente_ecotrace.moc"
