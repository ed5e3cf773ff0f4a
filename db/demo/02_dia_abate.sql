-- Demo: one plant day relative to the day the template is built (current_date).
-- Company 1: lots 58, 59, 60 today (dialog mode), lot 57 yesterday (5 registrations), lot 50
-- three days ago (one document never slaughtered). Company 2: lots 12, 13, 14 today (schedule).
-- See README.md.

------------------------------------------------------------------------------------------------
-- Purchase orders and their negotiated items
------------------------------------------------------------------------------------------------
INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_compra, data_abate,
       id_entidade_proprietario, id_entidade_acessor, nome_pecuarista, id_propriedade_rural, propriedade_rural) VALUES
  ( 990, 1, current_date - 10, current_date - 3, 2,    NULL, 'JOAO CARLOS PEREIRA',             2, 'FAZENDA BOA VISTA'),
  (1000, 1, current_date - 8,  current_date - 1, 2,    NULL, 'JOAO CARLOS PEREIRA',             2, 'FAZENDA BOA VISTA'),
  (1001, 1, current_date - 6,  current_date,     1,    NULL, 'AGROPECUARIA SANTA FE LTDA',      1, 'FAZENDA SANTA FE'),
  (1002, 1, current_date - 5,  current_date,     NULL, 3,    NULL,                              3, 'SITIO TRES IRMAOS'),
  (2001, 2, current_date - 7,  current_date,     4,    NULL, 'FAZENDAS REUNIDAS BOA VISTA S/A', 4, 'FAZENDA PRIMAVERA');

INSERT INTO vorta_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade, preco_arroba) VALUES
  ( 9900,  990, 1,  1, 310.00),
  (10000, 1000, 1,  5, 310.00),
  (10010, 1001, 1, 10, 312.50),
  (10011, 1001, 3,  6, 290.00),
  (10012, 1001, 4,  4, 300.00),
  (10020, 1002, 1, 15, 311.00),
  (10021, 1002, 2,  5, 315.00),
  (20010, 2001, 1, 20, 305.00),
  (20011, 2001, 3,  5, 285.00),
  (20012, 2001, 5,  5, 280.00);

------------------------------------------------------------------------------------------------
-- Lots (schedule position = SEQUENCIA)
------------------------------------------------------------------------------------------------
INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia,
       id_destino_abate, rastreado, id_entidade_pecuarista, id_propriedade_rural) VALUES
  ( 99,  990, 50, current_date - 3, 1, 3, 0, NULL, NULL),
  (100, 1000, 57, current_date - 1, 1, 1, 1, NULL, NULL),
  (101, 1001, 58, current_date,     1, 1, 1, NULL, NULL),
  (102, 1001, 59, current_date,     2, 3, 0, 5,    NULL),
  (103, 1002, 60, current_date,     3, 2, 1, NULL, 4),
  (201, 2001, 12, current_date,     1, 1, 1, NULL, NULL),
  (202, 2001, 13, current_date,     2, 3, 0, NULL, NULL),
  (203, 2001, 14, current_date,     3, 1, 1, NULL, NULL);

------------------------------------------------------------------------------------------------
-- Receipts (one truck each), received items and their allotment to the lots' pens
------------------------------------------------------------------------------------------------
INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, equipamento_codigo, quantidade) VALUES
  ( 990,  990, current_date - 4 + interval '14 hours', 102,  1),
  (1000, 1000, current_date - 2 + interval '16 hours', 105,  5),
  (1011, 1001, current_date - 1 + interval '15 hours', 101, 12),
  (1012, 1001, current_date - 1 + interval '17 hours', 102,  4),
  (1013, 1001, current_date - 1 + interval '18 hours', 103,  4),
  (1021, 1002, current_date - 1 + interval '19 hours', 104, 20),
  (2011, 2001, current_date - 1 + interval '13 hours', 105, 10),
  (2012, 2001, current_date - 1 + interval '14 hours', 102,  5),
  (2013, 2001, current_date - 1 + interval '20 hours', 101, 15);

INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES
  ( 9900,  990, 1,  1),
  (10000, 1000, 1,  5),
  (10110, 1011, 1,  8),
  (10111, 1011, 3,  4),
  (10120, 1012, 1,  2),
  (10121, 1012, 3,  2),
  (10130, 1013, 4,  4),
  (10210, 1021, 1, 15),
  (10211, 1021, 2,  5),
  (20110, 2011, 1, 10),
  (20111, 2012, 3,  5),
  (20120, 2013, 1, 10),
  (20121, 2013, 5,  5);

INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES
  ( 9900,  99,  1,  9900,  1),
  (10000, 100,  1, 10000,  5),
  (10110, 101,  3, 10110,  8),
  (10111, 101,  4, 10111,  4),
  (10120, 102,  5, 10120,  2),
  (10121, 102,  5, 10121,  2),
  (10130, 102,  6, 10130,  4),
  (10210, 103,  7, 10210, 15),
  (10211, 103,  8, 10211,  5),
  (20110, 201, 11, 20110, 10),
  (20111, 202, 12, 20111,  5),
  (20120, 203, 13, 20120, 10),
  (20121, 203, 13, 20121,  5);

------------------------------------------------------------------------------------------------
-- Transit guides (company 2 attaches them to the lot: CADASTRAR_GTA_LOTE_ABATE = 1)
------------------------------------------------------------------------------------------------
INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, serie, data_emissao,
       faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m, faixa5_f, desclassificado) VALUES
  ( 990,  990, NULL, '000990', 'A', current_date - 5, 0, 0, 0, 0,  1, 0, 0, 0, 0, 0, 0),
  (1000, 1000, NULL, '001000', 'A', current_date - 3, 0, 0, 0, 0,  5, 0, 0, 0, 0, 0, 0),
  (1011, 1011, NULL, '001011', 'A', current_date - 2, 0, 0, 0, 0,  5, 4, 1, 0, 0, 0, 0),
  (1012, 1011, NULL, '001012', 'A', current_date - 2, 0, 0, 0, 0,  2, 0, 0, 0, 0, 0, 1),
  (1013, 1012, NULL, '001013', 'A', current_date - 2, 0, 0, 0, 0,  2, 2, 0, 0, 0, 0, 0),
  (1014, 1013, NULL, '001014', 'A', current_date - 2, 0, 0, 0, 4,  0, 0, 0, 0, 0, 0, 0),
  (1021, 1021, NULL, '001021', 'A', current_date - 2, 0, 0, 5, 0, 10, 0, 3, 0, 2, 0, 0),
  (2011, 2011, 201,  '002011', 'B', current_date - 2, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0),
  (2012, 2012, 202,  '002012', 'B', current_date - 2, 0, 0, 0, 0,  0, 0, 0, 3, 0, 2, 0),
  (2013, 2013, 203,  '002013', 'B', current_date - 2, 0, 0, 0, 0,  8, 0, 0, 0, 7, 0, 1);

------------------------------------------------------------------------------------------------
-- Animal documents (DIA). 16 digits: SISBOV digits at 10-15; 14 digits: at 8-13.
------------------------------------------------------------------------------------------------
INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, data_nascimento, id_raca, desclassificado) VALUES
  -- three days ago, never slaughtered (shares 888888 with lot 60's 1052300138888887)
  ( 9900, '1052300098888887',  990, 'M', 30, NULL, 1, 0),
  -- yesterday, lot 57, all registered (1052300097777777 shares 777777 with lot 59)
  ( 1000, '1052300097000017', 1000, 'M', 30, NULL, 1, 0),
  ( 1001, '1052300097000027', 1000, 'M', 30, NULL, 1, 0),
  ( 1002, '1052300097000037', 1000, 'M', 30, NULL, 1, 0),
  ( 1003, '1052300097777777', 1000, 'M', 30, NULL, 1, 0),
  -- lot 58 (EU)
  (10101, '1052300111234567', 1011, 'M', 30, NULL, 1, 0),
  (10102, '1052300112222227', 1011, 'F', 20, NULL, 2, 0),
  (10103, '1052300113333337', 1011, 'M', 28, NULL, 1, 1),
  (10104, '10523006543219',   1011, 'M', 40, NULL, 1, 0),
  (10105, '1052300115555557', 1011, 'F', 26, NULL, 1, 0),
  (10106, '0523001166666661', 1011, 'M', NULL, (current_date - interval '22 months')::timestamp(0), 2, 0),
  (10107, '1052300119999997', 1012, 'M', 30, NULL, 3, 0),
  (10108, '1052300114444447', 1011, 'M', 34, NULL, 4, 0),
  -- lot 59 (domestic market)
  (10201, '1052300125555557', 1013, 'F', 30, NULL, 1, 0),
  (10202, '1052300127777777', 1014, 'F', 18, NULL, 1, 0),
  (10203, '10523001212129',   1013, 'F', 15, NULL, 1, 0),
  -- lot 60 (China)
  (10301, '1052300138888887', 1021, 'M', 24, NULL, 1, 0),
  (10302, '1052300131010107', 1021, 'M', 36, NULL, 2, 0),
  (10303, '1052300132020207', 1021, 'M', 50, NULL, 1, 0),
  -- company 2: lots 12 (EU), 13 (domestic), 14 (EU lost: every guide ERAS -> China)
  (20101, '1052300213030307', 2011, 'M', 30, NULL, 1, 0),
  (20102, '1052300214040407', 2011, 'M', 26, NULL, 1, 0),
  (20201, '1052300225050507', 2012, 'F', 60, NULL, 1, 0),
  (20301, '1052300236060607', 2013, 'M', 30, NULL, 1, 0);

-- Pre-slaughter anomalies: two on a document, one on a guide of lot 58, one on lot 14's guide.
INSERT INTO vorta_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, motivo_desclassificacao, resultado_classificacao, ponto_controle, data) VALUES
  (1, 10103, 'CARENCIA', 'NE', 'CUR', current_date - 1),
  (2, 10103, 'PROP-NH',  'NE', 'CUR', current_date - 1);

