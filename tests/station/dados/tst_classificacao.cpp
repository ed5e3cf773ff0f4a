/*
 * Checks the rules that classify an animal at the station: which criteria a destination demands,
 * how sex, age, chronology and breed disqualify, and how genders, slaughter lines, stamps and
 * manual reasons are found. Each test builds a fresh record with registroDoLote, fills in the
 * document, GTA or receipt side, calls the rule and reads the flags back. The tests share one
 * database, the global connection and key 10 of CLAUSULA_IN, which restricts the gender list. For
 * that reason registrations are removed before every test, and a test that depends on key 10 fills
 * it itself.
 */
#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "database/Variante.h"
#include "station/dados/Classificacao.h"
#include "support/BancoTeste.h"

#include <QtTest>

namespace {
// In this mode a flag follows the comparison of the typed value with its reference; in manual mode
// each evaluation inverts the flag instead, as inversaoManual shows.
constexpr int kAutomatico = 2;
constexpr int kManual = 1;

// Age tolerance is switched off here, so a test that wants it must set both the switch and the
// months, as idade does.
TParametros parametros(int modo)
{
    TParametros p;
    p.modoDesclassificacaoRastreab = modo;
    p.utiliza_tolerancia_descl_idade = 0;
    p.tolerancia_mes = 0;
    return p;
}

// The acronyms the parameters load gives the fixed criteria.
TRegistroAbate registroDoLote(const QVariant &lote, const QVariant &destino)
{
    // What is not set here stays as TRegistroAbate starts it, so each test adds only the data its
    // own rule compares.
    TRegistroAbate r;
    r.idLoteAbate = lote;
    r.destino.siglaDestinoAbate = destino;
    r.anomalias.DIA.siglaMotivo = QStringLiteral("B#D.I.A.");
    r.anomalias.sexo.siglaMotivo = QStringLiteral("S#D.I.A.");
    r.anomalias.idade.siglaMotivo = QStringLiteral("I#D.I.A.");
    r.anomalias.raca.siglaMotivo = QStringLiteral("R#D.I.A.");
    r.anomalias.sexoRecebimento.siglaMotivo = QStringLiteral("S#RECEB");
    return r;
}

// An accepted ear tag is the precondition of the age look-up; buscaFaixaIdade turns leuBrinco off
// again to prove the refusal.
TOperacao brincoLido()
{
    TOperacao op;
    op.selecionouLoteAbate = true;
    op.leuBrinco = true;
    return op;
}

// Keeps the order of the rows, so a comparison with the result also checks the order of the query.
QVector<QVariant> idsDe(const QVector<LinhaGenero> &linhas)
{
    QVector<QVariant> ids;
    for (const LinhaGenero &l : linhas)
        ids << l.ID_ESPECIE_GADO;
    return ids;
}

QStringList descricoes(const QVector<LinhaGenero> &linhas)
{
    QStringList d;
    for (const LinhaGenero &l : linhas)
        d << l.DESCRICAO.toString();
    return d;
}
} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. A failed
// check leaves the slot at once, so anything changed in the shared database must be put back
// before the checks.
class TstClassificacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void regrasDoDestino_data();
    void regrasDoDestino();
    void sexoPeloDocumento_data();
    void sexoPeloDocumento();
    void sexoPelaGta_data();
    void sexoPelaGta();
    void sexoPeloRecebimento_data();
    void sexoPeloRecebimento();
    void inversaoManual();
    void buscaFaixaIdade_data();
    void buscaFaixaIdade();
    void idade_data();
    void idade();
    void cronologia_data();
    void cronologia();
    void raca_data();
    void raca();
    void linhaAbate_data();
    void linhaAbate();
    void generosDaFaixa_data();
    void generosDaFaixa();
    void generoNaLista();
    void generosDaFaixaNaSessao();
    void idadeDoGenero_data();
    void idadeDoGenero();
    void respostasDaConfirmacao();
    void carimbos();
    void motivoLido_data();
    void motivoLido();
    void pesquisa_data();
    void pesquisa();

private:
    // count registrations of the sex in the lot, ids from 1000 on (init removes them).
    void registra(int lote, const QString &sexo, int quantidade);
    // Shows what the server really holds under key 10, not what the code under test believes it
    // has put there.
    QVector<QVariant> clausulaIn10() const;

    std::unique_ptr<BancoTeste> m_banco;
    // Not reset when init deletes the rows, so an id is not used twice in a run. It must start at
    // the bound of that DELETE, or the rows would survive into the next test.
    int m_proximo = 1000;
};

void TstClassificacao::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("classificacao"));
    m_banco->instalaConexaoGlobal(QStringLiteral("1"));
}

// The connection is deleted before the database it is open on, and the global pointer is cleared
// so that nothing later follows it.
void TstClassificacao::cleanupTestCase()
{
    delete Global_Library;
    Global_Library = nullptr;
    m_banco.reset();
}

// Qt Test calls this before each test function and again before each data row, so every row counts
// its registrations from the same starting point.
void TstClassificacao::init()
{
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate >= 1000"));
}

// One id serves as key, ear tag and sequence, since a single arg replaces all the %1 markers: the
// first row gets 1000, T1000 and 1000. A quantity of 0 inserts nothing. The company is fixed at 1,
// so only lots of that company make sense here.
void TstClassificacao::registra(int lote, const QString &sexo, int quantidade)
{
    for (int i = 0; i < quantidade; ++i) {
        const int id = m_proximo++;
        m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                                        "numero_brinco, id_lote_abate, sequencia_abate, sexo) "
                                        "VALUES (%1, current_date, 1, 'T%1', %2, %1, '%3')")
                             .arg(id)
                             .arg(lote)
                             .arg(sexo));
    }
}

