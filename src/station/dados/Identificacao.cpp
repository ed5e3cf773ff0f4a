/*
 * Turns what the operator types or a reader sends (ear tag, badge, RFID) into the registration's
 * fields, the next shortcut and a screen message. Ear tag text is normalised first, a
 * six-character fragment being resolved against the documents on the database; ProcessaBrinco then
 * looks up the document, its age band, duplicates, anomalies and pen classification. The
 * statements run on the global connection and report an empty result as nullopt or an empty list,
 * while database errors travel up as exceptions. The readings share TRegistroAbate and TOperacao:
 * the badge step depends on the leuBrinco flag set by the ear tag step, so the ear tag has to come
 * first.
 */
#include "station/dados/Identificacao.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "database/Variante.h"
#include "station/dados/Classificacao.h"

#include <QDateTime>

const QString MensagemSisbovAmbiguo = QStringLiteral(
    "Operação não permitida! \rIdentificado mais de um brinco com o número informado.\rInforme o brinco inteiro.");
const QString MensagemRFIDJaLido = QStringLiteral("O Identificador RFID já foi lido neste lote!");
const QString MensagemBrincoInvalido = QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
const QString MensagemCrachaInvalido = QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!");
const QString MensagemBrincoNaoAceito = QStringLiteral("Brinco NÃO aceito: falha na consulta. Leia novamente!");

namespace {
bool presente(const QVariant &v) { return !variante::nulo(v); }

// The documents received into the lot's pens: a receipt with an item allotted to a pen of the
// lot. Used with the receipt in RECEBIMENTO.
QString recebidoNoLote(const QString &recebimento, const QString &lote)
{
    // Both arguments are pasted into the statement as SQL text, so pass a column name or a bind
    // name such as ":LOTE", which the calling statement must then bind, and not a value. EXISTS
    // keeps one row per document even when several items of the receipt went to pens of the lot; a
    // plain join would multiply the rows and falsify the counts.
    return QStringLiteral("EXISTS (SELECT 1 FROM VORTA_PEC.ITEM_RECEBIMENTO_GADO I"
                          " JOIN VORTA_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO"
                          " WHERE I.ID_RECEBIMENTO_GADO = %1 AND LC.ID_LOTE_ABATE = %2)")
        .arg(recebimento, lote);
}

// Expects the enclosing statement to give VORTA_PEC.DIA the alias D. It looks at registrations of
// any date and any lot, so a document used once is no longer offered for a fragment.
const QString kNaoRegistrado =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM VORTA_PEC.REGISTRO_ABATE RA WHERE RA.ID_DIA = D.ID_DIA)");

// The ear-tag texts that stand for an animal without a usable ear tag.
bool pseudoIdentificador(const QString &texto, const TSiglaRastreabilidade &siglas)
{
    // Exact comparison: case and surrounding spaces count, so callers that accept loose typing
    // trim the text first.
    return texto == siglas.SB || texto == siglas.NR || texto == siglas.SB_EX;
}

MensagemTela vermelha(const QString &texto) { return {texto, CorMensagem::Vermelha}; }
MensagemTela branca(const QString &texto) { return {texto, CorMensagem::Branca}; }
} // namespace

// ---- Statements -----------------------------------------------------------------------------

