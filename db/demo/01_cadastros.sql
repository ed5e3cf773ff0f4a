-- Demo: reference tables, configuration and the two companies' parameters.
-- See README.md for what each row shows.

-- ERP configuration: sequences numbered per company and per day (not per lot), Brazil.
INSERT INTO vorta.config_vorta (id_config, buscar_seq_rastreabilidade, tipo_sequencia_abate, codigo_pais_empresa)
VALUES (1, 0, 'E', 1058);

INSERT INTO vorta_ven.entidade (id_entidade, nome, cpf_cnpj, rg_inscricao, municipio, uf) VALUES
  (1, 'AGROPECUARIA SANTA FE LTDA',       '12.345.678/0001-90', '28.123.456-7', 'CAMPO GRANDE', 'MS'),
  (2, 'JOAO CARLOS PEREIRA',              '123.456.789-09',     '28.987.654-3', 'DOURADOS',     'MS'),
  (3, 'MARCOS ANTONIO LIMA',              '987.654.321-00',     NULL,           'NAVIRAI',      'MS'),
  (4, 'FAZENDAS REUNIDAS BOA VISTA S/A',  '98.765.432/0001-10', '13.555.777-1', 'CUIABA',       'MT'),
  (5, 'PEDRO HENRIQUE SOUZA',             '321.654.987-11',     '28.111.222-3', 'NAVIRAI',      'MS');

INSERT INTO vorta_pec.propriedade_rural (id_propriedade_rural, nome, municipio, uf, cnpj_propriedade, inscricao_produtor, id_entidade) VALUES
  (1, 'FAZENDA SANTA FE',   'CAMPO GRANDE', 'MS', '12.345.678/0002-71', '28.123.456-7', 1),
  (2, 'FAZENDA BOA VISTA',  'DOURADOS',     'MS', NULL,                 '28.987.654-3', 2),
  (3, 'SITIO TRES IRMAOS',  'NAVIRAI',      'MS', NULL,                 '28.444.555-6', 3),
  (4, 'FAZENDA PRIMAVERA',  'CUIABA',       'MT', '98.765.432/0003-82', '13.555.777-1', 4);

-- Trucks and their reception stamps.
INSERT INTO vorta_fro.equipamento (codigo_equipamento, descricao, placa, carimbo_recepcao) VALUES
  (101, 'CARRETA BOIADEIRA', 'ABC1D23', 'CR-0101'),
  (102, 'TRUCK BOIADEIRO',   'QWE2R34', 'CR-0102'),
  (103, 'CARRETA BOIADEIRA', 'JKL3M45', 'CR-0103'),
  (104, 'CARRETA 3 EIXOS',   'MNB4V56', 'CR-0104'),
  (105, 'TRUCK BOIADEIRO',   'ZXC5V67', 'CR-0105');

INSERT INTO vorta_pec.linha_abate (id_linha_abate, descricao, padrao) VALUES
  (1, 'LINHA 1 - ZEBUINOS', 1),
  (2, 'LINHA 2 - TAURINOS', 0);

INSERT INTO vorta_pec.raca (id_raca, codigo_raca, descricao, id_linha_abate) VALUES
  (1, 1, 'NELORE', 1),
  (2, 2, 'ANGUS', 2),
  (3, 3, 'CRUZAMENTO INDUSTRIAL', NULL),
  (4, 4, 'BRANGUS', 2),
  (5, 5, 'GIROLANDO', NULL);

INSERT INTO vorta_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) VALUES
  (1, '1', 'ATE 12 MESES',       0,  12),
  (2, '2', '13 A 24 MESES',     13,  24),
  (3, '3', '25 A 36 MESES',     25,  36),
  (4, '4', '36 A 48 MESES',     37,  48),
  (5, '5', 'MAIOR DE 48 MESES', 49, 999);

INSERT INTO vorta_pec.genero (id_genero, descricao) VALUES
  (1, 'BOI'), (2, 'NOVILHO'), (3, 'VACA'), (4, 'NOVILHA'), (5, 'TOURO');

-- Young groups up to 36 months, adult groups from 25 months; TOURO has no restriction.
INSERT INTO vorta_pec.genero_idade (id_genero, id_idade) VALUES
  (2, 1), (2, 2), (2, 3),
  (4, 1), (4, 2), (4, 3),
  (1, 3), (1, 4), (1, 5),
  (3, 3), (3, 4), (3, 5);

INSERT INTO vorta_pec.especie_gado (id_especie_gado, descricao, sexo, id_genero, ativo) VALUES
  (1, 'BOI GORDO',       'M', 1, 1),
  (2, 'NOVILHO PRECOCE', 'M', 2, 1),
  (3, 'VACA GORDA',      'F', 3, 1),
  (4, 'NOVILHA PRECOCE', 'F', 4, 1),
  (5, 'TOURO',           'M', 5, 1),
  (6, 'BEZERRO',         'M', 2, 0);

