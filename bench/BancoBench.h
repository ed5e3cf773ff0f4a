#pragma once
// What every benchmark does with the private cluster: a large database of its own, built once
// from the stand-in's template by generation steps and reused by later runs, and the station's
// global connection pointed at it.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// A superuser connection to a database of the cluster (PCR_PG_SOCK, PCR_PG_PORTA).
QSqlDatabase superusuario(const QString &nomeConexao, const QString &banco);
// Runs a statement; a failure ends the benchmark with the database's text.
void executa(QSqlQuery &q, const QString &sql);
// Builds the database from the template with the generation steps, unless it already holds
// at least registrosEsperados slaughter registrations (and recria is false).
void preparaBanco(const QString &banco, bool recria, qint64 registrosEsperados, const QStringList &passos);

// A plant's three years: 1 095 days from primeiroDia (an SQL date expression), 45 lots a day,
// 30 documents a lot. Lot i (id 10000000 + i) is on day i % 1095 at schedule position i / 1095:
// company 1 on even positions, 2 on odd ones (guides attached to the lot); destination UE, CHN,
// MI in turn; every fourth position has a disqualified guide. Documents 1 to 23 of each lot are
// registered, 24 is registered as "SB", 25 to 30 wait; every eleventh document carries an
// anomaly, the odd ones a pen record, and one in ten has a 14-digit number.
inline constexpr int kDias = 1095;
inline constexpr int kLotesPorDia = 45;
inline constexpr int kLotes = kDias * kLotesPorDia;
inline constexpr int kDocumentosPorLote = 30;
inline constexpr qint64 kRegistrosGerados = qint64(kLotes) * 24;
QStringList geracaoTresAnos(const QString &primeiroDia);
// Creates Global_Library on the database, with the demo login and company 1, and connects.
void conecta(const QString &banco);

// The stand-in EcoTrace service of the build on a free loopback port, and the integration rows
// pointing at it (API and the correlation's resource, ids 990001) while this lives: the
// station's confirmation then correlates every animal. Ativa() false, with the reason in erro(),
// when the database lacks the integration tables or the service did not start.
class IntegracaoBench
{
public:
    explicit IntegracaoBench(const QString &banco);
    ~IntegracaoBench();
    IntegracaoBench(const IntegracaoBench &) = delete;
    IntegracaoBench &operator=(const IntegracaoBench &) = delete;

    bool ativa() const { return m_ativa; }
    QString erro() const { return m_erro; }
    QString url() const { return m_url; }

private:
    void limpa();

    QString m_conexao;
    std::unique_ptr<QProcess> m_servico;
    QString m_url;
    QString m_erro;
    bool m_ativa = false;
};
