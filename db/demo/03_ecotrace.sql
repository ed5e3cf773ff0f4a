-- The companies' CNPJ (authenticates each company at the EcoTrace service) and the producer
-- invoices of today's orders, which the slaughter correlation carries. The integration itself is
-- switched on only in the demo database (ecotrace/integracao.sql, applied by scripts/demo.sh).
INSERT INTO vorta_fis.empresa (codigo_empresa, razao_social, cgc) VALUES
  (1, 'FRIGORIFICO DEMO LTDA - MATRIZ', '11.222.333/0001-81'),
  (2, 'FRIGORIFICO DEMO LTDA - FILIAL', '11.222.333/0002-62');

INSERT INTO vorta_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, serie, chave_acesso) VALUES
  (1, 1001, '7781', '1', '50240112345678000271550010000077811000077810'),
  (2, 1001, '7782', '1', '50240112345678000271550010000077821000077820'),
  (3, 2001, '4501', '2', NULL);
