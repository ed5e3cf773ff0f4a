// Times the real station window, offscreen, on a plant-scale stand-in, driven like the bar-code
// reader: for each animal the ear tag, the badge, then F12, at company 2's badge point (schedule,
// badge read here, no label, no integration). The database holds three years of lots before
// today (1 478 250 documents, 1 182 600 registrations) and today 12 000 documents in a schedule
// of 40 lots of 300 heads, of which 1 000 are already registered.
//
// Prints, over the animals: reading -> screen, F12 -> next animal and the whole animal (median,
// p90, p99); the statements per animal the server logged (a first pass of 20 animals with the
// role's statements logged); the connection's SELECT 1 round trip, timed between animals, and
// each figure's ratio to its statements x round trip; the first against the last 100 animals;
// the station's start-up time and the resident memory after start-up and at the end. Then, apart,
// 200 animals at a label point (the demo's ZPL layout to a private spooler, each F12 meeting an
// idle printer, as at a plant, and the spooler's floor measured the same way) and 200 with the
// EcoTrace integration on (the stand-in service on loopback): their statements and F12 time
// against 200 animals without either.
//
//   bench_estacao [--recria] [--animais N] [--driver QPSQL|QODBC]
//
// N: 1000 by default, at most 10 000. The driver is the station's connection's (Qt's PostgreSQL
// driver by default, or Qt's ODBC driver through the PostgreSQL ODBC driver); the figures are
// that driver's.
//
// The cluster is the one the tests use (PCR_PG_SOCK, PCR_PG_PORTA). The database
// pcr_bench_estacao (or PCR_BENCH_BANCO) is cloned from the template pcr_modelo and filled on
// the first run (a few minutes); later runs reuse it, --recria builds it again. Each run first puts today's lot back
// as generated (its 1 000 registrations, dated today).
#include "BancoBench.h"
#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "forms/Caixas.h"
#include "station/ModeloSequencias.h"
#include "station/TF_PontoControleRastreabilidade1.h"
#include "support/ServidorCups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QTest>

#include <cups/cups.h>
#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

// Another name (PCR_BENCH_BANCO, letters, digits and _) lets several builds time their own copy
// on one cluster.
const QString kBanco = [] {
    const QString nome = qEnvironmentVariable("PCR_BENCH_BANCO", QStringLiteral("pcr_bench_estacao"));
    static const QRegularExpression valido(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!valido.match(nome).hasMatch())
        qFatal("PCR_BENCH_BANCO inválido: %s", qPrintable(nome));
    return nome;
}();
// Today's lot, its order, receipt, guide and documents.
const int kLoteHoje = 90000000;
const int kDocumentosHoje = 12000;
const int kRegistradosHoje = 1000;
// Animals whose statements are counted per pass, and animals timed with the label and with the
// integration (and just before them without).
const int kContados = 20;
const int kAnimaisPorPasso = 200;

// Today, after three years of lots that end the day before yesterday: the demo's lots leave the
// day; one lot of company 2 with its own guide.
const char *const kLoteDoDia[] = {
    "UPDATE vorta_pec.lote_abate SET data = data - 5000 WHERE data >= current_date - 3 AND id_lote_abate < 10000000",
    "UPDATE vorta_pec.ordem_compra_gado SET data_abate = data_abate - 5000 "
    " WHERE data_abate >= current_date - 3 AND id_ordem_compra_gado < 10000000",
    "INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, nome_pecuarista, propriedade_rural) "
    "VALUES (90000000, 2, current_date, 'PECUARISTA DO DIA', 'FAZENDA DO DIA')",
    "INSERT INTO vorta_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade) "
    "VALUES (90000000, 90000000, 1, 12000)",
    "INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, id_destino_abate, rastreado) "
    "VALUES (90000000, 90000000, 1, current_date, 1, 1, 1)",
    "INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade) VALUES (90000000, 90000000, 12000)",
    "INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) "
    "VALUES (90000000, 90000000, 1, 12000)",
    "INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) "
    "VALUES (90000000, 90000000, 11, 90000000, 12000)",
    "INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, faixa3_m, desclassificado) "
    "VALUES (90000000, 90000000, 90000000, 'GDIA', 12000, 0)",
    "INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, id_raca, desclassificado) "
    "SELECT 90000000 + k, '1059' || lpad(k::text, 12, '0'), 90000000, 'M', 30, 1, 0 FROM generate_series(1, 12000) k",
    "ANALYZE",
};

// Today as a plant's schedule: the 12 000 documents in lots of 300 heads (the generated lot and
// 39 more of the same order and receipt), the first 1 000 registered today, nothing else today.
// Every run starts from it. A lot's count of its registrations is read at every animal, so a
// day of one 12 000-head lot, which no plant has, would time that count growing through the day.
const int kCabecasPorLote = 300;
const int kLotesHoje = kDocumentosHoje / kCabecasPorLote;

