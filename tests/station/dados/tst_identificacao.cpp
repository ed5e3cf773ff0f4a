/*
 * Checks how the slaughter station identifies an animal, first through text rules for RFID
 * readings, ear tags and typed input, then through lookups and registrations in a test database.
 * Most tests come in pairs: the slot ending in _data supplies rows, and the slot of the same name
 * runs once per row. The database tests share one database and one global connection, set up once,
 * and start from a record and an operation state built by the two helpers below. Earlier
 * slaughters are simulated with registra, and init deletes them before the next row. Messages,
 * flags and shortcuts are compared exactly, so a changed text or step order in the tested
 * functions shows up here.
 */
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Variante.h"
#include "station/dados/Identificacao.h"
#include "support/BancoTeste.h"

#include <QtTest>

// Lets CorMensagem travel inside a QVariant, which addColumn and QFETCH need for the colour
// columns below.
Q_DECLARE_METATYPE(CorMensagem)

namespace {
// Demo lots (db/demo/README.md): 101 = lot 58 (EU), 102 = lot 59 (domestic), 103 = lot 60
// (China, acronym SBEXP), 201 and 203 = company 2's lots 12 and 14 (guides attached to the lot).
const TSiglaRastreabilidade kPadrao;
// Differs from the default set in what the tests expect of the third acronym: "SBEXP" is
// recognised with this set, "SB-EX" with kPadrao. Tests that read into lot 103 must pass this one.
const TSiglaRastreabilidade kChina{QStringLiteral("NR"), QStringLiteral("SB"), QStringLiteral("SBEXP")};

// Builds a record as it stands once a lot has been chosen, before any ear tag is read. Only lots
// 102, 103 and 203 have a destination of their own; any other number, such as 100 or 201, falls
// through to "UE".
TRegistroAbate registroDoLote(int lote)
{
    TRegistroAbate r;
    r.idLoteAbate = lote;
    // Twenty head with none slaughtered keeps the lot open, so ProcessaBrinco gets past the check
    // for an exhausted lot. recusasAntesDoDocumento raises the slaughtered count to 20 to trigger
    // it.
    r.quantidadeCbLote = 20;
    r.quantidadeCbAbatidaLote = 0;
    // Lot 14 (203) lost the EU for its guide's anomaly: its effective destination is China.
    r.destino.siglaDestinoAbate = lote == 102 ? QStringLiteral("MI")
                                  : lote == 103 || lote == 203 ? QStringLiteral("CHN")
                                                               : QStringLiteral("UE");
    return r;
}

// State in which an ear tag may be read: lot chosen and shortcut F2 active. Tests that read
// several tags take a new one before each reading, so that leuBrinco and the shortcut do not carry
// over from the previous tag.
TOperacao operacaoComLote()
{
    TOperacao op;
    op.selecionouLoteAbate = true;
    op.atalhoAcionado = AtalhoF2;
    return op;
}

// A null variant becomes an empty string here, so this cannot tell null from empty. Checks where
// that matters use isNull or variante::iguais.
QString texto(const QVariant &v) { return v.toString(); }
} // namespace

// Holds what the rows share: the database, its current date and the id counter. Qt Test calls the
// private slots by name and runs init before each data row, not just before each test function, so
// a registration made for one row is never seen by the next.
class TstIdentificacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void limpaIdentificadorRFID_data();
    void limpaIdentificadorRFID();
    void normalizaNumeroBrinco_data();
    void normalizaNumeroBrinco();
    void digitacao_data();
    void digitacao();
    void resolveSisbov_data();
    void resolveSisbov();
    void normalizaComBanco_data();
    void normalizaComBanco();

    void processaBrinco_data();
    void processaBrinco();
    void recusasAntesDoDocumento_data();
    void recusasAntesDoDocumento();
    void brincoJaLido_data();
    void brincoJaLido();
    void preAbateDuasDescricoes();
    void curralSobreDocumento_data();
    void curralSobreDocumento();
    void propostaDoDocumentoOuMantida();
    void idadeSemFaixa();
    void atalhoAposBrinco_data();
    void atalhoAposBrinco();

    void processaCracha_data();
    void processaCracha();
    void verificaRFIDLote_data();
    void verificaRFIDLote();

private:
    // A registration written as the confirmation would, ids from 1000 on (init removes them).
    void registra(int lote, const QString &brinco, const QVariant &idDia, const QString &cracha = QString(),
                  const QString &rfid = QString());
    // Counts the rows stored under key 10 of CLAUSULA_IN, where idadeSemFaixa expects to find the
    // genders on offer for the current age band.
    int clausulaIn10() const;

    // Created in initTestCase rather than in the constructor, and released by hand in
    // cleanupTestCase so that it goes after the global library.
    std::unique_ptr<BancoTeste> m_banco;
    // Today according to the database, not to the machine running the test. registra writes
    // current_date, so both sides must take the date from the same clock for "already read today"
    // to match.
    QDate m_hoje;
    // Never goes back, even though init deletes the rows, so an id is not reused within a run.
    // Lowering it below 1000 would put registrations out of reach of init's DELETE.
    int m_proximo = 1000;
};

// The global connection has to be installed before any test calls the functions that look things
// up, since they are given no connection as an argument. The extra documents are inserted once and
// stay for the whole run, so their numbers must not match the six digits searched by other rows.
void TstIdentificacao::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("identificacao"));
    m_banco->instalaConexaoGlobal(QStringLiteral("1"));
    m_hoje = m_banco->valor(QStringLiteral("SELECT current_date")).toDate();

    // Six digits "434343" only at characters 10 to 15 of numbers that are neither 14 nor 16
    // long, so that only the slaughter date's lookup (and the lot's) finds them: one received
    // into lot 58's pens, one into lot 59's, both of company 1 and today.
    m_banco->executa(QStringLiteral(
        "INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, id_raca) VALUES "
        " (90001, '105230011434343',   1011, 'M', 30, 1),"
        " (90002, '10523001243434399', 1013, 'F', 30, 1),"
        // a document whose age lies in no band (born in the future: negative months)
        " (90003, '1052300117171717', 1011, 'M', NULL, 1)"));
    // With idade_meses NULL the age is worked out from the birth date, so a birth three months
    // ahead yields the negative number of months that idadeSemFaixa relies on.
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.dia SET data_nascimento = current_date + interval '3 months' "
                                    "WHERE id_dia = 90003"));
}

