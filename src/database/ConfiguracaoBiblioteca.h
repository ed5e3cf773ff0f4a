#pragma once
#include <QString>

// Settings of the library itself, read from its settings file and the environment (the
// environment wins): which database driver to use and the application role's password.
// Settings file: $PCR_CONFIGURACAO, else <config dir>/pontocontrole/pontocontrole.ini with keys
// banco/driver and banco/senha_papel. Environment: PCR_DRIVER, PCR_SENHA_PAPEL.
struct ConfiguracaoBiblioteca
{
    QString driver;      // Qt SQL driver name; QPSQL for the stand-in, QOCI in a plant
    QString senhaPapel;  // never logged or shown

    static ConfiguracaoBiblioteca carrega();
};
