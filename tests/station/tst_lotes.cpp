/*
 * Exercises the lot and numbering functions declared in station/Lotes.h against a real PostgreSQL
 * test database, checking their results and, for the heaviest queries, how many rows their plans
 * read. DiaAbate writes orders, lots, receipts and registrations for a test day, and the tests
 * then call functions such as PesquisaLotes, LoteDaEscala or ProximaSequenciaAbate for that day.
 * The tests share one database and the global connection set up in initTestCase, so they stay
 * apart by using their own days and ids, and they put back the demo rows they change. Data
 * functions may use ids that initTestCase stored, because QtTest runs it before them. The plan
 * test builds one large day on first use, runs each query as a prepared statement and feeds the
 * JSON plan to somaLeituras.
 */
#include "database/AdaptadorSql.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "station/Lotes.h"
#include "station/dados/Identificacao.h"
#include "support/BancoTeste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Builds a PostgreSQL date literal such as DATE '2031-01-11'. The date must be valid: an invalid
// QDate formats to an empty string, which PostgreSQL does not accept as a date.
QString sqlData(const QDate &d) { return QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate)); }

// The value goes into the SQL without quotes, so it suits numbers and null only. A null QVariant
// becomes the keyword NULL, which is how a test asks for a lot without destination or a
// registration without age band.
QString sqlValor(const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// Lots and registrations of test days, written through the superuser connection with ids far
// above the demo's. Every lot gets one receipt whose items (species 1 male, 3 female) are
// allotted to pen 1.
class DiaAbate
{
public:
    // The ids of the three main rows behind one lot, returned so that a test can register animals
    // on it, attach guides to its receipt or update its order afterwards.
    struct Lote
    {
        int id;
        int recebimento;
        int ordem;
    };

    // The database is kept by reference, so it must outlive this object.
    DiaAbate(const BancoTeste &banco, const QDate &data) : m_banco(banco), m_data(data) {}

    QDate data() const { return m_data; }

    // dataOrdem: the purchase order's slaughter date; dataLote: the lot's date (both default
    // to the day's).
    Lote lote(int empresa, int numero, const QVariant &sequencia, int machos, int femeas = 0,
              const QVariant &destino = 1, QDate dataOrdem = {}, QDate dataLote = {})
    {
        // A braced list is evaluated from left to right, so the lot gets the lowest id, then the
        // receipt, then the order. The three ids come from one counter and differ even across
        // tables.
        const Lote l{proximoId(), proximoId(), proximoId()};
        // The order is written first because the lot and the receipt both carry its id. Its date
        // can differ from the lot's, which lets a test show which of the two dates a query goes
        // by.
        m_banco.executa(QStringLiteral("INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) "
                                       "VALUES (%1, %2, %3)")
                            .arg(l.ordem).arg(empresa).arg(sqlData(dataOrdem.isValid() ? dataOrdem : m_data)));
        m_banco.executa(QStringLiteral("INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
                                       "sequencia, id_destino_abate) VALUES (%1, %2, %3, %4, %5, %6)")
                            .arg(l.id).arg(l.ordem).arg(numero).arg(sqlData(dataLote.isValid() ? dataLote : m_data),
                                                                    sqlValor(sequencia), sqlValor(destino)));
        m_banco.executa(QStringLiteral("INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) "
                                       "VALUES (%1, %2)").arg(l.recebimento).arg(l.ordem));
        // A quantity of zero writes no item at all, so a lot without females has no female row to
        // sum. For lote(1, 4, 1, 6, 2) the loop writes 6 heads of species 1 and 2 of species 3,
        // which makes 8 heads.
        for (const auto &[especie, quantidade] : {std::pair{1, machos}, std::pair{3, femeas}}) {
            if (quantidade == 0)
                continue;
            const int item = proximoId();
            m_banco.executa(QStringLiteral("INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, "
                                           "id_recebimento_gado, id_especie_gado, quantidade) VALUES (%1, %2, %3, %4)")
                                .arg(item).arg(l.recebimento).arg(especie).arg(quantidade));
            // The whole item is allotted to the pen, so the heads in the pens equal the heads
            // received.
            m_banco.executa(QStringLiteral("INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
                                           "id_curral, id_item_recebimento_gado, quantidade) VALUES (%1, %2, 1, %3, %4)")
                                .arg(proximoId()).arg(l.id).arg(item).arg(quantidade));
        }
        return l;
    }

    // Registrations with the sequences de..ate (one when ate is 0).
    void registra(int lote, int empresa, int de, int ate = 0, QDate data = {}, const QVariant &idIdade = 3,
                  const QVariant &procedenciaCalha = {})
    {
        if (ate == 0)
            ate = de;
        // One statement writes the whole range. For 31 to 50, proximoId(20) returns some N, and N
        // + g - 31 gives the ids N to N + 19, so ids rise together with the sequences. Tests that
        // select by id rely on that. Every animal is registered as male with the ear tag B plus
        // its sequence, whatever the lot holds.
        m_banco.executa(QStringLiteral("INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                                       "id_lote_abate, sequencia_abate, numero_brinco, sexo, id_idade, procedencia_calha) "
                                       "SELECT %1 + g - %7, %2, %3, %4, g, 'B' || g, 'M', %5, %6 FROM generate_series(%7, %8) g")
                            .arg(proximoId(ate - de + 1))
                            .arg(sqlData(data.isValid() ? data : m_data))
                            .arg(empresa)
                            .arg(lote)
                            .arg(sqlValor(idIdade), sqlValor(procedenciaCalha))
                            .arg(de)
                            .arg(ate));
    }

    // Returns the first of a block of consecutive ids and moves the counter one past the block,
    // leaving a gap of one. Starting at 1000000, a call for one id returns 1000000 and the next
    // call returns 1000002.
    int proximoId(int quantos = 1)
    {
        const int id = s_id;
        s_id += quantos + 1;
        return id;
    }

private:
    const BancoTeste &m_banco;
    QDate m_data;
    // Static, so that the days of different tests draw from the same counter and never reuse an id
    // in the shared database.
    static inline int s_id = 1000000;
};

// What a plan read: from REGISTRO_ABATE its rows returned or thrown away, over every loop, and
// the scans of it that used no index; from LOTE_ABATE and ORDEM_COMPRA_GADO, which hold the other
// days' rows, the most rows one node read.
struct LeituraRegistros
{
    // A double because the numbers in a JSON plan are read as doubles and the rows of a node are
    // averages over its loops.
    double linhas = 0;
    // The node types of the offending scans, kept as text so that a failing test can name them.
    QStringList semIndice;
    // A maximum rather than a sum: many small reads of these tables are acceptable, one node
    // running through the other days is not.
    double maiorOutra = 0;
    QString tabelaMaiorOutra;
};

