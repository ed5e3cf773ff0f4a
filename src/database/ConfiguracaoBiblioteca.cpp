#include "database/ConfiguracaoBiblioteca.h"

#include "platform/Plataforma.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
int segundos(const QSettings &ini, const char *variavel, const QString &chave, int padrao)
{
    bool ok = false;
    const int valor = qEnvironmentVariable(variavel, ini.value(chave).toString()).trimmed().toInt(&ok);
    return ok && valor >= 0 ? valor : padrao;
}
} // namespace

ConfiguracaoBiblioteca ConfiguracaoBiblioteca::carrega()
{
    QString arquivo = qEnvironmentVariable("PCR_CONFIGURACAO");
    if (arquivo.isEmpty())
        arquivo = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/pontocontrole/pontocontrole.ini");
    const QSettings ini(arquivo, QSettings::IniFormat);

    ConfiguracaoBiblioteca c;
    c.driver = qEnvironmentVariable("PCR_DRIVER", ini.value(QStringLiteral("banco/driver"), QStringLiteral("QPSQL")).toString());
    c.driverOdbc = qEnvironmentVariable("PCR_DRIVER_ODBC", ini.value(QStringLiteral("banco/driver_odbc"), QStringLiteral("PostgreSQL Unicode")).toString());
    c.arquivoCAEcoTrace = qEnvironmentVariable("PCR_ECOTRACE_CA", ini.value(QStringLiteral("ecotrace/arquivo_ca")).toString());
    c.esperaBloqueio = segundos(ini, "PCR_ESPERA_BLOQUEIO", QStringLiteral("banco/espera_bloqueio"), c.esperaBloqueio);
    c.limiteComando = segundos(ini, "PCR_LIMITE_COMANDO", QStringLiteral("banco/limite_comando"), c.limiteComando);
    if (qEnvironmentVariableIsSet("PCR_SENHA_PAPEL")) {
        c.senhaPapel = qEnvironmentVariable("PCR_SENHA_PAPEL");
    } else if (ini.contains(QStringLiteral("banco/senha_papel"))) {
        // A password others could have read is no longer a secret: refuse it rather than use it.
        if (plataforma::arquivoPrivado(arquivo))
            c.senhaPapel = ini.value(QStringLiteral("banco/senha_papel")).toString();
        else
            c.erroSenhaPapel = QStringLiteral("O arquivo de configuração %1 guarda a senha do papel da aplicação, mas "
                                              "outros usuários podem lê-lo ou ele pertence a outro usuário. Torne-o "
                                              "só seu (chown <usuário> \"%1\"; chmod 600 \"%1\") e troque a senha "
                                              "do papel se ela pode ter sido lida.")
                                   .arg(arquivo);
    }
    return c;
}
