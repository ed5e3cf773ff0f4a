-- Schema VORTA_PEC (cattle purchase, receipt and slaughter): the tables the traceability control
-- point reads and writes (station start-up / confirmation). Dates are Oracle DATEs (timestamp(0)); the slaughter
-- dates (LOTE_ABATE.DATA, ORDEM_COMPRA_GADO.DATA_ABATE, REGISTRO_ABATE.DATA_ABATE) hold midnight
-- of the day, as the station binds the date of its slaughter-date field.
CREATE SCHEMA IF NOT EXISTS vorta_pec;

------------------------------------------------------------------------------------------------
-- Reference tables
------------------------------------------------------------------------------------------------

-- Slaughter lines; the breed names its line, PADRAO = 1 marks the default line.
CREATE TABLE vorta_pec.linha_abate (
  id_linha_abate  numeric(10) PRIMARY KEY,
  descricao       varchar(60) NOT NULL,
  padrao          numeric(1) DEFAULT 0 NOT NULL
);

-- Breeds. CODIGO_RACA is what a reader command "R<code>" names.
CREATE TABLE vorta_pec.raca (
  id_raca         numeric(10) PRIMARY KEY,
  codigo_raca     numeric(5) NOT NULL UNIQUE,
  descricao       varchar(60) NOT NULL,
  id_linha_abate  numeric(10) REFERENCES vorta_pec.linha_abate
);

-- Age bands: MESES_INICIO <= age in months <= MESES_FIM; CODIGO_IDADE is the code the operator
-- types (text, bound as text by the station).
CREATE TABLE vorta_pec.idade (
  id_idade      numeric(10) PRIMARY KEY,
  codigo_idade  varchar(5) NOT NULL UNIQUE,
  descricao     varchar(60) NOT NULL,
  meses_inicio  numeric(3) NOT NULL,
  meses_fim     numeric(3) NOT NULL,
  CHECK (meses_inicio <= meses_fim)
);

-- Gender groups and the age bands each admits (a group without GENERO_IDADE rows admits all).
CREATE TABLE vorta_pec.genero (
  id_genero  numeric(10) PRIMARY KEY,
  descricao  varchar(60) NOT NULL
);

CREATE TABLE vorta_pec.genero_idade (
  id_genero  numeric(10) NOT NULL REFERENCES vorta_pec.genero,
  id_idade   numeric(10) NOT NULL REFERENCES vorta_pec.idade,
  PRIMARY KEY (id_genero, id_idade)
);
CREATE INDEX genero_idade_idade ON vorta_pec.genero_idade (id_idade);

-- Cattle species of the ERP ("gender" at the station): a sex and a gender group.
CREATE TABLE vorta_pec.especie_gado (
  id_especie_gado  numeric(10) PRIMARY KEY,
  descricao        varchar(60) NOT NULL,
  sexo             varchar(1) NOT NULL CHECK (sexo IN ('M', 'F')),
  id_genero        numeric(10) NOT NULL REFERENCES vorta_pec.genero,
  ativo            numeric(1) DEFAULT 1 NOT NULL
);
CREATE INDEX especie_gado_genero ON vorta_pec.especie_gado (id_genero);

-- Weighing classifications per company and species (the station only tests existence).
CREATE TABLE vorta_pec.classificacao_pesagem (
  id_classificacao_pesagem  numeric(10) PRIMARY KEY,
  codigo_empresa            numeric(4) NOT NULL,
  id_especie_gado           numeric(10) NOT NULL REFERENCES vorta_pec.especie_gado,
  descricao                 varchar(60),
  peso_inicial              numeric(9,3),
  peso_final                numeric(9,3)
);
CREATE INDEX classificacao_pesagem_empresa ON vorta_pec.classificacao_pesagem (codigo_empresa, id_especie_gado);