// Frees the global library while the test database still exists, and only then the database. The
// pointer is cleared so that nothing running later finds a freed object behind it.
void TstIdentificacao::cleanupTestCase()
{
    delete Global_Library;
    Global_Library = nullptr;
    m_banco.reset();
}

// Deletes only ids from 1000 on, the range registra uses; registrations loaded with lower ids
// remain for the rows that count on them. Nothing else is restored here, so a test that changes
// another table has to undo it itself.
void TstIdentificacao::init()
{
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate >= 1000"));
}

// Writes a slaughter dated today for company 1, male, in the given lot. An empty text or a null
// idDia becomes SQL NULL, which is how a test says that there was no document, badge or RFID tag.
void TstIdentificacao::registra(int lote, const QString &brinco, const QVariant &idDia, const QString &cracha,
                                const QString &rfid)
{
    const int id = m_proximo++;
    auto literal = [](const QString &t) { return t.isEmpty() ? QStringLiteral("NULL") : u'\'' + t + u'\''; };
    // The values are filled in by marker number, so the chained arg calls must keep the order %1
    // to %6. %1 appears twice: the same number serves as id and as slaughter sequence, which keeps
    // both unique.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                                    "numero_brinco, id_dia, id_lote_abate, sequencia_abate, sexo, cracha, tag_rfid) "
                                    "VALUES (%1, current_date, 1, %2, %3, %4, %1, 'M', %5, %6)")
                         .arg(id)
                         .arg(literal(brinco), idDia.isNull() ? QStringLiteral("NULL") : idDia.toString())
                         .arg(lote)
                         .arg(literal(cracha), literal(rfid)));
}

// Reads through the global connection, the one installed for the tested functions, rather than
// through m_banco.
int TstIdentificacao::clausulaIn10() const
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT COUNT(*) QTDE FROM VORTA.CLAUSULA_IN WHERE CHAVE = 10"));
    q.abre();
    return q.campo(QStringLiteral("QTDE")).toInt();
}

// ---- Pure rules -----------------------------------------------------------------------------

void TstIdentificacao::limpaIdentificadorRFID_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("identificador");
    // The seven characters "E200341" are skipped and the next fifteen, positions 8 to 22, form the
    // identifier.
    QTest::newRow("40 caracteres: 8 a 22") << QStringLiteral("E200341982000123456789BBBBBBBBBBBBBBBBBB")
                                           << QStringLiteral("982000123456789");
    // This row and the next pin the boundary: at 34 characters the identifier still starts at
    // position 8, while at 33 it starts at the first character.
    QTest::newRow("34 caracteres: 8 a 22") << QStringLiteral("AAAAAAA982000123456789BBBBBBBBBBBB") << QStringLiteral("982000123456789");
    QTest::newRow("33 caracteres: os 15 primeiros") << QStringLiteral("982000123456789XXXXXXXXXXXXXXXXXX")
                                                    << QStringLiteral("982000123456789");
    QTest::newRow("20 caracteres: os 15 primeiros") << QStringLiteral("98200012345678912345") << QStringLiteral("982000123456789");
    QTest::newRow("12 caracteres: todos") << QStringLiteral("982000123456") << QStringLiteral("982000123456");
    // Trimming has to come before the cut. The untrimmed text has 19 characters, and its first
    // fifteen would include the two leading blanks and lose the last two digits.
    QTest::newRow("brancos em volta não contam") << QStringLiteral("  982000123456789  ") << QStringLiteral("982000123456789");
}

void TstIdentificacao::limpaIdentificadorRFID()
{
    QFETCH(QString, lido);
    QFETCH(QString, identificador);
    QCOMPARE(LimpaIdentificadorRFID(lido), identificador);
}

void TstIdentificacao::normalizaNumeroBrinco_data()
{
    // The column china selects the acronym set, and consultaSisbov says whether the lookup must
    // have been called, so a needless query fails the test even when the text comes out right.
    QTest::addColumn<QString>("lido");
    QTest::addColumn<int>("atalho");
    QTest::addColumn<bool>("china");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("consultaSisbov");

    // The blank in third position is what marks the acronym: "SB 12" is cut down to "SB" and the
    // digits are dropped.
    QTest::newRow("SB e um branco: sigla SB") << QStringLiteral("SB 12") << int(AtalhoF2) << false << QStringLiteral("SB") << false;
    QTest::newRow("SB sozinho") << QStringLiteral("SB") << int(AtalhoF2) << false << QStringLiteral("SB") << false;
    // The third acronym is compared with the first five characters, so "SB-EX99" gives "SB-EX". It
    // does not fall into the plain SB case, because its third character is a hyphen and not a
    // blank.
    QTest::newRow("cinco primeiros = SB_EX") << QStringLiteral("SB-EX99") << int(AtalhoF2) << false << QStringLiteral("SB-EX") << false;
    QTest::newRow("SB_EX do destino") << QStringLiteral("SBEXP") << int(AtalhoF2) << true << QStringLiteral("SBEXP") << false;
    QTest::newRow("dois primeiros = NR") << QStringLiteral("NR123") << int(AtalhoF2) << false << QStringLiteral("NR") << false;
    // The zero is added after trimming: 17 characters with the blanks, 15 without them, 16 with
    // the leading zero.
    QTest::newRow("15 dígitos ganham um 0") << QStringLiteral(" 523001166666661 ") << int(AtalhoF2) << false
                                            << QStringLiteral("0523001166666661") << false;
    QTest::newRow("16 dígitos como estão") << QStringLiteral("1052300111234567") << int(AtalhoF2) << false
                                           << QStringLiteral("1052300111234567") << false;
    QTest::newRow("seis caracteres: SISBOV") << QStringLiteral("123456") << int(AtalhoF2) << false
                                             << QStringLiteral("1052300111234567") << true;
    // Shows the order of the steps: the lookup comes first and the length rule is applied to its
    // result. "434343" resolves to the 15 digits 105230011434343, which then receive the zero.
    QTest::newRow("SISBOV resolvido com 15 ganha o 0") << QStringLiteral("434343") << int(AtalhoF2) << false
                                                       << QStringLiteral("0105230011434343") << true;
    // Under any shortcut but F2 the text may be a badge, so only the outer blanks go. Neither the
    // acronym, the zero nor the lookup of the rows above applies to this row and the two after it.
    QTest::newRow("fora do brinco nada muda") << QStringLiteral(" SB 12 ") << int(AtalhoF4) << false << QStringLiteral("SB 12")
                                              << false;
    QTest::newRow("fora do brinco sem SISBOV nem prefixo") << QStringLiteral("523001166666661") << int(AtalhoF4) << false
                                                            << QStringLiteral("523001166666661") << false;
    QTest::newRow("crachá de seis caracteres") << QStringLiteral("123456") << int(AtalhoF4) << false << QStringLiteral("123456")
                                               << false;
}

