/*
 * Logs in to the EcoTrace web service, sends it JSON and records the outcome in the database. A
 * database binding, by name or by connection, comes first, because the service addresses are read
 * through it. The caller then gets a token from one of the login methods and passes it to an
 * Executa method, which notes the operation in FIntegracao, finds its address and sends the
 * request; the answer ends up in FMSGRetorno. GravaLogIntegracao reads the same FIntegracao and
 * binding, so it has to run before the next operation starts.
 */
#include "ecotrace/TFMXEcoTrace.h"

#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "ecotrace/BancoNomeado.h"
#include "ecotrace/JsonEcoTrace.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "ecotrace/TFMXAutenticacao.h"
#include "ecotrace/TFMXRecursosAPI.h"

namespace {
// Replaces the whole text of a failure that mentions a socket error.
const QString kSocketError = QStringLiteral("Socket Error - Servidor não Localizado");
const QString kPrefixoEscala = QStringLiteral(
    "Não foi possível fechar a Escala de Abate porque houve falha na comunicação! Por favor, contacte o Setor de TI!");

// Body of an HTTP error answer: its "error", "message" (or, where given, "code") member, else
// nothing.
std::optional<QString> membroDeErro(const QByteArray &corpo, bool comCodigo)
{
    const std::optional<Json> j = TentaLerObjetoJSON(QString::fromUtf8(corpo));
    if (!j)
        return std::nullopt;
    // The order is the priority: "error" wins over "message". "code" comes last, so the break
    // below skips nothing else.
    for (const char *nome : {"error", "message", "code"}) {
        if (!comCodigo && QLatin1String(nome) == QLatin1String("code"))
            break;
        if (auto v = MembroTextoOpcional(*j, nome))
            return v;
    }
    return std::nullopt;
}

// An outside text as it may be shown or logged: at most a screenful.
QString cortado(const QString &texto)
{
    // Counted in UTF-16 units before the mark is added, so a cut text is 1006 long.
    constexpr qsizetype kLimite = 1000;
    return texto.size() <= kLimite ? texto : texto.left(kLimite) + QStringLiteral(" [...]");
}

// What a refusal says: the member of its body that tells the error, else the body itself, else
// its status.
QString textoDaRecusa(const RespostaHttp &r, bool comCodigo)
{
    if (const auto m = membroDeErro(r.corpo, comCodigo))
        return cortado(*m);
    if (!r.corpo.isEmpty())
        return cortado(QString::fromUtf8(r.corpo));
    return QStringLiteral("O serviço respondeu com o status HTTP %1").arg(r.status);
}

// A text the database can store: PostgreSQL text holds no NUL (the UTF-8 is already valid, as
// every answer is decoded with replacement).
QString armazenavel(const QString &texto)
{
    QString r = texto;
    // Replaces instead of removing, so the text keeps its length and the spot stays visible.
    r.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
    return r;
}

// " Mensagem: " and the "message" of a refusal's body (the body itself when it has none), or the
// text for an empty body.
QString mensagemDaRecusa(const QByteArray &corpo, const QString &semCorpo)
{
    if (corpo.isEmpty())
        return semCorpo;
    const std::optional<Json> j = TentaLerObjetoJSON(QString::fromUtf8(corpo));
    const std::optional<QString> m = j ? MembroTextoOpcional(*j, "message") : std::nullopt;
    // Starts with a space because callers append it straight to the status, as in "Código: 401
    // Mensagem: ...".
    return QStringLiteral(" Mensagem: ") + cortado(m.value_or(QString::fromUtf8(corpo)));
}

// Leaves exactly one slash at the joint, however the two parts are registered: "base//" and
// "/auth/get-token" give "base/auth/get-token".
QString urlRecurso(const QString &base, const QString &recurso)
{
    QString b = base.trimmed();
    while (b.endsWith(u'/'))
        b.chop(1);
    QString r = recurso.trimmed();
    while (r.startsWith(u'/'))
        r.remove(0, 1);
    return b + u'/' + r;
}

void preparaCabecalhosAutenticacao(ClienteHttp &http)
{
    // FRestClient also carries the operations, which add a token header; an old token should not
    // go out with a login.
    http.limpaCabecalhos();
    http.adicionaCabecalho("Cache-Control", "no-cache");
    http.adicionaCabecalho("Content-Type", "application/json");
}

// The logins through FRestClient send the CNPJ; the one through RESTClient sends only the e-mail
// and password.
QByteArray corpoAutenticacao(const TFMXAutenticacao &cfg, bool comCnpj)
{
    Json j = Json::object();
    if (comCnpj)
        j["cnpj"] = cfg.CNPJ().toStdString();
    j["email"] = cfg.EMAIL().toStdString();
    j["password"] = cfg.SENHA().toStdString();
    return EscreveJSON(j).toUtf8();
}
} // namespace

