-- Schema VORTA_FIS: the companies with their CNPJ (column CGC), which authenticates the company
-- at the EcoTrace service.
CREATE SCHEMA IF NOT EXISTS vorta_fis;

CREATE TABLE IF NOT EXISTS vorta_fis.empresa (
  codigo_empresa  numeric(4) PRIMARY KEY,
  razao_social    varchar(200),
  cgc             varchar(20)
);