void TstIdentificacao::normalizaNumeroBrinco()
{
    QFETCH(QString, lido);
    QFETCH(int, atalho);
    QFETCH(bool, china);
    QFETCH(QString, esperado);
    QFETCH(bool, consultaSisbov);

    bool consultou = false;
    // Replaces the database lookup and records that it was called. Six digits it does not know
    // come back unchanged, as ResolveSisbov also does when it finds nothing.
    const auto resolve = [&](const QString &sisbov) {
        consultou = true;
        if (sisbov == QLatin1String("123456"))
            return BrincoNormalizado{QStringLiteral("1052300111234567"), false};
        if (sisbov == QLatin1String("434343"))
            return BrincoNormalizado{QStringLiteral("105230011434343"), false};
        return BrincoNormalizado{sisbov, false};
    };
    // This overload takes the lookup as an argument, which lets the text rules be tested without a
    // database. normalizaComBanco covers the overload that takes date, company and lot instead.
    const BrincoNormalizado r = NormalizaNumeroBrinco(lido, atalho, china ? kChina : kPadrao, resolve);
    QCOMPARE(r.texto, esperado);
    QVERIFY(!r.ambiguo);
    QCOMPARE(consultou, consultaSisbov);
}

void TstIdentificacao::digitacao_data()
{
    // Typed input is judged by two rules: an ear tag must be all digits or exactly one of the
    // acronyms, while a badge accepts any text other than blank or "?".
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("brincoValido");
    QTest::addColumn<bool>("crachaValido");
    QTest::newRow("vazio") << QStringLiteral("  ") << false << false;
    QTest::newRow("interrogação") << QStringLiteral("?") << false << false;
    QTest::newRow("só dígitos") << QStringLiteral(" 1052300111234567 ") << true << true;
    QTest::newRow("letra entre dígitos") << QStringLiteral("10523A0111") << false << true;
    // Refused as a typed ear tag, although NormalizaNumeroBrinco would reduce the same text to
    // "SB". Typed acronyms must match in full.
    QTest::newRow("SB e dois dígitos digitados") << QStringLiteral("SB 12") << false << true;
    QTest::newRow("a sigla SB-EX") << QStringLiteral("SB-EX") << true << true;
    QTest::newRow("a sigla NR") << QStringLiteral("NR") << true << true;
}

void TstIdentificacao::digitacao()
{
    QFETCH(QString, digitado);
    QFETCH(bool, brincoValido);
    QFETCH(bool, crachaValido);
    QCOMPARE(BrincoDigitadoValido(digitado, kPadrao), brincoValido);
    QCOMPARE(CrachaDigitadoValido(digitado), crachaValido);
}

// ---- SISBOV resolution ----------------------------------------------------------------------

void TstIdentificacao::resolveSisbov_data()
{
    // The column dias is an offset from today, used as the slaughter date of the search. For
    // ambiguous rows the expected text is filled in but not compared.
    QTest::addColumn<QString>("sisbov");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("lote");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("ambiguo");

    // In 1052300111234567 the characters 10 to 15 are 123456; the last digit, 7, is not part of
    // the SISBOV number.
    QTest::newRow("16 dígitos, 10 a 15") << QStringLiteral("123456") << 0 << 1 << 101 << QStringLiteral("1052300111234567") << false;
    // A 14-digit number keeps the six digits two places earlier: characters 8 to 13 of
    // 10523006543219 are 654321.
    QTest::newRow("14 dígitos, 8 a 13") << QStringLiteral("654321") << 0 << 1 << 101 << QStringLiteral("10523006543219") << false;
    QTest::newRow("dois na última data: ambíguo") << QStringLiteral("555555") << 0 << 1 << 101 << QStringLiteral("555555") << true;
    QTest::newRow("o já abatido fica de fora") << QStringLiteral("777777") << 0 << 1 << 102 << QStringLiteral("1052300127777777")
                                               << false;
    QTest::newRow("a data mais recente vence") << QStringLiteral("888888") << 0 << 1 << 103 << QStringLiteral("1052300138888887")
                                               << false;
    // Searched five days back and for company 1, yet it finds a document that processaBrinco_data
    // reads in lot 201 of company 2. The search by 14 or 16 digits is therefore not tied to date
    // or company.
    QTest::newRow("qualquer empresa e data") << QStringLiteral("303030") << -5 << 1 << 101 << QStringLiteral("1052300213030307")
                                             << false;
    QTest::newRow("nada: os seis dígitos") << QStringLiteral("999001") << 0 << 1 << 101 << QStringLiteral("999001") << false;
    // Both extra documents from initTestCase carry 434343 at characters 10 to 15, one with 15
    // digits and one with 17. Two matches are not ambiguous in this lookup: the lot decides
    // between them in this row and the next.
    QTest::newRow("pela data: o do lote 58") << QStringLiteral("434343") << 0 << 1 << 101 << QStringLiteral("105230011434343")
                                             << false;
    QTest::newRow("pela data: o do lote 59") << QStringLiteral("434343") << 0 << 1 << 102 << QStringLiteral("10523001243434399")
                                             << false;
    // Lot 103 received neither of the two documents, so the first one found is taken instead of
    // reporting an ambiguity.
    QTest::newRow("pela data, lote sem ele: o primeiro") << QStringLiteral("434343") << 0 << 1 << 103
                                                         << QStringLiteral("105230011434343") << false;
    // Unlike the search by whole number, the lookup by slaughter date depends on company and date.
    // Changing either one, as in this row and the next, leaves just the six digits.
    QTest::newRow("outra empresa: nada") << QStringLiteral("434343") << 0 << 2 << 201 << QStringLiteral("434343") << false;
    QTest::newRow("outra data: nada") << QStringLiteral("434343") << -1 << 1 << 101 << QStringLiteral("434343") << false;
}

