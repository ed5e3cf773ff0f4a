-- Demo: identification label layouts and company 5, which prints the label at this point
-- (method E, point 1). See README.md.

------------------------------------------------------------------------------------------------
-- Layout 1: ZPL template layout (203, 300 and 600 dpi), 100 x 60 mm. Text, a Code 128 barcode of
-- the sequence, and two Unicode placeholders (TITULO and DESTINO hold UTF-16LE hexadecimal).
------------------------------------------------------------------------------------------------
INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql,
       layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES
  (1, 'IDENTIFICACAO CARCACA ZPL', 1, 1,
   'SELECT TO_CHAR(r.sequencia_abate, ''FM0000'') AS "SEQUENCIA", r.numero_brinco AS "BRINCO",
       TO_CHAR(r.data_abate, ''DD/MM/YYYY'') AS "DATA", l.numero_lote AS "LOTE",
       r.resultado_classificacao AS "RESULTADO", r.cracha AS "CRACHA",
       ''4900640065006E00740069006600690063006100E700E3006F00200064006500200043006100720063006100E7006100'' AS "TITULO",
       CASE r.resultado_classificacao WHEN ''EX'' THEN ''4500780070006F00720074006100E700E3006F00''
            ELSE ''4D00650072006300610064006F00200049006E007400650072006E006F00'' END AS "DESTINO"
  FROM vorta_pec.registro_abate r
  JOIN vorta_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
 WHERE r.id_registro_abate = :ID_REGISTRO_ABATE
   AND r.codigo_empresa = :EMPRESA',
   E'^XA^CI28^PW800^LL480\n'
   '^FO30,20^A0N,34,34^FD<<UNICODE TITULO>>^FS\n'
   '^FO30,70^A0N,28,28^FDSequência: <<SEQUENCIA>>   Data: <<DATA>>^FS\n'
   '^FO30,110^A0N,28,28^FDLote: <<LOTE>>   Brinco: <<BRINCO>>^FS\n'
   '^FO30,150^A0N,28,28^FDResultado: <<RESULTADO>> - <<UNICODE DESTINO>>^FS\n'
   '^FO30,200^BY3^BCN,150,Y,N,N^FD<<SEQUENCIA>>^FS\n'
   '^XZ',
   E'^XA^CI28^PW1200^LL720\n'
   '^FO45,30^A0N,51,51^FD<<UNICODE TITULO>>^FS\n'
   '^FO45,105^A0N,42,42^FDSequência: <<SEQUENCIA>>   Data: <<DATA>>^FS\n'
   '^FO45,165^A0N,42,42^FDLote: <<LOTE>>   Brinco: <<BRINCO>>^FS\n'
   '^FO45,225^A0N,42,42^FDResultado: <<RESULTADO>> - <<UNICODE DESTINO>>^FS\n'
   '^FO45,300^BY4^BCN,225,Y,N,N^FD<<SEQUENCIA>>^FS\n'
   '^XZ',
   E'^XA^CI28^PW2400^LL1440\n'
   '^FO90,60^A0N,102,102^FD<<UNICODE TITULO>>^FS\n'
   '^FO90,210^A0N,84,84^FDSequência: <<SEQUENCIA>>   Data: <<DATA>>^FS\n'
   '^FO90,330^A0N,84,84^FDLote: <<LOTE>>   Brinco: <<BRINCO>>^FS\n'
   '^FO90,450^A0N,84,84^FDResultado: <<RESULTADO>> - <<UNICODE DESTINO>>^FS\n'
   '^FO90,600^BY8^BCN,450,Y,N,N^FD<<SEQUENCIA>>^FS\n'
   '^XZ');

------------------------------------------------------------------------------------------------
-- Layout 2: fixed-width text layout of two lines (registers) for a text printer.
------------------------------------------------------------------------------------------------
INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
  (2, 'IDENTIFICACAO CARCACA TEXTO', 1, 0,
   'SELECT r.sequencia_abate AS "SEQUENCIA", r.numero_brinco AS "BRINCO", r.data_abate AS "DATA_ABATE",
       l.numero_lote AS "LOTE", r.resultado_classificacao AS "RESULTADO"
  FROM vorta_pec.registro_abate r
  JOIN vorta_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
 WHERE r.id_registro_abate = :ID_REGISTRO_ABATE');

INSERT INTO vorta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, descricao) VALUES
  (21, 2, 1, 'SEQUENCIA E BRINCO'),
  (22, 2, 2, 'DATA, LOTE E RESULTADO');