// Goes through the global connection because the key belongs to the session that filled it. The
// numbers are read as int to match the int values in the data rows, and ordered so that the
// comparison does not depend on the order of insertion.
QVector<QVariant> TstClassificacao::clausulaIn10() const
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 10 ORDER BY NUMERO"));
    q.abre();
    QVector<QVariant> numeros;
    for (; !q.eof(); q.proximo())
        numeros << QVariant(q.campo(0).toInt());
    return numeros;
}

// ---- Destination rules ----------------------------------------------------------------------

void TstClassificacao::regrasDoDestino_data()
{
    QTest::addColumn<QVariant>("lote");
    QTest::addColumn<QVariant>("destino");
    // DIA, sexo, sexoRecebimento, idade, raca, cronologia
    QTest::addColumn<QList<bool>>("validar");
    QTest::addColumn<QString>("forma");

    // The European destination turns on all six checks and takes the document (DIA) as the form of
    // classification.
    QTest::newRow("UE: tudo") << QVariant(101) << QVariant("UE") << QList<bool>{true, true, true, true, true, true}
                              << QStringLiteral("DIA");
    QTest::newRow("China: sexo, recebimento, cronologia") << QVariant(103) << QVariant("CHN")
                                                          << QList<bool>{false, true, true, false, false, true}
                                                          << QStringLiteral("GTA");
    // Having nothing to check is not the same as having no rule: all flags go off, yet the form
    // still changes to GTA.
    QTest::newRow("mercado interno: nada") << QVariant(102) << QVariant("MI") << QList<bool>{false, false, false, false, false, false}
                                           << QStringLiteral("GTA");
    // Here and in the next row no rule can be found. The flags are still switched off, but the
    // form keeps its earlier value.
    QTest::newRow("sem destino: nada, forma mantida") << QVariant(101) << QVariant(QString())
                                                      << QList<bool>{false, false, false, false, false, false}
                                                      << QStringLiteral("ANTERIOR");
    QTest::newRow("sem lote: nada, forma mantida") << QVariant() << QVariant("UE")
                                                   << QList<bool>{false, false, false, false, false, false}
                                                   << QStringLiteral("ANTERIOR");
}

void TstClassificacao::regrasDoDestino()
{
    QFETCH(QVariant, lote);
    QFETCH(QVariant, destino);
    QFETCH(QList<bool>, validar);
    QFETCH(QString, forma);

    TRegistroAbate r = registroDoLote(lote, destino);
    r.destino.motivoDesclassCronologia = QStringLiteral("CRONOL");
    r.anomalias.formaClassificacao = QStringLiteral("ANTERIOR");
    TAnomalia &a = r.anomalias;
    // All flags start as true, so a false found later was written by the call. The form starts as
    // "ANTERIOR" for the same reason: it tells a kept value from a new one.
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca, &a.cronologia})
        item->validar = true;

    CarregaRegrasDesclassificacao(r);
    QVERIFY(a.validarPreAbate);
    // The order must be that of the "validar" column, because the two lists are compared by
    // position.
    const QList<bool> obtido{a.DIA.validar, a.sexo.validar, a.sexoRecebimento.validar, a.idade.validar, a.raca.validar,
                             a.cronologia.validar};
    QCOMPARE(obtido, validar);
    QCOMPARE(a.formaClassificacao, forma);

    // Without a chronology reason the chronology is never checked.
    r.destino.motivoDesclassCronologia = QVariant();
    // The same record is loaded a second time, so for the UE and China rows the chronology flag
    // has to go from true back to false.
    CarregaRegrasDesclassificacao(r);
    QVERIFY(!a.cronologia.validar);
}

// ---- Sex --------------------------------------------------------------------------------------

void TstClassificacao::sexoPeloDocumento_data()
{
    QTest::addColumn<QVariant>("sexoDocumento");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("desclassificado");
    QTest::newRow("documento M, digitado F") << QVariant("M") << QStringLiteral("F") << true;
    QTest::newRow("documento M, digitado M") << QVariant("M") << QStringLiteral(" M ") << false;
    // An empty field is a disagreement: the document's M is not taken over as if the operator had
    // typed it.
    QTest::newRow("campo vazio não é o sexo do documento") << QVariant("M") << QString() << true;
    // With no sex on the document there is nothing to compare, so no typed value can disqualify.
    QTest::newRow("documento sem sexo") << QVariant() << QStringLiteral("F") << false;
}

void TstClassificacao::sexoPeloDocumento()
{
    QFETCH(QVariant, sexoDocumento);
    QFETCH(QString, digitado);
    QFETCH(bool, desclassificado);

    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    CarregaRegrasDesclassificacao(r);
    r.DIA.idDIA = 10101;
    r.DIA.sexo.value = sexoDocumento;
    // The flag starts as the opposite of the expected result, so the test passes only if
    // ValidaSexo really writes it.
    r.anomalias.sexo.desclassificado = !desclassificado;
    ValidaSexo(r, parametros(kAutomatico), digitado);
    // The typed text is stored trimmed, " M " as "M", and the next check demands a non-null value
    // even when the field was empty.
    QCOMPARE(r.sexo.value.toString(), digitado.trimmed());
    QVERIFY(!r.sexo.value.isNull());
    QCOMPARE(r.anomalias.sexo.desclassificado, desclassificado);
    // With a document the receipt is not the reference.
    QVERIFY(!r.anomalias.sexoRecebimento.desclassificado);
}

