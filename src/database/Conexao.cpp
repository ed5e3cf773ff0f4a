#include "database/Conexao.h"

#include "database/AdaptadorSql.h"
#include "database/Excecao.h"

#include <QRegularExpression>
#include <QSqlError>

namespace {
QString textoErro(const QSqlError &erro)
{
    const QString banco = erro.databaseText().trimmed();
    return banco.isEmpty() ? erro.text().trimmed() : banco;
}
} // namespace

Conexao::Conexao(const QString &nome, const QString &driver) : m_nome(nome), m_driver(driver)
{
    QSqlDatabase::addDatabase(driver, nome);
}

Conexao::~Conexao()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

void Conexao::setParametro(const QString &nome, const QString &valor)
{
    if (valor.isEmpty())
        m_parametros.remove(nome.toUpper());
    else
        m_parametros.insert(nome.toUpper(), valor);
}

QSqlDatabase Conexao::banco() const { return QSqlDatabase::database(m_nome, false); }

bool Conexao::conectada() const { return banco().isOpen(); }

void Conexao::abre()
{
    QSqlDatabase db = banco();
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco de dados não disponível: ") + m_driver);
    if (db.isOpen())
        db.close();
    m_emTransacao = false;
    if (ehPostgres()) {
        static const QRegularExpression ez(QStringLiteral("^(?://)?([^:/]*)(?::(\\d+))?(?:/(.*))?$"));
        const auto m = ez.match(m_database.trimmed());
        db.setHostName(m.captured(1));
        db.setPort(m.captured(2).isEmpty() ? 5432 : m.captured(2).toInt());
        db.setDatabaseName(m.captured(3));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        db.setDatabaseName(m_database);
    }
    db.setUserName(m_usuario);
    db.setPassword(m_senha);
    if (!db.open()) {
        const QString erro = textoErro(db.lastError());
        db.close();
        throw ErroBanco(erro);
    }
    if (m_aposConectar) {
        try {
            m_aposConectar(*this);
        } catch (...) {
            db.close();
            throw;
        }
    }
}

void Conexao::fecha()
{
    QSqlDatabase db = banco();
    if (db.isOpen())
        db.close();
    m_emTransacao = false;
}

void Conexao::garanteAberta()
{
    if (!conectada())
        abre();
}

void Conexao::iniciaTransacao()
{
    garanteAberta();
    QSqlDatabase db = banco();
    if (!db.transaction())
        throw ErroBanco(textoErro(db.lastError()));
    m_emTransacao = true;
}

void Conexao::confirma()
{
    QSqlDatabase db = banco();
    const bool ok = db.commit();
    m_emTransacao = false;
    if (!ok)
        throw ErroBanco(textoErro(db.lastError()));
}

void Conexao::desfaz()
{
    QSqlDatabase db = banco();
    m_emTransacao = false;
    if (db.isOpen() && !db.rollback())
        throw ErroBanco(textoErro(db.lastError()));
}

QString Conexao::adapta(const QString &sqlOracle) const
{
    return ehPostgres() ? adaptaParaPostgres(sqlOracle) : sqlOracle;
}
