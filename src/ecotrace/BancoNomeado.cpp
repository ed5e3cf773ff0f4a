/*
 * Keeps one process-wide table from upper-cased database names to connections, so lookups ignore
 * case; it stores bare pointers and deletes none.
 */
#include "ecotrace/BancoNomeado.h"

#include "database/Excecao.h"

#include <QHash>

namespace {
QHash<QString, Conexao *> &bancos()
{
    // Built on first use, so registering works even during static initialization.
    static QHash<QString, Conexao *> mapa;
    return mapa;
}
} // namespace

void RegistraBancoNomeado(const QString &nome, Conexao *conexao)
{
    if (conexao)
        bancos().insert(nome.toUpper(), conexao);
    else
        bancos().remove(nome.toUpper());
}

Conexao &BancoNomeado(const QString &nome)
{
    Conexao *c = bancos().value(nome.toUpper());
    if (!c)
        throw Excecao(QStringLiteral("Banco de dados \"%1\" não registrado").arg(nome));
    return *c;
}
