#pragma once
// The station library's four exports, as a test host finds them once it has loaded the library.
#include <dlfcn.h>

struct ExportacoesEstacao
{
    void *biblioteca = nullptr;
    void (*DBSyncXE)(void *, void *, const char *) = nullptr;
    void (*SetEmpresa)(double) = nullptr;
    void (*Ex_F_PontoControleRastreabilidade1)(void *, unsigned int) = nullptr;
    void (*LibExit)() = nullptr;
    const char *erro = "";

    // Loads the library as the ERP does (its symbols kept local) and finds the four; false with
    // the loader's text in erro when the library or an export is missing.
    bool carrega(const char *caminho)
    {
        biblioteca = dlopen(caminho, RTLD_NOW | RTLD_LOCAL);
        if (!biblioteca) {
            erro = dlerror();
            return false;
        }
        DBSyncXE = reinterpret_cast<decltype(DBSyncXE)>(dlsym(biblioteca, "DBSyncXE"));
        SetEmpresa = reinterpret_cast<decltype(SetEmpresa)>(dlsym(biblioteca, "SetEmpresa"));
        Ex_F_PontoControleRastreabilidade1 = reinterpret_cast<decltype(Ex_F_PontoControleRastreabilidade1)>(
            dlsym(biblioteca, "Ex_F_PontoControleRastreabilidade1"));
        LibExit = reinterpret_cast<decltype(LibExit)>(dlsym(biblioteca, "LibExit"));
        if (!DBSyncXE || !SetEmpresa || !Ex_F_PontoControleRastreabilidade1 || !LibExit) {
            erro = "a biblioteca não exporta as quatro funções";
            return false;
        }
        return true;
    }
};