void TstClassificacao::sexoPelaGta_data()
{
    QTest::addColumn<int>("machosRegistrados");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("desclassificado");
    // The animal being classified is counted on top of those registered: 10 + 1 = 11 males exceed
    // the 10 of the GTA, while 9 + 1 = 10 in the next row do not. For a female 0 + 1 already
    // exceeds 0.
    QTest::newRow("11º macho de 10 na GTA") << 10 << QStringLiteral("M") << kAutomatico << true;
    QTest::newRow("10º macho de 10") << 9 << QStringLiteral("M") << kAutomatico << false;
    QTest::newRow("fêmea, nenhuma na GTA") << 10 << QStringLiteral("F") << kAutomatico << true;
    QTest::newRow("também no modo manual") << 10 << QStringLiteral("M") << kManual << true;
    // A sex other than M or F has no quantity on the GTA to exceed, so it does not disqualify.
    QTest::newRow("sexo fora de M e F") << 10 << QStringLiteral("X") << kAutomatico << false;
}

void TstClassificacao::sexoPelaGta()
{
    QFETCH(int, machosRegistrados);
    QFETCH(QString, sexo);
    QFETCH(int, modo);
    QFETCH(bool, desclassificado);

    registra(103, QStringLiteral("M"), machosRegistrados);
    TRegistroAbate r = registroDoLote(103, QStringLiteral("CHN"));
    CarregaRegrasDesclassificacao(r);
    // Lot 103 with destination CHN must yield the GTA form first, because only then is the sex
    // judged by quantity rather than against the document.
    QCOMPARE(r.anomalias.formaClassificacao, QStringLiteral("GTA"));
    r.Gta.qtdMacho = 10;
    r.Gta.qtdFemea = 0;
    r.DIA.idDIA = 10301;
    ValidaSexo(r, parametros(modo), sexo);
    QCOMPARE(r.anomalias.sexo.desclassificado, desclassificado);
    // Asked directly, the quantity rule must agree with the flag set by ValidaSexo. Asked about
    // "IDADE" it must say no, even in the rows where the sex is exceeded.
    QCOMPARE(ExcedeQuantidadeGta(r, QStringLiteral("SEXO")), desclassificado);
    QVERIFY(!ExcedeQuantidadeGta(r, QStringLiteral("IDADE")));
}

void TstClassificacao::sexoPeloRecebimento_data()
{
    QTest::addColumn<QVariant>("idDia");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QVariant>("femeasRecebidas");
    QTest::addColumn<bool>("desclassificado");
    // Five females are registered, so this one is the 6th: over 5 received it fails, and with 6
    // received, two rows below, it still fits. Males are judged on their own count, 2 + 1 = 3 of
    // 8.
    QTest::newRow("6ª fêmea de 5 recebidas") << QVariant() << QStringLiteral("F") << QVariant(5) << true;
    QTest::newRow("macho: há machos recebidos") << QVariant() << QStringLiteral("M") << QVariant(5) << false;
    QTest::newRow("fêmea, 6 recebidas") << QVariant() << QStringLiteral("F") << QVariant(6) << false;
    // An unknown quantity disqualifies: a missing receipt figure is not read as "no limit".
    QTest::newRow("recebimento desconhecido") << QVariant() << QStringLiteral("F") << QVariant() << true;
    // Same figures as the first row, but the document id takes the receipt out of the comparison.
    QTest::newRow("com documento não se compara") << QVariant(10101) << QStringLiteral("F") << QVariant(5) << false;
}

void TstClassificacao::sexoPeloRecebimento()
{
    QFETCH(QVariant, idDia);
    QFETCH(QString, sexo);
    QFETCH(QVariant, femeasRecebidas);
    QFETCH(bool, desclassificado);

    registra(101, QStringLiteral("F"), 5);
    registra(101, QStringLiteral("M"), 2);
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    CarregaRegrasDesclassificacao(r);
    r.DIA.idDIA = idDia;
    r.qtdeFemeaRecebimento = femeasRecebidas;
    // Fixed well above the 2 males registered, so only the females can reach their limit.
    r.qtdeMachoRecebimento = 8;
    ValidaSexo(r, parametros(kAutomatico), sexo);
    QCOMPARE(r.anomalias.sexoRecebimento.desclassificado, desclassificado);
}

// All typed values agree with the document (sex M, band 3, breed 1), so the automatic mode would
// leave every flag false. That makes the inversion the only possible source of a true.
void TstClassificacao::inversaoManual()
{
    const TParametros manual = parametros(kManual);
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    CarregaRegrasDesclassificacao(r);
    r.DIA.idDIA = 10101;
    r.DIA.sexo.value = QStringLiteral("M");
    r.DIA.idade.idFaixa = 3;
    r.DIA.Raca.idRaca = 1;
    const TOperacao op = brincoLido();

    // Each evaluation inverts, whatever the value agrees with.
    QList<bool> sexo, idade, raca;
    for (int i = 0; i < 3; ++i) {
        ValidaSexo(r, manual, QStringLiteral("M"));
        QVERIFY(ValidaIdade(r, op, manual, QStringLiteral("3")));
        ValidaRaca(r, manual, 1, QStringLiteral("NELORE"));
        sexo << r.anomalias.sexo.desclassificado;
        idade << r.anomalias.idade.desclassificado;
        raca << r.anomalias.raca.desclassificado;
    }
    // The flags start as false, so three evaluations give true, false, true.
    const QList<bool> alterna{true, false, true};
    QCOMPARE(sexo, alterna);
    QCOMPARE(idade, alterna);
    QCOMPARE(raca, alterna);

    // Looking the band up (leaving the age field in manual mode) does not touch the flag.
    QVERIFY(BuscaFaixaIdade(r, op, QStringLiteral("4")));
    QVERIFY(r.anomalias.idade.desclassificado);
}

