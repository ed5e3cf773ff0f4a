#include "BancoBench.h"

#include "database/Conexao.h"
#include "database/Global_Library.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {
int porta()
{
    const int p = qEnvironmentVariableIntValue("PCR_PG_PORTA");
    return p ? p : 55432;
}

// The indexes of the ERP's schemas a database has, by name.
QStringList indices(QSqlDatabase &db)
{
    QSqlQuery q(db);
    executa(q, QStringLiteral("SELECT schemaname || '.' || indexname FROM pg_indexes WHERE schemaname LIKE 'vorta%'"));
    QStringList nomes;
    while (q.next())
        nomes << q.value(0).toString();
    return nomes;
}
} // namespace

QSqlDatabase superusuario(const QString &nomeConexao, const QString &banco)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
    db.setHostName(qEnvironmentVariable("PCR_PG_SOCK", QStringLiteral(PCR_BUILD_PADRAO "/pg/sock")));
    db.setPort(porta());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    if (!db.open())
        qFatal("sem acesso ao cluster: %s", qPrintable(db.lastError().text()));
    return db;
}

void executa(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
}

QStringList geracaoTresAnos(const QString &primeiroDia)
{
    QStringList passos = {
        "ALTER TABLE vorta_pec.registro_abate DISABLE TRIGGER registro_abate_sequencia",
        "CREATE TEMP TABLE g AS "
        "SELECT i, %1 + (i % 1095) AS dia, i / 1095 AS pos, 10000000 + i AS id, "
        "       CASE WHEN (i / 1095) % 2 = 0 THEN 1 ELSE 2 END AS empresa "
        "  FROM generate_series(0, 1095 * 45 - 1) i",
        "INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, nome_pecuarista, propriedade_rural) "
        "SELECT id, empresa, dia, 'PECUARISTA ' || i, 'FAZENDA ' || i FROM g",
        "INSERT INTO vorta_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade) "
        "SELECT 10000000 + 2 * i, id, 1, 24 FROM g UNION ALL SELECT 10000000 + 2 * i + 1, id, 3, 6 FROM g",
        "INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, id_destino_abate, rastreado) "
        "SELECT id, id, pos + 1, dia, pos + 1, 1 + pos % 3, 1 FROM g",
        "INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade) SELECT id, id, 30 FROM g",
        "INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) "
        "SELECT id, id, 1, 30 FROM g",
        "INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) "
        "SELECT id, id, CASE WHEN empresa = 1 THEN 1 + pos % 8 ELSE 11 + pos % 3 END, id, 30 FROM g",
        "INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, faixa3_m, faixa3_f, desclassificado) "
        "SELECT id, id, CASE WHEN empresa = 2 THEN id END, 'G' || i, 24, 6, CASE WHEN pos % 4 = 0 THEN 1 ELSE 0 END FROM g",
        "INSERT INTO vorta_pec.historico_anomalia_gta (id_historico_anomalia_gta, id_gta, motivo_desclassificacao, "
        "       resultado_classificacao, ponto_controle, data) "
        "SELECT id, id, 'PROP-NH', 'NE', 'CUR', dia FROM g WHERE pos % 4 = 0",
        "CREATE TEMP TABLE r AS SELECT g.*, k, i * 30 + k AS n, 10000000 + i * 30 + k AS id_dia, "
        "       lpad(((i * 30 + k)::bigint * 7919 % 1000000)::text, 6, '0') AS seis "
        "  FROM g CROSS JOIN generate_series(1, 30) k",
        "INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, data_nascimento, id_raca, desclassificado) "
        "SELECT id_dia, "
        "       CASE WHEN k % 10 = 7 THEN '10' || lpad((10000 + n / 1000000)::text, 5, '0') || seis || (n % 10) "
        "            ELSE '105' || lpad((100000 + n / 1000000)::text, 6, '0') || seis || (n % 10) END, "
        "       id, CASE WHEN k <= 24 THEN 'M' ELSE 'F' END, CASE WHEN k % 5 <> 0 THEN 30 END, "
        "       CASE WHEN k % 5 = 0 THEN dia - 900 END, 1 + k % 5, CASE WHEN k % 11 = 3 THEN 1 ELSE 0 END "
        "  FROM r",
        "INSERT INTO vorta_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, motivo_desclassificacao, "
        "       resultado_classificacao, ponto_controle, data) "
        "SELECT id_dia, id_dia, 'CARENCIA', 'NE', 'CUR', dia FROM r WHERE k % 11 = 3",
        "INSERT INTO vorta_pec.registro_curral (id_registro_curral, id_lote_abate, id_dia, sexo, id_idade, id_raca, data) "
        "SELECT id_dia, id, id_dia, CASE WHEN k <= 24 THEN 'M' ELSE 'F' END, 3, 1 + k % 5, dia FROM r WHERE k % 2 = 1",
        "INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, cracha, numero_brinco, id_dia, "
        "       id_lote_abate, sequencia_abate, sexo, id_idade, idade_meses, id_raca, resultado_classificacao, id_linha_abate, "
        "       id_especie, id_recebimento_gado, tag_rfid, empresa_sequencia, data_hora_registro) "
        "SELECT id_dia, dia, empresa, CASE WHEN empresa = 2 THEN lpad(((pos / 2) * 24 + k)::text, 6, '0') END, "
        "       CASE WHEN k = 24 THEN 'SB' ELSE d.numero_dia END, CASE WHEN k < 24 THEN id_dia END, id, (pos / 2) * 24 + k, "
        "       'M', 3, 30, 1 + k % 5, CASE WHEN k % 11 = 3 THEN 'NE' ELSE 'EX' END, 1, 1, id, "
        "       CASE WHEN k < 24 THEN '982000' || lpad(n::text, 9, '0') END, empresa, dia + interval '8 hours' "
        "  FROM r JOIN vorta_pec.dia d USING (id_dia) WHERE k <= 24",
        "INSERT INTO vorta_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, resultado_classificacao, "
        "       motivo_desclassificacao, ponto_controle, data) "
        "SELECT id_dia, id_dia, 'NE', 'CARENCIA', 'CUR', dia FROM r WHERE k % 11 = 3 AND k < 24",
        "ALTER TABLE vorta_pec.registro_abate ENABLE TRIGGER registro_abate_sequencia",
        "ANALYZE",
};
    passos[1] = passos[1].arg(primeiroDia);
    return passos;
}