std::optional<Linha14Digitos> Q_14Digitos(const QString &sisbov)
{
    // Finds the unregistered document with the most recent purchase order date whose number
    // contains the fragment. The analytic functions are computed after the inner WHERE, so
    // QTDE_DATA counts just the matching documents that share the row's day. They cannot be
    // filtered at their own level, hence the outer query that keeps ORDEM 1.
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT X.NUMERO_DIA, X.QTDE_DATA FROM ("));
    q.adicionaLinha(QStringLiteral("  SELECT D.NUMERO_DIA,"));
    q.adicionaLinha(QStringLiteral("         COUNT(*) OVER (PARTITION BY TRUNC(O.DATA_ABATE)) QTDE_DATA,"));
    // NULLS LAST matters because Oracle puts nulls first in a descending order, and an order
    // without a date would otherwise win. ID_DIA makes the choice repeatable when dates tie.
    q.adicionaLinha(QStringLiteral("         ROW_NUMBER() OVER (ORDER BY O.DATA_ABATE DESC NULLS LAST, D.ID_DIA) ORDEM"));
    q.adicionaLinha(QStringLiteral("    FROM VORTA_PEC.DIA D"));
    q.adicionaLinha(QStringLiteral("    JOIN VORTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA"));
    q.adicionaLinha(QStringLiteral("    JOIN VORTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO"));
    q.adicionaLinha(QStringLiteral("    JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO"));
    // The fragment sits just before the last character in both lengths: characters 8 to 13 of 14,
    // or 10 to 15 of 16. In "0123456789012345" it is "901234". The length test keeps the two
    // positions from being mixed up.
    q.adicionaLinha(QStringLiteral("   WHERE ((LENGTH(D.NUMERO_DIA) = 14 AND SUBSTR(D.NUMERO_DIA, 8, 6) = :SISBOV)"));
    q.adicionaLinha(QStringLiteral("       OR (LENGTH(D.NUMERO_DIA) = 16 AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV))"));
    q.adicionaLinha(QStringLiteral("     AND ") + kNaoRegistrado + QStringLiteral(") X"));
    q.adicionaLinha(QStringLiteral(" WHERE X.ORDEM = 1"));
    q.parametro(QStringLiteral("SISBOV"), sisbov, TipoParametro::Texto);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return Linha14Digitos{q.campo(QStringLiteral("NUMERO_DIA")), q.campo(QStringLiteral("QTDE_DATA"))};
}

// Narrows the fragment to one slaughter day and one company, without looking at the number's
// length. COUNT(*) OVER () repeats the total on every row, so the caller can judge ambiguity from
// the first one; the order by ID_DIA makes that first row stable.
QVector<LinhaSisbov> Q_SISBOV(const QString &sisbov, const QDate &dataAbate, const QVariant &empresa)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT D.NUMERO_DIA, COUNT(*) OVER () QUANTIDADE"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.DIA D"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO"));
    q.adicionaLinha(QStringLiteral(" WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV"));
    // The half-open range takes in orders stored with a time of day and leaves the column free of
    // functions. The start and the end of the day are separate binds in the SQL, yet a single
    // parametroDia call serves them.
    q.adicionaLinha(QStringLiteral("   AND O.DATA_ABATE >= :DATA_ABATE AND O.DATA_ABATE < :DATA_ABATE_FIM"));
    q.adicionaLinha(QStringLiteral("   AND O.CODIGO_EMPRESA = :EMPRESA"));
    q.adicionaLinha(QStringLiteral("   AND ") + kNaoRegistrado);
    q.adicionaLinha(QStringLiteral(" ORDER BY D.ID_DIA"));
    q.parametro(QStringLiteral("SISBOV"), sisbov, TipoParametro::Texto);
    q.parametroDia(QStringLiteral("DATA_ABATE"), dataAbate);
    q.parametro(QStringLiteral("EMPRESA"), empresa, TipoParametro::Float);
    q.abre();
    QVector<LinhaSisbov> linhas;
    for (; !q.eof(); q.proximo())
        linhas << LinhaSisbov{q.campo(QStringLiteral("NUMERO_DIA")), q.campo(QStringLiteral("QUANTIDADE"))};
    return linhas;
}

