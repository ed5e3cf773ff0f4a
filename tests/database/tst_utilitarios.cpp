/*
 * Runs the database helper functions against a test database owned by one BancoTeste, which also
 * installs the global connection. Work reaches the database by two routes: the helpers and
 * Consulta use the global connection, while executa and valor of m_banco prepare and inspect rows
 * from outside it. Qt Test calls initTestCase once, then init before each test function and data
 * row, and cleanupTestCase at the end. init resets just the clock offset, so tables, sequences and
 * the current company stay as a test leaves them. The last tests, on digits, hex text and station
 * names, work on plain values without SQL.
 */
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "support/BancoTeste.h"

#include <QtTest>

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data fills a table, and the slot of the same name then runs once for
// each row of it.
class TstUtilitarios : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dataHoraServidorSegueRelogioDoBanco();
    void buscaEmpresa();
    void buscaConfiguracao();
    void proximoValorSequencia_data();
    void proximoValorSequencia();
    void sqlBuscaValor();
    void buscaValor();
    void insereClausulaIn_data();
    void insereClausulaIn();
    void clausulaInPrivadaDaConexao();
    void setaDataUtilizacaoLayout();
    void contemNaoDigito_data();
    void contemNaoDigito();
    void hexParaTexto_data();
    void hexParaTexto();
    void nomeEstacao_data();
    void nomeEstacao();

private:
    // Lives until the test object is destroyed, so cleanupTestCase deletes Global_Library while
    // this database object still exists.
    std::unique_ptr<BancoTeste> m_banco;
};

void TstUtilitarios::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("utilitarios"));
    // The 4 is the company number that buscaEmpresa expects to read before it sets another one.
    m_banco->instalaConexaoGlobal(QStringLiteral("4"));
}

void TstUtilitarios::cleanupTestCase() { delete Global_Library; }

// Runs before each data row as well, so a clock moved by one test is back in place for the next.
void TstUtilitarios::init() { m_banco->executa(QStringLiteral("UPDATE public.relogio_servidor SET deslocamento = '0'")); }

void TstUtilitarios::dataHoraServidorSegueRelogioDoBanco()
{
    m_banco->executa(QStringLiteral("UPDATE public.relogio_servidor SET deslocamento = '-1 day'"));
    QDateTime servidor;
    // QFAIL leaves the function, so an exception from the helper is reported with its own message
    // and the checks below are not reached.
    try { servidor = DataHoraServidor(); } catch (const Excecao &e) { QFAIL(qPrintable(e.mensagem())); }
    // With the server clock one day behind, the distance to the local clock is about 86400
    // seconds; the 60 seconds of tolerance cover the time between the two readings. A helper that
    // read the local clock would give about 0 and fail.
    const qint64 diferenca = servidor.secsTo(QDateTime::currentDateTime());
    QVERIFY2(qAbs(diferenca - 86400) < 60, qPrintable(servidor.toString(Qt::ISODate)));
    // The helper has to deliver whole seconds, so any fraction in the database time must be gone
    // by now.
    QCOMPARE(servidor.time().msec(), 0);
}

