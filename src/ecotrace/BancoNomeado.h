#pragma once
#include <QString>

class Conexao;

// The named binding of the integration's classes: a database known by name resolves to the
// connection its owner registered under that name. The station uses the connection binding only.
void RegistraBancoNomeado(const QString &nome, Conexao *conexao); // nullptr removes the name
// Raises when no connection is registered under the name.
Conexao &BancoNomeado(const QString &nome);