INSERT INTO vorta_pec.historico_anomalia_gta (id_historico_anomalia_gta, id_gta, motivo_desclassificacao, resultado_classificacao, ponto_controle, data) VALUES
  (1, 1012, 'ERAS', 'NE', 'CUR', current_date - 1),
  (2, 2013, 'ERAS', 'NE', 'CUR', current_date - 1);

-- Pen-point classification of lot 58: one agrees with its document, one says M where the
-- document says F, one says NELORE where the document says BRANGUS.
INSERT INTO vorta_pec.registro_curral (id_registro_curral, id_lote_abate, id_dia, sexo, id_idade, id_raca, data) VALUES
  (1, 101, 10101, 'M', 3, 1, current_date - 1),
  (2, 101, 10102, 'M', 2, 2, current_date - 1),
  (3, 101, 10108, 'M', 3, 1, current_date - 1);

------------------------------------------------------------------------------------------------
-- Yesterday's registrations (lot 57) with their anomaly history
------------------------------------------------------------------------------------------------
INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, cracha, numero_brinco, id_dia,
       id_lote_abate, sequencia_abate, sexo, id_idade, idade_meses, id_raca, resultado_classificacao, manual,
       id_linha_abate, id_especie, id_recebimento_gado, tag_rfid, id_tipificacao, id_qualidade, data_hora_registro) VALUES
  (1, current_date - 1, 1, NULL, '1052300097000017', 1000, 100, 1, 'M', 3, 30,   1, 'EX', 0, 1, 1, 1000, NULL, 1, 3, current_date - 1 + interval '7 hours'),
  (2, current_date - 1, 1, NULL, '1052300097000027', 1001, 100, 2, 'M', 3, 30,   1, 'EX', 0, 1, 1, 1000, NULL, 1, 4, current_date - 1 + interval '7 hours 1 minute'),
  (3, current_date - 1, 1, NULL, '1052300097000037', 1002, 100, 3, 'M', 3, 30,   2, 'NE', 1, 2, 1, 1000, NULL, 1, 3, current_date - 1 + interval '7 hours 2 minutes'),
  (4, current_date - 1, 1, NULL, '1052300097777777', 1003, 100, 4, 'M', 3, 30,   1, 'EX', 0, 1, 1, 1000, NULL, 2, 3, current_date - 1 + interval '7 hours 3 minutes'),
  (5, current_date - 1, 1, NULL, 'SB',               NULL, 100, 5, 'M', 3, NULL, 1, 'NR', 1, 1, 1, 1000, NULL, 2, 2, current_date - 1 + interval '7 hours 5 minutes');

INSERT INTO vorta_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, resultado_classificacao, motivo_desclassificacao, ponto_controle, data) VALUES
  (1, 3, 'NE', 'R#D.I.A.', 'CAL', current_date - 1 + interval '7 hours 2 minutes'),
  (2, 5, 'NE', 'SB',       'CAL', current_date - 1 + interval '7 hours 5 minutes');

DO $$
BEGIN
  PERFORM setval('vorta_pec.sq_registro_abate', 5);
  PERFORM setval('vorta_pec.sq_historico_anomalia', 2);
END $$;
