#include "station/Lotes.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "database/Variante.h"

namespace {

LinhaLote leLinhaLote(const Consulta &q)
{
    LinhaLote l;
    l.ID_ORDEM_COMPRA_GADO = q.campo(QStringLiteral("ID_ORDEM_COMPRA_GADO"));
    l.ID_LOTE_ABATE = q.campo(QStringLiteral("ID_LOTE_ABATE"));
    l.NUMERO_LOTE = q.campo(QStringLiteral("NUMERO_LOTE"));
    l.QUANTIDADE_CABECAS = q.campo(QStringLiteral("QUANTIDADE_CABECAS"));
    l.QUANTIDADE_CABECAS_ABATIDAS = q.campo(QStringLiteral("QUANTIDADE_CABECAS_ABATIDAS"));
    l.SEQUENCIA_LOTE = q.campo(QStringLiteral("SEQUENCIA_LOTE"));
    l.SIGLA_DESTINO_REBAIXADA = q.campo(QStringLiteral("SIGLA_DESTINO_REBAIXADA"));
    l.EXIGENCIA_CRONOLOGIA = q.campo(QStringLiteral("EXIGENCIA_CRONOLOGIA"));
    l.MES_MININO_CRONOLOGIA = q.campo(QStringLiteral("MES_MININO_CRONOLOGIA"));
    l.MES_MAXIMO_CRONOLOGIA = q.campo(QStringLiteral("MES_MAXIMO_CRONOLOGIA"));
    l.MOTIVO_DESCLASS_CRONOLOGIA = q.campo(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"));
    l.QTDE_MACHO = q.campo(QStringLiteral("QTDE_MACHO"));
    l.QTDE_FEMEA = q.campo(QStringLiteral("QTDE_FEMEA"));
    return l;
}

std::optional<LinhaLote> primeiraLinhaLote(Consulta &q)
{
    q.abre();
    if (q.eof())
        return std::nullopt;
    return leLinhaLote(q);
}

bool naoZero(const QVariant &v) { return !variante::nulo(v) && !variante::iguais(v, 0); }

// The day's highest sequence (0 when none), of one company or, with no company parameter, of
// every company. The day is matched as TRUNC(DATA_ABATE) = :dia, the expression the indexes
// registro_abate_dia_empresa and registro_abate_dia_seq begin with, so the MAX reads one index
// entry however many registrations the day holds (a range on DATA_ABATE reads them all, and kept
// beside the TRUNC it draws the server's generic plan back to the range). Two texts rather than
// "(:EMPRESA = 0 OR ...)": a plan made once for both forms reads the whole day.
QString maiorSequenciaDoDia(const QString &dia, const QString &empresa)
{
    QString sql = QStringLiteral("(SELECT NVL(MAX(R.SEQUENCIA_ABATE), 0) FROM VORTA_PEC.REGISTRO_ABATE R"
                                 " WHERE TRUNC(R.DATA_ABATE) = :")
                  + dia;
    if (!empresa.isEmpty())
        sql += QStringLiteral(" AND R.CODIGO_EMPRESA = :") + empresa;
    return sql + u')';
}

// The grid's columns over the registrations the given source holds; plain joins, no sub-select
// per row.
QString sequenciasGeradas(const QString &registros)
{
    return QStringLiteral(R"(SELECT R.ID_REGISTRO_ABATE,
       R.SEQUENCIA_ABATE,
       L.SEQUENCIA NUMERO_LOTE,
       R.NUMERO_BRINCO,
       NVL(DC.SIGLA, DL.SIGLA) SIGLA,
       I.DESCRICAO IDADE_DESCRICAO,
       R.SEXO
  FROM )") + registros + QStringLiteral(R"(
  JOIN VORTA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE
  LEFT JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
  LEFT JOIN VORTA_PEC.DESTINO_ABATE DL ON DL.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
  LEFT JOIN VORTA_PEC.DESTINO_ABATE DC ON DC.ID_DESTINO_ABATE = R.PROCEDENCIA_CALHA
 WHERE R.DATA_ABATE >= :DATA_ABATE AND R.DATA_ABATE < :DATA_ABATE_FIM
   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY R.ID_REGISTRO_ABATE DESC)");
}

} // namespace

// The statements. Heads of a lot are the sum of its pens' allotments; the window of a lot in
// the day's schedule is [running total of heads - its heads + 1, running total], the running
// total taken in schedule order (ties by lot number, then lot id, so that every station cuts
// the same windows). Registrations are reached through the indexes on (day, company,
// sequence), (day, sequence), (lot, sequence) and (lot, date).
namespace InstrucoesLotes {

QString Q_PesquisaLote()
{
    return QStringLiteral(R"(SELECT L.SEQUENCIA SEQUENCIA_LOTE,
       L.NUMERO_LOTE,
       L.RASTREADO,
       CASE WHEN L.RASTREADO = 1 THEN 'RASTR.' END DESCRICAO_RASTREADO,
       SUBSTR(VORTA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) QUANTIDADE_CABECAS,
       (SELECT COUNT(*)
          FROM VORTA_PEC.REGISTRO_ABATE R
         WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
           AND R.DATA_ABATE >= :DATA_ABATE AND R.DATA_ABATE < :DATA_ABATE_FIM) QUANTIDADE_CABECAS_ABATIDAS,
       L.ID_LOTE_ABATE,
       O.ID_ORDEM_COMPRA_GADO,
       NVL(SUBSTR(VORTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200),
           CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN SUBSTR(EA.NOME, 1, 200)
                ELSE SUBSTR(VORTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200)
           END) PECUARISTA,
       NVL(VORTA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE), O.PROPRIEDADE_RURAL) PROCEDENCIA,
       O.PROPRIEDADE_RURAL,
       NVL(DR.SIGLA, D.SIGLA) SIGLA_DESTINO_REBAIXADA,
       D.EXIGENCIA_CRONOLOGIA,
       D.MES_MININO_CRONOLOGIA,
       D.MES_MAXIMO_CRONOLOGIA,
       D.MOTIVO_DESCLASS_CRONOLOGIA,
       VORTA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE) ESPECIE,
       VORTA_PEC.PKG_ESPECIE_GADO.QUANTIDADE_ESPECIE(O.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE) QUANTIDADE_ESPECIE,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
              JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
              JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
               AND E.SEXO = 'M'), 0) QTDE_MACHO,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
              JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
              JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
               AND E.SEXO = 'F'), 0) QTDE_FEMEA
  FROM VORTA_PEC.LOTE_ABATE L
  JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN VORTA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
  LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
  LEFT JOIN VORTA_PEC.DESTINO_ABATE DR
         ON DR.ID_DESTINO_ABATE = VORTA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, L.ID_LOTE_ABATE)
 WHERE L.DATA >= :DATA_ABATE AND L.DATA < :DATA_ABATE_FIM
   AND O.CODIGO_EMPRESA = :EMPRESA
 ORDER BY L.SEQUENCIA, L.NUMERO_LOTE)");
}

