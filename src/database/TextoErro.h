#pragma once
#include <QSqlError>
#include <QString>

// The text a database error reaches the operator with: the database's own text, and for a wait
// that the connection's bounds cut short (a lock held by another session, a statement over its
// time limit) or for a row the database refused as a duplicate, a plain sentence in front of it
// saying what happened. `estado` is the error's SQLSTATE where the driver gives one apart from
// the error (ODBC); by default the error's own code (PostgreSQL's driver gives the SQLSTATE).
QString textoErroBanco(const QSqlError &erro, const QString &estado);
inline QString textoErroBanco(const QSqlError &erro) { return textoErroBanco(erro, erro.nativeErrorCode()); }

// Whether an error's SQLSTATE says the server ended the session or the link to it broke:
// class 08 (connection exception) and 57P01-57P03 (server shut down, session terminated).
bool sessaoEncerradaPeloErro(const QString &estado);
