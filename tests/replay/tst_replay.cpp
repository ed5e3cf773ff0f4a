// The replay of a slaughter day: its scenario, and a short day through real stations, readers,
// spooler and service with every kind of fault, checked row by row.
#include "Cenario.h"
#include "Replay.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace replay;

class TstReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cenarioDaSemente();
    void diaCurtoComFalhas();
    void divergenciaApontada();
};

// The same seed gives the same day, its file gives it back, and a short day has every fault kind
// on animals of their own.
void TstReplay::cenarioDaSemente()
{
    const auto texto = [](const Cenario &c) { return QByteArray::fromStdString(c.json().dump()); };
    const Cenario a = Cenario::gera(7, 240, 2, true);
    QCOMPARE(texto(Cenario::gera(7, 240, 2, true)), texto(a));
    QVERIFY(texto(Cenario::gera(8, 240, 2, true)) != texto(a));
    QCOMPARE(texto(Cenario::deJson(a.json())), texto(a));
    QCOMPARE(a.animais.size(), 240);
    QCOMPARE(a.trabalho(0).size() + a.trabalho(1).size(), 240);

    QSet<int> tipos;
    QSet<QPair<int, int>> alvos;
    for (const FalhaAgendada &f : a.falhas) {
        tipos.insert(int(f.tipo));
        QVERIFY2(!alvos.contains({f.estacao, f.posicao}), "duas falhas no mesmo animal");
        alvos.insert({f.estacao, f.posicao});
        if (f.tipo == Falha::CorridaSequencia) {
            QVERIFY(f.outraEstacao >= 0 && f.outraEstacao != f.estacao);
            QVERIFY(!alvos.contains({f.outraEstacao, f.outraPosicao}));
            alvos.insert({f.outraEstacao, f.outraPosicao});
        }
    }
    QCOMPARE(tipos.size(), int(Falha::CorridaSequencia) + 1);
}

// Two workstations, a few hundred animals, every fault kind at least once: every animal
// registered once, with its sequence, result, history, label and correlation.
void TstReplay::diaCurtoComFalhas()
{
    QTemporaryDir pasta;
    Opcoes o;
    o.semente = 7;
    o.animais = 240;
    o.estacoes = 2;
    o.pasta = pasta.path();
    const Resultado r = executa(o);
    QVERIFY2(r.executou, qPrintable(r.erro));
    qInfo().noquote() << r.tabela();
    QCOMPARE(r.divergencias, 0);
    QCOMPARE(r.registros, r.animais);
    QVERIFY(r.falhasInjetadas >= int(Falha::CorridaSequencia) + 1);
    QCOMPARE(r.falhasSobrevividas, r.falhasInjetadas);
}

// A scenario that expects what the station does not do is reported, animal by animal.
void TstReplay::divergenciaApontada()
{
    Cenario c = Cenario::gera(3, 12, 1, false);
    int documento = -1;
    for (int i = 0; i < c.animais.size() && documento < 0; ++i)
        if (c.animais[i].tipo == Tipo::Documento && c.animais[i].motivoManual.isEmpty())
            documento = i;
    QVERIFY(documento >= 0);
    c.animais[documento].resultado = QStringLiteral("NE");
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("errado.json")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray::fromStdString(c.json().dump()));
    arquivo.close();

    Opcoes o;
    o.cenario = arquivo.fileName();
    o.pasta = pasta.path();
    const Resultado r = executa(o);
    QVERIFY2(r.executou, qPrintable(r.erro));
    QCOMPARE(r.registros, 12);
    QCOMPARE(r.divergencias, 1);
    QVERIFY2(r.detalhes.value(0).contains(QStringLiteral("resultado EX (esperado NE)")), qPrintable(r.tabela()));
}

QTEST_MAIN(TstReplay)
#include "tst_replay.moc"