// The windows are cut from the cheap columns of every lot of the day; destination, sexes and
// registrations are read for the matching lot only (the lot's next destination, a routine, is
// called once for it, not once per destination row) (the lot's count reads its own registrations
// of the day through registro_abate_lote_data, however large the day). The lots of the day are
// matched as TRUNC(L.DATA) = day over lote_abate_dia: the server estimates one day's lots from
// that index's statistics, so the plan it prepares once (and keeps after five runs) reaches the
// orders through their key; a range given by parameters is estimated at a fixed share of every
// lot, and that plan hashes all of the company's orders instead.
// The lots' rows are kept apart (OFFSET 0 ROWS) so that each lot's heads are summed once: the
// server would otherwise sum them for the running total and again for the column.
QString Q_LoteAbateAutomaticoEscala(bool porEmpresa)
{
    return QStringLiteral(R"(SELECT X.ID_ORDEM_COMPRA_GADO,
       X.ID_LOTE_ABATE,
       X.NUMERO_LOTE,
       X.SEQUENCIA_LOTE,
       X.QUANTIDADE_CABECAS,
       X.MAXIMA_SEQ_LOTE,
       X.MINIMA_SEQ,
       X.SEQUENCIA_LIDA,
       X.ACHOU,
       (SELECT COUNT(*)
          FROM VORTA_PEC.REGISTRO_ABATE R
         WHERE R.ID_LOTE_ABATE = X.ID_LOTE_ABATE
           AND R.DATA_ABATE >= :DATA_ABATE AND R.DATA_ABATE < :DATA_ABATE_FIM) QUANTIDADE_CABECAS_ABATIDAS,
       NVL((SELECT DR.SIGLA
              FROM VORTA_PEC.DESTINO_ABATE DR
             WHERE DR.ID_DESTINO_ABATE = (SELECT VORTA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, X.ID_LOTE_ABATE)
                                            FROM DUAL)), D.SIGLA) SIGLA_DESTINO_REBAIXADA,
       D.EXIGENCIA_CRONOLOGIA,
       D.MES_MININO_CRONOLOGIA,
       D.MES_MAXIMO_CRONOLOGIA,
       D.MOTIVO_DESCLASS_CRONOLOGIA,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
              JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
              JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
             WHERE LC.ID_LOTE_ABATE = X.ID_LOTE_ABATE
               AND E.SEXO = 'M'), 0) QTDE_MACHO,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
              JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
              JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
             WHERE LC.ID_LOTE_ABATE = X.ID_LOTE_ABATE
               AND E.SEXO = 'F'), 0) QTDE_FEMEA
  FROM (SELECT W.*,
               W.MAXIMA_SEQ_LOTE - W.QUANTIDADE_CABECAS + 1 MINIMA_SEQ,
               CASE WHEN W.SEQUENCIA_LIDA BETWEEN W.MAXIMA_SEQ_LOTE - W.QUANTIDADE_CABECAS + 1
                                              AND W.MAXIMA_SEQ_LOTE
                    THEN 1 ELSE 0 END ACHOU
          FROM (SELECT Q.*,
                       SUM(Q.QUANTIDADE_CABECAS) OVER (ORDER BY Q.SEQUENCIA_LOTE, Q.NUMERO_LOTE, Q.ID_LOTE_ABATE
                                                       ROWS UNBOUNDED PRECEDING) MAXIMA_SEQ_LOTE,
                       )") + maiorSequenciaDoDia(QStringLiteral("DATA_ABATE"), porEmpresa ? QStringLiteral("EMPRESA_SEQUENCIA") : QString())
           + QStringLiteral(R"( + 1 SEQUENCIA_LIDA
                  FROM (SELECT O.ID_ORDEM_COMPRA_GADO,
                               L.ID_LOTE_ABATE,
                               L.NUMERO_LOTE,
                               L.SEQUENCIA SEQUENCIA_LOTE,
                               L.ID_DESTINO_ABATE,
                               NVL((SELECT SUM(LC.QUANTIDADE)
                                      FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
                                     WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) QUANTIDADE_CABECAS
                          FROM VORTA_PEC.LOTE_ABATE L
                          JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                         WHERE TRUNC(L.DATA) = :DATA_ABATE
                           AND O.CODIGO_EMPRESA = :EMPRESA
                        OFFSET 0 ROWS) Q) W) X
  LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = X.ID_DESTINO_ABATE
 WHERE X.ACHOU = 1
 ORDER BY X.SEQUENCIA_LOTE, X.NUMERO_LOTE, X.ID_LOTE_ABATE)");
}

