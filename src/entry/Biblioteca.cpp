#include "entry/Biblioteca.h"

#include "database/Consulta.h"
#include "database/FormatoData.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "entry/TextoConexao.h"
#include "forms/Caixas.h"
#include "forms/TF_PesquisaGlobal7.h"
#include "forms/TF_PesquisaGlobal7Report.h"
#include "platform/Plataforma.h"
#include "station/TF_PontoControleRastreabilidade1.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QList>

#include <cstdlib>

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;
TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;
QPointer<TF_PontoControleRastreabilidade1> F_PontoControleRastreabilidade1;

namespace {
AplicacaoBiblioteca *g_instancia = nullptr;
// Set when the host had no application object and the library made one.
QApplication *g_aplicacaoPropria = nullptr;
// Set while the host's own application object is to release the library's objects when it goes.
bool g_rotinaNaAplicacaoDoHost = false;
// Modeless stations live until the library is unloaded.
QList<QPointer<TF_PontoControleRastreabilidade1>> g_estacoesNaoModais;

constexpr qint64 kToleranciaMs = 3LL * 60 * 60 * 1000; // 0.125 day
} // namespace

bool RelogiosConferem(const QDateTime &servidor, const QDateTime &local)
{
    const qint64 diferenca = servidor.msecsTo(local);
    return diferenca >= -kToleranciaMs && diferenca <= kToleranciaMs;
}

namespace {
// The host's application object is being destroyed (the host may end without LibExit and without
// unloading the library): the library's windows and connection go while it still exists.
void aoFimDaAplicacaoDoHost()
{
    g_rotinaNaAplicacaoDoHost = false;
    AplicacaoBiblioteca::encerra();
}
} // namespace

AplicacaoBiblioteca &AplicacaoBiblioteca::instancia()
{
    if (!g_instancia)
        inicia();
    return *g_instancia;
}

AplicacaoBiblioteca::AplicacaoBiblioteca() { setObjectName(QStringLiteral("AplicacaoBiblioteca")); }

AplicacaoBiblioteca::~AplicacaoBiblioteca()
{
    for (const auto &estacao : std::as_const(g_estacoesNaoModais))
        delete estacao.data();
    g_estacoesNaoModais.clear();
    LibExit();
}

void AplicacaoBiblioteca::inicia()
{
    if (g_instancia)
        return;
    // Run at the first export rather than at load, so a host that makes its application object
    // after loading the library has it used, not a second one made beside it.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "pontocontrole";
        static char *argv[] = {nome, nullptr};
        g_aplicacaoPropria = new QApplication(argc, argv);
    } else if (!g_rotinaNaAplicacaoDoHost) {
        qAddPostRoutine(&aoFimDaAplicacaoDoHost);
        g_rotinaNaAplicacaoDoHost = true;
    }
    // Qt's SQL module registers a routine with the application object at its first use, and
    // nothing removes it: were the module unloaded with this library while the host's
    // application object lives on, the host would crash at its exit. It stays loaded, as the
    // database driver plugins do once loaded.
    plataforma::mantemCarregadaAteOFim(reinterpret_cast<const void *>(&QSqlDatabase::drivers));
    // Load-time tables of the modules first: the EcoTrace mapping lists.
    CriaListasMapeamento();
    g_instancia = new AplicacaoBiblioteca();
    // The grid and edit controls need no start-up call here.
    Global_Library = new TGlobal_Library(g_instancia);
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7();
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report();
    DefineFormatoDataCurta(QStringLiteral("dd/MM/yyyy"));
    encerraNaSaida();
}

void AplicacaoBiblioteca::encerraNaSaida()
{
    // A host may end without LibExit and without unloading the library. Exit handlers, and the
    // objects Qt makes on first use (the SQL driver's, the widgets'), go in the reverse order of
    // their registration, so the release registered again after each export (see Exportacoes.cpp)
    // runs while everything that export used still exists: the session's statements are released
    // on their connection, not left behind. Later calls find nothing left; on unloading, the
    // registrations run first as well.
    std::atexit(&AplicacaoBiblioteca::encerra);
}

void AplicacaoBiblioteca::encerra()
{
    // Unloaded while the host's application object lives on: it must not call into unloaded code.
    if (g_rotinaNaAplicacaoDoHost) {
        qRemovePostRoutine(&aoFimDaAplicacaoDoHost);
        g_rotinaNaAplicacaoDoHost = false;
    }
    delete g_instancia;
    g_instancia = nullptr;
    delete g_aplicacaoPropria;
    g_aplicacaoPropria = nullptr;
}

void AplicacaoBiblioteca::DBSyncXE(const QString &textoConexao)
{
    const TextoConexao texto(textoConexao);
    Conexao &conexao = ConexaoGlobal();
    conexao.setDatabase(texto.valor(QStringLiteral("SERVER NAME")));
    conexao.setUserName(texto.valor(QStringLiteral("USER NAME")));
    conexao.setPassword(texto.valor(QStringLiteral("PASSWORD")));
    conexao.setParametro(QStringLiteral("DEFAULT COMPANY"), texto.valor(QStringLiteral("DEFAULT COMPANY")));
    conexao.setEmpresaDefinida(std::nullopt);
    conexao.abre();
}

void AplicacaoBiblioteca::SetEmpresa(double empresa)
{
    ConexaoGlobal();
    Global_Library->SetEmpresa(empresa);
}

void AplicacaoBiblioteca::ExibeEstacao(bool modal)
{
    auto *estacao = new TF_PontoControleRastreabilidade1();
    F_PontoControleRastreabilidade1 = estacao;
    QDateTime servidor;
    try {
        servidor = DataHoraServidor();
    } catch (...) {
        delete estacao;
        throw;
    }
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        g_estacoesNaoModais << estacao;
        estacao->show();
        return;
    }
    // The station is destroyed whichever way the modal call ends.
    const std::unique_ptr<TF_PontoControleRastreabilidade1> dono(estacao);
    if (!RelogiosConferem(servidor, local)) {
        Caixas::atual().mensagem(Caixas::Icone::Advertencia, QString(),
                                 QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    estacao->exec();
}

void AplicacaoBiblioteca::LibExit()
{
    delete F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    delete F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    delete Global_Library;
    Global_Library = nullptr;
    LiberaListasMapeamento();
    // The grid and edit controls need no shut-down call here.
}
