/*
 * Runs the station's database connection against a PostgreSQL test database and checks what
 * reaches the server and what comes back. One BancoTeste lives for the whole run and its admin
 * connection sets up and inspects data from outside, while each test or data row gets a new
 * TGlobal_Library whose DBXConnection opens sessions as the login vorta. Tests fill in the
 * connection with configura, run statements through Consulta, then compare fields, error texts or
 * rows seen by the admin connection. The tables and the process environment are shared, so tests
 * lean on running in declaration order and on cleanup putting variables back. Several tests end
 * the server session on purpose to see when work is repeated and when it is refused.
 */
#include "database/ConfiguracaoBiblioteca.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/MapeamentoTipos.h"
#include "support/BancoTeste.h"

#include <QSqlDriver>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The connection as the station uses it: preparation on every connect, company from the
// connection parameter, type mapping, transactions.
class TstConexao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase once, and init and cleanup around each test or data row. Tests
    // run in the order declared here, and that order matters: sessaoPerdidaNaTransacaoRecusada
    // counts the rows 'antes' and 'depois' as zero, while reaberturaRepreparaDentroDeTransacao
    // later leaves both in the same table.
    void initTestCase();
    void init();
    void cleanup();
    void empresaDoParametro_data();
    void empresaDoParametro();
    void preparoEmOrdem();
    void senhaDoPapelErradaParaTudo();
    void conexaoImplicitaPrepara();
    void erroDeLoginTrazTextoDoBanco_data();
    void erroDeLoginTrazTextoDoBanco();
    void mapeamentoDeTipos_data();
    void mapeamentoDeTipos();
    void decimalPorPrecisaoEEscala_data();
    void decimalPorPrecisaoEEscala();
    void textoVazioVaiComoNulo();
    void dataVaiComoHoraDeParede();
    void transacaoSoGravaNoCommit();
    void servidorMalformadoRecusado_data();
    void servidorMalformadoRecusado();
    void camposComoOutrosDriversInformam_data();
    void camposComoOutrosDriversInformam();
    void esperasLimitadas_data();
    void esperasLimitadas();
    void reconexaoMantemEmpresaDoHost();
    void sessaoPerdidaNaTransacaoRecusada();
    void sessaoQueCaiDuranteOComando_data();
    void sessaoQueCaiDuranteOComando();
    void loginSemSenhaDoPapelSemDireitos();
    void senhaEmArquivoQueOutrosLeem_data();
    void senhaEmArquivoQueOutrosLeem();
    void arquivoDeConfiguracao_data();
    void arquivoDeConfiguracao();
    void mesmoTextoPreparadoUmaVezPorSessao();
    void reaberturaRepreparaDentroDeTransacao();
    void colunasDaPreparadaSeguemTextoESessao();
    void senhaDoPapelForaDoLogDoServidor_data();
    void senhaDoPapelForaDoLogDoServidor();
    void mesmosValoresNosDoisDrivers_data();
    void mesmosValoresNosDoisDrivers();
    void mesmosValoresGravadosNosDoisDrivers();
    void comandoQueNaoSePreparaRodaComoEsta();

private:
    // Fills in database, login and company without connecting, so a test can still replace one of
    // them before the first abre.
    void configura(const QString &empresa = QString());
    // Steps noted by the wrapped preparation functions, oldest first, each as "step como role".
    QStringList passos() const;

    // Declared before m_modulo, so it is destroyed after it: the module's session is closed before
    // the test database goes away.
    std::unique_ptr<BancoTeste> m_banco;
    // Replaced in init. A test that changes a variable taken in at construction has to reset and
    // rebuild it.
    std::unique_ptr<TGlobal_Library> m_modulo;
    QByteArray m_driver; // the driver the test runs through (PCR_DRIVER)
};

// Renames the two preparation functions and puts wrappers under the old names, so the connection
// code calls them unaware and the real work still happens. The wrappers are new functions, hence
// the grant on both schemas after they are created.
void TstConexao::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("conexao"));
    // Kept because senhaDoPapelForaDoLogDoServidor overwrites the variable; cleanup writes this
    // value back. If it was unset, it comes back as an empty value.
    m_driver = qgetenv("PCR_DRIVER");
    // Every preparation step notes itself, to see the order and where it stops.
    m_banco->executa(QStringLiteral(R"(
        CREATE TABLE public.passos (n serial, passo text, usuario text);
        GRANT ALL ON public.passos, public.passos_n_seq TO PUBLIC;
        ALTER FUNCTION vorta.set_nls_parameters() RENAME TO set_nls_parameters_original;
        CREATE FUNCTION vorta.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
        BEGIN
          INSERT INTO public.passos (passo, usuario) VALUES ('nls', current_user);
          PERFORM vorta.set_nls_parameters_original();
        END $$;
        ALTER FUNCTION pkg_vorta.set_empresa(numeric) RENAME TO set_empresa_original;
        CREATE FUNCTION pkg_vorta.set_empresa(p numeric) RETURNS void LANGUAGE plpgsql AS $$
        BEGIN
          INSERT INTO public.passos (passo, usuario) VALUES ('empresa ' || coalesce(p::text, 'nulo'), current_user);
          PERFORM pkg_vorta.set_empresa_original(p);
        END $$;
        GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vorta, pkg_vorta TO vorta_user;
        CREATE TABLE public.tipos (n2 numeric(2), n4 numeric(4), n8 numeric(8), n12 numeric(12),
                                   d numeric(12,2), dt timestamp(0), dd date, t varchar(10));
        INSERT INTO public.tipos VALUES (12, 1234, 12345678, 123456789012, 10.25,
                                         '2026-03-04 05:06:07', '2026-03-04', 'abc');
        INSERT INTO public.tipos DEFAULT VALUES;
        GRANT ALL ON public.tipos TO PUBLIC;
        -- Ends the calling session the first time it is called after the sequence restarts.
        CREATE SEQUENCE public.mortes;
        CREATE FUNCTION public.sessao_cai_uma_vez() RETURNS integer LANGUAGE plpgsql SECURITY DEFINER AS $$
        BEGIN
          IF nextval('public.mortes') = 1 THEN
            PERFORM pg_terminate_backend(pg_backend_pid());
            PERFORM pg_sleep(5);
          END IF;
          RETURN 42;
        END $$;
        GRANT EXECUTE ON FUNCTION public.sessao_cai_uma_vez() TO PUBLIC;
        -- Oracle's column kinds as the stand-in keeps them: NUMBER(1), NUMBER(8), NUMBER(15,2),
        -- NUMBER without precision, VARCHAR2, DATE with and without a time of day.
        CREATE TABLE public.oracle (k int, n1 numeric(1), n8 numeric(8), n15 numeric(15,2), n numeric,
                                    v varchar(20), d timestamp(0));
        INSERT INTO public.oracle VALUES (1, 7, 12345678, 1234567890123.45, 1000000000000000, 'Ação', '2026-03-04'),
                                         (2, -9, -1, -0.05, 0.1, '0123', '2026-03-04 23:59:59'),
                                         (3, NULL, NULL, NULL, NULL, NULL, NULL);
        GRANT ALL ON public.oracle TO PUBLIC;
    )"));
}