// Adds one plan node to the totals and then descends into its children, so a call on the root node
// covers the whole tree. The caller passes a fresh LeituraRegistros, as nothing is reset here.
void somaLeituras(const QJsonObject &no, LeituraRegistros &leitura)
{
    const QString tabela = no.value(QStringLiteral("Relation Name")).toString();
    // PostgreSQL reports the row figures per loop, hence the multiplication: 2 loops with 3 rows
    // returned and 1 filtered out count as 8 rows read. A key that a node lacks reads as 0, so
    // nodes without a filter need no special case.
    const double linhas = no.value(QStringLiteral("Actual Loops")).toDouble()
                          * (no.value(QStringLiteral("Actual Rows")).toDouble()
                             + no.value(QStringLiteral("Rows Removed by Filter")).toDouble()
                             + no.value(QStringLiteral("Rows Removed by Index Recheck")).toDouble());
    if (tabela == QLatin1String("registro_abate")) {
        leitura.linhas += linhas;
        const QString tipo = no.value(QStringLiteral("Node Type")).toString();
        // "Index Scan" and "Index Only Scan" both pass the prefix test. A bitmap scan names its
        // table on the heap node, not on the index node below it, so the heap node has to be
        // accepted by its own name. A "Seq Scan" ends up in the list.
        if (!tipo.startsWith(QLatin1String("Index")) && tipo != QLatin1String("Bitmap Heap Scan"))
            leitura.semIndice << tipo;
    } else if ((tabela == QLatin1String("lote_abate") || tabela == QLatin1String("ordem_compra_gado"))
               && linhas > leitura.maiorOutra) {
        leitura.maiorOutra = linhas;
        leitura.tabelaMaiorOutra = tabela;
    }
    // A leaf has no "Plans" key, which reads as an empty array and ends the recursion.
    for (const QJsonValue filho : no.value(QStringLiteral("Plans")).toArray())
        somaLeituras(filho.toObject(), leitura);
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The test object lives through the whole run, so
// its members carry state from one slot to the next.
class TstLotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void copiaLinhaLote();
    void pesquisaLotesDaDemo_data();
    void pesquisaLotesDaDemo();
    void pesquisaLotesOrdemEContagemDoDia();
    void loteDaEscala_data();
    void loteDaEscala();
    void loteAbateContaQualquerData();
    void sequenciaPorLote_data();
    void sequenciaPorLote();
    void sequenciaDoDia_data();
    void sequenciaDoDia();
    void siglasRastreabilidade_data();
    void siglasRastreabilidade();
    void siglaSemLinhaMantemTexto();
    void gta_data();
    void gta();
    void sequenciasGeradas();
    void sequenciasGeradasAPartirDe();
    void datasComHoraDoDia();
    void diaGrandeLeiturasLimitadas_data();
    void diaGrandeLeiturasLimitadas();
    void erroDoBancoSobe();

private:
    // Days ten apart, so that a neighbouring date of one test is no other test's day.
    DiaAbate novoDia() { return DiaAbate(*m_banco, QDate(2031, 1, 1).addDays(10 * m_dias++)); }
    // The demo's dates are read from the database, not written here. Lot 101 stands for the demo's
    // current day.
    QDate hojeDaDemo() const { return m_banco->valor(QStringLiteral("SELECT data::date FROM vorta_pec.lote_abate WHERE id_lote_abate = 101")).toDate(); }

    // Returns the date of the large day, writing its rows on the first call.
    QDate diaGrande();

    // The DiaAbate objects hold references to this database, so it is created before the first of
    // them and stays in place until the test object is destroyed.
    std::unique_ptr<BancoTeste> m_banco;
    // Stays invalid until the large day has been written completely.
    QDate m_diaGrande;
    // The number of days handed out so far. It gives the first day as 2031-01-01 and the second as
    // 2031-01-11.
    int m_dias = 0;
    // This id and the next are set in initTestCase and read when the data functions build their
    // rows.
    int m_loteSemDestino = 0;
    int m_loteGuiaComFaixaNula = 0;
};

void TstLotes::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("lotes"));
    // The functions under test take no connection argument, so the global one has to be in place
    // before the first of them is called.
    m_banco->instalaConexaoGlobal(QStringLiteral("1"));

    DiaAbate dia = novoDia();
    // The null destination reaches the table as NULL. The siglas test uses this lot for a missing
    // destination, the guide test for a lot without guides.
    m_loteSemDestino = dia.lote(1, 1, 1, 5, 0, QVariant()).id;
    // A guide with a missing band: the totals still add the other bands.
    const DiaAbate::Lote l = dia.lote(1, 2, 2, 4, 1);
    m_loteGuiaComFaixaNula = l.id;
    const int guia = dia.proximoId();
    // The bands match the lot's 4 males and 1 female, so the totals expected in gta_data are 4 and
    // 1 even though one male band is NULL. The bands not named here keep the table's defaults.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, numero_gta, faixa1_m, faixa3_m, faixa2_f) "
                                    "VALUES (%1, %2, 'T1', NULL, 4, 1)").arg(guia).arg(l.recebimento));
    // The same number serves as the document's own id and as the guide's id: a single arg() fills
    // both %1 markers. This one document is the 1 expected in the "faixa nula" row.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta) VALUES (%1, '1052300990000017', %1)")
                         .arg(guia));
}

void TstLotes::cleanupTestCase()
{
    // The global connection goes before the test database, which is only released with the test
    // object. The pointer is then cleared so that nothing still refers to the deleted object.
    delete Global_Library;
    Global_Library = nullptr;
}

// Needs no rows: it fills a lot line by hand and checks the copy field by field, first with a line
// and then without one.
void TstLotes::copiaLinhaLote()
{
    LinhaLote l;
    l.ID_ORDEM_COMPRA_GADO = 1001;
    l.ID_LOTE_ABATE = 101;
    l.NUMERO_LOTE = 58;
    l.QUANTIDADE_CABECAS = 12;
    l.QUANTIDADE_CABECAS_ABATIDAS = 3;
    l.SEQUENCIA_LOTE = 1;
    l.SIGLA_DESTINO_REBAIXADA = QStringLiteral("CHN");
    l.EXIGENCIA_CRONOLOGIA = 1;
    // The lower month limit is 0, a real value. It must arrive as 0, which the comparison below
    // tells apart from a null.
    l.MES_MININO_CRONOLOGIA = 0;
    l.MES_MAXIMO_CRONOLOGIA = 30;
    l.MOTIVO_DESCLASS_CRONOLOGIA = QStringLiteral("CRONOL");
    l.QTDE_MACHO = 8;
    l.QTDE_FEMEA = 4;

    TRegistroAbate r;
    r.numeroBrinco = QStringLiteral("123"); // not a lot field
    CopiaLinhaLote(l, r);
    QCOMPARE(r.idOrdemCompraGado, QVariant(1001));
    QCOMPARE(r.idLoteAbate, QVariant(101));
    QCOMPARE(r.numeroLoteAbate, QVariant(58));
    QCOMPARE(r.quantidadeCbLote, QVariant(12));
    QCOMPARE(r.quantidadeCbAbatidaLote, QVariant(3));
    QCOMPARE(r.sequenciaLote, QVariant(1));
    // The line has a single acronym, and the copy puts it in both destination fields.
    QCOMPARE(r.destino.siglaDestinoAbate, QVariant(QStringLiteral("CHN")));
    QCOMPARE(r.destino.siglaDestinoRebaixada, QVariant(QStringLiteral("CHN")));
    QCOMPARE(r.destino.exigenciaCronologia, QVariant(1));
    QCOMPARE(r.destino.mesMinimoCronologia, QVariant(0));
    QCOMPARE(r.destino.mesMaximoCronologia, QVariant(30));
    QCOMPARE(r.destino.motivoDesclassCronologia, QVariant(QStringLiteral("CRONOL")));
    QCOMPARE(r.qtdeMachoRecebimento, QVariant(8));
    QCOMPARE(r.qtdeFemeaRecebimento, QVariant(4));

    // The record still holds the values of the first copy, so the null checks show that a missing
    // line clears the lot's fields and does not leave the previous lot in place. The ear tag must
    // survive both copies.
    CopiaLinhaLote(std::nullopt, r);
    for (const QVariant *campo : {&r.idOrdemCompraGado, &r.idLoteAbate, &r.numeroLoteAbate, &r.quantidadeCbLote,
                                  &r.quantidadeCbAbatidaLote, &r.sequenciaLote, &r.destino.siglaDestinoAbate,
                                  &r.destino.siglaDestinoRebaixada, &r.destino.exigenciaCronologia,
                                  &r.destino.mesMinimoCronologia, &r.destino.mesMaximoCronologia,
                                  &r.destino.motivoDesclassCronologia, &r.qtdeMachoRecebimento, &r.qtdeFemeaRecebimento})
        QVERIFY(campo->isNull());
    QCOMPARE(r.numeroBrinco, QVariant(QStringLiteral("123")));
}

