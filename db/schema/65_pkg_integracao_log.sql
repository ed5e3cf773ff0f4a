-- VORTA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE: one integration-log row, committed on its own
-- (as the plant's package does with an autonomous transaction), so that the attempts of an
-- operation stay logged when the caller's transaction rolls back. The write goes through a
-- dblink connection of the server to its own database, kept open for the session.
CREATE SCHEMA IF NOT EXISTS pkg_integracao_log;

CREATE FUNCTION pkg_integracao_log.conecta_log() RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  nome constant text := 'pcr_log_integracao';
  valor text;
BEGIN
  IF nome = ANY (coalesce(public.dblink_get_connections(), '{}'::text[])) THEN
    RETURN nome;
  END IF;
  -- libpq connection values are quoted with single quotes, escaping backslash and quote
  valor := 'dbname=''' || replace(replace(current_database(), '\', '\\'), '''', '\''') || ''''
        || ' user=postgres port=' || current_setting('port')
        || ' host=''' || replace(split_part(current_setting('unix_socket_directories'), ',', 1), '''', '\''') || '''';
  PERFORM public.dblink_connect(nome, valor);
  RETURN nome;
END $$;

CREATE FUNCTION pkg_integracao_log.inserir_log_ecotrace(
  p_id_integracao_recurso numeric, p_datahora varchar, p_identificador varchar, p_chave numeric,
  p_situacao varchar, p_json_envio text, p_json_retorno text, p_mensagem_retorno text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  comando text;
BEGIN
  -- A write that fails is this call's alone, as a failed statement is on the plant's server: the
  -- caller's transaction goes on (the caller needs no savepoint around the call).
  BEGIN
    comando := format(
      'INSERT INTO vorta_mat.integracao_log (id_integracao_recurso, datahora, identificador, chave, situacao,'
      ' json_envio, json_retorno, mensagem_retorno) VALUES (%L, to_timestamp(%L, ''DD/MM/YYYY HH24:MI:SS''), %L, %L, %L, %L, %L, %L)',
      p_id_integracao_recurso, p_datahora, left(p_identificador, 200), p_chave, left(p_situacao, 30),
      p_json_envio, p_json_retorno, p_mensagem_retorno);
    BEGIN
      PERFORM public.dblink_exec(pkg_integracao_log.conecta_log(), comando);
    EXCEPTION WHEN OTHERS THEN
      -- a connection the server closed meanwhile: open it again once
      IF 'pcr_log_integracao' = ANY (coalesce(public.dblink_get_connections(), '{}'::text[])) THEN
        PERFORM public.dblink_disconnect('pcr_log_integracao');
      END IF;
      PERFORM public.dblink_exec(pkg_integracao_log.conecta_log(), comando);
    END;
  EXCEPTION WHEN OTHERS THEN
    RAISE LOG 'linha do log de integração não gravada: %', SQLERRM;
  END;
END $$;

-- The call as the station's confirmation makes it on the stand-in: one statement whose failure
-- (the call refused, say) stays its own, as a failed call is on the plant's server, where the
-- caller's transaction goes on. Runs with the caller's rights, so what the caller may not call
-- it does not call either.
CREATE FUNCTION pkg_integracao_log.inserir_log_ecotrace_isolado(
  p_id_integracao_recurso numeric, p_datahora varchar, p_identificador varchar, p_chave numeric,
  p_situacao varchar, p_json_envio text, p_json_retorno text, p_mensagem_retorno text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
  PERFORM pkg_integracao_log.inserir_log_ecotrace(p_id_integracao_recurso, p_datahora, p_identificador, p_chave,
                                                  p_situacao, p_json_envio, p_json_retorno, p_mensagem_retorno);
EXCEPTION WHEN OTHERS THEN
  RAISE LOG 'linha do log de integração não gravada: %', SQLERRM;
END $$;