// Empties the step list before building the module, so that passos shows the steps of the current
// test alone.
void TstConexao::init()
{
    m_banco->executa(QStringLiteral("TRUNCATE public.passos"));
    m_modulo = std::make_unique<TGlobal_Library>();
}

// Runs after a failed test too, so variables that a test changed or removed do not leak into the
// next one. The module goes first, which ends its session while the environment is still the one
// the test used.
void TstConexao::cleanup()
{
    m_modulo.reset();
    qputenv("PCR_DRIVER", m_driver);
    qputenv("PCR_SENHA_PAPEL", BancoTeste::senhaPapel().toUtf8());
}

// With no argument the company parameter is a null string, which the tests expect to read back as
// company 0.
void TstConexao::configura(const QString &empresa)
{
    Conexao &c = m_modulo->DBXConnection;
    c.setDatabase(m_banco->identificador());
    c.setUserName(QStringLiteral("vorta"));
    c.setPassword(QStringLiteral("vorta"));
    c.setParametro(QStringLiteral("DEFAULT COMPANY"), empresa);
}

// Reads through the admin connection, so looking at the steps neither opens nor prepares the
// connection under test. The serial column n gives the order of insertion.
QStringList TstConexao::passos() const
{
    QStringList lista;
    QSqlQuery q(m_banco->admin());
    q.exec(QStringLiteral("SELECT passo || ' como ' || usuario FROM public.passos ORDER BY n"));
    while (q.next())
        lista << q.value(0).toString();
    return lista;
}

// Asks the server which company the session holds. On a closed or lost connection the query itself
// makes the connection open and prepare again, and several tests use it for just that.
static int empresaDaConexao(Conexao &c)
{
    Consulta q(c);
    q.setSql(QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"));
    q.abre();
    return q.campo(QStringLiteral("EMPRESA")).toInt();
}

// A parameter that is empty or not a number must give company 0 and still let the connection open.
void TstConexao::empresaDoParametro_data()
{
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<int>("empresa");
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("vazio") << "" << 0;
    QTest::newRow("não numérico") << "abc" << 0;
}

void TstConexao::empresaDoParametro()
{
    QFETCH(QString, parametro);
    QFETCH(int, empresa);
    configura(parametro);
    m_modulo->DBXConnection.abre();
    QCOMPARE(empresaDaConexao(m_modulo->DBXConnection), empresa);
}

void TstConexao::preparoEmOrdem()
{
    // Opening once must leave two notes and no more; a step run twice or in the other order
    // changes the list.
    configura(QStringLiteral("7"));
    m_modulo->DBXConnection.abre();
    // nls and company both ran with the application role already enabled
    QCOMPARE(passos(), (QStringList{"nls como vorta_user", "empresa 7 como vorta_user"}));
}

void TstConexao::senhaDoPapelErradaParaTudo()
{
    // The quote would close a string literal if the password were pasted into the SQL, and the
    // condition after it would then be true; the refusal shows it is handled as plain data. The
    // module already exists here, so the variable has to be read when connecting.
    qputenv("PCR_SENHA_PAPEL", "ERRADA' OR '1'='1");
    configura(QStringLiteral("7"));
    try {
        m_modulo->DBXConnection.abre();
        QFAIL("conectou com a senha errada");
    } catch (const ErroBanco &e) {
        // The wrong role password is reported with Oracle's code for it, although the server is
        // PostgreSQL.
        QVERIFY2(e.mensagem().contains(QLatin1String("ORA-01979")), qPrintable(e.mensagem()));
    }
    // Enabling the role comes first: when it fails, neither the nls step nor the company step may
    // have run, and the half-prepared session may not stay open.
    QVERIFY(passos().isEmpty());
    QVERIFY(!m_modulo->DBXConnection.conectada());
}

// No abre is called here: the first query has to open the connection and take it through the same
// preparation, once, so two steps are noted.
void TstConexao::conexaoImplicitaPrepara()
{
    configura(QStringLiteral("5"));
    QVERIFY(!m_modulo->DBXConnection.conectada());
    QCOMPARE(empresaDaConexao(m_modulo->DBXConnection), 5);
    QCOMPARE(passos().size(), 2);
}

// A null servidor means the one set by configura is kept. The second row aims at port 1 of the
// local machine, where no server is expected, so the failure comes from the network and the text
// has to name the host.
void TstConexao::erroDeLoginTrazTextoDoBanco_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("senha recusada") << QString() << "errada" << "password authentication failed";
    QTest::newRow("servidor inalcançável") << "127.0.0.1:1/nada" << "vorta" << "127.0.0.1";
}

void TstConexao::erroDeLoginTrazTextoDoBanco()
{
    QFETCH(QString, servidor);
    QFETCH(QString, senha);
    QFETCH(QString, trecho);
    // configura goes first because it sets server and password itself and would overwrite the
    // values of the row.
    configura();
    if (!servidor.isEmpty())
        m_modulo->DBXConnection.setDatabase(servidor);
    m_modulo->DBXConnection.setPassword(senha);
    try {
        m_modulo->DBXConnection.abre();
        QFAIL("conectou");
    } catch (const ErroBanco &e) {
        QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
    }
}

// Each column is paired with the C++ type that its declared precision and scale must give. A plain
// date is expected as date and time at midnight, as Oracle's DATE would arrive.
void TstConexao::mapeamentoDeTipos_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("numeric(2) -> inteiro curto") << "n2" << int(QMetaType::Short) << QVariant(12);
    QTest::newRow("numeric(4) -> 16 bits") << "n4" << int(QMetaType::Short) << QVariant(1234);
    QTest::newRow("numeric(8) -> 32 bits") << "n8" << int(QMetaType::Int) << QVariant(12345678);
    QTest::newRow("numeric(12) exato") << "n12" << int(QMetaType::LongLong) << QVariant(123456789012LL);
    QTest::newRow("numeric(12,2) -> double") << "d" << int(QMetaType::Double) << QVariant(10.25);
    QTest::newRow("timestamp") << "dt" << int(QMetaType::QDateTime) << QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    QTest::newRow("date -> data e hora") << "dd" << int(QMetaType::QDateTime) << QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    QTest::newRow("texto") << "t" << int(QMetaType::QString) << QVariant(QStringLiteral("abc"));
}

// Reads one column over two rows. NULLS LAST puts the filled row first, so the move to the next
// row lands on a null.
void TstConexao::mapeamentoDeTipos()
{
    QFETCH(QString, coluna);
    QFETCH(int, tipo);
    QFETCH(QVariant, valor);
    configura();
    Consulta q(m_modulo->DBXConnection);
    q.setSql(QStringLiteral("SELECT %1 FROM public.tipos ORDER BY %1 NULLS LAST").arg(coluna));
    q.abre();
    QCOMPARE(q.campo(coluna).metaType().id(), tipo);
    // QVariant::compare promotes numbers, so the int 12 of the row matches a 16-bit 12; the exact
    // type has been checked on its own just before.
    QVERIFY2(QVariant::compare(q.campo(coluna), valor) == QPartialOrdering::Equivalent, qPrintable(q.campo(coluna).toString()));
    q.proximo();
    QVERIFY(q.campo(coluna).isNull());
    // A null must keep the type of its column, so code that looks at the type gets the same answer
    // with or without a value.
    QCOMPARE(q.campo(coluna).metaType().id(), tipo);
}

