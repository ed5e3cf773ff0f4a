-- Package VORTA_VEN.PKG_LAYOUT_EXP (schema pkg_layout_exp).
CREATE SCHEMA IF NOT EXISTS pkg_layout_exp;

-- Records that a label layout was used (utility routines / identification label / ZPL label engine): stamps its DATA_UTILIZACAO with the
-- server clock. An unknown id changes nothing.
--   BEGIN vorta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); END;
--   -> SELECT pkg_layout_exp.setar_data_utilizacao(:id_layout_exp)
CREATE FUNCTION pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE vorta_ven.layout_exp
     SET data_utilizacao = sysdate()
   WHERE id_layout_exp = p_id_layout_exp;
$$;
