#pragma once
// The station's start-up statements and the rows of its choice lists. Each runs on the global
// connection and lets database errors (ErroBanco) through; the callers decide which ones the
// station swallows.
#include "station/Registros.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class Consulta;

// One row of a choice list: its key, the text it shows and, for the breed list, the code a
// reader command names it by (CODIGO_RACA).
struct LinhaLista
{
    QVariant chave;
    QString texto;
    QVariant codigo;
};

// The parameter query: the company's VORTA_PEC.PARAMETROS row with its label layout. When a row
// comes back every column is copied into parametros (TOLERANCIA_MES and
// NAO_ALTERA_CLASSIF_PONTO_ANT 0 when null) and true is returned; otherwise parametros is left
// alone. A failure leaves it alone too.
bool LeParametrosEmpresa(TParametros &parametros);

// TIPO_LEITOR of the workstation's VORTA_PCP.PARAMETRO_BALANCA row for the company; none without
// a row.
std::optional<QVariant> TipoLeitorEstacao(const QVariant &estacao, const QVariant &empresa);

// Q_TestaMetodo: the EcoTrace integration rows (VORTA_MAT.INTEGRACAO_API named "ECOTRACE").
// Opened when the station is shown, reopened by the confirmation only when it was closed, and
// kept with its result until the station closes; each opening has the correlation read the
// integration's configuration again.
class ConsultaTestaMetodo
{
public:
    ConsultaTestaMetodo();
    ~ConsultaTestaMetodo();

    void abre();
    void fecha();
    bool ativa() const;
    // At least one integration row.
    bool temIntegracao() const;

private:
    std::unique_ptr<Consulta> m_q;
};

// Q_Raca: every breed (key ID_RACA, text DESCRICAO, code CODIGO_RACA), by description.
QVector<LinhaLista> Q_Raca();
// Q_MotivoDesclassificacao: the manual reasons shown at the chute (key and text SIGLA; code the
// first 20 characters of DESCRICAO), by acronym.
QVector<LinhaLista> Q_MotivoDesclassificacao();
// Q_Tipificacao: active carcass typifications (key ID_TIPIFICACAO_CARCACA, text DESCRICAO).
QVector<LinhaLista> Q_Tipificacao();
// Q_Qualidade: carcass qualities (key ID_QUALIDADE_CARCACA, text DESCRICAO).
QVector<LinhaLista> Q_Qualidade();

// The age legend: one line per age band in month order, "code - description", handed to linha
// as it is read (a failure half-way leaves the lines already handed).
void LegendaIdade(const std::function<void(const QString &)> &linha);

// Q_Grf of the station: the GRF packages of the label layout; only whether it runs matters.
void AbreQ_Grf(double layoutGrf);
