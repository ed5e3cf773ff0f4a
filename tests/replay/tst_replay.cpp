// The replay of a slaughter day: its scenario, a short day through real stations, readers,
// spooler and service with every kind of fault on a label point and a badge point of one
// database, checked row by row; then the same day corrupted on copies, each corruption found as
// exactly its mismatch.
#include "Cenario.h"
#include "Replay.h"

#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace replay;
using Json = nlohmann::ordered_json;

// initTestCase runs the replay once and keeps its database and folder, and the tests after it
// share that result. diaCurtoComFalhas checks the kept day as it stands, while each row of
// corrupcao damages its own copy of the database and files, so the original stays intact for the
// next row. cenarioDaSemente needs no kept day and only generates scenarios.
class TstReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cenarioDaSemente();
    void diaCurtoComFalhas();
    void corrupcao_data();
    void corrupcao();

private:
    Json le(const QString &arquivo) const;
    void grava(const QString &arquivo, const Json &j) const;
    QSqlDatabase conecta(const QString &banco, const QString &nome) const;
    // Registrations of the label point whose animals went through at the first attempt, far from
    // any printer stop, in lots where no attempt failed: nothing there may excuse an extra.
    QList<QVariantMap> limpos() const;

    QTemporaryDir m_pasta;
    std::unique_ptr<BancoTeste> m_acesso; // the superuser connection the copies are made with
    Resultado m_dia;
    QString m_banco; // the day kept
};

// A file that cannot be opened gives a null value, on which value() and at() throw; text that is
// not valid JSON throws from the parse.
Json TstReplay::le(const QString &arquivo) const
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Json::parse(f.readAll().toStdString());
}

// Replaces the whole file. The ordered JSON type keeps the keys in the order they were read, so a
// file read by le() and written back differs in content only where the test changed it.
void TstReplay::grava(const QString &arquivo, const Json &j) const
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(j.dump(1)));
}

// Opens a connection to another database with the server and login of the superuser connection.
// The name must not be in use by a live connection, and the caller has to let go of every handle
// and query before passing that name to removeDatabase.
QSqlDatabase TstReplay::conecta(const QString &banco, const QString &nome) const
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_acesso->admin(), nome);
    db.setDatabaseName(banco);
    db.open();
    return db;
}

void TstReplay::initTestCase()
{
    // Two workstations, a few hundred animals, every fault kind at least once; one workstation a
    // label point, the other a badge point.
    Opcoes o;
    o.semente = 7;
    o.animais = 240;
    o.estacoes = 2;
    o.planta = Planta::Mista;
    o.pasta = m_pasta.filePath(QStringLiteral("dia"));
    // The kept database and folder are what the later tests read. cleanupTestCase drops the
    // database, and the folder goes with m_pasta.
    o.manter = true;
    m_dia = executa(o);
    QVERIFY2(m_dia.executou, qPrintable(m_dia.erro));
    qInfo().noquote() << m_dia.tabela();
    // The run records the name of its database in dia.json. If the key is absent the name stays
    // empty, which the later tests and the cleanup check for.
    m_banco = QString::fromStdString(le(o.pasta + QStringLiteral("/dia.json")).value("banco", std::string()));
    m_acesso = std::make_unique<BancoTeste>(QStringLiteral("corrupcao"));
}

void TstReplay::cleanupTestCase()
{
    // If initTestCase stopped early there is no connection to drop the database with, or no name
    // to drop.
    if (!m_acesso || m_banco.isEmpty())
        return;
    {
        // PostgreSQL does not let a session drop the database it is connected to, so this goes
        // through the postgres database. The inner block destroys the handle and the query before
        // removeDatabase, which Qt requires of a connection being removed.
        QSqlDatabase raiz = conecta(QStringLiteral("postgres"), QStringLiteral("raiz"));
        QSqlQuery(raiz).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_banco));
        raiz.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raiz"));
}

