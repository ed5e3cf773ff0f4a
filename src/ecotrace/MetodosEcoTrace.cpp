// The traceability operations of the EcoTrace client: each builds its body with a mapping list,
// authenticates, sends, logs every attempt and retries up to three times.
#include "ecotrace/TFMXEcoTrace.h"

#include "database/Excecao.h"
#include "ecotrace/ConjuntoDados.h"
#include "ecotrace/JsonEcoTrace.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "ecotrace/TFMXRecursosAPI.h"
#include "ecotrace/TFMXUtils.h"

namespace {
constexpr int kTentativas = 3;

// A fixed failure answer of a body that could not be built; "success" as given (a string or the
// Boolean, as each operation writes it).
QString respostaProblema(const QString &msg, const Json &sucesso)
{
    // "success" goes out as it was passed: the text "false" gives a quoted value, the Boolean
    // false an unquoted one, so callers must keep the form their operation uses.
    Json j = Json::object();
    j["msg"] = msg.toStdString();
    j["success"] = sucesso;
    return EscreveJSON(j);
}
} // namespace

// Runs authentication and step up to three times, stopping at the first attempt that does not
// raise. An exception is the only sign of failure: what a step returns is not looked at. After the
// step, FMSGRetorno is logged as the answer. Both functions are called before this returns, so
// callers may capture their locals by reference.
bool TFMXEcoTrace::tentativas(const std::function<QString()> &autentica, const std::function<void(const QString &)> &passo,
                              const QString &enviado, QString *ultimoErro)
{
    for (int i = 0; i < kTentativas; ++i) {
        try {
            // Authentication is part of each attempt, so its failure uses one up and a retry does
            // not reuse the previous token.
            const QString token = autentica();
            passo(token);
            GravaLogIntegracao(enviado, FMSGRetorno);
            return true;
        } catch (const std::exception &e) {
            const QString erro = textoDoErro(e);
            GravaLogIntegracao(enviado, MontaJSONErro(erro));
            // Overwritten by each failure and not cleared by a later success: two failures and
            // then a success leave the second error here while the result is true.
            if (ultimoErro)
                *ultimoErro = erro;
        }
    }
    return false;
}

// Fails in two ways: a body that cannot be built is logged and gives false, while a send that
// failed three times raises the last attempt's error, so that the caller's work can be stopped.
bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(ConjuntoDados *ADataSet)
{
    const QString problema = QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO");
    QString corpo;
    try {
        // Inside the try, so that a failure to prepare the resource is logged and returned as
        // false like a failure of the body.
        recursos().EnviaCorrelacionamentoAbate();
        FRestClient.setMetodo("POST");
        // a dataset without the registration's row has no animal to correlate: never sent
        if (ADataSet && !ADataSet->eof())
            corpo = DataSetParaJSON(ADataSet, ListaCorrelacionamento);
    } catch (const std::exception &e) {
        GravaLogIntegracao(problema, respostaProblema(textoDoErro(e), "false"));
        return false;
    }
    // Reached with an empty body when the dataset is null or stands past its last row; no
    // authentication is made in that case.
    if (corpo.isEmpty()) {
        GravaLogIntegracao(problema, respostaProblema(
                                         QStringLiteral("Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO."),
                                         "false"));
        return false;
    }
    QString erro;
    if (tentativas([this] { return AutenticacaoExceptionEcoTraceMETODO(); },
                   [&](const QString &token) {
                       // Authentication runs between the first setting and this one, so the method
                       // is set again and the send does not depend on what it left behind.
                       FRestClient.setMetodo("POST");
                       ExecutaCorrelacionamento(token, corpo);
                   },
                   corpo, &erro))
        return true;
    throw Excecao(erro);
}

// Sends one request per row, from the dataset's current row and not from the first, and leaves the
// cursor at the end. A row that fails its three attempts does not stop the following ones; the
// result is true when at least one row was sent.
bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(ConjuntoDados *ADataSet)
{
    recursos().EnviaClassificacaoAbate();
    FRestClient.setMetodo("POST");
    if (!ADataSet)
        return false;
    bool enviado = false;
    for (; !ADataSet->eof(); ADataSet->proximo()) {
        const QString corpo = DataSetParaJSON(ADataSet, ListaClassificacaoAbate);
        // The call must stay on the left of the "or": with enviado first, the rows after the first
        // success would be skipped without being sent.
        enviado = tentativas([this] { return AutenticacaoExceptionEcoTraceMETODO(); },
                             [&](const QString &token) {
                                 FRestClient.setMetodo("POST");
                                 ExecutaClassificacaoAbate(token, corpo);
                             },
                             corpo)
                  || enviado;
    }
    return enviado;
}