QStringList diaDeHoje()
{
    const QString porLote = QString::number(kCabecasPorLote);
    return {
        QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET data_abate = current_date WHERE id_ordem_compra_gado = 90000000"),
        QStringLiteral("DELETE FROM vorta_pec.historico_anomalia WHERE id_registro_abate IN "
                       "  (SELECT id_registro_abate FROM vorta_pec.registro_abate "
                       "    WHERE data_abate >= current_date - 1 OR id_lote_abate BETWEEN 90000000 AND 90000999)"),
        QStringLiteral("DELETE FROM vorta_pec.registro_abate "
                       " WHERE data_abate >= current_date - 1 OR id_lote_abate BETWEEN 90000000 AND 90000999"),
        QStringLiteral("UPDATE vorta_pec.dia SET id_gta = 90000000 WHERE id_dia > 90000000 AND id_gta <> 90000000"),
        QStringLiteral("DELETE FROM vorta_pec.gta WHERE id_gta BETWEEN 90000001 AND 90000999"),
        QStringLiteral("DELETE FROM vorta_pec.lote_abate_curral WHERE id_lote_abate BETWEEN 90000001 AND 90000999"),
        QStringLiteral("DELETE FROM vorta_pec.lote_abate WHERE id_lote_abate BETWEEN 90000001 AND 90000999"),
        QStringLiteral("UPDATE vorta_pec.lote_abate SET data = current_date WHERE id_lote_abate = 90000000"),
        QStringLiteral("UPDATE vorta_pec.lote_abate_curral SET quantidade = %1 WHERE id_lote_abate = 90000000").arg(porLote),
        QStringLiteral("INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, "
                       "       id_destino_abate, rastreado) "
                       "SELECT 90000000 + j, 90000000, j + 1, current_date, j + 1, 1, 1 FROM generate_series(1, %1) j")
            .arg(kLotesHoje - 1),
        QStringLiteral("INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, "
                       "       id_item_recebimento_gado, quantidade) "
                       "SELECT 90000000 + j, 90000000 + j, 11, 90000000, %1 FROM generate_series(1, %2) j")
            .arg(porLote)
            .arg(kLotesHoje - 1),
        // Each lot its own guide, as the company registers guides per lot.
        QStringLiteral("UPDATE vorta_pec.gta SET faixa3_m = %1 WHERE id_gta = 90000000").arg(porLote),
        QStringLiteral("INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, faixa3_m, desclassificado) "
                       "SELECT 90000000 + j, 90000000, 90000000 + j, 'GDIA' || j, %1, 0 FROM generate_series(1, %2) j")
            .arg(porLote)
            .arg(kLotesHoje - 1),
        QStringLiteral("UPDATE vorta_pec.dia SET id_gta = 90000000 + div(id_dia - 90000001, %1) "
                       " WHERE id_dia BETWEEN 90000001 AND %2")
            .arg(porLote)
            .arg(90000000 + kDocumentosHoje),
        QStringLiteral(
            "INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, cracha, numero_brinco, id_dia, "
            "       id_lote_abate, sequencia_abate, sexo, id_idade, idade_meses, id_raca, resultado_classificacao, id_linha_abate, "
            "       id_especie, id_recebimento_gado, empresa_sequencia, data_hora_registro) "
            "SELECT 90000000 + k, current_date, 2, 'D' || lpad(k::text, 6, '0'), d.numero_dia, d.id_dia, "
            "       90000000 + (k - 1) / %1, k, 'M', 3, 30, 1, "
            "       'EX', 1, 1, 90000000, 2, current_date + interval '6 hours' "
            "  FROM generate_series(1, %2) k JOIN vorta_pec.dia d ON d.id_dia = 90000000 + k")
            .arg(porLote)
            .arg(kRegistradosHoje),
        QStringLiteral("SELECT setval('vorta_pec.sq_registro_abate', 100000000)"),
        // The rows an earlier run left dead would sit in today's index ranges for the whole run.
        QStringLiteral("VACUUM ANALYZE vorta_pec.registro_abate, vorta_pec.historico_anomalia, vorta_pec.lote_abate, "
                       "vorta_pec.lote_abate_curral, vorta_pec.gta, vorta_pec.dia"),
    };
}

// A box in the middle of the run means the flow left the path being timed.
class CaixasDoBench : public Caixas
{
public:
    int aviso(const QString &mensagem, int, bool) override { falha(mensagem); }
    void mensagem(Icone, const QString &titulo, const QString &texto) override { falha(titulo + u' ' + texto); }
    bool pergunta(const QString &titulo, const QString &texto) override { falha(titulo + u' ' + texto); }
    std::optional<QString> entrada(const QString &titulo, const QString &rotulo, const QString &) override
    {
        falha(titulo + u' ' + rotulo);
    }

private:
    [[noreturn]] static void falha(const QString &texto) { qFatal("caixa inesperada: %s", qPrintable(texto)); }
};

// Last round's medians on a quiet machine, and this round's targets (ms).
struct Meta
{
    double anterior;
    double meta;
};
const Meta kMetaLeitura{2.3, 1.5};
const Meta kMetaF12{7.5, 4.0};
const Meta kMetaInteiro{11.7, 6.0};
const double kMetaSobreLibpq = 0.05;     // the library's cost per statement above libpq
const double kMetaPintura = 1.0;         // client CPU painting one animal
const double kMetaServidor = 2.0;        // planning + execution per animal
const double kMetaEtiquetaSobrePiso = 2.0; // label point over badge point + spooler floor
const double kMetaIntegracao = 2.0;      // integration point over badge point
const double kMetaP99 = 3.0;             // p99 over median

const char *confere(bool ok) { return ok ? "ok" : "FORA DA META"; }