CREATE TABLE vorta_pec.tipificacao_carcaca (
  id_tipificacao_carcaca  numeric(10) PRIMARY KEY,
  descricao               varchar(60) NOT NULL,
  ativo                   numeric(1) DEFAULT 1 NOT NULL
);

CREATE TABLE vorta_pec.qualidade_carcaca (
  id_qualidade_carcaca  numeric(10) PRIMARY KEY,
  descricao             varchar(60) NOT NULL
);

-- Disqualification reasons, known by their acronym (SIGLA): the fixed criteria "B#D.I.A.",
-- "S#D.I.A.", "I#D.I.A.", "R#D.I.A.", "S#RECEB", the no-ear-tag acronym, chronology, pre-slaughter
-- anomalies and the manual reasons of the chute (VISIB_CALHA = 1).
CREATE TABLE vorta_pec.motivo_desclassificacao (
  id_motivo_desclassificacao  numeric(10) PRIMARY KEY,
  sigla                       varchar(20) NOT NULL UNIQUE,
  descricao                   varchar(200) NOT NULL,
  visib_calha                 numeric(1) DEFAULT 0 NOT NULL,
  ativo                       numeric(1) DEFAULT 1
);

-- Slaughter destinations ("procedências": EU, China, domestic market ...). The chronology limit
-- and its reason acronym belong to the destination; ID_DESTINO_REBAIXADO is the destination a
-- lot falls to when it loses this one (PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA).
-- MES_MININO_CRONOLOGIA keeps the ERP's spelling, as the station reads it.
CREATE TABLE vorta_pec.destino_abate (
  id_destino_abate            numeric(10) PRIMARY KEY,
  sigla                       varchar(10) NOT NULL UNIQUE,
  descricao                   varchar(100) NOT NULL,
  exigencia_cronologia        numeric(1) DEFAULT 0 NOT NULL,
  mes_minino_cronologia       numeric(3),
  mes_maximo_cronologia       numeric(3),
  motivo_desclass_cronologia  varchar(20) REFERENCES vorta_pec.motivo_desclassificacao (sigla),
  id_destino_rebaixado        numeric(10) REFERENCES vorta_pec.destino_abate,
  ativo                       numeric(1) DEFAULT 1 NOT NULL
);

-- The destination's rule for a reason: DESCLASSIFICA = 1 disqualifies, 0 is recorded only.
CREATE TABLE vorta_pec.destino_abate_motivo (
  id_destino_abate            numeric(10) NOT NULL REFERENCES vorta_pec.destino_abate,
  id_motivo_desclassificacao  numeric(10) NOT NULL REFERENCES vorta_pec.motivo_desclassificacao,
  desclassifica               numeric(1) DEFAULT 1 NOT NULL,
  PRIMARY KEY (id_destino_abate, id_motivo_desclassificacao)
);
CREATE INDEX destino_abate_motivo_motivo ON vorta_pec.destino_abate_motivo (id_motivo_desclassificacao);

-- Traceability acronyms (NR, SB, SB-EX) and the ear-tag text that stands for each at a
-- destination; the view V_SIGLA_IDENT_RASTREABILIDADE (22_vorta_pec_visoes.sql) reads them.
CREATE TABLE vorta_pec.sigla_rastreabilidade (
  id_sigla_rastreabilidade  numeric(10) PRIMARY KEY,
  sigla                     varchar(10) NOT NULL UNIQUE,
  descricao                 varchar(100) NOT NULL
);

CREATE TABLE vorta_pec.destino_sigla_rastreab (
  id_destino_abate          numeric(10) NOT NULL REFERENCES vorta_pec.destino_abate,
  id_sigla_rastreabilidade  numeric(10) NOT NULL REFERENCES vorta_pec.sigla_rastreabilidade,
  identificacao_sigla       varchar(20) NOT NULL,
  PRIMARY KEY (id_destino_abate, id_sigla_rastreabilidade)
);

