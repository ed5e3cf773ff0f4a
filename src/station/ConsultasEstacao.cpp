/*
 * Runs the station's fixed SELECTs and turns their rows into plain values for the screen. The free
 * functions share one pattern: a local Consulta on the global connection gets its SQL, then its
 * parameters, is opened, and is read until eof, so nothing stays behind between calls.
 * ConsultaTestaMetodo is the exception: it holds its query as a member, so its result can be asked
 * about long after it was opened.
 */
#include "station/ConsultasEstacao.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "ecotrace/CorrelacionamentoEstacao.h"

namespace {

// Shared reader of the choice lists, keeping the order of the SQL. The column names must match the
// names or aliases in the select list. Without codigo the field stays an invalid QVariant, as for
// Q_Tipificacao and Q_Qualidade.
QVector<LinhaLista> linhas(const QString &sql, const char *chave, const char *texto, const char *codigo = nullptr)
{
    Consulta q(ConexaoGlobal());
    q.setSql(sql);
    q.abre();
    QVector<LinhaLista> resultado;
    // eof is tested before the first read, so a query without rows gives an empty list.
    for (; !q.eof(); q.proximo()) {
        LinhaLista l;
        l.chave = q.campo(QLatin1String(chave));
        l.texto = q.campo(QLatin1String(texto)).toString();
        if (codigo)
            l.codigo = q.campo(QLatin1String(codigo));
        resultado << l;
    }
    return resultado;
}

} // namespace

