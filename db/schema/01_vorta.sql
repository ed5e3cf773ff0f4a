-- Schema VORTA: company context, national-language settings, configuration, scratch list.
-- Each ERP package is a schema of its own here (VORTA.PKG_VORTA.X becomes pkg_vorta.x).
CREATE SCHEMA vorta;
CREATE SCHEMA pkg_vorta;

-- The company is state of the connection.
CREATE FUNCTION pkg_vorta.set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('vorta.empresa', coalesce(trunc(p_empresa), 0)::text, false); $$;

CREATE FUNCTION pkg_vorta.get_empresa() RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('vorta.empresa', true), ''), '0')::numeric::integer
$$;

-- Scratch list private to each connection (an Oracle temporary table with rows kept per
-- session): rows carry the server process of their connection and the view shows only those.
CREATE TABLE vorta.clausula_in_sessao (
  sessao    integer NOT NULL DEFAULT pg_backend_pid(),
  chave     numeric(10) NOT NULL,
  numero    numeric,
  data      timestamp(0),
  caracter  varchar(4000)
);
CREATE INDEX clausula_in_sessao_chave ON vorta.clausula_in_sessao (sessao, chave);

CREATE VIEW vorta.clausula_in AS
  SELECT chave, numero, data, caracter
    FROM vorta.clausula_in_sessao
   WHERE sessao = pg_backend_pid();

-- Runs on every connect: the session's national-language settings; rows left in the scratch
-- list by an earlier connection that had the same server process are dropped.
CREATE FUNCTION vorta.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
  DELETE FROM vorta.clausula_in_sessao WHERE sessao = pg_backend_pid();
END $$;

-- ERP configuration: one row.
CREATE TABLE vorta.config_vorta (
  -- one row: the station reads "the" configuration
  id_config numeric(10) PRIMARY KEY DEFAULT 1 CHECK (id_config = 1),
  -- non-zero with TIPO_SEQUENCIA_ABATE 'E': slaughter sequences are numbered inside each lot's
  -- window of the day's schedule (lots and sequence)
  buscar_seq_rastreabilidade numeric(1) DEFAULT 0,
  -- 'E' = slaughter sequences numbered per company; anything else = across all companies
  tipo_sequencia_abate varchar(1),
  -- country of the company in the Brazilian Central Bank's table (1058 Brazil, 5860 Paraguay:
  -- there the ear-tag number becomes the slaughter sequence, lots and sequence)
  codigo_pais_empresa numeric(4)
);
