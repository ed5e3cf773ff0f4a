-- Cluster-wide roles of the stand-in. The login user holds the application role without
-- inheriting it, so nothing works until the connection enables the role with its password.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vorta_user') THEN
    CREATE ROLE vorta_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vorta') THEN
    CREATE ROLE vorta LOGIN NOINHERIT PASSWORD 'vorta';
  END IF;
  GRANT vorta_user TO vorta;
END $$;
-- orafce's objects (DUAL, NVL, DECODE, ...) after pg_catalog and the stand-in's own.
ALTER ROLE vorta SET search_path = "$user", public, oracle;
ALTER ROLE postgres SET search_path = "$user", public, oracle;