// SELECT 1 through plain libpq, the physical floor of one statement: on the station's own
// session when its driver is libpq's, else on a session of its own to the same server.
class PisoLibpq
{
public:
    explicit PisoLibpq(const QString &banco)
    {
        m_propria = ConexaoGlobal().driverPostgres();
        if (!m_propria) {
            const QByteArray dsn = QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres")
                                       .arg(qEnvironmentVariable("PCR_PG_SOCK"), qEnvironmentVariable("PCR_PG_PORTA"), banco)
                                       .toUtf8();
            m_pg = PQconnectdb(dsn.constData());
            m_dono = true;
            if (PQstatus(m_pg) != CONNECTION_OK)
                qFatal("libpq: %s", PQerrorMessage(m_pg));
        }
    }
    ~PisoLibpq()
    {
        if (m_dono)
            PQfinish(m_pg);
    }
    bool daEstacao() const { return m_propria; }
    double mede()
    {
        // The station's session is looked up each time: a new one replaces it after a count.
        PGconn *pg = m_propria ? ConexaoGlobal().sessaoLibpq() : m_pg;
        if (!pg)
            qFatal("libpq: a sessão da estação não está aberta");
        QElapsedTimer t;
        t.start();
        PGresult *r = PQexec(pg, "SELECT 1 AS piso_bench");
        const double ms = t.nsecsElapsed() / 1e6;
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("libpq: %s", PQerrorMessage(pg));
        PQclear(r);
        return ms;
    }

private:
    PGconn *m_pg = nullptr;
    bool m_propria = false;
    bool m_dono = false;
};

// SELECT 1 through the ODBC driver on the station's own session (QODBC only): the floor of the
// driver family.
double idaOdbc()
{
    const QVariant h = ConexaoGlobal().banco().driver()->handle();
    if (qstrcmp(h.typeName(), "void*") != 0)
        return -1;
    SQLHANDLE dbc = *static_cast<SQLHANDLE const *>(h.constData());
    SQLHANDLE stmt = nullptr;
    QElapsedTimer t;
    t.start();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return -1;
    SQLCHAR texto[] = "SELECT 1 AS piso_bench";
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, texto, SQL_NTS)))
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return t.nsecsElapsed() / 1e6;
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double cpuThreadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The application, adding up the CPU its thread spends painting: a window's update request is
// where every dirty region is painted and flushed, whether the event loop or a step delivers it.
// Measured inside, it is free of the noise that the difference of two whole passes carries.
class AplicacaoMedida : public QApplication
{
public:
    using QApplication::QApplication;
    double pinturaMs = 0;

    bool notify(QObject *alvo, QEvent *evento) override
    {
        if (evento->type() != QEvent::UpdateRequest || m_pintando)
            return QApplication::notify(alvo, evento);
        m_pintando = true;
        const double antes = cpuThreadMs();
        const bool r = QApplication::notify(alvo, evento);
        pinturaMs += cpuThreadMs() - antes;
        m_pintando = false;
        return r;
    }

private:
    bool m_pintando = false;
};

// pg_stat_statements of the station's statements in this database (the benchmark's own
// round-trip probes and superuser sessions left out).
struct Servidor
{
    struct Instrucao
    {
        double chamadas = 0, planos = 0, planejamento = 0, execucao = 0;
        QString texto;
    };
    std::vector<Instrucao> instrucoes;
    double planejamento = 0, execucao = 0;
};

void zeraEstatisticas()
{
    QSqlDatabase su = superusuario(QStringLiteral("estatisticas"), kBanco);
    QSqlQuery q(su);
    executa(q, QStringLiteral("SELECT pg_stat_statements_reset()"));
}

Servidor estatisticas()
{
    QSqlDatabase su = superusuario(QStringLiteral("estatisticas"), kBanco);
    QSqlQuery q(su);
    executa(q, QStringLiteral(
                   "SELECT calls, plans, total_plan_time, total_exec_time, regexp_replace(query, '\\s+', ' ', 'g') "
                   "  FROM pg_stat_statements s "
                   " WHERE s.dbid = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                   "   AND s.userid <> (SELECT oid FROM pg_roles WHERE rolname = 'postgres') "
                   "   AND s.query NOT ILIKE '%um_bench%' AND s.query NOT ILIKE '%piso_bench%' "
                   "   AND s.query NOT ILIKE '%pg_backend_pid%' "
                   " ORDER BY total_plan_time + total_exec_time DESC"));
    Servidor s;
    while (q.next()) {
        Servidor::Instrucao i{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                              q.value(4).toString()};
        s.planejamento += i.planejamento;
        s.execucao += i.execucao;
        s.instrucoes.push_back(i);
    }
    return s;
}

void imprimeServidor(const Servidor &s, int animais)
{
    const double total = (s.planejamento + s.execucao) / animais;
    std::printf("tempo do servidor por animal (pg_stat_statements, %d animais): %.3f ms = planejamento %.3f + execução %.3f"
                "   meta <= %.1f ms  %s\n",
                animais, total, s.planejamento / animais, s.execucao / animais, kMetaServidor, confere(total <= kMetaServidor));
    std::printf("  %8s %8s %9s %9s  instrução\n", "por anim", "planos", "plan ms", "exec ms");
    for (const Servidor::Instrucao &i : s.instrucoes) {
        if (i.chamadas < animais / 10.0)
            continue;
        std::printf("  %8.2f %7.0f%% %9.3f %9.3f  %.90s\n", i.chamadas / animais, 100.0 * i.planos / std::max(1.0, i.chamadas),
                    i.planejamento / i.chamadas, i.execucao / i.chamadas, qPrintable(i.texto));
    }
}

