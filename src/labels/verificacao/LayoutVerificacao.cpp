/*
 * Reads a label layout from the database and fills its template with the data of real
 * registrations, giving the bytes a printer port would get. LeLayoutVerificacao comes first, since
 * its result supplies the statement and the template. PreencheEtiquetasVerificacao then picks the
 * day's registrations, runs the layout's statement once for each, and turns the rows into labels,
 * or merges them into a single worst-case label. Problems with the layout or its parameters are
 * raised as Excecao.
 */
#include "labels/verificacao/LayoutVerificacao.h"

#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "labels/EtiquetaZPL.h"
#include "labels/SaidaPorta.h"

#include <QDateTime>

// The resolution code is turned into a column name before the query is opened, so an unknown code
// fails without reading the layout.
LayoutVerificacao LeLayoutVerificacao(double id, const QString &resolucao)
{
    const QString texto = TextoIdLayout(id);
    const QString coluna = ColunaModeloResolucao(resolucao);
    if (coluna.isEmpty())
        throw Excecao(QStringLiteral("Resolução de impressora desconhecida (%1).").arg(resolucao));
    LayoutVerificacao l;
    l.id = id;
    {
        // The block ends this query's life before GraficosLayout opens its own on the same
        // connection.
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("SELECT DESCRICAO, SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi"));
        q.adicionaLinha(QStringLiteral("  FROM VORTA_VEN.LAYOUT_EXP"));
        // A layout with NOVO_LAYOUT other than 1 gives no row and is reported as not found, even
        // if its id exists.
        q.adicionaLinha(QStringLiteral(" WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1"));
        q.parametro(QStringLiteral("ID_LAYOUT_EXP"), id, TipoParametro::Float);
        q.abre();
        // the engine's own messages for a layout it could not print
        if (q.eof())
            throw Excecao(QStringLiteral("Layout Etiqueta (") + texto + QStringLiteral(") não localizado. Por favor verifique."));
        l.descricao = q.campo(0).toString();
        l.sql = q.campo(1).toString();
        // Trimming is only for the test: a statement of blanks counts as empty, while a valid one
        // is kept as stored.
        if (l.sql.trimmed().isEmpty())
            throw Excecao(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + texto
                          + QStringLiteral(") está vazio. Por favor verifique."));
        // All three templates are selected and the one for the resolution is picked by column
        // name, so the statement text stays the same for every resolution.
        l.modelo = q.campo(coluna).toString();
        if (l.modelo.trimmed().isEmpty())
            throw Excecao(QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (").arg(DpiResolucao(resolucao))
                          + texto + QStringLiteral(") está vazio. Por favor verifique."));
    }
    l.graficos = GraficosLayout(id, &l.nomesGraficos);
    return l;
}

// Names are appended to nomes in step with the files, so entry i of both lists belongs together if
// nomes came in empty. Ordering by package and file id keeps the sequence stable between runs. A
// layout without linked packages gives an empty list.
QList<QByteArray> GraficosLayout(double id, QStringList *nomes)
{
    Consulta g(ConexaoGlobal());
    g.setSql(QStringLiteral("SELECT A.NOME_ARQUIVO, A.ARQUIVO"));
    g.adicionaLinha(QStringLiteral("  FROM VORTA_VEN.LAYOUT_EXP_GRF L"));
    g.adicionaLinha(QStringLiteral("  JOIN VORTA_PCP.ARQUIVOS_GRF A ON A.ID_PACOTE_GRF = L.ID_PACOTE_GRF"));
    g.adicionaLinha(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
    g.adicionaLinha(QStringLiteral(" ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF"));
    g.parametro(QStringLiteral("ID_LAYOUT_EXP"), id, TipoParametro::Float);
    g.abre();
    QList<QByteArray> graficos;
    for (; !g.eof(); g.proximo()) {
        if (nomes)
            *nomes << g.campo(0).toString();
        // The file content is read as text and handed on as UTF-8 bytes.
        graficos << g.campo(1).toString().toUtf8();
    }
    return graficos;
}

QList<double> LayoutsEmUso()
{
    Consulta q(ConexaoGlobal());
    // DISTINCT, because several parameter rows can point to the same layout; rows that point to
    // none drop out in the join.
    q.setSql(QStringLiteral("SELECT DISTINCT L.ID_LAYOUT_EXP"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.PARAMETROS P"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE"));
    q.adicionaLinha(QStringLiteral(" WHERE L.NOVO_LAYOUT = 1 AND L.ATIVO = 1"));
    q.adicionaLinha(QStringLiteral(" ORDER BY L.ID_LAYOUT_EXP"));
    q.abre();
    QList<double> ids;
    for (; !q.eof(); q.proximo())
        ids << q.campo(0).toDouble();
    return ids;
}

// Looks at one row, where valores[i] belongs to colunas[i]. For a column NOME holding "A^B" and a
// template with <<NOME>>, it returns one note. An empty list means there was nothing to report.
QStringList ValoresComandoZpl(const QString &modelo, const QStringList &colunas, const QVariantList &valores)
{
    QStringList notas;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        if (ColunaZplCrua(colunas[i]))
            continue;  // ZPL by design, inserted as it is
        // value(i) gives an invalid QVariant instead of failing when the row is shorter than the
        // column list.
        const QString valor = TextoValorEtiqueta(valores.value(i));
        const bool usada = modelo.contains(QStringLiteral("<<") + colunas[i] + QStringLiteral(">>"));
        // At most 60 characters of the value are quoted. Both texts go into one arg call, so a
        // "%1" or "%2" inside the value is not taken for a placeholder.
        if (usada && (valor.contains(QLatin1Char('^')) || valor.contains(QLatin1Char('~'))))
            notas << QStringLiteral("valor de %1 com caractere de comando ZPL (^ ou ~), escapado: \"%2\"").arg(colunas[i], valor.left(60));
    }
    return notas;
}