void TstIdentificacao::resolveSisbov()
{
    QFETCH(QString, sisbov);
    QFETCH(int, dias);
    QFETCH(int, empresa);
    QFETCH(int, lote);
    QFETCH(QString, esperado);
    QFETCH(bool, ambiguo);
    const BrincoNormalizado r = ResolveSisbov(sisbov, m_hoje.addDays(dias), empresa, lote);
    QCOMPARE(r.ambiguo, ambiguo);
    // An ambiguous result is recognised by its flag alone; callers must test it before using the
    // text.
    if (!ambiguo)
        QCOMPARE(r.texto, esperado);
}

void TstIdentificacao::normalizaComBanco_data()
{
    // Checks that the overload with the database joins the text rules to ResolveSisbov and passes
    // the ambiguity on to the caller. The rules themselves are covered above.
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("ambiguo");
    QTest::newRow("seis dígitos viram o número inteiro") << QStringLiteral("123456") << QStringLiteral("1052300111234567") << false;
    QTest::newRow("ambíguo") << QStringLiteral("555555") << QString() << true;
    QTest::newRow("15 dígitos sem consulta") << QStringLiteral("523001166666661") << QStringLiteral("0523001166666661") << false;
}

void TstIdentificacao::normalizaComBanco()
{
    QFETCH(QString, lido);
    QFETCH(QString, esperado);
    QFETCH(bool, ambiguo);
    const BrincoNormalizado r = NormalizaNumeroBrinco(lido, AtalhoF2, kPadrao, m_hoje, 1, 101);
    QCOMPARE(r.ambiguo, ambiguo);
    if (!ambiguo)
        QCOMPARE(r.texto, esperado);
}

// ---- Ear tag ----------------------------------------------------------------------------------

void TstIdentificacao::processaBrinco_data()
{
    // Rows with a document give its id, its age in months and the band code; the others leave all
    // three null. The bands seen here are 22 months in "2", 30 in "3" and 40 in "4".
    QTest::addColumn<QString>("brinco");
    QTest::addColumn<int>("lote");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<CorMensagem>("cor");
    QTest::addColumn<QVariant>("idDia");
    QTest::addColumn<QVariant>("meses");
    QTest::addColumn<QVariant>("codigoFaixa");

    const QVariant nenhum;
    QTest::newRow("documento sem nada contra") << QStringLiteral("1052300111234567") << 101 << QStringLiteral("Brinco OK")
                                               << CorMensagem::Branca << QVariant(10101) << QVariant(30) << QVariant("3");
    // The six digits find document 10101, but the record keeps the tag as it was passed:
    // processaBrinco compares numeroBrinco with "123456". Expanding the number is the job of
    // NormalizaNumeroBrinco, called separately.
    QTest::newRow("pelos seis dígitos") << QStringLiteral("123456") << 101 << QStringLiteral("Brinco OK") << CorMensagem::Branca
                                        << QVariant(10101) << QVariant(30) << QVariant("3");
    QTest::newRow("14 dígitos, 40 meses") << QStringLiteral("10523006543219") << 101 << QStringLiteral("Brinco OK")
                                          << CorMensagem::Branca << QVariant(10104) << QVariant(40) << QVariant("4");
    QTest::newRow("meses pela data de nascimento") << QStringLiteral("0523001166666661") << 101 << QStringLiteral("Brinco OK")
                                                   << CorMensagem::Branca << QVariant(10106) << QVariant(22) << QVariant("2");
    // An anomaly does not refuse the tag. It is accepted and the document data is filled in, while
    // the message turns red and carries the description of the anomaly.
    QTest::newRow("anomalia da GTA") << QStringLiteral("1052300119999997") << 101 << QStringLiteral("ERAS SUSPENSA")
                                     << CorMensagem::Vermelha << QVariant(10107) << QVariant(30) << QVariant("3");
    QTest::newRow("anomalia que o destino não desclassifica") << QStringLiteral("1052300236060607") << 203
                                                              << QStringLiteral("Brinco OK") << CorMensagem::Branca
                                                              << QVariant(20301) << QVariant(30) << QVariant("3");
    QTest::newRow("GTA ligada ao lote (empresa 2)") << QStringLiteral("1052300213030307") << 201 << QStringLiteral("Brinco OK")
                                                    << CorMensagem::Branca << QVariant(20101) << QVariant(30) << QVariant("3");
    // The document exists, as the SISBOV rows show for other numbers, but it must belong to the
    // chosen lot to count. Otherwise the tag is accepted as one without a document.
    QTest::newRow("documento de outro lote") << QStringLiteral("1052300125555557") << 101
                                             << QStringLiteral("D.I.A. Não Localizado!") << CorMensagem::Branca << nenhum
                                             << nenhum << nenhum;
    QTest::newRow("brinco sem documento") << QStringLiteral("7001") << 101 << QStringLiteral("D.I.A. Não Localizado!")
                                          << CorMensagem::Branca << nenhum << nenhum << nenhum;
    // The acronyms are accepted in place of a number, each with its own message and without a
    // document. The same white colour is used as for a tag that is in order.
    QTest::newRow("SB") << QStringLiteral("SB") << 101 << QStringLiteral("Animal Sem Brinco!") << CorMensagem::Branca << nenhum
                        << nenhum << nenhum;
    QTest::newRow("SB-EX") << QStringLiteral("SB-EX") << 101 << QStringLiteral("Animal sem Brinco - Exportável!")
                           << CorMensagem::Branca << nenhum << nenhum << nenhum;
    QTest::newRow("SBEXP da China") << QStringLiteral("SBEXP") << 103 << QStringLiteral("Animal sem Brinco - Exportável!")
                                    << CorMensagem::Branca << nenhum << nenhum << nenhum;
    QTest::newRow("NR") << QStringLiteral("NR") << 101 << QStringLiteral("Animal Não Rastreado!") << CorMensagem::Branca << nenhum
                        << nenhum << nenhum;
}

