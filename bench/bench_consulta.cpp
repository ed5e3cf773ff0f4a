// The library's own cost per statement: a kept prepared one-row SELECT run through Consulta (a new
// object per call, as the station's routines do) against the same statement through libpq
// (PQexecPrepared) on the station's own PGconn, and SELECT 1 through PQexec on it. The difference
// of the medians is what Consulta adds per statement.
//
//   bench_consulta [--vezes N] [--banco NOME]
//
// The cluster is the tests' (PCR_PG_SOCK, PCR_PG_PORTA); the database pcr_modelo by default.
// Under callgrind, run with --vezes 2000 and compare the instruction counts of the two loops.
#include "BancoBench.h"
#include "database/AdaptadorSql.h"
#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "station/Lotes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

PGconn *pgconn()
{
    PGconn *pg = ConexaoGlobal().sessaoLibpq();
    if (!pg)
        qFatal("o driver não é o QPSQL");
    return pg;
}

double medianaMicros(int vezes, const std::function<void(int)> &passo)
{
    std::vector<double> t;
    t.reserve(vezes);
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer r;
        r.start();
        passo(i);
        t.push_back(r.nsecsElapsed() / 1000.0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct Caso
{
    const char *nome;
    QString sql;
    QString parametro;
    QVariant valor;
};

// The same statement through Consulta and through libpq, and the difference of the medians.
void compara(const Caso &caso, int vezes, PGconn *pg)
{
    const QByteArray nome = QByteArray("bench_") + caso.nome;
    QStringList nomes;
    const QByteArray texto = substituiParametros(adaptaParaPostgres(caso.sql), [&](const QString &n) {
                                 nomes << n;
                                 return QStringLiteral("$%1").arg(nomes.size());
                             }).toUtf8();
    PGresult *p = PQprepare(pg, nome.constData(), texto.constData(), 0, nullptr);
    if (PQresultStatus(p) != PGRES_COMMAND_OK)
        qFatal("%s", PQerrorMessage(pg));
    PQclear(p);
    const QByteArray valor = caso.valor.toString().toUtf8();
    // The columns by name in upper case, as the station asks for them.
    QStringList colunas;
    {
        Consulta q(ConexaoGlobal());
        q.setSql(caso.sql);
        q.parametro(caso.parametro, caso.valor, TipoParametro::Float);
        q.abre();
        for (int c = 0; c < q.quantidadeCampos(); ++c)
            colunas << q.nomeCampo(c).toUpper();
    }
    const auto consulta = [&](int) {
        Consulta q(ConexaoGlobal());
        q.setSql(caso.sql);
        q.parametro(caso.parametro, caso.valor, TipoParametro::Float);
        q.abre();
        if (q.eof())
            qFatal("sem linha");
        for (const QString &coluna : colunas)
            q.campo(coluna);
    };
    const auto libpq = [&](int) {
        std::vector<const char *> valores(nomes.size(), valor.constData());
        PGresult *r = PQexecPrepared(pg, nome.constData(), int(valores.size()), valores.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
            qFatal("libpq: %s", PQerrorMessage(pg));
        for (int c = 0; c < PQnfields(r); ++c)
            PQgetvalue(r, 0, c);
        PQclear(r);
    };
    // The same through SQL's EXECUTE with the values in its text, as Qt's PostgreSQL driver runs
    // a prepared statement: what the server adds for that way, apart from the library's own cost.
    QStringList literais;
    for (int n = 0; n < nomes.size(); ++n)
        literais << QString::fromUtf8(valor);
    const QByteArray textoExecute = "EXECUTE " + nome + " (" + literais.join(u',').toUtf8() + ")";
    const auto execute = [&](int) {
        PGresult *r = PQexec(pg, textoExecute.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
            qFatal("libpq: %s", PQerrorMessage(pg));
        PQclear(r);
    };
    for (int i = 0; i < 20; ++i) {
        consulta(i);
        libpq(i);
        execute(i);
    }
    // Interleaved rounds, so a change of load touches both paths alike.
    std::vector<double> c, l, e;
    for (int rodada = 0; rodada < 5; ++rodada) {
        c.push_back(medianaMicros(vezes / 5, consulta));
        l.push_back(medianaMicros(vezes / 5, libpq));
        e.push_back(medianaMicros(vezes / 5, execute));
    }
    std::sort(c.begin(), c.end());
    std::sort(l.begin(), l.end());
    std::sort(e.begin(), e.end());
    std::printf("%-10s Consulta %8.1f us  libpq %8.1f us  libpq EXECUTE %8.1f us  Consulta over libpq %8.1f us "
                "(target <= 50)\n",
                caso.nome, c[2], l[2], e[2], c[2] - l[2]);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int vezes = 5000;
    QString banco = QStringLiteral("pcr_modelo");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--vezes"))
            vezes = qMax(10, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--banco"))
            banco = args[i + 1];
    }
    conecta(banco);
    PGconn *pg = pgconn();
    double lote = 0;
    {
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("SELECT MAX(ID_LOTE_ABATE) ID FROM VORTA_PEC.LOTE_ABATE"));
        q.abre();
        lote = q.campo(0).toDouble();
    }
    const std::vector<Caso> casos = {
        {"curta", QStringLiteral("SELECT I.ID_IDADE, I.CODIGO_IDADE, I.DESCRICAO, I.MESES_INICIO\n"
                                 "  FROM VORTA_PEC.IDADE I\n WHERE I.ID_IDADE = :ID_IDADE"),
         QStringLiteral("ID_IDADE"), 1},
        // The lot's statement: long, fourteen columns, a routine of a package.
        {"lote", InstrucoesLotes::Q_LoteAbate(), QStringLiteral("ID_LOTE_ABATE"), lote},
    };
    for (const Caso &caso : casos)
        compara(caso, vezes, pg);
    std::vector<double> s;
    for (int rodada = 0; rodada < 5; ++rodada)
        s.push_back(medianaMicros(vezes / 5, [pg](int) { PQclear(PQexec(pg, "SELECT 1")); }));
    std::sort(s.begin(), s.end());
    std::printf("libpq PQexec SELECT 1 %8.1f us\n", s[2]);
    delete Global_Library;
    return 0;
}