void TstLotes::pesquisaLotesDaDemo_data()
{
    QTest::addColumn<int>("empresa");
    // The index of the expected line in the result, counted from 0. The lot's schedule position is
    // expected to be one more than it, so the rows also check the order.
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("curral");
    QTest::addColumn<QString>("pecuarista");
    QTest::addColumn<QString>("procedencia");
    QTest::addColumn<QString>("rastreado");
    QTest::addColumn<int>("cabecas");
    QTest::addColumn<int>("machos");
    QTest::addColumn<int>("femeas");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("especie");

    QTest::newRow("dono da ordem") << 1 << 0 << 58 << "03, 04" << "AGROPECUARIA SANTA FE LTDA" << "FAZENDA SANTA FE"
                                   << "RASTR." << 12 << 8 << 4 << "UE" << "BOI GORDO, VACA GORDA";
    QTest::newRow("dono do próprio lote") << 1 << 1 << 59 << "05, 06" << "PEDRO HENRIQUE SOUZA" << "FAZENDA SANTA FE"
                                          << QString() << 8 << 2 << 6 << "MI"
                                          << "BOI GORDO, NOVILHA PRECOCE, VACA GORDA";
    QTest::newRow("assessor, propriedade do lote, sem fêmeas")
        << 1 << 2 << 60 << "07, 08" << "MARCOS ANTONIO LIMA" << "FAZENDA PRIMAVERA - CUIABA/MT" << "RASTR." << 20 << 20 << 0
        << "CHN" << "BOI GORDO, NOVILHO PRECOCE";
    // This is the demo lot with id 203. The schedule and the lookup by id must give the same
    // acronym for it, which loteAbateContaQualquerData checks.
    QTest::newRow("destino perdido pelas guias") << 2 << 2 << 14 << "13" << "FAZENDAS REUNIDAS BOA VISTA S/A"
                                                 << "FAZENDA PRIMAVERA" << "RASTR." << 15 << 15 << 0 << "CHN"
                                                 << "BOI GORDO, TOURO";
}

void TstLotes::pesquisaLotesDaDemo()
{
    QFETCH(int, empresa);
    QFETCH(int, linha);
    const QVector<LinhaPesquisaLote> linhas = PesquisaLotes(empresa, hojeDaDemo());
    // Has to come before the access by index: a failing QCOMPARE leaves the function, so at(linha)
    // is not reached with too few lines.
    QCOMPARE(linhas.size(), 3);
    const LinhaPesquisaLote &l = linhas.at(linha);
    QTEST(l.lote.NUMERO_LOTE.toInt(), "numero");
    QCOMPARE(l.lote.SEQUENCIA_LOTE.toInt(), linha + 1);
    QTEST(l.CURRAL.toString(), "curral");
    QTEST(l.PECUARISTA.toString(), "pecuarista");
    QTEST(l.PROCEDENCIA.toString(), "procedencia");
    QTEST(l.DESCRICAO_RASTREADO.toString(), "rastreado");
    QTEST(l.lote.QUANTIDADE_CABECAS.toInt(), "cabecas");
    // The demo's current day has no registrations. A test that adds one has to remove it again.
    QCOMPARE(l.lote.QUANTIDADE_CABECAS_ABATIDAS.toInt(), 0);
    QTEST(l.lote.QTDE_MACHO.toInt(), "machos");
    QTEST(l.lote.QTDE_FEMEA.toInt(), "femeas");
    // A null would also read as 0 through toInt(), so lot 60, which has no females, needs this
    // separate check that the value is a real zero.
    QVERIFY(!l.lote.QTDE_FEMEA.isNull());
    QTEST(l.lote.SIGLA_DESTINO_REBAIXADA.toString(), "sigla");
    QTEST(l.ESPECIE.toString(), "especie");
}

// Checks which lots the search lists, in what order, and which registrations it counts for them.
void TstLotes::pesquisaLotesOrdemEContagemDoDia()
{
    DiaAbate dia = novoDia();
    const int l7 = dia.lote(1, 7, 2, 5).id;
    // Lots 9 and 8 share schedule position 1 and 9 is written first, so finding 8 ahead of 9 shows
    // that ties do not follow the order of insertion. Lot 7 was written before both and comes last
    // because its position is 2.
    dia.lote(1, 9, 1, 5);
    const int l8 = dia.lote(1, 8, 1, 5).id;
    dia.lote(2, 1, 1, 5);                                           // another company
    // The order has today's date and only the lot is dated tomorrow, so its absence from the
    // result shows that the lot's own date decides.
    dia.lote(1, 2, 1, 5, 0, 1, dia.data(), dia.data().addDays(1));  // the next day's lot
    dia.registra(l8, 1, 1, 2);
    dia.registra(l8, 1, 1, 0, dia.data().addDays(-1)); // another date: not counted here
    dia.registra(l7, 1, 3);

    // The company is passed as text here and as a number in other tests. Both forms must find the
    // same lots.
    const QVector<LinhaPesquisaLote> linhas = PesquisaLotes(QStringLiteral("1"), dia.data());
    QList<int> numeros, abatidas;
    for (const LinhaPesquisaLote &l : linhas) {
        numeros << l.lote.NUMERO_LOTE.toInt();
        abatidas << l.lote.QUANTIDADE_CABECAS_ABATIDAS.toInt();
    }
    QCOMPARE(numeros, (QList<int>{8, 9, 7}));
    QCOMPARE(abatidas, (QList<int>{2, 0, 1}));
    QVERIFY(linhas.at(0).lote.ID_LOTE_ABATE.toInt() == l8);

    // The day before does have a registration of lot 8 but no lot of its own, so registrations
    // alone must not bring a lot into the list.
    QVERIFY(PesquisaLotes(1, dia.data().addDays(-1)).isEmpty());
}

// Lots of 30, 20 and 25 heads scheduled 1, 2, 3: windows 1-30, 31-50, 51-75.
void TstLotes::loteDaEscala_data()
{
    QTest::addColumn<int>("registrados");
    QTest::addColumn<int>("outraEmpresa");     // a sequence of company 2 on the date (0: none)
    // 0 takes the highest sequence of all companies, any other value only that company's.
    QTest::addColumn<int>("empresaSequencia");
    QTest::addColumn<int>("lote");             // 0: no lot
    QTest::addColumn<int>("abatidas");

    QTest::newRow("dia vazio") << 0 << 0 << 1 << 1 << 0;
    // The next number decides the lot: after 29 registrations it is 30, still inside 1-30, and
    // after 30 it is 31, which opens the second window with nothing slaughtered yet.
    QTest::newRow("29 registros") << 29 << 0 << 1 << 1 << 29;
    QTest::newRow("30 registros: segundo lote") << 30 << 0 << 1 << 2 << 0;
    QTest::newRow("49 registros") << 49 << 0 << 1 << 2 << 19;
    QTest::newRow("50 registros: terceiro lote") << 50 << 0 << 1 << 3 << 0;
    // The next number would be 76, beyond the last window, so no lot is expected.
    QTest::newRow("escala esgotada") << 75 << 0 << 1 << 0 << 0;
    // Company 1 stands at 10 and company 2 at 40. Over all companies the next number is 41, which
    // falls in lot 2's window. In the row below, company 1 alone gives 11, which stays in lot 1
    // with its 10 registrations.
    QTest::newRow("todas as empresas contam") << 10 << 40 << 0 << 2 << 0;
    QTest::newRow("só a empresa conta") << 10 << 40 << 1 << 1 << 10;
}

