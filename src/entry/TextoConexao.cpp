/*
 * Splits the connection text once, then scans its lines from the top at each lookup.
 */
#include "entry/TextoConexao.h"

#include <QRegularExpression>

TextoConexao::TextoConexao(const QString &texto)
{
    // CR LF comes first in the pattern; tried later, it would split twice and leave an empty line.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    m_linhas = texto.split(quebra);
}

QString TextoConexao::valor(const QString &nome) const
{
    for (const QString &linha : m_linhas) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            continue;
        if (QStringView(linha).left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1);
    }
    return QString();
}