// Ties the fragment to the lot through the receipts in its pens, with no date or company
// condition. When several documents match, the lowest ID_DIA is returned.
std::optional<QString> Q_SISBOVLote(const QString &sisbov, const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT D.NUMERO_DIA"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.DIA D"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA"));
    q.adicionaLinha(QStringLiteral(" WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV"));
    q.adicionaLinha(QStringLiteral("   AND ") + kNaoRegistrado);
    q.adicionaLinha(QStringLiteral("   AND ") + recebidoNoLote(QStringLiteral("G.ID_RECEBIMENTO_GADO"), QStringLiteral(":LOTE")));
    q.adicionaLinha(QStringLiteral(" ORDER BY D.ID_DIA"));
    q.parametro(QStringLiteral("SISBOV"), sisbov, TipoParametro::Texto);
    q.parametro(QStringLiteral("LOTE"), idLoteAbate, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return q.campo(QStringLiteral("NUMERO_DIA")).toString();
}

// Looks up the document of a reading inside the lot, by the full number or by the six characters
// at position 10. Unlike the fragment searches it does not leave out registered documents:
// ProcessaBrinco needs the document back in order to report that the animal was already read.
std::optional<LinhaVerificaDia> Q_VerificaDia(const QVariant &idLoteAbate, const QString &dia)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT D.ID_DIA, D.SEXO,"));
    // The recorded months win; otherwise completed months are counted from the birth date. Born on
    // 15 January 2020 and read on 14 March 2022 gives 25, since the 26th month is still
    // incomplete. With neither value the result is null, which later means no age band is looked
    // up.
    q.adicionaLinha(QStringLiteral("       COALESCE(D.IDADE_MESES, TRUNC(MONTHS_BETWEEN(SYSDATE, D.DATA_NASCIMENTO))) IDADE_MESES,"));
    q.adicionaLinha(QStringLiteral("       D.ID_RACA, RC.DESCRICAO DESCRICAO_RACA"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.DIA D"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO"));
    q.adicionaLinha(QStringLiteral("  LEFT JOIN VORTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"));
    q.adicionaLinha(QStringLiteral("  LEFT JOIN VORTA_PEC.RACA RC ON RC.ID_RACA = D.ID_RACA"));
    q.adicionaLinha(QStringLiteral(" WHERE (D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)"));
    // The company's parameter decides how a guide belongs to the lot: through the receipts in its
    // pens (0), or through the lot written on the guide (1). The LEFT JOIN on PARAMETROS together
    // with COALESCE makes a company without a parameter row, or with a null value, follow the
    // pens; an inner join would hide its documents.
    q.adicionaLinha(QStringLiteral("   AND ((COALESCE(P.CADASTRAR_GTA_LOTE_ABATE, 0) = 0"));
    q.adicionaLinha(QStringLiteral("         AND ") + recebidoNoLote(QStringLiteral("RG.ID_RECEBIMENTO_GADO"), QStringLiteral(":LOTE"))
                    + QStringLiteral(")"));
    q.adicionaLinha(QStringLiteral("     OR (P.CADASTRAR_GTA_LOTE_ABATE = 1 AND G.ID_LOTE_ABATE = :LOTE))"));
    q.adicionaLinha(QStringLiteral(" ORDER BY D.ID_DIA"));
    q.parametro(QStringLiteral("DIA"), dia, TipoParametro::Texto);
    q.parametro(QStringLiteral("LOTE"), idLoteAbate, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return LinhaVerificaDia{q.campo(QStringLiteral("ID_DIA")), q.campo(QStringLiteral("SEXO")),
                            q.campo(QStringLiteral("IDADE_MESES")), q.campo(QStringLiteral("ID_RACA")),
                            q.campo(QStringLiteral("DESCRICAO_RACA"))};
}

// Searches for an earlier registration of the day in one of two ways. :TIPO switches on one half
// of the UNION ALL, so the other half's values may be empty. By document, the search covers every
// lot of the day; by ear tag text, just the given lot, and the identification acronyms of the
// lot's destination are left out because many animals legitimately share them.
std::optional<LinhaRegistroAbate> Q_RegistroAbate(const QString &tipo, const QVariant &idDia,
                                                  const QString &numeroBrinco, const QDate &dataAbate,
                                                  const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT RA.ID_REGISTRO_ABATE, RA.SEQUENCIA_ABATE"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.REGISTRO_ABATE RA"));
    q.adicionaLinha(QStringLiteral(" WHERE :TIPO = 'DIA'"));
    q.adicionaLinha(QStringLiteral("   AND RA.ID_DIA = :ID_DIA"));
    q.adicionaLinha(QStringLiteral("   AND RA.DATA_ABATE >= :DATA_ABATE AND RA.DATA_ABATE < :DATA_ABATE_FIM"));
    q.adicionaLinha(QStringLiteral("UNION ALL"));
    q.adicionaLinha(QStringLiteral("SELECT RA.ID_REGISTRO_ABATE, RA.SEQUENCIA_ABATE"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.REGISTRO_ABATE RA"));
    q.adicionaLinha(QStringLiteral(" WHERE :TIPO = 'BRINCO'"));
    q.adicionaLinha(QStringLiteral("   AND RA.NUMERO_BRINCO = :NUMERO_BRINCO"));
    q.adicionaLinha(QStringLiteral("   AND RA.DATA_ABATE >= :DATA_ABATE AND RA.DATA_ABATE < :DATA_ABATE_FIM"));
    q.adicionaLinha(QStringLiteral("   AND RA.ID_LOTE_ABATE = :ID_LOTE_ABATE"));
    // NOT EXISTS, not NOT IN: an acronym left null in the view would make NOT IN match nothing.
    q.adicionaLinha(QStringLiteral("   AND NOT EXISTS (SELECT 1"));
    q.adicionaLinha(QStringLiteral("                     FROM VORTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V"));
    q.adicionaLinha(QStringLiteral("                     JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA"));
    q.adicionaLinha(QStringLiteral("                    WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE"));
    q.adicionaLinha(QStringLiteral("                      AND V.IDENTIFICACAO_SIGLA = RA.NUMERO_BRINCO)"));
    q.parametro(QStringLiteral("TIPO"), tipo, TipoParametro::Texto);
    q.parametro(QStringLiteral("ID_DIA"), idDia, TipoParametro::Float);
    q.parametro(QStringLiteral("NUMERO_BRINCO"), numeroBrinco, TipoParametro::Texto);
    q.parametroDia(QStringLiteral("DATA_ABATE"), dataAbate);
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return LinhaRegistroAbate{q.campo(QStringLiteral("ID_REGISTRO_ABATE")), q.campo(QStringLiteral("SEQUENCIA_ABATE"))};
}

// Returns one row per distinct reason and result that disqualifies for the destination, and an
// empty list when nothing does. The summary fields MOTIVOS_AB, DESCRICAO and QTDE_LINHAS are the
// same on every row, so a caller may read them from the first.
QVector<LinhaDesclassificacao> Q_Desclassificacao(const QVariant &idLoteAbate, const QVariant &idDia,
                                                  const QVariant &siglaDestino)
{
    // The anomalies of the guide (when the guide is disqualified and was received into the lot)
    // and of the document (when the document is disqualified), with their descriptions.
    const QString unidas = QStringLiteral(
        "SELECT HG.MOTIVO_DESCLASSIFICACAO MOTIVO, HG.RESULTADO_CLASSIFICACAO, M2.DESCRICAO"
        "  FROM VORTA_PEC.DIA D"
        "  JOIN VORTA_PEC.GTA G ON G.ID_GTA = D.ID_GTA"
        "  JOIN VORTA_PEC.HISTORICO_ANOMALIA_GTA HG ON HG.ID_GTA = G.ID_GTA"
        "  JOIN VORTA_PEC.MOTIVO_DESCLASSIFICACAO M2 ON M2.SIGLA = HG.MOTIVO_DESCLASSIFICACAO"
        " WHERE D.ID_DIA = :DIA"
        "   AND G.DESCLASSIFICADO = 1"
        "   AND %1"
        " UNION ALL"
        " SELECT HD.MOTIVO_DESCLASSIFICACAO, HD.RESULTADO_CLASSIFICACAO, M2.DESCRICAO"
        "  FROM VORTA_PEC.DIA D"
        "  JOIN VORTA_PEC.HISTORICO_ANOMALIA_DIA HD ON HD.ID_DIA = D.ID_DIA"
        "  JOIN VORTA_PEC.MOTIVO_DESCLASSIFICACAO M2 ON M2.SIGLA = HD.MOTIVO_DESCLASSIFICACAO"
        " WHERE D.ID_DIA = :DIA"
        "   AND D.DESCLASSIFICADO = 1")
        .arg(recebidoNoLote(QStringLiteral("G.ID_RECEBIMENTO_GADO"), QStringLiteral(":ID_LOTE_ABATE")));
    // ... kept where the destination's rule disqualifies.
    const QString desclassificam = QStringLiteral(
        "  JOIN VORTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = %1.MOTIVO"
        "  JOIN VORTA_PEC.DESTINO_ABATE_MOTIVO DM ON DM.ID_MOTIVO_DESCLASSIFICACAO = M.ID_MOTIVO_DESCLASSIFICACAO"
        "                                        AND DM.DESCLASSIFICA = 1"
        "  JOIN VORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE"
        "                                 AND DA.SIGLA = :SIGLA_DESTINO");

    // The reasons and descriptions are joined here: current Oracle servers have no WM_CONCAT.
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT X.MOTIVO, X.RESULTADO_CLASSIFICACAO, X.DESCRICAO"));
    q.adicionaLinha(QStringLiteral("  FROM (") + unidas + QStringLiteral(") X"));
    // These inner joins are the filter: an anomaly whose reason has no DESCLASSIFICA = 1 rule for
    // the destination disappears here. A null destination acronym equals nothing in SQL and so
    // yields no rows.
    q.adicionaLinha(desclassificam.arg(QStringLiteral("X")));
    // The loop below recognises duplicates by comparing with the last row kept, which works only
    // while equal pairs arrive next to each other. Changing this order would let repeated pairs
    // through.
    q.adicionaLinha(QStringLiteral(" ORDER BY X.MOTIVO, X.RESULTADO_CLASSIFICACAO"));
    q.parametro(QStringLiteral("DIA"), idDia, TipoParametro::Float);
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
    q.parametro(QStringLiteral("SIGLA_DESTINO"), siglaDestino, TipoParametro::Texto);
    q.abre();
    QVector<LinhaDesclassificacao> linhas;
    QStringList motivos, descricoes;
    // Counts the rows before duplicates are merged. For rows (A,1), (A,1), (B,2) the function
    // returns two entries, each with MOTIVOS_AB "A,B" and QTDE_LINHAS 3.
    qlonglong unidasFiltradas = 0;
    for (; !q.eof(); q.proximo()) {
        ++unidasFiltradas;
        const QVariant motivo = q.campo(QStringLiteral("MOTIVO"));
        const QVariant resultado = q.campo(QStringLiteral("RESULTADO_CLASSIFICACAO"));
        // A reason with two different results gives two rows but is named once. Adding the
        // description in the same branch keeps both lists in the same order.
        if (!motivos.contains(motivo.toString())) {
            motivos << motivo.toString();
            descricoes << q.campo(QStringLiteral("DESCRICAO")).toString();
        }
        // distinct reason and result, in the statement's order
        if (linhas.isEmpty() || !variante::iguais(linhas.last().MOTIVO, motivo)
            || !variante::iguais(linhas.last().RESULTADO_CLASSIFICACAO, resultado))
            linhas << LinhaDesclassificacao{motivo, resultado, QVariant(), QVariant(), QVariant()};
    }
    // A second pass is needed because the joined texts and the count are complete only after the
    // last row was read. The texts are cut at 40 and 100 characters, so a long list may end in the
    // middle of an entry.
    for (LinhaDesclassificacao &linha : linhas) {
        linha.MOTIVOS_AB = motivos.join(u',').left(40);
        linha.DESCRICAO = descricoes.join(u',').left(100);
        linha.QTDE_LINHAS = unidasFiltradas;
    }
    return linhas;
}

// Reads what the pen recorded for the animal in this lot. When it was recorded more than once, the
// row with the highest ID_REGISTRO_CURRAL is used. The LEFT JOIN on IDADE keeps a record without a
// band, whose sex and breed still count.
std::optional<LinhaVerificaDiaCurral> Q_VerificaDiaCurral(const QString &dia, const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT RC.SEXO, RC.ID_IDADE, I.CODIGO_IDADE, RC.ID_RACA"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.REGISTRO_CURRAL RC"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.DIA D ON D.ID_DIA = RC.ID_DIA"));
    q.adicionaLinha(QStringLiteral("  LEFT JOIN VORTA_PEC.IDADE I ON I.ID_IDADE = RC.ID_IDADE"));
    q.adicionaLinha(QStringLiteral(" WHERE (D.NUMERO_DIA = :DIA OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)"));
    q.adicionaLinha(QStringLiteral("   AND RC.ID_LOTE_ABATE = :LOTE"));
    q.adicionaLinha(QStringLiteral(" ORDER BY RC.ID_REGISTRO_CURRAL DESC"));
    q.parametro(QStringLiteral("DIA"), dia, TipoParametro::Texto);
    q.parametro(QStringLiteral("LOTE"), idLoteAbate, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return LinhaVerificaDiaCurral{q.campo(QStringLiteral("SEXO")), q.campo(QStringLiteral("ID_IDADE")),
                                  q.campo(QStringLiteral("CODIGO_IDADE")), q.campo(QStringLiteral("ID_RACA"))};
}

// Served by registro_abate_cracha_data: the plan the server prepares once for any badge reads the
// badge's entries of the day only.
QString InstrucoesIdentificacao::Q_VerificaCracha()
{
    return QStringLiteral("SELECT RA.ID_REGISTRO_ABATE FROM VORTA_PEC.REGISTRO_ABATE RA\n"
                          " WHERE RA.CRACHA = :BRINCO AND RA.DATA_ABATE >= :DATA AND RA.DATA_ABATE < :DATA_FIM");
}

// The badge is searched over the whole slaughter day, whatever the lot. An empty optional means
// the badge is free; callers test whether there is a row, not the value in it.
std::optional<QVariant> Q_VerificaCracha(const QString &cracha, const QDate &dataAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(InstrucoesIdentificacao::Q_VerificaCracha());
    q.parametro(QStringLiteral("BRINCO"), cracha, TipoParametro::Texto);
    q.parametroDia(QStringLiteral("DATA"), dataAbate);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return q.campo(QStringLiteral("ID_REGISTRO_ABATE"));
}

// Here the scope is the lot and no date is involved, so the same tag in another lot is not
// reported.
std::optional<QVariant> Q_VerificaIdentificadorRFIDLote(const QVariant &idLoteAbate, const QVariant &tagRFID)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT RA.ID_REGISTRO_ABATE FROM VORTA_PEC.REGISTRO_ABATE RA"));
    q.adicionaLinha(QStringLiteral(" WHERE RA.ID_LOTE_ABATE = :LOTE AND RA.TAG_RFID = :TAG_RFID"));
    q.parametro(QStringLiteral("LOTE"), idLoteAbate, TipoParametro::Float);
    q.parametro(QStringLiteral("TAG_RFID"), tagRFID, TipoParametro::Texto);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return q.campo(QStringLiteral("ID_REGISTRO_ABATE"));
}

// ---- Ear tag --------------------------------------------------------------------------------

bool BrincoDigitadoValido(const QString &texto, const TSiglaRastreabilidade &siglas)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("?"))
        return false;
    // Letters are refused unless the whole text is one of the three acronyms. Length is not
    // checked here: a six-digit fragment passes and is left for the normalisation to resolve.
    return !ContemNaoDigito(t) || pseudoIdentificador(t, siglas);
}