QString Q_LoteAbate()
{
    return QStringLiteral(R"(SELECT O.ID_ORDEM_COMPRA_GADO,
       L.ID_LOTE_ABATE,
       L.NUMERO_LOTE,
       L.SEQUENCIA SEQUENCIA_LOTE,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) QUANTIDADE_CABECAS,
       (SELECT COUNT(*)
          FROM VORTA_PEC.REGISTRO_ABATE R
         WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE_CABECAS_ABATIDAS,
       NVL(DR.SIGLA, D.SIGLA) SIGLA_DESTINO_REBAIXADA,
       D.EXIGENCIA_CRONOLOGIA,
       D.MES_MININO_CRONOLOGIA,
       D.MES_MAXIMO_CRONOLOGIA,
       D.MOTIVO_DESCLASS_CRONOLOGIA,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
              JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
              JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
               AND E.SEXO = 'M'), 0) QTDE_MACHO,
       NVL((SELECT SUM(LC.QUANTIDADE)
              FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
              JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
              JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
               AND E.SEXO = 'F'), 0) QTDE_FEMEA
  FROM VORTA_PEC.LOTE_ABATE L
  JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
  LEFT JOIN VORTA_PEC.DESTINO_ABATE DR
         ON DR.ID_DESTINO_ABATE = VORTA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(0, 0, L.ID_LOTE_ABATE)
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE)");
}

