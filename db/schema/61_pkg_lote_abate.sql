-- Package VORTA_PEC.PKG_LOTE_ABATE (schema pkg_lote_abate): lot functions of the lot dialog
-- (lots and sequence, Q_PesquisaLote) and a few helpers.
CREATE SCHEMA IF NOT EXISTS pkg_lote_abate;

-- The lot's pens, their numbers in ascending order joined by ", " (the dialog shows the first
-- 40 characters). NULL for a lot without allotments.
CREATE FUNCTION pkg_lote_abate.currais(p_id_lote_abate numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(x.numero, ', ' ORDER BY x.numero)::varchar
    FROM (SELECT DISTINCT c.numero
            FROM vorta_pec.lote_abate_curral lc
            JOIN vorta_pec.curral c ON c.id_curral = lc.id_curral
           WHERE lc.id_lote_abate = p_id_lote_abate) x
$$;

-- Name of the lot's own owner (LOTE_ABATE.ID_ENTIDADE_PECUARISTA); NULL when the lot has none,
-- and the dialog then falls back to the order's owner or agent.
CREATE FUNCTION pkg_lote_abate.nome_pecuarista_lote(p_id_lote_abate numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT e.nome
    FROM vorta_pec.lote_abate l
    JOIN vorta_ven.entidade e ON e.id_entidade = l.id_entidade_pecuarista
   WHERE l.id_lote_abate = p_id_lote_abate
$$;

-- Owner name of a purchase order: ORDEM_COMPRA_GADO.NOME_PECUARISTA, else the name of its owner
-- entity.
CREATE FUNCTION pkg_lote_abate.nome_pecuarista(p_id_ordem_compra_gado numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT coalesce(o.nome_pecuarista, e.nome)
    FROM vorta_pec.ordem_compra_gado o
    LEFT JOIN vorta_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

-- Property of origin of the lot itself, as "name - town/UF"; NULL when the lot names none (the
-- dialog then shows the order's PROPRIEDADE_RURAL).
CREATE FUNCTION pkg_lote_abate.propriedade_rural_lote(p_id_lote_abate numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT (p.nome || coalesce(' - ' || p.municipio || coalesce('/' || p.uf, ''), ''))::varchar
    FROM vorta_pec.lote_abate l
    JOIN vorta_pec.propriedade_rural p ON p.id_propriedade_rural = l.id_propriedade_rural
   WHERE l.id_lote_abate = p_id_lote_abate
$$;

-- Heads of the lot: the sum of its pens' allotments (0 when none).
CREATE FUNCTION pkg_lote_abate.quantidade_cabecas(p_id_lote_abate numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(lc.quantidade), 0)
    FROM vorta_pec.lote_abate_curral lc
   WHERE lc.id_lote_abate = p_id_lote_abate
$$;

-- Heads of the lot of one sex ('M' or 'F'), by the species of the received items.
CREATE FUNCTION pkg_lote_abate.quantidade_cabecas_sexo(p_id_lote_abate numeric, p_sexo varchar) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(lc.quantidade), 0)
    FROM vorta_pec.lote_abate_curral lc
    JOIN vorta_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = lc.id_item_recebimento_gado
    JOIN vorta_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
   WHERE lc.id_lote_abate = p_id_lote_abate
     AND e.sexo = p_sexo
$$;
