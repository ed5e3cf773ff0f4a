// A Qt host that loads the station library first and creates its own application object
// afterwards, opens a modeless station and ends without LibExit and without unloading.
//   host_aplicacao_tardia BIBLIOTECA TEXTO_CONEXAO
#include "ExportacoesEstacao.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    ExportacoesEstacao biblioteca;
    if (!biblioteca.carrega(argv[1])) {
        std::fprintf(stderr, "%s\n", biblioteca.erro);
        return 2;
    }
    QApplication app(argc, argv);
    try {
        biblioteca.DBSyncXE(nullptr, nullptr, argv[2]);
        biblioteca.Ex_F_PontoControleRastreabilidade1(nullptr, 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
        return 1;
    }
    QTimer::singleShot(200, &app, &QApplication::quit);
    return app.exec();
}
