// Times the lot and sequence statements that the station runs per animal (schedule, lot reload,
// next sequence, guides, acronyms, generated sequences) and per lot choice, on a stand-in
// database with three years of registrations: 50 000 lots, 1 000 000 registrations and as many
// documents. Prints the median, 90th percentile and minimum of each; with --planos also the
// plan of each statement, marking any sequential scan of a large table.
//
//   bench_lotes [--recria] [--planos] [--vezes N]
//
// The cluster is the one the tests use (PCR_PG_SOCK, PCR_PG_PORTA). The database
// pcr_bench_lotes is cloned from the template pcr_modelo and filled on the first run (about a
// minute); later runs reuse it, --recria builds it again.
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "BancoBench.h"
#include "station/Lotes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kBanco = QStringLiteral("pcr_bench_lotes");
const QDate kPrimeiroDia(2029, 1, 1);
const int kDias = 1095;
// The last day of the range: a full day of 45 lots, about 900 registrations.
const QDate kDia = kPrimeiroDia.addDays(kDias - 1);
// Lot i is on day i % 1095 at schedule position i / 1095 + 1, so the day's first lot (company 1)
// and its second (company 2).
const int kLoteDoDia = 10000000 + kDias - 1;
const int kLoteDoDiaEmpresa2 = 10000000 + 2 * kDias - 1;

// The data set, built as the superuser. Sequences are numbered per company and day inside each
// lot's window, as per-lot numbering leaves them; each lot has 20 registrations of 20 to 30 heads.
const char *const kGeracao[] = {
    "ALTER TABLE vorta_pec.registro_abate DISABLE TRIGGER registro_abate_sequencia",
    "CREATE TEMP TABLE g AS "
    "SELECT x.*, SUM(x.cabecas) OVER (PARTITION BY x.dia, x.empresa ORDER BY x.seq) - x.cabecas AS inicio "
    "  FROM (SELECT i, DATE '2029-01-01' + (i % 1095) AS dia, i / 1095 + 1 AS seq, "
    "               CASE WHEN (i / 1095) % 2 = 0 THEN 1 ELSE 2 END AS empresa, 20 + i % 11 AS cabecas, 10000000 + i AS id "
    "          FROM generate_series(0, 49999) i) x",
    "INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, nome_pecuarista, propriedade_rural) "
    "SELECT id, empresa, dia, 'PECUARISTA ' || i, 'FAZENDA ' || i FROM g",
    "INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, id_destino_abate, rastreado) "
    "SELECT id, id, seq, dia, seq, 1 + i % 3, i % 2 FROM g",
    "INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade) SELECT id, id, cabecas FROM g",
    "INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) "
    "SELECT 10000000 + 2 * i, id, 1, cabecas - 5 FROM g UNION ALL SELECT 10000000 + 2 * i + 1, id, 3, 5 FROM g",
    "INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) "
    "SELECT 10000000 + 2 * i, id, 1 + i % 8, 10000000 + 2 * i, cabecas - 5 FROM g UNION ALL "
    "SELECT 10000000 + 2 * i + 1, id, 1 + i % 8, 10000000 + 2 * i + 1, 5 FROM g",
    "INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, numero_gta, faixa3_m, faixa3_f, desclassificado) "
    "SELECT id, id, 'G' || i, cabecas - 5, 5, 0 FROM g",
    "CREATE TEMP TABLE r AS SELECT g.*, k FROM g CROSS JOIN generate_series(1, 20) k",
    "INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, id_raca) "
    "SELECT 10000000 + i * 20 + k, lpad((900000000000000 + i * 20 + k)::text, 16, '0'), id, "
    "       CASE WHEN k <= cabecas - 5 THEN 'M' ELSE 'F' END, 30, 1 FROM r",
    "INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, numero_brinco, id_dia, id_lote_abate, "
    "       sequencia_abate, sexo, id_idade, idade_meses, id_raca, resultado_classificacao, empresa_sequencia, data_hora_registro) "
    "SELECT 10000000 + i * 20 + k, dia, empresa, lpad((900000000000000 + i * 20 + k)::text, 16, '0'), 10000000 + i * 20 + k, id, "
    "       inicio + k, CASE WHEN k <= cabecas - 5 THEN 'M' ELSE 'F' END, 3, 30, 1, 'EX', empresa, dia + interval '8 hours' "
    "  FROM r",
    "ALTER TABLE vorta_pec.registro_abate ENABLE TRIGGER registro_abate_sequencia",
    "ANALYZE",
};

struct Caso
{
    const char *nome;
    std::function<void()> roda;
    QString sql;
    std::vector<std::pair<QString, QVariant>> parametros;
};

void mede(const Caso &caso, int vezes)
{
    for (int i = 0; i < 5; ++i)
        caso.roda();
    std::vector<double> ms;
    ms.reserve(vezes);
    QElapsedTimer t;
    for (int i = 0; i < vezes; ++i) {
        t.start();
        caso.roda();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-40s mediana %8.3f ms   p90 %8.3f ms   mín %8.3f ms\n", caso.nome, ms[ms.size() / 2],
                ms[ms.size() * 9 / 10], ms.front());
    std::fflush(stdout);
}