void TstUtilitarios::buscaEmpresa()
{
    QCOMPARE(BuscaEmpresa().toInt(), 4);
    Consulta q(ConexaoGlobal());
    // The company changes on the same connection that BuscaEmpresa asks. The second call must
    // therefore query again: a value remembered from the first call would still be 4.
    q.setSql(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"));
    q.parametro(QStringLiteral("empresa"), 12.0, TipoParametro::Float);
    q.executa();
    QCOMPARE(BuscaEmpresa().toInt(), 12);
}

void TstUtilitarios::buscaConfiguracao()
{
    m_banco->executa(QStringLiteral("DELETE FROM vorta.config_vorta"));
    // A table without rows gives a null value and no exception, unlike a bad column name, which
    // raises ErroBanco below.
    QVERIFY(BuscaConfiguracao(QStringLiteral("ID_CONFIG")).isNull());
    m_banco->executa(QStringLiteral("INSERT INTO vorta.config_vorta (id_config) VALUES (1)"));
    QCOMPARE(BuscaConfiguracao(QStringLiteral("ID_CONFIG")).toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(ErroBanco, BuscaConfiguracao(QStringLiteral("COLUNA_QUE_NAO_HA")));
    QVERIFY_THROWS_EXCEPTION(ErroBanco, BuscaConfiguracao(QStringLiteral("ID_CONFIG FROM DUAL --")));
}

void TstUtilitarios::proximoValorSequencia_data()
{
    QTest::addColumn<QString>("nome");
    // An empty erro marks a row that must deliver values; otherwise it holds the exact message
    // expected.
    QTest::addColumn<QString>("erro");
    QTest::newRow("com brancos") << "  public.sq_teste  " << "";
    // The message shows the name with the outer blanks removed, so trimming comes before the
    // lookup and the error text.
    QTest::newRow("errada") << " public.sq_nao_ha " << "Sequence public.sq_nao_ha não existe!";
    // Text that cannot be a sequence name ends in the same message as a missing sequence, and not
    // in a raw SQL error.
    QTest::newRow("não é nome") << "x FROM DUAL; --" << "Sequence x FROM DUAL; -- não existe!";
}

void TstUtilitarios::proximoValorSequencia()
{
    QFETCH(QString, nome);
    QFETCH(QString, erro);
    // Recreated for each row so that counting starts at 41 again. The grant opens the sequence to
    // roles other than the one that creates it.
    m_banco->executa(QStringLiteral("DROP SEQUENCE IF EXISTS public.sq_teste; CREATE SEQUENCE public.sq_teste START 41;"
                                    "GRANT ALL ON public.sq_teste TO PUBLIC"));
    try {
        const double valor = ProximoValorSequencia(nome);
        // Catches a row that expects an error but got a value.
        QVERIFY(erro.isEmpty());
        QCOMPARE(valor, 41.0);
        // Each call consumes a number: 41 first, then 42 for the same name.
        QCOMPARE(ProximoValorSequencia(nome), 42.0);
    } catch (const ErroBanco &e) {
        // Also guards the good row: its erro is empty, so an unexpected database message makes the
        // comparison fail.
        QCOMPARE(e.mensagem(), erro);
    }
}

void TstUtilitarios::sqlBuscaValor()
{
    // Without an extra condition the AND line is left out entirely. With one, the parentheses keep
    // an OR inside it from escaping the key test.
    QCOMPARE(SqlBuscaValor("T", "C", "K", ""), QStringLiteral("SELECT C FROM T WHERE K = :1"));
    QCOMPARE(SqlBuscaValor("T", "C", "K", "ATIVO = 1"), QStringLiteral("SELECT C FROM T WHERE K = :1\nAND (ATIVO = 1)"));
}

void TstUtilitarios::buscaValor()
{
    // Both keys exist and differ in ativo, which lets the checks tell a filtered row from a
    // missing one. There is no DROP, so the table must not exist beforehand.
    m_banco->executa(QStringLiteral("CREATE TABLE public.layouts (id numeric(10), sql varchar(100), ativo numeric(1));"
                                    "INSERT INTO public.layouts VALUES (1, 'SELECT 1', 1), (2, 'SELECT 2', 0);"
                                    "GRANT ALL ON public.layouts TO PUBLIC"));
    QCOMPARE(BuscaValor("public.layouts", "SQL", "ID", "ATIVO = 1", 1.0).toString(), QStringLiteral("SELECT 1"));
    // Key 2 is in the table, but its ativo is 0; the extra condition removes it and the result is
    // null.
    QVERIFY(BuscaValor("public.layouts", "SQL", "ID", "ATIVO = 1", 2.0).isNull());
    QCOMPARE(BuscaValor("public.layouts", "ID", "ID", "", 2).toString(), QStringLiteral("2"));
    // the key value is bound, never pasted
    QVERIFY_THROWS_EXCEPTION(ErroBanco, BuscaValor("public.layouts", "SQL", "ID", "", QStringLiteral("2 OR 1=1")));
}

void TstUtilitarios::insereClausulaIn_data()
{
    QTest::addColumn<QVariant>("valor");
    // Names the column of the list table that must receive the value; empty means that the value
    // must be refused.
    QTest::addColumn<QString>("coluna");
    QTest::newRow("inteiro") << QVariant(5) << "numero";
    QTest::newRow("16 bits") << QVariant::fromValue<qint16>(7) << "numero";
    QTest::newRow("double") << QVariant(2.5) << "numero";
    QTest::newRow("data") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))) << "data";
    QTest::newRow("texto") << QVariant(QStringLiteral("ABC")) << "caracter";
    // The type decides, not the size of the number: 5 is accepted as an int and refused as a
    // 64-bit integer.
    QTest::newRow("64 bits") << QVariant(qlonglong(5)) << "";
    QTest::newRow("vazio") << QVariant() << "";
    // A null that carries a type is refused just like the untyped one, although int itself is
    // accepted.
    QTest::newRow("nulo tipado") << QVariant(QMetaType::fromType<int>()) << "";
}

void TstUtilitarios::insereClausulaIn()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, coluna);
    // Key 10 is reused by each row, so what the previous row inserted must go before the count
    // below.
    LimpaClausulaIn(10);
    try {
        InsereClausulaIn(10, valor);
        QVERIFY(!coluna.isEmpty());
    } catch (const Excecao &e) {
        QCOMPARE(e.mensagem(), QStringLiteral("Tipo de dado inválido!"));
        QVERIFY(coluna.isEmpty());
    }
    Consulta q(ConexaoGlobal());
    // The CASE reports which column was filled. Being an aggregate without GROUP BY, the query
    // returns one row even for an empty list, so N can be read as 0 after a refusal.
    q.setSql(QStringLiteral("SELECT COUNT(*) N, MAX(CASE WHEN NUMERO IS NOT NULL THEN 'numero' WHEN DATA IS NOT NULL "
                            "THEN 'data' ELSE 'caracter' END) C FROM VORTA.CLAUSULA_IN WHERE CHAVE = 10"));
    q.abre();
    QCOMPARE(q.campo(QStringLiteral("N")).toInt(), coluna.isEmpty() ? 0 : 1);
    if (!coluna.isEmpty())
        QCOMPARE(q.campo(QStringLiteral("C")).toString(), coluna);
}

