#pragma once
#include <QString>
#include <QStringList>

// The host's connection text: "NAME=value" lines split at CR, LF or CR LF. A name is everything
// before the first equals sign, compared without regard to case and without trimming; the
// first line with the name wins; a missing name gives an empty value.
class TextoConexao
{
public:
    explicit TextoConexao(const QString &texto);
    QString valor(const QString &nome) const;

private:
    QStringList m_linhas;
};
