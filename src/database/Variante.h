#pragma once
#include <QVariant>

// Rules of the station's variant values: a missing (null) value equals only another missing
// value, orders below every present value, and arithmetic with it gives missing. Present
// numbers compare by value whatever their width; a text compared with a number is read as one.
namespace variante {

bool nulo(const QVariant &v);
bool iguais(const QVariant &a, const QVariant &b);
// <0, 0, >0
int compara(const QVariant &a, const QVariant &b);
QVariant soma(const QVariant &a, const QVariant &b);
QVariant subtrai(const QVariant &a, const QVariant &b);
// The value, or the default when missing.
QVariant nvl(const QVariant &v, const QVariant &padrao);

} // namespace variante
