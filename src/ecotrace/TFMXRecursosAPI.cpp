/*
 * Looks up the address of a named operation in the database and keeps each one found, so a
 * repeated request is answered from memory. The statement is set up on the given connection in one
 * constructor, or on the named database at the first lookup that memory cannot answer. A lookup
 * also leaves the id of its row in FULTIMOIDINTEGRACAO, so that id belongs to the latest request.
 */
#include "ecotrace/TFMXRecursosAPI.h"

#include "database/Consulta.h"
#include "database/Excecao.h"
#include "ecotrace/BancoNomeado.h"

TFMXRecursosAPI::TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, int AIDAPI)
    : FDBNAME(ADBNAME), FNOMEAPI(ANomeAPI), FIDAPI(AIDAPI)
{
}

TFMXRecursosAPI::TFMXRecursosAPI(Conexao *ASQLConnection, const QString &ANomeAPI, int AIDAPI)
    : FSQLConnection(ASQLConnection), FIsDBX(true), FNOMEAPI(ANomeAPI), FIDAPI(AIDAPI)
{
    if (!ASQLConnection)
        throw Excecao(QStringLiteral("Conexão não informada para a API %1").arg(ANomeAPI));
    constroi(*ASQLConnection, AIDAPI);
}

TFMXRecursosAPI::~TFMXRecursosAPI() = default;

void TFMXRecursosAPI::constroi(Conexao &conexao, int idAPI)
{
    FConsulta = std::make_unique<Consulta>(conexao);
    // With id 0 the first half matches the API by name, ignoring case; with an id such as 7 that
    // half yields nothing and the id decides.
    FConsulta->setSql(QStringLiteral(
        "SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE"
        " FROM VORTA_MAT.INTEGRACAO_RECURSO R"
        " JOIN VORTA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"
        " WHERE UPPER(A.NOME) = UPPER(:nome_api) AND :id_api = 0 AND R.NOME_RECURSO = :nome_recurso"
        " UNION"
        " SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE"
        " FROM VORTA_MAT.INTEGRACAO_RECURSO R"
        " JOIN VORTA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"
        " WHERE A.ID_INTEGRACAO_API = :id_api AND R.NOME_RECURSO = :nome_recurso"));
    FConsulta->parametro(QStringLiteral("nome_api"), FNOMEAPI, TipoParametro::Texto);
    FConsulta->parametro(QStringLiteral("id_api"), idAPI, TipoParametro::Inteiro);
}

QString TFMXRecursosAPI::ObtemRecurso(const QString &nomeRecurso)
{
    const auto lido = FLidos.constFind(nomeRecurso);
    if (lido != FLidos.cend()) {
        // Restores the id kept with the address, since another resource may have been looked up in
        // between.
        FULTIMOIDINTEGRACAO = lido->first;
        return lido->second;
    }
    if (!FConsulta)
        constroi(BancoNomeado(FDBNAME), FIDAPI);
    FConsulta->fecha();
    FConsulta->parametro(QStringLiteral("nome_recurso"), nomeRecurso, TipoParametro::Texto);
    FConsulta->abre();
    QString endereco;
    if (FConsulta->eof()) {
        FULTIMOIDINTEGRACAO = 0;
    } else {
        FULTIMOIDINTEGRACAO = FConsulta->campo(0).toInt();
        endereco = FConsulta->campo(3).toString().trimmed();
    }
    FConsulta->fecha();
    // A missing row and a blank address both end here, before the insert, so a failed name is
    // queried again next time.
    if (endereco.isEmpty())
        throw Excecao(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(nomeRecurso));
    FLidos.insert(nomeRecurso, {FULTIMOIDINTEGRACAO, endereco});
    return endereco;
}
