-- The application role's password (the library's setting holds the same value).
INSERT INTO public.senha_papel (papel, hash)
VALUES ('VORTA_USER', crypt(:'senha_papel', gen_salt('bf')));