void TstLotes::loteDaEscala()
{
    QFETCH(int, registrados);
    QFETCH(int, outraEmpresa);
    QFETCH(int, empresaSequencia);
    QFETCH(int, lote);

    DiaAbate dia = novoDia();
    // The 20 males and 10 females make the window of 30. The destinations of the three lots are 1,
    // 3 and 2, which give the acronyms UE, MI and CHN checked at the end.
    const int l1 = dia.lote(1, 1, 1, 20, 10, 1).id;
    const int l2 = dia.lote(1, 2, 2, 20, 0, 3).id;
    const int l3 = dia.lote(1, 3, 3, 25, 0, 2).id;
    // Also in position 1. If its 50 heads were added to company 1's schedule, the windows would
    // move.
    const int outro = dia.lote(2, 9, 1, 50).id;                         // company 2's schedule
    // Position 0 with 100 heads, and an order dated today: chosen by the order's date, it would
    // come first and cover the numbers 1 to 100.
    dia.lote(1, 8, 0, 100, 0, 1, dia.data(), dia.data().addDays(1));  // the next day's lot
    // If the date were ignored, this 999 would put the schedule past its end in every row.
    dia.registra(l1, 1, 999, 0, dia.data().addDays(-1));               // the day before
    const int limites[] = {30, 50, 75};
    const int lotes[] = {l1, l2, l3};
    // Spreads the registrations over the lots by window. With 49 it writes 1-30 for the first lot
    // and 31-49 for the second, then stops because 51 is above 49. The next start is taken from
    // limites[i] before i advances, so the order of the two steps matters.
    for (int i = 0, de = 1; i < 3 && de <= registrados; de = limites[i] + 1, ++i)
        dia.registra(lotes[i], 1, de, qMin(registrados, limites[i]));
    if (outraEmpresa)
        dia.registra(outro, 2, outraEmpresa);

    const std::optional<LinhaLote> l = LoteDaEscala(1, dia.data(), empresaSequencia);
    // The row for a used-up schedule ends here, because the checks below read the line.
    if (lote == 0) {
        QVERIFY(!l);
        return;
    }
    QVERIFY(l);
    QCOMPARE(l->NUMERO_LOTE.toInt(), lote);
    QCOMPARE(l->SEQUENCIA_LOTE.toInt(), lote);
    QCOMPARE(l->ID_LOTE_ABATE.toInt(), lotes[lote - 1]);
    QTEST(l->QUANTIDADE_CABECAS_ABATIDAS.toInt(), "abatidas");
    const int cabecas[] = {30, 20, 25};
    QCOMPARE(l->QUANTIDADE_CABECAS.toInt(), cabecas[lote - 1]);
    const char *siglas[] = {"UE", "MI", "CHN"};
    QCOMPARE(l->SIGLA_DESTINO_REBAIXADA.toString(), QString::fromLatin1(siglas[lote - 1]));
    // The chronology values are checked on the first lot only, whose destination is 1.
    if (lote == 1) {
        QCOMPARE(l->QTDE_MACHO.toInt(), 20);
        QCOMPARE(l->QTDE_FEMEA.toInt(), 10);
        QCOMPARE(l->EXIGENCIA_CRONOLOGIA.toInt(), 1);
        QCOMPARE(l->MES_MAXIMO_CRONOLOGIA.toInt(), 30);
        QCOMPARE(l->MOTIVO_DESCLASS_CRONOLOGIA.toString(), QStringLiteral("CRONOL"));
    }
}

// LoteAbate looks a lot up by its id and has no day to go by, so its count covers every date: 3
// registrations today and 2 tomorrow make 5.
void TstLotes::loteAbateContaQualquerData()
{
    DiaAbate dia = novoDia();
    const int l = dia.lote(1, 4, 1, 6, 2).id;
    dia.registra(l, 1, 1, 3);
    dia.registra(l, 1, 1, 2, dia.data().addDays(1));
    const std::optional<LinhaLote> linha = LoteAbate(l);
    QVERIFY(linha);
    QCOMPARE(linha->QUANTIDADE_CABECAS_ABATIDAS.toInt(), 5);
    QCOMPARE(linha->QUANTIDADE_CABECAS.toInt(), 8);
    QCOMPARE(linha->QTDE_MACHO.toInt(), 6);
    QCOMPARE(linha->QTDE_FEMEA.toInt(), 2);
    QCOMPARE(linha->NUMERO_LOTE.toInt(), 4);

    // Lot 14 lost its destination (every guide carries ERAS): China's acronym, the chronology
    // of its own destination (UE).
    const std::optional<LinhaLote> perdido = LoteAbate(203.0);
    // The id was passed as a double here and as an int above. Both must find the lot.
    QVERIFY(perdido);
    QCOMPARE(perdido->SIGLA_DESTINO_REBAIXADA.toString(), QStringLiteral("CHN"));
    QCOMPARE(perdido->MES_MAXIMO_CRONOLOGIA.toInt(), 30);
    QCOMPARE(perdido->ID_ORDEM_COMPRA_GADO.toInt(), 2001);
    // The schedule gives that lot the same acronym once its window is reached: company 2's lots
    // of the demo day hold 10, 5 and 15 heads, so its 16th number is lot 14's.
    const QDate diaDemo = m_banco->valor(QStringLiteral("SELECT data FROM vorta_pec.lote_abate WHERE id_lote_abate = 203")).toDate();
    // Sequence 15 is the last number of the first two windows, 10 + 5 heads, so the next number,
    // 16, opens lot 203's window. One row is enough because the highest sequence counts, not the
    // number of rows.
    dia.registra(201, 2, 15, 0, diaDemo);
    // The guard removes the row even when a check below fails and leaves the function early, so
    // the demo day is without registrations again.
    const auto desfaz = qScopeGuard([&] {
        m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_lote_abate = 201 AND sequencia_abate = 15"));
    });
    const std::optional<LinhaLote> naEscala = LoteDaEscala(2, diaDemo, 2);
    QVERIFY(naEscala);
    QCOMPARE(naEscala->ID_LOTE_ABATE.toInt(), 203);
    QCOMPARE(naEscala->SIGLA_DESTINO_REBAIXADA.toString(), QStringLiteral("CHN"));
    QCOMPARE(naEscala->MES_MAXIMO_CRONOLOGIA.toInt(), 30);

    // An unknown id and a null id both have to give no line, not an error.
    QVERIFY(!LoteAbate(999999999));
    QVERIFY(!LoteAbate(QVariant()));
}

// Per-lot numbering over the windows 1-30, 31-50, 51-75 of lots whose purchase order is dated
// on the slaughter date.
void TstLotes::sequenciaPorLote_data()
{
    // Also the index into the array of lot ids in the test, where position 0 holds the lot with
    // the order of another date.
    QTest::addColumn<int>("lote");          // 1..3, 0: the lot whose order is of another date
    QTest::addColumn<int>("lote1");         // registrations of lot 1 (1..n)
    QTest::addColumn<QList<int>>("lote2");  // sequences of lot 2 on the date
    QTest::addColumn<int>("lote2Antes");    // a sequence of lot 2 on another date (0: none)
    QTest::addColumn<int>("esperada");

    QTest::newRow("primeiro do lote 1") << 1 << 0 << QList<int>{} << 0 << 1;
    // A lot starts at the beginning of its own window however far the earlier lot has come: 30
    // heads before it give 31, although only 10 are registered.
    QTest::newRow("lote 2 com o lote 1 incompleto") << 2 << 10 << QList<int>{} << 0 << 31;
    QTest::newRow("segundo do lote 2") << 2 << 10 << QList<int>{31} << 0 << 32;
    // The 30 and 20 heads of the lots before it give 51, although lot 2 has reached only 32.
    QTest::newRow("primeiro do lote 3") << 3 << 30 << QList<int>{31, 32} << 0 << 51;
    // The lot's own highest sequence counts whatever its date: 35 registered the day before is
    // followed by 36, not by 31.
    QTest::newRow("sequência do lote em outra data") << 2 << 0 << QList<int>{} << 35 << 36;
    // A lot that is not in the date's schedule gets 0, not a null.
    QTest::newRow("ordem de outra data") << 0 << 5 << QList<int>{} << 0 << 0;
}

