#pragma once
#include <QSqlError>
#include <QString>

// The text a database error reaches the operator with: the database's own text, and for a wait
// that the connection's bounds cut short (a lock held by another session, a statement over its
// time limit) or for a row the database refused as a duplicate, a plain sentence in front of it
// saying what happened.
QString textoErroBanco(const QSqlError &erro);