TFMXEcoTrace::TFMXEcoTrace(const QString &ABaseURL, int APorta)
{
    // Both arguments are ignored: the address comes from the configuration read at login and from
    // the registered resources.
    Q_UNUSED(ABaseURL);
    Q_UNUSED(APorta);
}

// Defined here, where the classes held by the unique_ptr members are complete and can be deleted.
TFMXEcoTrace::~TFMXEcoTrace() = default;

QString TFMXEcoTrace::textoDoErro(const std::exception &e)
{
    // Excecao carries its message as a QString; the text of other exceptions is read as UTF-8.
    if (const auto *x = dynamic_cast<const Excecao *>(&e))
        return x->mensagem();
    return QString::fromUtf8(e.what());
}

void TFMXEcoTrace::setDataBaseNameLog(const QString &v)
{
    if (v == FDataBaseNameLog)
        return;
    FDataBaseNameLog = v;
    // Takes FIdApiIntegracao as it stands now, and an unchanged name returns above without
    // rebuilding, so the id should be set before the name.
    FRecursoAPI = std::make_unique<TFMXRecursosAPI>(v, QStringLiteral("ECOTRACE"), FIdApiIntegracao);
    FSQLConnection = nullptr;
    FIsDBX = false;
}

void TFMXEcoTrace::setSQLConexao(Conexao *v)
{
    if (v == FSQLConnection)
        return;
    FDataBaseNameLog.clear();
    FSQLConnection = v;
    FIsDBX = true;
    // A null connection also drops the resources, after which recursos() raises instead of using
    // the old binding.
    FRecursoAPI = v ? std::make_unique<TFMXRecursosAPI>(v, QStringLiteral("ECOTRACE"), FIdApiIntegracao) : nullptr;
}

TFMXRecursosAPI &TFMXEcoTrace::recursos()
{
    if (!FRecursoAPI)
        throw Excecao(QStringLiteral("Cliente EcoTrace sem banco de dados"));
    return *FRecursoAPI;
}

// Takes ownership. The configuration serves one load at most; see carregaConfiguracao.
void TFMXEcoTrace::UsaConfiguracao(std::unique_ptr<TFMXAutenticacao> ACfg) { FConfiguracaoDada = std::move(ACfg); }

std::unique_ptr<TFMXAutenticacao> TFMXEcoTrace::carregaConfiguracao(int idAPI)
{
    // Moving it out leaves the member null, so the next call reads the database. A call with any
    // other id discards the given configuration unused.
    if (FConfiguracaoDada && idAPI == 0)
        return std::move(FConfiguracaoDada);
    FConfiguracaoDada.reset();
    // The name goes first; a connection counts only when no name is set.
    if (!FDataBaseNameLog.isEmpty())
        return std::make_unique<TFMXAutenticacao>(FDataBaseNameLog, FCodigoEmpresaAutenticacao, QStringLiteral("ECOTRACE"), idAPI);
    if (FIsDBX && FSQLConnection)
        return std::make_unique<TFMXAutenticacao>(FSQLConnection, FCodigoEmpresaAutenticacao, QStringLiteral("ECOTRACE"), idAPI);
    throw Excecao(QStringLiteral("Cliente EcoTrace sem banco de dados"));
}

QString TFMXEcoTrace::mensagemFalhaRede(const QString &mensagem) const
{
    // The comparison ignores case; other messages pass through unchanged.
    return mensagem.toUpper().contains(QLatin1String("SOCKET ERROR")) ? kSocketError : mensagem;
}

QString TFMXEcoTrace::comPrefixoEscala(const QString &mensagem) const
{
    // Only the slaughter schedule gets the prefix, set off from the cause by a carriage return.
    return FIntegracao == TIntegracao::tiEscalaAbate ? kPrefixoEscala + u'\r' + mensagem : mensagem;
}

// ---- authentication -------------------------------------------------------------------------

