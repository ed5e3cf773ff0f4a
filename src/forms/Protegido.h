#pragma once
#include <QString>

#include <functional>

// Runs an operator's action in a window that stays open: a failure is shown in an error box
// (titled titulo) the way the user-interface framework shows an unhandled error, an abort after
// a notice silently. Nothing escapes into the event loop.
void ExecutaProtegido(const QString &titulo, const std::function<void()> &acao);
