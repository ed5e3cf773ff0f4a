/*
 * Holds the station's connection and sets up its session. The constructor only configures the
 * connection, registering PreparaConexao as the callback for after it connects. PreparaConexao
 * then sends its statements one after another through a single Consulta. SetEmpresa switches the
 * company and stores it on the connection, where PreparaConexao looks first the next time it runs.
 */
#include "database/Global_Library.h"

#include "database/ConfiguracaoBiblioteca.h"
#include "database/Consulta.h"
#include "database/Excecao.h"

#include <QLocale>
#include <QRegularExpression>

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(QObject *dono)
    : TGlobal_Library(ConfiguracaoBiblioteca::carrega(), dono)
{
}

TGlobal_Library::TGlobal_Library(const ConfiguracaoBiblioteca &c, QObject *dono)
    : QObject(dono), DBXConnection(QStringLiteral("DBXConnection"), c.driver)
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.setLimitesEspera(c.esperaBloqueio, c.limiteComando);
    DBXConnection.setDriverOdbc(c.driverOdbc);
    DBXConnection.setAposConectar(&TGlobal_Library::PreparaConexao);
}

TGlobal_Library::~TGlobal_Library()
{
    // The constructor does not set the global pointer, so destroying an instance that is not the
    // global one must leave it alone.
    if (Global_Library == this)
        Global_Library = nullptr;
}

void TGlobal_Library::PreparaConexao(Conexao &conexao)
{
    // Loaded here because the callback is static and receives only the connection, not the
    // configuration the constructor was given.
    const ConfiguracaoBiblioteca configuracao = ConfiguracaoBiblioteca::carrega();
    if (!configuracao.erroConfiguracao.isEmpty())
        throw ErroBanco(configuracao.erroConfiguracao);
    const QString senha = configuracao.senhaPapel;
    Consulta q(conexao);

    // The password never enters the statement text: bound on the stand-in (by PostgreSQL's
    // driver through libpq, by ODBC on the server), a validated quoted name where the database
    // takes no parameter in SET ROLE.
    if (conexao.ehPostgres()) {
        q.setSql(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY :senha"));
        q.parametro(QStringLiteral("senha"), senha, TipoParametro::Sigiloso);
    } else {
        // The pattern has no double quote, so the password cannot end the quoted name it is pasted
        // into below.
        static const QRegularExpression segura(QStringLiteral("^[A-Za-z0-9_$#]*$"));
        if (!segura.match(senha).hasMatch())
            throw ErroBanco(QStringLiteral("A senha do papel da aplicação contém caracteres não permitidos."));
        q.setSql(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY \"") + senha + u'"');
    }
    q.executa();

    q.setSql(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"));
    q.executa();

    // After a lost session the company is the one the host set last, not the text's default.
    bool ok = false;
    double empresa = QLocale().toDouble(conexao.parametro(QStringLiteral("DEFAULT COMPANY")), &ok);
    if (!ok)
        empresa = 0;
    // A company stored by SetEmpresa wins over the configured default, even when it is 0; the
    // default itself falls back to 0 when its text is not a number.
    empresa = conexao.empresaDefinida().value_or(empresa);
    q.setSql(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"));
    q.parametro(QStringLiteral("empresa"), empresa, TipoParametro::Float);
    q.executa();
}

void TGlobal_Library::SetEmpresa(double empresa)
{
    Consulta q(DBXConnection);
    q.setSql(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"));
    q.parametro(QStringLiteral("empresa"), empresa, TipoParametro::Float);
    q.executa();
    // Stored only once the block has run: if executa throws, later reconnects keep the previous
    // company.
    DBXConnection.setEmpresaDefinida(empresa);
}

Conexao &ConexaoGlobal()
{
    if (!Global_Library)
        throw ErroBanco(QStringLiteral("A biblioteca não foi iniciada."));
    return Global_Library->DBXConnection;
}