// The rows sit on both sides of the limits: up to 4 digits gives 16 bits, 5 to 8 gives 32 bits, 9
// or more gives 64 bits, and a scale above zero gives double. The texts are mostly the widest for
// their precision: 9999 fits in 16 bits, whose top is 32767, while 99999 does not. Precision 0
// with scale 0 falls in the shortest type.
void TstConexao::decimalPorPrecisaoEEscala_data()
{
    QTest::addColumn<int>("precisao");
    QTest::addColumn<int>("escala");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::newRow("0,0") << 0 << 0 << "5" << int(QMetaType::Short);
    QTest::newRow("2,0") << 2 << 0 << "-99" << int(QMetaType::Short);
    QTest::newRow("3,0") << 3 << 0 << "999" << int(QMetaType::Short);
    QTest::newRow("4,0") << 4 << 0 << "9999" << int(QMetaType::Short);
    QTest::newRow("5,0") << 5 << 0 << "99999" << int(QMetaType::Int);
    QTest::newRow("8,0") << 8 << 0 << "99999999" << int(QMetaType::Int);
    QTest::newRow("9,0") << 9 << 0 << "999999999" << int(QMetaType::LongLong);
    QTest::newRow("38,1") << 38 << 1 << "1.5" << int(QMetaType::Double);
    QTest::newRow("38,38") << 38 << 38 << "0.5" << int(QMetaType::Double);
}

void TstConexao::decimalPorPrecisaoEEscala()
{
    QFETCH(int, precisao);
    QFETCH(int, escala);
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    const QVariant v = mapeiaDecimal(texto, precisao, escala);
    QCOMPARE(v.metaType().id(), tipo);
    QCOMPARE(v.toDouble(), texto.toDouble());
    // Turning the value back into text must give the same digits, so "1.5" may not come back as
    // "1.50" and "-99" keeps its sign.
    QCOMPARE(v.toString(), texto);
}

void TstConexao::textoVazioVaiComoNulo()
{
    configura();
    Consulta q(m_modulo->DBXConnection);
    q.setSql(QStringLiteral("SELECT CASE WHEN CAST(:t AS VARCHAR(10)) IS NULL THEN 'nulo' ELSE 'valor' END R FROM DUAL"));
    // An empty but non-null QString, the case where Oracle and PostgreSQL differ: Oracle takes
    // empty text as null, and the binding has to do that here. The cast in the statement gives the
    // parameter a type, which a bare IS NULL would leave open.
    q.parametro(QStringLiteral("t"), QString(""));
    try { q.abre(); } catch (const Excecao &e) { QFAIL(qPrintable(e.mensagem())); }
    QCOMPARE(q.campo(QStringLiteral("R")).toString(), QStringLiteral("nulo"));
}

// Binds a date and time, a plain date and a null date in a session whose zone has been moved, and
// expects the first two back unshifted.
void TstConexao::dataVaiComoHoraDeParede()
{
    configura();
    Consulta q(m_modulo->DBXConnection);
    // a server in another zone must still store the time as typed, as Oracle's DATE does
    q.setSql(QStringLiteral("SELECT set_config('TimeZone', 'America/Sao_Paulo', false) Z FROM DUAL"));
    // The statement has to run to move the zone, and its third argument, false, makes the setting
    // last for the session instead of one transaction. A value sent with an offset would now
    // shift: 05:06:07 in UTC would be stored as 02:06:07.
    q.abre();
    q.setSql(QStringLiteral("SELECT CAST(:d AS TIMESTAMP(0)) D, CAST(:dia AS TIMESTAMP(0)) DIA, CAST(:nula AS TIMESTAMP(0)) N FROM DUAL"));
    const QDateTime momento(QDate(2026, 3, 4), QTime(5, 6, 7));
    q.parametro(QStringLiteral("d"), momento, TipoParametro::DataHora);
    // A QDate passed without a parameter type has to go as midnight of that day.
    q.parametro(QStringLiteral("dia"), QDate(2026, 3, 4));
    q.parametro(QStringLiteral("nula"), QDateTime());
    q.abre();
    QCOMPARE(q.campo(QStringLiteral("D")).toDateTime(), momento);
    QCOMPARE(q.campo(QStringLiteral("DIA")).toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    QVERIFY(q.campo(QStringLiteral("N")).isNull());
}

// The first insert is undone with its transaction; the second runs with no transaction open and
// must be stored at once. The same Consulta serves both, so a rollback must leave it usable.
void TstConexao::transacaoSoGravaNoCommit()
{
    configura();
    Conexao &c = m_modulo->DBXConnection;
    Consulta q(c);
    q.setSql(QStringLiteral("INSERT INTO public.tipos (t) VALUES (:t)"));
    c.iniciaTransacao();
    q.parametro(QStringLiteral("t"), QStringLiteral("desfeito"));
    q.executa();
    c.desfaz();
    q.parametro(QStringLiteral("t"), QStringLiteral("avulso"));
    q.executa();
    // Read from the admin session, which sees committed rows alone. The row of nulls drops out by
    // itself, since a null compared with 'abc' is not true.
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT string_agg(t, ',') FROM public.tipos WHERE t <> 'abc'")).toString(),
             QStringLiteral("avulso"));
}

// Each text fails the host:port/database form in its own way; 70000, for one, is above the highest
// TCP port, 65535. The message has to quote the text as given.
void TstConexao::servidorMalformadoRecusado_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::newRow("vazio") << "";
    QTest::newRow("porta não numérica") << "127.0.0.1:abc/banco";
    QTest::newRow("porta fora da faixa") << "127.0.0.1:70000/banco";
    QTest::newRow("descritor Oracle") << "(DESCRIPTION=(ADDRESS=(HOST=x)(PORT=1521)))";
    QTest::newRow("espaço no host") << "servidor errado/banco";
}

void TstConexao::servidorMalformadoRecusado()
{
    QFETCH(QString, servidor);
    configura();
    m_modulo->DBXConnection.setDatabase(servidor);
    // Falling back to a default server would be worse than an error here: the station would write
    // its data to a database nobody chose.
    try {
        m_modulo->DBXConnection.abre();
        QFAIL("conectou ao servidor padrão");
    } catch (const ErroBanco &e) {
        QVERIFY2(e.mensagem().contains(QStringLiteral("SERVER NAME inválido: \"%1\"").arg(servidor)), qPrintable(e.mensagem()));
    }
    QVERIFY(!m_modulo->DBXConnection.conectada());
}

