#include "ecotrace/TFMXUtils.h"

#include "database/Excecao.h"

QString TFMXUtils::StringToHex(const QString &s)
{
    QString r;
    for (const QChar c : s)
        r += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return r;
}

QString TFMXUtils::HexToString(const QString &H)
{
    QString r;
    for (int i = 0; i + 1 < H.size(); i += 2) {
        bool ok = false;
        const QString par = H.mid(i, 2);
        const uint codigo = par.toUInt(&ok, 16);
        if (!ok)
            throw Excecao(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
        r += QChar(char16_t(codigo));
    }
    // The first pair is dropped: 00E9 decodes to two characters and only é remains, while a single
    // pair yields an empty text.
    return r.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString &H)
{
    QString r = H;
    // Each round removes the escape found (its decoded form has at most one character).
    for (qsizetype p = r.indexOf(QLatin1String("\\u")); p >= 0; p = r.indexOf(QLatin1String("\\u"))) {
        const QString escape = r.mid(p, 6);
        r.replace(escape, HexToString(r.mid(p + 2, 4)));
    }
    return r;
}

QString TFMXUtils::ReplaceCommaText(const QString &ALista)
{
    QString r = ALista;
    return r.remove(QLatin1Char('"'));
}

QString TFMXUtils::RemoveAcento(const QString &AInputString)
{
    QString r;
    // Compatibility decomposition splits ã into a plain a and a combining tilde, which the loop
    // skips; a letter with no such split, such as ß, becomes a question mark.
    for (const QChar c : AInputString.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        r += c.unicode() < 0x80 ? c : QLatin1Char('?');
    }
    return r;
}
