-- Package VORTA_PEC.PKG_HISTORICO_ANOMALIA_DIA (schema pkg_historico_anomalia_dia).
CREATE SCHEMA IF NOT EXISTS pkg_historico_anomalia_dia;

-- Next destination ("procedência") of an animal, a guide or a lot that lost its own: the
-- ID_DESTINO_ABATE it falls to (the lot destination's ID_DESTINO_REBAIXADO), or NULL when it
-- keeps its destination. The destination of reference is the lot's.
--   p_id_dia <> 0:  the document (or its guide) carries a pre-slaughter anomaly whose reason
--                   disqualifies for that destination;
--   p_id_gta <> 0:  the guide carries such an anomaly;
--   both 0 (the station's call RETORNA_PROXIMA_PROCEDENCIA(0, 0, lot)): every guide of the lot
--                   (at least one; through the receipts allotted to its pens or GTA.ID_LOTE_ABATE)
--                   carries such an anomaly, so the whole lot lost the destination.
-- One level only: the downgraded destination is not examined again.
CREATE FUNCTION pkg_historico_anomalia_dia.retorna_proxima_procedencia(
  p_id_dia numeric, p_id_gta numeric, p_id_lote_abate numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_destino   numeric;
  v_rebaixado numeric;
  v_perde     boolean;
BEGIN
  SELECT l.id_destino_abate, d.id_destino_rebaixado
    INTO v_destino, v_rebaixado
    FROM vorta_pec.lote_abate l
    JOIN vorta_pec.destino_abate d ON d.id_destino_abate = l.id_destino_abate
   WHERE l.id_lote_abate = p_id_lote_abate;
  IF v_rebaixado IS NULL THEN
    RETURN NULL;
  END IF;

  IF coalesce(p_id_dia, 0) <> 0 THEN
    SELECT EXISTS (
             SELECT 1
               FROM vorta_pec.dia d
               JOIN vorta_pec.historico_anomalia_dia h ON h.id_dia = d.id_dia
               JOIN vorta_pec.motivo_desclassificacao m ON m.sigla = h.motivo_desclassificacao
               JOIN vorta_pec.destino_abate_motivo dm ON dm.id_motivo_desclassificacao = m.id_motivo_desclassificacao
              WHERE d.id_dia = p_id_dia AND d.desclassificado = 1
                AND dm.id_destino_abate = v_destino AND dm.desclassifica = 1
             UNION ALL
             SELECT 1
               FROM vorta_pec.dia d
               JOIN vorta_pec.gta g ON g.id_gta = d.id_gta
               JOIN vorta_pec.historico_anomalia_gta h ON h.id_gta = g.id_gta
               JOIN vorta_pec.motivo_desclassificacao m ON m.sigla = h.motivo_desclassificacao
               JOIN vorta_pec.destino_abate_motivo dm ON dm.id_motivo_desclassificacao = m.id_motivo_desclassificacao
              WHERE d.id_dia = p_id_dia AND g.desclassificado = 1
                AND dm.id_destino_abate = v_destino AND dm.desclassifica = 1)
      INTO v_perde;
  ELSIF coalesce(p_id_gta, 0) <> 0 THEN
    SELECT EXISTS (
             SELECT 1
               FROM vorta_pec.gta g
               JOIN vorta_pec.historico_anomalia_gta h ON h.id_gta = g.id_gta
               JOIN vorta_pec.motivo_desclassificacao m ON m.sigla = h.motivo_desclassificacao
               JOIN vorta_pec.destino_abate_motivo dm ON dm.id_motivo_desclassificacao = m.id_motivo_desclassificacao
              WHERE g.id_gta = p_id_gta AND g.desclassificado = 1
                AND dm.id_destino_abate = v_destino AND dm.desclassifica = 1)
      INTO v_perde;
  ELSE
    WITH guias AS (
      SELECT g.id_gta, g.desclassificado
        FROM vorta_pec.gta g
       WHERE g.id_recebimento_gado IN (
               SELECT i.id_recebimento_gado
                 FROM vorta_pec.lote_abate_curral lc
                 JOIN vorta_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = lc.id_item_recebimento_gado
                WHERE lc.id_lote_abate = p_id_lote_abate)
      -- Duplicates change neither test below; without them sorted away, each test reads only
      -- as far as it needs.
      UNION ALL
      SELECT g.id_gta, g.desclassificado
        FROM vorta_pec.gta g
       WHERE g.id_lote_abate = p_id_lote_abate)
    SELECT EXISTS (SELECT 1 FROM guias)
       AND NOT EXISTS (
             SELECT 1 FROM guias g
              WHERE NOT (g.desclassificado = 1 AND EXISTS (
                      SELECT 1
                        FROM vorta_pec.historico_anomalia_gta h
                        JOIN vorta_pec.motivo_desclassificacao m ON m.sigla = h.motivo_desclassificacao
                        JOIN vorta_pec.destino_abate_motivo dm ON dm.id_motivo_desclassificacao = m.id_motivo_desclassificacao
                       WHERE h.id_gta = g.id_gta
                         AND dm.id_destino_abate = v_destino AND dm.desclassifica = 1)))
      INTO v_perde;
  END IF;

  RETURN CASE WHEN v_perde THEN v_rebaixado END;
END $$;
