// The station's slaughter correlation on the real window, against the stand-in service: a
// confirmation that correlates (the body checked at the service), one whose three attempts fail
// (the registration rolled back, the failure rows still in the log), a lot whose order has no
// rural property, a registration the correlation does not find, an answer holding NUL bytes or
// a log write that fails (the registration commits and prints all the same), and the
// integration's URL with a path behind the port, a trailing blank, without a port or malformed.
#include "../station/EstacaoTeste.h"

#include "database/Conexao.h"
#include "database/Global_Library.h"
#include "support/CaixasRoteiro.h"
#include "support/ServicoEcoTrace.h"
#include "support/ServidorHostil.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
const QString kBrinco = QStringLiteral("1052300213030307"); // company 2's lot 12 (id 201, order 2001)

QString txt(const ServicoEcoTrace::Json &j) { return QString::fromStdString(j.get<std::string>()); }

} // namespace

// Qt Test runs the slots in declaration order on one EstacaoTeste and one ServicoEcoTrace, both
// built once in initTestCase. init() runs before each test and each data row and restores the
// API's URL, the order's property, the log and today's registrations. Whatever else a test
// changes, such as the resource row, a trigger or a grant, it has to put back itself.
class TstEstacaoEcoTrace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void confirmacaoCorrelaciona();
    void tresFalhasDesfazemARegistracao();
    void ordemSemPropriedade();
    void registroNaoEncontrado();
    // Qt Test pairs this slot with the one of the same name without _data: it is called first to
    // fill the table, then the test runs once for each row, with init() before each.
    void logNuncaDesfazARegistracao_data();
    void logNuncaDesfazARegistracao();
    void enderecoDaIntegracao_data();
    void enderecoDaIntegracao();
    void configuracaoDaSessao();

private:
    // The station opened, the animal ready, the adjustment applied, F12.
    TF_PontoControleRastreabilidade1 *confirma(const std::function<void(TF_PontoControleRastreabilidade1 *)> &ajuste = {});
    int registrosDeHoje() const;
    QStringList situacoesNoLog() const;
    void defineUrl(const QString &url);

    // Built before the service and reset before it in cleanupTestCase, so the station is gone
    // while the service it talks to still exists.
    std::unique_ptr<EstacaoTeste> m_f;
    std::unique_ptr<ServicoEcoTrace> m_servico;
};

void TstEstacaoEcoTrace::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_ecotrace"));
    // The user and password given here must equal those in the integracao_api row below, which the
    // station sends as "email" and "password" when it authenticates.
    m_servico = std::make_unique<ServicoEcoTrace>(
        QStringList{QStringLiteral("--usuario"), QStringLiteral("estacao"), QStringLiteral("--senha"), QStringLiteral("s")});
    BancoTeste &b = m_f->banco();
    // Resources go before the API row they refer to by id, and the inserts below run the other way
    // round. The API's URL stays NULL here because init() writes it before each test.
    b.executa(QStringLiteral("DELETE FROM vorta_mat.integracao_recurso"));
    b.executa(QStringLiteral("DELETE FROM vorta_mat.integracao_api"));
    b.executa(QStringLiteral("INSERT INTO vorta_mat.integracao_api VALUES (1, 'ECOTRACE', 'estacao', 's', NULL)"));
    b.executa(QStringLiteral("INSERT INTO vorta_mat.integracao_recurso VALUES "
                             "(7, 1, 'EnviaCorrelacionamentoAbate', '/Ecotrace/CorrelacionamentoAbate')"));
    b.executa(QStringLiteral("DELETE FROM vorta_pec.nota_fiscal_produtor WHERE id_ordem_compra_gado = 2001"));
    // The notes are stored as 4502 and then 4501, while the expected body carries "4501,4502": the
    // list must come out sorted, not in order of id.
    b.executa(QStringLiteral("INSERT INTO vorta_pec.nota_fiscal_produtor VALUES (90001, 2001, '4502', '1', NULL), "
                             "(90002, 2001, '4501', '1', NULL)"));
}

void TstEstacaoEcoTrace::cleanupTestCase()
{
    m_f.reset();
    m_servico.reset();
}

