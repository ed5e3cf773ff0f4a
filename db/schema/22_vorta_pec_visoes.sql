-- Views of VORTA_PEC.

-- Traceability acronyms per destination (lots and sequence / identification): for every destination and every
-- acronym of SIGLA_RASTREABILIDADE (NR, SB, SB-EX), the ear-tag text that stands for it there.
-- A destination without its own text for an acronym gets the acronym itself ("NR", "SB",
-- "SB-EX"), the station's defaults; so the station's "already read" check, which leaves out
-- every IDENTIFICACAO_SIGLA of the lot's destination, never counts a default pseudo-identifier
-- as read (repeated "SB" animals in one lot are all accepted).
CREATE VIEW vorta_pec.v_sigla_ident_rastreabilidade AS
  SELECT d.id_destino_abate                            AS id_destino_procedencia,
         d.sigla                                       AS sigla_destino,
         s.id_sigla_rastreabilidade,
         s.sigla,
         coalesce(ds.identificacao_sigla, s.sigla)::varchar(20) AS identificacao_sigla,
         (ds.id_destino_abate IS NOT NULL)             AS configurada
    FROM vorta_pec.destino_abate d
   CROSS JOIN vorta_pec.sigla_rastreabilidade s
    LEFT JOIN vorta_pec.destino_sigla_rastreab ds
           ON ds.id_destino_abate = d.id_destino_abate
          AND ds.id_sigla_rastreabilidade = s.id_sigla_rastreabilidade;