// Asks for the barcode of each row, from the first on, and stores it against the row's
// ID_CARCACA_PESAGEM. It has its own retry loop instead of tentativas because the log depends on
// whether the service had answered when the failure came. True when at least one barcode was
// stored.
bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(ConjuntoDados *ADataSet)
{
    if (!ADataSet)
        return false;
    bool enviado = false;
    for (ADataSet->primeiro(); !ADataSet->eof(); ADataSet->proximo()) {
        QString consulta;
        int idCarcaca = 0;
        try {
            const QString corpo = DataSetParaJSON(ADataSet, ListaCodigoBarras);
            recursos().SolicitaCodigoBarras();
            // The row goes through the mapping list and is read back from the JSON, so the query
            // carries the values as the mapping writes them. An empty body or a missing member
            // raises here and is handled below.
            const Json j = LeObjetoJSON(corpo);
            auto valor = [&](const char *membro) { return MembroTexto(j, membro); };
            consulta = QStringLiteral("in_dt_abate=") + valor("in_dt_abate") + QStringLiteral("&in_nr_sequencial=")
                       + valor("in_nr_sequencial") + QStringLiteral("&in_nr_lote_abate=") + valor("in_nr_lote_abate")
                       + QStringLiteral("&in_nr_lado=") + valor("in_nr_lado");
            FSeqCodBarras = QStringLiteral("Sequência: ") + valor("in_nr_sequencial");
            FLoteCodBarras = QStringLiteral(" Lote: ") + valor("in_nr_lote_abate");
            FBandaCodBarras = QStringLiteral(" Banda: ") + valor("in_nr_lado");
            const int coluna = ADataSet->indiceColuna(QStringLiteral("ID_CARCACA_PESAGEM"));
            if (coluna < 0)
                throw Excecao(QStringLiteral("Campo 'ID_CARCACA_PESAGEM' não encontrado"));
            // toInt also gives 0 for a text that is no number; the flag tells that apart from a
            // real 0, which would store the barcode under a wrong id.
            bool ok = false;
            idCarcaca = ADataSet->valor(coluna).toInt(&ok);
            if (!ok)
                throw Excecao(QStringLiteral("'%1' não é um valor inteiro válido").arg(ADataSet->valor(coluna).toString()));
        } catch (const std::exception &e) {
            FIntegracao = TIntegracao::tiCodigoDeBarra;
            GravaLogIntegracao(QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "),
                               MontaJSONErro(textoDoErro(e)));
            // Leaves the loop over the rows, so the remaining ones are not requested; barcodes
            // stored before still count in the result. A row whose three requests fail, by
            // contrast, only passes the turn to the next row.
            break;
        }
        for (int i = 0; i < kTentativas; ++i) {
            // Declared inside the loop so that each attempt starts without an answer.
            bool respondeu = false;
            try {
                const QString token = AutenticacaoExceptionEcoTraceMETODO();
                FRestClient.setMetodo("GET");
                ExecutaCodigoBarras(token, consulta);
                respondeu = true;
                // Storing comes before the log and the success flag, so an answer that cannot be
                // stored counts as a failed attempt and the barcode is requested again.
                GravaCodigoBarras(FMSGRetorno, idCarcaca);
                GravaLogIntegracao(consulta, FMSGRetorno);
                enviado = true;
                break;
            } catch (const std::exception &e) {
                // After an answer the problem lies in handling it, so the answer is logged;
                // without one, the query that was sent.
                GravaLogIntegracao(respondeu ? FMSGRetorno : consulta, MontaJSONErro(textoDoErro(e)));
            }
        }
    }
    return enviado;
}

// Sends all rows together in one array, so the whole schedule succeeds or is retried as one
// request.
bool TFMXEcoTrace::EscalaAbateEcotraceMETODO(ConjuntoDados *ADataSet, ConjuntoDados *ANotaFiscalDS)
{
    recursos().EscalaAbate();
    FIntegracao = TIntegracao::tiEscalaAbate;
    QStringList objetos;
    if (ADataSet) {
        for (ADataSet->primeiro(); !ADataSet->eof(); ADataSet->proximo()) {
            // Each schedule object carries the invoices as a nested array; without invoices that
            // is an empty array, not an empty text, which would break the object.
            const QString notas = DataSetParaJSONArray(ANotaFiscalDS, ListaNotaFiscal);
            objetos << DataSetParaJSON(ADataSet, ListaEscalaAbate, notas.isEmpty() ? QStringLiteral("[]") : notas, true);
        }
    }
    // Tested before the brackets are added, since with them the text would never be empty. Two
    // rows give {..},{..} here and [{..},{..}] in the body; a null or empty dataset gives nothing
    // and is only logged.
    const QString texto = objetos.join(u',').trimmed();
    if (texto.isEmpty()) {
        GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em EscalaAbateEcotraceMETODO"),
                           respostaProblema(QStringLiteral("Não foi possível gerar o JSON em EscalaAbateEcotraceMETODO."), false));
        return false;
    }
    const QString corpo = u'[' + TFMXUtils::ReplaceHexToString(texto) + u']';
    return tentativas([this] { return AutenticacaoExceptionEcoTraceMETODO(); },
                      [&](const QString &token) { ExecutaEscalaAbate(token, corpo); }, corpo);
}

bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(ConjuntoDados *ADataSet)
{
    recursos().CancelaPeso();
    FRestClient.setMetodo("POST");
    // One cancellation is sent, for the last row: with 4 rows the cursor moves to index 3,
    // wherever the caller had left it.
    if (ADataSet)
        ADataSet->ultimo();
    const QString corpo = DataSetParaJSON(ADataSet, ListaCancelaPeso);
    return tentativas([this] { return AutenticacaoExceptionEcoTraceMETODO(); },
                      [&](const QString &token) {
                          FRestClient.setMetodo("POST");
                          ExecutaCancelaPeso(token, corpo);
                      },
                      corpo);
}

// Makes a single attempt, without tentativas. A failed authentication shows as an empty token and
// is logged with FMSGRetorno; what the send raises goes straight to the caller.
bool TFMXEcoTrace::CancelaPesoMortoEcotraceMETODO()
{
    recursos().CancelaPesoMorto();
    FRestClient.setMetodo("POST");
    const QString token = AutenticacaoEcoTraceMETODO();
    if (!token.isEmpty()) {
        FRestClient.setMetodo("POST");
        ExecutaCancelaPesoMorto(token);
        return true;
    }
    GravaLogIntegracao(QStringLiteral("Problema com a geração do Token"), FMSGRetorno);
    return false;
}

// Shared path of the operations that send one object from the dataset's current row. The caller
// must prepare its resource first, as nothing here does; passo is the member function that sends
// the body, and metodo only names the operation in the logged answer.
bool TFMXEcoTrace::enviaObjeto(ConjuntoDados *ADataSet, const TListaMapeamento *lista,
                               bool (TFMXEcoTrace::*passo)(const QString &, const QString &), const QString &textoProblema,
                               const QString &metodo)
{
    const QString corpo = DataSetParaJSON(ADataSet, lista);
    if (corpo.isEmpty()) {
        GravaLogIntegracao(textoProblema,
                           respostaProblema(QStringLiteral("Não foi possível gerar o JSON em %1.").arg(metodo), false));
        return false;
    }
    // The step's Boolean is dropped, so it has to raise to get another attempt.
    return tentativas([this] { return AutenticacaoExceptionEcoTraceMETODO(); },
                      [&](const QString &token) { (this->*passo)(token, corpo); }, corpo);
}

bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(ConjuntoDados *ADataSet)
{
    recursos().AtualizaPesoResgate();
    return enviaObjeto(ADataSet, ListaAtualizaPesoResgate, &TFMXEcoTrace::ExecutaPesoResgate,
                       QStringLiteral("Problema com a geração do JSON em AtualizaPesoResgateMETODO"),
                       QStringLiteral("AtualizaPesoResgateMETODO"));
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(ConjuntoDados *ADataSet)
{
    recursos().AtualizaPeso();
    return enviaObjeto(ADataSet, ListaAtualizaPeso, &TFMXEcoTrace::ExecutaAtualizaPeso,
                       QStringLiteral("Problema com a geração do JSON em AtualizaPesoMETODO"),
                       QStringLiteral("AtualizaPesoMETODO"));
}

// Sends its values in the query text and has its own authentication. Sequence 15, side 2 and 5
// March 2024 give sequenceNr=15&sideNr=2&slaughterDt=2024-03-05, which is also what the log shows
// as sent.
bool TFMXEcoTrace::ConsultaSequencialMETODO_IA(const QDateTime &ADataAbate, const QString &ASequencia, int ABanda,
                                                QString &ARetorno)
{
    recursos().ConsultaSequencialIA();
    // Cleared before the attempts, so after three failures the caller finds an empty text and not
    // an earlier answer.
    ARetorno.clear();
    const QString consulta = QStringLiteral("sequenceNr=%1&sideNr=%2&slaughterDt=%3")
                                 .arg(ASequencia)
                                 .arg(ABanda)
                                 .arg(ADataAbate.toString(QStringLiteral("yyyy-MM-dd")));
    if (!tentativas([this] { return AutenticacaoExceptionEcoTraceMETODO_IA(); },
                    [&](const QString &token) { ExecutaConsultaSequencialIA(token, consulta); }, consulta))
        return false;
    // Copied at once, because FMSGRetorno is shared by the operations and the next one may replace
    // it.
    ARetorno = FMSGRetorno;
    return true;
}