-- Company 1 weighs every species but TOURO; company 2 all.
INSERT INTO vorta_pec.classificacao_pesagem (id_classificacao_pesagem, codigo_empresa, id_especie_gado, descricao, peso_inicial, peso_final) VALUES
  (1, 1, 1, 'BOI GORDO',       0, 9999),
  (2, 1, 2, 'NOVILHO PRECOCE', 0, 9999),
  (3, 1, 3, 'VACA GORDA',      0, 9999),
  (4, 1, 4, 'NOVILHA PRECOCE', 0, 9999),
  (5, 2, 1, 'BOI GORDO',       0, 9999),
  (6, 2, 2, 'NOVILHO PRECOCE', 0, 9999),
  (7, 2, 3, 'VACA GORDA',      0, 9999),
  (8, 2, 4, 'NOVILHA PRECOCE', 0, 9999),
  (9, 2, 5, 'TOURO',           0, 9999);

INSERT INTO vorta_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao, ativo) VALUES
  (1, 'MACHO CASTRADO', 1),
  (2, 'MACHO INTEIRO',  1),
  (3, 'FEMEA',          1),
  (4, 'BOI JOVEM',      0);

INSERT INTO vorta_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
  (1, 'ACABAMENTO AUSENTE'),
  (2, 'ACABAMENTO ESCASSO'),
  (3, 'ACABAMENTO MEDIANO'),
  (4, 'ACABAMENTO UNIFORME'),
  (5, 'ACABAMENTO EXCESSIVO');

INSERT INTO vorta_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao, visib_calha, ativo) VALUES
  ( 1, 'B#D.I.A.', 'D.I.A. NAO LOCALIZADO',               0, 1),
  ( 2, 'S#D.I.A.', 'SEXO DIVERGENTE DO D.I.A.',           0, 1),
  ( 3, 'I#D.I.A.', 'IDADE DIVERGENTE DO D.I.A.',          0, 1),
  ( 4, 'R#D.I.A.', 'RACA DIVERGENTE DO D.I.A.',           0, 1),
  ( 5, 'S#RECEB',  'SEXO EXCEDE O RECEBIMENTO DO LOTE',   0, 1),
  ( 6, 'SB',       'ANIMAL SEM BRINCO',                   0, 1),
  ( 7, 'CRONOL',   'CRONOLOGIA DENTARIA ACIMA DO LIMITE', 0, 1),
  ( 8, 'CARENCIA', 'CARENCIA NAO CUMPRIDA',               0, 1),
  ( 9, 'PROP-NH',  'PROPRIEDADE NAO HABILITADA',          0, 1),
  (10, 'ERAS',     'ERAS SUSPENSA',                       0, 1),
  (11, 'CONTUSAO', 'CONTUSAO NA CARCACA',                 1, 1),
  (12, 'ABSCESSO', 'ABSCESSO VACINAL',                    1, 1),
  (13, 'TUBERC',   'SUSPEITA DE TUBERCULOSE',             1, 1),
  (14, 'CISTICER', 'CISTICERCOSE',                        1, 1),
  (15, 'HEMATOMA', 'HEMATOMA EXTENSO NA CARCACA TRASEIRA', 1, NULL),
  (16, 'ANTIGO',   'MOTIVO DESATIVADO',                   1, 0);

-- Destinations: EU (chronology up to 30 months, falls to China), China (chronology up to 30
-- months, falls to the domestic market), domestic market (no rule).
INSERT INTO vorta_pec.destino_abate (id_destino_abate, sigla, descricao, exigencia_cronologia,
                                     mes_minino_cronologia, mes_maximo_cronologia, motivo_desclass_cronologia,
                                     id_destino_rebaixado) VALUES
  (3, 'MI',  'MERCADO INTERNO', 0, NULL, NULL, NULL,     NULL),
  (2, 'CHN', 'CHINA',           1, 0,    30,   'CRONOL', 3),
  (1, 'UE',  'UNIAO EUROPEIA',  1, 0,    30,   'CRONOL', 2);

INSERT INTO vorta_pec.destino_abate_motivo (id_destino_abate, id_motivo_desclassificacao, desclassifica)
SELECT d.id_destino_abate, m.id_motivo_desclassificacao, r.desclassifica
  FROM (VALUES
    ('UE',  'B#D.I.A.', 1), ('UE',  'S#D.I.A.', 1), ('UE',  'I#D.I.A.', 1), ('UE',  'R#D.I.A.', 1),
    ('UE',  'S#RECEB',  1), ('UE',  'SB',       1), ('UE',  'CRONOL',   1), ('UE',  'CARENCIA', 1),
    ('UE',  'PROP-NH',  1), ('UE',  'ERAS',     1), ('UE',  'CONTUSAO', 0), ('UE',  'ABSCESSO', 1),
    ('UE',  'TUBERC',   1),
    ('CHN', 'S#D.I.A.', 1), ('CHN', 'I#D.I.A.', 0), ('CHN', 'S#RECEB',  1), ('CHN', 'SB',       1),
    ('CHN', 'CRONOL',   1), ('CHN', 'CARENCIA', 1), ('CHN', 'ERAS',     0), ('CHN', 'CONTUSAO', 0),
    ('CHN', 'ABSCESSO', 1),
    ('MI',  'CONTUSAO', 0)
  ) AS r (destino, motivo, desclassifica)
  JOIN vorta_pec.destino_abate d ON d.sigla = r.destino
  JOIN vorta_pec.motivo_desclassificacao m ON m.sigla = r.motivo;