// The window is closed first, so the rows change with no station open on them, and the service's
// record is cleared so that each test counts only its own requests.
void TstEstacaoEcoTrace::init()
{
    m_f->fecha();
    m_servico->limpa();
    defineUrl(m_servico->url());
    BancoTeste &b = m_f->banco();
    // Puts back the property that ordemSemPropriedade sets to NULL; without it the later bodies
    // would carry the supplier's CNPJ.
    b.executa(QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET id_propriedade_rural = 4 WHERE id_ordem_compra_gado = 2001"));
    b.executa(QStringLiteral("DELETE FROM vorta_mat.integracao_log"));
    // With today's registrations gone the next animal of lot 2001-1 is again number 1, the
    // sequence that the expected bodies and log rows name.
    b.executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
    if (!ConexaoGlobal().conectada())
        ConexaoGlobal().abre();
}

void TstEstacaoEcoTrace::defineUrl(const QString &url)
{
    QSqlQuery q(m_f->banco().admin());
    q.prepare(QStringLiteral("UPDATE vorta_mat.integracao_api SET url = ? WHERE id_integracao_api = 1"));
    // Bound rather than pasted into the SQL, so the value is stored exactly as given, trailing
    // blank included.
    q.addBindValue(url);
    QVERIFY(q.exec());
}

TF_PontoControleRastreabilidade1 *TstEstacaoEcoTrace::confirma(const std::function<void(TF_PontoControleRastreabilidade1 *)> &ajuste)
{
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    // QVERIFY and QCOMPARE leave the enclosing function with a bare return, which does not compile
    // in one that returns a pointer, hence the lambdas. A failure is recorded, but confirma()
    // itself carries on.
    [&] { QVERIFY(e->Q_TestaMetodo.temIntegracao()); }();
    [&] { QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 201); }();
    EstacaoTeste::animalPronto(e, kBrinco);
    e->operacaoTela.brincoManual = 1;
    // Runs last before the key, so it can override anything set above. Calling an empty
    // std::function would throw, hence the test for the default argument.
    if (ajuste)
        ajuste(e);
    CaixasRoteiro caixas; // no box: everything is told on the message lines
    m_f->tecla(Qt::Key_F12);
    return e;
}

int TstEstacaoEcoTrace::registrosDeHoje() const
{
    return m_f->banco()
        .valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE data_abate >= current_date"))
        .toInt();
}

// Returns the rows in the order they were written, each as "identifier | status | message". In SQL
// a NULL in any of the three makes the whole concatenation NULL, which shows up here as an empty
// string.
QStringList TstEstacaoEcoTrace::situacoesNoLog() const
{
    QSqlQuery q(m_f->banco().admin());
    q.exec(QStringLiteral("SELECT identificador || ' | ' || situacao || ' | ' || mensagem_retorno FROM vorta_mat.integracao_log "
                          "ORDER BY id_integracao_log"));
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

void TstEstacaoEcoTrace::confirmacaoCorrelaciona()
{
    auto *e = confirma();
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registrosDeHoje(), 1);
    // Asking by path leaves out the authentication request that comes before the correlation.
    const auto reqs = m_servico->recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
    // The size is compared before reqs[0] is read: a failed QCOMPARE returns at once, so an empty
    // list is never indexed.
    QCOMPARE(reqs.size(), size_t(1));
    const QString hoje = m_f->hoje().toString(QStringLiteral("yyyy-MM-dd"));
    // the registration read inside the open transaction: sequence 1 of a lot of 10 head
    QCOMPARE(txt(reqs[0]["corpo"]),
             QStringLiteral(R"({"v_dt_abate":"%1","v_forn_cpf_cnpj":"98.765.432/0003-82","v_forn_ie":"13.555.777-1",)"
                            R"("v_forn_nfes":"4501,4502","v_nr_lote_abate":"2001-1","v_nr_sequencial":1,)"
                            R"("v_nr_sequencial_final":10,"v_nr_escala_abate":1})")
                 .arg(hoje));
    QCOMPARE(situacoesNoLog(), QStringList{QStringLiteral("Lote 2001-1 - Sequêncial 1 | Executada | Recebido com sucesso")});
}

void TstEstacaoEcoTrace::tresFalhasDesfazemARegistracao()
{
    // Queues exactly three errors, one for each attempt of a single F12. The queue is then used
    // up, so the second F12 below gets the normal answer.
    m_servico->respostas("recurso", "erro", 3);
    auto *e = confirma();
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    QCOMPARE(e->lblMensagemTecnica->text(), QStringLiteral("Mensagem Técnica: Erro interno do serviço"));
    QCOMPARE(e->operacaoTela.atalhoAcionado, 123);
    // A transaction left open would keep the next F12 from starting clean, so the rollback is
    // checked on the connection as well as by the row count.
    QVERIFY(!ConexaoGlobal().emTransacao());
    QCOMPARE(registrosDeHoje(), 0);
    QCOMPARE(m_servico->recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate")).size(), size_t(3));
    // the log rows were written on their own and survive the rollback
    const QString falha = QStringLiteral("Lote 2001-1 - Sequêncial 1 | Falha na Execução | Erro interno do serviço");
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    QCOMPARE(situacoesNoLog(), (QStringList{falha, falha, falha}));

    // the animal stays on screen; the next F12 goes through
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registrosDeHoje(), 1);
}

