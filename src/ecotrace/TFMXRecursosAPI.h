#pragma once
#include <QHash>
#include <QPair>
#include <QString>

#include <memory>

class Conexao;
class Consulta;

// The resource directory of one API: the address to call for each named operation, read from
// VORTA_MAT.INTEGRACAO_RECURSO with one statement built for the API's name and id. An address is
// read once per directory (a client lives for one use), and ULTIMOIDINTEGRACAO keys the log rows.
class TFMXRecursosAPI
{
public:
    TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, int AIDAPI);
    TFMXRecursosAPI(Conexao *ASQLConnection, const QString &ANomeAPI, int AIDAPI);
    ~TFMXRecursosAPI();
    TFMXRecursosAPI(const TFMXRecursosAPI &) = delete;
    TFMXRecursosAPI &operator=(const TFMXRecursosAPI &) = delete;

    Conexao *SQLConnection() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }
    QString DBNAME() const { return FDBNAME; }
    QString NOMEAPI() const { return FNOMEAPI; }
    int ULTIMOIDINTEGRACAO() const { return FULTIMOIDINTEGRACAO; }
    void setDBNAME(const QString &v) { FDBNAME = v; }
    void setNOMEAPI(const QString &v) { FNOMEAPI = v; }
    void setULTIMOIDINTEGRACAO(int v) { FULTIMOIDINTEGRACAO = v; }

    QString EscalaAbate() { return ObtemRecurso(QStringLiteral("EscalaAbate")); }
    QString EnviaCorrelacionamentoAbate() { return ObtemRecurso(QStringLiteral("EnviaCorrelacionamentoAbate")); }
    QString CancelaPeso() { return ObtemRecurso(QStringLiteral("CancelaPeso")); }
    QString CancelaPesoMorto() { return ObtemRecurso(QStringLiteral("CancelaPesoMorto")); }
    QString AtualizaPesoResgate() { return ObtemRecurso(QStringLiteral("AtualizaPesoResgate")); }
    QString AtualizaPeso() { return ObtemRecurso(QStringLiteral("AtualizaPeso")); }
    QString EnviaClassificacaoAbate() { return ObtemRecurso(QStringLiteral("EnviaClassificacaoAbate")); }
    QString SolicitaCodigoBarras() { return ObtemRecurso(QStringLiteral("SolicitaCodigoBarras")); }
    QString ConsultaSequencialIA() { return ObtemRecurso(QStringLiteral("ConsultaSequencial")); }

    // The trimmed address of the resource; raises "<name> , Recurso não encontrado/não
    // cadastrado" when there is no row or the address is empty.
    QString ObtemRecurso(const QString &nomeRecurso);

    // The resources read so far (name -> ID_INTEGRACAO_RECURSO and address), and the same handed
    // to a new directory of the same API, which then does not read them again.
    using Lidos = QHash<QString, QPair<int, QString>>;
    Lidos RecursosLidos() const { return FLidos; }
    void ConheceRecursos(const Lidos &lidos) { FLidos.insert(lidos); }

private:
    void constroi(Conexao &conexao, int idAPI);

    Conexao *FSQLConnection = nullptr;
    bool FIsDBX = false;
    QString FDBNAME;
    QString FNOMEAPI;
    int FULTIMOIDINTEGRACAO = 0;
    int FIDAPI = 0;
    std::unique_ptr<Consulta> FConsulta;
    // resource name -> (ID_INTEGRACAO_RECURSO, address) of the rows already read
    Lidos FLidos;
};
