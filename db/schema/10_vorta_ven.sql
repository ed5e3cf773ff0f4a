-- Schema VORTA_VEN (sales): entities (owners, agents, suppliers) and label layouts.
-- utility routines / station start-up read LAYOUT_EXP (ATIVO, NOVO_LAYOUT, SQL); identification label / ZPL label engine read the template
-- columns, which are here too so that one table serves every Part.
CREATE SCHEMA IF NOT EXISTS vorta_ven;

-- Persons and companies of the ERP (cattle owners, purchase agents, suppliers).
CREATE TABLE vorta_ven.entidade (
  id_entidade   numeric(10) PRIMARY KEY,
  nome          varchar(200) NOT NULL,
  cpf_cnpj      varchar(20),
  rg_inscricao  varchar(30),
  municipio     varchar(100),
  uf            varchar(2)
);

-- Export / label layouts. A template layout (NOVO_LAYOUT = 1) carries one SELECT statement and
-- a ZPL template per printer resolution; DATA_UTILIZACAO is stamped by
-- pkg_layout_exp.setar_data_utilizacao each time a label is printed with it.
CREATE TABLE vorta_ven.layout_exp (
  id_layout_exp           numeric(10) PRIMARY KEY,
  descricao               varchar(100) NOT NULL,
  sql                     text,
  ativo                   numeric(1) DEFAULT 1 NOT NULL,
  novo_layout             numeric(1) DEFAULT 0 NOT NULL,
  layout_etiqueta         text,
  layout_etiqueta_300dpi  text,
  layout_etiqueta_600dpi  text,
  data_utilizacao         timestamp(0)
);
