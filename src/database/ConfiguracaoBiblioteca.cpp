#include "database/ConfiguracaoBiblioteca.h"

#include <QSettings>
#include <QStandardPaths>

ConfiguracaoBiblioteca ConfiguracaoBiblioteca::carrega()
{
    QString arquivo = qEnvironmentVariable("PCR_CONFIGURACAO");
    if (arquivo.isEmpty())
        arquivo = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/pontocontrole/pontocontrole.ini");
    const QSettings ini(arquivo, QSettings::IniFormat);

    ConfiguracaoBiblioteca c;
    c.driver = qEnvironmentVariable("PCR_DRIVER", ini.value(QStringLiteral("banco/driver"), QStringLiteral("QPSQL")).toString());
    c.senhaPapel = qEnvironmentVariable("PCR_SENHA_PAPEL", ini.value(QStringLiteral("banco/senha_papel")).toString());
    c.arquivoCAEcoTrace = qEnvironmentVariable("PCR_ECOTRACE_CA", ini.value(QStringLiteral("ecotrace/arquivo_ca")).toString());
    return c;
}
