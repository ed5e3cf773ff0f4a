#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;
class TF_PontoControleRastreabilidade1;

// The library's own application object: owns the data module, the lookup dialogs and the
// modeless stations, so whatever is still alive goes with the library.
class AplicacaoBiblioteca : public QObject
{
    Q_OBJECT
public:
    static AplicacaoBiblioteca &instancia();
    static void inicia();   // start-up, run by the first export
    static void encerra();  // unload: destroys what is left
    // Registers encerra to run at process exit before anything Qt has made so far is destroyed.
    static void encerraNaSaida();

    void DBSyncXE(const QString &textoConexao);
    void SetEmpresa(double empresa);
    void ExibeEstacao(bool modal);
    void LibExit();

private:
    AplicacaoBiblioteca();
    ~AplicacaoBiblioteca() override;
};

// Server and local clocks agree within 0.125 day (3 hours), both ends inclusive.
bool RelogiosConferem(const QDateTime &servidor, const QDateTime &local);

extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;
extern QPointer<TF_PontoControleRastreabilidade1> F_PontoControleRastreabilidade1;
