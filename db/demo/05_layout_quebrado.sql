-- Demo: a label layout with deliberate faults, for the layout check (pcr-verifica-layout). Not
-- used by any company's parameters. With yesterday's registrations of company 1 at 203 dpi:
-- the ear tag's Code 128 runs past the label's width (^PW800), the header block (^FB, one line)
-- cannot hold its text, and the inspection seal ^XG recalls R:SELO.GRF, which no GRF package
-- linked to the layout downloads (only package 1, the logo, is linked).
INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta) VALUES
  (3, 'IDENTIFICACAO CARCACA COM FALHAS', 1, 1,
   'SELECT TO_CHAR(r.sequencia_abate, ''FM0000'') AS "SEQUENCIA", r.numero_brinco AS "BRINCO",
       TO_CHAR(r.data_abate, ''DD/MM/YYYY'') AS "DATA", l.numero_lote AS "LOTE"
  FROM vorta_pec.registro_abate r
  JOIN vorta_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
 WHERE r.id_registro_abate = :ID_REGISTRO_ABATE
   AND r.codigo_empresa = :EMPRESA',
   E'^XA^CI28^PW800^LL480\n'
   '^FO20,20^XGR:LOGO.GRF,1,1^FS\n'
   '^FO680,20^XGR:SELO.GRF,1,1^FS\n'
   '^FO90,30^A0N,30,30^FB560,1,0,L^FDLote <<LOTE>> - Data <<DATA>> - Brinco <<BRINCO>> - Sequência <<SEQUENCIA>>^FS\n'
   '^FO30,120^BY3^BCN,100,Y,N,N^FD<<SEQUENCIA>>^FS\n'
   '^FO300,280^BY3^BCN,120,Y,N,N^FD<<BRINCO>>^FS\n'
   '^XZ');

INSERT INTO vorta_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (3, 1);
