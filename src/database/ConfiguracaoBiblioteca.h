#pragma once
#include <QString>

// Settings of the library itself, read from its settings file and the environment (the
// environment wins): which database driver to use and the application role's password.
// Settings file: $PCR_CONFIGURACAO, else <config dir>/pontocontrole/pontocontrole.ini with keys
// banco/driver, banco/senha_papel and ecotrace/arquivo_ca. Environment: PCR_DRIVER,
// PCR_SENHA_PAPEL, PCR_ECOTRACE_CA.
struct ConfiguracaoBiblioteca
{
    QString driver;      // Qt SQL driver name; QPSQL for the stand-in, QOCI in a plant
    QString senhaPapel;  // never logged or shown
    // CA certificates (PEM file) that an https EcoTrace service is verified against instead of
    // the system's store, for a service with a private certificate authority
    QString arquivoCAEcoTrace;

    static ConfiguracaoBiblioteca carrega();
};
