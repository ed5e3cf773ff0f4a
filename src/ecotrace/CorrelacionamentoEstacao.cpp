/*
 * Sends one slaughter registration to the EcoTrace service and keeps the configuration it needs in
 * a process-wide cache. EnviaCorrelacionamentoEcoTrace takes the cached entry or reads a new one,
 * checks the address, queries the registration's row and hands it to a client built for this call.
 * The entry is stored, or updated with the resources the client read, only after the send
 * succeeded; an exception on the way leaves the cache empty. The query runs on the caller's
 * connection, so it sees a registration that is not yet committed.
 */
#include "ecotrace/CorrelacionamentoEstacao.h"

#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "ecotrace/ConjuntoDados.h"
#include "ecotrace/TFMXAutenticacao.h"
#include "ecotrace/TFMXEcoTrace.h"
#include "ecotrace/TFMXRecursosAPI.h"

#include <QUrl>

#include <optional>

namespace {

// The integration's configuration as the station's correlations use it, for one session of one
// connection and one company.
struct ConfiguracaoDaSessao
{
    const Conexao *conexao = nullptr;
    // The value of Conexao::geracao() at reading time; the pointer alone cannot tell two sessions
    // of the same connection apart.
    quint64 sessao = 0;
    int empresa = 0;
    TFMXAutenticacao configuracao;
    // Starts empty and is taken from the client after a successful send, so that the next client
    // can be given it.
    TFMXRecursosAPI::Lidos recursos;

    bool serve(const Conexao &c, int codigoEmpresa) const
    {
        return conexao == &c && sessao == c.geracao() && empresa == codigoEmpresa;
    }
};

std::optional<ConfiguracaoDaSessao> &configuracaoDaSessao()
{
    static std::optional<ConfiguracaoDaSessao> guardada;
    return guardada;
}

} // namespace

void EsqueceConfiguracaoEcoTrace() { configuracaoDaSessao().reset(); }

ConjuntoDados Q_Correlacionamento(Conexao &conexao, const QVariant &idLoteAbate, const QVariant &idRegistroAbate)
{
    Consulta q(conexao);
    // The last sequence is the lot's lowest sequence plus its head count minus 1: a first sequence
    // of 101 and corrals of 12 and 8 give 101 + 20 - 1 = 120. The corrals are summed in the
    // subquery so that the join yields one row per registration, not one per corral. Each NVL
    // falls back on its own: a property with a CNPJ but no state registration gives its CNPJ with
    // the owner's registration.
    q.setSql(QStringLiteral(
        "SELECT RA.DATA_ABATE AS data_abate,"
        " NVL(PR.CNPJ_PROPRIEDADE, EN.CPF_CNPJ) AS st_forn_cpf_cnpj,"
        " NVL(PR.INSCRICAO_PRODUTOR, EN.RG_INSCRICAO) AS st_forn_ie,"
        " VORTA_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR(OC.ID_ORDEM_COMPRA_GADO) AS forn_nfs,"
        " LT.ID_ORDEM_COMPRA_GADO || '-' || LT.SEQUENCIA AS nr_lote_abate,"
        " RA.SEQUENCIA_ABATE AS nr_sequencial,"
        " (SELECT MIN(R2.SEQUENCIA_ABATE) FROM VORTA_PEC.REGISTRO_ABATE R2 WHERE R2.ID_LOTE_ABATE = :id_lote_abate_2)"
        "   + LT.QUANTIDADE - 1 AS nr_sequencial_final,"
        " LT.SEQUENCIA AS id_escala_abate,"
        " RA.ID_REGISTRO_ABATE AS id_registro_abate"
        " FROM VORTA_PEC.REGISTRO_ABATE RA"
        " JOIN (SELECT LA.ID_LOTE_ABATE, LA.ID_ORDEM_COMPRA_GADO, LA.NUMERO_LOTE, LA.SEQUENCIA,"
        "              SUM(LC.QUANTIDADE) AS QUANTIDADE"
        "         FROM VORTA_PEC.LOTE_ABATE LA"
        "         JOIN VORTA_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE"
        "        WHERE LA.ID_LOTE_ABATE = :id_lote_abate_1"
        "        GROUP BY LA.ID_LOTE_ABATE, LA.ID_ORDEM_COMPRA_GADO, LA.NUMERO_LOTE, LA.SEQUENCIA) LT"
        "   ON LT.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"
        " JOIN VORTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LT.ID_ORDEM_COMPRA_GADO"
        " LEFT JOIN VORTA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL"
        " LEFT JOIN VORTA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = OC.ID_ENTIDADE_PROPRIETARIO"
        " LEFT JOIN VORTA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = RA.ID_ESPECIE"
        " WHERE RA.ID_REGISTRO_ABATE = :id_registro_abate AND RA.ID_LOTE_ABATE = :id_lote_abate_1"));
    q.parametro(QStringLiteral("id_lote_abate_1"), idLoteAbate, TipoParametro::Float);
    q.parametro(QStringLiteral("id_lote_abate_2"), idLoteAbate, TipoParametro::Float);
    q.parametro(QStringLiteral("id_registro_abate"), idRegistroAbate, TipoParametro::Float);
    q.abre();
    return ConjuntoDados::copia(q);
}