INSERT INTO vorta_pec.sigla_rastreabilidade (id_sigla_rastreabilidade, sigla, descricao) VALUES
  (1, 'NR',    'ANIMAL NAO RASTREADO'),
  (2, 'SB',    'ANIMAL SEM BRINCO'),
  (3, 'SB-EX', 'ANIMAL SEM BRINCO EXPORTAVEL');

-- Only China has its own texts (its "without ear tag, exportable" is SBEXP); EU and the domestic
-- market use the defaults NR, SB, SB-EX.
INSERT INTO vorta_pec.destino_sigla_rastreab (id_destino_abate, id_sigla_rastreabilidade, identificacao_sigla) VALUES
  (2, 1, 'NR'),
  (2, 2, 'SB'),
  (2, 3, 'SBEXP');

-- Company 1: lot dialog, automatic disqualification, label at the second point, gender and
-- reception stamp entered here, breed required, typification/quality band, age tolerance 2.
-- Company 2: slaughter schedule, badge read here (method C, point 1), no gender/stamp,
-- guides attached to the lot (CADASTRAR_GTA_LOTE_ABATE = 1), no tolerance.
INSERT INTO vorta_pec.parametros (
  codigo_empresa, ponto_leitura_cracha_rastreab, metodo_identifica_animal_abate, id_layout_etq_identifica_abate,
  modo_desclassificacao_rastreab, motivo_desclassifica_canaleta, utiliza_seq_escala_abate, permite_alterar_seq_abate,
  limpa_brinco_primeiro_ponto, obriga_raca_primeiro_ponto, informa_genero_primeiro_ponto, tolerancia_mes,
  utiliza_tolerancia_descl_idade, exibir_quadro_ponto1, informar_veiculo_ponto1, ponto_desclass_cronologia,
  nao_altera_classif_ponto_ant, cadastrar_gta_lote_abate, abate_genero_nao_negociado)
VALUES
  (1, 2, 'E', NULL, 2, 'DESCLASSIFICADO NA CANALETA', 0, 0, 0, 1, 1, 2,    1, 1, 1, 'CAL', 1,    0, 0),
  (2, 1, 'C', NULL, 2, 'DESCLASSIFICADO NA CANALETA', 1, 0, 0, 0, 0, NULL, 0, 1, 0, 'CAL', NULL, 1, 1);

-- Workstation ESTACAO-DEMO. Company 1: TIPO_LEITOR 'L' (the ear-tag field takes the focus; type
-- or use a keyboard-wedge reader), no serial reader. Company 2: serial reader 1 declared ('S')
-- but no port (PORTA_LEITOR empty) and TERMINAL_SEM_PORTA_SERIAL = 1, so nothing is opened; read
-- codes with Ctrl+Shift+B. A test sets PORTA_LEITOR to its pty and TERMINAL_SEM_PORTA_SERIAL 0.
INSERT INTO vorta_pcp.parametro_balanca (
  estacao, codigo_empresa, armazena_buffer, balanca, porta, sleep, caracter_estab, caracter_zerada,
  mascara_string_peso, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string,
  numero_decimais, inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso,
  variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,
  porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,
  bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial,
  ativa_leitor_2, porta_leitor_2, tipo_leitor_2, string_inicio_leitor_2, string_fim_leitor_2,
  bits_segundos_leitor_2, bits_dados_leitor_2, bits_parada_leitor_2, paridade_leitor_2, controle_fluxo_leitor_2,
  env_feedback_leitor_serial_2, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, terminal_dif,
  resolucao_impressora_zebra)
VALUES
  ('ESTACAO-DEMO', 1, 0, NULL, NULL, 0, NULL, NULL, NULL, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'NENHUM', 'NENHUM',
   NULL, 'L', NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM', 0,
   0, NULL, NULL, NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 0, '1'),
  ('ESTACAO-DEMO', 2, 0, NULL, NULL, 0, NULL, NULL, NULL, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'NENHUM', 'NENHUM',
   NULL, 'S', NULL, E'\r', 9600, 8, 1, 'NENHUM', 'NENHUM', 0,
   0, NULL, 'S', NULL, E'\r', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 1, 0, '1');

-- Pens.
INSERT INTO vorta_pec.curral (id_curral, codigo_empresa, numero, descricao) VALUES
  ( 1, 1, '01', 'CURRAL 01'), ( 2, 1, '02', 'CURRAL 02'), ( 3, 1, '03', 'CURRAL 03'),
  ( 4, 1, '04', 'CURRAL 04'), ( 5, 1, '05', 'CURRAL 05'), ( 6, 1, '06', 'CURRAL 06'),
  ( 7, 1, '07', 'CURRAL 07'), ( 8, 1, '08', 'CURRAL 08'),
  (11, 2, '11', 'CURRAL 11'), (12, 2, '12', 'CURRAL 12'), (13, 2, '13', 'CURRAL 13');
