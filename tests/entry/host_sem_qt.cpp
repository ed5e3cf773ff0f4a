// Loads the station library from a program that has no application object of its own,
// connects, sets a company and releases the library; with "sai" it ends without LibExit and
// without unloading the library, as a host that crashes out or forgets them would.
//   host_sem_qt BIBLIOTECA TEXTO_CONEXAO EMPRESA [sai]
#include "ExportacoesEstacao.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    ExportacoesEstacao biblioteca;
    if (!biblioteca.carrega(argv[1])) {
        std::fprintf(stderr, "%s\n", biblioteca.erro);
        return 2;
    }
    int codigo = 0;
    try {
        biblioteca.DBSyncXE(nullptr, nullptr, argv[2]);
        biblioteca.SetEmpresa(std::atof(argv[3]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        codigo = 1;
    }
    if (argc > 4 && std::strcmp(argv[4], "sai") == 0)
        return codigo;
    biblioteca.LibExit();
    dlclose(biblioteca.biblioteca);
    return codigo;
}