void TstLotes::sequenciaPorLote()
{
    QFETCH(int, lote);
    QFETCH(int, lote1);
    QFETCH(QList<int>, lote2);
    QFETCH(int, lote2Antes);

    DiaAbate dia = novoDia();
    // The lot without an order of the date is scheduled first: counted, it would shift every window.
    const int semOrdem = dia.lote(1, 5, 0, 40, 0, 1, dia.data().addDays(1)).id;
    // The braced list writes the lots in schedule order, and the first entry makes the "lote"
    // column usable as an index.
    const int lotes[] = {semOrdem, dia.lote(1, 1, 1, 30).id, dia.lote(1, 2, 2, 20).id, dia.lote(1, 3, 3, 25).id};
    dia.lote(2, 1, 1, 50); // company 2's schedule
    if (lote1)
        dia.registra(lotes[1], 1, 1, lote1);
    for (int s : lote2)
        dia.registra(lotes[2], 1, s);
    // Registered on the day before, under the same lot.
    if (lote2Antes)
        dia.registra(lotes[2], 1, lote2Antes, 0, dia.data().addDays(-1));

    TParametros p;
    p.defaultCompany = 1;
    // Numbering per lot needs both this setting and the type "E". The rows of sequenciaDoDia show
    // that either one alone is not enough.
    p.buscaSequenciaRastreabilidade = 1;
    p.tipo_sequencia_abate = QStringLiteral("E");
    QVERIFY(NumeracaoPorLote(p));
    const QVariant seq = ProximaSequenciaAbate(p, dia.data(), double(lotes[lote]));
    // Checked first because a null would also read as 0, which is the value expected in the last
    // row.
    QVERIFY(!seq.isNull());
    QTEST(seq.toInt(), "esperada");
}

// Company 1 at 40 and company 2 at 55 on the same date.
void TstLotes::sequenciaDoDia_data()
{
    // The two settings are QVariants so that a row can leave one of them null, as when the
    // configuration is missing.
    QTest::addColumn<QVariant>("busca");
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<bool>("vazio");
    QTest::addColumn<int>("esperada");

    const QVariant nulo;
    const QVariant e = QStringLiteral("E");
    const QVariant outro = QStringLiteral("G");
    // Without "E" the day has one numbering for all companies: the highest sequence is company 2's
    // 55, so either company gets 56.
    QTest::newRow("todas as empresas, empresa 1") << QVariant(0) << outro << 1 << false << 56;
    QTest::newRow("todas as empresas, empresa 2") << QVariant(0) << outro << 2 << false << 56;
    // With "E" and no search setting, company 1 continues from its own 40 and gets 41.
    QTest::newRow("por empresa, empresa 1") << QVariant(0) << e << 1 << false << 41;
    QTest::newRow("por empresa, empresa 2") << QVariant(0) << e << 2 << false << 56;
    QTest::newRow("busca sem E") << QVariant(1) << outro << 1 << false << 56;
    QTest::newRow("configuração ausente") << nulo << nulo << 1 << false << 56;
    // A null search setting acts like 0, so "E" still separates the companies. In the next row a
    // null type acts like any type other than "E".
    QTest::newRow("busca ausente com E") << nulo << e << 1 << false << 41;
    QTest::newRow("tipo ausente com busca") << QVariant(1) << nulo << 1 << false << 56;
    // Numbering starts again at 1, although company 1 registered number 60 the day before.
    QTest::newRow("dia vazio") << QVariant(0) << e << 1 << true << 1;
}

void TstLotes::sequenciaDoDia()
{
    QFETCH(QVariant, busca);
    QFETCH(QVariant, tipo);
    QFETCH(int, empresa);
    QFETCH(bool, vazio);

    DiaAbate dia = novoDia();
    const int l1 = dia.lote(1, 1, 1, 100).id;
    const int l2 = dia.lote(2, 1, 1, 100).id;
    // A higher number than any of the day's own, so it would show in the result if the date were
    // not respected.
    dia.registra(l1, 1, 60, 0, dia.data().addDays(-1));
    if (!vazio) {
        dia.registra(l1, 1, 40);
        dia.registra(l2, 2, 55);
    }

    TParametros p;
    p.defaultCompany = empresa;
    p.buscaSequenciaRastreabilidade = busca;
    p.tipo_sequencia_abate = tipo;
    // None of the combinations in this test may switch to numbering per lot, which would ignore
    // the day's highest sequence.
    QVERIFY(!NumeracaoPorLote(p));
    QTEST(ProximaSequenciaAbate(p, dia.data(), l1).toInt(), "esperada");
}

void TstLotes::siglasRastreabilidade_data()
{
    QTest::addColumn<double>("lote");
    // The three texts stand in the order NR, SB, SB_EX, both before and after the call.
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("depois");

    const QStringList outras{"x", "y", "z"};
    const QStringList padrao{"NR", "SB", "SB-EX"};
    // This lot's destination has its own text for the third acronym, SBEXP. The other two come
    // back as the standard texts.
    QTest::newRow("textos do destino") << 103.0 << padrao << QStringList{"NR", "SB", "SBEXP"};
    QTest::newRow("destino sem textos próprios") << 101.0 << outras << padrao;
    // Even when the lot has no destination, or does not exist as in the next row, the earlier x, y
    // and z must be replaced by the standard texts and not kept.
    QTest::newRow("lote sem destino: sem linhas") << double(m_loteSemDestino) << outras << padrao;
    QTest::newRow("lote 0") << 0.0 << outras << padrao;
}

void TstLotes::siglasRastreabilidade()
{
    QFETCH(double, lote);
    QFETCH(QStringList, antes);
    TSiglaRastreabilidade atuais;
    atuais.NR = antes.at(0);
    atuais.SB = antes.at(1);
    atuais.SB_EX = antes.at(2);
    const TSiglaRastreabilidade s = CarregaSiglasRastreabilidade(lote, atuais);
    QTEST((QStringList{s.NR, s.SB, s.SB_EX}), "depois");
}

void TstLotes::siglaSemLinhaMantemTexto()
{
    // Without the SB-EX acronym in the view, and with one the station does not know.
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.destino_sigla_rastreab WHERE id_sigla_rastreabilidade = 3; "
                                    "DELETE FROM vorta_pec.sigla_rastreabilidade WHERE id_sigla_rastreabilidade = 3; "
                                    "INSERT INTO vorta_pec.sigla_rastreabilidade VALUES (9, 'XX', 'OUTRA')"));
    // Puts the demo's rows back even if a check fails. The acronym is inserted before the
    // destination's text that refers to it, the reverse of the order in which they were deleted.
    const auto restaura = qScopeGuard([this] {
        m_banco->executa(QStringLiteral("DELETE FROM vorta_pec.sigla_rastreabilidade WHERE id_sigla_rastreabilidade = 9; "
                                        "INSERT INTO vorta_pec.sigla_rastreabilidade VALUES (3, 'SB-EX', 'ANIMAL SEM BRINCO EXPORTAVEL'); "
                                        "INSERT INTO vorta_pec.destino_sigla_rastreab VALUES (2, 3, 'SBEXP')"));
    });
    TSiglaRastreabilidade atuais;
    atuais.NR = QStringLiteral("a");
    atuais.SB = QStringLiteral("b");
    atuais.SB_EX = QStringLiteral("c");
    // Lot 103 is the one that normally gets SBEXP. With the acronym gone its field keeps the text
    // passed in, "c", while the two still present are replaced by their standard texts.
    const TSiglaRastreabilidade s = CarregaSiglasRastreabilidade(103, atuais);
    QCOMPARE(s.NR, QStringLiteral("NR"));
    QCOMPARE(s.SB, QStringLiteral("SB"));
    QCOMPARE(s.SB_EX, QStringLiteral("c"));
}

