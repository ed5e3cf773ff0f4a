-- Schema VORTA_FRO (fleet): the trucks that bring the cattle, with their reception stamp.
-- classification: the stamp list shows EQUIPAMENTO.CARIMBO_RECEPCAO of the receipts of the lot
-- (RECEBIMENTO_GADO.EQUIPAMENTO_CODIGO = EQUIPAMENTO.CODIGO_EQUIPAMENTO).
CREATE SCHEMA IF NOT EXISTS vorta_fro;

CREATE TABLE vorta_fro.equipamento (
  codigo_equipamento  numeric(10) PRIMARY KEY,
  descricao           varchar(100),
  placa               varchar(10),
  carimbo_recepcao    varchar(20),
  ativo               numeric(1) DEFAULT 1
);
