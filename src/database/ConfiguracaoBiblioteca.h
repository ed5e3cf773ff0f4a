#pragma once
#include <QString>

// Settings of the library itself, read from its settings file and the environment (the
// environment wins): which database driver to use, the application role's password, the
// bounds of the connection's waits and the EcoTrace service's certificate authority.
// Settings file: $PCR_CONFIGURACAO, else <config dir>/pontocontrole/pontocontrole.ini with keys
// banco/driver, banco/driver_odbc, banco/senha_papel, banco/espera_bloqueio, banco/limite_comando and
// ecotrace/arquivo_ca. Environment: PCR_DRIVER, PCR_DRIVER_ODBC, PCR_SENHA_PAPEL, PCR_ESPERA_BLOQUEIO,
// PCR_LIMITE_COMANDO, PCR_ECOTRACE_CA.
struct ConfiguracaoBiblioteca
{
    QString driver;      // Qt SQL driver name; QPSQL for the stand-in, QOCI or QODBC in a plant
    QString driverOdbc;  // with QODBC: the ODBC driver's registered name
    QString senhaPapel;  // never logged or shown
    // Why the library must not connect, naming the file and the fix: the settings file may be
    // changed by other users or is not the user's own (then none of its keys is taken), it holds
    // the password but others may read it, or the password is nowhere.
    QString erroConfiguracao;
    int esperaBloqueio = 5;  // seconds a statement waits for another session's lock; 0: no bound
    int limiteComando = 60;  // seconds any statement may run; 0: no bound
    // CA certificates (PEM file) that an https EcoTrace service is verified against instead of
    // the system's store, for a service with a private certificate authority
    QString arquivoCAEcoTrace;

    static ConfiguracaoBiblioteca carrega();
};