void TstConexao::camposComoOutrosDriversInformam_data()
{
    // Fields shaped as Qt's Oracle driver (no SQL type, low-precision policy) and ODBC driver
    // (SQL type named) report them.
    QTest::addColumn<int>("tipoCampo");
    QTest::addColumn<int>("tipoSql");
    QTest::addColumn<int>("comprimento");
    QTest::addColumn<int>("escala");
    QTest::addColumn<QVariant>("bruto");
    QTest::addColumn<QVariant>("esperado");
    const int texto = QMetaType::QString, real = QMetaType::Double;
    // Length 1 and scale 0 look just like NUMBER(1), so the field's own type has to decide that
    // this stays text. In the next row "0123" would lose its leading zero if taken as a number.
    QTest::newRow("oci VARCHAR2(1)") << texto << -1 << 1 << 0 << QVariant("E") << QVariant("E");
    QTest::newRow("oci VARCHAR2(20) de dígitos") << texto << -1 << 20 << 0 << QVariant("0123") << QVariant("0123");
    QTest::newRow("oci NUMBER(4)") << real << -1 << 4 << 0 << QVariant(1234.0) << QVariant::fromValue<qint16>(1234);
    QTest::newRow("oci NUMBER(8)") << real << -1 << 8 << 0 << QVariant(12345678.0) << QVariant::fromValue<qint32>(12345678);
    QTest::newRow("oci NUMBER(12,2)") << real << -1 << 12 << 2 << QVariant(10.25) << QVariant(10.25);
    // Without a declared precision the value itself decides: 7.0 becomes a 64-bit integer and 0.5
    // stays a double.
    QTest::newRow("oci NUMBER sem precisão, inteiro") << real << -1 << 38 << -127 << QVariant(7.0) << QVariant(7LL);
    QTest::newRow("oci NUMBER sem precisão, fração") << real << -1 << 38 << -127 << QVariant(0.5) << QVariant(0.5);
    QTest::newRow("oci NUMBER(4) nulo") << real << -1 << 4 << 0 << QVariant(QMetaType::fromType<double>())
                                        << QVariant(QMetaType::fromType<qint16>());
    QTest::newRow("odbc VARCHAR(1)") << texto << 12 << 1 << 0 << QVariant("E") << QVariant("E");
    QTest::newRow("odbc DECIMAL(4,0)") << real << 3 << 4 << 0 << QVariant(1234.0) << QVariant::fromValue<qint16>(1234);
    QTest::newRow("odbc NUMERIC(8,0)") << real << 2 << 8 << 0 << QVariant(99.0) << QVariant::fromValue<qint32>(99);
    // REAL has length 7 and scale 0, the shape of a seven-digit whole number; the SQL type must
    // win, or 2.5 would lose its fraction.
    QTest::newRow("odbc REAL") << real << 7 << 7 << 0 << QVariant(2.5) << QVariant(2.5);
    QTest::newRow("odbc DOUBLE") << real << 8 << 15 << 0 << QVariant(2.5) << QVariant(2.5);
}

// Builds the field by hand, so the mapping is tested with no Oracle or ODBC driver present.
void TstConexao::camposComoOutrosDriversInformam()
{
    QFETCH(int, tipoCampo);
    QFETCH(int, tipoSql);
    QFETCH(int, comprimento);
    QFETCH(int, escala);
    QFETCH(QVariant, bruto);
    QFETCH(QVariant, esperado);
    QSqlField campo(QStringLiteral("C"), QMetaType(tipoCampo));
    // QSqlField names these differently from SQL: for a number, length carries the total of digits
    // and precision carries the digits after the point.
    campo.setLength(comprimento);
    campo.setPrecision(escala);
    // A row with -1 leaves the SQL type unset, as a driver that does not report it would.
    if (tipoSql > 0)
        campo.setSqlType(tipoSql);
    const QVariant v = mapeiaCampo(bruto, campo, false);
    // Type and nullness come before the value because comparing variants converts numbers and
    // would hide a wrong width, such as 1234 held in 32 bits instead of 16.
    QCOMPARE(v.metaType(), esperado.metaType());
    QCOMPARE(v.isNull(), esperado.isNull());
    if (!esperado.isNull())
        QCOMPARE(v, esperado);
}

// Each row names the variable that sets one limit, a command that would wait far beyond it, and
// the text the operator should see.
void TstConexao::esperasLimitadas_data()
{
    QTest::addColumn<QByteArray>("variavel");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("mensagem");
    // another session holds the row, as a workstation or an office program in the middle of a change
    QTest::newRow("bloqueio") << QByteArray("PCR_ESPERA_BLOQUEIO")
                              << "UPDATE public.tipos SET t = 'outro' WHERE t = 'abc'"
                              << "o registro está bloqueado por outra estação ou programa";
    QTest::newRow("comando") << QByteArray("PCR_LIMITE_COMANDO") << "SELECT pg_sleep(60) FROM DUAL"
                             << "Tempo limite do comando no banco de dados esgotado";
}