void TstLotes::gta_data()
{
    QTest::addColumn<QVariant>("lote");
    QTest::addColumn<int>("machos");
    QTest::addColumn<int>("femeas");
    QTest::addColumn<double>("documentos");
    // The band columns are QVariants because a null band and a band of 0 are different expected
    // results.
    QTest::addColumn<QVariant>("faixa3m");
    QTest::addColumn<QVariant>("faixa2f");
    QTest::addColumn<QVariant>("faixa1m");

    // Lot 58: receipt 1011 has two items in the lot's pens, its two guides count once.
    QTest::newRow("duas guias de um recebimento") << QVariant(101) << 8 << 4 << 8.0 << QVariant(7) << QVariant(0) << QVariant(0);
    QTest::newRow("dois recebimentos") << QVariant(102) << 2 << 6 << 3.0 << QVariant(2) << QVariant(4) << QVariant(0);
    // The missing band stays null in the result while the totals add up the others, 4 males and 1
    // female.
    QTest::newRow("faixa nula") << QVariant(m_loteGuiaComFaixaNula) << 4 << 1 << 1.0 << QVariant(4) << QVariant(1) << QVariant();
    // Without guides, as without a lot in the next row, the totals are 0 but the bands are null.
    QTest::newRow("lote sem guias") << QVariant(m_loteSemDestino) << 0 << 0 << 0.0 << QVariant() << QVariant() << QVariant();
    QTest::newRow("sem lote") << QVariant() << 0 << 0 << 0.0 << QVariant() << QVariant() << QVariant();
}

void TstLotes::gta()
{
    QFETCH(QVariant, lote);
    QFETCH(QVariant, faixa3m);
    QFETCH(QVariant, faixa2f);
    QFETCH(QVariant, faixa1m);
    const TGta g = CarregaGta(lote);
    QTEST(g.qtdMacho, "machos");
    QTEST(g.qtdFemea, "femeas");
    QTEST(g.qtdDIAGTA, "documentos");
    // Null and value are compared separately, since toInt() turns a null into 0 and would hide the
    // difference.
    QCOMPARE(g.faixa3_m.isNull(), faixa3m.isNull());
    QCOMPARE(g.faixa3_m.toInt(), faixa3m.toInt());
    QCOMPARE(g.faixa2_f.isNull(), faixa2f.isNull());
    QCOMPARE(g.faixa2_f.toInt(), faixa2f.toInt());
    QCOMPARE(g.faixa1_m.isNull(), faixa1m.isNull());
    // The expectation of another band is reused: this one must hold a value whenever guides were
    // found, including the row where only the first male band is null.
    QCOMPARE(g.faixa5_f.isNull(), faixa3m.isNull());
}

void TstLotes::sequenciasGeradas()
{
    // The demo's yesterday: lot 57 (schedule position 1, UE), sequences 1 to 5.
    const QVector<LinhaSequenciaGerada> demo = SequenciasGeradas(1, hojeDaDemo().addDays(-1));
    QList<int> seqs;
    for (const LinhaSequenciaGerada &l : demo)
        seqs << l.SEQUENCIA_ABATE.toInt();
    // The list comes highest sequence first. This check also keeps first() below from being called
    // on an empty list.
    QCOMPARE(seqs, (QList<int>{5, 4, 3, 2, 1}));
    QCOMPARE(demo.first().NUMERO_BRINCO.toString(), QStringLiteral("SB"));
    // NUMERO_LOTE holds the lot's position in the schedule, not its number: lot 57 gives 1 here,
    // and further down the lots 4 and 5 give 7 and 8.
    QCOMPARE(demo.first().NUMERO_LOTE.toInt(), 1);
    QCOMPARE(demo.first().SIGLA.toString(), QStringLiteral("UE"));
    QCOMPARE(demo.first().IDADE_DESCRICAO.toString(), QStringLiteral("25 A 36 MESES"));
    QCOMPARE(demo.first().SEXO.toString(), QStringLiteral("M"));

    DiaAbate dia = novoDia();
    const int ue = dia.lote(1, 4, 7, 10, 0, 1).id;
    const int semDestino = dia.lote(1, 5, 8, 10, 0, QVariant()).id;
    const int outra = dia.lote(2, 6, 1, 10).id;
    dia.registra(ue, 1, 1);
    dia.registra(ue, 1, 2, 0, {}, QVariant());        // no age band: not listed
    // The registration's own destination takes precedence over the lot's, so this animal shows MI
    // although its lot goes to UE.
    dia.registra(ue, 1, 3, 0, {}, 2, 3);              // chute destination MI
    dia.registra(semDestino, 1, 4, 0, {}, 5);
    dia.registra(outra, 2, 5);                        // another company
    dia.registra(ue, 1, 6, 0, dia.data().addDays(1)); // another date

    const QVector<LinhaSequenciaGerada> linhas = SequenciasGeradas(1, dia.data());
    // Of the six registrations three remain: 2 has no age band, 5 belongs to company 2 and 6 to
    // the next day.
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas.at(0).SEQUENCIA_ABATE.toInt(), 4);
    // Neither the lot nor the registration has a destination, so the line is still listed, with a
    // null acronym.
    QVERIFY(linhas.at(0).SIGLA.isNull());
    QCOMPARE(linhas.at(0).NUMERO_LOTE.toInt(), 8);
    QCOMPARE(linhas.at(0).IDADE_DESCRICAO.toString(), QStringLiteral("MAIOR DE 48 MESES"));
    QCOMPARE(linhas.at(1).SEQUENCIA_ABATE.toInt(), 3);
    QCOMPARE(linhas.at(1).SIGLA.toString(), QStringLiteral("MI"));
    QCOMPARE(linhas.at(1).IDADE_DESCRICAO.toString(), QStringLiteral("13 A 24 MESES"));
    QCOMPARE(linhas.at(2).SEQUENCIA_ABATE.toInt(), 1);
    QCOMPARE(linhas.at(2).SIGLA.toString(), QStringLiteral("UE"));
    QCOMPARE(linhas.at(2).NUMERO_LOTE.toInt(), 7);
}

void TstLotes::sequenciasGeradasAPartirDe()
{
    DiaAbate dia = novoDia();
    const int lote = dia.lote(1, 1, 1, 10).id;
    dia.registra(lote, 1, 1, 4);
    const QVector<LinhaSequenciaGerada> todas = SequenciasGeradas(1, dia.data());
    QCOMPARE(todas.size(), 4);
    // The list is in descending order, so index 1 is sequence 3 and index 3 is sequence 1. The ids
    // are consecutive because registra wrote them as one block.
    const qlonglong terceira = todas.at(1).ID_REGISTRO_ABATE.toLongLong();
    const qlonglong primeira = todas.at(3).ID_REGISTRO_ABATE.toLongLong();
    // what is above an id, plus one given id below it
    const QVector<LinhaSequenciaGerada> novas = SequenciasGeradas(1, dia.data(), terceira - 1, primeira);
    QList<int> seqs;
    for (const LinhaSequenciaGerada &l : novas)
        seqs << l.SEQUENCIA_ABATE.toInt();
    // The limit terceira - 1 is the id of sequence 2, and only ids above it qualify, which gives 4
    // and 3. Sequence 1 comes in through the extra id, and 2 is left out.
    QCOMPARE(seqs, (QList<int>{4, 3, 1}));
}

