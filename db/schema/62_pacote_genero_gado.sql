-- Package VORTA_PEC.PKG_ESPECIE_GADO (schema pkg_especie_gado): species of a lot for the lot
-- dialog (lots and sequence, column ESPECIE).
CREATE SCHEMA IF NOT EXISTS pkg_especie_gado;

-- Species of the lot: the descriptions of the species received into the lot's pens, in
-- alphabetical order, joined by ", ". With no lot (NULL or 0), those of the purchase order's
-- items. NULL when there are none.
CREATE FUNCTION pkg_especie_gado.especie_gado(p_id_ordem_compra_gado numeric, p_id_lote_abate numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(x.descricao, ', ' ORDER BY x.descricao)::varchar
    FROM (SELECT DISTINCT e.descricao
            FROM vorta_pec.lote_abate_curral lc
            JOIN vorta_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = lc.id_item_recebimento_gado
            JOIN vorta_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
           WHERE coalesce(p_id_lote_abate, 0) <> 0
             AND lc.id_lote_abate = p_id_lote_abate
          UNION
          SELECT e.descricao
            FROM vorta_pec.item_ordem_compra_gado io
            JOIN vorta_pec.especie_gado e ON e.id_especie_gado = io.id_especie_gado
           WHERE coalesce(p_id_lote_abate, 0) = 0
             AND io.id_ordem_compra_gado = p_id_ordem_compra_gado) x
$$;

-- Number of distinct species of the lot (same rule as especie_gado).
CREATE FUNCTION pkg_especie_gado.quantidade_especie(p_id_ordem_compra_gado numeric, p_id_lote_abate numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT count(DISTINCT x.id_especie_gado)::numeric
    FROM (SELECT i.id_especie_gado
            FROM vorta_pec.lote_abate_curral lc
            JOIN vorta_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = lc.id_item_recebimento_gado
           WHERE coalesce(p_id_lote_abate, 0) <> 0
             AND lc.id_lote_abate = p_id_lote_abate
          UNION ALL
          SELECT io.id_especie_gado
            FROM vorta_pec.item_ordem_compra_gado io
           WHERE coalesce(p_id_lote_abate, 0) = 0
             AND io.id_ordem_compra_gado = p_id_ordem_compra_gado) x
$$;
