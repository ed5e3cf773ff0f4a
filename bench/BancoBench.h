#pragma once
// What every benchmark does with the private cluster: a large database of its own, built once
// from the stand-in's template by generation steps and reused by later runs, and the station's
// global connection pointed at it.
#include <QSqlDatabase>
#include <QString>

#include <span>

// A superuser connection to a database of the cluster (PCR_PG_SOCK, PCR_PG_PORTA).
QSqlDatabase superusuario(const QString &nomeConexao, const QString &banco);
// Runs a statement; a failure ends the benchmark with the database's text.
void executa(QSqlQuery &q, const QString &sql);
// Builds the database from the template with the generation steps, unless it already holds
// at least registrosEsperados slaughter registrations (and recria is false).
void preparaBanco(const QString &banco, bool recria, qint64 registrosEsperados, std::span<const char *const> passos);
// Creates Global_Library on the database, with the demo login and company 1, and connects.
void conecta(const QString &banco);