QString Q_SiglaRastreabilidade()
{
    return QStringLiteral(R"(SELECT V.SIGLA,
       V.IDENTIFICACAO_SIGLA
  FROM VORTA_PEC.LOTE_ABATE L
  JOIN VORTA_PEC.V_SIGLA_IDENT_RASTREABILIDADE V ON V.ID_DESTINO_PROCEDENCIA = L.ID_DESTINO_ABATE
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE)");
}

// Each guide once, however many of its receipt's items the lot's pens hold.
QString Q_Gta()
{
    return QStringLiteral(R"(SELECT NVL(SUM(NVL(G.FAIXA1_M, 0) + NVL(G.FAIXA2_M, 0) + NVL(G.FAIXA3_M, 0)
               + NVL(G.FAIXA4_M, 0) + NVL(G.FAIXA5_M, 0)), 0) QTD_MACHO,
       NVL(SUM(NVL(G.FAIXA1_F, 0) + NVL(G.FAIXA2_F, 0) + NVL(G.FAIXA3_F, 0)
               + NVL(G.FAIXA4_F, 0) + NVL(G.FAIXA5_F, 0)), 0) QTD_FEMEA,
       SUM(G.FAIXA1_M) FAIXA1_M,
       SUM(G.FAIXA1_F) FAIXA1_F,
       SUM(G.FAIXA2_M) FAIXA2_M,
       SUM(G.FAIXA2_F) FAIXA2_F,
       SUM(G.FAIXA3_M) FAIXA3_M,
       SUM(G.FAIXA3_F) FAIXA3_F,
       SUM(G.FAIXA4_M) FAIXA4_M,
       SUM(G.FAIXA4_F) FAIXA4_F,
       SUM(G.FAIXA5_M) FAIXA5_M,
       SUM(G.FAIXA5_F) FAIXA5_F,
       NVL(SUM(G.QUANTIDADE_DIA), 0) QUANTIDADE_DIA
  FROM (SELECT GT.FAIXA1_M, GT.FAIXA1_F, GT.FAIXA2_M, GT.FAIXA2_F, GT.FAIXA3_M, GT.FAIXA3_F,
               GT.FAIXA4_M, GT.FAIXA4_F, GT.FAIXA5_M, GT.FAIXA5_F,
               (SELECT COUNT(*) FROM VORTA_PEC.DIA DI WHERE DI.ID_GTA = GT.ID_GTA) QUANTIDADE_DIA
          FROM VORTA_PEC.GTA GT
         WHERE GT.ID_RECEBIMENTO_GADO IN (SELECT I.ID_RECEBIMENTO_GADO
                                            FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
                                            JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I
                                              ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
                                           WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE)) G)");
}

