/*
 * Sorts QVariant values into missing, whole number, other number or neither, and builds comparison
 * and arithmetic on that. Addition and subtraction share one template, which turns away missing
 * and unreadable operands before the operator runs. Comparison settles missing values first, then
 * tries numbers, dates and finally text.
 */
#include "database/Variante.h"

#include <QDateTime>

namespace {
bool numerico(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Char:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Float: case QMetaType::Double: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Bool counts as a whole number, so true adds as 1.
bool inteiro(const QVariant &v)
{
    const int t = v.metaType().id();
    return numerico(v) && t != QMetaType::Float && t != QMetaType::Double;
}

// Text is trimmed and read with a dot as decimal separator: " 2.5 " gives 2.5, while "2,5" or an
// empty text sets ok to false.
double comoNumero(const QVariant &v, bool *ok)
{
    if (numerico(v)) {
        *ok = true;
        return v.toDouble();
    }
    return v.toString().trimmed().toDouble(ok);
}

template<typename Op>
QVariant aritmetica(const QVariant &a, const QVariant &b, Op op)
{
    if (variante::nulo(a) || variante::nulo(b))
        return QVariant();
    // Two whole operands stay in 64-bit integers, because a double is exact only up to 2^53. The
    // number 7 and the text "2" go through double and add to 9.0.
    if (inteiro(a) && inteiro(b))
        return QVariant(qlonglong(op(a.toLongLong(), b.toLongLong())));
    bool okA = false, okB = false;
    const double x = comoNumero(a, &okA), y = comoNumero(b, &okB);
    if (!okA || !okB)
        return QVariant();
    return QVariant(op(x, y));
}
} // namespace

namespace variante {

bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

int compara(const QVariant &a, const QVariant &b)
{
    const bool na = nulo(a), nb = nulo(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (numerico(a) || numerico(b)) {
        bool okA = false, okB = false;
        const double x = comoNumero(a, &okA), y = comoNumero(b, &okB);
        if (okA && okB) {
            // Whole pairs are compared as integers, since 9007199254740993 and 9007199254740992
            // become the same double.
            if (inteiro(a) && inteiro(b)) {
                const qlonglong i = a.toLongLong(), j = b.toLongLong();
                return i < j ? -1 : (i > j ? 1 : 0);
            }
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    // Also reached when a number meets unreadable text. Two texts are not read as numbers, so "10"
    // orders before "9".
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const bool da = ta == QMetaType::QDateTime || ta == QMetaType::QDate;
    const bool db = tb == QMetaType::QDateTime || tb == QMetaType::QDate;
    if (da && db) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}

bool iguais(const QVariant &a, const QVariant &b) { return compara(a, b) == 0; }

QVariant soma(const QVariant &a, const QVariant &b)
{
    return aritmetica(a, b, [](auto x, auto y) { return x + y; });
}

QVariant subtrai(const QVariant &a, const QVariant &b)
{
    return aritmetica(a, b, [](auto x, auto y) { return x - y; });
}

QVariant nvl(const QVariant &v, const QVariant &padrao) { return nulo(v) ? padrao : v; }

} // namespace variante
