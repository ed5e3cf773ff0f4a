-- Oracle converts a number or a date to text where a text is expected (UPPER, LOWER, LIKE), so
-- a text search on any column of a result works there; these give the stand-in the same.
-- Dates convert in the session's date format of the station, dd/mm/yyyy.
CREATE FUNCTION public.upper(p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT p::text $$;
CREATE FUNCTION public.lower(p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT p::text $$;
CREATE FUNCTION public.upper(p timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT to_char(p, 'DD/MM/YYYY') $$;
CREATE FUNCTION public.lower(p timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT to_char(p, 'DD/MM/YYYY') $$;

CREATE FUNCTION public.texto_like(p numeric, padrao text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT p::text LIKE padrao $$;
CREATE FUNCTION public.texto_like(p timestamp, padrao text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT to_char(p, 'DD/MM/YYYY') LIKE padrao $$;
CREATE OPERATOR public.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = public.texto_like);
CREATE OPERATOR public.~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = public.texto_like);
GRANT EXECUTE ON FUNCTION public.upper(numeric), public.lower(numeric), public.upper(timestamp), public.lower(timestamp),
  public.texto_like(numeric, text), public.texto_like(timestamp, text) TO PUBLIC;