bool LeParametrosEmpresa(TParametros &parametros)
{
    Consulta q(ConexaoGlobal());
    // The outer join keeps the company's row when it has no label layout; LAYOUT_ATIVO and
    // NOVO_LAYOUT are then null. An inner join would drop that row and the function would return
    // false.
    q.setSql(QStringLiteral(R"(SELECT P.PONTO_LEITURA_CRACHA_RASTREAB,
       P.METODO_IDENTIFICA_ANIMAL_ABATE,
       P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE,
       P.MODO_DESCLASSIFICACAO_RASTREAB,
       P.MOTIVO_DESCLASSIFICA_CANALETA,
       P.UTILIZA_SEQ_ESCALA_ABATE,
       P.PERMITE_ALTERAR_SEQ_ABATE,
       P.LIMPA_BRINCO_PRIMEIRO_PONTO,
       P.OBRIGA_RACA_PRIMEIRO_PONTO,
       P.INFORMA_GENERO_PRIMEIRO_PONTO,
       NVL(P.TOLERANCIA_MES, 0) TOLERANCIA_MES,
       P.UTILIZA_TOLERANCIA_DESCL_IDADE,
       L.ATIVO LAYOUT_ATIVO,
       P.EXIBIR_QUADRO_PONTO1,
       P.INFORMAR_VEICULO_PONTO1,
       P.PONTO_DESCLASS_CRONOLOGIA,
       L.NOVO_LAYOUT,
       NVL(P.NAO_ALTERA_CLASSIF_PONTO_ANT, 0) NAO_ALTERA_CLASSIF_PONTO_ANT
  FROM VORTA_PEC.PARAMETROS P
  LEFT JOIN VORTA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // The company is taken from the record being filled, so defaultCompany must be set before the
    // call.
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), parametros.defaultCompany, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return false;
    // Read the whole row before touching the record, so a failure leaves it as it was.
    TParametros lidos = parametros;
    lidos.pontoLeituraCracha = q.campo(QStringLiteral("PONTO_LEITURA_CRACHA_RASTREAB"));
    lidos.metodoIdentificaAnimalAbate = q.campo(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE"));
    lidos.idLayoutEtqIdentificaAbate = q.campo(QStringLiteral("ID_LAYOUT_ETQ_IDENTIFICA_ABATE"));
    lidos.modoDesclassificacaoRastreab = q.campo(QStringLiteral("MODO_DESCLASSIFICACAO_RASTREAB"));
    lidos.motivoDesclassificacaoCanaleta = q.campo(QStringLiteral("MOTIVO_DESCLASSIFICA_CANALETA"));
    lidos.utilizaSeqLoteAutomatica = q.campo(QStringLiteral("UTILIZA_SEQ_ESCALA_ABATE"));
    lidos.permiteAlterarSeq = q.campo(QStringLiteral("PERMITE_ALTERAR_SEQ_ABATE"));
    lidos.limpa_brinco_primeiro_ponto = q.campo(QStringLiteral("LIMPA_BRINCO_PRIMEIRO_PONTO"));
    lidos.obriga_raca_primeiro_ponto = q.campo(QStringLiteral("OBRIGA_RACA_PRIMEIRO_PONTO"));
    lidos.informa_genero_primeiro_ponto = q.campo(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO"));
    lidos.tolerancia_mes = q.campo(QStringLiteral("TOLERANCIA_MES"));
    lidos.utiliza_tolerancia_descl_idade = q.campo(QStringLiteral("UTILIZA_TOLERANCIA_DESCL_IDADE"));
    lidos.layout_etiqueta_ativo = q.campo(QStringLiteral("LAYOUT_ATIVO"));
    lidos.exibi_quadro_sequencia_gerada = q.campo(QStringLiteral("EXIBIR_QUADRO_PONTO1"));
    lidos.informar_veiculo_ponto1 = q.campo(QStringLiteral("INFORMAR_VEICULO_PONTO1"));
    lidos.ponto_desclass_cronologia = q.campo(QStringLiteral("PONTO_DESCLASS_CRONOLOGIA"));
    lidos.novo_layout = q.campo(QStringLiteral("NOVO_LAYOUT"));
    lidos.NaoAlteraClassifPontoAnt = q.campo(QStringLiteral("NAO_ALTERA_CLASSIF_PONTO_ANT"));
    // lidos began as a copy of the caller's record, so fields the query does not supply, such as
    // defaultCompany, survive this assignment.
    parametros = lidos;
    return true;
}

std::optional<QVariant> TipoLeitorEstacao(const QVariant &estacao, const QVariant &empresa)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral(R"(SELECT TIPO_LEITOR
  FROM VORTA_PCP.PARAMETRO_BALANCA
 WHERE ESTACAO = :ESTACAO
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    q.parametro(QStringLiteral("ESTACAO"), estacao, TipoParametro::Texto);
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), empresa, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return std::nullopt;
    // A row whose TIPO_LEITOR is null still gives an engaged optional, which keeps it apart from
    // the nullopt of a missing row.
    return q.campo(QStringLiteral("TIPO_LEITOR"));
}

// Defined here because the header only forward-declares Consulta, and unique_ptr needs the
// complete type to destroy it.
ConsultaTestaMetodo::ConsultaTestaMetodo() = default;
ConsultaTestaMetodo::~ConsultaTestaMetodo() = default;

void ConsultaTestaMetodo::abre()
{
    // The integration's configuration is kept as long as this result.
    EsqueceConfiguracaoEcoTrace();
    // The query object is built on the first opening and reused afterwards, so a later call only
    // runs the same SQL again.
    if (!m_q) {
        m_q = std::make_unique<Consulta>(ConexaoGlobal());
        m_q->setSql(QStringLiteral("SELECT ID_INTEGRACAO_API FROM VORTA_MAT.INTEGRACAO_API WHERE NOME = 'ECOTRACE'"));
    }
    m_q->abre();
}

// Closes the result but keeps the object for the next abre; before the first abre it does nothing.
void ConsultaTestaMetodo::fecha()
{
    if (m_q)
        m_q->fecha();
}

bool ConsultaTestaMetodo::ativa() const { return m_q && m_q->ativa(); }

// A query that is not open also answers false, just like one without rows, so callers check
// ativa() and open it first, as the confirmation does. Testing ativa() first also guards the null
// m_q.
bool ConsultaTestaMetodo::temIntegracao() const { return ativa() && !m_q->vazia(); }

QVector<LinhaLista> Q_Raca()
{
    return linhas(QStringLiteral("SELECT ID_RACA, CODIGO_RACA, DESCRICAO FROM VORTA_PEC.RACA ORDER BY DESCRICAO"),
                  "ID_RACA", "DESCRICAO", "CODIGO_RACA");
}

QVector<LinhaLista> Q_MotivoDesclassificacao()
{
    // A null ATIVO counts as active here through NVL, while a null VISIB_CALHA fails its
    // comparison and hides the reason.
    return linhas(QStringLiteral(R"(SELECT SIGLA, SUBSTR(DESCRICAO, 1, 20) DESCRICAO
  FROM VORTA_PEC.MOTIVO_DESCLASSIFICACAO
 WHERE VISIB_CALHA = 1
   AND NVL(ATIVO, 1) = 1
 ORDER BY SIGLA)"),
                  "SIGLA", "SIGLA", "DESCRICAO");
}

QVector<LinhaLista> Q_Tipificacao()
{
    // Unlike the reasons above, a null ATIVO leaves the typification out.
    return linhas(QStringLiteral(R"(SELECT ID_TIPIFICACAO_CARCACA, DESCRICAO
  FROM VORTA_PEC.TIPIFICACAO_CARCACA
 WHERE ATIVO = 1
 ORDER BY DESCRICAO)"),
                  "ID_TIPIFICACAO_CARCACA", "DESCRICAO");
}

QVector<LinhaLista> Q_Qualidade()
{
    return linhas(QStringLiteral(R"(SELECT ID_QUALIDADE_CARCACA, DESCRICAO
  FROM VORTA_PEC.QUALIDADE_CARCACA
 ORDER BY ID_QUALIDADE_CARCACA)"),
                  "ID_QUALIDADE_CARCACA", "DESCRICAO");
}

void LegendaIdade(const std::function<void(const QString &)> &linha)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT CODIGO_IDADE, DESCRICAO FROM VORTA_PEC.IDADE ORDER BY MESES_INICIO"));
    q.abre();
    // linha runs while the query is still open, and an exception from it ends the loop.
    for (; !q.eof(); q.proximo())
        linha(q.campo(QStringLiteral("CODIGO_IDADE")).toString() + QStringLiteral(" - ")
              + q.campo(QStringLiteral("DESCRICAO")).toString());
}

void AbreQ_Grf(double layoutGrf)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral(R"(SELECT LG.ID_PACOTE_GRF
  FROM VORTA_VEN.LAYOUT_EXP_GRF LG
 WHERE LG.ID_LAYOUT_EXP = :ID_LAYOUT_EXP
   AND EXISTS (SELECT 1 FROM VORTA_PCP.PACOTE_GRF P WHERE P.ID_PACOTE_GRF = LG.ID_PACOTE_GRF))"));
    q.parametro(QStringLiteral("ID_LAYOUT_EXP"), layoutGrf, TipoParametro::Float);
    // No row is read and the result goes away with q, so a caller can only notice an exception.
    q.abre();
}