// The same seed gives the same day, its file gives it back, and a short day has every fault kind
// on animals of their own.
void TstReplay::cenarioDaSemente()
{
    // Scenarios are compared through their JSON text, so a difference in anything that is
    // serialised counts.
    const auto texto = [](const Cenario &c) { return QByteArray::fromStdString(c.json().dump()); };
    const Cenario a = Cenario::gera(7, 240, 2, true, Planta::Mista, 4);
    QCOMPARE(texto(Cenario::gera(7, 240, 2, true, Planta::Mista, 4)), texto(a));
    QVERIFY(texto(Cenario::gera(8, 240, 2, true, Planta::Mista, 4)) != texto(a));
    QCOMPARE(texto(Cenario::deJson(a.json())), texto(a));
    QCOMPARE(a.animais.size(), 240);
    // Together the two stations' work lists have as many entries as there are animals.
    QCOMPARE(a.trabalho(0).size() + a.trabalho(1).size(), 240);
    // The badge is empty exactly for the animals whose lot belongs to Empresa; the others must
    // have one.
    for (const Animal &x : a.animais)
        QCOMPARE(x.cracha.isEmpty(), a.lotes[x.lote].empresa == Empresa);

    QSet<int> tipos;
    // Holds each station and position already taken by a fault, so that two faults on one animal
    // are caught.
    QSet<QPair<int, int>> alvos;
    for (const FalhaAgendada &f : a.falhas) {
        tipos.insert(int(f.tipo));
        QVERIFY2(!alvos.contains({f.estacao, f.posicao}), "duas falhas no mesmo animal");
        alvos.insert({f.estacao, f.posicao});
        // A sequence race takes two animals, one at each of two different stations, so the second
        // one is claimed as well and may not be the target of another fault.
        if (f.tipo == Falha::CorridaSequencia) {
            QVERIFY(f.outraEstacao >= 0 && f.outraEstacao != f.estacao);
            QVERIFY(!alvos.contains({f.outraEstacao, f.outraPosicao}));
            alvos.insert({f.outraEstacao, f.outraPosicao});
        }
    }
    // The expected number treats CorridaSequencia as the last fault kind in a numbering from zero.
    // A kind added after it would have to replace it here and in diaCurtoComFalhas.
    QCOMPARE(tipos.size(), int(Falha::CorridaSequencia) + 1);
}

// Every animal registered once, with its sequence or badge, result, history, label and
// correlation; and the kept day checked again gives the same.
void TstReplay::diaCurtoComFalhas()
{
    QCOMPARE(m_dia.divergencias, 0);
    QCOMPARE(m_dia.registros, m_dia.animais);
    // At least as many faults as there are kinds must have been injected, and the next check
    // demands that the day survived all of them.
    QVERIFY(m_dia.falhasInjetadas >= int(Falha::CorridaSequencia) + 1);
    QCOMPARE(m_dia.falhasSobrevividas, m_dia.falhasInjetadas);
    QVERIFY(!m_banco.isEmpty());
    // Checks the day again from its folder and database alone, without running it. The corruption
    // tests rest on this: their findings mean something only if the untouched day gives none.
    const Resultado outra = verifica(m_pasta.filePath(QStringLiteral("dia")));
    QVERIFY2(outra.executou, qPrintable(outra.erro));
    QCOMPARE(outra.divergencias, 0);
    QCOMPARE(outra.registros, m_dia.registros);
}