QString TFMXEcoTrace::AutenticacaoEcoTraceMETODO()
{
    preparaCabecalhosAutenticacao(FRestClient);
    // Loaded once, outside the loop, because a configuration given by UsaConfiguracao is handed
    // out a single time.
    const std::unique_ptr<TFMXAutenticacao> cfg = carregaConfiguracao(0);
    const QByteArray corpo = corpoAutenticacao(*cfg, true);
    std::optional<QByteArray> resposta;
    // Up to three attempts without a pause, ending at the first success. Each failure is logged,
    // and after the third the method returns an empty token, so the caller must test for one.
    for (int tentativa = 0; tentativa < 3 && !resposta; ++tentativa) {
        QString erro;
        try {
            FRestClient.setMetodo("POST");
            const RespostaHttp r =
                FRestClient.requisita(cfg->BASEURL().trimmed() + QStringLiteral("/Ecotrace/Autenticacao"), {}, corpo);
            if (!r.sucesso())
                erro = textoDaRecusa(r, true);
            else
                resposta = r.corpo;
        } catch (const std::exception &e) {
            // A network failure counts as a failed attempt like a refusal, so the loop goes on.
            erro = mensagemFalhaRede(textoDoErro(e));
        }
        if (!resposta)
            GravaLogIntegracao(QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
                               QStringLiteral("{\"msg\": \"%1\", \"success\": false}").arg(erro));
    }
    if (!resposta)
        return QString();
    return MembroTexto(LeObjetoJSON(QString::fromUtf8(*resposta)), "token");
}