------------------------------------------------------------------------------------------------
-- Cattle-purchase parameters, one row per company (station start-up)
------------------------------------------------------------------------------------------------
CREATE TABLE vorta_pec.parametros (
  codigo_empresa                  numeric(4) PRIMARY KEY,
  -- control point that handles the badge or label: 1 = this point, 2 = the second point
  ponto_leitura_cracha_rastreab   numeric(1),
  -- 'C' = badge downstream, 'E' = printed label
  metodo_identifica_animal_abate  varchar(1) CHECK (metodo_identifica_animal_abate IN ('C', 'E')),
  id_layout_etq_identifica_abate  numeric(10) REFERENCES vorta_ven.layout_exp,
  -- 2 = automatic disqualification, anything else = manual
  modo_desclassificacao_rastreab  numeric(1),
  motivo_desclassifica_canaleta   varchar(100),
  -- 1 = the lot follows the slaughter schedule
  utiliza_seq_escala_abate        numeric(1) DEFAULT 0,
  permite_alterar_seq_abate       numeric(1) DEFAULT 0,
  limpa_brinco_primeiro_ponto     numeric(1) DEFAULT 0,
  obriga_raca_primeiro_ponto      numeric(1) DEFAULT 0,
  informa_genero_primeiro_ponto   numeric(1) DEFAULT 0,
  tolerancia_mes                  numeric(3),
  utiliza_tolerancia_descl_idade  numeric(1) DEFAULT 0,
  exibir_quadro_ponto1            numeric(1) DEFAULT 0,
  informar_veiculo_ponto1         numeric(1) DEFAULT 0,
  -- control point that applies the chronology rule ('CAL' = the chute, this point)
  ponto_desclass_cronologia       varchar(3),
  nao_altera_classif_ponto_ant    numeric(1),
  -- 0 = a document belongs to a lot through its GTA's receipt allotted to the lot's pens,
  -- 1 = through GTA.ID_LOTE_ABATE (identification)
  cadastrar_gta_lote_abate        numeric(1) DEFAULT 0 NOT NULL,
  -- 1 = the gender list offers every species, 0 = only those of the purchase order's items
  abate_genero_nao_negociado      numeric(1) DEFAULT 0 NOT NULL
);

------------------------------------------------------------------------------------------------
-- Purchase, receipt, pens and lots
------------------------------------------------------------------------------------------------

CREATE TABLE vorta_pec.propriedade_rural (
  id_propriedade_rural  numeric(10) PRIMARY KEY,
  nome                  varchar(200) NOT NULL,
  municipio             varchar(100),
  uf                    varchar(2),
  cnpj_propriedade      varchar(20),
  inscricao_produtor    varchar(30),
  id_entidade           numeric(10) REFERENCES vorta_ven.entidade
);

-- Cattle purchase order: company, slaughter date, owner (or agent) and property of origin.
CREATE TABLE vorta_pec.ordem_compra_gado (
  id_ordem_compra_gado      numeric(10) PRIMARY KEY,
  codigo_empresa            numeric(4) NOT NULL,
  data_compra               timestamp(0),
  data_abate                timestamp(0),
  id_entidade_proprietario  numeric(10) REFERENCES vorta_ven.entidade,
  id_entidade_acessor       numeric(10) REFERENCES vorta_ven.entidade,
  nome_pecuarista           varchar(200),
  id_propriedade_rural      numeric(10) REFERENCES vorta_pec.propriedade_rural,
  propriedade_rural         varchar(200)
);
CREATE INDEX ordem_compra_gado_abate ON vorta_pec.ordem_compra_gado (data_abate, codigo_empresa);
CREATE INDEX ordem_compra_gado_empresa ON vorta_pec.ordem_compra_gado (codigo_empresa);

