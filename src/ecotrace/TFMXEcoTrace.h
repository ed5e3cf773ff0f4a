#pragma once
#include "ecotrace/ClienteHttp.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class Conexao;
class ConjuntoDados;
class TFMXAutenticacao;
class TFMXRecursosAPI;
class TListaMapeamento;

// Kind of the operation under way; the log uses it.
enum class TIntegracao {
    tiCorrelacionamento,
    tiClassificacaoAbate,
    tiCodigoDeBarra,
    tiPesoResgate,
    tiEscalaAbate,
    tiCancelaPeso,
    tiCancelaPesoMorto,
    tiAtualizaPeso,
    tiConsultaSequencialIA
};

// The client of the EcoTrace web API: authentication, the two transports (an x-access-token
// client and a bearer-token one), one integration-log row per answer or failed attempt, and the
// traceability operations, each retried up to three times. Every address comes from the
// database of its binding. One client serves one caller for one use.
class TFMXEcoTrace
{
public:
    // Neither argument is used: every address comes from the database.
    TFMXEcoTrace(const QString &ABaseURL, int APorta);
    ~TFMXEcoTrace();
    TFMXEcoTrace(const TFMXEcoTrace &) = delete;
    TFMXEcoTrace &operator=(const TFMXEcoTrace &) = delete;

    QString SeqCodBarras() const { return FSeqCodBarras; }
    QString LoteCodBarras() const { return FLoteCodBarras; }
    QString BandaCodBarras() const { return FBandaCodBarras; }
    QString Identificador() const { return FIdentificador; }
    QString MSGRetorno() const { return FMSGRetorno; }
    QString DataBaseNameLog() const { return FDataBaseNameLog; }
    int CodigoEmpresaAutenticacao() const { return FCodigoEmpresaAutenticacao; }
    int IdApiIntegracao() const { return FIdApiIntegracao; }
    Conexao *SQLConexao() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }
    TIntegracao Integracao() const { return FIntegracao; }
    TFMXRecursosAPI *RecursoAPI() const { return FRecursoAPI.get(); }

    void setSeqCodBarras(const QString &v) { FSeqCodBarras = v; }
    void setLoteCodBarras(const QString &v) { FLoteCodBarras = v; }
    void setBandaCodBarras(const QString &v) { FBandaCodBarras = v; }
    void setIdentificador(const QString &v) { FIdentificador = v; }
    void setMSGRetorno(const QString &v) { FMSGRetorno = v; }
    void setCodigoEmpresaAutenticacao(int v) { FCodigoEmpresaAutenticacao = v; }
    // Set it before the binding: the resource directory is built with the id it holds then.
    void setIdApiIntegracao(int v) { FIdApiIntegracao = v; }
    void setDataBaseNameLog(const QString &v);
    void setSQLConexao(Conexao *v);
    void SetServico(const QString &v) { FServico = v; }
    // A configuration the caller has just read for this client's binding and company (API looked
    // up by name): the next authentication by name uses it instead of reading it again.
    void UsaConfiguracao(std::unique_ptr<TFMXAutenticacao> ACfg);

    // Authentication: the token for the operations' requests.
    QString AutenticacaoEcoTraceMETODO();
    QString AutenticacaoExceptionEcoTraceMETODO();
    QString AutenticacaoExceptionEcoTraceMETODO_IA();

    // Transports: the answer goes to MSGRetorno; failures raise.
    bool RequisicaoHTTP(const QString &AToken, const QString &ATexto);
    bool RequisicaoREST(const QString &AToken, const QString &ATexto);

    // {"msg":"<text>","success":false}, the text inserted as it is.
    static QString MontaJSONErro(const QString &AErro);
    // One log row for an answer (none for an empty one); never raises.
    void GravaLogIntegracao(const QString &AEnviado, const QString &ARetorno);

    // Per-kind steps: kind, resource address, transport.
    bool ExecutaCorrelacionamento(const QString &AToken, const QString &AJSON);
    bool ExecutaClassificacaoAbate(const QString &AToken, const QString &AJSON);
    bool ExecutaCodigoBarras(const QString &AToken, const QString &AConsulta);
    bool ExecutaPesoResgate(const QString &AToken, const QString &AJSON);
    bool ExecutaEscalaAbate(const QString &AToken, const QString &AJSON);
    bool ExecutaCancelaPeso(const QString &AToken, const QString &AJSON);
    bool ExecutaCancelaPesoMorto(const QString &AToken);
    bool ExecutaAtualizaPeso(const QString &AToken, const QString &AJSON);
    bool ExecutaConsultaSequencialIA(const QString &AToken, const QString &AConsulta);

    // Column-to-JSON builders (see TDeDadosParaJSON.h).
    QString DataSetParaJSON(const ConjuntoDados *ADataSet, const TListaMapeamento *ALista,
                            const QString &ANotasFiscais = QString(), bool AIncluiNotas = false) const;
    QString DataSetParaJSONArray(ConjuntoDados *ADataSet, const TListaMapeamento *ALista) const;
    // Stores a barcode answer in VORTA_PEC.CARCACA_PESAGEM_ECOTRACE (named binding only).
    void GravaCodigoBarras(const QString &AResposta, int AIdCarcacaPesagem);
    // "yyyy/mm/dd" -> "dd/mm/yyyy"
    static QString ConverteDataAbate(const QString &AData);

    // Operations: the "sent" result.
    bool EnviaCorrelacionamentoAbateEcotraceMETODO(ConjuntoDados *ADataSet);
    bool EnviaClassificaoAbateEcotraceMETODO(ConjuntoDados *ADataSet);
    bool SolicitaCodigoBarrasEcotraceMETODO(ConjuntoDados *ADataSet);
    bool EscalaAbateEcotraceMETODO(ConjuntoDados *ADataSet, ConjuntoDados *ANotaFiscalDS);
    bool CancelaPesoEcotraceMETODO(ConjuntoDados *ADataSet);
    bool CancelaPesoMortoEcotraceMETODO();
    bool AtualizaPesoResgateEcotraceMETODO(ConjuntoDados *ADataSet);
    bool AtualizaPesoEcotraceMETODO(ConjuntoDados *ADataSet);
    bool ConsultaSequencialMETODO_IA(const QDateTime &ADataAbate, const QString &ASequencia, int ABanda,
                                     QString &ARetorno);