// One attempt with no logging: network failures and refusals reach the caller as an Excecao.
QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO()
{
    preparaCabecalhosAutenticacao(FRestClient);
    const std::unique_ptr<TFMXAutenticacao> cfg = carregaConfiguracao(0);
    const QByteArray corpo = corpoAutenticacao(*cfg, true);
    RespostaHttp r;
    try {
        FRestClient.setMetodo("POST");
        r = FRestClient.requisita(cfg->BASEURL().trimmed() + QStringLiteral("/Ecotrace/Autenticacao"), {}, corpo);
    } catch (const std::exception &e) {
        throw Excecao(QStringLiteral("Autenticação falhou: ") + mensagemFalhaRede(textoDoErro(e)));
    }
    if (!r.sucesso()) {
        // An "error" or "message" from the service is raised without a prefix. A body holding only
        // "code" is not taken here, so {"code":5} is raised whole after "Autenticação falhou: ".
        if (const auto m = membroDeErro(r.corpo, false))
            throw Excecao(cortado(*m));
        throw Excecao(QStringLiteral("Autenticação falhou: ") + textoDaRecusa(r, false));
    }
    // An empty success body gives an empty token instead of going to the JSON parser.
    if (r.corpo.isEmpty())
        return QString();
    return MembroTexto(LeObjetoJSON(QString::fromUtf8(r.corpo)), "token");
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO_IA()
{
    RESTClient.reinicia();
    // Uses FIdApiIntegracao, where the other two logins pass 0 and so search by name.
    const std::unique_ptr<TFMXAutenticacao> cfg = carregaConfiguracao(FIdApiIntegracao);
    RESTClient.setMetodo("POST");
    RESTClient.adicionaCabecalho("Content-Type", "application/json");
    const RespostaHttp r =
        RESTClient.requisita(urlRecurso(cfg->BASEURL(), QStringLiteral("/auth/get-token")), {}, corpoAutenticacao(*cfg, false));
    // Stricter than the logins above: any status other than 200 is a refusal, 204 included.
    if (r.status != 200)
        throw Excecao(QStringLiteral("Autenticação falhou. Código: %1").arg(r.status)
                      + mensagemDaRecusa(r.corpo, QStringLiteral(" Mensagem:  Erro desconhecido")));
    return MembroTexto(LeObjetoJSON(QString::fromUtf8(r.corpo)), "token");
}

// ---- transports -----------------------------------------------------------------------------

bool TFMXEcoTrace::RequisicaoHTTP(const QString &AToken, const QString &ATexto)
{
    FRestClient.limpaCabecalhos();
    FRestClient.adicionaCabecalho("Cache-Control", "no-cache");
    FRestClient.adicionaCabecalho("Content-type", "application/json");
    FRestClient.adicionaCabecalho("x-access-token", AToken.toUtf8());
    const QByteArray texto = ATexto.toUtf8();
    // The method is not set here but taken as the client was left, and a login leaves it at POST.
    // A caller that wants GET must set it after logging in.
    const bool get = FRestClient.metodo() == "GET";
    RespostaHttp r;
    try {
        // GET carries the text as the query with an empty body; other methods carry it as the
        // body. FServico is used as the complete address.
        r = FRestClient.requisita(FServico, get ? texto : QByteArray(), get ? QByteArray() : texto);
    } catch (const std::exception &e) {
        throw Excecao(comPrefixoEscala(mensagemFalhaRede(textoDoErro(e))));
    }
    if (!r.sucesso())
        throw Excecao(comPrefixoEscala(textoDaRecusa(r, true)));
    // Reached only on success, so after an exception FMSGRetorno still holds the previous answer.
    FMSGRetorno = QString::fromUtf8(r.corpo);
    return true;
}

bool TFMXEcoTrace::RequisicaoREST(const QString &AToken, const QString &ATexto)
{
    RESTClient.reinicia();
    // Only the base URL is needed here; the token comes from the caller.
    const std::unique_ptr<TFMXAutenticacao> cfg = carregaConfiguracao(FIdApiIntegracao);
    RESTClient.adicionaCabecalho("Authorization", "Bearer " + AToken.toUtf8());
    RESTClient.setMetodo("GET");
    // The text travels as the query. Unlike in RequisicaoHTTP, FServico is a path relative to the
    // configured base.
    const RespostaHttp r = RESTClient.requisita(urlRecurso(cfg->BASEURL(), FServico), ATexto.toUtf8(), {});
    if (r.status != 200)
        throw Excecao(QStringLiteral("O Serviço (%1) falhou. Código: %2").arg(FServico).arg(r.status)
                      + mensagemDaRecusa(r.corpo, QStringLiteral(" Mensagem: Erro desconhecido")));
    FMSGRetorno = QString::fromUtf8(r.corpo);
    return true;
}

// ---- log ------------------------------------------------------------------------------------

QString TFMXEcoTrace::MontaJSONErro(const QString &AErro)
{
    return QStringLiteral("{\"msg\":\"%1\",\"success\":false}").arg(AErro);
}

void TFMXEcoTrace::GravaLogIntegracao(const QString &AEnviado, const QString &ARetorno)
{
    if (ARetorno.trimmed().isEmpty())
        return;
    // A name takes precedence over a connection. With neither there is nowhere to write, and the
    // call returns quietly.
    const bool nomeado = !FDataBaseNameLog.isEmpty();
    if (!nomeado && !(FIsDBX && FSQLConnection))
        return;
    try {
        Conexao &conexao = nomeado ? BancoNomeado(FDataBaseNameLog) : *FSQLConnection;
        // An answer that is not a JSON object is still logged, as a failure with its whole text as
        // the message.
        const std::optional<Json> j = TentaLerObjetoJSON(ARetorno);
        QString sucesso = QStringLiteral("false");
        QString mensagem = ARetorno;
        if (j) {
            // An object without "success" is not logged at all; an empty one keeps the default
            // "false".
            const std::optional<QString> s = MembroTextoOpcional(*j, "success");
            if (!s)
                return;
            if (!s->isEmpty())
                sucesso = *s;
            // Without "msg", a database known by name falls back to "error" and skips the entry if
            // that is absent too, while a connection logs the whole answer.
            if (const auto msg = MembroTextoOpcional(*j, "msg"))
                mensagem = *msg;
            else if (nomeado) {
                const auto erro = MembroTextoOpcional(*j, "error");
                if (!erro)
                    return;
                mensagem = *erro;
            }
        }
        // Only the exact text "false" is a failure; any other value counts as executed.
        const QString situacao = sucesso == QLatin1String("false") ? QStringLiteral("Falha na Execução")
                                                                   : QStringLiteral("Executada");
        QString identificador = FIdentificador;
        if (FIntegracao == TIntegracao::tiCodigoDeBarra) {
            // The three parts are joined without a separator: "12", "1" and "L7" give "121L7".
            identificador = FSeqCodBarras + FBandaCodBarras + FLoteCodBarras;
            if (situacao == QLatin1String("Executada"))
                mensagem = QStringLiteral("Código Solicitado com Sucesso");
        }
        // The id comes from the resource object, not from an argument, and goes into both
        // id_integracao_recurso and chave. It is 0 when there is no such object.
        const int idRecurso = FRecursoAPI ? FRecursoAPI->ULTIMOIDINTEGRACAO() : 0;

        Consulta q(conexao);
        // On PostgreSQL a failed statement aborts the caller's whole transaction, on Oracle it
        // does not: on the stand-in the call goes through its wrapper, which keeps any failure of
        // the call (refused, say) to itself, in one statement.
        if (conexao.ehPostgres())
            q.setSql(QStringLiteral(
                "SELECT pkg_integracao_log.inserir_log_ecotrace_isolado(:id_integracao_recurso, :datahora, :identificador,"
                " :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno)"));
        else
            q.setSql(QStringLiteral(
                "BEGIN VORTA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE(:id_integracao_recurso, :datahora, :identificador,"
                " :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno); END;"));
        q.parametro(QStringLiteral("id_integracao_recurso"), idRecurso, TipoParametro::Inteiro);
        q.parametro(QStringLiteral("datahora"), QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss")),
                    TipoParametro::Texto);
        q.parametro(QStringLiteral("identificador"), armazenavel(identificador), TipoParametro::Texto);
        q.parametro(QStringLiteral("chave"), idRecurso, TipoParametro::Inteiro);
        q.parametro(QStringLiteral("situacao"), situacao, TipoParametro::Texto);
        q.parametro(QStringLiteral("json_envio"), armazenavel(AEnviado), TipoParametro::Texto);
        // Only a JSON object goes into json_retorno. For other text the column stays empty and the
        // answer survives in mensagem_retorno, cut to the limit.
        q.parametro(QStringLiteral("json_retorno"), j ? armazenavel(ARetorno) : QString(), TipoParametro::Texto);
        q.parametro(QStringLiteral("mensagem_retorno"), armazenavel(cortado(mensagem)), TipoParametro::Texto);
        q.executa();
    } catch (...) {
        // logging never makes an operation fail
    }
}

// ---- per-kind steps -------------------------------------------------------------------------

bool TFMXEcoTrace::executaServico(TIntegracao tipo, const QString &endereco, const QString &AToken, const QString &ATexto)
{
    // The kind is not needed here because the caller has already stored it in FIntegracao; the
    // address reaches the transport through FServico.
    Q_UNUSED(tipo);
    SetServico(endereco);
    return RequisicaoHTTP(AToken, ATexto);
}

bool TFMXEcoTrace::executaServicoIA(TIntegracao tipo, const QString &endereco, const QString &AToken, const QString &ATexto)
{
    // The counterpart of executaServico for the bearer-token transport, which always sends a GET.
    Q_UNUSED(tipo);
    SetServico(endereco);
    return RequisicaoREST(AToken, ATexto);
}

// Defines one Executa method. FIntegracao is set before the address lookup, so if the lookup
// raises, a log entry written afterwards still names this operation.
#define PASSO(nome, tipo, recurso, transporte)                                                 \
    bool TFMXEcoTrace::nome(const QString &AToken, const QString &ATexto)                     \
    {                                                                                          \
        FIntegracao = TIntegracao::tipo;                                                       \
        return transporte(TIntegracao::tipo, recursos().recurso(), AToken, ATexto);            \
    }
// A new operation needs its TIntegracao value, its method on the resources class and a line here.
// The transport in the last column must suit the token: executaServico sends it as x-access-token,
// executaServicoIA as a bearer token.
PASSO(ExecutaCorrelacionamento, tiCorrelacionamento, EnviaCorrelacionamentoAbate, executaServico)
PASSO(ExecutaClassificacaoAbate, tiClassificacaoAbate, EnviaClassificacaoAbate, executaServico)
PASSO(ExecutaCodigoBarras, tiCodigoDeBarra, SolicitaCodigoBarras, executaServico)
PASSO(ExecutaPesoResgate, tiPesoResgate, AtualizaPesoResgate, executaServico)
PASSO(ExecutaEscalaAbate, tiEscalaAbate, EscalaAbate, executaServico)
PASSO(ExecutaCancelaPeso, tiCancelaPeso, CancelaPeso, executaServico)
PASSO(ExecutaAtualizaPeso, tiAtualizaPeso, AtualizaPeso, executaServico)
PASSO(ExecutaConsultaSequencialIA, tiConsultaSequencialIA, ConsultaSequencialIA, executaServicoIA)
#undef PASSO

bool TFMXEcoTrace::ExecutaCancelaPesoMorto(const QString &AToken)
{
    // Written out by hand because this operation takes no text; it sends an empty one.
    FIntegracao = TIntegracao::tiCancelaPesoMorto;
    return executaServico(FIntegracao, recursos().CancelaPesoMorto(), AToken, QString());
}

// ---- mapping --------------------------------------------------------------------------------

QString TFMXEcoTrace::DataSetParaJSON(const ConjuntoDados *ADataSet, const TListaMapeamento *ALista,
                                      const QString &ANotasFiscais, bool AIncluiNotas) const
{
    // The global lists are null until CriaListasMapeamento runs, and the call below dereferences
    // the pointer.
    if (!ALista)
        throw Excecao(QStringLiteral("Listas de mapeamento EcoTrace não criadas"));
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::DataSetParaJSON(ADataSet, *ALista, ANotasFiscais, AIncluiNotas);
}

QString TFMXEcoTrace::DataSetParaJSONArray(ConjuntoDados *ADataSet, const TListaMapeamento *ALista) const
{
    if (!ALista)
        throw Excecao(QStringLiteral("Listas de mapeamento EcoTrace não criadas"));
    return ::DataSetParaJSONArray(ADataSet, *ALista);
}

QString TFMXEcoTrace::ConverteDataAbate(const QString &AData)
{
    // Works by position, so the text must start with a four-digit year and two-digit month and
    // day: "2024/03/05" gives "05/03/2024". The separators themselves are not looked at.
    return AData.mid(8, 2) + u'/' + AData.mid(5, 2) + u'/' + AData.left(4);
}

void TFMXEcoTrace::GravaCodigoBarras(const QString &AResposta, int AIdCarcacaPesagem)
{
    // Over a connection (the station's binding) the answer is not stored.
    if (FDataBaseNameLog.isEmpty())
        return;
    const Json resposta = LeObjetoJSON(AResposta);
    // "msg" is itself JSON held in a string, hence the second parse.
    const Json dados = LeObjetoJSON(MembroTexto(resposta, "msg"));
    // Drops the time and changes the separators: "2024-03-05T00:00:00" becomes "2024/03/05".
    // ConverteDataAbate then turns it round to fit the DD/MM/YYYY mask of the insert.
    const QString dtAbate = MembroTexto(dados, "dt_abate").section(u'T', 0, 0).replace(u'-', u'/');
    Consulta q(BancoNomeado(FDataBaseNameLog));
    q.setSql(QStringLiteral(
        "INSERT INTO VORTA_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA, DATA_ABATE, SEQUENCIAL,"
        " NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA, PESO_PAGADORIA, NUMERO_LADO)"
        " VALUES (:id_carcaca_pesagem, :codigo_barra, TO_DATE(:data_abate, 'DD/MM/YYYY'), :sequencial, :numero_lote_abate, :tipo_selo,"
        " :peso_vivo, :peso_carcaca, :peso_pagadoria, :numero_lado)"));
    q.parametro(QStringLiteral("id_carcaca_pesagem"), AIdCarcacaPesagem, TipoParametro::Inteiro);
    q.parametro(QStringLiteral("codigo_barra"), MembroTexto(dados, "cod_barra"), TipoParametro::Texto);
    q.parametro(QStringLiteral("data_abate"), ConverteDataAbate(dtAbate), TipoParametro::Texto);
    q.parametro(QStringLiteral("sequencial"), MembroTexto(dados, "nr_sequencial"), TipoParametro::Texto);
    q.parametro(QStringLiteral("numero_lote_abate"), MembroTexto(dados, "nr_lote_abate"), TipoParametro::Texto);
    q.parametro(QStringLiteral("tipo_selo"), MembroTexto(dados, "tipo_selo"), TipoParametro::Texto);
    q.parametro(QStringLiteral("peso_vivo"), MembroTexto(dados, "pesoVivo"), TipoParametro::Texto);
    // The only member with a fallback: an answer without a carcass weight is stored with "0".
    q.parametro(QStringLiteral("peso_carcaca"), MembroTextoOpcional(dados, "pesoCarcaca").value_or(QStringLiteral("0")),
                TipoParametro::Texto);
    q.parametro(QStringLiteral("peso_pagadoria"), MembroTexto(dados, "pesoPagadoria"), TipoParametro::Texto);
    q.parametro(QStringLiteral("numero_lado"), MembroTexto(dados, "nr_lado"), TipoParametro::Texto);
    q.executa();
}