// ---- Age --------------------------------------------------------------------------------------

void TstClassificacao::buscaFaixaIdade_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QVariant>("codigo");
    QTest::addColumn<QVariant>("idFaixa");
    QTest::addColumn<QVariant>("inicio");
    QTest::addColumn<QVariant>("fim");
    QTest::addColumn<QVector<QVariant>>("generos");

    // The spaces are trimmed before the search. Code 4 finds band 4, months 37 to 48, and leaves
    // gender groups 1, 3 and 5 under key 10.
    QTest::newRow("faixa 4") << QStringLiteral(" 4 ") << QVariant("4") << QVariant(4) << QVariant(37) << QVariant(48)
                             << QVector<QVariant>{1, 3, 5};
    QTest::newRow("faixa 2") << QStringLiteral("2") << QVariant("2") << QVariant(2) << QVariant(13) << QVariant(24)
                             << QVector<QVariant>{2, 4, 5};
    // An unknown code is kept in the record as typed, but id and limits stay null and key 10 ends
    // up empty.
    QTest::newRow("código sem faixa: nenhum gênero") << QStringLiteral("9") << QVariant("9") << QVariant() << QVariant()
                                                     << QVariant() << QVector<QVariant>{};
    QTest::newRow("campo vazio") << QString() << QVariant() << QVariant() << QVariant() << QVariant()
                                 << QVector<QVariant>{};
}

void TstClassificacao::buscaFaixaIdade()
{
    QFETCH(QString, digitado);
    QFETCH(QVariant, codigo);
    QFETCH(QVariant, idFaixa);
    QFETCH(QVariant, inicio);
    QFETCH(QVariant, fim);
    QFETCH(QVector<QVariant>, generos);

    LimpaClausulaIn(10);
    // A value that belongs to none of the bands is put under key 10 first. If the look-up only
    // added its groups, or skipped the clearing when no band is found, 99 would show up in the
    // comparison below.
    InsereClausulaIn(10, 99.0);
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    r.idade.meses = 30;
    TOperacao op = brincoLido();
    QVERIFY(BuscaFaixaIdade(r, op, digitado));
    QVERIFY(variante::iguais(r.idade.codigoFaixa, codigo));
    QVERIFY(variante::iguais(r.idade.idFaixa, idFaixa));
    QVERIFY(variante::iguais(r.idade.faixaInicial, inicio));
    QVERIFY(variante::iguais(r.idade.faixaFinal, fim));
    // The age in months is not part of the band, so the look-up must leave the 30 set above alone.
    QCOMPARE(r.idade.meses.toInt(), 30);
    QCOMPARE(clausulaIn10(), generos);
    // Whether a code exists must agree with whether the look-up found a band for it.
    QCOMPARE(ExisteCodigoIdade(digitado.trimmed()), !idFaixa.isNull());

    // Without an accepted ear tag nothing is looked up.
    TRegistroAbate antes = registroDoLote(101, QStringLiteral("UE"));
    // The refusal has to be complete: ValidaIdade returns false, the new record gets no code, and
    // key 10 still holds the groups of the earlier look-up.
    op.leuBrinco = false;
    QVERIFY(!ValidaIdade(antes, op, parametros(kAutomatico), digitado));
    QVERIFY(antes.idade.codigoFaixa.isNull());
    QCOMPARE(clausulaIn10(), generos);
}

void TstClassificacao::idade_data()
{
    QTest::addColumn<bool>("usaTolerancia");
    QTest::addColumn<QVariant>("tolerancia");
    QTest::addColumn<QVariant>("faixaDigitada");
    QTest::addColumn<QVariant>("faixaDocumento");
    QTest::addColumn<QVariant>("meses");
    QTest::addColumn<bool>("desclassificado");

    // Typed code 3: months 25 to 36; with 2 months of tolerance 23 to 38.
    const QVariant tres(3), nenhuma;
    // With tolerance on, the months decide and not the bands: typed band 3 and document band 2
    // differ, but 23 is inside 23 to 38, so the animal passes.
    QTest::newRow("tolerância 2: 23 meses passa") << true << QVariant(2) << tres << QVariant(2) << QVariant(23) << false;
    QTest::newRow("tolerância 2: 22 meses falha") << true << QVariant(2) << tres << QVariant(2) << QVariant(22) << true;
    QTest::newRow("tolerância 2: 38 meses passa") << true << QVariant(2) << tres << QVariant(4) << QVariant(38) << false;
    QTest::newRow("tolerância 2: 39 meses falha") << true << QVariant(2) << tres << QVariant(4) << QVariant(39) << true;
    // At 22 months it is outside the limits, yet it passes, because a document without a band
    // gives no reference to judge against.
    QTest::newRow("tolerância 2: 22 meses, documento sem faixa") << true << QVariant(2) << tres << nenhuma << QVariant(22) << false;
    // The reverse case: the document has a band and the typed code has none, so there are no
    // limits to fall within and the animal is disqualified.
    QTest::newRow("tolerância 2: código sem faixa") << true << QVariant(2) << nenhuma << QVariant(2) << QVariant(30) << true;
    // A null tolerance counts as 0, leaving the plain 25 to 36, which holds 30.
    QTest::newRow("tolerância não configurada vale 0") << true << nenhuma << tres << QVariant(2) << QVariant(30) << false;
    // With tolerance off only the band ids are compared: 3 against 2 fails at 23 months, while 3
    // against 3 in the next row passes even at 39.
    QTest::newRow("sem tolerância: faixa diferente") << false << QVariant() << tres << QVariant(2) << QVariant(23) << true;
    QTest::newRow("sem tolerância: mesma faixa") << false << QVariant() << tres << tres << QVariant(39) << false;
    QTest::newRow("sem tolerância: documento sem faixa") << false << QVariant() << tres << nenhuma << QVariant(39) << false;
}