// The windows of the lots whose purchase order is dated on the slaughter date (each lot's heads
// summed once, as in the schedule); the lot's own highest sequence is taken over every date.
QString Q_SeqLote()
{
    return QStringLiteral(R"(SELECT X.ID_LOTE_ABATE,
       X.MINIMA_SEQ,
       NVL((SELECT MAX(R.SEQUENCIA_ABATE)
              FROM VORTA_PEC.REGISTRO_ABATE R
             WHERE R.ID_LOTE_ABATE = X.ID_LOTE_ABATE), 0) SEQ_LIDA_LOTE
  FROM (SELECT W.ID_LOTE_ABATE,
               W.MAXIMA_SEQ_LOTE - W.QUANTIDADE_CABECAS + 1 MINIMA_SEQ
          FROM (SELECT Q.*,
                       SUM(Q.QUANTIDADE_CABECAS) OVER (ORDER BY Q.SEQUENCIA_LOTE, Q.NUMERO_LOTE, Q.ID_LOTE_ABATE
                                                       ROWS UNBOUNDED PRECEDING) MAXIMA_SEQ_LOTE
                  FROM (SELECT L.ID_LOTE_ABATE,
                               L.NUMERO_LOTE,
                               L.SEQUENCIA SEQUENCIA_LOTE,
                               NVL((SELECT SUM(LC.QUANTIDADE)
                                      FROM VORTA_PEC.LOTE_ABATE_CURRAL LC
                                     WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) QUANTIDADE_CABECAS
                          FROM VORTA_PEC.ORDEM_COMPRA_GADO O
                          JOIN VORTA_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                         WHERE O.DATA_ABATE >= :DATA AND O.DATA_ABATE < :DATA_FIM
                           AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
                        OFFSET 0 ROWS) Q) W) X
 WHERE X.ID_LOTE_ABATE = :ID_LOTE_ABATE)");
}

QString Q_SeqGlobal(bool porEmpresa)
{
    return QStringLiteral("SELECT ")
           + maiorSequenciaDoDia(QStringLiteral("DATA"), porEmpresa ? QStringLiteral("CODIGO_EMPRESA") : QString())
           + QStringLiteral(" SEQUENCIA_ABATE FROM DUAL");
}

// The registrations of the day through registro_abate_data_empresa: the first display and a
// change of date or company.
QString Q_SequenciaGerada()
{
    return sequenciasGeradas(QStringLiteral("VORTA_PEC.REGISTRO_ABATE R"));
}

// The registrations above a given id (and one more) come through the primary key alone, so a
// refresh after a registration reads only the new rows whatever the day holds. The key's range
// is closed and kept apart from the day's conditions: the server plans the statement once for
// every value, and it estimates an open range at a third of the table and would otherwise also
// read the day's index.
QString Q_SequenciaGeradaNovas()
{
    return sequenciasGeradas(QStringLiteral(R"((SELECT RN.*
          FROM VORTA_PEC.REGISTRO_ABATE RN
         WHERE RN.ID_REGISTRO_ABATE > :A_PARTIR_DE AND RN.ID_REGISTRO_ABATE <= :A_PARTIR_DE + 1000000000
            OR RN.ID_REGISTRO_ABATE = :TAMBEM
        OFFSET 0 ROWS) R)"));
}

} // namespace InstrucoesLotes

void EsqueceRegrasDestino(TDestino &destino)
{
    destino.siglaRegras = QVariant();
    destino.regras.clear();
}

void CopiaLinhaLote(const std::optional<LinhaLote> &linha, TRegistroAbate &registro)
{
    const LinhaLote l = linha.value_or(LinhaLote{});
    if (!variante::iguais(registro.idLoteAbate, l.ID_LOTE_ABATE))
        EsqueceRegrasDestino(registro.destino);
    registro.idOrdemCompraGado = l.ID_ORDEM_COMPRA_GADO;
    registro.idLoteAbate = l.ID_LOTE_ABATE;
    registro.numeroLoteAbate = l.NUMERO_LOTE;
    registro.quantidadeCbLote = l.QUANTIDADE_CABECAS;
    registro.quantidadeCbAbatidaLote = l.QUANTIDADE_CABECAS_ABATIDAS;
    registro.sequenciaLote = l.SEQUENCIA_LOTE;
    registro.destino.siglaDestinoAbate = l.SIGLA_DESTINO_REBAIXADA;
    registro.destino.siglaDestinoRebaixada = l.SIGLA_DESTINO_REBAIXADA;
    registro.destino.exigenciaCronologia = l.EXIGENCIA_CRONOLOGIA;
    registro.destino.mesMinimoCronologia = l.MES_MININO_CRONOLOGIA;
    registro.destino.mesMaximoCronologia = l.MES_MAXIMO_CRONOLOGIA;
    registro.destino.motivoDesclassCronologia = l.MOTIVO_DESCLASS_CRONOLOGIA;
    registro.qtdeMachoRecebimento = l.QTDE_MACHO;
    registro.qtdeFemeaRecebimento = l.QTDE_FEMEA;
}