void TstLotes::datasComHoraDoDia()
{
    // An ERP screen may store a time of day in the date columns: the station still finds the
    // day's lots, counts and numbers its registrations. The stand-in refuses such dates, so its
    // checks on them are lifted for this test.
    m_banco->executa(QStringLiteral(R"(DO $$
        DECLARE c record;
        BEGIN
          FOR c IN SELECT conrelid::regclass AS tabela, conname FROM pg_constraint
                    WHERE contype = 'c' AND conrelid IN ('vorta_pec.registro_abate'::regclass,
                          'vorta_pec.lote_abate'::regclass, 'vorta_pec.ordem_compra_gado'::regclass) LOOP
            EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', c.tabela, c.conname);
          END LOOP;
        END $$)"));
    DiaAbate dia = novoDia();
    const DiaAbate::Lote lote = dia.lote(1, 1, 1, 10);
    dia.registra(lote.id, 1, 1, 3);
    // The shared end of the three updates. The markers take the id column and its value, so only
    // this test's rows move to 13:30.
    const QString hora = QStringLiteral(" + INTERVAL '13 hours 30 minutes' WHERE %1 = %2");
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET data_abate = data_abate")
                     + hora.arg(QStringLiteral("id_ordem_compra_gado")).arg(lote.ordem));
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.lote_abate SET data = data") + hora.arg(QStringLiteral("id_lote_abate")).arg(lote.id));
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET data_abate = data_abate")
                     + hora.arg(QStringLiteral("id_lote_abate")).arg(lote.id));

    // From here on a query comparing the date columns for equality with midnight would find
    // nothing, so each result shows that the whole day is searched.
    const QVector<LinhaPesquisaLote> lotes = PesquisaLotes(1, dia.data());
    QCOMPARE(lotes.size(), 1);
    QCOMPARE(lotes.first().lote.QUANTIDADE_CABECAS_ABATIDAS.toInt(), 3);
    TParametros p;
    p.defaultCompany = 1;
    // With no numbering type set, the day's highest sequence over all companies counts: 3, so the
    // next is 4.
    QCOMPARE(ProximaSequenciaAbate(p, dia.data(), lote.id).toInt(), 4);
    QCOMPARE(SequenciasGeradas(1, dia.data()).size(), 3);
    const std::optional<LinhaLote> escala = LoteDaEscala(1, dia.data(), 0);
    QVERIFY(escala);
    QCOMPARE(escala->ID_LOTE_ABATE.toInt(), lote.id);
    // SEQUENCIA_LIDA is the next number to be given, not the last one registered.
    QCOMPARE(escala->SEQUENCIA_LIDA.toInt(), 4);
    // numbered per company: the day's registrations found the same way
    p.tipo_sequencia_abate = QStringLiteral("E");
    QCOMPARE(ProximaSequenciaAbate(p, dia.data(), lote.id).toInt(), 4);
    const std::optional<LinhaLote> escalaDaEmpresa = LoteDaEscala(1, dia.data(), 1);
    QVERIFY(escalaDaEmpresa);
    QCOMPARE(escalaDaEmpresa->SEQUENCIA_LIDA.toInt(), 4);
    QCOMPARE(escalaDaEmpresa->QUANTIDADE_CABECAS_ABATIDAS.toInt(), 3);
    // the next day sees none of it
    QVERIFY(PesquisaLotes(1, dia.data().addDays(1)).isEmpty());
    QCOMPARE(SequenciasGeradas(1, dia.data().addDays(1)).size(), 0);
}

// Company 1: twenty lots of 100 heads registered whole (sequences 1-2000) and a lot of 2100 heads
// (2001-4100) with 40 registered; company 2: one lot, its 2000 registrations numbered after them
// (2041-4040, one numbering for the day). Each registration carries its sequence as the badge
// ("C1".."C4040"). Around it, a plant's years of lots: 20 000 orders, each with its lot, ten
// of each company a day over a thousand other days. Made on first use.
QDate TstLotes::diaGrande()
{
    // Later rows of the plan test reuse the day. Building it again would only cost time and add a
    // second large day.
    if (m_diaGrande.isValid())
        return m_diaGrande;
    DiaAbate dia = novoDia();
    // Lot i gets the sequences 100i - 99 to 100i, so lot 20 gets 1901 to 2000. The inner call
    // writes the lot before registra uses its id.
    for (int i = 1; i <= 20; ++i)
        dia.registra(dia.lote(1, i, i, 100).id, 1, 100 * i - 99, 100 * i);
    dia.registra(dia.lote(1, 21, 21, 2100).id, 1, 2001, 2040);
    // Written last, so company 2's registrations have the day's highest ids. The grid row of the
    // plan test relies on that when it asks for the ids just below the maximum.
    dia.registra(dia.lote(2, 1, 1, 2000).id, 2, 2041, 4040);
    m_banco->executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET cracha = 'C' || sequencia_abate WHERE data_abate = %1")
                         .arg(sqlData(dia.data())));
    const QString outrosDias = QStringLiteral("FROM generate_series(0, 19999) i");
    // Integer division puts 20 orders on each day, and i % 2 alternates the companies, ten orders
    // each. The space after the percent sign keeps QString::arg from taking the modulo for a
    // marker. The ids start at 50 million, far above the counter of DiaAbate.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) "
                                    "SELECT 50000000 + i, 1 + i % 2, %1 + i / 20 %2").arg(sqlData(QDate(2035, 1, 1)), outrosDias));
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia) "
                                    "SELECT 50000000 + i, 50000000 + i, 1 + i % 20, %1 + i / 20, 1 + i % 20 %2")
                         .arg(sqlData(QDate(2035, 1, 1)), outrosDias));
    // Gives the planner current statistics on the rows just written. Without them its choice of
    // plan, which the test measures, would rest on outdated estimates.
    m_banco->executa(QStringLiteral("ANALYZE vorta_pec.registro_abate, vorta_pec.lote_abate, vorta_pec.ordem_compra_gado, vorta_pec.lote_abate_curral"));
    // Set last, so a valid date means that the rows are there.
    m_diaGrande = dia.data();
    return m_diaGrande;
}

void TstLotes::diaGrandeLeiturasLimitadas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("empresa");
    // for the badge check, the sequence of the registration whose badge is read (its id expected)
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("esperada");
    // rows of REGISTRO_ABATE the plan may read: the day holds 4040
    QTest::addColumn<int>("limite");
    QTest::addColumn<bool>("generico");

    using namespace InstrucoesLotes;
    const QString idRegistro = QStringLiteral("ID_REGISTRO_ABATE");
    // Each query is measured twice, once planned for the actual values and once with the generic
    // plan, because either may be used when the station runs it.
    for (const bool generico : {false, true}) {
        const char *plano = generico ? "plano genérico" : "plano do valor";
        QTest::addRow("maior sequência da empresa 1, %s", plano)
            << Q_SeqGlobal(true) << 1 << QStringLiteral("SEQUENCIA_ABATE") << 2040 << 1 << generico;
        // Company 2 holds the sequences 2041 to 4040. One row read means that the highest entry is
        // found directly in an index, without going through the company's 2000 registrations.
        QTest::addRow("maior sequência da empresa 2, %s", plano)
            << Q_SeqGlobal(true) << 2 << QStringLiteral("SEQUENCIA_ABATE") << 4040 << 1 << generico;
        QTest::addRow("maior sequência de todas as empresas, %s", plano)
            << Q_SeqGlobal(false) << 1 << QStringLiteral("SEQUENCIA_ABATE") << 4040 << 1 << generico;
        // the day's highest sequence and the 40 registrations of the lot found
        QTest::addRow("escala numerada pela empresa, %s", plano)
            << Q_LoteAbateAutomaticoEscala(true) << 1 << QStringLiteral("SEQUENCIA_LIDA") << 2041 << 41 << generico;
        // Over all companies the next number is 4041, which still falls in the window 2001-4100 of
        // lot 21. Its 2100 heads are what make both schedule rows end at the same lot, with the
        // limit of 1 + 40 rows.
        QTest::addRow("escala numerada para todas, %s", plano)
            << Q_LoteAbateAutomaticoEscala(false) << 1 << QStringLiteral("SEQUENCIA_LIDA") << 4041 << 41 << generico;
        // the first and the last badge of the day: one entry each
        QTest::addRow("crachá do início do dia, %s", plano)
            << InstrucoesIdentificacao::Q_VerificaCracha() << 1 << idRegistro << 1 << 1 << generico;
        // Expected is the sequence 4040, which the test turns into the registration's id. The
        // badge C4040 is derived from the same number.
        QTest::addRow("crachá do fim do dia, %s", plano)
            << InstrucoesIdentificacao::Q_VerificaCracha() << 1 << idRegistro << 4040 << 1 << generico;
        // the grid's refresh: the registrations above an id near the day's end, through the key
        QTest::addRow("grade, registros novos, %s", plano)
            << Q_SequenciaGeradaNovas() << 2 << idRegistro << 4040 << 25 << generico;
    }
}