-- Species and quantities negotiated in the order.
CREATE TABLE vorta_pec.item_ordem_compra_gado (
  id_item_ordem_compra_gado  numeric(10) PRIMARY KEY,
  id_ordem_compra_gado       numeric(10) NOT NULL REFERENCES vorta_pec.ordem_compra_gado,
  id_especie_gado            numeric(10) NOT NULL REFERENCES vorta_pec.especie_gado,
  quantidade                 numeric(5) NOT NULL,
  preco_arroba               numeric(12,2)
);
CREATE INDEX item_ordem_compra_gado_ordem ON vorta_pec.item_ordem_compra_gado (id_ordem_compra_gado, id_especie_gado);

-- Pens of the plant.
CREATE TABLE vorta_pec.curral (
  id_curral       numeric(10) PRIMARY KEY,
  codigo_empresa  numeric(4) NOT NULL,
  numero          varchar(10) NOT NULL,
  descricao       varchar(60)
);

-- Slaughter lots: the lot's date (LOTE_ABATE.DATA), its position in the day's schedule
-- (SEQUENCIA) and its destination. Owner and property of the lot itself are optional (the
-- package PKG_LOTE_ABATE reads them, falling back to the order's).
CREATE TABLE vorta_pec.lote_abate (
  id_lote_abate           numeric(10) PRIMARY KEY,
  id_ordem_compra_gado    numeric(10) NOT NULL REFERENCES vorta_pec.ordem_compra_gado,
  numero_lote             numeric(10) NOT NULL,
  data                    timestamp(0) NOT NULL,
  sequencia               numeric(5),
  id_destino_abate        numeric(10) REFERENCES vorta_pec.destino_abate,
  rastreado               numeric(1) DEFAULT 0 NOT NULL,
  id_entidade_pecuarista  numeric(10) REFERENCES vorta_ven.entidade,
  id_propriedade_rural    numeric(10) REFERENCES vorta_pec.propriedade_rural
);
CREATE INDEX lote_abate_data ON vorta_pec.lote_abate (data, sequencia);
-- The lots of a day matched as TRUNC(DATA) = day (a lot with a time of day still belongs to its
-- day); the day's schedule, read after every registration, is planned once over it.
CREATE INDEX lote_abate_dia ON vorta_pec.lote_abate (oracle.trunc(data));
CREATE INDEX lote_abate_ordem ON vorta_pec.lote_abate (id_ordem_compra_gado);

-- Cattle receipts (one truck each) of a purchase order; EQUIPAMENTO_CODIGO names the truck.
CREATE TABLE vorta_pec.recebimento_gado (
  id_recebimento_gado   numeric(10) PRIMARY KEY,
  id_ordem_compra_gado  numeric(10) NOT NULL REFERENCES vorta_pec.ordem_compra_gado,
  data_recebimento      timestamp(0),
  equipamento_codigo    numeric(10) REFERENCES vorta_fro.equipamento,
  quantidade            numeric(5)
);
CREATE INDEX recebimento_gado_ordem ON vorta_pec.recebimento_gado (id_ordem_compra_gado);
CREATE INDEX recebimento_gado_equipamento ON vorta_pec.recebimento_gado (equipamento_codigo);

-- Received heads per species.
CREATE TABLE vorta_pec.item_recebimento_gado (
  id_item_recebimento_gado  numeric(10) PRIMARY KEY,
  id_recebimento_gado       numeric(10) NOT NULL REFERENCES vorta_pec.recebimento_gado,
  id_especie_gado           numeric(10) NOT NULL REFERENCES vorta_pec.especie_gado,
  quantidade                numeric(5) NOT NULL
);
CREATE INDEX item_recebimento_gado_receb ON vorta_pec.item_recebimento_gado (id_recebimento_gado);

-- Allotment of received heads to the lot's pens; the heads of a lot are the sum of QUANTIDADE.
CREATE TABLE vorta_pec.lote_abate_curral (
  id_lote_abate_curral      numeric(10) PRIMARY KEY,
  id_lote_abate             numeric(10) NOT NULL REFERENCES vorta_pec.lote_abate,
  id_curral                 numeric(10) NOT NULL REFERENCES vorta_pec.curral,
  id_item_recebimento_gado  numeric(10) NOT NULL REFERENCES vorta_pec.item_recebimento_gado,
  quantidade                numeric(5) NOT NULL CHECK (quantidade >= 0)
);
CREATE INDEX lote_abate_curral_lote ON vorta_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado);
CREATE INDEX lote_abate_curral_item ON vorta_pec.lote_abate_curral (id_item_recebimento_gado, id_lote_abate);
CREATE INDEX lote_abate_curral_curral ON vorta_pec.lote_abate_curral (id_curral);