// Bare libcups raw jobs to the default destination (the connection kept, the destination looked
// up once): Create-Job, then Send-Document with the bytes; the spooler's own floor for a label.
class TrabalhoRaw
{
public:
    TrabalhoRaw()
    {
        cupsSetServer(nullptr);
        cups_dest_t *destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!destino)
            qFatal("spooler sem destino padrão: %s", cupsLastErrorString());
        m_nome = destino->name;
        cupsFreeDests(1, destino);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         m_nome.constData());
        m_uri = uri;
    }

    // One job of these bytes; its time in ms. With porConveniencia the job is created by
    // libcups's cupsCreateJob, which looks the destination and its whole description up again
    // at every call.
    double envia(const QByteArray &bytes, bool porConveniencia = false) const
    {
        QElapsedTimer t;
        t.start();
        const int job = porConveniencia ? cupsCreateJob(CUPS_HTTP_DEFAULT, m_nome.constData(), "piso", 0, nullptr) : cria();
        if (job <= 0 || cupsStartDocument(CUPS_HTTP_DEFAULT, m_nome.constData(), job, "piso", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE
            || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE
            || cupsFinishDocument(CUPS_HTTP_DEFAULT, m_nome.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            qFatal("trabalho do piso recusado: %s", cupsLastErrorString());
        return t.nsecsElapsed() / 1e6;
    }

    // Waits, untimed, until the printer has received n jobs and its queue is idle again. A plant's
    // labels come seconds apart, so each meets an idle printer; and the spooler starts a job that
    // meets an idle printer (forks its backend) before it answers the job's document, while one
    // that meets a busy printer waits in the queue and is answered at once.
    void esperaOciosa(ServidorCups &cups, qsizetype n) const
    {
        if (!cups.esperaTrabalhos(int(n), 120000))
            qFatal("a impressora não recebeu %lld etiquetas", qlonglong(n));
        QElapsedTimer limite;
        limite.start();
        while (estado() != IPP_PSTATE_IDLE) {
            if (limite.elapsed() > 120000)
                qFatal("a fila %s não voltou a ficar ociosa", m_nome.constData());
            QTest::qWait(1);
        }
    }

private:
    // The queue's state (IPP_PSTATE_*), 0 when the spooler does not say.
    int estado() const
    {
        ipp_t *pedido = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
        ipp_t *resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
        ipp_attribute_t *atributo = resposta ? ippFindAttribute(resposta, "printer-state", IPP_TAG_ENUM) : nullptr;
        const int valor = atributo ? ippGetInteger(atributo, 0) : 0;
        ippDelete(resposta);
        return valor;
    }

    int cria() const
    {
        ipp_t *pedido = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "piso");
        ipp_t *resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, ("/printers/" + m_nome).constData());
        ipp_attribute_t *id = resposta ? ippFindAttribute(resposta, "job-id", IPP_TAG_INTEGER) : nullptr;
        const int job = id ? ippGetInteger(id, 0) : 0;
        ippDelete(resposta);
        return job;
    }

    QByteArray m_nome;
    QByteArray m_uri;
};

// n bare jobs of these bytes, each meeting an idle printer, as each label F12 does; with
// emSequencia one after another instead, each meeting the printer busy with the ones before
// (how this floor was measured before).
std::vector<double> pisoSpooler(ServidorCups &cups, const TrabalhoRaw &raw, const QByteArray &bytes, int n,
                                bool porConveniencia, bool emSequencia = false)
{
    std::vector<double> tempos;
    qsizetype recebidos = cups.trabalhos().size();
    for (int i = 0; i < n; ++i) {
        if (emSequencia)
            QCoreApplication::processEvents(); // the printer's listener takes what has come
        else
            raw.esperaOciosa(cups, recebidos);
        tempos.push_back(raw.envia(bytes, porConveniencia));
        ++recebidos;
    }
    raw.esperaOciosa(cups, recebidos);
    return tempos;
}

struct Animal
{
    double leitura = 0;  // ear tag read -> screen
    double cracha = 0;   // badge read -> screen
    double f12 = 0;      // F12 -> next animal on screen
    double inteiro() const { return leitura + cracha + f12; }
};

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double memoriaResidenteMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString logDoServidor()
{
    const QString sock = qEnvironmentVariable("PCR_PG_SOCK");
    return QFileInfo(sock).absolutePath() + QStringLiteral("/log");
}

qint64 tamanho(const QString &arquivo) { return QFileInfo(arquivo).size(); }

// The statements the server logged for the backend between two points of its log.
struct Contagem
{
    int dados = 0;     // statements that read or write (EXECUTE, SELECT, INSERT, ...)
    int controle = 0;  // BEGIN, COMMIT, ROLLBACK, PREPARE, DEALLOCATE
};

Contagem contaInstrucoes(const QString &arquivo, qint64 de, qint64 ate, qint64 pid)
{
    QFile f(arquivo);
    Contagem c;
    if (!f.open(QIODevice::ReadOnly) || !f.seek(de))
        return c;
    const QByteArray trecho = f.read(ate - de);
    const QByteArray marca = QByteArray("[") + QByteArray::number(pid) + "] LOG:  ";
    for (const QByteArray &linha : trecho.split('\n')) {
        const int i = linha.indexOf(marca);
        if (i < 0)
            continue;
        const QByteArray resto = linha.mid(i + marca.size());
        if (!resto.startsWith("statement: ") && !resto.startsWith("execute "))
            continue;
        const QByteArray texto = resto.mid(resto.indexOf(':') + 2).trimmed().toUpper();
        if (texto.startsWith("BEGIN") || texto.startsWith("COMMIT") || texto.startsWith("ROLLBACK")
            || texto.startsWith("PREPARE") || texto.startsWith("DEALLOCATE"))
            ++c.controle;
        else
            ++c.dados;
    }
    return c;
}