void TstLotes::diaGrandeLeiturasLimitadas()
{
    QFETCH(QString, sql);
    QFETCH(int, empresa);
    QFETCH(QString, coluna);
    QFETCH(int, esperada);
    QFETCH(int, limite);
    QFETCH(bool, generico);

    const QDate dia = diaGrande();
    // Has to be built before the next step, which replaces the sequence in "esperada" by an id.
    const QString cracha = QStringLiteral("'C%1'").arg(esperada);
    // Ids come from a counter and are not known when the data rows are written, so the row gives a
    // sequence and the id is looked up here.
    if (coluna == QLatin1String("ID_REGISTRO_ABATE"))
        esperada = m_banco->valor(QStringLiteral("SELECT id_registro_abate FROM vorta_pec.registro_abate "
                                                 "WHERE data_abate = %1 AND sequencia_abate = %2")
                                      .arg(sqlData(dia)).arg(esperada)).toInt();
    // Quoted but without a type, so the server takes the type from the place in the query, as it
    // does for an untyped parameter.
    const QString meiaNoite = QStringLiteral("'%1 00:00:00'");
    // Holds the values for the parameters of all measured queries, and each query picks the names
    // it uses. The two end dates are midnight of the following day.
    const QHash<QString, QString> literais = {
        {QStringLiteral("DATA"), meiaNoite.arg(dia.toString(Qt::ISODate))},
        {QStringLiteral("DATA_FIM"), meiaNoite.arg(dia.addDays(1).toString(Qt::ISODate))},
        {QStringLiteral("DATA_ABATE"), meiaNoite.arg(dia.toString(Qt::ISODate))},
        {QStringLiteral("DATA_ABATE_FIM"), meiaNoite.arg(dia.addDays(1).toString(Qt::ISODate))},
        {QStringLiteral("EMPRESA"), QStringLiteral("'%1'").arg(empresa)},
        {QStringLiteral("EMPRESA_SEQUENCIA"), QString::number(empresa)},
        {QStringLiteral("CODIGO_EMPRESA"), QString::number(empresa)},
        {QStringLiteral("BRINCO"), cracha},
        {QStringLiteral("A_PARTIR_DE"), m_banco->valor(QStringLiteral("SELECT max(id_registro_abate) - 20 FROM "
                                                                      "vorta_pec.registro_abate WHERE data_abate = %1")
                                                           .arg(sqlData(dia))).toString()},
        {QStringLiteral("TAMBEM"), QStringLiteral("-1")},
    };
    // Prepared as the connection layer prepares it (parameters untyped, values sent with the
    // EXECUTE), run six times: the server plans the first five for their values, then weighs its
    // generic plan, which the sixth must use (no planning per animal). Each way of planning must
    // read little.
    QStringList nomes;
    // A name that occurs again gets the number it already has: DATA, EMPRESA, DATA becomes $1, $2,
    // $1. The list keeps the names in the order of their numbers, which the values below must
    // follow.
    const QString posicional = substituiParametros(adaptaParaPostgres(sql), [&](const QString &nome) {
        if (!nomes.contains(nome))
            nomes << nome;
        return QStringLiteral("$%1").arg(nomes.indexOf(nome) + 1);
    });
    QStringList valores;
    for (const QString &nome : std::as_const(nomes)) {
        // A parameter without a value in the table stops the test with its name, before an empty
        // value can get into the EXECUTE.
        QVERIFY2(literais.contains(nome), qPrintable(nome));
        valores << literais.value(nome);
    }
    const QString executa = QStringLiteral("EXECUTE medida(%1)").arg(valores.join(QStringLiteral(", ")));
    // One query object on one connection serves all that follows, because a prepared statement and
    // the plan setting belong to the session.
    QSqlQuery q(m_banco->admin());
    // The next row prepares a statement with the same name on this connection, so the old one has
    // to go even after a failed check. The guard is declared after the query it uses and therefore
    // runs before that is destroyed.
    const auto limpa = qScopeGuard([&q] {
        q.exec(QStringLiteral("DEALLOCATE ALL"));
        q.exec(QStringLiteral("RESET plan_cache_mode"));
    });
    QVERIFY2(q.exec(QStringLiteral("PREPARE medida AS ") + posicional), qPrintable(q.lastError().text()));
    for (int i = 0; i < 6; ++i)
        QVERIFY2(q.exec(executa), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("SELECT generic_plans FROM pg_prepared_statements WHERE name = 'medida'")));
    QVERIFY(q.next());
    // Exactly one of the six runs used the generic plan, which means that the server chose it on
    // the sixth without being told to.
    QCOMPARE(q.value(0).toInt(), 1);
    // Set only after the count above, because forcing a plan kind would make the server's own
    // choice impossible to observe.
    QVERIFY(q.exec(QStringLiteral("SET plan_cache_mode = %1")
                       .arg(generico ? QStringLiteral("force_generic_plan") : QStringLiteral("force_custom_plan"))));
    QVERIFY(q.exec(executa));
    QVERIFY(q.next());
    // PostgreSQL folds unquoted column names to lower case, while the rows write them in capitals.
    QCOMPARE(q.value(coluna.toLower()).toInt(), esperada);

    // ANALYZE really runs the statement, so the figures are rows read and not estimates.
    QVERIFY(q.exec(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS, FORMAT JSON) ") + executa));
    QVERIFY(q.next());
    // The JSON form is an array with one object per statement, whose "Plan" key holds the root
    // node.
    const QJsonArray planos = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array();
    QVERIFY(!planos.isEmpty());
    LeituraRegistros leitura;
    somaLeituras(planos.first().toObject().value(QStringLiteral("Plan")).toObject(), leitura);
    QVERIFY2(leitura.semIndice.isEmpty(), qPrintable(leitura.semIndice.join(u',')));
    QVERIFY2(leitura.linhas <= limite, qPrintable(QStringLiteral("%1 linhas de registro_abate lidas").arg(leitura.linhas)));
    // Zero rows would mean that the table was not found in the plan at all, and the upper limit
    // would then pass without having measured anything.
    QVERIFY(leitura.linhas >= 1);
    // the day's 22 lots and their orders; the test's small tables may be read whole, the other
    // days' 20 000 lots and orders never
    QVERIFY2(leitura.maiorOutra <= 1000, qPrintable(QStringLiteral("%1 linhas de %2 lidas").arg(leitura.maiorOutra).arg(leitura.tabelaMaiorOutra)));
}

void TstLotes::erroDoBancoSobe()
{
    m_banco->executa(QStringLiteral("ALTER TABLE vorta_pec.gta RENAME TO gta_fora"));
    // Gives the table its name back whether the test passes or fails, since the database is
    // shared.
    const auto restaura = qScopeGuard([this] { m_banco->executa(QStringLiteral("ALTER TABLE vorta_pec.gta_fora RENAME TO gta")); });
    try {
        CarregaGta(101);
        // Reached only when the call raised nothing. QFAIL records the failure and returns, and
        // the guard still runs.
        QFAIL("sem erro");
    } catch (const ErroBanco &e) {
        // The message has to name the relation that the database did not find, so the server's own
        // text must reach the caller.
        QVERIFY2(e.mensagem().contains(QStringLiteral("gta")), qPrintable(e.mensagem()));
    }
}

// Provides a main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstLotes)
#include "tst_lotes.moc"
