#pragma once
// The station's slaughter correlation: the registration just inserted (in the same open
// transaction) sent to the EcoTrace service.
#include <QString>
#include <QVariant>

class Conexao;
class ConjuntoDados;

// Q_Correlacionamento: the registration's row (slaughter date, supplier's CNPJ/CPF and state
// registration, producer invoices, lot "order-sequence", its slaughter sequence, the lot's last
// sequence, the schedule sequence). Without a rural property on the order, the supplier's
// CNPJ/CPF and state registration.
ConjuntoDados Q_Correlacionamento(Conexao &conexao, const QVariant &idLoteAbate, const QVariant &idRegistroAbate);

// "Lote %s - Sequêncial %d" of the dataset's current row.
QString IdentificadorCorrelacionamento(const ConjuntoDados &dados);

// The integration's URL must be an http or https address with a host (the port may be left to
// the scheme); raises "Atenção! URL não informada na API ECOTRACE" or "Atenção! URL inválida na
// API ECOTRACE".
void ValidaURLIntegracao(const QString &url);

// Sends the correlation of the registration for the company over the connection; raises when
// the service could not be reached after three attempts, the configuration is unusable or the
// registration's row is not found.
// What is constant for the session (the company's CNPJ, the API's row, the resource's address)
// is read at the first correlation and kept: read again when the connection's session or the
// company is another, after a correlation failed, and after EsqueceConfiguracaoEcoTrace().
void EnviaCorrelacionamentoEcoTrace(Conexao &conexao, const QVariant &empresa, const QVariant &idLoteAbate,
                                    const QVariant &idRegistroAbate);
// The next correlation reads the integration's configuration again (the station was shown anew,
// as with its integration switch).
void EsqueceConfiguracaoEcoTrace();
