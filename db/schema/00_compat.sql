-- Compatibility layer: what the ERP's Oracle database gives the station and PostgreSQL lacks.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
CREATE EXTENSION IF NOT EXISTS dblink;

-- Server clock. Tests shift it to exercise the clock check; SYSDATE maps to sysdate().
CREATE TABLE public.relogio_servidor (
  unico boolean PRIMARY KEY DEFAULT true CHECK (unico),
  deslocamento interval NOT NULL DEFAULT interval '0'
);
INSERT INTO public.relogio_servidor DEFAULT VALUES;
GRANT SELECT ON public.relogio_servidor TO PUBLIC;

CREATE FUNCTION public.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
  SELECT (localtimestamp + coalesce((SELECT deslocamento FROM public.relogio_servidor), interval '0'))::timestamp(0)
$$;

-- Password-protected application role (Oracle's SET ROLE ... IDENTIFIED BY). The hash table is
-- readable only by its owner; the check runs as the owner, the SET ROLE as the caller.
CREATE TABLE public.senha_papel (
  papel varchar(30) PRIMARY KEY,
  hash  text NOT NULL
);
REVOKE ALL ON public.senha_papel FROM PUBLIC;

CREATE FUNCTION public.confere_senha_papel(p_papel text, p_senha text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  SELECT EXISTS (SELECT 1 FROM public.senha_papel s
                  WHERE s.papel = upper(p_papel) AND s.hash = crypt(p_senha, s.hash))
$$;

-- The login user is no member of the application role: the password check grants the
-- membership, the caller's SET ROLE uses it and the membership is revoked again, all in the
-- caller's one transaction, so no other session ever sees it and none reaches the role's rights
-- without the password. SET ROLE itself cannot run inside a security-definer function.
CREATE FUNCTION public.concede_papel(p_papel text, p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  IF p_senha IS NULL OR NOT public.confere_senha_papel(p_papel, p_senha) THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(p_papel)
      USING ERRCODE = '28P01';
  END IF;
  EXECUTE format('GRANT %I TO %I', lower(p_papel), session_user);
END $$;

CREATE FUNCTION public.revoga_papel(p_papel text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  EXECUTE format('REVOKE %I FROM %I', lower(p_papel), session_user);
END $$;

CREATE FUNCTION public.habilita_papel(p_papel text, p_senha text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM public.concede_papel(p_papel, p_senha);
  EXECUTE format('SET ROLE %I', lower(p_papel));
  PERFORM public.revoga_papel(p_papel);
END $$;

-- Oracle's TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS=''dg''').
CREATE FUNCTION public.to_char(p_valor numeric, p_formato text, p_nls text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  sep text := substr(p_nls, strpos(p_nls, '=') + 2, 2);
  r text := to_char(p_valor, replace(replace(p_formato, 'D', 'D'), 'G', 'G'));
BEGIN
  IF length(sep) < 2 THEN
    RETURN r;
  END IF;
  -- the cluster runs with C numerics: '.' decimal, ',' group
  RETURN translate(r, '.,', sep);
END $$;

-- The same for floating-point columns (a layout's statement may compute them).
CREATE FUNCTION public.to_char(p_valor double precision, p_formato text, p_nls text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT public.to_char(p_valor::numeric, p_formato, p_nls)
$$;
