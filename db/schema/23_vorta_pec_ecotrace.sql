-- Producer invoices of a cattle purchase order (sent with the slaughter correlation) and the
-- barcodes the EcoTrace service issued for weighed carcasses.
CREATE TABLE IF NOT EXISTS vorta_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor      numeric(10) PRIMARY KEY,
  id_ordem_compra_gado         numeric(10) NOT NULL REFERENCES vorta_pec.ordem_compra_gado,
  numero_nota_fiscal_produtor  varchar(20) NOT NULL,
  serie                        varchar(5),
  chave_acesso                 varchar(44)
);
CREATE INDEX IF NOT EXISTS nota_fiscal_produtor_ordem ON vorta_pec.nota_fiscal_produtor (id_ordem_compra_gado);

CREATE SEQUENCE IF NOT EXISTS vorta_pec.sq_carcaca_pesagem_ecotrace;
CREATE TABLE IF NOT EXISTS vorta_pec.carcaca_pesagem_ecotrace (
  id_carcaca_pesagem_ecotrace  numeric(10) PRIMARY KEY DEFAULT nextval('vorta_pec.sq_carcaca_pesagem_ecotrace'),
  id_carcaca_pesagem           numeric(10) NOT NULL,
  codigo_barra                 varchar(100),
  data_abate                   timestamp(0),
  sequencial                   numeric(6),
  numero_lote_abate            varchar(30),
  tipo_selo                    varchar(30),
  peso_vivo                    numeric(9,3),
  peso_carcaca                 numeric(9,3),
  peso_pagadoria               numeric(9,3),
  numero_lado                  numeric(1)
);
CREATE INDEX IF NOT EXISTS carcaca_pesagem_ecotrace_pesagem ON vorta_pec.carcaca_pesagem_ecotrace (id_carcaca_pesagem);