void TstIdentificacao::processaBrinco()
{
    QFETCH(QString, brinco);
    QFETCH(int, lote);
    QFETCH(QString, mensagem);
    QFETCH(CorMensagem, cor);
    QFETCH(QVariant, idDia);
    QFETCH(QVariant, meses);
    QFETCH(QVariant, codigoFaixa);

    TRegistroAbate r = registroDoLote(lote);
    TOperacao op = operacaoComLote();
    // The acronym set has to match the lot's destination, or "SBEXP" would be treated as an
    // ordinary tag number without a document.
    const ResultadoBrinco res = ProcessaBrinco(r, op, lote == 103 ? kChina : kPadrao, m_hoje, brinco);

    QVERIFY(res.mensagem);
    QCOMPARE(res.mensagem->texto, mensagem);
    QCOMPARE(res.mensagem->cor, cor);
    QVERIFY(op.leuBrinco);
    QVERIFY(res.documentoConsultado);
    QCOMPARE(texto(r.numeroBrinco), brinco);
    // Expected values are null in the rows without a document, so the comparison has to treat null
    // as equal to null. The text is printed on failure because QVERIFY2 alone would not show what
    // was found.
    QVERIFY2(variante::iguais(r.DIA.idDIA, idDia), qPrintable(texto(r.DIA.idDIA)));
    QVERIFY2(variante::iguais(r.DIA.idade.meses, meses), qPrintable(texto(r.DIA.idade.meses)));
    QVERIFY2(variante::iguais(r.DIA.idade.codigoFaixa, codigoFaixa), qPrintable(texto(r.DIA.idade.codigoFaixa)));
    // The gender list depends on the age, so a reload is asked for exactly when the document
    // yielded a number of months.
    QCOMPARE(res.recarregaGeneros, !variante::nulo(meses));

    // Without a document every document criterion fails; with one none does here.
    const bool semDocumento = variante::nulo(idDia);
    for (const TAnomaliaItem *item : {&r.anomalias.DIA, &r.anomalias.sexo, &r.anomalias.idade, &r.anomalias.raca})
        QCOMPARE(item->desclassificado, semDocumento);
    // A missing document fails the document criteria but is not a pre-slaughter disqualification;
    // among these rows only the anomaly, shown in red, sets this flag.
    QCOMPARE(r.anomalias.desclassificadoPreAbate, cor == CorMensagem::Vermelha);
}

void TstIdentificacao::recusasAntesDoDocumento_data()
{
    // These refusals happen before anything is looked up. They fall into two kinds: a problem with
    // the lot, shown in red, and a missing tag, shown in white with the shortcut moved to F2 so
    // that it can be read.
    QTest::addColumn<bool>("loteEscolhido");
    QTest::addColumn<int>("abatidos");
    QTest::addColumn<QString>("brinco");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<CorMensagem>("cor");
    QTest::addColumn<int>("atalho");
    QTest::newRow("sem lote") << false << 0 << QStringLiteral("1052300111234567")
                              << QStringLiteral("Selecione o Lote para informar o Brinco!") << CorMensagem::Vermelha << int(AtalhoF5);
    // Twenty slaughtered out of twenty: reaching the quantity is enough to close the lot, without
    // exceeding it.
    QTest::newRow("lote esgotado") << true << 20 << QStringLiteral("1052300111234567") << QStringLiteral("Lote Esgotado !")
                                   << CorMensagem::Vermelha << int(AtalhoF5);
    // "?" and blanks count as no tag at all, and the blanks around the "?" are ignored.
    QTest::newRow("interrogação") << true << 0 << QStringLiteral(" ? ") << QStringLiteral("Informe o Número do BRINCO antes!")
                                  << CorMensagem::Branca << int(AtalhoF2);
    QTest::newRow("vazio") << true << 0 << QString() << QStringLiteral("Informe o Número do BRINCO antes!") << CorMensagem::Branca
                           << int(AtalhoF2);
}

void TstIdentificacao::recusasAntesDoDocumento()
{
    QFETCH(bool, loteEscolhido);
    QFETCH(int, abatidos);
    QFETCH(QString, brinco);
    QFETCH(QString, mensagem);
    QFETCH(CorMensagem, cor);
    QFETCH(int, atalho);

    TRegistroAbate r = registroDoLote(101);
    r.quantidadeCbAbatidaLote = abatidos;
    TOperacao op = operacaoComLote();
    op.selecionouLoteAbate = loteEscolhido;
    // Starts from F5 and not from the usual F2, so that the rows expecting F2 prove that
    // ProcessaBrinco moved the shortcut.
    op.atalhoAcionado = AtalhoF5;
    const ResultadoBrinco res = ProcessaBrinco(r, op, kPadrao, m_hoje, brinco);
    QCOMPARE(res.mensagem->texto, mensagem);
    QCOMPARE(res.mensagem->cor, cor);
    QCOMPARE(op.atalhoAcionado, atalho);
    QVERIFY(!op.leuBrinco);
    QVERIFY(!res.documentoConsultado);
    // An early refusal must leave the record without a tag. Together with documentoConsultado
    // being false, this tells it apart from the refusal in brincoJaLido, which comes after the
    // lookup.
    QVERIFY(r.numeroBrinco.isNull());
}

