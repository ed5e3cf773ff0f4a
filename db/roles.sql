-- Cluster-wide roles of the stand-in. The login user is no member of the application role:
-- only the role password lets a connection enable it (public.habilita_papel), so nothing works
-- until then. scripts/db.sh runs this with statement logging off: the password stays out of the
-- server's log.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vorta_user') THEN
    CREATE ROLE vorta_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vorta') THEN
    CREATE ROLE vorta LOGIN NOINHERIT PASSWORD 'vorta';
  END IF;
  -- clusters made before this rule held the membership for good
  IF pg_has_role('vorta', 'vorta_user', 'MEMBER') THEN
    REVOKE vorta_user FROM vorta;
  END IF;
END $$;
-- orafce's objects (DUAL, NVL, DECODE, ...) after pg_catalog and the stand-in's own.
ALTER ROLE vorta SET search_path = "$user", public, oracle;
ALTER ROLE postgres SET search_path = "$user", public, oracle;
-- Values bound on the server stay out of the server's log even when statements are logged:
-- the role password is one of them.
ALTER ROLE vorta SET log_parameter_max_length = 0;