// Letters are accepted, unlike in the ear tag; just an empty text and "?" are refused.
bool CrachaDigitadoValido(const QString &texto)
{
    const QString t = texto.trimmed();
    return !t.isEmpty() && t != QLatin1String("?");
}

// Resolves a fragment in steps, each tried when the previous one found nothing: the latest order
// date over all companies, then the given day and company. If two unregistered documents share the
// latest date, the fragment comes back unchanged with ambiguo set, because picking one could
// register the wrong animal. A fragment found nowhere also comes back unchanged, but not
// ambiguous.
BrincoNormalizado ResolveSisbov(const QString &sisbov, const QDate &dataAbate, const QVariant &empresa,
                                const QVariant &idLoteAbate)
{
    if (const std::optional<Linha14Digitos> ultimo = Q_14Digitos(sisbov)) {
        if (variante::compara(ultimo->QTDE_DATA, QVariant(1)) > 0)
            return {sisbov, true};
        return {ultimo->NUMERO_DIA.toString(), false};
    }
    // Reached when no number of 14 or 16 characters matched, so what can still be found are
    // numbers of other lengths that carry the fragment at position 10.
    const QVector<LinhaSisbov> daData = Q_SISBOV(sisbov, dataAbate, empresa);
    if (daData.isEmpty())
        return {sisbov, false};
    QString numero = daData.first().NUMERO_DIA.toString();
    // Several matches on the day are not treated as ambiguous here: the lot's own document is
    // preferred, and without one the lowest ID_DIA stays chosen.
    if (variante::compara(daData.first().QUANTIDADE, QVariant(1)) > 0) {
        if (const std::optional<QString> doLote = Q_SISBOVLote(sisbov, idLoteAbate))
            numero = *doLote;
    }
    return {numero, false};
}

