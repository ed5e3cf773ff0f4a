#include "database/TextoErro.h"

QString textoErroBanco(const QSqlError &erro, const QString &estado)
{
    const QString banco = erro.databaseText().trimmed();
    const QString texto = banco.isEmpty() ? erro.text().trimmed() : banco;
    // SQLSTATEs of PostgreSQL; Oracle's own codes for waits (ORA-00054, ORA-01013) speak for
    // themselves. Oracle's text comes first from its own driver, after the driver manager's
    // prefixes through ODBC.
    if (estado == QLatin1String("55P03"))
        return QStringLiteral("Tempo de espera esgotado: o registro está bloqueado por outra estação ou programa. "
                              "Tente novamente. (%1)").arg(texto);
    if (estado == QLatin1String("23505") || texto.contains(QLatin1String("ORA-00001")))
        return QStringLiteral("Registro recusado pelo banco de dados: já existe outro igual, gravado por outra estação "
                              "ou programa. (%1)").arg(texto);
    if (estado == QLatin1String("57014"))
        return QStringLiteral("Tempo limite do comando no banco de dados esgotado. Tente novamente. (%1)").arg(texto);
    return texto;
}

bool sessaoEncerradaPeloErro(const QString &estado)
{
    return estado.startsWith(QLatin1String("08")) || estado == QLatin1String("57P01")
           || estado == QLatin1String("57P02") || estado == QLatin1String("57P03");
}
