#include "database/MapeamentoTipos.h"

#include <QDateTime>

namespace {
constexpr int kOidNumeric = 1700;
constexpr int kOidDate = 1082;
constexpr int kOidTimestamp = 1114;
// SQL types that ODBC names in a field; Qt's Oracle driver names none.
constexpr int kSqlNumeric = 2;
constexpr int kSqlDecimal = 3;
// The PostgreSQL ODBC driver is asked (NumericAs=8) to report a numeric without precision as
// SQL_DOUBLE, so it is told apart from a double precision column (SQL_FLOAT) and from a
// NUMERIC(p,s), whose scale that driver would otherwise take from the first row's value.
constexpr int kSqlDouble = 8;

// Whether the column is a decimal with a precision and scale to map. On PostgreSQL the type says
// so. Other drivers deliver NUMBER and DECIMAL columns as numbers (ODBC as their exact text under
// the high-precision policy) and text columns as strings, whatever length and scale those report
// (Oracle's driver gives VARCHAR2 a length and scale 0, like an integral NUMBER); ODBC also
// reports floating-point columns as doubles, but names their SQL type.
bool ehDecimal(const QSqlField &campo, bool postgres)
{
    if (postgres)
        return campo.typeID() == kOidNumeric;
    if (campo.metaType().id() != QMetaType::Double)
        return false;
    const int tipoSql = campo.typeID();
    return tipoSql <= 0 || tipoSql == kSqlNumeric || tipoSql == kSqlDecimal || tipoSql == kSqlDouble;
}

// A decimal whose precision the driver does not know: integral or double by value.
bool precisaoDesconhecida(const QSqlField &campo, bool postgres)
{
    if (postgres)
        return campo.length() <= 0 && campo.precision() <= 0;
    return campo.typeID() == kSqlDouble;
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
        if (precisaoDesconhecida(campo, postgres)) {
            if (bruto.isNull())
                return QVariant(QMetaType::fromType<double>());
            bool ok = false;
            const qlonglong v = bruto.toString().toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(bruto.toString().toDouble());
        }
        const int precisao = campo.length();
        int escala = campo.precision();
        // Qt's ODBC driver reports scale 0 as no scale.
        if (escala < 0 && (campo.typeID() == kSqlNumeric || campo.typeID() == kSqlDecimal))
            escala = 0;
        return mapeiaDecimal(bruto, precisao, escala);
    }
    // Floating-point columns of an ODBC driver arrive as text under the high-precision policy.
    if (tipo == QMetaType::Double && bruto.metaType().id() != QMetaType::Double)
        return bruto.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(bruto.toDouble());
    if (tipo == QMetaType::QDate || (postgres && (campo.typeID() == kOidDate))) {
        if (bruto.isNull())
            return QVariant(QMetaType::fromType<QDateTime>());
        return QDateTime(bruto.toDate(), QTime(0, 0));
    }
    if (postgres && campo.typeID() == kOidTimestamp && !bruto.isNull())
        return bruto.toDateTime();
    // Qt's ODBC driver gives a null text as a value of no type.
    if (!bruto.isValid())
        return QVariant(campo.metaType());
    return bruto;
}