// Works by exclusion. The day's files give the animals and lots touched by a fault or a retry and
// the labels that arrived near a printer stop; the database then gives the registrations, and a
// row is kept only if its animal, its lot and its label are outside those sets. Each result
// carries the id, sequence, ear tag, lot, number of history rows and the animal's index in the
// scenario.
QList<QVariantMap> TstReplay::limpos() const
{
    const QString pasta = m_pasta.filePath(QStringLiteral("dia"));
    const Cenario cenario = Cenario::deJson(le(pasta + QStringLiteral("/cenario.json")));
    const Json dia = le(pasta + QStringLiteral("/dia.json"));
    QSet<int> lotesComFalha, comFalha;
    // One failed or repeated attempt rules out the animal and its whole lot, since the checker
    // might excuse an extra anywhere in that lot.
    for (const Json &c : dia.at("conduzidos"))
        if (!c.at("falhas").empty() || c.at("tentativas").get<int>() > 1) {
            lotesComFalha.insert(cenario.animais[c.at("animal").get<int>()].lote);
            comFalha.insert(c.at("animal").get<int>());
        }
    // Scheduled faults name a station and a position, which the station's work list turns into an
    // animal. A negative outra_estacao means that the fault has no second animal.
    for (const Json &f : dia.at("falhas")) {
        comFalha.insert(cenario.trabalho(f.at("falha").at("estacao").get<int>()).value(f.at("falha").at("posicao").get<int>()));
        if (f.at("falha").at("outra_estacao").get<int>() >= 0)
            comFalha.insert(cenario.trabalho(f.at("falha").at("outra_estacao").get<int>()).value(f.at("falha").at("outra_posicao").get<int>()));
    }
    // Labels near a printer stop may be resent by the spooler: those that arrived during a stop
    // and the few on either side of it, counted in labels rather than in time, which a faster
    // station would shrink to nothing between stops.
    QList<QPair<double, int>> porChegada; // when each label arrived, and its sequence
    for (const Json &e : dia.at("etiquetas")) {
        QFile f(pasta + QStringLiteral("/etiquetas/") + QString::fromStdString(e.at("arquivo").get<std::string>()));
        f.open(QIODevice::ReadOnly);
        const QString t = QString::fromUtf8(f.readAll());
        // Searching for the tail of the word Sequência avoids its accented letter. The tail is six
        // characters long, so the four digits after it are the sequence: 0042 gives 42.
        const int i = t.indexOf(QStringLiteral("ncia: "));
        porChegada << qMakePair(e.at("ms").get<double>(), t.mid(i + 6, 4).toInt());
    }
    // Pairs sort by their first member, so the list runs in order of arrival, as the scan of the
    // stops below needs.
    std::sort(porChegada.begin(), porChegada.end());
    constexpr int kVizinhas = 3;
    QSet<int> pertoDeParada, comEtiqueta;
    for (const auto &[ms, seq] : std::as_const(porChegada))
        comEtiqueta.insert(seq);
    // primeira becomes the first label at or after the start of the stop and ultima the one just
    // past its end; both are then widened by three and clamped to the list. With labels at 10, 20
    // ... 100 ms and a stop from 45 to 65, they are indexes 4 and 6, and the labels from 20 to 90
    // ms are marked. A stop during which no label arrived still marks its neighbours.
    for (const Json &p : dia.at("paradas")) {
        const double inicio = p.at("inicio_ms").get<double>(), fim = p.at("fim_ms").get<double>();
        qsizetype primeira = 0;
        while (primeira < porChegada.size() && porChegada[primeira].first < inicio)
            ++primeira;
        qsizetype ultima = primeira;
        while (ultima < porChegada.size() && porChegada[ultima].first <= fim)
            ++ultima;
        for (qsizetype i = qMax<qsizetype>(0, primeira - kVizinhas); i < qMin(porChegada.size(), ultima + kVizinhas); ++i)
            pertoDeParada.insert(porChegada[i].second);
    }
    QList<QVariantMap> r;
    QSqlDatabase db = conecta(m_banco, QStringLiteral("limpos"));
    {
        QSqlQuery q(db);
        // Ordering by sequence makes the choice of candidates repeatable for a given day. The
        // subquery counts the history rows, which corrupcao uses to tell its candidates apart.
        q.exec(QStringLiteral("SELECT r.id_registro_abate, r.sequencia_abate, r.numero_brinco, r.id_lote_abate, "
                              "(SELECT COUNT(*) FROM vorta_pec.historico_anomalia h WHERE h.id_registro_abate = r.id_registro_abate) "
                              "FROM vorta_pec.registro_abate r WHERE r.codigo_empresa = 5 AND r.data_abate >= current_date "
                              "AND r.id_dia IS NOT NULL ORDER BY r.sequencia_abate"));
        while (q.next()) {
            // The ear tag links the database row to the scenario. A row whose tag is not in the
            // scenario keeps -1 and is skipped.
            int animal = -1;
            for (int k = 0; k < cenario.animais.size(); ++k)
                if (cenario.animais[k].brinco == q.value(2).toString())
                    animal = k;
            if (animal < 0 || comFalha.contains(animal) || lotesComFalha.contains(cenario.animais[animal].lote))
                continue;
            // A registration whose label was not found among the files is left out too, because
            // the label corruptions need one to work on.
            const int seq = q.value(1).toInt();
            if (comEtiqueta.contains(seq) && !pertoDeParada.contains(seq))
                r << QVariantMap{{QStringLiteral("id"), q.value(0)}, {QStringLiteral("seq"), q.value(1)}, {QStringLiteral("brinco"), q.value(2)},
                                 {QStringLiteral("lote"), q.value(3)}, {QStringLiteral("historico"), q.value(4)},
                                 {QStringLiteral("animal"), animal}};
        }
    }
    db.close();
    // db was declared outside the block, so it is replaced by an empty handle before the
    // connection is removed; otherwise it would still be in use. The day's database must also be
    // free of sessions when corrupcao copies it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("limpos"));
    return r;
}

