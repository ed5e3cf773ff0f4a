#include "database/MapeamentoTipos.h"

#include <QDateTime>

namespace {
constexpr int kOidNumeric = 1700;
constexpr int kOidDate = 1082;
constexpr int kOidTimestamp = 1114;
// SQL types that ODBC names in a field; Qt's Oracle driver names none.
constexpr int kSqlNumeric = 2;
constexpr int kSqlDecimal = 3;

// Whether the column is a decimal with a precision and scale to map. On PostgreSQL the type says
// so. Other drivers run under the connection's low-precision policy, so NUMBER and DECIMAL
// columns arrive as doubles and text columns as strings, whatever length and scale those report
// (Oracle's driver gives VARCHAR2 a length and scale 0, like an integral NUMBER); ODBC also
// reports floating-point columns as doubles, but names their SQL type.
bool ehDecimal(const QSqlField &campo, bool postgres)
{
    if (postgres)
        return campo.typeID() == kOidNumeric;
    if (campo.metaType().id() != QMetaType::Double)
        return false;
    const int tipoSql = campo.typeID();
    return tipoSql <= 0 || tipoSql == kSqlNumeric || tipoSql == kSqlDecimal;
}

template<typename T>
QVariant inteiro(const QVariant &bruto, bool ok, qlonglong v)
{
    if (bruto.isNull() || !ok)
        return QVariant(QMetaType::fromType<T>());
    return QVariant::fromValue<T>(T(v));
}
} // namespace

QVariant mapeiaDecimal(const QVariant &bruto, int precisao, int escala)
{
    const QString texto = bruto.toString();
    if (escala >= 1 && escala <= 38) {
        if (bruto.isNull())
            return QVariant(QMetaType::fromType<double>());
        return texto.toDouble();
    }
    bool ok = false;
    const qlonglong v = texto.toLongLong(&ok);
    // QVariant renders an 8-bit integer as a character, so precision 0..2 shares the 16-bit type.
    if (escala == 0 && precisao >= 0 && precisao <= 4)
        return inteiro<qint16>(bruto, ok, v);
    if (escala == 0 && precisao >= 5 && precisao <= 8)
        return inteiro<qint32>(bruto, ok, v);
    if (bruto.isNull())
        return QVariant(QMetaType::fromType<qlonglong>());
    if (ok)
        return v;
    return texto.toDouble();
}

QVariant mapeiaCampo(const QVariant &bruto, const QSqlField &campo, bool postgres)
{
    const int tipo = campo.metaType().id();
    if (ehDecimal(campo, postgres)) {
        // PostgreSQL reports an unconstrained numeric with no precision: decide by value.
        const int precisao = campo.length();
        const int escala = campo.precision();
        if (precisao <= 0 && escala <= 0) {
            if (bruto.isNull())
                return QVariant(QMetaType::fromType<double>());
            bool ok = false;
            const qlonglong v = bruto.toString().toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(bruto.toString().toDouble());
        }
        return mapeiaDecimal(bruto, precisao, escala);
    }
    if (tipo == QMetaType::QDate || (postgres && (campo.typeID() == kOidDate))) {
        if (bruto.isNull())
            return QVariant(QMetaType::fromType<QDateTime>());
        return QDateTime(bruto.toDate(), QTime(0, 0));
    }
    if (postgres && campo.typeID() == kOidTimestamp && !bruto.isNull())
        return bruto.toDateTime();
    return bruto;
}
