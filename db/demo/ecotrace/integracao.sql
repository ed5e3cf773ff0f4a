-- The EcoTrace integration switched on in the demo database, pointing at the stand-in service
-- that scripts/demo.sh started on loopback (psql variables url, usuario, senha). Every resource
-- address is relative: it resolves against the authentication's URL.
DELETE FROM vorta_mat.integracao_recurso;
DELETE FROM vorta_mat.integracao_api;
INSERT INTO vorta_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) VALUES
  (1, 'ECOTRACE', :'usuario', :'senha', :'url');
INSERT INTO vorta_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (1, 1, 'EnviaCorrelacionamentoAbate', '/Ecotrace/CorrelacionamentoAbate'),
  (2, 1, 'EnviaClassificacaoAbate', '/Ecotrace/ClassificacaoAbate'),
  (3, 1, 'SolicitaCodigoBarras', '/Ecotrace/CodigoBarras'),
  (4, 1, 'EscalaAbate', '/Ecotrace/EscalaAbate'),
  (5, 1, 'CancelaPeso', '/Ecotrace/CancelaPeso'),
  (6, 1, 'CancelaPesoMorto', '/Ecotrace/CancelaPesoMorto'),
  (7, 1, 'AtualizaPeso', '/Ecotrace/AtualizaPeso'),
  (8, 1, 'AtualizaPesoResgate', '/Ecotrace/AtualizaPesoResgate'),
  (9, 1, 'ConsultaSequencial', 'api/ConsultaSequencial');