QVector<LinhaPesquisaLote> PesquisaLotes(const QVariant &empresa, const QDate &dataAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(InstrucoesLotes::Q_PesquisaLote());
    q.parametro(QStringLiteral("EMPRESA"), empresa, TipoParametro::Texto);
    q.parametroDia(QStringLiteral("DATA_ABATE"), dataAbate);
    q.abre();
    QVector<LinhaPesquisaLote> linhas;
    for (; !q.eof(); q.proximo()) {
        LinhaPesquisaLote l;
        l.lote = leLinhaLote(q);
        l.CURRAL = q.campo(QStringLiteral("CURRAL"));
        l.PECUARISTA = q.campo(QStringLiteral("PECUARISTA"));
        l.PROCEDENCIA = q.campo(QStringLiteral("PROCEDENCIA"));
        l.PROPRIEDADE_RURAL = q.campo(QStringLiteral("PROPRIEDADE_RURAL"));
        l.RASTREADO = q.campo(QStringLiteral("RASTREADO"));
        l.DESCRICAO_RASTREADO = q.campo(QStringLiteral("DESCRICAO_RASTREADO"));
        l.ESPECIE = q.campo(QStringLiteral("ESPECIE"));
        l.QUANTIDADE_ESPECIE = q.campo(QStringLiteral("QUANTIDADE_ESPECIE"));
        linhas << l;
    }
    return linhas;
}

bool NumeracaoPorLote(const TParametros &parametros)
{
    return naoZero(parametros.buscaSequenciaRastreabilidade)
           && variante::iguais(parametros.tipo_sequencia_abate, QStringLiteral("E"));
}

QVariant EmpresaDaNumeracao(const TParametros &parametros)
{
    if (variante::iguais(parametros.tipo_sequencia_abate, QStringLiteral("E")))
        return parametros.defaultCompany;
    return 0;
}

std::optional<LinhaLote> LoteDaEscala(const QVariant &empresa, const QDate &dataAbate,
                                      const QVariant &empresaSequencia)
{
    Consulta q(ConexaoGlobal());
    q.setSql(InstrucoesLotes::Q_LoteAbateAutomaticoEscala(!variante::iguais(empresaSequencia, 0)));
    q.parametro(QStringLiteral("EMPRESA"), empresa, TipoParametro::Texto);
    q.parametroDia(QStringLiteral("DATA_ABATE"), dataAbate);
    q.parametro(QStringLiteral("EMPRESA_SEQUENCIA"), empresaSequencia, TipoParametro::Float);
    std::optional<LinhaLote> linha = primeiraLinhaLote(q);
    if (linha)
        linha->SEQUENCIA_LIDA = q.campo(QStringLiteral("SEQUENCIA_LIDA"));
    return linha;
}

std::optional<LinhaLote> LoteAbate(const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(InstrucoesLotes::Q_LoteAbate());
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
    return primeiraLinhaLote(q);
}

TSiglaRastreabilidade CarregaSiglasRastreabilidade(double idLoteAbate, const TSiglaRastreabilidade &atuais)
{
    Consulta q(ConexaoGlobal());
    q.setSql(InstrucoesLotes::Q_SiglaRastreabilidade());
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return TSiglaRastreabilidade{};
    TSiglaRastreabilidade siglas = atuais;
    for (; !q.eof(); q.proximo()) {
        const QString sigla = q.campo(QStringLiteral("SIGLA")).toString();
        const QString identificacao = q.campo(QStringLiteral("IDENTIFICACAO_SIGLA")).toString();
        if (sigla == QLatin1String("NR"))
            siglas.NR = identificacao;
        else if (sigla == QLatin1String("SB"))
            siglas.SB = identificacao;
        else if (sigla == QLatin1String("SB-EX"))
            siglas.SB_EX = identificacao;
    }
    return siglas;
}