void TstConexao::esperasLimitadas()
{
    QFETCH(QByteArray, variavel);
    QFETCH(QString, comando);
    QFETCH(QString, mensagem);
    // The limits have to be in the environment while the module is built, so the one from init is
    // dropped and another made. The variable is removed right after, which keeps the limit out of
    // later tests.
    qputenv(variavel.constData(), "1");
    m_modulo.reset();
    m_modulo = std::make_unique<TGlobal_Library>();
    qunsetenv(variavel.constData());
    configura();

    // A second session with its own connection name; two statements of one session would not block
    // each other.
    QSqlDatabase outra = QSqlDatabase::cloneDatabase(m_banco->admin(), QStringLiteral("outra_sessao"));
    QVERIFY(outra.open());
    QVERIFY(outra.transaction());
    QSqlQuery trava(outra);
    // FOR UPDATE holds the row until the rollback below. That rollback is in this same thread, so
    // without a limit on the wait the update would never return.
    QVERIFY(trava.exec(QStringLiteral("SELECT t FROM public.tipos WHERE t = 'abc' FOR UPDATE")));

    Consulta q(m_modulo->DBXConnection);
    q.setSql(comando);
    try {
        q.executa();
        QFAIL("o comando não foi interrompido");
    } catch (const ErroBanco &e) {
        QVERIFY2(e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
    }
    outra.rollback();
    outra.close();
    // QSqlDatabase is a shared handle, and removeDatabase expects the connection to be out of use,
    // so the variable is emptied before the name is removed.
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outra_sessao"));
}

// Tells sessions apart: a changed process number means the connection was opened again. The query
// may itself cause that if the session is gone.
static qint64 pidDaSessao(Conexao &c)
{
    Consulta q(c);
    q.setSql(QStringLiteral("SELECT pg_backend_pid() PID FROM DUAL"));
    q.abre();
    return q.campo(QStringLiteral("PID")).toLongLong();
}

// The second argument makes the server wait up to 5000 ms for the process to end, so the session
// is gone on return and the next statement cannot slip in before the loss.
static void encerraSessao(const BancoTeste &banco, qint64 pid)
{
    banco.executa(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
}

// Company 3 comes from the connection parameter and 12 is set later through the module. After the
// loss the connection prepares itself again and must use 12; going back to 3 would make the
// station work for another company without notice.
void TstConexao::reconexaoMantemEmpresaDoHost()
{
    configura(QStringLiteral("3"));
    Conexao &c = m_modulo->DBXConnection;
    c.abre();
    m_modulo->SetEmpresa(12);
    const qint64 pid = pidDaSessao(c);
    encerraSessao(*m_banco, pid);
    // the statement after the loss opens a new session, with the company the host set
    QCOMPARE(empresaDaConexao(c), 12);
    // Confirms that the query above ran on another session; without this, a session that had
    // survived would pass the test as well.
    QVERIFY(pidDaSessao(c) != pid);
}

// A transaction cannot continue on another session: 'antes' vanished with the old one, and
// 'depois' stored alone would leave half of the work.
void TstConexao::sessaoPerdidaNaTransacaoRecusada()
{
    configura();
    Conexao &c = m_modulo->DBXConnection;
    Consulta q(c);
    q.setSql(QStringLiteral("INSERT INTO public.tipos (t) VALUES (:t)"));
    c.iniciaTransacao();
    q.parametro(QStringLiteral("t"), QStringLiteral("antes"));
    q.executa();
    // pidDaSessao runs inside the open transaction, so it gives the process that holds the
    // uncommitted row.
    encerraSessao(*m_banco, pidDaSessao(c));
    // the rest of the transaction must not run in a new session of its own
    q.parametro(QStringLiteral("t"), QStringLiteral("depois"));
    try {
        q.executa();
        QFAIL("gravou depois de perder a sessão");
    } catch (const ErroBanco &e) {
        QVERIFY2(e.mensagem().contains(QStringLiteral("perdida durante a transação")), qPrintable(e.mensagem()));
    }
    // The failed transaction stays the caller's to end. After desfaz the next query may open a new
    // session, which has company 0 because configura set none.
    c.desfaz();
    QCOMPARE(empresaDaConexao(c), 0);
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT count(*) FROM public.tipos WHERE t IN ('antes', 'depois')")).toInt(), 0);
}

// The server ends the session while a statement runs (after the check that found it alive): a
// read outside a transaction runs again on a new session; a write or anything inside a
// transaction reports the failure and is not repeated.
void TstConexao::sessaoQueCaiDuranteOComando_data()
{
    QTest::addColumn<bool>("leitura");
    QTest::addColumn<bool>("transacao");
    QTest::addColumn<bool>("refeito");

    QTest::newRow("leitura") << true << false << true;
    QTest::newRow("leitura na transação") << true << true << false;
    QTest::newRow("escrita") << false << false << false;
}

void TstConexao::sessaoQueCaiDuranteOComando()
{
    QFETCH(bool, leitura);
    QFETCH(bool, transacao);
    QFETCH(bool, refeito);
    configura();
    // The next nextval gives 1, so the first call made by this row ends its session; without the
    // restart a second data row would find the sequence past 1 and no session would fall.
    m_banco->executa(QStringLiteral("ALTER SEQUENCE public.mortes RESTART"));
    m_banco->executa(QStringLiteral("DELETE FROM public.tipos WHERE t = 'caiu'"));
    Conexao &c = m_modulo->DBXConnection;
    // The session is open and known to be alive before the statement, so the loss happens while it
    // runs and not at the check before it.
    c.abre();
    const qint64 pid = pidDaSessao(c);
    Consulta q(c);
    // The write calls the same function from inside the insert, so the session falls before the
    // row can be committed.
    q.setSql(leitura ? QStringLiteral("SELECT public.sessao_cai_uma_vez() VALOR FROM dual")
                     : QStringLiteral("INSERT INTO public.tipos (t, n2) SELECT 'caiu', public.sessao_cai_uma_vez() FROM dual"));
    if (transacao)
        c.iniciaTransacao();
    QString erro;
    try {
        if (leitura)
            q.abre();
        else
            q.executa();
    } catch (const ErroBanco &e) {
        erro = e.mensagem();
    }
    if (refeito) {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // 42 comes from the second call, on the new session; the first one ended before it could
        // return.
        QCOMPARE(q.campo(QStringLiteral("VALOR")).toInt(), 42);
        QVERIFY(pidDaSessao(c) != pid);
    } else {
        QVERIFY(!erro.isEmpty());
        // The sequence keeps its count whatever is rolled back, so 1 proves that the statement was
        // sent once; a hidden repeat would leave 2.
        QCOMPARE(m_banco->valor(QStringLiteral("SELECT last_value FROM public.mortes")).toInt(), 1);
        if (transacao)
            c.desfaz();
    }
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT count(*) FROM public.tipos WHERE t = 'caiu'")).toInt(), 0);
}

// The login vorta by itself must not have the role's rights, even while another session of the
// same login is using them.
void TstConexao::loginSemSenhaDoPapelSemDireitos()
{
    // another workstation has the role enabled with its password the whole time
    configura();
    m_modulo->DBXConnection.abre();

    // Cloning the admin connection takes over its driver, host and database; the login is then
    // changed to the station's.
    QSqlDatabase direta = QSqlDatabase::cloneDatabase(m_banco->admin(), QStringLiteral("login_direto"));
    direta.setUserName(QStringLiteral("vorta"));
    direta.setPassword(QStringLiteral("vorta"));
    QVERIFY(direta.open());
    {
        QSqlQuery q(direta);
        QVERIFY(!q.exec(QStringLiteral("SET ROLE vorta_user")));
        QVERIFY(!q.exec(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate")));
        QVERIFY(!q.exec(QStringLiteral("SELECT public.habilita_papel('VORTA_USER', 'errada')")));
        // Membership belongs to the login and is seen by all of its sessions. If enabling the role
        // granted it to vorta, the connection opened above would make this true.
        QVERIFY(q.exec(QStringLiteral("SELECT pg_has_role('vorta', 'vorta_user', 'MEMBER')")) && q.next());
        QVERIFY(!q.value(0).toBool());
    }
    direta.close();
    direta = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("login_direto"));
    // and the station's own connection still has its rights
    QCOMPARE(empresaDaConexao(m_modulo->DBXConnection), 0);
}

// A file that holds the role password is accepted if it belongs to the user and neither group nor
// others can read it.
void TstConexao::senhaEmArquivoQueOutrosLeem_data()
{
    QTest::addColumn<int>("permissoes");
    QTest::addColumn<bool>("deOutroUsuario");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("só do usuário") << 0600 << false << true;
    QTest::newRow("outros leem") << 0644 << false << false;
    QTest::newRow("grupo lê") << 0640 << false << false;
    // Giving a file to another user takes root, so the row exists for root alone. Root can open a
    // 0600 file of any owner, so the refusal has to come from checking the owner and not from a
    // failed read.
    if (::geteuid() == 0)
        QTest::newRow("de outro usuário") << 0600 << true << false;
}

void TstConexao::senhaEmArquivoQueOutrosLeem()
{
    QFETCH(int, permissoes);
    QFETCH(bool, deOutroUsuario);
    QFETCH(bool, aceita);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pontocontrole.ini"));
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[banco]\nsenha_papel=" + BancoTeste::senhaPapel().toUtf8() + "\n");
    }
    QVERIFY(::chmod(QFile::encodeName(arquivo).constData(), permissoes) == 0);
    if (deOutroUsuario)
        QVERIFY(::chown(QFile::encodeName(arquivo).constData(), 65534, 65534) == 0);
    // The variable with the password is removed, which leaves the file as its one source; cleanup
    // puts the variable back.
    qputenv("PCR_CONFIGURACAO", arquivo.toLocal8Bit());
    qunsetenv("PCR_SENHA_PAPEL");
    configura();
    try {
        m_modulo->DBXConnection.abre();
        QVERIFY(aceita);
    } catch (const ErroBanco &e) {
        QVERIFY2(!aceita, qPrintable(e.mensagem()));
        // The refusal has to name the file and the command that corrects it, and the check after
        // this one makes sure the password is not shown along with them.
        QVERIFY2(e.mensagem().contains(arquivo) && e.mensagem().contains(QLatin1String("chmod 600")), qPrintable(e.mensagem()));
        QVERIFY(!e.mensagem().contains(BancoTeste::senhaPapel()));
        QVERIFY(!m_modulo->DBXConnection.conectada());
    }
    qunsetenv("PCR_CONFIGURACAO");
}

// A settings file others may change is refused whole (its driver and certificate authority
// too); without the password anywhere the message names the file expected and what it holds.
void TstConexao::arquivoDeConfiguracao_data()
{
    QTest::addColumn<QByteArray>("conteudo"); // empty: no file
    QTest::addColumn<int>("permissoes");
    QTest::addColumn<bool>("senhaNoAmbiente");
    QTest::addColumn<QString>("recusa"); // empty: connects
    // Holds no password, so being readable by others is acceptable: 0644 connects here, while 0646
    // and 0660 are refused because others could write to it.
    const QByteArray semSenha("[banco]\ndriver=QPSQL\n[ecotrace]\narquivo_ca=/etc/ca-de-outro.pem\n");
    QTest::newRow("outros alteram") << semSenha << 0646 << true << "pode ser alterado por outros usuários";
    QTest::newRow("grupo altera") << semSenha << 0660 << true << "pode ser alterado por outros usuários";
    QTest::newRow("só do usuário, senha no ambiente") << semSenha << 0644 << true << "";
    QTest::newRow("sem arquivo nem senha") << QByteArray() << 0 << false << "Arquivo de configuração não encontrado";
    QTest::newRow("arquivo sem a senha") << semSenha << 0600 << false << "não tem a senha do papel";
}

// Checks two readers of the same file: the settings loaded directly into lida and the ones the
// connection uses when it opens.
void TstConexao::arquivoDeConfiguracao()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, permissoes);
    QFETCH(bool, senhaNoAmbiente);
    QFETCH(QString, recusa);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pontocontrole.ini"));
    if (!conteudo.isEmpty()) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        QVERIFY(::chmod(QFile::encodeName(arquivo).constData(), permissoes) == 0);
    }
    qputenv("PCR_CONFIGURACAO", arquivo.toLocal8Bit());
    if (!senhaNoAmbiente)
        qunsetenv("PCR_SENHA_PAPEL");
    // Loaded while the variable still points to the file; the connection is opened afterwards and
    // its error, if there is one, is kept for the checks at the end.
    const ConfiguracaoBiblioteca lida = ConfiguracaoBiblioteca::carrega();
    configura();
    QString erro;
    try {
        m_modulo->DBXConnection.abre();
    } catch (const ErroBanco &e) {
        erro = e.mensagem();
    }
    // The environment is put back before the checks because a failed QVERIFY leaves the function
    // at once, and cleanup does not touch PCR_CONFIGURACAO.
    qunsetenv("PCR_CONFIGURACAO");
    qputenv("PCR_SENHA_PAPEL", BancoTeste::senhaPapel().toUtf8());
    if (recusa.isEmpty()) {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(lida.arquivoCAEcoTrace, QStringLiteral("/etc/ca-de-outro.pem"));
        return;
    }
    QVERIFY2(erro.contains(recusa) && erro.contains(arquivo), qPrintable(erro));
    QVERIFY(!m_modulo->DBXConnection.conectada());
    // With the password in the environment the connection could have gone ahead on it, so the
    // refusal is due to the file. The path it named must not have reached lida.
    if (senhaNoAmbiente) // nothing of a refused file is taken
        QCOMPARE(lida.arquivoCAEcoTrace, QString());
    else
        QVERIFY2(erro.contains(QLatin1String("senha_papel")) && erro.contains(QLatin1String("chmod 600")), qPrintable(erro));
}

