#pragma once
#include <QDate>
#include <QString>

// The library's short date format, set once at load ("dd/mm/yyyy"); every date the station
// shows or reads back as text goes through it.
void DefineFormatoDataCurta(const QString &formatoQt);
QString FormatoDataCurta();
QString DataCurta(const QDate &data);
// An invalid QDate when the text is not a date in the short format.
QDate LeDataCurta(const QString &texto);