void TstEstacaoEcoTrace::ordemSemPropriedade()
{
    // the supplier (the order's owner) stands in for the missing property
    m_f->banco().executa(
        QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET id_propriedade_rural = NULL WHERE id_ordem_compra_gado = 2001"));
    auto *e = confirma();
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    const auto reqs = m_servico->recebidas(QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
    QCOMPARE(reqs.size(), size_t(1));
    // Only the CNPJ differs from the normal body: 98.765.432/0001-10 in place of the property's
    // 98.765.432/0003-82. The state registration, notes, lot and sequence stay the same.
    QCOMPARE(txt(reqs[0]["corpo"]),
             QStringLiteral(R"({"v_dt_abate":"%1","v_forn_cpf_cnpj":"98.765.432/0001-10","v_forn_ie":"13.555.777-1",)"
                            R"("v_forn_nfes":"4501,4502","v_nr_lote_abate":"2001-1","v_nr_sequencial":1,)"
                            R"("v_nr_sequencial_final":10,"v_nr_escala_abate":1})")
                 .arg(m_f->hoje().toString(QStringLiteral("yyyy-MM-dd"))));
    QCOMPARE(situacoesNoLog(), QStringList{QStringLiteral("Lote 2001-1 - Sequêncial 1 | Executada | Recebido com sucesso")});
}

void TstEstacaoEcoTrace::registroNaoEncontrado()
{
    // The registration is stored under another id than the one the station drew, so the
    // correlation finds no animal: nothing is sent, and the registration is not kept as if it
    // had been.
    BancoTeste &b = m_f->banco();
    // A BEFORE INSERT trigger can alter the row about to be stored: the insert succeeds, but the
    // id is 1000000 higher than the one the station goes on to look up.
    b.executa(QStringLiteral("CREATE FUNCTION public.tst_outro_id() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                             "BEGIN NEW.id_registro_abate := NEW.id_registro_abate + 1000000; RETURN NEW; END $$"));
    b.executa(QStringLiteral("CREATE TRIGGER tst_outro_id BEFORE INSERT ON vorta_pec.registro_abate "
                             "FOR EACH ROW EXECUTE FUNCTION public.tst_outro_id()"));
    auto *e = confirma();
    // Dropped before the first check, because a failing QCOMPARE returns and would leave the
    // trigger shifting the ids of later tests. The trigger goes first since it depends on the
    // function.
    b.executa(QStringLiteral("DROP TRIGGER tst_outro_id ON vorta_pec.registro_abate"));
    b.executa(QStringLiteral("DROP FUNCTION public.tst_outro_id()"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
    // Only the start is compared, as the text goes on with the drawn id, which varies. The full
    // message is printed on failure.
    QVERIFY2(e->lblMensagemTecnica->text().startsWith(
                 QStringLiteral("Mensagem Técnica: Correlacionamento não enviado: registro de abate ")),
             qPrintable(e->lblMensagemTecnica->text()));
    QCOMPARE(registrosDeHoje(), 0);
    // Without a path this counts every request, so not even an authentication was made.
    QVERIFY(m_servico->recebidas().empty());
    // The lot is blank and the sequence 0 because no animal was read to fill them. There is a
    // single row: this failure is not tried three times.
    QCOMPARE(situacoesNoLog(), QStringList{QStringLiteral(
                                   "Lote  - Sequêncial 0 | Falha na Execução | Não foi possível gerar o JSON em "
                                   "EnviaCorrelacionamentoAbateMETODO.")});
}

void TstEstacaoEcoTrace::logNuncaDesfazARegistracao_data()
{
    QTest::addColumn<QByteArray>("corpo"); // of the correlation's 200 answer
    QTest::addColumn<bool>("logRecusado"); // the log call itself fails
    QTest::addColumn<QString>("log"); // the one log row; empty: none
    // The NUL is appended as a char, since a QByteArray built from a literal ends at the first
    // NUL. A raw NUL is not valid JSON, so the whole answer is logged as a failure. In the escaped
    // row the JSON parses and just its msg is logged, as "Executada". PostgreSQL text cannot hold
    // a NUL, so both expect U+FFFD in its place.
    QTest::newRow("NUL cru") << QByteArray(R"({"msg":"a)") + '\0' + QByteArray(R"(b","success":true})") << false
                             << QStringLiteral("Lote 2001-1 - Sequêncial 1 | Falha na Execução | {\"msg\":\"a\uFFFDb\",\"success\":true}");
    QTest::newRow("NUL escapado") << QByteArray(R"({"msg":"a\u0000b","success":true})") << false
                                  << QStringLiteral("Lote 2001-1 - Sequêncial 1 | Executada | a\uFFFDb");
    QTest::newRow("log recusado") << QByteArray(R"({"msg":"ok","success":true})") << true << QString();
}

void TstEstacaoEcoTrace::logNuncaDesfazARegistracao()
{
    QFETCH(QByteArray, corpo);
    QFETCH(bool, logRecusado);
    QFETCH(QString, log);
    BancoTeste &b = m_f->banco();
    // Content-Length is taken from corpo.size(), which counts the NUL, so the full body is
    // announced.
    ServidorHostil hostil("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    // A full address in the resource row sends just the correlation to this server; the API's URL
    // still points at the normal service, which answers the authentication.
    b.executa(QStringLiteral("UPDATE vorta_mat.integracao_recurso SET stored_procedure = '%1/Ecotrace/CorrelacionamentoAbate' "
                             "WHERE id_integracao_recurso = 7")
                  .arg(hostil.url()));
    // PostgreSQL identifies a function by its argument types, so REVOKE and GRANT must name the
    // same full signature.
    const QString assinatura = QStringLiteral(
        "pkg_integracao_log.inserir_log_ecotrace(numeric, varchar, varchar, numeric, varchar, text, text, text)");
    if (logRecusado)
        b.executa(QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM vorta_user").arg(assinatura));
    // Inserted for each data row, hence ON CONFLICT DO NOTHING. The query yields N = 1, which
    // replaces <<N>> in the template, so the label expected below is ^XA1^XZ.
    b.executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta) "
                             "VALUES (77, 't', 'SELECT 1 AS \"N\" FROM DUAL', 1, 1, '^XA<<N>>^XZ') ON CONFLICT DO NOTHING"));
    QTemporaryDir pasta;
    // A file path in place of a printer port: the label lands in a file the test can read, and the
    // directory is removed at the end of the test.
    const QString porta = pasta.filePath(QStringLiteral("zebra"));
    auto *e = confirma([&](TF_PontoControleRastreabilidade1 *e) {
        e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
        e->Parametros.idLayoutEtqIdentificaAbate = 77;
        e->Parametros.novo_layout = 1;
        e->Parametros.portaImpressora = porta;
    });
    // The grant and the resource row are restored before any check, because init() does neither
    // and a failing check would return past them.
    if (logRecusado)
        b.executa(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO vorta_user").arg(assinatura));
    b.executa(QStringLiteral("UPDATE vorta_mat.integracao_recurso SET stored_procedure = '/Ecotrace/CorrelacionamentoAbate' "
                             "WHERE id_integracao_recurso = 7"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(registrosDeHoje(), 1);
    // One request even for the raw NUL, whose answer is logged as failed: a 200 that cannot be
    // parsed is not retried and does not undo the registration.
    QCOMPARE(hostil.pedidos(), 1);
    QFile etiqueta(porta);
    QVERIFY(etiqueta.open(QIODevice::ReadOnly));
    QVERIFY(etiqueta.readAll().contains("^XA1^XZ"));
    QCOMPARE(situacoesNoLog(), log.isEmpty() ? QStringList() : QStringList{log});
}

void TstEstacaoEcoTrace::enderecoDaIntegracao_data()
{
    QTest::addColumn<QString>("url"); // %1: the service's port
    QTest::addColumn<QString>("tecnica"); // empty: confirmed
    QTest::addColumn<QString>("autenticacao"); // the authentication's path when confirmed
    const QString raiz = QStringLiteral("/Ecotrace/Autenticacao");
    const QString base = QStringLiteral("/base/Ecotrace/Autenticacao");
    QTest::newRow("caminho após a porta") << "http://127.0.0.1:%1/base" << "" << base;
    // a blank stored after the URL is not part of it
    QTest::newRow("branco no fim") << "http://127.0.0.1:%1 " << "" << raiz;
    QTest::newRow("branco após o caminho") << "http://127.0.0.1:%1/base " << "" << base;
    // accepted, and sent to the scheme's port 80, where nothing of the test listens
    QTest::newRow("sem porta: a do esquema") << "http://127.0.0.1" << "Autenticação falhou: Socket Error - Servidor não Localizado"
                                            << "";
    QTest::newRow("malformada") << "127.0.0.1:%1" << "Atenção! URL inválida na API ECOTRACE" << "";
    QTest::newRow("vazia") << "" << "Atenção! URL não informada na API ECOTRACE" << "";
}

void TstEstacaoEcoTrace::enderecoDaIntegracao()
{
    QFETCH(QString, url);
    QFETCH(QString, tecnica);
    QFETCH(QString, autenticacao);
    // Also true for the empty URL. QString::arg() warns when there is no %1 to replace, so such
    // values are stored as they are.
    const bool semPorta = !url.contains(QLatin1String("%1"));
    defineUrl(semPorta ? url : url.arg(m_servico->porta()));
    auto *e = confirma();
    if (tecnica.isEmpty()) {
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        const auto todas = m_servico->recebidas();
        // The authentication comes first, then the correlation. The base path shows up only in the
        // first: the resource's address starts with a slash and is expected at the root even for
        // /base.
        QCOMPARE(todas.size(), size_t(2));
        QCOMPARE(txt(todas[0]["caminho"]), autenticacao);
        QCOMPARE(txt(todas[1]["caminho"]), QStringLiteral("/Ecotrace/CorrelacionamentoAbate"));
        return;
    }
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Falha na Integração Ecotrace - Correlacionamento"));
    QCOMPARE(e->lblMensagemTecnica->text(), QStringLiteral("Mensagem Técnica: ") + tecnica);
    QCOMPARE(registrosDeHoje(), 0);
    // In every failing row the service has seen no request at all, so the error arose before or
    // during the authentication.
    QVERIFY(m_servico->recebidas().empty());
}

// The Q_OBJECT class is declared in this .cpp, so moc's output has to be included after it. The
// test defined below is already declared as a slot, so it runs like the others.
QTEST_MAIN(TstEstacaoEcoTrace)
#include "tst_estacao_ecotrace.moc"

// The company's CNPJ, the API's row and the resource's address are read at the first correlation
// and kept: an address changed meanwhile is used once the connection's session is a new one, and
// a CNPJ once the company is another.
void TstEstacaoEcoTrace::configuracaoDaSessao()
{
    // Path and body of the first request since the last limpa(), for example
    // "/Ecotrace/Autenticacao {...}", or an empty string when nothing arrived. Each F12
    // authenticates anew, so this shows which address and CNPJ were in use.
    auto autenticacao = [this] {
        const auto todas = m_servico->recebidas();
        return todas.empty() ? QString() : txt(todas[0]["caminho"]) + u' ' + txt(todas[0]["corpo"]);
    };
    const QString cnpjFilial = QStringLiteral(R"({"cnpj":"11222333000262","email":"estacao","password":"s"})");
    auto *e = confirma();
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(autenticacao(), QStringLiteral("/Ecotrace/Autenticacao ") + cnpjFilial);

    // the same animal once more, its registration gone
    auto outraVez = [&] {
        // The registration is removed so the same ear tag can be confirmed again, and the service
        // is cleared so that todas[0] belongs to this round. The window stays open, so whatever it
        // keeps is carried over.
        m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
        m_servico->limpa();
        EstacaoTeste::animalPronto(e, kBrinco);
        CaixasRoteiro caixas;
        m_f->tecla(Qt::Key_F12);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    };
    // The new base path is already in the database, yet the next round must still authenticate at
    // the old address, since the session is the same.
    defineUrl(m_servico->url() + QStringLiteral("/base"));
    outraVez();
    QCOMPARE(autenticacao(), QStringLiteral("/Ecotrace/Autenticacao ") + cnpjFilial);

    // Reopening makes a new session, and company 2 is set on it again before the next F12. Only
    // now does /base appear, with the CNPJ unchanged.
    ConexaoGlobal().fecha();
    ConexaoGlobal().abre();
    m_f->defineEmpresa(2);
    outraVez();
    QCOMPARE(autenticacao(), QStringLiteral("/base/Ecotrace/Autenticacao ") + cnpjFilial);

    // The URL and the company change together within one session. The expected path has lost /base
    // and the CNPJ goes from 11222333000262 to 11222333000181, so another company makes the
    // address be read again too.
    defineUrl(m_servico->url());
    e->Parametros.defaultCompany = 1;
    outraVez();
    QCOMPARE(autenticacao(), QStringLiteral(R"(/Ecotrace/Autenticacao {"cnpj":"11222333000181","email":"estacao","password":"s"})"));
}