// Each corruption, made on a copy of the kept day (database and files), is reported as exactly
// its mismatch: that many lines, each naming its animal (or the row) and what is wrong.
void TstReplay::corrupcao_data()
{
    // tipo selects the branch of corrupcao() that does the damage, linhas is the exact number of
    // mismatches expected, and texto must appear in each of them.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("texto");
    // The control row: a copy with no damage must report nothing, which shows that copying does
    // not itself cause mismatches.
    QTest::newRow("cópia limpa") << "" << 0 << "";
    QTest::newRow("registro apagado") << "apaga" << 1 << "não registrado";
    QTest::newRow("etiqueta dobrada") << "etiqueta_dobrada" << 1 << "etiqueta repetida";
    QTest::newRow("etiqueta com a sequência de outro animal") << "etiqueta_outra_seq" << 1 << "etiqueta com a sequência";
    QTest::newRow("correlacionamento dobrado") << "correlacionamento_dobrado" << 1 << "correlacionamento aceito a mais";
    QTest::newRow("correlacionamento de outro animal") << "correlacionamento_outro" << 1 << "correlacionamento aceito de outro animal";
    // Swapping two sequences puts two animals in the wrong, hence two lines where the other
    // corruptions give one.
    QTest::newRow("sequências trocadas") << "troca" << 2 << "crachá";
    QTest::newRow("histórico faltando") << "historico" << 1 << "histórico";
    QTest::newRow("registro sob outra empresa") << "outra_empresa" << 1 << "registro sob a empresa 1";
    // Here the expectation is altered and not the day, so the registered EX is reported against an
    // expected NE.
    QTest::newRow("cenário espera outro resultado") << "resultado" << 1 << "resultado EX (esperado NE)";
}