// Trims any text, but rewrites it only while the ear tag shortcut (F2) is active, so a badge or
// another entry passes through untouched. The lookup comes in as a function, which keeps these
// rules free of the database.
BrincoNormalizado NormalizaNumeroBrinco(const QString &texto, qint32 atalhoAcionado,
                                        const TSiglaRastreabilidade &siglas, const ResolvedorSisbov &resolve)
{
    BrincoNormalizado resultado{texto.trimmed(), false};
    if (atalhoAcionado != AtalhoF2)
        return resultado;
    const QString t = resultado.texto;
    // The space is part of the test: "SB 123" becomes the SB acronym, while a bare "SB" has lost
    // any trailing space in the trim and falls through to the last branch, where its length leaves
    // it as typed. The next two tests compare the first five and the first two characters, so they
    // can match only acronyms of exactly those lengths.
    if (t.left(3) == QLatin1String("SB ")) {
        resultado.texto = siglas.SB;
    } else if (t.left(5) == siglas.SB_EX) {
        resultado.texto = siglas.SB_EX;
    } else if (t.left(2) == siglas.NR) {
        resultado.texto = siglas.NR;
    } else {
        if (t.size() == 6) {
            // The ambiguous result is returned at once, with the fragment still as its text.
            // Otherwise the number found replaces the fragment and goes through the length rule
            // below like a typed one.
            resultado = resolve(t);
            if (resultado.ambiguo)
                return resultado;
        }
        // A 15-character number gets a leading zero so that it has the 16-character form in which
        // the statements expect the fragment at position 10: "123456789012345" becomes
        // "0123456789012345".
        if (resultado.texto.size() == 15)
            resultado.texto.prepend(u'0');
    }
    return resultado;
}