void TstUtilitarios::clausulaInPrivadaDaConexao()
{
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 99);
    // another connection does not see this one's list
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT COUNT(*) FROM vorta.clausula_in WHERE chave = 1")).toInt(), 0);
    // Shows that the row really was stored. Without this, the 0 above could also mean that nothing
    // had been inserted.
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT COUNT(*) FROM vorta.clausula_in_sessao WHERE chave = 1")).toInt(), 1);
    LimpaClausulaIn(1);
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT COUNT(*) FROM vorta.clausula_in_sessao WHERE chave = 1")).toInt(), 0);
}

void TstUtilitarios::setaDataUtilizacaoLayout()
{
    // Looks the procedure up in the PostgreSQL catalog first, as QSKIP leaves the function before
    // the call. Where it exists, the test passes if the call throws nothing; no result is checked.
    const QVariant existe = m_banco->valor(QStringLiteral(
        "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'pkg_layout_exp' AND p.proname = 'setar_data_utilizacao'"));
    if (existe.isNull())
        QSKIP("o pacote de layouts ainda não está no banco substituto");
    SetaDataUtilizacaoLayout(1);
}

void TstUtilitarios::contemNaoDigito_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("contem");
    QTest::newRow("só dígitos") << "0123456789" << false;
    QTest::newRow("letra no fim") << "12345A" << true;
    QTest::newRow("espaço") << "12 3" << true;
    // U+0663 is a decimal digit in Unicode, yet it must count as a non-digit here; a test with
    // QChar::isDigit would let it through.
    QTest::newRow("dígito árabe-índico") << QString::fromUtf8("12\u0663") << true;
    QTest::newRow("sinal") << "-1" << true;
}

void TstUtilitarios::contemNaoDigito()
{
    QFETCH(QString, texto);
    QFETCH(bool, contem);
    QCOMPARE(ContemNaoDigito(texto), contem);
}

void TstUtilitarios::hexParaTexto_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("texto");
    // Four hex digits make one UTF-16 unit with the low byte first: 4100 is U+0041, A, and 4200 is
    // U+0042, B.
    QTest::newRow("AB") << QByteArray("41004200") << "AB";
    QTest::newRow("minúsculas") << QByteArray("e900") << QString::fromUtf8("é");
    // Six digits hold one full group, 4100, and a remainder of 42 that is dropped, leaving just A.
    QTest::newRow("ímpar ignora o resto") << QByteArray("410042") << "A";
    QTest::newRow("vazio") << QByteArray() << "";
}

void TstUtilitarios::hexParaTexto()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, texto);
    QCOMPARE(HexParaTexto(hex), texto);
}

void TstUtilitarios::nomeEstacao_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<bool>("validado");
    QTest::addColumn<QString>("nome");
    // The name is kept with its leading blank and put in upper case. When the client name is
    // refused, the machine name is used instead.
    QTest::newRow("cliente usável, sem aparar") << " caixa1" << false << " CAIXA1";
    QTest::newRow("não definido") << QString() << false << "MAQUINA";
    QTest::newRow("Console") << "Console" << false << "MAQUINA";
    // The refusal of Console is case-sensitive, so the lower-case spelling passes as an ordinary
    // name.
    QTest::newRow("console minúsculo vale") << "console" << false << "CONSOLE";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << false << "MAQUINA";
    // The minimum length is judged without the outer blanks: this text and PC?01 both have five
    // characters, but only three remain here after trimming.
    QTest::newRow("curto") << " abc " << false << "MAQUINA";
    QTest::newRow("15 cabem") << "ABCDEFGHIJKLMNO" << false << "ABCDEFGHIJKLMNO";
    QTest::newRow("16 não cabem") << "ABCDEFGHIJKLMNOP" << false << "MAQUINA";
    // The limit of 15 characters belongs to the simple mode; the same 16 letters pass when
    // validado is true.
    QTest::newRow("16 no validado") << "ABCDEFGHIJKLMNOP" << true << "ABCDEFGHIJKLMNOP";
    QTest::newRow("interrogação no validado") << "PC?01" << true << "MAQUINA";
    QTest::newRow("interrogação no simples") << "PC?01" << false << "PC?01";
    QTest::newRow("ÿ no validado") << QString::fromUtf8("PCÿ01") << true << "MAQUINA";
    // Only a to z are raised, so ç and ã stay in lower case; a plain QString::toUpper would change
    // them too.
    QTest::newRow("maiúsculas só ASCII") << QString::fromUtf8("estação") << false << QString::fromUtf8("ESTAçãO");
}

void TstUtilitarios::nomeEstacao()
{
    QFETCH(QString, cliente);
    QFETCH(bool, validado);
    QFETCH(QString, nome);
    // The machine name is passed in lower case, so the expected MAQUINA shows that the fallback is
    // converted as well.
    QCOMPARE(EscolheNomeEstacao(cliente, QStringLiteral("maquina"), validado), nome);
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below.
QTEST_GUILESS_MAIN(TstUtilitarios)
#include "tst_utilitarios.moc"