void TstClassificacao::idade()
{
    QFETCH(bool, usaTolerancia);
    QFETCH(QVariant, tolerancia);
    QFETCH(QVariant, faixaDigitada);
    QFETCH(QVariant, faixaDocumento);
    QFETCH(QVariant, meses);
    QFETCH(bool, desclassificado);

    TParametros p = parametros(kAutomatico);
    p.utiliza_tolerancia_descl_idade = usaTolerancia ? 1 : 0;
    p.tolerancia_mes = tolerancia;

    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    r.DIA.idade.idFaixa = faixaDocumento;
    r.idade.meses = meses;
    r.idade.idFaixa = faixaDigitada;
    // AvaliaIdade only judges and does no look-up, so the limits are filled in by hand. Without a
    // typed band they stay null, as a failed look-up leaves them.
    if (!faixaDigitada.isNull()) {
        r.idade.faixaInicial = 25;
        r.idade.faixaFinal = 36;
    }
    // Starts opposite to the expected flag, so an evaluation that writes nothing fails the test.
    r.anomalias.idade.desclassificado = !desclassificado;
    AvaliaIdade(r, p);
    QCOMPARE(r.anomalias.idade.desclassificado, desclassificado);
}

void TstClassificacao::cronologia_data()
{
    QTest::addColumn<QString>("ponto");
    QTest::addColumn<QVariant>("motivo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("desclassificado");
    QTest::addColumn<QString>("sigla");

    // The maximum set in the test is 30 months. Band 3 starts at 25 and passes although it ends at
    // 36, so the end of the band is not what decides; band 4 starts at 37 and fails.
    QTest::newRow("faixa de 25 a 36 passa") << QStringLiteral("CAL") << QVariant("CRONOL") << QStringLiteral("3") << false << QString();
    QTest::newRow("faixa de 37 a 48 falha") << QStringLiteral("CAL") << QVariant("CRONOL") << QStringLiteral("4") << true
                                            << QStringLiteral("CRONOL");
    // At another point, or for a destination without a reason, the rule must not run, so both flag
    // and acronym keep what they had.
    QTest::newRow("outro ponto: não muda") << QStringLiteral("CUR") << QVariant("CRONOL") << QStringLiteral("4") << true
                                           << QStringLiteral("ANTES");
    QTest::newRow("destino sem motivo: não muda") << QStringLiteral("CAL") << QVariant() << QStringLiteral("3") << true
                                                  << QStringLiteral("ANTES");
}

void TstClassificacao::cronologia()
{
    QFETCH(QString, ponto);
    QFETCH(QVariant, motivo);
    QFETCH(QString, codigo);
    QFETCH(bool, desclassificado);
    QFETCH(QString, sigla);

    TParametros p = parametros(kAutomatico);
    p.ponto_desclass_cronologia = ponto;
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    r.destino.exigenciaCronologia = 1;
    r.destino.mesMaximoCronologia = 30;
    r.destino.motivoDesclassCronologia = motivo;
    // These values tell the outcomes apart. A pass must clear both, a failure must replace "ANTES"
    // by the destination's reason, and a rule that does not run leaves both as they are.
    r.anomalias.cronologia.desclassificado = true;
    r.anomalias.cronologia.siglaMotivo = QStringLiteral("ANTES");
    QVERIFY(ValidaIdade(r, brincoLido(), p, codigo));
    QCOMPARE(r.anomalias.cronologia.desclassificado, desclassificado);
    QCOMPARE(r.anomalias.cronologia.siglaMotivo, sigla);
}

// ---- Breed ------------------------------------------------------------------------------------

void TstClassificacao::raca_data()
{
    QTest::addColumn<QVariant>("racaDocumento");
    QTest::addColumn<QVariant>("racaLista");
    QTest::addColumn<bool>("desclassificado");
    QTest::newRow("BRANGUS no documento, NELORE na lista") << QVariant(4) << QVariant(1) << true;
    QTest::newRow("a mesma raça") << QVariant(4) << QVariant(4) << false;
    // A list without a breed counts as a difference when the document has one. The opposite case,
    // in the next row, does not disqualify, because there is no reference.
    QTest::newRow("lista sem raça") << QVariant(4) << QVariant() << true;
    QTest::newRow("documento sem raça") << QVariant() << QVariant(1) << false;
}

void TstClassificacao::raca()
{
    QFETCH(QVariant, racaDocumento);
    QFETCH(QVariant, racaLista);
    QFETCH(bool, desclassificado);
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    r.DIA.Raca.idRaca = racaDocumento;
    ValidaRaca(r, parametros(kAutomatico), racaLista, QStringLiteral("DESCRICAO"));
    // The chosen breed and its description go into the record whatever the outcome, even when the
    // id is null.
    QCOMPARE(r.raca.idRaca, racaLista);
    QCOMPARE(r.raca.descricao.toString(), QStringLiteral("DESCRICAO"));
    QCOMPARE(r.anomalias.raca.desclassificado, desclassificado);
}

void TstClassificacao::linhaAbate_data()
{
    QTest::addColumn<QVariant>("raca");
    QTest::addColumn<bool>("semPadrao");
    QTest::addColumn<QVariant>("linha");
    QTest::newRow("ANGUS: linha 2") << QVariant(2) << false << QVariant(2);
    // A breed without a line of its own and a record without any breed both fall back to the
    // default line.
    QTest::newRow("raça sem linha: a padrão") << QVariant(3) << false << QVariant(1);
    QTest::newRow("sem raça: a padrão") << QVariant() << false << QVariant(1);
    // With neither a line for the breed nor a default, the record keeps the 7 it had; it is not
    // set to null.
    QTest::newRow("raça sem linha e sem padrão: mantém") << QVariant(3) << true << QVariant(7);
}

void TstClassificacao::linhaAbate()
{
    QFETCH(QVariant, raca);
    QFETCH(bool, semPadrao);
    QFETCH(QVariant, linha);
    // Removes the default from every line, for this row only.
    if (semPadrao)
        m_banco->executa(QStringLiteral("UPDATE vorta_pec.linha_abate SET padrao = 0"));
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    r.raca.idRaca = raca;
    r.idLinhaAbate = 7;
    BuscaLinhaAbate(r);
    // Restored before the check, because a failing QVERIFY2 leaves the function at once and later
    // rows would then run without a default line.
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.linha_abate SET padrao = 1 WHERE id_linha_abate = 1"));
    QVERIFY2(variante::iguais(r.idLinhaAbate, linha), qPrintable(r.idLinhaAbate.toString()));
}

// ---- Genders ----------------------------------------------------------------------------------

void TstClassificacao::generosDaFaixa_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<int>("faixa");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QStringList>("especies");

    // Company 1 offers only the order's species (order 1001: BOI GORDO, VACA GORDA, NOVILHA
    // PRECOCE); company 2 every active one.
    QTest::newRow("lote 58, 25-36 meses") << 101 << 3 << QString()
                                          << QStringList{QStringLiteral("BOI GORDO"), QStringLiteral("NOVILHA PRECOCE"),
                                                         QStringLiteral("VACA GORDA")};
    // The sex narrows the list that the band already limits, and it is trimmed first: " F " drops
    // BOI GORDO from the three species above.
    QTest::newRow("lote 58, 25-36 meses, fêmeas") << 101 << 3 << QStringLiteral(" F ")
                                                  << QStringList{QStringLiteral("NOVILHA PRECOCE"), QStringLiteral("VACA GORDA")};
    QTest::newRow("lote 58, 13-24 meses") << 101 << 2 << QString() << QStringList{QStringLiteral("NOVILHA PRECOCE")};
    QTest::newRow("empresa 2, 13-24 meses, machos") << 201 << 2 << QStringLiteral("M")
                                                    << QStringList{QStringLiteral("NOVILHO PRECOCE"), QStringLiteral("TOURO")};
    // Band 0 stands for no limit by age, so only the company's offer and the sex decide.
    QTest::newRow("qualquer faixa") << 201 << 0 << QStringLiteral("F")
                                    << QStringList{QStringLiteral("NOVILHA PRECOCE"), QStringLiteral("VACA GORDA")};
}