namespace {

struct Registro
{
    QVariant id;
    QVariant cracha;
    int sequencia = 0;
};

// Reads from the highest sequence down so that Ultimos can stop after its quantity. With sequences
// 1 to 12 and a quantity of 5 it takes 12, 11, 10, 9, 8, and the reversal gives 8 to 12. Faixa is
// limited by the statement itself, and PiorCaso takes the whole day.
QList<Registro> registrosDoDia(const SelecaoRegistros &s)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT ID_REGISTRO_ABATE, CRACHA, SEQUENCIA_ABATE FROM VORTA_PEC.REGISTRO_ABATE"));
    q.adicionaLinha(QStringLiteral(" WHERE DATA_ABATE >= :DATA_ABATE AND DATA_ABATE < :DATA_ABATE_FIM"));
    q.adicionaLinha(QStringLiteral("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    if (s.modo == SelecaoRegistros::Modo::Faixa)
        q.adicionaLinha(QStringLiteral("   AND SEQUENCIA_ABATE BETWEEN :DE AND :ATE"));
    q.adicionaLinha(QStringLiteral(" ORDER BY SEQUENCIA_ABATE DESC"));
    q.parametroDia(QStringLiteral("DATA_ABATE"), s.data);
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), s.empresa, TipoParametro::Float);
    // DE and ATE are in the statement only for Faixa, so they are bound under the same condition.
    if (s.modo == SelecaoRegistros::Modo::Faixa) {
        q.parametro(QStringLiteral("DE"), s.de, TipoParametro::Float);
        q.parametro(QStringLiteral("ATE"), s.ate, TipoParametro::Float);
    }
    q.abre();
    QList<Registro> lista;
    for (; !q.eof(); q.proximo()) {
        if (s.modo == SelecaoRegistros::Modo::Ultimos && lista.size() >= s.quantidade)
            break;
        lista.append({q.campo(0), q.campo(1), q.campo(2).toInt()});
    }
    std::reverse(lista.begin(), lista.end());  // in slaughter order
    return lista;
}

// One statement's result: each entry of valores is a row with its values in the order of colunas.
struct Linhas
{
    QStringList colunas;
    QList<QVariantList> valores;
};

// The layout's statement for one registration, bound as the identification label binds it.
Linhas linhasDoRegistro(const LayoutVerificacao &layout, const Registro &r, const SelecaoRegistros &s)
{
    TParametrosEtiquetaList lista;
    lista.Add(new TParametrosEtiqueta{QStringLiteral("ID_REGISTRO_ABATE"), r.id.toDouble(), TipoParametro::Float});
    lista.Add(new TParametrosEtiqueta{QStringLiteral("CRACHA"), r.cracha.toString(), TipoParametro::Texto});
    lista.Add(new TParametrosEtiqueta{QStringLiteral("DATA_ABATE"), QDateTime(s.data, QTime(0, 0)), TipoParametro::DataHora});
    lista.Add(new TParametrosEtiqueta{QStringLiteral("EMPRESA"), s.empresa, TipoParametro::Float});
    Consulta q(ConexaoGlobal());
    q.setSql(layout.sql);
    // Goes by the names the statement uses, not by the list above, so a layout may use just some
    // of the four parameters. A name outside them stops the run with a message instead of
    // executing with an unbound parameter.
    for (const QString &nome : q.nomesParametros()) {
        const PParametrosEtiqueta p = lista.GetParam(nome);
        if (!p)
            throw Excecao(QStringLiteral("Parâmetro (") + nome + QStringLiteral(") informado no SQL do Layout de Etiqueta (")
                          + TextoIdLayout(layout.id) + QStringLiteral(") não previsto na Rotina de Impressão"));
        q.parametro(nome, p->valor, p->tipoDados);
    }
    q.abre();
    Linhas l;
    // The column names are taken before the rows are read, so they are there even when the
    // statement returns no row.
    for (int i = 0; i < q.quantidadeCampos(); ++i)
        l.colunas << q.nomeCampo(i);
    for (; !q.eof(); q.proximo()) {
        QVariantList v;
        for (int i = 0; i < q.quantidadeCampos(); ++i)
            v << q.campo(i);
        l.valores << v;
    }
    return l;
}

