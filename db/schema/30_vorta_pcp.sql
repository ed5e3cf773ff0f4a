-- Schema VORTA_PCP (production planning): per-workstation device settings (device parameters; the Zebra
-- resolution of ZPL label engine; TIPO_LEITOR of station start-up).
CREATE SCHEMA IF NOT EXISTS vorta_pcp;

-- One row per workstation name (NomeEstacao, upper case) and company. Parity and flow-control
-- texts: NENHUM / PAR / ÍMPAR / MARCA / (else space) and NENHUM / HARDWARE / SOFTWARE.
CREATE TABLE vorta_pcp.parametro_balanca (
  estacao                         varchar(100) NOT NULL,
  codigo_empresa                  numeric(4) NOT NULL,
  -- scale
  armazena_buffer                 numeric(1) DEFAULT 0,
  balanca                         varchar(30),
  porta                           varchar(60),
  sleep                           numeric(6),
  caracter_estab                  varchar(5),
  caracter_zerada                 varchar(5),
  mascara_string_peso             varchar(50),
  utiliza_estabilizacao_balanca   numeric(1) DEFAULT 1,
  utiliza_estabilizacao_balancao  numeric(1) DEFAULT 1,
  tamanho_string                  numeric(4),
  numero_decimais                 numeric(2),
  inicio_string                   numeric(4),
  fim_string                      numeric(4),
  posicoes_peso                   numeric(4),
  posicoes_estab                  numeric(4),
  quantidade_verificacao_peso     numeric(4),
  variacao_verificacao_peso       numeric(10,3),
  bits_segundos                   numeric(6),
  bits_dados                      numeric(2),
  bits_parada                     numeric(3,1),
  paridade                        varchar(10),
  controle_fluxo                  varchar(10),
  -- reader 1 (bar code); TIPO_LEITOR 'S' = serial reader, 'L' = the station focuses the
  -- ear-tag field for typing / a keyboard-wedge reader
  porta_leitor                    varchar(60),
  tipo_leitor                     varchar(1),
  string_inicio_leitor            varchar(10),
  string_fim_leitor               varchar(10),
  bits_segundos_leitor            numeric(6),
  bits_dados_leitor               numeric(2),
  bits_parada_leitor              numeric(3,1),
  paridade_leitor                 varchar(10),
  controle_fluxo_leitor           varchar(10),
  enviar_feedback_leitor_serial   numeric(1),
  -- reader 2 (RFID)
  ativa_leitor_2                  numeric(1) DEFAULT 0,
  porta_leitor_2                  varchar(60),
  tipo_leitor_2                   varchar(1),
  string_inicio_leitor_2          varchar(10),
  string_fim_leitor_2             varchar(10),
  bits_segundos_leitor_2          numeric(6),
  bits_dados_leitor_2             numeric(2),
  bits_parada_leitor_2            numeric(3,1),
  paridade_leitor_2               varchar(10),
  controle_fluxo_leitor_2         varchar(10),
  env_feedback_leitor_serial_2    numeric(1),
  -- pH meter
  porta_leitor_ph                 varchar(60),
  tipo_leitor_ph                  varchar(1),
  bits_segundos_leitor_ph         numeric(6),
  bits_dados_leitor_ph            numeric(2),
  bits_parada_leitor_ph           numeric(3,1),
  paridade_leitor_ph              varchar(10),
  controle_fluxo_leitor_ph        varchar(10),
  utiliza_leitor_ph               numeric(1),
  string_inicio_leitor_ph         varchar(10),
  string_fim_leitor_ph            varchar(10),
  tamanho_medicao_ph              numeric(4),
  posicao_inicio_medicao_ph       numeric(4),
  numero_decimais_medicao_ph      numeric(2),
  -- printing and terminal
  usa_spool_impressao_etiqueta    numeric(1) DEFAULT 0,
  terminal_sem_porta_serial       numeric(1) DEFAULT 0,
  terminal_dif                    numeric(1) DEFAULT 0,
  -- Zebra resolution: '1' 203 dpi, '2' 300 dpi, '3' 600 dpi
  resolucao_impressora_zebra      varchar(1) DEFAULT '1',
  PRIMARY KEY (estacao, codigo_empresa)
);