INSERT INTO vorta_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, conteudo, tamanho, formato) VALUES
  (211, 21, 1, 'ROTULO SEQ',  'V', 'SEQ ',       4,  NULL),
  (212, 21, 2, 'SEQUENCIA',   'C', 'SEQUENCIA',  6,  '0000'),
  (213, 21, 3, 'BRINCO',      'C', 'BRINCO',     20, NULL),
  (221, 22, 1, 'DATA',        'C', 'DATA_ABATE', 11, 'DD/MM/YYYY'),
  (222, 22, 2, 'ROTULO LOTE', 'V', 'LOTE ',      5,  NULL),
  (223, 22, 3, 'LOTE',        'C', 'LOTE',       5,  '990'),
  (224, 22, 4, 'RESULTADO',   'C', 'RESULTADO',  2,  NULL);

------------------------------------------------------------------------------------------------
-- Company 5: company 2's parameters, but the label is printed here (method E, point 1) with
-- layout 1, and lots are chosen in the dialog. Workstation row as company 1's (type the ear tag),
-- 203 dpi. One lot today (70, domestic market) with two documents.
------------------------------------------------------------------------------------------------
CREATE TEMP TABLE parametros_5 AS SELECT * FROM vorta_pec.parametros WHERE codigo_empresa = 2;
UPDATE parametros_5 SET codigo_empresa = 5, metodo_identifica_animal_abate = 'E', ponto_leitura_cracha_rastreab = 1,
       id_layout_etq_identifica_abate = 1, utiliza_seq_escala_abate = 0, cadastrar_gta_lote_abate = 0;
INSERT INTO vorta_pec.parametros SELECT * FROM parametros_5;
DROP TABLE parametros_5;

CREATE TEMP TABLE balanca_5 AS SELECT * FROM vorta_pcp.parametro_balanca WHERE codigo_empresa = 1 AND estacao = 'ESTACAO-DEMO';
UPDATE balanca_5 SET codigo_empresa = 5, resolucao_impressora_zebra = '1';
INSERT INTO vorta_pcp.parametro_balanca SELECT * FROM balanca_5;
DROP TABLE balanca_5;

INSERT INTO vorta_pec.curral (id_curral, codigo_empresa, numero, descricao) VALUES (31, 5, '31', 'CURRAL 31');

INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_compra, data_abate,
       id_entidade_proprietario, id_entidade_acessor, nome_pecuarista, id_propriedade_rural, propriedade_rural) VALUES
  (3001, 5, current_date - 6, current_date, 1, NULL, 'AGROPECUARIA SANTA FE LTDA', 1, 'FAZENDA SANTA FE');
INSERT INTO vorta_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade, preco_arroba) VALUES
  (30010, 3001, 1, 10, 310.00);
INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia,
       id_destino_abate, rastreado, id_entidade_pecuarista, id_propriedade_rural) VALUES
  (301, 3001, 70, current_date, 1, 3, 1, NULL, NULL);
INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, equipamento_codigo, quantidade) VALUES
  (3011, 3001, current_date - 1 + interval '15 hours', 101, 10);
INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES
  (30110, 3011, 1, 10);
INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES
  (30110, 301, 31, 30110, 10);
INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, serie, data_emissao,
       faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m, faixa5_f, desclassificado) VALUES
  (3011, 3011, NULL, '003011', 'C', current_date - 2, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0);
INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, data_nascimento, id_raca, desclassificado) VALUES
  (30101, '1052300313131317', 3011, 'M', 30, NULL, 1, 0),
  (30102, '1052300323232327', 3011, 'M', 28, NULL, 1, 0);

-- Company 5 at the traceability service (the demo switches the integration on) and the producer
-- invoice of its order.
INSERT INTO vorta_fis.empresa (codigo_empresa, razao_social, cgc) VALUES
  (5, 'FRIGORIFICO DEMO LTDA - ETIQUETAS', '11.222.333/0003-43');
INSERT INTO vorta_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, serie, chave_acesso) VALUES
  (5, 3001, '9901', '1', NULL);
