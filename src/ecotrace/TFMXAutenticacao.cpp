/*
 * Reads a web API's user, password and URL and a company's CNPJ from the database, and splits the
 * URL into host and port. Both constructors load through carrega and then call DivideURL; they
 * differ in the binding they keep. The two binding setters switch between name and connection
 * without reading the configuration again.
 */
#include "ecotrace/TFMXAutenticacao.h"

#include "database/Consulta.h"
#include "database/Excecao.h"
#include "ecotrace/BancoNomeado.h"

TFMXAutenticacao::TFMXAutenticacao(const QString &ADBNAME, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI)
{
    carrega(BancoNomeado(ADBNAME), ACodigoEmpresa, ANomeAPI, AIDAPI);
    // carrega leaves the URL empty when no row matches, so this covers both an unregistered API
    // and a blank URL.
    if (FBASEURL.trimmed().isEmpty())
        throw Excecao(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    DivideURL(FBASEURL, FHOST, FPORTA);
    FDBNAME = ADBNAME;
    FIsDBX = false;
}

TFMXAutenticacao::TFMXAutenticacao(Conexao *ASQLConnection, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI)
{
    if (!ASQLConnection)
        throw Excecao(QStringLiteral("Conexão não informada para a API %1").arg(ANomeAPI));
    carrega(*ASQLConnection, ACodigoEmpresa, ANomeAPI, AIDAPI);
    DivideURL(FBASEURL, FHOST, FPORTA);
    // Kept as a plain pointer and not owned; the connection must outlive its use through
    // SQLCONNECTION().
    FSQLCONNECTION = ASQLConnection;
    FIsDBX = true;
}

void TFMXAutenticacao::setDBNAME(const QString &v)
{
    if (v == FDBNAME)
        return;
    FDBNAME = v;
    FSQLCONNECTION = nullptr;
    FIsDBX = false;
}

void TFMXAutenticacao::setSQLCONNECTION(Conexao *v)
{
    if (v == FSQLCONNECTION)
        return;
    FSQLCONNECTION = v;
    FIsDBX = true;
    FDBNAME.clear();
}

void TFMXAutenticacao::DivideURL(const QString &url, QString &host, QString &porta)
{
    const qsizetype barras = url.indexOf(QLatin1String("//"));
    const QString resto = barras >= 0 ? url.mid(barras + 2) : url.mid(1);
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos >= 0) {
        host = resto.left(doisPontos);
        porta = resto.mid(doisPontos + 1, 10);
    } else {
        host = resto;
        // Drops what an earlier split may have left in the caller's variable.
        porta.clear();
    }
}

void TFMXAutenticacao::carrega(Conexao &conexao, int codigoEmpresa, const QString &nomeAPI, int idAPI)
{
    Consulta q(conexao);
    q.setSql(QStringLiteral("SELECT CGC FROM VORTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo_empresa"));
    q.parametro(QStringLiteral("codigo_empresa"), codigoEmpresa, TipoParametro::Inteiro);
    q.abre();
    if (!q.eof()) {
        QString cgc = q.campo(0).toString();
        // "12.345.678/0001-90" becomes "12345678000190". Without a company row the field stays
        // empty.
        FCNPJ = cgc.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    }
    // An id of 0 searches by name; any other id switches off the first half and searches by id.
    // Only the column is upper-cased, so the name must arrive in capitals.
    q.setSql(QStringLiteral("SELECT USUARIO, SENHA, URL FROM VORTA_MAT.INTEGRACAO_API"
                            " WHERE UPPER(NOME) = :nome AND :id = 0"
                            " UNION"
                            " SELECT USUARIO, SENHA, URL FROM VORTA_MAT.INTEGRACAO_API"
                            " WHERE ID_INTEGRACAO_API = :id"));
    q.parametro(QStringLiteral("nome"), nomeAPI, TipoParametro::Texto);
    q.parametro(QStringLiteral("id"), idAPI, TipoParametro::Inteiro);
    q.abre();
    if (!q.eof()) {
        FEMAIL = q.campo(0).toString();
        FSENHA = q.campo(1).toString();
        FBASEURL = q.campo(2).toString();
    }
    q.fecha();
}
