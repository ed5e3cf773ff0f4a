// A Qt host that loads the station library first and creates its own application object
// afterwards, opens a modeless station and ends without LibExit and without unloading.
//   host_aplicacao_tardia BIBLIOTECA TEXTO_CONEXAO
#include <QApplication>
#include <QTimer>

#include <dlfcn.h>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    void *biblioteca = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto dbSync = reinterpret_cast<void (*)(void *, void *, const char *)>(dlsym(biblioteca, "DBSyncXE"));
    auto estacao = reinterpret_cast<void (*)(void *, unsigned int)>(dlsym(biblioteca, "Ex_F_PontoControleRastreabilidade1"));
    QApplication app(argc, argv);
    try {
        dbSync(nullptr, nullptr, argv[2]);
        estacao(nullptr, 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    QTimer::singleShot(200, &app, &QApplication::quit);
    return app.exec();
}