void TstIdentificacao::brincoJaLido_data()
{
    // A loteRegistrado of 0 means that no registration is written before the reading.
    QTest::addColumn<QString>("brinco");
    QTest::addColumn<QVariant>("idDiaRegistrado");
    QTest::addColumn<int>("loteRegistrado");
    QTest::addColumn<int>("loteLido");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("mensagem");

    const QString jaLido = QStringLiteral("Brinco já foi lido");
    // With a document, the repetition is judged by the document and across lots: registered in lot
    // 102, it is refused in lot 101.
    QTest::newRow("documento já abatido hoje em outro lote") << QStringLiteral("1052300111234567") << QVariant(10101) << 102 << 101
                                                             << false << jaLido;
    QTest::newRow("documento abatido ontem não conta") << QStringLiteral("1052300097777777") << QVariant() << 0 << 100 << true
                                                       << QStringLiteral("Brinco OK");
    // Without a document only the tag number is left to compare, and only within the same lot. The
    // same "7001" is refused here and accepted in the next row, where it was registered in lot
    // 102.
    QTest::newRow("brinco sem documento já lido no lote") << QStringLiteral("7001") << QVariant() << 101 << 101 << false << jaLido;
    QTest::newRow("o mesmo brinco em outro lote") << QStringLiteral("7001") << QVariant() << 102 << 101 << true
                                                  << QStringLiteral("D.I.A. Não Localizado!");
    // Acronyms stand for animals without a tag, so several in one lot are normal and must not be
    // refused as repeated.
    QTest::newRow("SB repetido no lote") << QStringLiteral("SB") << QVariant() << 101 << 101 << true
                                         << QStringLiteral("Animal Sem Brinco!");
    QTest::newRow("SBEXP repetido na China") << QStringLiteral("SBEXP") << QVariant() << 103 << 103 << true
                                             << QStringLiteral("Animal sem Brinco - Exportável!");
}

void TstIdentificacao::brincoJaLido()
{
    QFETCH(QString, brinco);
    QFETCH(QVariant, idDiaRegistrado);
    QFETCH(int, loteRegistrado);
    QFETCH(int, loteLido);
    QFETCH(bool, aceito);
    QFETCH(QString, mensagem);

    if (loteRegistrado)
        registra(loteRegistrado, brinco, idDiaRegistrado);
    TRegistroAbate r = registroDoLote(loteLido);
    TOperacao op = operacaoComLote();
    const ResultadoBrinco res = ProcessaBrinco(r, op, loteLido == 103 ? kChina : kPadrao, m_hoje, brinco);
    QCOMPARE(op.leuBrinco, aceito);
    QCOMPARE(res.mensagem->texto, mensagem);
    if (!aceito)
        QCOMPARE(res.mensagem->cor, CorMensagem::Vermelha);
    // The pen classification and the sex rule still run after a refusal.
    QVERIFY(res.documentoConsultado);
}

void TstIdentificacao::preAbateDuasDescricoes()
{
    TRegistroAbate r = registroDoLote(101);
    TOperacao op = operacaoComLote();
    const ResultadoBrinco res = ProcessaBrinco(r, op, kPadrao, m_hoje, QStringLiteral("1052300113333337"));
    QVERIFY(op.leuBrinco);
    // Both reasons are joined in one message, separated by a comma, in the same order as the
    // entries in preAbate.
    QCOMPARE(res.mensagem->texto, QStringLiteral("CARENCIA NAO CUMPRIDA,PROPRIEDADE NAO HABILITADA"));
    QCOMPARE(res.mensagem->cor, CorMensagem::Vermelha);
    QVERIFY(r.anomalias.desclassificadoPreAbate);
    QCOMPARE(r.anomalias.preAbate.size(), 2);
    QCOMPARE(r.anomalias.preAbate.at(0).siglaMotivo, QStringLiteral("CARENCIA"));
    QCOMPARE(r.anomalias.preAbate.at(1).siglaMotivo, QStringLiteral("PROP-NH"));
    QCOMPARE(r.anomalias.preAbate.at(1).resultadoClassificacao, QStringLiteral("NE"));

    // The same reason recorded on the document and on its guide is one reason, one entry.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.historico_anomalia_gta (id_historico_anomalia_gta, id_gta, "
                                    "motivo_desclassificacao, resultado_classificacao) VALUES (90, 1011, 'CARENCIA', 'NE')"));
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.gta SET desclassificado = 1 WHERE id_gta = 1011"));
    // Three rows are behind this result: CARENCIA and PROP-NH from the document and CARENCIA again
    // from guide 1011. QTDE_LINHAS still counts all three, while the returned lines hold each
    // reason once.
    const QVector<LinhaDesclassificacao> linhas = Q_Desclassificacao(101, 10103, QStringLiteral("UE"));
    // The guide is restored before the comparisons because a failing QCOMPARE leaves the function
    // at once. Otherwise guide 1011 would stay disqualified and spoil later tests that read its
    // documents, since init does not touch these tables.
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.gta SET desclassificado = 0 WHERE id_gta = 1011"));
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.historico_anomalia_gta WHERE id_historico_anomalia_gta = 90"));
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(0).QTDE_LINHAS.toInt(), 3);
    QCOMPARE(linhas.at(0).MOTIVOS_AB.toString(), QStringLiteral("CARENCIA,PROP-NH"));
    QCOMPARE(linhas.at(0).DESCRICAO.toString(), QStringLiteral("CARENCIA NAO CUMPRIDA,PROPRIEDADE NAO HABILITADA"));

    // A destination that disqualifies for none of them: "Brinco OK".
    TRegistroAbate mi = registroDoLote(101);
    // Same tag and same recorded reasons; only the destination changes. It decides which reasons
    // count, so preAbate stays empty instead of listing reasons without effect.
    mi.destino.siglaDestinoAbate = QStringLiteral("MI");
    TOperacao op2 = operacaoComLote();
    QCOMPARE(ProcessaBrinco(mi, op2, kPadrao, m_hoje, QStringLiteral("1052300113333337")).mensagem->texto,
             QStringLiteral("Brinco OK"));
    QVERIFY(mi.anomalias.preAbate.isEmpty());
}

void TstIdentificacao::curralSobreDocumento_data()
{
    // The last three columns hold what the pen classification must report as different from the
    // document. Null means that nothing may be reported, either because both agree or because the
    // pen has no classification.
    QTest::addColumn<QString>("brinco");
    QTest::addColumn<QVariant>("sexo");
    QTest::addColumn<QVariant>("codigoIdade");
    QTest::addColumn<QVariant>("raca");

    const QVariant igual;
    QTest::newRow("curral concorda") << QStringLiteral("1052300111234567") << igual << igual << igual;
    // The value handed back is the pen's "M", not the document's "F", so the screen can show both.
    QTest::newRow("curral diz M, documento F") << QStringLiteral("1052300112222227") << QVariant("M") << igual << igual;
    QTest::newRow("curral diz NELORE, documento BRANGUS") << QStringLiteral("1052300114444447") << igual << igual << QVariant(1);
    QTest::newRow("sem classificação no curral") << QStringLiteral("10523006543219") << igual << igual << igual;
}