void preparaBanco(const QString &banco, bool recria, qint64 registrosEsperados, const QStringList &passos)
{
    {
        QSqlDatabase raiz = superusuario(QStringLiteral("raiz"), QStringLiteral("postgres"));
        QSqlQuery q(raiz);
        executa(q, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(banco));
        const bool existe = q.next();
        if (existe && !recria) {
            QSqlDatabase existente = superusuario(QStringLiteral("confere"), banco);
            QSqlQuery c(existente);
            executa(c, QStringLiteral("SELECT COUNT(*) FROM vorta_pec.registro_abate"));
            c.next();
            // A database built before an index was added to the schema would time the old plans.
            QStringList faltam;
            {
                QSqlDatabase modelo = superusuario(QStringLiteral("modelo"), QStringLiteral("pcr_modelo"));
                faltam = indices(modelo);
                modelo.close(); // the template is cloned below: no session may stay on it
            }
            QSqlDatabase::removeDatabase(QStringLiteral("modelo"));
            for (const QString &tem : indices(existente))
                faltam.removeAll(tem);
            if (c.value(0).toLongLong() >= registrosEsperados && faltam.isEmpty()) {
                std::printf("banco %s reaproveitado (%lld registros de abate)\n", qPrintable(banco), c.value(0).toLongLong());
                return;
            }
            if (!faltam.isEmpty())
                std::printf("banco %s sem os índices %s: gerado de novo\n", qPrintable(banco), qPrintable(faltam.join(u' ')));
        }
        executa(q, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
        executa(q, QStringLiteral("CREATE DATABASE %1 TEMPLATE pcr_modelo").arg(banco));
    }
    QSqlDatabase novo = superusuario(QStringLiteral("geracao"), banco);
    QSqlQuery q(novo);
    std::printf("gerando %s:\n", qPrintable(banco));
    for (const QString &passo : passos) {
        QElapsedTimer t;
        t.start();
        executa(q, passo);
        std::printf("  %6.1f s  %.60s\n", t.elapsed() / 1000.0, qPrintable(passo));
        std::fflush(stdout);
    }
}

void conecta(const QString &banco)
{
    if (qEnvironmentVariableIsEmpty("PCR_SENHA_PAPEL")) {
        QFile f(qEnvironmentVariable("PCR_FONTE", QStringLiteral(PCR_FONTE_PADRAO)) + QStringLiteral("/db/demo/senha_papel"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("senha do papel não encontrada (PCR_FONTE ou PCR_SENHA_PAPEL)");
        qputenv("PCR_SENHA_PAPEL", f.readAll().trimmed());
    }
    if (qEnvironmentVariableIsEmpty("PCR_DRIVER"))
        qputenv("PCR_DRIVER", "QPSQL");
    Global_Library = new TGlobal_Library();
    Conexao &c = Global_Library->DBXConnection;
    c.setDatabase(QStringLiteral("127.0.0.1:%1/%2").arg(porta()).arg(banco));
    c.setUserName(QStringLiteral("vorta"));
    c.setPassword(QStringLiteral("vorta"));
    c.setParametro(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    c.abre();
}

IntegracaoBench::IntegracaoBench(const QString &banco) : m_conexao(QStringLiteral("integracao_") + banco)
{
    QSqlDatabase admin = superusuario(m_conexao, banco);
    QSqlQuery q(admin);
    if (!q.exec(QStringLiteral("SELECT 1 FROM vorta_mat.integracao_recurso LIMIT 1"))) {
        m_erro = QStringLiteral("tabelas da integração ausentes neste banco (rode com --recria)");
        return;
    }
    m_servico = std::make_unique<QProcess>();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PCR_ECOTRACE_SENHA"), QStringLiteral("bench")); // never on a command line
    m_servico->setProcessEnvironment(ambiente);
    m_servico->start(qEnvironmentVariable("PCR_BUILD", QStringLiteral(PCR_BUILD_PADRAO)) + QStringLiteral("/tools/servico/pcr-servico-ecotrace"),
                     {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--usuario"), QStringLiteral("bench")});
    QByteArray linha;
    while (!linha.contains('\n') && m_servico->waitForReadyRead(5000))
        linha += m_servico->readAllStandardOutput();
    if (!linha.startsWith("porta ")) {
        m_erro = QStringLiteral("o serviço substituto não iniciou");
        return;
    }
    m_url = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(linha.mid(6).trimmed());
    limpa();
    executa(q, QStringLiteral("INSERT INTO vorta_mat.integracao_api VALUES (990001, 'ECOTRACE', 'bench', 'bench', '%1')").arg(m_url));
    executa(q, QStringLiteral("INSERT INTO vorta_mat.integracao_recurso VALUES "
                              "(990001, 990001, 'EnviaCorrelacionamentoAbate', '/Ecotrace/CorrelacionamentoAbate')"));
    m_ativa = true;
}

IntegracaoBench::~IntegracaoBench()
{
    if (m_ativa)
        limpa();
    if (m_servico) {
        m_servico->kill();
        m_servico->waitForFinished(5000);
    }
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

void IntegracaoBench::limpa()
{
    QSqlQuery q(QSqlDatabase::database(m_conexao));
    executa(q, QStringLiteral("DELETE FROM vorta_mat.integracao_log WHERE id_integracao_recurso = 990001"));
    executa(q, QStringLiteral("DELETE FROM vorta_mat.integracao_recurso WHERE id_integracao_recurso = 990001"));
    executa(q, QStringLiteral("DELETE FROM vorta_mat.integracao_api WHERE id_integracao_api = 990001"));
}
