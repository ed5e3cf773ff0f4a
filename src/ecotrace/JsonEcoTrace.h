#pragma once
// The JSON reader and writer of the integration: objects keep their members in insertion order
// and go on the wire compact and in UTF-8.
#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

using Json = nlohmann::ordered_json;

// Parses a text that must be one JSON object; raises with the reader's message otherwise.
Json LeObjetoJSON(const QString &texto);
// The same, or nothing when the text is not a JSON object.
std::optional<Json> TentaLerObjetoJSON(const QString &texto);
// Compact text of a value.
QString EscreveJSON(const Json &valor);
// A member written as text: a string its content, anything else its JSON text. Raises when the
// member is missing.
QString MembroTexto(const Json &objeto, const char *nome);
// The member as text when it exists.
std::optional<QString> MembroTextoOpcional(const Json &objeto, const char *nome);