void TstIdentificacao::curralSobreDocumento()
{
    QFETCH(QString, brinco);
    QFETCH(QVariant, sexo);
    QFETCH(QVariant, codigoIdade);
    QFETCH(QVariant, raca);

    TRegistroAbate r = registroDoLote(101);
    TOperacao op = operacaoComLote();
    const ResultadoBrinco res = ProcessaBrinco(r, op, kPadrao, m_hoje, brinco);
    QVERIFY(op.leuBrinco);
    // Presence is compared first: the optionals may only be dereferenced when they hold a value,
    // which is why the checks below are conditional.
    QCOMPARE(res.sexoCurral.has_value(), !sexo.isNull());
    QCOMPARE(res.codigoIdadeCurral.has_value(), !codigoIdade.isNull());
    QCOMPARE(res.racaCurral.has_value(), !raca.isNull());
    if (res.sexoCurral)
        QVERIFY(variante::iguais(*res.sexoCurral, sexo));
    if (res.racaCurral)
        QVERIFY(variante::iguais(*res.racaCurral, raca));
}

// Reads three tags into the same record, and the order matters: the second and third steps are
// about what happens to the values left by the first.
void TstIdentificacao::propostaDoDocumentoOuMantida()
{
    TRegistroAbate r = registroDoLote(101);
    TOperacao op = operacaoComLote();
    ResultadoBrinco res = ProcessaBrinco(r, op, kPadrao, m_hoje, QStringLiteral("1052300114444447"));
    QVERIFY(res.mostraProposta);
    QCOMPARE(r.sexo.value.toString(), QStringLiteral("M"));
    QCOMPARE(r.idade.codigoFaixa.toString(), QStringLiteral("3"));
    QCOMPARE(r.idade.meses.toInt(), 34);
    // The proposal follows the document even though the pen says otherwise for this tag.
    // curralSobreDocumento shows that the pen's breed arrives separately, in racaCurral.
    QCOMPARE(r.raca.descricao.toString(), QStringLiteral("BRANGUS"));

    // A pseudo-identifier leaves the proposal as the reset left it ...
    op = operacaoComLote();
    res = ProcessaBrinco(r, op, kPadrao, m_hoje, QStringLiteral("SB"));
    // No proposal is shown, so the caller must not take the breed and age still in the record for
    // data of this animal; the document id, by contrast, is cleared.
    QVERIFY(!res.mostraProposta);
    QCOMPARE(r.raca.descricao.toString(), QStringLiteral("BRANGUS"));
    QCOMPARE(r.idade.codigoFaixa.toString(), QStringLiteral("3"));
    QVERIFY(r.DIA.idDIA.isNull());

    // ... while an ear tag without document empties it.
    op = operacaoComLote();
    res = ProcessaBrinco(r, op, kPadrao, m_hoje, QStringLiteral("7001"));
    QVERIFY(res.mostraProposta);
    QVERIFY(r.sexo.value.isNull());
    QVERIFY(r.idade.codigoFaixa.isNull());
    QVERIFY(r.idade.idFaixa.isNull());
    QVERIFY(r.raca.idRaca.isNull());
    QVERIFY(!res.recarregaGeneros);
}

void TstIdentificacao::idadeSemFaixa()
{
    TRegistroAbate r = registroDoLote(101);
    TOperacao op = operacaoComLote();
    // A document of 22 months (band 2) leaves the genders of band 2 under key 10.
    QVERIFY(ProcessaBrinco(r, op, kPadrao, m_hoje, QStringLiteral("0523001166666661")).recarregaGeneros);
    // Having three rows first gives the final count of 0 its meaning: they must have been removed
    // by the second reading, not merely never written.
    QCOMPARE(clausulaIn10(), 3);

    op = operacaoComLote();
    ResultadoBrinco res;
    // An age outside every band must not raise an exception. If one comes, its own message is
    // reported as the failure instead of letting it escape from the test slot.
    try {
        res = ProcessaBrinco(r, op, kPadrao, m_hoje, QStringLiteral("1052300117171717"));
    } catch (const Excecao &e) {
        QFAIL(qPrintable(e.mensagem()));
    }
    QCOMPARE(res.mensagem->texto, QStringLiteral("Brinco OK"));
    QVERIFY(op.leuBrinco);
    // The negative months are kept as they are; only the band id and code stay null, both in the
    // document and in the proposal.
    QVERIFY(r.DIA.idade.meses.toInt() < 0);
    QVERIFY(r.DIA.idade.idFaixa.isNull());
    QVERIFY(r.DIA.idade.codigoFaixa.isNull());
    QVERIFY(r.idade.idFaixa.isNull());
    // The gender list is reloaded, and offers nothing until an age code is typed.
    QVERIFY(res.recarregaGeneros);
    QCOMPARE(clausulaIn10(), 0);
}

void TstIdentificacao::atalhoAposBrinco_data()
{
    // Covers which shortcut follows an ear tag. The badge comes next (F4) only if the tag was
    // accepted, the badge is read at point 1, the method is "C" and no badge has been read yet.
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QVariant>("ponto");
    QTest::addColumn<QVariant>("metodo");
    QTest::addColumn<bool>("leuCracha");
    QTest::addColumn<int>("atalho");
    QTest::newRow("crachá neste ponto") << true << QVariant(1) << QVariant("C") << false << int(AtalhoF4);
    // With the badge already read, or with method "E" in the next row, that step is skipped and
    // the shortcut goes straight to F5.
    QTest::newRow("crachá já lido") << true << QVariant(1) << QVariant("C") << true << int(AtalhoF5);
    QTest::newRow("etiqueta neste ponto") << true << QVariant(1) << QVariant("E") << false << int(AtalhoF5);
    QTest::newRow("crachá no 2º ponto: fica") << true << QVariant(2) << QVariant("C") << false << int(AtalhoF2);
    // A missing parameter is treated like a badge read at another point: the shortcut stays at F2.
    QTest::newRow("sem parâmetro: fica") << true << QVariant() << QVariant("C") << false << int(AtalhoF2);
    QTest::newRow("brinco recusado: fica") << false << QVariant(1) << QVariant("C") << false << int(AtalhoF2);
}