private:
    std::unique_ptr<TFMXAutenticacao> carregaConfiguracao(int idAPI);
    // The text of any error the steps raise.
    static QString textoDoErro(const std::exception &e);
    TFMXRecursosAPI &recursos();
    QString mensagemFalhaRede(const QString &mensagem) const;
    QString comPrefixoEscala(const QString &mensagem) const;
    bool executaServico(TIntegracao tipo, const QString &endereco, const QString &AToken, const QString &ATexto);
    bool executaServicoIA(TIntegracao tipo, const QString &endereco, const QString &AToken, const QString &ATexto);
    // Up to three attempts of (token, step), each logged; the last attempt's error when all fail.
    bool tentativas(const std::function<QString()> &autentica, const std::function<void(const QString &)> &passo,
                    const QString &enviado, QString *ultimoErro = nullptr);
    bool enviaObjeto(ConjuntoDados *ADataSet, const TListaMapeamento *lista, bool (TFMXEcoTrace::*passo)(const QString &, const QString &),
                     const QString &textoProblema, const QString &metodo);

    QString FSeqCodBarras;
    QString FLoteCodBarras;
    QString FBandaCodBarras;
    QString FIdentificador;
    ClienteHttp FRestClient;
    QString FMSGRetorno;
    QString FServico;
    QString FDataBaseNameLog;
    std::unique_ptr<TFMXRecursosAPI> FRecursoAPI;
    int FCodigoEmpresaAutenticacao = 0;
    int FIdApiIntegracao = 0;
    Conexao *FSQLConnection = nullptr;
    bool FIsDBX = false;
    TIntegracao FIntegracao = TIntegracao::tiCorrelacionamento;
    // second transport (bearer token); its time-outs are longer, as a REST client's are, and its
    // whole request is bounded by its read time-out
    ClienteHttp RESTClient{1000, 10000, 10000};
    std::unique_ptr<TFMXAutenticacao> FConfiguracaoDada;
};