// Supplies ResolveSisbov as the lookup. Capturing by reference is sound because the resolver runs
// before this call returns and is not kept.
BrincoNormalizado NormalizaNumeroBrinco(const QString &texto, qint32 atalhoAcionado,
                                        const TSiglaRastreabilidade &siglas, const QDate &dataAbate,
                                        const QVariant &empresa, const QVariant &idLoteAbate)
{
    return NormalizaNumeroBrinco(texto, atalhoAcionado, siglas, [&](const QString &sisbov) {
        return ResolveSisbov(sisbov, dataAbate, empresa, idLoteAbate);
    });
}

// Derives the document's age band from its months and prepares the genders that band admits. False
// means there were no months: the band, the record of the lookup and key 10 are then left as they
// were, and the gender list needs no reload. True is also returned for months that fit no band,
// since key 10 is handled in that case too.
bool CarregaFaixaIdadeDocumento(TDia &dia, TFaixaLida &lida)
{
    if (!presente(dia.idade.meses))
        return false;
    const std::optional<LinhaIdade> faixa = FaixaIdadeDosMeses(dia.idade.meses);
    dia.idade.idFaixa = faixa ? faixa->ID_IDADE : QVariant();
    dia.idade.codigoFaixa = faixa ? faixa->CODIGO_IDADE : QVariant();
    // The band's code is the one the age field then proposes: its lookup is this one.
    if (faixa) {
        // Remembering the lookup lets BuscaFaixaIdade skip the same query when the age field later
        // presents this code. It is filled only when a band was found, so a failed search is not
        // remembered.
        lida.temCodigo = true;
        lida.codigo = faixa->CODIGO_IDADE;
        lida.idFaixa = faixa->ID_IDADE;
        lida.faixaInicial = faixa->MESES_INICIO;
        lida.faixaFinal = faixa->MESES_FIM;
    }
    // Months in no band: no band, so no gender is offered until an age code is typed (as for a
    // typed code without band).
    CarregaGenerosDaFaixa(dia.idade.idFaixa);
    return true;
}

