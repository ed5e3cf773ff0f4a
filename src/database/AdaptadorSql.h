#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Turns a statement written in the ERP's Oracle dialect into the form the PostgreSQL stand-in
// takes. Only the few forms PostgreSQL cannot read are touched; literals and comments never are:
//  - "BEGIN a.b.c(:x); END;" (a block that only calls one routine) -> "SELECT b.c(:x)"
//  - OWNER.PKG_X.ROUTINE -> pkg_x.routine, with "()" added when called without arguments
//  - name.NEXTVAL / name.CURRVAL -> nextval('name') / currval('name')
//  - bare SYSDATE -> sysdate()
//  - bare USER -> SESSION_USER (the login user, also after SET ROLE)
//  - "SET ROLE r IDENTIFIED BY :p" -> "SELECT habilita_papel('r', :p)" (the password stays bound)
//  - "DELETE name WHERE ..." -> "DELETE FROM name WHERE ..."
QString adaptaParaPostgres(const QString &sqlOracle);

// Replaces the named parameters (":nome", ":1") of a statement by positional markers, in order,
// and lists their names in upper case (the same name twice gives two entries). Literals,
// comments and "::" casts are left alone.
QString posicionaParametros(const QString &sql, QStringList *nomes);

// Replaces each named parameter by what the function gives for its upper-case name.
QString substituiParametros(const QString &sql, const std::function<QString(const QString &)> &valor);

// The named parameters of a statement as written, each name once (compared without regard to
// case), in order of first appearance.
QStringList nomesParametros(const QString &sql);