void TstIdentificacao::atalhoAposBrinco()
{
    QFETCH(bool, aceito);
    QFETCH(QVariant, ponto);
    QFETCH(QVariant, metodo);
    QFETCH(bool, leuCracha);
    QFETCH(int, atalho);
    TOperacao op = operacaoComLote();
    // Set directly instead of through ProcessaBrinco, so that only the choice of the next shortcut
    // is tested here.
    op.leuBrinco = aceito;
    op.leuCracha = leuCracha;
    TParametros p;
    p.pontoLeituraCracha = ponto;
    p.metodoIdentificaAnimalAbate = metodo;
    QCOMPARE(AtalhoAposBrinco(op, p), atalho);
}

// ---- Badge and RFID ---------------------------------------------------------------------------

void TstIdentificacao::processaCracha_data()
{
    QTest::addColumn<bool>("leuBrinco");
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QString>("cracha");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QVariant>("numeroCracha");
    QTest::addColumn<int>("atalho");
    QTest::addColumn<QString>("mensagem");

    // Reading a badge before the ear tag sends the operator back to F2 and stores no badge number.
    QTest::newRow("antes do brinco") << false << QStringLiteral("C") << QStringLiteral("0100") << false << QVariant() << int(AtalhoF2)
                                     << QStringLiteral("Informe o BRINCO para poder continuar!");
    // With method "E" the badge is ignored without a message: nothing is stored, yet the panels
    // are reset and the shortcut moves on to F5, just as after an accepted badge.
    QTest::newRow("por etiqueta: ignorado") << true << QStringLiteral("E") << QStringLiteral("0042") << false << QVariant()
                                            << int(AtalhoF5) << QString();
    QTest::newRow("crachá livre") << true << QStringLiteral("C") << QStringLiteral("0100") << true << QVariant("0100")
                                  << int(AtalhoF5) << QString();
    // The shortcut stays at F4 so that another badge can be read. The %1 in the message is
    // replaced by the slaughter date when the texts are compared.
    QTest::newRow("crachá já lido hoje") << true << QStringLiteral("C") << QStringLiteral("0042") << false << QVariant()
                                         << int(AtalhoF4) << QStringLiteral("Crachá já lido nesta data de abate (%1) !");
}

void TstIdentificacao::processaCracha()
{
    QFETCH(bool, leuBrinco);
    QFETCH(QString, metodo);
    QFETCH(QString, cracha);
    QFETCH(bool, aceito);
    QFETCH(QVariant, numeroCracha);
    QFETCH(int, atalho);
    QFETCH(QString, mensagem);

    // Badge 0042 is registered in lot 102 and read in lot 101, so the refusal shows that a badge
    // counts once per slaughter date, whatever the lot.
    registra(102, QStringLiteral("7002"), QVariant(), QStringLiteral("0042"));
    TRegistroAbate r = registroDoLote(101);
    TOperacao op = operacaoComLote();
    op.leuBrinco = leuBrinco;
    // Starts as already read, so that the rows that are not accepted prove that ProcessaCracha
    // clears the flag.
    op.leuCracha = true;
    op.atalhoAcionado = AtalhoF4;
    TParametros p;
    p.pontoLeituraCracha = 1;
    p.metodoIdentificaAnimalAbate = metodo;

    const ResultadoCracha res = ProcessaCracha(r, op, p, m_hoje, cracha);
    QCOMPARE(op.leuCracha, aceito);
    QCOMPARE(r.numeroCracha, numeroCracha);
    QCOMPARE(op.atalhoAcionado, atalho);
    if (mensagem.isEmpty()) {
        QVERIFY(!res.mensagem);
        QVERIFY(res.resetaPaineis);
    } else {
        QCOMPARE(res.mensagem->texto, mensagem.contains(u'%') ? mensagem.arg(m_hoje.toString(QStringLiteral("dd/MM/yyyy")))
                                                             : mensagem);
    }
}

void TstIdentificacao::verificaRFIDLote_data()
{
    // Unlike the badge, an RFID tag is compared only within its own lot, and only while the second
    // reader is active. A record without a tag is always free.
    QTest::addColumn<int>("ativaLeitor2");
    QTest::addColumn<int>("lote");
    QTest::addColumn<QVariant>("tag");
    QTest::addColumn<bool>("livre");

    QTest::newRow("já lido no lote") << 1 << 101 << QVariant("982000123456789") << false;
    QTest::newRow("lido em outro lote") << 1 << 102 << QVariant("982000123456789") << true;
    QTest::newRow("identificador novo") << 1 << 101 << QVariant("982000999999999") << true;
    QTest::newRow("sem leitura RFID") << 1 << 101 << QVariant() << true;
    QTest::newRow("segundo leitor inativo: não compara") << 0 << 101 << QVariant("982000123456789") << true;
}

void TstIdentificacao::verificaRFIDLote()
{
    QFETCH(int, ativaLeitor2);
    QFETCH(int, lote);
    QFETCH(QVariant, tag);
    QFETCH(bool, livre);

    registra(101, QStringLiteral("7003"), QVariant(), QString(), QStringLiteral("982000123456789"));
    TRegistroAbate r = registroDoLote(lote);
    r.tagRFID = tag;
    TOperacao op = operacaoComLote();
    // Starts as true so that a free tag has to clear the error, not just leave it alone.
    op.erroLeituraRFID = true;
    QCOMPARE(VerificaRFIDLote(r, op, ativaLeitor2), livre);
    QCOMPARE(op.erroLeituraRFID, !livre);
    // A repeated tag is also wiped from the record, so it cannot reach the confirmation by
    // mistake; a free one stays as read.
    QCOMPARE(r.tagRFID, livre ? tag : QVariant());
}

// Runs the tests without a graphical application. The .moc include below it is needed because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstIdentificacao)
#include "tst_identificacao.moc"
