-- Schema VORTA_MAT: the web-API integration switch the station reads (Q_TestaMetodo, station start-up
-- and 2.6: ID_INTEGRACAO_API of the rows named 'ECOTRACE'), with the columns integration configuration reads.
-- The demo holds no row, so the station sends no correlation. The resources, the log and its
-- package (integration configuration / integration transport) belong with the integration's own files.
CREATE SCHEMA IF NOT EXISTS vorta_mat;

CREATE TABLE IF NOT EXISTS vorta_mat.integracao_api (
  id_integracao_api  numeric(10) PRIMARY KEY,
  nome               varchar(60) NOT NULL,
  usuario            varchar(100),
  senha              varchar(100),
  url                varchar(500)
);
CREATE INDEX IF NOT EXISTS integracao_api_nome ON vorta_mat.integracao_api (upper(nome));