// Builds one label from one row: the filled template, its bytes for the port, and the notes on
// command characters in the values.
EtiquetaPreenchida preenche(const QString &nome, const LayoutVerificacao &layout, const QStringList &colunas,
                            const QVariantList &valores)
{
    const QString etiqueta = PreencheEtiqueta(layout.modelo, colunas, valores);
    return {nome, BytesParaPorta(etiqueta), ValoresComandoZpl(layout.modelo, colunas, valores)};
}

} // namespace

QList<EtiquetaPreenchida> PreencheEtiquetasVerificacao(const LayoutVerificacao &layout, const SelecaoRegistros &selecao)
{
    QList<EtiquetaPreenchida> etiquetas;
    const QList<Registro> registros = registrosDoDia(selecao);
    if (selecao.modo != SelecaoRegistros::Modo::PiorCaso) {
        for (const Registro &r : registros) {
            const Linhas l = linhasDoRegistro(layout, r, selecao);
            // A registration without rows gives no label. The row number is added only when there
            // are several: two rows for sequence 12 become "sequência 12 linha 1" and "sequência
            // 12 linha 2".
            for (qsizetype i = 0; i < l.valores.size(); ++i)
                etiquetas << preenche(QStringLiteral("sequência %1").arg(r.sequencia)
                                          + (l.valores.size() > 1 ? QStringLiteral(" linha %1").arg(i + 1) : QString()),
                                      layout, l.colunas, l.valores[i]);
        }
        return etiquetas;
    }
    // the longest text of each column over the day, each value as the template shows it
    QStringList colunas;
    QVariantList maiores;
    // Parallel to maiores: the sequence each longest value came from, used in the notes at the
    // end.
    QList<int> deQual;
    for (const Registro &r : registros) {
        const Linhas l = linhasDoRegistro(layout, r, selecao);
        // The columns are taken from the first registration only; the same statement runs for all
        // of them, so position i means the same column throughout.
        if (colunas.isEmpty()) {
            colunas = l.colunas;
            for (qsizetype i = 0; i < colunas.size(); ++i) {
                maiores << QVariant();
                deQual << 0;
            }
        }
        // Length is measured on the text as printed, not on the raw value. Only a strictly longer
        // text replaces the current one, so a tie keeps the earlier sequence: lengths 4, 7 and 7
        // from sequences 10, 11 and 12 leave the value of 11. A null entry gives way to whatever
        // comes next.
        for (const QVariantList &v : l.valores)
            for (qsizetype i = 0; i < colunas.size(); ++i)
                if (maiores[i].isNull() || TextoValorEtiqueta(v.value(i)).size() > TextoValorEtiqueta(maiores[i]).size()) {
                    maiores[i] = v.value(i);
                    deQual[i] = r.sequencia;
                }
    }
    // With no registrations on the day the columns were not filled, so the result is an empty list
    // and not a blank label.
    if (colunas.isEmpty())
        return etiquetas;
    EtiquetaPreenchida e = preenche(QStringLiteral("pior caso do dia"), layout, colunas, maiores);
    // The merged label mixes values of several registrations, so the notes say which sequence each
    // one comes from, to let a reader find the source record.
    for (qsizetype i = 0; i < colunas.size(); ++i)
        if (layout.modelo.contains(QStringLiteral("<<") + colunas[i]) || layout.modelo.contains(QStringLiteral("<<UNICODE ") + colunas[i]))
            e.observacoes << QStringLiteral("%1 da sequência %2").arg(colunas[i]).arg(deQual[i]);
    etiquetas << e;
    return etiquetas;
}
