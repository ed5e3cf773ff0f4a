/*
 * Keeps one process-wide date pattern that both formatting and parsing read at each call, so a
 * change applies to every later conversion.
 */
#include "database/FormatoData.h"

namespace {
QString &formato()
{
    static QString f = QStringLiteral("dd/MM/yyyy");
    return f;
}
} // namespace

void DefineFormatoDataCurta(const QString &formatoQt) { formato() = formatoQt; }
QString FormatoDataCurta() { return formato(); }
QString DataCurta(const QDate &data) { return data.toString(formato()); }
QDate LeDataCurta(const QString &texto) { return QDate::fromString(texto.trimmed(), formato()); }