// Prepared statements of the connection's own session whose text holds the marker.
static QStringList preparadas(Conexao &c, const QString &marca)
{
    Consulta q(c);
    q.setSql(QStringLiteral("SELECT STATEMENT FROM PG_PREPARED_STATEMENTS WHERE STRPOS(STATEMENT, :m) > 0"));
    q.parametro(QStringLiteral("m"), marca);
    QStringList textos;
    for (q.abre(); !q.eof(); q.proximo())
        textos << q.campo(0).toString();
    return textos;
}

// Runs one text through several Consulta objects and then asks the server how many prepared
// statements it holds for it.
void TstConexao::mesmoTextoPreparadoUmaVezPorSessao()
{
    configura();
    Conexao &c = m_modulo->DBXConnection;
    // The comment inside the SQL is the marker that preparadas looks for; it has to reach the
    // server as part of the statement.
    const QString texto = QStringLiteral("SELECT N12 + :soma /*marca_unica*/ R FROM PUBLIC.TIPOS WHERE T = :t");
    // Each animal's statements come from short-lived Consulta objects: the session keeps one
    // prepared statement per text, and the values never enter it.
    for (int i = 1; i <= 3; ++i) {
        Consulta q(c);
        q.setSql(texto);
        q.parametro(QStringLiteral("soma"), i, TipoParametro::Inteiro);
        q.parametro(QStringLiteral("t"), QStringLiteral("abc"));
        q.abre();
        QCOMPARE(q.campo(QStringLiteral("R")).toLongLong(), 123456789012LL + i);
    }
    {
        // two at once with the same text each get their own
        Consulta a(c), b(c);
        a.setSql(texto);
        b.setSql(texto);
        // Parameters are given in the opposite order from the loop above; they are matched by
        // name, so the sum must not change: 123456789012 + 10 and + 20.
        a.parametro(QStringLiteral("t"), QStringLiteral("abc"));
        a.parametro(QStringLiteral("soma"), 10, TipoParametro::Inteiro);
        b.parametro(QStringLiteral("t"), QStringLiteral("abc"));
        b.parametro(QStringLiteral("soma"), 20, TipoParametro::Inteiro);
        a.abre();
        b.abre();
        QCOMPARE(a.campo(QStringLiteral("R")).toLongLong(), 123456789022LL);
        QCOMPARE(b.campo(QStringLiteral("R")).toLongLong(), 123456789032LL);
    }
    const QStringList textos = preparadas(c, QStringLiteral("marca_unica"));
    // The three turns of the loop shared one statement, and of a and b, open together, one can
    // take it while the other needs a second. Three or more would mean that statements are not
    // reused.
    QCOMPARE(textos.size(), 2);
    // and planned once, for every value, whichever driver carries the session's options
    Consulta modo(c);
    modo.setSql(QStringLiteral("SELECT CURRENT_SETTING('plan_cache_mode') M FROM DUAL"));
    modo.abre();
    QCOMPARE(modo.campo(QStringLiteral("M")).toString(), QStringLiteral("force_generic_plan"));
    for (const QString &t : textos) {
        // The names :soma and :t have become the positions $1 and $2, and the text 'abc' is
        // absent: values travel apart from the statement.
        QVERIFY2(t.contains(QLatin1String("$1")) && t.contains(QLatin1String("$2")), qPrintable(t));
        QVERIFY2(!t.contains(QLatin1String("abc")), qPrintable(t));
    }
}