void TstReplay::corrupcao()
{
    QFETCH(QString, tipo);
    QFETCH(int, linhas);
    QFETCH(QString, texto);
    QVERIFY(!m_banco.isEmpty());
    const QList<QVariantMap> candidatos = limpos();
    // a and b are clean animals without history and from different lots; h is one that has history
    // to lose.
    QVariantMap a, b, h;
    for (const QVariantMap &c : candidatos) {
        // Candidates come in order of sequence and the first that fits each role is taken. b is
        // looked for only once a is known, because its lot must differ: one corruption puts the
        // lot of b into the request of a, which would change nothing within a single lot.
        if (a.isEmpty() && c.value(QStringLiteral("historico")).toInt() == 0)
            a = c;
        else if (b.isEmpty() && !a.isEmpty() && c.value(QStringLiteral("lote")) != a.value(QStringLiteral("lote"))
                 && c.value(QStringLiteral("historico")).toInt() == 0)
            b = c;
        if (h.isEmpty() && c.value(QStringLiteral("historico")).toInt() > 0)
            h = c;
    }
    QVERIFY2(!a.isEmpty() && !b.isEmpty() && !h.isEmpty(), "o dia não tem animais limpos bastantes para corromper");

    // The copy: the database and the files, the record pointing at the copy.
    const QString copia = QStringLiteral("replay_copia_%1").arg(QCoreApplication::applicationPid());
    const QString origem = m_pasta.filePath(QStringLiteral("dia"));
    QTemporaryDir destino;
    {
        QSqlDatabase raiz = conecta(QStringLiteral("postgres"), QStringLiteral("raiz"));
        QSqlQuery q(raiz);
        // Clears a copy left under the same name, which could happen if an earlier process had the
        // same id.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copia));
        // PostgreSQL refuses to copy a template database while other sessions are connected to it,
        // so connections to the kept day must be closed by now.
        QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, m_banco)), qPrintable(q.lastError().text()));
        raiz.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raiz"));
    QDir().mkpath(destino.filePath(QStringLiteral("etiquetas")));
    for (const QString &f : {QStringLiteral("cenario.json"), QStringLiteral("dia.json"), QStringLiteral("correlacionamentos.json")})
        QVERIFY(QFile::copy(origem + u'/' + f, destino.filePath(f)));
    for (const QString &f : QDir(origem + QStringLiteral("/etiquetas")).entryList(QDir::Files))
        QVERIFY(QFile::copy(origem + QStringLiteral("/etiquetas/") + f, destino.filePath(QStringLiteral("etiquetas/") + f)));
    Json dia = le(destino.filePath(QStringLiteral("dia.json")));
    // verifica finds the database through this name. Left unchanged, it would check the original
    // database instead of the damaged copy.
    dia["banco"] = copia.toStdString();
    Json correlacionamentos = le(destino.filePath(QStringLiteral("correlacionamentos.json")));
    Json cenario = le(destino.filePath(QStringLiteral("cenario.json")));

    // Returns the path of the first copied label that carries the sequence, padded to four digits
    // as printed (42 is sought as 0042), or an empty string if none does.
    const auto arquivoDaEtiqueta = [&](int seq) {
        for (const Json &e : dia.at("etiquetas")) {
            const QString nome = destino.filePath(QStringLiteral("etiquetas/") + QString::fromStdString(e.at("arquivo").get<std::string>()));
            QFile f(nome);
            f.open(QIODevice::ReadOnly);
            if (f.readAll().contains(QStringLiteral("Sequência: %1").arg(seq, 4, 10, QLatin1Char('0')).toUtf8()))
                return nome;
        }
        return QString();
    };
    // the accepted request of a registration (no switch answered it)
    const auto pedidoDe = [&](const QVariantMap &x) -> Json & {
        // A body that does not parse gives a discarded value instead of an exception, and so
        // matches nothing. The punctuation in the search text bounds the numbers: the comma after
        // the sequence keeps 42 from matching 421, and the quote before the lot keeps 17 from
        // matching 117. The result is a reference, so a caller can change the request in place.
        for (Json &req : correlacionamentos) {
            const Json corpo = Json::parse(req.value("corpo", std::string()), nullptr, false);
            if (req.value("chave", Json()).is_null() && corpo.dump().find("\"v_nr_sequencial\":" + std::to_string(x.value(QStringLiteral("seq")).toInt()) + ",") != std::string::npos
                && corpo.dump().find("\"" + std::to_string(x.value(QStringLiteral("lote")).toInt()) + "-") != std::string::npos)
                return req;
        }
        // Returned when no request matches. Callers must test for null before using it, as the
        // reference outlives the call and is shared between calls.
        static Json nada;
        return nada;
    };
    // The ear tags the report has to mention. It starts with a, and the branches that damage
    // something else change it.
    QStringList nomes{a.value(QStringLiteral("brinco")).toString()};
    {
        QSqlDatabase db = conecta(copia, QStringLiteral("copia"));
        QSqlQuery q(db);
        // Logs the statement and the error when a query fails, and returns false so that the
        // QVERIFY around the call stops the test.
        const auto sql = [&q](const QString &texto, const QVariantList &valores = {}) {
            if (!executaSql(q, texto, valores))
                qWarning() << q.lastError().text() << texto;
            return q.lastError().type() == QSqlError::NoError;
        };
        const QVariant idA = a.value(QStringLiteral("id"));
        if (tipo == QLatin1String("apaga")) {
            // The history rows refer to the registration, so they go first and none is left
            // pointing at a deleted row.
            QVERIFY(sql(QStringLiteral("DELETE FROM vorta_pec.historico_anomalia WHERE id_registro_abate = ?"), {idA}));
            QVERIFY(sql(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate = ?"), {idA}));
        } else if (tipo == QLatin1String("etiqueta_dobrada")) {
            const QString original = arquivoDaEtiqueta(a.value(QStringLiteral("seq")).toInt());
            QVERIFY(!original.isEmpty());
            QVERIFY(QFile::copy(original, destino.filePath(QStringLiteral("etiquetas/dobrada.zpl"))));
            // The copied file counts as a label only once dia.json lists it. Its arrival is set
            // one millisecond after that of the last entry.
            dia["etiquetas"].push_back({{"arquivo", "dobrada.zpl"}, {"ms", dia["etiquetas"].back()["ms"].get<double>() + 1}});
        } else if (tipo == QLatin1String("etiqueta_outra_seq")) {
            QFile f(arquivoDaEtiqueta(a.value(QStringLiteral("seq")).toInt()));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            const QByteArray de = QByteArray::number(a.value(QStringLiteral("seq")).toInt()).rightJustified(4, '0');
            const QByteArray para = QByteArray::number(b.value(QStringLiteral("seq")).toInt()).rightJustified(4, '0');
            // The sequence appears as readable text and as a field of its own, and both are
            // changed so that the label is consistently that of b. With sequences 42 and 57, 0042
            // becomes 0057 in both places.
            bytes.replace("ncia: " + de, "ncia: " + para).replace("^FD" + de + "^FS", "^FD" + para + "^FS");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        } else if (tipo == QLatin1String("correlacionamento_dobrado")) {
            const Json pedido = pedidoDe(a);
            QVERIFY(!pedido.is_null());
            correlacionamentos.push_back(pedido);
        } else if (tipo == QLatin1String("correlacionamento_outro")) {
            // the animal's correlation names another animal's lot (the body carries no ear tag:
            // lot, sequence and supplier say whose it is)
            Json &pedido = pedidoDe(a);
            QVERIFY(!pedido.is_null());
            // The body is stored as JSON text inside the request, so it has to be parsed, changed
            // and written back as a string.
            Json corpo = Json::parse(pedido["corpo"].get<std::string>());
            const std::string lote = corpo["v_nr_lote_abate"].get<std::string>();
            const Json lotes = cenario["lotes"];
            std::string outro;
            // A request names its lot by id and sequence joined with a hyphen: id 17 with sequence
            // 3 gives 17-3.
            for (const Json &l : lotes)
                if (l["id"].get<int>() == b.value(QStringLiteral("lote")).toInt())
                    outro = std::to_string(l["id"].get<int>()) + "-" + std::to_string(l["sequencia"].get<int>());
            corpo["v_nr_lote_abate"] = outro;
            pedido["corpo"] = corpo.dump();
        } else if (tipo == QLatin1String("troca")) {
            nomes << b.value(QStringLiteral("brinco")).toString();
            const QVariant idB = b.value(QStringLiteral("id"));
            // The spare value 99999 frees the sequence of a, so that at no step do two rows hold
            // the same one. With a at 12 and b at 30: a goes to 99999, b takes 12, then a takes
            // 30.
            QVERIFY(sql(QStringLiteral("UPDATE vorta_pec.registro_abate SET sequencia_abate = 99999 WHERE id_registro_abate = ?"), {idA}));
            QVERIFY(sql(QStringLiteral("UPDATE vorta_pec.registro_abate SET sequencia_abate = ? WHERE id_registro_abate = ?"),
                        {a.value(QStringLiteral("seq")), idB}));
            QVERIFY(sql(QStringLiteral("UPDATE vorta_pec.registro_abate SET sequencia_abate = ? WHERE id_registro_abate = ?"),
                        {b.value(QStringLiteral("seq")), idA}));
        } else if (tipo == QLatin1String("historico")) {
            nomes = QStringList{h.value(QStringLiteral("brinco")).toString()};
            // MIN picks a single history row, so one is missing even when the animal has several,
            // and just one mismatch is expected.
            QVERIFY(sql(QStringLiteral("DELETE FROM vorta_pec.historico_anomalia WHERE id_historico_anomalia = "
                                       "(SELECT MIN(id_historico_anomalia) FROM vorta_pec.historico_anomalia WHERE id_registro_abate = ?)"),
                        {h.value(QStringLiteral("id"))}));
        } else if (tipo == QLatin1String("outra_empresa")) {
            // The mismatch concerns an added row and not an animal that went wrong, so no ear tag
            // is demanded of the report.
            nomes.clear();
            // (the server prepares no CREATE TABLE AS: the id, a number, is written in)
            QVERIFY(sql(QStringLiteral("CREATE TEMP TABLE copia_registro AS SELECT * FROM vorta_pec.registro_abate WHERE id_registro_abate = %1")
                            .arg(idA.toLongLong())));
            // its own id, sequence and no document or RFID: the unique keys let the row in
            QVERIFY(sql(QStringLiteral("UPDATE copia_registro SET codigo_empresa = 1, id_dia = NULL, tag_rfid = NULL, sequencia_abate = 99999, "
                                       "id_registro_abate = (SELECT MAX(id_registro_abate) + 1 FROM vorta_pec.registro_abate)")));
            // The temporary table has the same columns in the same order, which lets the row go
            // back with SELECT *. It exists only within this connection, so all these statements
            // must use the same one.
            QVERIFY(sql(QStringLiteral("INSERT INTO vorta_pec.registro_abate SELECT * FROM copia_registro")));
        } else if (tipo == QLatin1String("resultado")) {
            // The scenario is edited only in memory here; it reaches the copy when the files are
            // written below.
            for (Json &x : cenario["animais"])
                if (QString::fromStdString(x["brinco"].get<std::string>()) == a.value(QStringLiteral("brinco")).toString())
                    x["resultado"] = "NE";
        } else {
            nomes.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copia"));
    // Written for each kind of corruption, the clean copy included, because dia.json has to carry
    // the new database name in any case.
    grava(destino.filePath(QStringLiteral("dia.json")), dia);
    grava(destino.filePath(QStringLiteral("correlacionamentos.json")), correlacionamentos);
    grava(destino.filePath(QStringLiteral("cenario.json")), cenario);

    const Resultado r = verifica(destino.path());
    {
        // The copy is dropped before the results are judged, since a failing check returns from
        // the test at once.
        QSqlDatabase raiz = conecta(QStringLiteral("postgres"), QStringLiteral("raiz"));
        QSqlQuery(raiz).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copia));
        raiz.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raiz"));
    QVERIFY2(r.executou, qPrintable(r.erro));
    const QString tabela = r.tabela();
    // Reports the whole table on failure, as the count alone would not tell which mismatch was
    // missing or extra.
    QVERIFY2(r.divergencias == linhas, qPrintable(tabela));
    QCOMPARE(r.detalhes.size(), linhas);
    // Each line must be about the damage done, so a right count made up of unrelated mismatches
    // does not pass.
    for (const QString &d : r.detalhes)
        QVERIFY2(d.contains(texto), qPrintable(tabela));
    // The lines are joined because with two animals each line need name only one of them; every
    // tag has to appear somewhere.
    for (const QString &nome : std::as_const(nomes))
        QVERIFY2(r.detalhes.join(u'\n').contains(nome), qPrintable(tabela));
}

QTEST_MAIN(TstReplay)
#include "tst_replay.moc"