void TstClassificacao::generosDaFaixa()
{
    QFETCH(int, lote);
    QFETCH(int, faixa);
    QFETCH(QString, sexo);
    QFETCH(QStringList, especies);
    // The band's groups must be under key 10 before Q_Genero runs, since the query takes its limit
    // from there. Clearing first keeps groups of an earlier row out of the list.
    LimpaClausulaIn(10);
    CarregaGenerosIdade(0, faixa);
    QCOMPARE(descricoes(Q_Genero(lote, sexo)), especies);
}

void TstClassificacao::generoNaLista()
{
    LimpaClausulaIn(10);
    CarregaGenerosIdade(0, 2);
    const QVector<LinhaGenero> lista = Q_Genero(101, QString());
    // Confirms the starting point: the list for 13 to 24 months holds species 4 alone, so 1 is
    // absent and 4 is present in the steps below.
    QCOMPARE(idsDe(lista), QVector<QVariant>{QVariant(4)});

    TEspecieGado especie;
    especie.idEspecieGado = 1; // BOI GORDO: not for 13-24 months
    // A species that is not in the list is cleared to null; one that is there stays selected.
    ConfereGeneroNaLista(especie, lista);
    QVERIFY(especie.idEspecieGado.isNull());
    especie.idEspecieGado = 4;
    ConfereGeneroNaLista(especie, lista);
    QCOMPARE(especie.idEspecieGado.toInt(), 4);
    // Zero is left as it is and does not become null, even though the list is empty.
    especie.idEspecieGado = 0;
    ConfereGeneroNaLista(especie, {});
    QCOMPARE(especie.idEspecieGado.toInt(), 0);
}