TGta CarregaGta(const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(InstrucoesLotes::Q_Gta());
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
    q.abre();
    TGta gta;
    gta.qtdMacho = q.campo(QStringLiteral("QTD_MACHO")).toInt();
    gta.qtdFemea = q.campo(QStringLiteral("QTD_FEMEA")).toInt();
    gta.faixa1_m = q.campo(QStringLiteral("FAIXA1_M"));
    gta.faixa1_f = q.campo(QStringLiteral("FAIXA1_F"));
    gta.faixa2_m = q.campo(QStringLiteral("FAIXA2_M"));
    gta.faixa2_f = q.campo(QStringLiteral("FAIXA2_F"));
    gta.faixa3_m = q.campo(QStringLiteral("FAIXA3_M"));
    gta.faixa3_f = q.campo(QStringLiteral("FAIXA3_F"));
    gta.faixa4_m = q.campo(QStringLiteral("FAIXA4_M"));
    gta.faixa4_f = q.campo(QStringLiteral("FAIXA4_F"));
    gta.faixa5_m = q.campo(QStringLiteral("FAIXA5_M"));
    gta.faixa5_f = q.campo(QStringLiteral("FAIXA5_F"));
    gta.qtdDIAGTA = q.campo(QStringLiteral("QUANTIDADE_DIA")).toDouble();
    return gta;
}

QVariant ProximaSequenciaAbate(const TParametros &parametros, const QDate &dataAbate, const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    if (NumeracaoPorLote(parametros)) {
        q.setSql(InstrucoesLotes::Q_SeqLote());
        q.parametroDia(QStringLiteral("DATA"), dataAbate);
        q.parametro(QStringLiteral("CODIGO_EMPRESA"), parametros.defaultCompany, TipoParametro::Float);
        q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
        q.abre();
        // A lot without a window on the date has no number to give.
        if (q.eof())
            return qlonglong(0);
        const QVariant lida = q.campo(QStringLiteral("SEQ_LIDA_LOTE"));
        if (naoZero(lida))
            return lida.toLongLong() + 1;
        return q.campo(QStringLiteral("MINIMA_SEQ")).toLongLong();
    }
    const QVariant empresa = EmpresaDaNumeracao(parametros);
    q.setSql(InstrucoesLotes::Q_SeqGlobal(!variante::iguais(empresa, 0)));
    q.parametroDia(QStringLiteral("DATA"), dataAbate);
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), empresa, TipoParametro::Float);
    q.abre();
    if (q.eof())
        return qlonglong(1);
    return q.campo(QStringLiteral("SEQUENCIA_ABATE")).toLongLong() + 1;
}

QVector<LinhaSequenciaGerada> SequenciasGeradas(const QVariant &empresa, const QDate &dataAbate, qlonglong aPartirDe,
                                               qlonglong tambem)
{
    Consulta q(ConexaoGlobal());
    // From the start of the day the whole day is read, which holds any registration of its own.
    if (aPartirDe > 0) {
        q.setSql(InstrucoesLotes::Q_SequenciaGeradaNovas());
        q.parametro(QStringLiteral("A_PARTIR_DE"), aPartirDe, TipoParametro::Float);
        q.parametro(QStringLiteral("TAMBEM"), tambem, TipoParametro::Float);
    } else {
        q.setSql(InstrucoesLotes::Q_SequenciaGerada());
    }
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), empresa, TipoParametro::Float);
    q.parametroDia(QStringLiteral("DATA_ABATE"), dataAbate);
    q.abre();
    QVector<LinhaSequenciaGerada> linhas;
    for (; !q.eof(); q.proximo()) {
        LinhaSequenciaGerada l;
        l.ID_REGISTRO_ABATE = q.campo(QStringLiteral("ID_REGISTRO_ABATE"));
        l.SEQUENCIA_ABATE = q.campo(QStringLiteral("SEQUENCIA_ABATE"));
        l.NUMERO_LOTE = q.campo(QStringLiteral("NUMERO_LOTE"));
        l.NUMERO_BRINCO = q.campo(QStringLiteral("NUMERO_BRINCO"));
        l.SIGLA = q.campo(QStringLiteral("SIGLA"));
        l.IDADE_DESCRICAO = q.campo(QStringLiteral("IDADE_DESCRICAO"));
        l.SEXO = q.campo(QStringLiteral("SEXO"));
        linhas << l;
    }
    return linhas;
}