// duradoura outlives the session in which its statement was prepared, so it has to notice the
// change and prepare again.
void TstConexao::reaberturaRepreparaDentroDeTransacao()
{
    configura();
    Conexao &c = m_modulo->DBXConnection;
    Consulta duradoura(c);
    duradoura.setSql(QStringLiteral("INSERT INTO public.tipos (t) VALUES (:t)"));
    duradoura.parametro(QStringLiteral("t"), QStringLiteral("antes"));
    duradoura.executa();
    { Consulta curta(c); curta.setSql(QStringLiteral("SELECT 1 FROM DUAL")); curta.abre(); }
    // A new session: what was prepared on the old one is gone, and nothing of it may disturb a
    // transaction of the new one.
    c.fecha();
    c.abre();
    // In PostgreSQL an error inside a transaction makes the server refuse the rest of it, so even
    // a failed attempt to use or drop an old prepared statement here would lose the insert.
    c.iniciaTransacao();
    duradoura.parametro(QStringLiteral("t"), QStringLiteral("depois"));
    duradoura.executa();
    { Consulta curta(c); curta.setSql(QStringLiteral("SELECT 1 FROM DUAL")); curta.abre(); }
    c.confirma();
    // 'antes' was stored on the first session with no transaction open, 'depois' by confirma on
    // the second.
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT string_agg(t, ',' ORDER BY t) FROM public.tipos "
                                           "WHERE t IN ('antes', 'depois')")).toString(),
             QStringLiteral("antes,depois"));
}

// Column names, count and types must belong to the text now open and to the session it runs on,
// not to what was described earlier.
void TstConexao::colunasDaPreparadaSeguemTextoESessao()
{
    configura();
    Conexao &c = m_modulo->DBXConnection;
    m_banco->executa(QStringLiteral("DROP TABLE IF EXISTS public.colunas; CREATE TABLE public.colunas (a int); "
                                    "INSERT INTO public.colunas VALUES (1); GRANT ALL ON public.colunas TO PUBLIC"));
    const QString texto = QStringLiteral("SELECT * FROM PUBLIC.COLUNAS");
    const auto abre = [&c](Consulta &q, const QString &sql) {
        q.setSql(sql);
        q.abre();
    };
    {
        Consulta q(c);
        abre(q, texto);
        QCOMPARE(q.quantidadeCampos(), 1);
        // Another text on the same object: its own columns, by name in any case.
        abre(q, QStringLiteral("SELECT 7 B, 8 \"Misto\" FROM DUAL"));
        QCOMPARE(q.quantidadeCampos(), 2);
        QVERIFY(!q.temCampo(QStringLiteral("A")));
        QCOMPARE(q.campo(QStringLiteral("B")).toInt(), 7);
        QCOMPARE(q.campo(QStringLiteral("b")).toInt(), 7);
        // The quoted alias keeps its mixed case on the server, and the lookup still has to find it
        // in capitals.
        QCOMPARE(q.campo(QStringLiteral("MISTO")).toInt(), 8);
    }
    // The table changes between sessions: the statement kept for the text is prepared and
    // described again on the new one.
    m_banco->executa(QStringLiteral("ALTER TABLE public.colunas ADD COLUMN nova varchar(5) DEFAULT 'x'"));
    // Column details remembered from the first session would still say one column. The default 'x'
    // fills the row that already existed, so the new column has a value to read.
    c.fecha();
    c.abre();
    Consulta q(c);
    abre(q, texto);
    QCOMPARE(q.quantidadeCampos(), 2);
    QCOMPARE(q.campo(QStringLiteral("NOVA")).toString(), QStringLiteral("x"));
    QCOMPARE(q.tipoCampo(1).id(), QMetaType::QString);
}

// Both drivers are covered because each sends parameters in its own way, and one that wrote them
// into the statement text would put the password in the log.
void TstConexao::senhaDoPapelForaDoLogDoServidor_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::newRow("QPSQL") << QByteArray("QPSQL");
    QTest::newRow("QODBC") << QByteArray("QODBC");
}

void TstConexao::senhaDoPapelForaDoLogDoServidor()
{
    QFETCH(QByteArray, driver);
    // The module from init was built for the earlier driver, so it is replaced after the variable
    // changes; the comparison with driver() below confirms that the change took effect.
    qputenv("PCR_DRIVER", driver);
    m_modulo.reset();
    m_modulo = std::make_unique<TGlobal_Library>();
    // Every statement of the login's sessions on this database is logged.
    m_banco->executa(QStringLiteral("ALTER ROLE vorta IN DATABASE %1 SET log_statement = 'all'").arg(m_banco->nome()));
    // The log size before connecting marks where to start reading, so text from earlier tests does
    // not count.
    const qint64 inicio = m_banco->tamanhoLogServidor();
    const QString certa = BancoTeste::senhaPapel();
    // The process number makes the wrong password unlikely to match other text in the log.
    const QString errada = QStringLiteral("Errada%1").arg(QCoreApplication::applicationPid());
    configura(QStringLiteral("7"));
    m_modulo->DBXConnection.abre();
    QCOMPARE(m_modulo->DBXConnection.driver(), QString::fromLatin1(driver));
    QCOMPARE(empresaDaConexao(m_modulo->DBXConnection), 7);
    m_modulo.reset();

    qputenv("PCR_SENHA_PAPEL", errada.toUtf8());
    m_modulo = std::make_unique<TGlobal_Library>();
    configura(QStringLiteral("7"));
    // A refused call is a separate case: servers tend to write the failing statement to the log
    // together with the error.
    QVERIFY_THROWS_EXCEPTION(ErroBanco, m_modulo->DBXConnection.abre());
    m_banco->executa(QStringLiteral("ALTER ROLE vorta IN DATABASE %1 RESET log_statement").arg(m_banco->nome()));

    const QString log = m_banco->logServidor(inicio);
    // Shows that logging was on and the right part was read; with an empty log the two checks
    // below would pass and prove nothing.
    QVERIFY(log.contains(QLatin1String("habilita_papel")));
    QVERIFY(!log.contains(certa));
    QVERIFY(!log.contains(errada));
}

