#include "entry/Exportacoes.h"

#include "entry/Biblioteca.h"

#include <QString>

// Errors are not caught here: they reach the host as exceptions (std::exception, with the
// message in what()).

namespace {
// On every way out of an export, whatever Qt made during it is released after the library.
struct EncerraDepois
{
    ~EncerraDepois() { AplicacaoBiblioteca::encerraNaSaida(); }
};
} // namespace

void DBSyncXE(void *, void *, const char *textoConexao)
{
    const EncerraDepois depois;
    AplicacaoBiblioteca::instancia().DBSyncXE(QString::fromLocal8Bit(textoConexao ? textoConexao : ""));
}

void SetEmpresa(double empresa)
{
    const EncerraDepois depois;
    AplicacaoBiblioteca::instancia().SetEmpresa(empresa);
}

void Ex_F_PontoControleRastreabilidade1(void *, unsigned int modal)
{
    const EncerraDepois depois;
    AplicacaoBiblioteca::instancia().ExibeEstacao((modal & 0xFFu) != 0);
}

void LibExit(void) { AplicacaoBiblioteca::instancia().LibExit(); }

namespace {
// Unload of the shared library. The start-up runs at the first export (AplicacaoBiblioteca::instancia),
// once the host has or has not made its application object.
__attribute__((destructor)) void aoDescarregar() { AplicacaoBiblioteca::encerra(); }
} // namespace
