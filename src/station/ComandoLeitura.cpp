/*
 * Turns the text of a read code into a typed command without keeping any state between calls.
 * InterpretaLeitura trims the text, tries the exact function-key codes, then the letter prefixes,
 * and treats what is left as an identification. A prefix alone decides the type: an argument that
 * is not a number leaves the number empty and does not turn the code into an identification.
 * LimpaCodigoLido is a separate step that InterpretaLeitura does not call.
 */
#include "station/ComandoLeitura.h"

#include "station/Registros.h"

#include <QLocale>
#include <cmath>

namespace {

// Matching is case-sensitive. "F7" gives AtalhoF1 + 6, so the constants from F1 to F9 must stay
// consecutive.
std::optional<qint32> atalhoDoCodigo(const QString &codigo)
{
    if (codigo == QLatin1String("900000"))
        return AtalhoF12;
    if (codigo == QLatin1String("F11"))
        return AtalhoF11;
    // "F1" .. "F9" exactly; "F10" and "F12" are not commands.
    if (codigo.size() == 2 && codigo.at(0) == u'F' && codigo.at(1) >= u'1' && codigo.at(1) <= u'9')
        return AtalhoF1 + (codigo.at(1).unicode() - u'1');
    return std::nullopt;
}

ComandoLeitura comNumero(ComandoLeitura::Tipo tipo, const QString &resto)
{
    ComandoLeitura c;
    c.tipo = tipo;
    c.numero = LeNumeroComando(resto);
    return c;
}

} // namespace

std::optional<QString> LimpaCodigoLido(const QString &codigo)
{
    const auto sobra = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype inicio = 0;
    qsizetype fim = codigo.size();
    while (inicio < fim && sobra(codigo.at(inicio)))
        ++inicio;
    // The bound stops at inicio, so a code made only of blanks gives an empty text, not a refusal.
    while (fim > inicio && sobra(codigo.at(fim - 1)))
        --fim;
    const QString limpo = codigo.mid(inicio, fim - inicio);
    // A tab counts as a control character, so one left inside refuses the code, while an inner
    // space is kept.
    for (const QChar c : limpo)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return limpo;
}

std::optional<double> LeNumeroComando(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "2,5" becomes "2.5"; "1.234,5" becomes "1.234.5" and is refused, so thousands separators are
    // not accepted.
    t.replace(u',', u'.');
    bool ok = false;
    const double valor = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

QString TextoNumero(double numero)
{
    // The limit keeps the cast to qint64 exact and in range: 12.0 gives "12", while 2.5 takes the
    // general format below.
    if (numero == std::trunc(numero) && std::fabs(numero) < 1e15)
        return QString::number(qint64(numero));
    return QString::number(numero, 'g', 15);
}

ComandoLeitura InterpretaLeitura(const QString &codigo)
{
    const QString texto = codigo.trimmed();
    ComandoLeitura c;
    if (const auto atalho = atalhoDoCodigo(texto)) {
        c.tipo = ComandoLeitura::Tipo::Atalho;
        c.atalho = *atalho;
        return c;
    }
    // at(0) needs a character; for an empty text the null QChar matches no prefix, and the result
    // is an identification with empty text.
    const QChar primeiro = texto.isEmpty() ? QChar() : texto.at(0);
    const QString resto = texto.mid(1);
    if (primeiro == u'S' && !(texto.size() > 1 && texto.at(1) == u'B'))
        return comNumero(ComandoLeitura::Tipo::Sexo, resto);
    if (primeiro == u'I')
        return comNumero(ComandoLeitura::Tipo::Idade, resto);
    if (primeiro == u'R')
        return comNumero(ComandoLeitura::Tipo::Raca, resto);
    if (primeiro == u'T')
        return comNumero(ComandoLeitura::Tipo::Tipificacao, resto);
    if (primeiro == u'Q')
        return comNumero(ComandoLeitura::Tipo::Qualidade, resto);
    if (primeiro == u'G')
        return comNumero(ComandoLeitura::Tipo::Genero, resto);
    if (texto.startsWith(QLatin1String("DM"))) {
        c.tipo = ComandoLeitura::Tipo::MotivoManual;
        c.texto = texto.mid(2).trimmed();
        return c;
    }
    if (texto.startsWith(QLatin1String("BC"))) {
        c.tipo = ComandoLeitura::Tipo::BrincoEtiqueta;
        c.texto = texto.mid(2);
        return c;
    }
    c.tipo = ComandoLeitura::Tipo::Identificacao;
    c.texto = texto;
    return c;
}