------------------------------------------------------------------------------------------------
-- Documents: transit guides (GTA) and animal identification documents (DIA)
------------------------------------------------------------------------------------------------

-- Animal transit guide of a receipt, with the heads declared per sex and age band; attached to a
-- lot directly (ID_LOTE_ABATE) where the company's parameter CADASTRAR_GTA_LOTE_ABATE is 1.
-- DESCLASSIFICADO = 1: the guide carries pre-slaughter anomalies (HISTORICO_ANOMALIA_GTA).
CREATE TABLE vorta_pec.gta (
  id_gta               numeric(10) PRIMARY KEY,
  id_recebimento_gado  numeric(10) NOT NULL REFERENCES vorta_pec.recebimento_gado,
  id_lote_abate        numeric(10) REFERENCES vorta_pec.lote_abate,
  numero_gta           varchar(20) NOT NULL,
  serie                varchar(5),
  data_emissao         timestamp(0),
  faixa1_m             numeric(5) DEFAULT 0,
  faixa1_f             numeric(5) DEFAULT 0,
  faixa2_m             numeric(5) DEFAULT 0,
  faixa2_f             numeric(5) DEFAULT 0,
  faixa3_m             numeric(5) DEFAULT 0,
  faixa3_f             numeric(5) DEFAULT 0,
  faixa4_m             numeric(5) DEFAULT 0,
  faixa4_f             numeric(5) DEFAULT 0,
  faixa5_m             numeric(5) DEFAULT 0,
  faixa5_f             numeric(5) DEFAULT 0,
  desclassificado      numeric(1) DEFAULT 0 NOT NULL
);
CREATE INDEX gta_recebimento ON vorta_pec.gta (id_recebimento_gado);
CREATE INDEX gta_lote ON vorta_pec.gta (id_lote_abate);

-- Animal identification document. NUMERO_DIA has 14 or 16 digits; its SISBOV short number is
-- characters 8 to 13 of a 14-digit number and characters 10 to 15 of a 16-digit one.
-- IDADE_MESES may be missing, then the age comes from DATA_NASCIMENTO.
CREATE TABLE vorta_pec.dia (
  id_dia           numeric(10) PRIMARY KEY,
  numero_dia       varchar(20) NOT NULL,
  id_gta           numeric(10) NOT NULL REFERENCES vorta_pec.gta,
  sexo             varchar(1) CHECK (sexo IN ('M', 'F')),
  idade_meses      numeric(3),
  data_nascimento  timestamp(0),
  id_raca          numeric(10) REFERENCES vorta_pec.raca,
  desclassificado  numeric(1) DEFAULT 0 NOT NULL
);
CREATE INDEX dia_gta ON vorta_pec.dia (id_gta);
-- The per-reading lookups (identification). The statements compare these exact expressions:
--   NUMERO_DIA = :DIA                                      (Q_VerificaDia)
--   SUBSTR(NUMERO_DIA, 10, 6) = :x                         (Q_VerificaDia, Q_SISBOV, Q_SISBOVLote,
--                                                           Q_VerificaDiaCurral, Q_14Digitos 16-digit arm)
--   LENGTH(NUMERO_DIA) = 14 AND SUBSTR(NUMERO_DIA, 8, 6) = :x   (Q_14Digitos 14-digit arm)
-- SUBSTR(varchar, 10, 6) resolves to pg_catalog.substr(text, integer, integer), immutable.
CREATE INDEX dia_numero ON vorta_pec.dia (numero_dia);
CREATE INDEX dia_sisbov ON vorta_pec.dia (substr(numero_dia, 10, 6));
CREATE INDEX dia_sisbov14 ON vorta_pec.dia (substr(numero_dia, 8, 6)) WHERE length(numero_dia) = 14;