// Runs the whole ear tag reading. The early exits need no database: no lot chosen, lot full, or no
// text. After them the document is read and copied as the proposal, duplicates and anomalies are
// checked, and the pen's values are compared. A message alone does not mean refusal; the verdict
// is operacao.leuBrinco, written at the end.
ResultadoBrinco ProcessaBrinco(TRegistroAbate &registro, TOperacao &operacao, const TSiglaRastreabilidade &siglas,
                               const QDate &dataAbate, const QString &texto)
{
    ResultadoBrinco r;
    if (!operacao.selecionouLoteAbate) {
        r.mensagem = vermelha(QStringLiteral("Selecione o Lote para informar o Brinco!"));
        return r;
    }
    // Equality already refuses: with 50 animals in the lot, the reading after the 49th is accepted
    // and the one after the 50th is not.
    if (variante::compara(registro.quantidadeCbAbatidaLote, registro.quantidadeCbLote) >= 0) {
        r.mensagem = vermelha(QStringLiteral("Lote Esgotado !"));
        return r;
    }
    const QString aparado = texto.trimmed();
    if (aparado.isEmpty() || aparado == QLatin1String("?")) {
        // Puts the station back on the ear tag shortcut so that the next entry is again taken as
        // an ear tag.
        operacao.atalhoAcionado = AtalhoF2;
        r.mensagem = branca(QStringLiteral("Informe o Número do BRINCO antes!"));
        return r;
    }

    // The ear tag is accepted only once every lookup of the reading has succeeded: a failure
    // half-way leaves it refused, so the screen and the record agree and F12 refuses it.
    operacao.leuBrinco = false;
    // The verdict waits in this local until the pen lookup is over. Setting leuBrinco directly at
    // the acceptance points would leave the tag accepted if a later query threw.
    bool aceito = false;
    try {
        // The document. Its band follows from its months alone, so a band of an earlier animal never
        // survives a document without months.
        r.documentoConsultado = true;
        const std::optional<LinhaVerificaDia> documento = Q_VerificaDia(registro.idLoteAbate, texto);
        TDia &dia = registro.DIA;
        // Every document field is assigned even when no document was found, becoming missing;
        // otherwise the previous animal's sex, breed or age would show up in this one.
        dia.idDIA = documento ? documento->ID_DIA : QVariant();
        dia.sexo.value = documento ? documento->SEXO : QVariant();
        dia.idade = TIdade{};
        dia.idade.meses = documento ? documento->IDADE_MESES : QVariant();
        dia.Raca.idRaca = documento ? documento->ID_RACA : QVariant();
        dia.Raca.descricao = documento ? documento->DESCRICAO_RACA : QVariant();
        // Must be cleared before the band lookup, which fills it only on success; a code
        // remembered from the previous animal would otherwise survive.
        registro.faixaLida = TFaixaLida{};
        r.recarregaGeneros = CarregaFaixaIdadeDocumento(dia, registro.faixaLida);
        registro.anomalias.preAbate.clear();

        registro.numeroBrinco = texto;

        // The document becomes the proposal; a pseudo-identifier keeps what the reset left.
        if (!pseudoIdentificador(texto, siglas)) {
            // A real ear tag without a document also comes through here, and its missing values
            // overwrite the registration's. The band copied is the one computed just above, so
            // this block has to follow CarregaFaixaIdadeDocumento.
            registro.sexo = dia.sexo;
            registro.idade.idFaixa = dia.idade.idFaixa;
            registro.idade.codigoFaixa = dia.idade.codigoFaixa;
            registro.idade.meses = dia.idade.meses;
            registro.raca.idRaca = dia.Raca.idRaca;
            registro.raca.descricao = dia.Raca.descricao;
            r.mostraProposta = true;
        }

        TAnomalia &anomalias = registro.anomalias;
        const MensagemTela jaLido = vermelha(QStringLiteral("Brinco já foi lido"));
        if (presente(dia.idDIA)) {
            // With a document the duplicate check goes by its id, so an animal read in another lot
            // on the same day is refused as well. The ear tag text is not used in this mode.
            if (Q_RegistroAbate(QStringLiteral("DIA"), dia.idDIA, QString(), dataAbate, registro.idLoteAbate)) {
                r.mensagem = jaLido;
            } else {
                aceito = true;
                // Anomalies found before slaughter do not refuse the ear tag: the animal is
                // accepted, marked as disqualified and given one entry per distinct reason and
                // result.
                const QVector<LinhaDesclassificacao> preAbate =
                    Q_Desclassificacao(registro.idLoteAbate, dia.idDIA, registro.destino.siglaDestinoAbate);
                if (preAbate.isEmpty()) {
                    r.mensagem = branca(QStringLiteral("Brinco OK"));
                } else {
                    r.mensagem = vermelha(preAbate.first().DESCRICAO.toString());
                    anomalias.desclassificadoPreAbate = true;
                    // One entry per reason found (no empty entries for the duplicates that were united).
                    for (const LinhaDesclassificacao &linha : preAbate) {
                        TAnomaliaItem item;
                        item.siglaMotivo = linha.MOTIVO.toString();
                        item.resultadoClassificacao = linha.RESULTADO_CLASSIFICACAO.toString();
                        anomalias.preAbate.append(item);
                    }
                }
            }
        } else {
            // Without a document there is nothing to compare against, so all four criteria start
            // as failed. This happens before the duplicate check, hence for a refused tag too.
            anomalias.DIA.desclassificado = true;
            anomalias.sexo.desclassificado = true;
            anomalias.idade.desclassificado = true;
            anomalias.raca.desclassificado = true;
            // A real ear tag is refused when its text is already in this lot on this day. The
            // statement skips the acronyms defined for the lot's destination, which lets several
            // untagged animals follow one another.
            if (Q_RegistroAbate(QStringLiteral("BRINCO"), QVariant(), texto, dataAbate, registro.idLoteAbate)) {
                r.mensagem = jaLido;
            } else {
                aceito = true;
                if (!pseudoIdentificador(texto, siglas))
                    r.mensagem = branca(QStringLiteral("D.I.A. Não Localizado!"));
                else if (texto == siglas.SB_EX)
                    r.mensagem = branca(QStringLiteral("Animal sem Brinco - Exportável!"));
                else if (texto == siglas.SB)
                    r.mensagem = branca(QStringLiteral("Animal Sem Brinco!"));
                else
                    r.mensagem = branca(QStringLiteral("Animal Não Rastreado!"));
            }
        }

        // The pen classification replaces each value in which it differs from the document.
        if (const std::optional<LinhaVerificaDiaCurral> curral = Q_VerificaDiaCurral(texto, registro.idLoteAbate)) {
            // The differences are handed back in the result and not written to the registration,
            // which still holds the document's proposal. Age is compared by band id but returned
            // as the band's code, the form the age field works with.
            if (!variante::iguais(curral->SEXO, dia.sexo.value))
                r.sexoCurral = curral->SEXO;
            if (!variante::iguais(curral->ID_IDADE, dia.idade.idFaixa))
                r.codigoIdadeCurral = curral->CODIGO_IDADE;
            if (!variante::iguais(curral->ID_RACA, dia.Raca.idRaca))
                r.racaCurral = curral->ID_RACA;
        }
    } catch (...) {
        // Takes back the number and the pre-slaughter disqualification, since the reading did not
        // finish. leuBrinco is still false from before the try, and the rethrow leaves reporting
        // the error to the caller. Other values already copied stay in the registration.
        registro.numeroBrinco = QVariant();
        registro.anomalias.preAbate.clear();
        registro.anomalias.desclassificadoPreAbate = false;
        throw;
    }
    operacao.leuBrinco = aceito;
    return r;
}

