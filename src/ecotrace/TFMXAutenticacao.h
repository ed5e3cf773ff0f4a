#pragma once
#include <QString>

class Conexao;

// The configuration of one web API for one company, read once by the constructor: the API user
// and password, the company's CNPJ (digits only) and the API's URL split into host and port.
// Bound either to an open connection (IsDBX) or to a database known by name.
class TFMXAutenticacao
{
public:
    TFMXAutenticacao(const QString &ADBNAME, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI);
    TFMXAutenticacao(Conexao *ASQLConnection, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI);

    QString EMAIL() const { return FEMAIL; }
    QString SENHA() const { return FSENHA; }
    QString CNPJ() const { return FCNPJ; }
    QString DBNAME() const { return FDBNAME; }
    QString PORTA() const { return FPORTA; }
    QString HOST() const { return FHOST; }
    QString BASEURL() const { return FBASEURL; }
    Conexao *SQLCONNECTION() const { return FSQLCONNECTION; }
    bool IsDBX() const { return FIsDBX; }

    void setEMAIL(const QString &v) { FEMAIL = v; }
    void setSENHA(const QString &v) { FSENHA = v; }
    void setCNPJ(const QString &v) { FCNPJ = v; }
    void setPORTA(const QString &v) { FPORTA = v; }
    void setHOST(const QString &v) { FHOST = v; }
    void setBASEURL(const QString &v) { FBASEURL = v; }
    void setDBNAME(const QString &v);
    void setSQLCONNECTION(Conexao *v);

    // HOST and PORTA of a URL: the text after the first "//" (or the URL less its first
    // character), split at its first ":" with at most ten characters of port.
    static void DivideURL(const QString &url, QString &host, QString &porta);

private:
    void carrega(Conexao &conexao, int codigoEmpresa, const QString &nomeAPI, int idAPI);

    QString FEMAIL;
    QString FSENHA;
    QString FCNPJ;
    QString FDBNAME;
    QString FPORTA;
    QString FHOST;
    QString FBASEURL;
    Conexao *FSQLCONNECTION = nullptr;
    bool FIsDBX = false;
};
