#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/MapeamentoTipos.h"
#include "support/BancoTeste.h"

#include <QtTest>

// The connection as the station uses it: preparation on every connect, company from the
// connection parameter, type mapping, transactions.
class TstConexao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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

private:
    void configura(const QString &empresa = QString());
    QStringList passos() const;

    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TGlobal_Library> m_modulo;
};

void TstConexao::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("conexao"));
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
    )"));
}

void TstConexao::init()
{
    m_banco->executa(QStringLiteral("TRUNCATE public.passos"));
    m_modulo = std::make_unique<TGlobal_Library>();
}

void TstConexao::cleanup()
{
    m_modulo.reset();
    qputenv("PCR_SENHA_PAPEL", BancoTeste::senhaPapel().toUtf8());
}

void TstConexao::configura(const QString &empresa)
{
    Conexao &c = m_modulo->DBXConnection;
    c.setDatabase(m_banco->identificador());
    c.setUserName(QStringLiteral("vorta"));
    c.setPassword(QStringLiteral("vorta"));
    c.setParametro(QStringLiteral("DEFAULT COMPANY"), empresa);
}

QStringList TstConexao::passos() const
{
    QStringList lista;
    QSqlQuery q(m_banco->admin());
    q.exec(QStringLiteral("SELECT passo || ' como ' || usuario FROM public.passos ORDER BY n"));
    while (q.next())
        lista << q.value(0).toString();
    return lista;
}

static int empresaDaConexao(Conexao &c)
{
    Consulta q(c);
    q.setSql(QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"));
    q.abre();
    return q.campo(QStringLiteral("EMPRESA")).toInt();
}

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
    configura(QStringLiteral("7"));
    m_modulo->DBXConnection.abre();
    // nls and company both ran with the application role already enabled
    QCOMPARE(passos(), (QStringList{"nls como vorta_user", "empresa 7 como vorta_user"}));
}

void TstConexao::senhaDoPapelErradaParaTudo()
{
    qputenv("PCR_SENHA_PAPEL", "ERRADA' OR '1'='1");
    configura(QStringLiteral("7"));
    try {
        m_modulo->DBXConnection.abre();
        QFAIL("conectou com a senha errada");
    } catch (const ErroBanco &e) {
        QVERIFY2(e.mensagem().contains(QLatin1String("ORA-01979")), qPrintable(e.mensagem()));
    }
    QVERIFY(passos().isEmpty());
    QVERIFY(!m_modulo->DBXConnection.conectada());
}

void TstConexao::conexaoImplicitaPrepara()
{
    configura(QStringLiteral("5"));
    QVERIFY(!m_modulo->DBXConnection.conectada());
    QCOMPARE(empresaDaConexao(m_modulo->DBXConnection), 5);
    QCOMPARE(passos().size(), 2);
}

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
    QVERIFY2(QVariant::compare(q.campo(coluna), valor) == QPartialOrdering::Equivalent, qPrintable(q.campo(coluna).toString()));
    q.proximo();
    QVERIFY(q.campo(coluna).isNull());
    QCOMPARE(q.campo(coluna).metaType().id(), tipo);
}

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
    QCOMPARE(v.toString(), texto);
}

void TstConexao::textoVazioVaiComoNulo()
{
    configura();
    Consulta q(m_modulo->DBXConnection);
    q.setSql(QStringLiteral("SELECT CASE WHEN :t IS NULL THEN 'nulo' ELSE 'valor' END R FROM DUAL"));
    q.parametro(QStringLiteral("t"), QString(""));
    try { q.abre(); } catch (const Excecao &e) { QFAIL(qPrintable(e.mensagem())); }
    QCOMPARE(q.campo(QStringLiteral("R")).toString(), QStringLiteral("nulo"));
}

void TstConexao::dataVaiComoHoraDeParede()
{
    configura();
    Consulta q(m_modulo->DBXConnection);
    // a server in another zone must still store the time as typed, as Oracle's DATE does
    q.setSql(QStringLiteral("SELECT set_config('TimeZone', 'America/Sao_Paulo', false) Z FROM DUAL"));
    q.abre();
    q.setSql(QStringLiteral("SELECT CAST(:d AS TIMESTAMP(0)) D, CAST(:dia AS TIMESTAMP(0)) DIA, CAST(:nula AS TIMESTAMP(0)) N FROM DUAL"));
    const QDateTime momento(QDate(2026, 3, 4), QTime(5, 6, 7));
    q.parametro(QStringLiteral("d"), momento, TipoParametro::DataHora);
    q.parametro(QStringLiteral("dia"), QDate(2026, 3, 4));
    q.parametro(QStringLiteral("nula"), QDateTime());
    q.abre();
    QCOMPARE(q.campo(QStringLiteral("D")).toDateTime(), momento);
    QCOMPARE(q.campo(QStringLiteral("DIA")).toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    QVERIFY(q.campo(QStringLiteral("N")).isNull());
}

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
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT string_agg(t, ',') FROM public.tipos WHERE t <> 'abc'")).toString(),
             QStringLiteral("avulso"));
}

QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"