// The same rows read through Qt's PostgreSQL driver and through ODBC reach the code alike: same
// type, same value, nulls with the column's type.
void TstConexao::mesmosValoresNosDoisDrivers_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariantList>("valores");
    // An invalid variant marks a null in the lists; the type a null must carry is compared through
    // tipos.
    const QVariant nulo;
    QTest::newRow("NUMBER(1)") << "N1" << int(QMetaType::Short) << QVariantList{7, -9, nulo};
    QTest::newRow("NUMBER(8)") << "N8" << int(QMetaType::Int) << QVariantList{12345678, -1, nulo};
    QTest::newRow("NUMBER(15,2)") << "N15" << int(QMetaType::Double) << QVariantList{1234567890123.45, -0.05, nulo};
    // no precision: integral or double by value, exact beyond a double's digits
    QTest::newRow("NUMBER") << "N" << 0 << QVariantList{1000000000000000LL, 0.1, nulo};
    QTest::newRow("VARCHAR2") << "V" << int(QMetaType::QString) << QVariantList{"Ação", "0123", nulo};
    QTest::newRow("DATE") << "D" << int(QMetaType::QDateTime)
                          << QVariantList{QDateTime(QDate(2026, 3, 4), QTime(0, 0)),
                                          QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59)), nulo};
    QTest::newRow("DATE sem hora (TRUNC)") << "TRUNC(D)" << int(QMetaType::QDateTime)
                                           << QVariantList{QDateTime(QDate(2026, 3, 4), QTime(0, 0)),
                                                           QDateTime(QDate(2026, 3, 4), QTime(0, 0)), nulo};
}

// Reads the column once per driver, compares the two readings with each other and then the first
// with the expected list, which covers both.
void TstConexao::mesmosValoresNosDoisDrivers()
{
    QFETCH(QString, coluna);
    QFETCH(int, tipo);
    QFETCH(QVariantList, valores);
    QList<QVariantList> lidos;
    QList<QList<int>> tipos;
    for (const QString &driver : {QStringLiteral("QPSQL"), QStringLiteral("QODBC")}) {
        // Built directly and not through the module, so both drivers are tried in one run whatever
        // PCR_DRIVER says.
        Conexao c(QStringLiteral("tipos_") + driver, driver);
        c.setDriverOdbc(QStringLiteral("PostgreSQL Unicode"));
        m_banco->configura(c);
        Consulta q(c);
        q.setSql(QStringLiteral("SELECT %1 C FROM public.oracle ORDER BY K").arg(coluna));
        try {
            q.abre();
        } catch (const ErroBanco &e) {
            QFAIL(qPrintable(driver + QStringLiteral(": ") + e.mensagem()));
        }
        QVariantList linhas;
        // The first entry is the type declared for the column, followed by the type found in each
        // row, so nulls take part in the comparison as well.
        QList<int> tiposLinhas{q.tipoCampo(0).id()};
        for (; !q.eof(); q.proximo()) {
            linhas << q.campo(0);
            tiposLinhas << q.campo(0).metaType().id();
        }
        lidos << linhas;
        tipos << tiposLinhas;
    }
    // Types go first: comparing the values converts numbers and could let a double pass for an
    // integer.
    QCOMPARE(tipos.at(1), tipos.at(0));
    QCOMPARE(lidos.at(1), lidos.at(0));
    QCOMPARE(lidos.at(0).size(), valores.size());
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant &v = lidos.at(0).at(i);
        if (valores.at(i).isNull()) {
            QVERIFY(v.isNull());
            continue;
        }
        QCOMPARE(v.metaType().id(), tipo ? tipo : valores.at(i).metaType().id());
        QCOMPARE(v, valores.at(i));
    }
}

// What each driver binds is stored alike: numbers in their shortest form (a round one never in
// exponent form, which an integer column refuses), dates as wall-clock time, empty text as null.
void TstConexao::mesmosValoresGravadosNosDoisDrivers()
{
    for (const QString &driver : {QStringLiteral("QPSQL"), QStringLiteral("QODBC")}) {
        Conexao c(QStringLiteral("grava_") + driver, driver);
        c.setDriverOdbc(QStringLiteral("PostgreSQL Unicode"));
        m_banco->configura(c);
        Consulta q(c);
        q.setSql(QStringLiteral("INSERT INTO public.oracle (k, n1, n8, n15, n, v, d) VALUES (:k, :n1, :n8, :n15, :n, :v, :d)"));
        // The key is a round number given as a double on purpose: in exponent form it would be
        // 1e+07, which the int column k refuses. Each driver gets its own key, so the rows can be
        // told apart.
        q.parametro(QStringLiteral("k"), driver == QLatin1String("QPSQL") ? 10000000.0 : 20000000.0, TipoParametro::Float);
        q.parametro(QStringLiteral("n1"), 5);
        q.parametro(QStringLiteral("n8"), 12345678.0, TipoParametro::Float);
        q.parametro(QStringLiteral("n15"), 10.25, TipoParametro::Float);
        q.parametro(QStringLiteral("n"), 0.1, TipoParametro::Float);
        q.parametro(QStringLiteral("v"), QString());
        q.parametro(QStringLiteral("d"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), TipoParametro::DataHora);
        try {
            q.executa();
        } catch (const ErroBanco &e) {
            QFAIL(qPrintable(driver + QStringLiteral(": ") + e.mensagem()));
        }
    }
    // concat_ws skips nulls, so without the coalesce a null v would drop out and the line would
    // have one field less.
    const QString linha = QStringLiteral("SELECT concat_ws('|', n1, n8, n15, n, coalesce(v, 'nulo'), d) FROM public.oracle WHERE k = %1");
    QCOMPARE(m_banco->valor(linha.arg(10000000)).toString(), QStringLiteral("5|12345678|10.25|0.1|nulo|2026-03-04 05:06:07"));
    QCOMPARE(m_banco->valor(linha.arg(20000000)).toString(), m_banco->valor(linha.arg(10000000)).toString());
    // The rows are removed because mesmosValoresNosDoisDrivers reads the whole table and expects
    // three rows.
    m_banco->executa(QStringLiteral("DELETE FROM public.oracle WHERE k IN (10000000, 20000000)"));
}

// Goes back and forth between SAVEPOINT commands and a prepared insert on one Consulta, all in one
// transaction.
void TstConexao::comandoQueNaoSePreparaRodaComoEsta()
{
    // The server prepares only statements on rows: a savepoint runs as it is, inside the
    // transaction, and leaves it usable.
    configura();
    Conexao &c = m_modulo->DBXConnection;
    Consulta q(c);
    const auto insere = [&q](const QString &t) {
        q.setSql(QStringLiteral("INSERT INTO public.tipos (t) VALUES (:t)"));
        q.parametro(QStringLiteral("t"), t);
        q.executa();
    };
    try {
        // Trying to prepare the savepoint inside the transaction would fail and make the server
        // refuse what follows, so it has to be recognised before it is sent for preparation.
        c.iniciaTransacao();
        q.setSql(QStringLiteral("SAVEPOINT antes_do_insert"));
        q.executa();
        insere(QStringLiteral("sp_fora"));
        q.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT antes_do_insert"));
        q.executa();
        // The same insert text is used again after the partial rollback. The row 'sp_fora' is
        // undone and 'sp_mantido' is the one that confirma stores.
        insere(QStringLiteral("sp_mantido"));
        c.confirma();
    } catch (const Excecao &e) {
        QFAIL(qPrintable(e.mensagem()));
    }
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT string_agg(t, ',') FROM public.tipos WHERE t LIKE 'sp%'")).toString(),
             QStringLiteral("sp_mantido"));
}

// Supplies main with a QCoreApplication and no GUI, which is enough for the SQL driver plugins and
// lets the tests run on a machine without a display.
QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"