// A step ends when the screen shows it: the event loop, on the step's return, paints what the
// step left to be painted and runs what it left for later (the grid's deferred layout is a timer,
// which posted events alone never run), before the next reading comes.
void naTela()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// One animal as the reader delivers it; marca(fase) runs untimed before the ear tag (0), the
// badge (1), F12 (2) and after the next animal is on screen (3). At a label point (method "E")
// no badge is read: the label identifies the carcass.
// noF12 runs at the start of the timed F12 step, before the key.
Animal animal(TF_PontoControleRastreabilidade1 *e, int k, const std::function<void(int)> &marca = {},
              const std::function<void()> &noF12 = {})
{
    const bool cracha = e->Parametros.metodoIdentificaAnimalAbate.toString() != QLatin1String("E");
    const auto marcaFase = [&](int fase) {
        if (marca)
            marca(fase);
    };
    Animal a;
    QElapsedTimer t;
    marcaFase(0);
    t.start();
    e->ComDataPacketPacket(QStringLiteral("1059%1").arg(k, 12, 10, QLatin1Char('0')));
    naTela();
    a.leitura = t.nsecsElapsed() / 1e6;
    if (e->lblMensagem->text() != QLatin1String("Brinco OK"))
        qFatal("animal %d: brinco não aceito: %s", k, qPrintable(e->lblMensagem->text()));
    marcaFase(1);
    t.restart();
    if (cracha)
        e->ComDataPacketPacket(QStringLiteral("C%1").arg(k, 6, 10, QLatin1Char('0')));
    naTela();
    a.cracha = t.nsecsElapsed() / 1e6;
    marcaFase(2);
    QWidget *alvo = QApplication::focusWidget();
    t.restart();
    if (noF12)
        noF12();
    QTest::keyClick(alvo && alvo->window() == e ? alvo : e, Qt::Key_F12);
    naTela();
    a.f12 = t.nsecsElapsed() / 1e6;
    marcaFase(3);
    if (e->lblMensagem->text() != QLatin1String("CONFIRMADO!"))
        qFatal("animal %d: não confirmado: %s %s", k, qPrintable(e->lblMensagem->text()),
               qPrintable(e->lblMensagemTecnica->text()));
    return a;
}

double idaEVolta(Consulta &q)
{
    QElapsedTimer t;
    t.start();
    q.abre();
    q.fecha();
    return t.nsecsElapsed() / 1e6;
}

// A step's median, p90, p99 (and p99 over median), its statements, the floor (statements x the
// libpq round trip), and its target beside last round's figure.
void linha(const char *nome, const std::vector<double> &v, double instrucoes, double piso, const Meta *meta)
{
    const double mediana = percentil(v, 0.5), p99 = percentil(v, 0.99);
    std::printf("  %-22s mediana %7.3f ms  p90 %7.3f  p99 %7.3f (%.1fx, meta <= %.0fx %s)  instruções %4.1f  piso %6.3f ms "
                "(%4.1fx)",
                nome, mediana, percentil(v, 0.9), p99, p99 / mediana, kMetaP99, confere(p99 <= kMetaP99 * mediana), instrucoes,
                instrucoes * piso, instrucoes > 0 ? mediana / (instrucoes * piso) : 0.0);
    if (meta)
        std::printf("  meta <= %.1f ms %s (antes %.1f)", meta->meta, confere(mediana <= meta->meta), meta->anterior);
    std::printf("\n");
}

// The statements per animal of each phase (ear tag, badge, F12), as the server logged them for
// n animals on a session of their own (the role's statements logged for sessions opened while
// the setting holds); the station goes on afterwards on a new session without the logging.
struct PorAnimal
{
    double dados[3] = {};
    double controle[3] = {};
    double total() const { return dados[0] + dados[1] + dados[2] + controle[2]; }
};

qint64 pidDaSessao()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT PG_BACKEND_PID() PID FROM DUAL"));
    q.abre();
    return q.campo(0).toLongLong();
}

void registraInstrucoes(bool liga)
{
    QSqlDatabase su = superusuario(QStringLiteral("registro"), kBanco);
    QSqlQuery q(su);
    executa(q, liga ? QStringLiteral("ALTER ROLE vorta IN DATABASE %1 SET log_statement = 'all'").arg(kBanco)
                    : QStringLiteral("ALTER ROLE vorta IN DATABASE %1 RESET log_statement").arg(kBanco));
}

// A new session for the station: the next statement opens it, and the integration rows are read
// again at the next confirmation.
void novaSessao(TF_PontoControleRastreabilidade1 *e)
{
    ConexaoGlobal().fecha();
    e->Q_TestaMetodo.fecha();
}

PorAnimal contaInstrucoes(TF_PontoControleRastreabilidade1 *e, int &k, int n)
{
    registraInstrucoes(true);
    novaSessao(e);
    animal(e, k++); // every statement prepared once before counting
    const qint64 pid = pidDaSessao();
    const QString log = logDoServidor();
    Contagem fases[3];
    for (int i = 0; i < n; ++i, ++k) {
        qint64 pontos[4] = {};
        animal(e, k, [&](int fase) { pontos[fase] = tamanho(log); });
        for (int f = 0; f < 3; ++f) {
            const Contagem c = contaInstrucoes(log, pontos[f], pontos[f + 1], pid);
            fases[f].dados += c.dados;
            fases[f].controle += c.controle;
        }
    }
    registraInstrucoes(false);
    novaSessao(e);
    animal(e, k++); // prepared again on the new session
    PorAnimal r;
    for (int f = 0; f < 3; ++f) {
        r.dados[f] = fases[f].dados / double(n);
        r.controle[f] = fases[f].controle / double(n);
    }
    return r;
}

