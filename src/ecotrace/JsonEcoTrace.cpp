/*
 * Wraps the JSON library for QString callers. The two readers accept an object only and differ in
 * how they refuse other text; the two member functions share one conversion to text and differ in
 * how they treat a missing member.
 */
#include "ecotrace/JsonEcoTrace.h"

#include "database/Excecao.h"

namespace {
QString textoDe(const Json &v)
{
    // Dumping a string would add quotes and escapes, so its content is taken directly; the number
    // 12 gives 12 and a null gives the word null.
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return EscreveJSON(v);
}
} // namespace

Json LeObjetoJSON(const QString &texto)
{
    Json j;
    try {
        j = Json::parse(texto.toStdString());
    } catch (const Json::exception &e) {
        throw Excecao(QStringLiteral("JSON inválido: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!j.is_object())
        throw Excecao(QStringLiteral("JSON inválido: um objeto era esperado"));
    return j;
}

std::optional<Json> TentaLerObjetoJSON(const QString &texto)
{
    // With exceptions switched off, a syntax error comes back as a discarded value, which has to
    // be tested for.
    Json j = Json::parse(texto.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

QString EscreveJSON(const Json &valor)
{
    // Invalid UTF-8 is written as the replacement character; the default handler would raise, even
    // while a failure is being logged.
    return QString::fromStdString(valor.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString MembroTexto(const Json &objeto, const char *nome)
{
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        throw Excecao(QStringLiteral("JSON inválido: membro \"%1\" não encontrado").arg(QLatin1String(nome)));
    return textoDe(*it);
}

std::optional<QString> MembroTextoOpcional(const Json &objeto, const char *nome)
{
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        return std::nullopt;
    return textoDe(*it);
}