// Does not fail on a missing row or column: an empty dataset gives an empty lot and sequence 0.
// The sender relies on this, as it sets the identifier before it knows whether the row was found.
QString IdentificadorCorrelacionamento(const ConjuntoDados &dados)
{
    const int lote = dados.indiceColuna(QStringLiteral("nr_lote_abate"));
    const int seq = dados.indiceColuna(QStringLiteral("nr_sequencial"));
    return QStringLiteral("Lote %1 - Sequêncial %2")
        .arg(lote < 0 ? QString() : dados.valor(lote).toString())
        .arg(seq < 0 ? 0 : dados.valor(seq).toLongLong());
}

void ValidaURLIntegracao(const QString &url)
{
    const QString texto = url.trimmed();
    if (texto.isEmpty())
        throw Excecao(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    // An address without a scheme is refused too: in "servidor:8080/api" the part before the colon
    // is read as the scheme and no host is left.
    const QUrl u(texto, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw Excecao(QStringLiteral("Atenção! URL inválida na API ECOTRACE"));
}

void EnviaCorrelacionamentoEcoTrace(Conexao &conexao, const QVariant &empresa, const QVariant &idLoteAbate,
                                    const QVariant &idRegistroAbate)
{
    const int codigoEmpresa = empresa.toInt();
    std::optional<ConfiguracaoDaSessao> &guardada = configuracaoDaSessao();
    if (guardada && !guardada->serve(conexao, codigoEmpresa))
        guardada.reset();
    // Read before anything is kept, so what is kept belongs to the session it was read in.
    std::optional<ConfiguracaoDaSessao> lida;
    // The braces evaluate left to right, so the generation is taken before the configuration is
    // read. Should the session change during that read, the entry carries the old number and
    // serve() turns it down next time.
    if (!guardada)
        lida = ConfiguracaoDaSessao{&conexao, conexao.geracao(), codigoEmpresa,
                                    TFMXAutenticacao(&conexao, codigoEmpresa, QStringLiteral("ECOTRACE"), 0), {}};
    ConfiguracaoDaSessao &atual = guardada ? *guardada : *lida;
    try {
        // The address is checked as a URL, so that one without an explicit port (the scheme's) or
        // with a path behind the port works; what is really malformed is refused before any request.
        ValidaURLIntegracao(atual.configuracao.BASEURL());
        TFMXEcoTrace cliente(atual.configuracao.HOST(), atual.configuracao.PORTA().toInt());
        cliente.setCodigoEmpresaAutenticacao(codigoEmpresa);
        cliente.setSQLConexao(&conexao);
        // The client owns a copy, so the entry kept here outlives it and can serve the next call.
        cliente.UsaConfiguracao(std::make_unique<TFMXAutenticacao>(atual.configuracao));
        cliente.RecursoAPI()->ConheceRecursos(atual.recursos);
        ConjuntoDados dados = Q_Correlacionamento(conexao, idLoteAbate, idRegistroAbate);
        dados.primeiro();
        cliente.setIdentificador(IdentificadorCorrelacionamento(dados));
        cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&dados);
        // The client logged the problem; a registration whose correlation was not sent must not
        // commit as if it had been.
        if (dados.eof())
            throw Excecao(QStringLiteral("Correlacionamento não enviado: registro de abate %1 não encontrado no lote %2")
                              .arg(idRegistroAbate.toString(), idLoteAbate.toString()));
        atual.recursos = cliente.RecursoAPI()->RecursosLidos();
    } catch (...) {
        // Whatever failed may be the configuration: the next attempt reads it again.
        guardada.reset();
        // atual may refer to the entry just destroyed, so nothing may use it from here on. A newly
        // read entry needs no clearing, as it was never stored.
        throw;
    }
    // Last step, reached only after a successful send. When the cached entry was used, lida is
    // empty and the entry was already updated through atual.
    if (lida)
        guardada = std::move(lida);
}