// Times n animals: F12 -> next animal and the whole animal.
struct Tempos
{
    std::vector<double> f12, inteiros;
};

Tempos mede(TF_PontoControleRastreabilidade1 *e, int &k, int n, const std::function<void()> &entreAnimais = {},
             const std::function<void()> &noF12 = {})
{
    Tempos t;
    for (int i = 0; i < n; ++i, ++k) {
        const Animal a = animal(e, k, {}, noF12);
        t.f12.push_back(a.f12);
        t.inteiros.push_back(a.inteiro());
        if (entreAnimais)
            entreAnimais();
    }
    return t;
}

// A pass with a label or the integration, against the pass without: its statements and time,
// and its F12 against the limit the target sets for it.
void comparaPasso(const char *nome, const PorAnimal &base, const PorAnimal &passo, const Tempos &semPasso,
                  const Tempos &comPasso, double folga, const char *descricaoLimite)
{
    const double f12Sem = percentil(semPasso.f12, 0.5), f12Com = percentil(comPasso.f12, 0.5);
    std::printf("\n%s (%zu animais):\n", nome, comPasso.f12.size());
    std::printf("  instruções por animal: leitura %.1f, crachá %.1f, F12 %.1f (+ %.1f controle); total %.1f "
                "(%+.1f sobre o ponto de crachá)\n",
                passo.dados[0], passo.dados[1], passo.dados[2], passo.controle[2], passo.total(), passo.total() - base.total());
    std::printf("  F12 -> próximo animal: mediana %.3f ms  p90 %.3f ms  p99 %.3f ms  (ponto de crachá: %.3f ms; o passo "
                "acrescenta %.3f ms)\n",
                f12Com, percentil(comPasso.f12, 0.9), percentil(comPasso.f12, 0.99), f12Sem, f12Com - f12Sem);
    std::printf("  meta: F12 <= ponto de crachá + %s = %.3f ms  %s\n", descricaoLimite, f12Sem + folga,
                confere(f12Com <= f12Sem + folga));
    std::printf("  animal inteiro: mediana %.3f ms  p90 %.3f ms\n", percentil(comPasso.inteiros, 0.5),
                percentil(comPasso.inteiros, 0.9));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ClientName", "ESTACAO-DEMO");
    AplicacaoMedida app(argc, argv);
    const QStringList args = app.arguments();
    const bool recria = args.contains(QStringLiteral("--recria"));
    int animais = 1000;
    if (const qsizetype i = args.indexOf(QStringLiteral("--animais")); i >= 0 && i + 1 < args.size())
        animais = std::clamp(args.at(i + 1).toInt(), 100,
                             kDocumentosHoje - kRegistradosHoje - 5 * (kAnimaisPorPasso + kContados + 2) - 10);
    if (const qsizetype i = args.indexOf(QStringLiteral("--driver")); i >= 0 && i + 1 < args.size())
        qputenv("PCR_DRIVER", args.at(i + 1).toUtf8());
    CriaListasMapeamento();

    QStringList geracao = geracaoTresAnos(QStringLiteral("current_date - 1096"));
    for (const char *passo : kLoteDoDia)
        geracao << QString::fromUtf8(passo);
    preparaBanco(kBanco, recria, kRegistrosGerados, geracao);
    {
        QSqlDatabase su = superusuario(QStringLiteral("dia"), kBanco);
        QSqlQuery q(su);
        for (const QString &passo : diaDeHoje())
            executa(q, passo);
        // The server's time per statement, planning included, for the station's sessions.
        executa(q, QStringLiteral("SHOW shared_preload_libraries"));
        if (!q.next() || !q.value(0).toString().contains(QLatin1String("pg_stat_statements")))
            qFatal("o cluster não carrega pg_stat_statements: reinicie-o com scripts/db.sh (stop, start)");
        executa(q, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
        executa(q, QStringLiteral("ALTER DATABASE %1 SET pg_stat_statements.track_planning = on").arg(kBanco));
    }
    CaixasDoBench caixas;
    Caixas::instala(&caixas);
    conecta(kBanco);
    {
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"));
        q.parametro(QStringLiteral("empresa"), 2.0, TipoParametro::Float);
        q.executa();
    }

    const double memoriaAntes = memoriaResidenteMb();
    QElapsedTimer partida;
    partida.start();
    auto *e = new TF_PontoControleRastreabilidade1();
    e->show();
    if (!QTest::qWaitForWindowActive(e))
        qFatal("a estação não ficou ativa");
    const double msPartida = partida.nsecsElapsed() / 1e6;
    const double memoriaPartida = memoriaResidenteMb();
    // The schedule's lot of the day's next number.
    if (e->RegistroAbate.idLoteAbate.toInt() != kLoteHoje + kRegistradosHoje / kCabecasPorLote)
        qFatal("a escala não começou no lote do dia (%s)", qPrintable(e->RegistroAbate.idLoteAbate.toString()));

    // The same statement as the libpq floor's, so that the difference is the library's alone:
    // FROM DUAL would add the server's opening and locking of a table at every run.
    Consulta umaIda(ConexaoGlobal());
    umaIda.setSql(QStringLiteral("SELECT 1 AS UM_BENCH"));

    PisoLibpq libpq(kBanco);
    const bool odbc = ConexaoGlobal().driverOdbc();

    int k = kRegistradosHoje + 1;
    const PorAnimal base = contaInstrucoes(e, k, kContados);

    zeraEstatisticas();
    std::vector<double> leituras, f12s, inteiros, idas, pisos, idasOdbc;
    for (int i = 0; i < animais; ++i, ++k) {
        const Animal a = animal(e, k);
        leituras.push_back(a.leitura);
        f12s.push_back(a.f12);
        inteiros.push_back(a.inteiro());
        // The first statement after an animal also pays for waking the server's process, which
        // a statement inside a step does not: it is run once untimed, and both are timed after.
        idaEVolta(umaIda);
        idas.push_back(idaEVolta(umaIda));
        pisos.push_back(libpq.mede());
        if (odbc)
            idasOdbc.push_back(idaOdbc());
        if ((i + 1) % 500 == 0) {
            std::printf("  %d animais\n", i + 1);
            std::fflush(stdout);
        }
    }
    const Servidor servidor = estatisticas();
    const double memoriaFim = memoriaResidenteMb();

    const double piso = percentil(pisos, 0.5);
    const double ida = percentil(idas, 0.5);
    std::printf("\ndriver %s\n", qPrintable(ConexaoGlobal().driver()));
    std::printf("%d animais; hoje %d lotes de %d cabeças na escala, %d já registrados; %d linhas na grade ao fim\n",
                animais, kLotesHoje, kCabecasPorLote, kRegistradosHoje, e->Q_SequenciaGerada->rowCount());
    std::printf("uma instrução (SELECT 1), entre animais:\n");
    std::printf("  libpq (PQexec) %s: mediana %.3f ms  p90 %.3f ms  <- o piso de cada instrução\n",
                libpq.daEstacao() ? "na sessão da estação" : "numa sessão própria ao mesmo servidor", piso,
                percentil(pisos, 0.9));
    if (odbc)
        std::printf("  driver ODBC (SQLExecDirect) na sessão da estação: mediana %.3f ms  p90 %.3f ms\n",
                    percentil(idasOdbc, 0.5), percentil(idasOdbc, 0.9));
    std::printf("  pela biblioteca (Consulta, preparada): mediana %.3f ms  p90 %.3f ms\n", ida, percentil(idas, 0.9));
    std::printf("  custo da biblioteca por instrução acima da libpq: %.3f ms   meta <= %.2f ms  %s\n", ida - piso,
                kMetaSobreLibpq, confere(ida - piso <= kMetaSobreLibpq));
    if (odbc)
        std::printf("  custo da biblioteca por instrução acima do driver ODBC: %.3f ms\n", ida - percentil(idasOdbc, 0.5));
    std::printf("instruções por animal contadas pelo servidor (%d animais): leitura %.1f, crachá %.1f, F12 %.1f "
                "(+ %.1f BEGIN/COMMIT/PREPARE); total %.1f\n",
                kContados, base.dados[0], base.dados[1], base.dados[2], base.controle[2], base.total());
    std::printf("cada passo; piso = instruções x SELECT 1 da libpq:\n");
    linha("leitura -> tela", leituras, base.dados[0], piso, &kMetaLeitura);
    linha("F12 -> próximo animal", f12s, base.dados[2] + base.controle[2], piso, &kMetaF12);
    linha("animal inteiro", inteiros, base.total(), piso, &kMetaInteiro);
    imprimeServidor(servidor, animais);
    // The whole animal, and apart its two halves: what grows with the day shows in one of them.
    for (const auto &[nome, tempos] : {std::pair{"animal inteiro", &inteiros}, std::pair{"leitura -> tela", &leituras},
                                       std::pair{"F12 -> próximo", &f12s}}) {
        const std::vector<double> primeiros(tempos->begin(), tempos->begin() + 100);
        const std::vector<double> ultimos(tempos->end() - 100, tempos->end());
        std::printf("%s, primeiros 100: mediana %.3f ms; últimos 100: mediana %.3f ms (%+.1f %%)\n", nome,
                    percentil(primeiros, 0.5), percentil(ultimos, 0.5),
                    100.0 * (percentil(ultimos, 0.5) / percentil(primeiros, 0.5) - 1.0));
    }
    std::printf("partida da estação %.1f ms; memória residente %.1f MB antes, %.1f MB após a partida, %.1f MB ao fim\n",
                msPartida, memoriaAntes, memoriaPartida, memoriaFim);
    std::fflush(stdout);

    // The client's CPU per animal: as it runs, with the window's painting off, and without the
    // grid of the day's sequences (its statement and its painting). The first pass is also the
    // reference of the label and integration points below.
    const auto cpuPorAnimal = [&](Tempos *tempos) {
        const double antes = cpuMs();
        Tempos t = mede(e, k, kAnimaisPorPasso);
        const double porAnimal = (cpuMs() - antes) / kAnimaisPorPasso;
        if (tempos)
            *tempos = std::move(t);
        return porAnimal;
    };
    Tempos semPasso;
    const double pinturaAntes = app.pinturaMs;
    const double cpuCom = cpuPorAnimal(&semPasso);
    const double pinturaMedida = (app.pinturaMs - pinturaAntes) / kAnimaisPorPasso;
    e->setUpdatesEnabled(false);
    const double cpuSemPintura = cpuPorAnimal(nullptr);
    e->setUpdatesEnabled(true);
    naTela();
    const QVariant quadro = e->Parametros.exibi_quadro_sequencia_gerada;
    e->Parametros.exibi_quadro_sequencia_gerada = 0;
    e->ExibeQuadroSequencias();
    const double cpuSemGrade = cpuPorAnimal(nullptr);
    e->Parametros.exibi_quadro_sequencia_gerada = quadro;
    e->ExibeQuadroSequencias();
    naTela();
    std::printf("\nCPU do cliente por animal (%d animais cada): %.3f ms; sem pintura %.3f ms; sem a grade %.3f ms\n",
                kAnimaisPorPasso, cpuCom, cpuSemPintura, cpuSemGrade);
    std::printf("  pintura (a diferença das duas passagens): %.3f ms por animal; a grade (consulta e pintura): %.3f ms\n",
                cpuCom - cpuSemPintura, cpuCom - cpuSemGrade);
    std::printf("  pintura medida onde acontece (os pedidos de atualização da janela): %.3f ms por animal   meta <= %.1f ms  %s\n",
                pinturaMedida, kMetaPintura, confere(pinturaMedida <= kMetaPintura));
    std::fflush(stdout);

    // A label point: the demo's ZPL layout 1 to a private spooler on this machine, whose
    // listener takes the jobs between animals.
    {
        ServidorCups cups;
        if (!cups.inicia())
            qFatal("sem spooler privado: %s", qPrintable(cups.erro()));
        e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
        e->Parametros.idLayoutEtqIdentificaAbate = 1;
        const PorAnimal etiqueta = contaInstrucoes(e, k, kContados);
        // Each F12 meets an idle printer, as at a plant (see TrabalhoRaw::esperaOciosa).
        const TrabalhoRaw raw;
        qsizetype etiquetas = kContados + 2;
        raw.esperaOciosa(cups, etiquetas);
        const Tempos comEtiqueta = mede(e, k, kAnimaisPorPasso, [&] { raw.esperaOciosa(cups, ++etiquetas); });
        const qsizetype etiquetasRecebidas = cups.trabalhos().size();
        const QByteArray ultima = cups.trabalhos().constLast();
        const std::vector<double> pisoCups = pisoSpooler(cups, raw, ultima, kAnimaisPorPasso, false);
        const std::vector<double> pisoConveniencia = pisoSpooler(cups, raw, ultima, kAnimaisPorPasso, true);
        const std::vector<double> pisoEmSequencia = pisoSpooler(cups, raw, ultima, kAnimaisPorPasso, false, true);
        const double pisoEtiqueta = percentil(pisoCups, 0.5);
        comparaPasso("ponto de etiqueta (ZPL no spooler privado)", base, etiqueta, semPasso, comEtiqueta,
                     pisoEtiqueta + kMetaEtiquetaSobrePiso, "piso do spooler + 2 ms");
        std::printf("  piso do spooler (trabalho raw da libcups com os mesmos bytes, Create-Job e Send-Document, %zu vezes, "
                    "cada um com a impressora ociosa, como cada F12 acima): mediana %.3f ms  p90 %.3f ms\n",
                    pisoCups.size(), pisoEtiqueta, percentil(pisoCups, 0.9));
        std::printf("  o mesmo trabalho criado por cupsCreateJob (que relê o destino e a sua descrição): mediana %.3f ms  p90 %.3f ms\n",
                    percentil(pisoConveniencia, 0.5), percentil(pisoConveniencia, 0.9));
        std::printf("  o mesmo trabalho em sequência, com a impressora ocupada pelos anteriores (a fila adia o início de cada "
                    "um): mediana %.3f ms  p90 %.3f ms\n",
                    percentil(pisoEmSequencia, 0.5), percentil(pisoEmSequencia, 0.9));
        std::printf("  etiquetas recebidas pela impressora: %lld\n", qlonglong(etiquetasRecebidas));
        e->Parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
        e->Parametros.idLayoutEtqIdentificaAbate = QVariant();

        // The badge point and the floor measured together: the badge point's F12 with the same
        // bare job sent at its start. The spooler starts each job (its backend) as it answers it,
        // and that work, on the machine's same cores, then runs beside the rest of the F12, as it
        // does beside the label point's; the floor alone, timed up to the answer, leaves it out.
        qsizetype recebidos = cups.trabalhos().size();
        const Tempos crachaComPiso = mede(e, k, kAnimaisPorPasso, [&] { raw.esperaOciosa(cups, ++recebidos); },
                                          [&] { raw.envia(ultima); });
        const double f12Etiqueta = percentil(comEtiqueta.f12, 0.5), juntos = percentil(crachaComPiso.f12, 0.5);
        std::printf("  ponto de crachá com o trabalho raw no início de cada F12 (o crachá e o piso medidos juntos): "
                    "mediana %.3f ms  p90 %.3f ms\n",
                    juntos, percentil(crachaComPiso.f12, 0.9));
        std::printf("  meta medida junto: F12 <= ponto de crachá com o piso + 2 ms = %.3f ms  %s (a estação acrescenta "
                    "%.3f ms ao trabalho do spooler)\n",
                    juntos + kMetaEtiquetaSobrePiso, confere(f12Etiqueta <= juntos + kMetaEtiquetaSobrePiso), f12Etiqueta - juntos);
    }

    // The EcoTrace integration on: the stand-in service on loopback correlates every animal.
    {
        IntegracaoBench integracao(kBanco);
        if (!integracao.ativa()) {
            std::printf("\nintegração EcoTrace: %s\n", qPrintable(integracao.erro()));
        } else {
            const PorAnimal comIntegracao = contaInstrucoes(e, k, kContados);
            const Tempos tempos = mede(e, k, kAnimaisPorPasso);
            comparaPasso("integração EcoTrace ligada (serviço substituto em loopback)", base, comIntegracao, semPasso, tempos,
                         kMetaIntegracao, "2 ms");
        }
        novaSessao(e);
    }
    delete e;
    return 0;
}