// Key 10 stays filled from one animal to the next of the same band; it must be filled again
// whenever what the server holds may differ: another band, another routine writing the key, a
// new session (the server starts it empty).
void TstClassificacao::generosDaFaixaNaSessao()
{
    const QStringList faixa3{QStringLiteral("BOI GORDO"), QStringLiteral("NOVILHA PRECOCE"), QStringLiteral("VACA GORDA")};
    const QStringList faixa2{QStringLiteral("NOVILHA PRECOCE")};
    LimpaClausulaIn(10);
    CarregaGenerosDaFaixa(3);
    QCOMPARE(descricoes(Q_Genero(101, QString())), faixa3);
    // The same band again: whether the key is refilled or left alone, the list must come out the
    // same, without losing or repeating species.
    CarregaGenerosDaFaixa(3);
    QCOMPARE(descricoes(Q_Genero(101, QString())), faixa3);
    CarregaGenerosDaFaixa(2);
    QCOMPARE(descricoes(Q_Genero(101, QString())), faixa2);

    InsereClausulaIn(10, 1.0); // BOI GORDO's group, by another routine
    // Same band as the last fill, but the key now also holds a foreign group. If the earlier fill
    // were still taken as valid, BOI GORDO would appear in the list.
    CarregaGenerosDaFaixa(2);
    QCOMPARE(descricoes(Q_Genero(101, QString())), faixa2);

    // Closing and opening gives a new session with key 10 empty. Relying on the fill done in the
    // old session would return no species.
    ConexaoGlobal().fecha();
    ConexaoGlobal().abre();
    CarregaGenerosDaFaixa(2);
    QCOMPARE(descricoes(Q_Genero(101, QString())), faixa2);

    // Filled inside a transaction that is undone: not taken as filled afterwards.
    ConexaoGlobal().iniciaTransacao();
    CarregaGenerosDaFaixa(3);
    // The rollback also takes back the groups of band 3. If the fill were still remembered, the
    // next call would skip its work and the list would not be that of band 3.
    ConexaoGlobal().desfaz();
    CarregaGenerosDaFaixa(3);
    QCOMPARE(descricoes(Q_Genero(101, QString())), faixa3);
}

void TstClassificacao::idadeDoGenero_data()
{
    QTest::addColumn<QVariant>("especie");
    QTest::addColumn<QVariant>("faixa");
    QTest::addColumn<bool>("admite");
    // A species may be tied to certain bands: 1 refuses band 2 but accepts band 4, while 5 has no
    // restriction.
    QTest::newRow("BOI não admite 13-24") << QVariant(1) << QVariant(2) << false;
    QTest::newRow("BOI admite 37-48") << QVariant(1) << QVariant(4) << true;
    QTest::newRow("TOURO sem restrição") << QVariant(5) << QVariant(2) << true;
    // A null on either side, band here or species in the next row, leaves nothing to compare and
    // is accepted.
    QTest::newRow("sem faixa: qualquer") << QVariant(1) << QVariant() << true;
    QTest::newRow("lista sem linha: nada a conferir") << QVariant() << QVariant(2) << true;
}

void TstClassificacao::idadeDoGenero()
{
    QFETCH(QVariant, especie);
    QFETCH(QVariant, faixa);
    QFETCH(bool, admite);
    TRegistroAbate r = registroDoLote(101, QStringLiteral("UE"));
    r.idade.idFaixa = faixa;
    r.idade.codigoFaixa = faixa.isNull() ? QVariant() : QVariant(faixa.toString());
    QCOMPARE(ConfereIdadeDoGenero(r, especie), admite);
    // A refusal also clears the band's id and code in the record. They are therefore expected to
    // be null when the species refuses the band or when there was no band to begin with.
    QCOMPARE(r.idade.idFaixa.isNull(), !admite || faixa.isNull());
    QCOMPARE(r.idade.codigoFaixa.isNull(), !admite || faixa.isNull());
}

void TstClassificacao::respostasDaConfirmacao()
{
    QVERIFY(ExisteClassificacaoPesagem(1, 1));
    QVERIFY(!ExisteClassificacaoPesagem(1, 5));
    QVERIFY(ExisteClassificacaoPesagem(2, 5));
    QVERIFY(SexoDoGeneroConfere(3, QStringLiteral("F")));
    QVERIFY(!SexoDoGeneroConfere(3, QStringLiteral("M")));
    // An empty sex does not match a species that has one. For a species that is not found, as 999
    // below, there is nothing to contradict and the answer is yes.
    QVERIFY(!SexoDoGeneroConfere(3, QString()));
    QVERIFY(SexoDoGeneroConfere(999, QStringLiteral("M")));
}

void TstClassificacao::carimbos()
{
    const QVector<LinhaCarimbo> linhas = Q_Carimbo(102);
    // The size is checked first because a failure leaves the function here, before at(1) could
    // read past the end. One lot may have several stamps, and the order of the rows is part of the
    // result.
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(0).CARIMBO_RECEPCAO.toString(), QStringLiteral("CR-0102"));
    QCOMPARE(linhas.at(0).ID_RECEBIMENTO_GADO.toInt(), 1012);
    QCOMPARE(linhas.at(1).CARIMBO_RECEPCAO.toString(), QStringLiteral("CR-0103"));
    QCOMPARE(linhas.at(1).ID_LOTE_ABATE.toInt(), 102);
    QVERIFY(Q_Carimbo(999).isEmpty());
}