// Chooses the step after an ear tag. The shortcut stays unchanged if the tag was refused or
// pontoLeituraCracha is not 1. Otherwise it is F4 when the method is "C" and no badge has been
// read yet, and F5 in the remaining cases.
qint32 AtalhoAposBrinco(const TOperacao &operacao, const TParametros &parametros)
{
    if (!operacao.leuBrinco || !variante::iguais(parametros.pontoLeituraCracha, QVariant(1)))
        return operacao.atalhoAcionado;
    const bool cracha = variante::iguais(parametros.metodoIdentificaAnimalAbate, QVariant(QStringLiteral("C")));
    return cracha && !operacao.leuCracha ? AtalhoF4 : AtalhoF5;
}

// ---- Badge ----------------------------------------------------------------------------------

ResultadoCracha ProcessaCracha(TRegistroAbate &registro, TOperacao &operacao, const TParametros &parametros,
                               const QDate &dataAbate, const QString &texto)
{
    ResultadoCracha r;
    // Cleared before any test, so each refusal, and an exception from the query too, leaves the
    // badge as not read.
    operacao.leuCracha = false;
    if (!operacao.leuBrinco) {
        r.resetaPaineis = true;
        operacao.atalhoAcionado = AtalhoF2;
        r.mensagem = branca(QStringLiteral("Informe o BRINCO para poder continuar!"));
        return r;
    }
    // Identification by label: the badge is neither looked up nor kept.
    if (variante::iguais(parametros.metodoIdentificaAnimalAbate, QVariant(QStringLiteral("E")))) {
        // Moves on to F5 like an accepted badge, but leuCracha stays false and numeroCracha is not
        // touched, so later code cannot take leuCracha as a sign that this step was passed.
        r.resetaPaineis = true;
        operacao.atalhoAcionado = AtalhoF5;
        return r;
    }
    if (Q_VerificaCracha(texto, dataAbate)) {
        // On a duplicate the number is dropped, while the shortcut and the panels stay as they
        // are, so the operator can try another badge in the same step.
        registro.numeroCracha = QVariant();
        r.mensagem = vermelha(QStringLiteral("Crachá já lido nesta data de abate (")
                              + dataAbate.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(") !"));
        return r;
    }
    operacao.leuCracha = true;
    registro.numeroCracha = texto;
    r.resetaPaineis = true;
    operacao.atalhoAcionado = AtalhoF5;
    return r;
}

// ---- RFID -----------------------------------------------------------------------------------

QString LimpaIdentificadorRFID(const QString &texto)
{
    // Reduces a reading to at most 15 characters. From 34 characters on, the identifier is taken
    // from characters 8 to 22; from 16 to 33, the first 15 are kept; shorter texts are just
    // trimmed. The longest case has to be tested first, because it would also satisfy the second
    // test and be cut from the wrong end.
    const QString t = texto.trimmed();
    if (t.size() >= 34)
        return t.mid(7, 15);
    if (t.size() > 15)
        return t.left(15);
    return t;
}

// Checks registro.tagRFID, which the caller must have filled, against the lot's registrations.
// True means the reading may go on, including when ativaLeitor2 is not 1 and nothing was looked
// up. On a repeated tag it returns false, raises erroLeituraRFID and empties the tag so that it
// cannot be saved with this animal.
bool VerificaRFIDLote(TRegistroAbate &registro, TOperacao &operacao, int ativaLeitor2)
{
    // Lowered first so that an error from the previous animal does not outlast a good reading or a
    // switched-off check.
    operacao.erroLeituraRFID = false;
    if (ativaLeitor2 != 1)
        return true;
    if (!Q_VerificaIdentificadorRFIDLote(registro.idLoteAbate, registro.tagRFID))
        return true;
    operacao.erroLeituraRFID = true;
    registro.tagRFID = QVariant();
    return false;
}
