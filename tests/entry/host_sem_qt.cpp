// Loads the station library from a program that has no application object of its own,
// connects, sets a company and releases the library; with "sai" it ends without LibExit and
// without unloading the library, as a host that crashes out or forgets them would.
//   host_sem_qt BIBLIOTECA TEXTO_CONEXAO EMPRESA [sai]
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    void *biblioteca = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto dbSync = reinterpret_cast<void (*)(void *, void *, const char *)>(dlsym(biblioteca, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<void (*)(double)>(dlsym(biblioteca, "SetEmpresa"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(biblioteca, "LibExit"));
    int codigo = 0;
    try {
        dbSync(nullptr, nullptr, argv[2]);
        setEmpresa(std::atof(argv[3]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        codigo = 1;
    }
    if (argc > 4 && std::strcmp(argv[4], "sai") == 0)
        return codigo;
    libExit();
    dlclose(biblioteca);
    return codigo;
}