void plano(const Caso &caso)
{
    std::printf("\n== %s\n", caso.nome);
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, SUMMARY ON) ") + caso.sql);
    for (const auto &[nome, valor] : caso.parametros)
        q.parametro(nome, valor);
    q.abre();
    static const QRegularExpression varredura(
        QStringLiteral("Seq Scan on (registro_abate|lote_abate|lote_abate_curral|ordem_compra_gado|dia|gta|"
                       "item_recebimento_gado|recebimento_gado)\\b"));
    for (; !q.eof(); q.proximo()) {
        const QString linha = q.campo(0).toString();
        const bool ruim = varredura.match(linha).hasMatch();
        std::printf("%s %s\n", ruim ? "!!" : "  ", qPrintable(linha));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--vezes"));
    const int vezes = i > 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : 300;

    preparaBanco(kBanco, args.contains(QStringLiteral("--recria")), 1000000, {std::begin(kGeracao), std::end(kGeracao)});
    conecta(kBanco);

    TParametros porLote;
    porLote.defaultCompany = 1;
    porLote.buscaSequenciaRastreabilidade = 1;
    porLote.tipo_sequencia_abate = QStringLiteral("E");
    TParametros porDia = porLote;
    porDia.buscaSequenciaRastreabilidade = 0;
    TParametros todasEmpresas = porDia;
    todasEmpresas.tipo_sequencia_abate = QVariant();

    const QVariant lote = double(kLoteDoDia);
    const QVariant dia = kDia;
    using P = std::vector<std::pair<QString, QVariant>>;
    const std::vector<Caso> casos = {
        {"Q_LoteAbateAutomaticoEscala (escala)", [&] { LoteDaEscala(1, kDia, 1); },
         InstrucoesLotes::Q_LoteAbateAutomaticoEscala(true),
         P{{"EMPRESA", QStringLiteral("1")}, {"DATA_ABATE", dia}, {"EMPRESA_SEQUENCIA", 1.0}}},
        {"Q_LoteAbateAutomaticoEscala (todas)", [&] { LoteDaEscala(2, kDia, 0); },
         InstrucoesLotes::Q_LoteAbateAutomaticoEscala(false),
         P{{"EMPRESA", QStringLiteral("2")}, {"DATA_ABATE", dia}, {"EMPRESA_SEQUENCIA", 0.0}}},
        {"Q_LoteAbate", [&] { LoteAbate(lote); }, InstrucoesLotes::Q_LoteAbate(), P{{"ID_LOTE_ABATE", lote}}},
        {"Q_SeqLote", [&] { ProximaSequenciaAbate(porLote, kDia, lote); }, InstrucoesLotes::Q_SeqLote(),
         P{{"DATA", dia}, {"CODIGO_EMPRESA", 1.0}, {"ID_LOTE_ABATE", lote}}},
        {"Q_SeqGlobal (empresa)", [&] { ProximaSequenciaAbate(porDia, kDia, lote); }, InstrucoesLotes::Q_SeqGlobal(true),
         P{{"DATA", dia}, {"CODIGO_EMPRESA", 1.0}}},
        {"Q_SeqGlobal (todas as empresas)", [&] { ProximaSequenciaAbate(todasEmpresas, kDia, lote); },
         InstrucoesLotes::Q_SeqGlobal(false), P{{"DATA", dia}}},
        {"Q_Gta", [&] { CarregaGta(lote); }, InstrucoesLotes::Q_Gta(), P{{"ID_LOTE_ABATE", lote}}},
        {"Q_SiglaRastreabilidade", [&] { CarregaSiglasRastreabilidade(kLoteDoDiaEmpresa2, {}); },
         InstrucoesLotes::Q_SiglaRastreabilidade(), P{{"ID_LOTE_ABATE", double(kLoteDoDiaEmpresa2)}}},
        {"Q_SequenciaGerada", [&] { SequenciasGeradas(1, kDia); }, InstrucoesLotes::Q_SequenciaGerada(),
         P{{"CODIGO_EMPRESA", 1.0}, {"DATA_ABATE", dia}}},
        {"Q_PesquisaLote (escolha do lote)", [&] { PesquisaLotes(1, kDia); }, InstrucoesLotes::Q_PesquisaLote(),
         P{{"EMPRESA", QStringLiteral("1")}, {"DATA_ABATE", dia}}},
    };

    try {
        std::printf("dia %s, %d execuções por instrução (uma conexão, servidor local):\n",
                    qPrintable(kDia.toString(Qt::ISODate)), vezes);
        for (const Caso &caso : casos)
            mede(caso, vezes);
        if (args.contains(QStringLiteral("--planos")))
            for (const Caso &caso : casos)
                plano(caso);
    } catch (const Excecao &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    delete Global_Library;
    return 0;
}
