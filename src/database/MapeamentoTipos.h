#pragma once
#include <QSqlField>
#include <QVariant>

// The connection's type-mapping rules: how a numeric column of precision p and scale s reaches
// the code. Scale 1..38 gives a double; scale 0 gives a 16-bit integer up to precision 4 (the
// 8-bit rule included: QVariant would show an 8-bit integer as a character) and a 32-bit one up
// to precision 8. Wider integral decimals, which no rule covers, keep an exact 64-bit integer
// (or a double beyond its range); a decimal of unknown precision is integral or double by value.
// Date and date-time columns both arrive as date-time stamps. Which columns are decimals is
// decided by the column's kind on every driver, never by its length and scale alone. `postgres`:
// the field comes from Qt's PostgreSQL driver (types named by PostgreSQL's type ids).
QVariant mapeiaDecimal(const QVariant &bruto, int precisao, int escala);
QVariant mapeiaCampo(const QVariant &bruto, const QSqlField &campo, bool postgres);