-- Pre-slaughter anomalies recorded on a guide and on a document (reason acronym and the result
-- code recorded with it).
CREATE TABLE vorta_pec.historico_anomalia_gta (
  id_historico_anomalia_gta  numeric(10) PRIMARY KEY,
  id_gta                     numeric(10) NOT NULL REFERENCES vorta_pec.gta,
  motivo_desclassificacao    varchar(20) NOT NULL REFERENCES vorta_pec.motivo_desclassificacao (sigla),
  resultado_classificacao    varchar(2) CHECK (resultado_classificacao IN ('EX', 'NE', 'NR')),
  ponto_controle             varchar(3),
  data                       timestamp(0)
);
CREATE INDEX historico_anomalia_gta_gta ON vorta_pec.historico_anomalia_gta (id_gta);

CREATE TABLE vorta_pec.historico_anomalia_dia (
  id_historico_anomalia_dia  numeric(10) PRIMARY KEY,
  id_dia                     numeric(10) NOT NULL REFERENCES vorta_pec.dia,
  motivo_desclassificacao    varchar(20) NOT NULL REFERENCES vorta_pec.motivo_desclassificacao (sigla),
  resultado_classificacao    varchar(2) CHECK (resultado_classificacao IN ('EX', 'NE', 'NR')),
  ponto_controle             varchar(3),
  data                       timestamp(0)
);
CREATE INDEX historico_anomalia_dia_dia ON vorta_pec.historico_anomalia_dia (id_dia);

-- Classification recorded for a document at the pen point (identification, Q_VerificaDiaCurral).
CREATE TABLE vorta_pec.registro_curral (
  id_registro_curral  numeric(10) PRIMARY KEY,
  id_lote_abate       numeric(10) NOT NULL REFERENCES vorta_pec.lote_abate,
  id_dia              numeric(10) NOT NULL REFERENCES vorta_pec.dia,
  sexo                varchar(1) CHECK (sexo IN ('M', 'F')),
  id_idade            numeric(10) REFERENCES vorta_pec.idade,
  id_raca             numeric(10) REFERENCES vorta_pec.raca,
  data                timestamp(0)
);
CREATE INDEX registro_curral_dia ON vorta_pec.registro_curral (id_dia, id_lote_abate);
CREATE INDEX registro_curral_lote ON vorta_pec.registro_curral (id_lote_abate);

------------------------------------------------------------------------------------------------
-- Slaughter registration (confirmation) and its anomaly history
------------------------------------------------------------------------------------------------
CREATE SEQUENCE vorta_pec.sq_registro_abate;
CREATE SEQUENCE vorta_pec.sq_historico_anomalia;

