-- GRF graphics: packages of ZPL graphic downloads, the files of each package, the packages a
-- label layout needs, and the log of every file sent to a printer.
CREATE TABLE vorta_pcp.pacote_grf (
  id_pacote_grf  numeric(10) PRIMARY KEY,
  descricao      varchar(100) NOT NULL,
  data_cadastro  timestamp(0) NOT NULL DEFAULT sysdate()
);

CREATE TABLE vorta_pcp.arquivos_grf (
  id_arquivos_grf  numeric(10) PRIMARY KEY,
  id_pacote_grf    numeric(10) NOT NULL REFERENCES vorta_pcp.pacote_grf,
  nome_arquivo     varchar(100) NOT NULL,
  arquivo          text          -- the file's text (a CLOB in the ERP)
);
CREATE INDEX arquivos_grf_pacote ON vorta_pcp.arquivos_grf (id_pacote_grf);

-- A link may outlive its package (the ERP does not forbid it); readers check the package exists.
CREATE TABLE vorta_ven.layout_exp_grf (
  id_layout_exp  numeric(10) NOT NULL,
  id_pacote_grf  numeric(10) NOT NULL,
  PRIMARY KEY (id_layout_exp, id_pacote_grf)
);

CREATE SEQUENCE vorta_pcp.sq_arquivos_grf_impressao;
CREATE TABLE vorta_pcp.arquivos_grf_impressao (
  id_arquivos_grf_impressao  numeric(10) PRIMARY KEY,
  id_arquivos_grf            numeric(10) NOT NULL,
  descricao_pacote           varchar(100),
  nome_arquivo               varchar(100),
  data_impressao             timestamp(0) NOT NULL,
  usuario_impressao          varchar(30),
  estacao_trabalho           varchar(60),
  porta_impressao            varchar(100)
);
