-- The web-API integration's resources and its log. INTEGRACAO_RECURSO holds, per API, the address
-- of each callable resource (in STORED_PROCEDURE, as the ERP names it); INTEGRACAO_LOG one row per
-- answer, failure or refused attempt, written by pkg_integracao_log.
CREATE TABLE IF NOT EXISTS vorta_mat.integracao_recurso (
  id_integracao_recurso  numeric(10) PRIMARY KEY,
  id_integracao_api      numeric(10) NOT NULL REFERENCES vorta_mat.integracao_api,
  nome_recurso           varchar(60) NOT NULL,
  stored_procedure       varchar(500)
);
CREATE INDEX IF NOT EXISTS integracao_recurso_api ON vorta_mat.integracao_recurso (id_integracao_api, nome_recurso);

CREATE SEQUENCE IF NOT EXISTS vorta_mat.sq_integracao_log;
CREATE TABLE IF NOT EXISTS vorta_mat.integracao_log (
  id_integracao_log      numeric(12) PRIMARY KEY DEFAULT nextval('vorta_mat.sq_integracao_log'),
  id_integracao_recurso  numeric(10),
  datahora               timestamp(0),
  identificador          varchar(200),
  chave                  numeric(10),
  situacao               varchar(30),
  json_envio             text,
  json_retorno           text,
  mensagem_retorno       text
);
CREATE INDEX IF NOT EXISTS integracao_log_recurso ON vorta_mat.integracao_log (id_integracao_recurso, datahora);
