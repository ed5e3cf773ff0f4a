-- Fixed-width label layouts (identification label): a layout of VORTA_VEN.LAYOUT_EXP that is not a
-- template layout is made of registers, one printed line each, and of fields, each a fixed value
-- (TIPO 'V') or a column of the layout's statement, padded or cut to TAMANHO characters and
-- formatted by FORMATO (a database format mask for numbers and dates).
CREATE TABLE vorta_ven.layout_exp_registro (
  id_layout_exp_registro  numeric(10) PRIMARY KEY,
  id_layout_exp           numeric(10) NOT NULL REFERENCES vorta_ven.layout_exp,
  ordem                   numeric(4) NOT NULL,
  descricao               varchar(100)
);
-- Q_Campos: the registers of one layout in order.
CREATE INDEX layout_exp_registro_layout ON vorta_ven.layout_exp_registro (id_layout_exp, ordem);

CREATE TABLE vorta_ven.layout_exp_campo (
  id_layout_exp_campo     numeric(10) PRIMARY KEY,
  id_layout_exp_registro  numeric(10) NOT NULL REFERENCES vorta_ven.layout_exp_registro,
  ordem                   numeric(4) NOT NULL,
  nome                    varchar(100),
  tipo                    varchar(1) DEFAULT 'C' NOT NULL,
  conteudo                varchar(4000),
  tamanho                 numeric(4) NOT NULL,
  formato                 varchar(50)
);
CREATE INDEX layout_exp_campo_registro ON vorta_ven.layout_exp_campo (id_layout_exp_registro, ordem);