// ---- Manual reasons and type-ahead ----------------------------------------------------------

void TstClassificacao::motivoLido_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("lido");
    QTest::addColumn<bool>("encontrado");
    QTest::addColumn<QStringList>("depois");
    QTest::addColumn<bool>("todosMarcados");

    const QStringList nove{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3"), QStringLiteral("M4"),
                           QStringLiteral("M5"), QStringLiteral("M6"), QStringLiteral("M7"), QStringLiteral("M8"),
                           QStringLiteral("M9")};
    QTest::newRow("lista vazia") << QStringList{} << QStringLiteral(" CONTUSAO ") << true << QStringList{QStringLiteral("CONTUSAO")}
                                 << true;
    QTest::newRow("segundo código soma") << QStringList{QStringLiteral("CONTUSAO")} << QStringLiteral("TUBERC") << true
                                         << QStringList{QStringLiteral("CONTUSAO"), QStringLiteral("TUBERC")} << true;
    // The limit is checked before adding: nine items are more than 8, so the list is emptied and
    // holds only the code just read.
    QTest::newRow("mais de 8: esvazia antes") << nove << QStringLiteral("ABSCESSO") << true
                                              << QStringList{QStringLiteral("ABSCESSO")} << true;
    // The emptying does not depend on the code being known, so an unknown one leaves an empty
    // list. The last column is true because no item is left that could be unmarked.
    QTest::newRow("mais de 8 e desconhecido: vazia") << nove << QStringLiteral("XYZ") << false << QStringList{} << true;
    // Exactly 8 is not more than 8, so the list is kept and grows to 9; the next code read would
    // then empty it.
    QTest::newRow("8 itens: não esvazia, marca todos") << nove.mid(0, 8) << QStringLiteral("CISTICER") << true
                                                       << nove.mid(0, 8) + QStringList{QStringLiteral("CISTICER")} << true;
    // Below the limit an unknown code changes nothing, not even the marks.
    QTest::newRow("desconhecido: nada muda") << QStringList{QStringLiteral("TUBERC")} << QStringLiteral("XYZ") << false
                                             << QStringList{QStringLiteral("TUBERC")} << false;
    // A repeated reason is not added twice, but it counts as found and the list is marked.
    QTest::newRow("o mesmo motivo duas vezes") << QStringList{QStringLiteral("CONTUSAO")} << QStringLiteral("CONTUSAO") << true
                                               << QStringList{QStringLiteral("CONTUSAO")} << true;
}

void TstClassificacao::motivoLido()
{
    QFETCH(QStringList, antes);
    QFETCH(QString, lido);
    QFETCH(bool, encontrado);
    QFETCH(QStringList, depois);
    QFETCH(bool, todosMarcados);

    const QStringList motivos{QStringLiteral("ABSCESSO"), QStringLiteral("CISTICER"), QStringLiteral("CONTUSAO"),
                              QStringLiteral("HEMATOMA"), QStringLiteral("TUBERC")};
    QVector<ItemMotivoManual> lista;
    // All items start unmarked, so marks found afterwards come from AplicaMotivoLido.
    for (const QString &s : antes)
        lista << ItemMotivoManual{s, false};
    QCOMPARE(AplicaMotivoLido(lista, lido, motivos), encontrado);
    QStringList siglas;
    // Starts as true and falls with the first unmarked item, so an empty list counts as fully
    // marked.
    bool marcados = true;
    for (const ItemMotivoManual &i : lista) {
        siglas << i.sigla;
        marcados = marcados && i.marcado;
    }
    QCOMPARE(siglas, depois);
    QCOMPARE(marcados, todosMarcados);
}

void TstClassificacao::pesquisa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linha");
    // The search ignores case and compares from the start of the description: "n" finds NELORE in
    // row 5.
    QTest::newRow("uma letra") << QStringLiteral("n") << 5;
    QTest::newRow("maiúsculas") << QStringLiteral("BR") << 1;
    QTest::newRow("com espaço") << QStringLiteral("cruzamento i") << 2;
    // GIROLANDO (3) and GIR LEITEIRO (4) both begin with "g"; the lower row wins.
    QTest::newRow("a primeira que começa") << QStringLiteral("g") << 3;
    QTest::newRow("nenhuma") << QStringLiteral("x") << -1;
    // "ngus" occurs inside ANGUS and BRANGUS, but at the start of neither, so the result is -1.
    QTest::newRow("só no meio não vale") << QStringLiteral("ngus") << -1;
}

void TstClassificacao::pesquisa()
{
    QFETCH(QString, texto);
    QFETCH(int, linha);
    // The expected rows are positions in this list, counted from 0, so adding or moving a breed
    // changes them.
    const QStringList racas{QStringLiteral("ANGUS"), QStringLiteral("BRANGUS"), QStringLiteral("CRUZAMENTO INDUSTRIAL"),
                            QStringLiteral("GIROLANDO"), QStringLiteral("GIR LEITEIRO"), QStringLiteral("NELORE")};
    QCOMPARE(LinhaDaPesquisa(racas, texto), linha);
}

QTEST_GUILESS_MAIN(TstClassificacao)
#include "tst_classificacao.moc"
