#include "BancoBench.h"

#include "database/Conexao.h"
#include "database/Global_Library.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {
int porta()
{
    const int p = qEnvironmentVariableIntValue("PCR_PG_PORTA");
    return p ? p : 55432;
}
} // namespace

QSqlDatabase superusuario(const QString &nomeConexao, const QString &banco)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
    db.setHostName(qEnvironmentVariable("PCR_PG_SOCK", QStringLiteral(PCR_BUILD_PADRAO "/pg/sock")));
    db.setPort(porta());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    if (!db.open())
        qFatal("sem acesso ao cluster: %s", qPrintable(db.lastError().text()));
    return db;
}

void executa(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
}

void preparaBanco(const QString &banco, bool recria, qint64 registrosEsperados, std::span<const char *const> passos)
{
    {
        QSqlDatabase raiz = superusuario(QStringLiteral("raiz"), QStringLiteral("postgres"));
        QSqlQuery q(raiz);
        executa(q, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(banco));
        const bool existe = q.next();
        if (existe && !recria) {
            QSqlDatabase existente = superusuario(QStringLiteral("confere"), banco);
            QSqlQuery c(existente);
            executa(c, QStringLiteral("SELECT COUNT(*) FROM vorta_pec.registro_abate"));
            c.next();
            if (c.value(0).toLongLong() >= registrosEsperados) {
                std::printf("banco %s reaproveitado (%lld registros de abate)\n", qPrintable(banco), c.value(0).toLongLong());
                return;
            }
        }
        executa(q, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
        executa(q, QStringLiteral("CREATE DATABASE %1 TEMPLATE pcr_modelo").arg(banco));
    }
    QSqlDatabase novo = superusuario(QStringLiteral("geracao"), banco);
    QSqlQuery q(novo);
    std::printf("gerando %s:\n", qPrintable(banco));
    for (const char *passo : passos) {
        QElapsedTimer t;
        t.start();
        executa(q, QString::fromUtf8(passo));
        std::printf("  %6.1f s  %.60s\n", t.elapsed() / 1000.0, passo);
        std::fflush(stdout);
    }
}

void conecta(const QString &banco)
{
    if (qEnvironmentVariableIsEmpty("PCR_SENHA_PAPEL")) {
        QFile f(qEnvironmentVariable("PCR_FONTE", QStringLiteral(PCR_FONTE_PADRAO)) + QStringLiteral("/db/demo/senha_papel"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("senha do papel não encontrada (PCR_FONTE ou PCR_SENHA_PAPEL)");
        qputenv("PCR_SENHA_PAPEL", f.readAll().trimmed());
    }
    if (qEnvironmentVariableIsEmpty("PCR_DRIVER"))
        qputenv("PCR_DRIVER", "QPSQL");
    Global_Library = new TGlobal_Library();
    Conexao &c = Global_Library->DBXConnection;
    c.setDatabase(QStringLiteral("127.0.0.1:%1/%2").arg(porta()).arg(banco));
    c.setUserName(QStringLiteral("vorta"));
    c.setPassword(QStringLiteral("vorta"));
    c.setParametro(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    c.abre();
}