CREATE TABLE vorta_pec.registro_abate (
  id_registro_abate        numeric(10) PRIMARY KEY,
  data_abate               timestamp(0) NOT NULL,
  codigo_empresa           numeric(4) NOT NULL,
  cracha                   varchar(30),
  numero_brinco            varchar(30),
  id_dia                   numeric(10) REFERENCES vorta_pec.dia,
  id_lote_abate            numeric(10) NOT NULL REFERENCES vorta_pec.lote_abate,
  sequencia_abate          numeric(6) NOT NULL,
  sexo                     varchar(1) CHECK (sexo IN ('M', 'F')),
  id_idade                 numeric(10) REFERENCES vorta_pec.idade,
  idade_meses              numeric(4),
  id_raca                  numeric(10) REFERENCES vorta_pec.raca,
  resultado_classificacao  varchar(2) CHECK (resultado_classificacao IN ('EX', 'NE', 'NR')),
  manual                   numeric(1) DEFAULT 0,
  id_linha_abate           numeric(10) REFERENCES vorta_pec.linha_abate,
  id_especie               numeric(10) REFERENCES vorta_pec.especie_gado,
  id_recebimento_gado      numeric(10) REFERENCES vorta_pec.recebimento_gado,
  tag_rfid                 varchar(30),
  id_tipificacao           numeric(10) REFERENCES vorta_pec.tipificacao_carcaca,
  id_qualidade             numeric(10) REFERENCES vorta_pec.qualidade_carcaca,
  -- destination given to the carcass at the chute by a later point (the grid shows its acronym
  -- before the lot's)
  procedencia_calha        numeric(10) REFERENCES vorta_pec.destino_abate,
  data_hora_registro       timestamp(0) DEFAULT sysdate(),
  -- numbering scope of SEQUENCIA_ABATE, filled by the trigger below from
  -- CONFIG_VORTA.TIPO_SEQUENCIA_ABATE: the company ('E', per company, also per lot) or 0 (one
  -- numbering for every company of the day)
  empresa_sequencia        numeric(4) NOT NULL DEFAULT 0,
  -- the ear tag is an acronym that stands for an animal without a usable one (filled by the
  -- trigger below from the lot's destination): it never makes a registration unique
  brinco_pseudo            boolean NOT NULL DEFAULT false,
  -- the registration's day; the uniqueness rules below hold per day
  CONSTRAINT registro_abate_data_sem_hora CHECK (data_abate = date_trunc('day', data_abate))
);

-- One registration per document and slaughter date.
CREATE UNIQUE INDEX registro_abate_dia_data ON vorta_pec.registro_abate (id_dia, data_abate);
-- One registration per sequence number in its numbering (day across companies, or day and
-- company; the per-lot windows of one company and day are disjoint, so they fall under the
-- latter). Two workstations that compute the same number: the second commit fails and the
-- operator confirms again. A sequence of 0 (per-lot numbering without a window) is not numbered.
CREATE UNIQUE INDEX registro_abate_sequencia
  ON vorta_pec.registro_abate (data_abate, empresa_sequencia, sequencia_abate)
  WHERE sequencia_abate > 0;
-- An RFID tag is used once in a lot.
CREATE UNIQUE INDEX registro_abate_rfid ON vorta_pec.registro_abate (id_lote_abate, tag_rfid)
  WHERE tag_rfid IS NOT NULL;
-- Day and company: next sequence, generated-sequences grid, second copy and last label.
CREATE INDEX registro_abate_data_empresa ON vorta_pec.registro_abate (data_abate, codigo_empresa, sequencia_abate);
CREATE INDEX registro_abate_data_seq ON vorta_pec.registro_abate (data_abate, sequencia_abate);
-- The day's highest sequence of a company and of every company, the day matched as
-- TRUNC(DATA_ABATE) = day: the MAX reads one entry however large the day (a range on DATA_ABATE
-- would read every entry of the day). orafce's trunc(timestamp) is immutable, as Oracle's is.
CREATE INDEX registro_abate_dia_empresa
  ON vorta_pec.registro_abate (oracle.trunc(data_abate), codigo_empresa, sequencia_abate);
CREATE INDEX registro_abate_dia_seq ON vorta_pec.registro_abate (oracle.trunc(data_abate), sequencia_abate);
-- Lot: its registrations (counts, per-lot sequence, sexes registered) and per date.
CREATE INDEX registro_abate_lote ON vorta_pec.registro_abate (id_lote_abate, sequencia_abate);
CREATE INDEX registro_abate_lote_data ON vorta_pec.registro_abate (id_lote_abate, data_abate);
-- Ear tag already read (date and lot).
CREATE INDEX registro_abate_brinco ON vorta_pec.registro_abate (numero_brinco, data_abate);
-- Badge already read (date), for any badge: the unique index below leaves the unnumbered "0000"
-- out, so the plan the server prepares once for every badge could not use it and read the day.
CREATE INDEX registro_abate_cracha_data ON vorta_pec.registro_abate (cracha, data_abate) WHERE cracha IS NOT NULL;
-- A badge is registered once per date within the sequence's numbering (where labels identify the
-- carcass, CRACHA carries the sequence; an unnumbered sequence 0 gives every label "0000").
CREATE UNIQUE INDEX registro_abate_cracha ON vorta_pec.registro_abate (cracha, data_abate, empresa_sequencia)
  WHERE cracha IS NOT NULL AND NOT (sequencia_abate = 0 AND cracha = '0000');
-- The real ear tag of an animal without document is registered once per date and lot.
CREATE UNIQUE INDEX registro_abate_brinco_sem_dia ON vorta_pec.registro_abate (numero_brinco, data_abate, id_lote_abate)
  WHERE id_dia IS NULL AND NOT brinco_pseudo;

CREATE FUNCTION vorta_pec.tg_registro_abate_sequencia() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.empresa_sequencia :=
    CASE WHEN (SELECT c.tipo_sequencia_abate FROM vorta.config_vorta c ORDER BY c.id_config LIMIT 1) = 'E'
         THEN NEW.codigo_empresa ELSE 0 END;
  RETURN NEW;
END $$;

CREATE TRIGGER registro_abate_sequencia
  BEFORE INSERT OR UPDATE OF data_abate, codigo_empresa, sequencia_abate ON vorta_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION vorta_pec.tg_registro_abate_sequencia();

-- Pseudo-identifiers: the acronyms of the lot's destination and their defaults.
CREATE FUNCTION vorta_pec.tg_registro_abate_brinco() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.brinco_pseudo := NEW.numero_brinco IN ('NR', 'SB', 'SB-EX')
    OR EXISTS (SELECT 1 FROM vorta_pec.sigla_rastreabilidade s WHERE s.sigla = NEW.numero_brinco)
    OR EXISTS (SELECT 1
                 FROM vorta_pec.lote_abate l
                 JOIN vorta_pec.destino_sigla_rastreab ds ON ds.id_destino_abate = l.id_destino_abate
                WHERE l.id_lote_abate = NEW.id_lote_abate AND ds.identificacao_sigla = NEW.numero_brinco);
  NEW.brinco_pseudo := coalesce(NEW.brinco_pseudo, false);
  RETURN NEW;
END $$;

CREATE TRIGGER registro_abate_brinco
  BEFORE INSERT OR UPDATE OF numero_brinco, id_lote_abate ON vorta_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION vorta_pec.tg_registro_abate_brinco();

-- Anomaly history of a registration: one row per (registration, reason, control point);
-- "CAL" = this point (the chute), "CUR" = pre-slaughter anomalies of the pen point. Deleting a
-- registration (failed label, identification label) takes its history along.
CREATE TABLE vorta_pec.historico_anomalia (
  id_historico_anomalia    numeric(10) PRIMARY KEY DEFAULT nextval('vorta_pec.sq_historico_anomalia'),
  id_registro_abate        numeric(10) NOT NULL REFERENCES vorta_pec.registro_abate ON DELETE CASCADE,
  resultado_classificacao  varchar(2) CHECK (resultado_classificacao IN ('EX', 'NE', 'NR')),
  motivo_desclassificacao  varchar(20) NOT NULL,
  ponto_controle           varchar(3) DEFAULT 'CAL' NOT NULL,
  data                     timestamp(0) DEFAULT sysdate(),
  CONSTRAINT historico_anomalia_unico UNIQUE (id_registro_abate, motivo_desclassificacao, ponto_controle)
);
