-- VORTA_PEC.PKG_NOTA_FISCAL_PRODUTOR: the producer invoice numbers of a purchase order as one
-- text, in number order, separated by commas (null without invoices).
CREATE SCHEMA IF NOT EXISTS pkg_nota_fiscal_produtor;

CREATE FUNCTION pkg_nota_fiscal_produtor.concatena_nota_produtor(p_id_ordem_compra_gado numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(n.numero_nota_fiscal_produtor, ',' ORDER BY n.numero_nota_fiscal_produtor)::varchar
    FROM vorta_pec.nota_fiscal_produtor n
   WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;
