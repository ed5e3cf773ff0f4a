// The two lookup dialogs: the search predicates, and the real dialogs driven offscreen against
// the stand-in database.
#include "database/Global_Library.h"
#include "forms/InstrucaoPesquisa.h"
#include "forms/TF_PesquisaGlobal7.h"
#include "forms/TF_PesquisaGlobal7Report.h"
#include "support/BancoTeste.h"
#include "support/CaixasRoteiro.h"
#include "support/RespondeModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString kPessoas = QStringLiteral("SELECT ID, NOME, CIDADE FROM public.pessoas");
// ATIVO is the column that brings up the active/inactive filter of the report dialog; without it
// that panel stays hidden.
const QString kComAtivo = QStringLiteral("SELECT ID, NOME, ATIVO FROM public.pessoas");

// The grid's column of a field, as the grid shows it (any case of the name).
QStringList coluna(QTableView *grade, const QString &campo)
{
    auto *m = grade->model();
    int c = 0;
    // The server may return names in lower case, hence the comparison without case. If no title
    // matches, c stops at columnCount and the index is invalid, so the list has one empty string
    // per row rather than being empty.
    while (c < m->columnCount() && m->headerData(c, Qt::Horizontal).toString().compare(campo, Qt::CaseInsensitive) != 0)
        ++c;
    QStringList valores;
    for (int l = 0; l < m->rowCount(); ++l)
        valores << m->index(l, c).data().toString();
    return valores;
}

// Runs one search as a user would: field, operator, text, then Return in the text box. A search
// that finds a single row also accepts and closes the dialog, so callers must not assume it is
// still open afterwards.
void busca(TCF_Pesquisa7 *d, const QString &campo, const QString &operador, const QString &texto)
{
    d->ComboBox1->setCurrentIndex(d->ComboBox1->findText(campo, Qt::MatchFixedString));
    d->ComboBox2->setCurrentText(operador);
    d->Word_Search->setText(texto);
    QTest::keyClick(d->Word_Search, Qt::Key_Return);
}
} // namespace

// Both dialogs are built once and reused from test to test, over one small table. Open blocks
// while a dialog is up, so a test first hands a RespondeModal the steps to carry out inside it,
// copies what it sees into local variables, and checks them after Open returns.
class TstPesquisaGlobal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void predicado_data();
    void predicado();
    void instrucao();
    void buscaLiteral_data();
    void buscaLiteral();
    void buscaDeUmaLinhaAceita();
    void contendoMaiusculas();
    void ordenaMantendoBusca();
    void estiloSimplesRowidEEnter();
    void erroDoBancoChegaAoChamador();
    void filtroAtivo();
    void selecaoMultipla();
    void selecaoMultiplaDeUmaLinha();
    void parametrosReiniciados();
    void hostAbrePelaBiblioteca();

private:
    // Members are destroyed in reverse order, so the dialogs go before the database they use.
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TF_PesquisaGlobal7> m_pesquisa;
    std::unique_ptr<TF_PesquisaGlobal7Report> m_relatorio;
};

void TstPesquisaGlobal::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("pesquisa"));
    // The odd rows are there for a purpose: the quote in O'Brien for literals, Carla's null city
    // for sorting, and two inactive people for the filter. Table x exists only to be named in a
    // searched text and found still there.
    m_banco->executa(QStringLiteral(R"(
        CREATE TABLE public.pessoas (id numeric(6) PRIMARY KEY, nome varchar(40), cidade varchar(40), ativo numeric(1));
        INSERT INTO public.pessoas VALUES
          (1, 'Ana', 'Lins', 1), (2, 'Mariana', 'Bauru', 1), (3, 'O''Brien', 'Assis', 0),
          (4, 'Bruno', 'Marília', 0), (5, 'Carla', NULL, 1);
        CREATE TABLE public.x (n int);
        GRANT SELECT ON public.pessoas, public.x TO PUBLIC;
    )"));
    m_banco->instalaConexaoGlobal();
    m_pesquisa = std::make_unique<TF_PesquisaGlobal7>();
    m_relatorio = std::make_unique<TF_PesquisaGlobal7Report>();
}

// The dialogs keep their state between tests: ordenaMantendoBusca leaves rbIdentico checked, and
// without this the tests after it would search with the wrong case choice.
void TstPesquisaGlobal::init()
{
    m_pesquisa->Word_Search->clear();
    m_pesquisa->rbMaiusculas->setChecked(true);
    m_relatorio->Word_Search->clear();
    m_relatorio->rbMaiusculas->setChecked(true);
}

void TstPesquisaGlobal::predicado_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");

    // Spaces around the value are trimmed before the % signs are added, so " ANA " gives '%ANA%'.
    QTest::newRow("Contendo") << "Contendo" << " ANA " << "LIKE '%ANA%'";
    QTest::newRow("Iniciado") << "Iniciado" << "AN" << "LIKE 'AN%'";
    QTest::newRow("Finalizado") << "Finalizado" << "NA" << "LIKE '%NA'";
    QTest::newRow("=") << "=" << "5" << "= '5'";
    QTest::newRow("<>") << "<>" << "x" << "<> 'x'";
    QTest::newRow(">=") << ">=" << "b" << ">= 'b'";
    QTest::newRow("aspa simples dobrada") << "=" << "O'Brien" << "= 'O''Brien'";
    // Doubling the quote keeps the entire text inside one literal: the semicolon and the dashes
    // are just characters to match.
    QTest::newRow("texto de ataque") << "Contendo" << "'; DROP TABLE x; --" << "LIKE '%''; DROP TABLE x; --%'";
}

void TstPesquisaGlobal::predicado()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    QCOMPARE(TF_PesquisaGlobal7::Predicado(operador, valor), esperado);
    QCOMPARE(TF_PesquisaGlobal7Report::Predicado(operador, valor), esperado);
}

void TstPesquisaGlobal::instrucao()
{
    InstrucaoPesquisa i = InstrucaoPesquisa::Simples(QStringLiteral("SELECT 1 A FROM DUAL"), QStringLiteral(" A "));
    // The caller's query is wrapped whole, so conditions and order apply to its result columns.
    // The order field is trimmed and quoted: " A " becomes "A". The two marker lines stay even
    // when no clause follows them.
    QCOMPARE(i.linhas(), (QStringList{"SELECT * FROM (", "SELECT 1 A FROM DUAL", ") T", "/* Clausula WHERE */",
                                      "/* Clausula ORDER BY */", "ORDER BY \"A\""}));
    i.defineWhere(QStringLiteral("X = 1"));
    // Replaces the earlier condition instead of adding to it: X = 1 is gone from the expected
    // lines. A quote inside a column name is doubled, as identifiers require, so NO"ME becomes
    // "NO""ME".
    i.defineWhere(ExpressaoColuna(QStringLiteral("NO\"ME"), CasoPesquisa::Minusculas) + QStringLiteral(" = 'a'"));
    i.defineOrdem(QStringLiteral("B\"C"));
    QCOMPARE(i.linhas().mid(3), (QStringList{"/* Clausula WHERE */", "WHERE Lower(\"NO\"\"ME\") = 'a'",
                                             "/* Clausula ORDER BY */", "ORDER BY \"B\"\"C\""}));
    QCOMPARE(InstrucaoPesquisa::Relatorio(QStringLiteral("S")).linhas(),
             (QStringList{"SELECT T.*  FROM (", "S", ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    // An operator cannot be quoted like a value, so one that is not recognised throws instead of
    // going into the SQL.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PredicadoPesquisa(QStringLiteral("; DELETE"), QStringLiteral("1")));
}

void TstPesquisaGlobal::buscaLiteral_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");

    QTest::newRow("aspa") << "o'br" << QStringList{"O'Brien"};
    QTest::newRow("ataque") << "'; DROP TABLE x; --" << QStringList{};
    QTest::newRow("dois pontos") << ":id" << QStringList{};
}

void TstPesquisaGlobal::buscaLiteral()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    QStringList achados;
    RespondeModal resposta([&](QWidget *) {
        busca(m_pesquisa.get(), QStringLiteral("NOME"), QStringLiteral("Contendo"), texto);
        achados = coluna(m_pesquisa->Grade, QStringLiteral("NOME"));
        // "o'br" has one hit, so that search has already closed the dialog; the rows with no hit
        // leave it open, and Cancel is what lets Open return.
        if (m_pesquisa->isVisible())
            m_pesquisa->btnCancela->click();
    });
    m_pesquisa->Open(kPessoas, 1, 2, 3, pgWordSearch, QString());
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QCOMPARE(achados, nomes);
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'x'")).toInt(), 1);
}

void TstPesquisaGlobal::buscaDeUmaLinhaAceita()
{
    // A numeric column searched with the default case choice.
    RespondeModal resposta([&](QWidget *) { busca(m_pesquisa.get(), QStringLiteral("ID"), QStringLiteral("="), QStringLiteral("4")); });
    // The second argument chooses the result column, counted from 1: with 2 the single row found
    // for ID = 4 returns its NOME, Bruno. The dialog accepts by itself, so the answer needs no OK.
    const QVariant nome = m_pesquisa->Open(kPessoas, 2, 2, 3, pgWordSearch, QString());
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QCOMPARE(nome.toString(), QStringLiteral("Bruno"));
}

void TstPesquisaGlobal::contendoMaiusculas()
{
    QStringList achados;
    QString instrucao;
    int linhaAtual = -1;
    bool aberto = false;
    RespondeModal resposta([&](QWidget *) {
        QCOMPARE(m_pesquisa->focusWidget(), m_pesquisa->Word_Search);
        busca(m_pesquisa.get(), QStringLiteral("NOME"), QStringLiteral("Contendo"), QStringLiteral("ana"));
        achados = coluna(m_pesquisa->Grade, QStringLiteral("NOME"));
        instrucao = m_pesquisa->instrucaoAtual();
        linhaAtual = m_pesquisa->Grade->currentIndex().row();
        // Two rows match, so unlike a single hit the dialog has to stay open; this is read before
        // OK closes it.
        aberto = m_pesquisa->isVisible();
        QCOMPARE(m_pesquisa->focusWidget(), m_pesquisa->Grade);
        m_pesquisa->btnOk->click();
    });
    // ordered by the caller's field, as the result spells it
    const QVariant id = m_pesquisa->Open(kPessoas, 1, 2, 3, pgWordSearch, QStringLiteral("nome"));
    QVERIFY(resposta.respondeu());
    QVERIFY(aberto);
    QCOMPARE(achados, (QStringList{"Ana", "Mariana"}));
    QVERIFY2(instrucao.contains(QStringLiteral("WHERE Upper(\"nome\") LIKE '%ANA%'")), qPrintable(instrucao));
    QCOMPARE(linhaAtual, 0);
    QCOMPARE(id.toInt(), 1);
}

void TstPesquisaGlobal::ordenaMantendoBusca()
{
    QStringList antes, depois;
    RespondeModal resposta([&](QWidget *) {
        m_pesquisa->rbIdentico->setChecked(true);
        busca(m_pesquisa.get(), QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("1"));
        antes = coluna(m_pesquisa->Grade, QStringLiteral("CIDADE"));
        // The position in the field combo doubles as the grid section. That holds for this query;
        // with a hidden rowid column the combo leaves it out and the two would be one apart.
        const int c = m_pesquisa->ComboBox1->findText(QStringLiteral("CIDADE"), Qt::MatchFixedString);
        QHeaderView *titulos = m_pesquisa->Grade->horizontalHeader();
        // The header takes mouse events on its viewport; the point is the middle of the CIDADE
        // section, away from the edges, where a press could start a resize.
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(c) + titulos->sectionSize(c) / 2, titulos->height() / 2));
        depois = coluna(m_pesquisa->Grade, QStringLiteral("CIDADE"));
        m_pesquisa->btnCancela->click();
    });
    QVERIFY(m_pesquisa->Open(kPessoas, 1, 2, 3, pgWordSearch, QString()).isNull());
    QVERIFY(resposta.respondeu());
    // ID 1, Lins, is missing from both lists, which shows that sorting kept the condition ID > 1.
    QCOMPARE(antes, (QStringList{"Bauru", "Assis", "Marília", ""}));
    // the search stays; nulls sort last on both databases
    QCOMPARE(depois, (QStringList{"Assis", "Bauru", "Marília", ""}));
}

void TstPesquisaGlobal::estiloSimplesRowidEEnter()
{
    bool painel = true, localizar = true, rowidOculto = false;
    QStringList lista;
    RespondeModal resposta([&](QWidget *) {
        // isVisible is false for everything in a closed dialog, so these are read while it is
        // open; painel and localizar start as true so that an answer that never ran fails the
        // test.
        painel = m_pesquisa->pnlPesquisa->isVisible();
        localizar = m_pesquisa->btnLocalizar->isVisible();
        rowidOculto = m_pesquisa->Grade->isColumnHidden(0);
        for (int i = 0; i < m_pesquisa->ComboBox1->count(); ++i)
            lista << m_pesquisa->ComboBox1->itemText(i);
        QCOMPARE(m_pesquisa->focusWidget(), m_pesquisa->Grade);
        // Sorted by nome the list starts Ana, Bruno; the grid opens on the first row, so one Down
        // reaches Bruno and Return accepts it.
        QTest::keyClick(m_pesquisa->Grade, Qt::Key_Down);
        QTest::keyClick(m_pesquisa->Grade, Qt::Key_Return);
    });
    // ctid is PostgreSQL's own row address, used here to supply a column called rowid. Though
    // hidden it still counts as column 1, so result column 2 is NOME.
    const QVariant nome = m_pesquisa->Open(QStringLiteral("SELECT ctid AS rowid, NOME FROM public.pessoas"), 2, 1, 1,
                                           pgSingle, QStringLiteral("nome"));
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QVERIFY(!painel);
    QVERIFY(!localizar);
    QVERIFY(rowidOculto);
    QCOMPARE(lista, QStringList{"nome"});
    QCOMPARE(nome.toString(), QStringLiteral("Bruno"));
}

void TstPesquisaGlobal::erroDoBancoChegaAoChamador()
{
    QVERIFY_THROWS_EXCEPTION(std::exception, m_pesquisa->Open(QStringLiteral("SELECT NADA FROM public.pessoas"), 1, 1,
                                                              1, pgWordSearch, QString()));
    m_relatorio->parametrosPesquisa.Sql = QStringLiteral("SELECT FROM WHERE");
    m_relatorio->parametrosPesquisa.utilizaMultiplasSelecao = true;
    QVERIFY_THROWS_EXCEPTION(std::exception, m_relatorio->Open());
    // The parameters go back to their defaults even when Open throws, so a failed search cannot
    // carry multiple selection into the next one.
    QVERIFY(!m_relatorio->parametrosPesquisa.utilizaMultiplasSelecao);
    QVERIFY(m_relatorio->parametrosPesquisa.Sql.isEmpty());
}

void TstPesquisaGlobal::filtroAtivo()
{
    QStringList ativos, inativos;
    QList<QColor> cores;
    bool painel = false;
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    RespondeModal resposta([&](QWidget *) {
        painel = m_relatorio->pnlAtivo->isVisible();
        ativos = coluna(m_relatorio->Grade, QStringLiteral("NOME"));
        m_relatorio->cbInativos->click(); // both: no filter
        m_relatorio->cbAtivos->click();
        inativos = coluna(m_relatorio->Grade, QStringLiteral("NOME"));
        for (int l = 0; l < m_relatorio->Grade->model()->rowCount(); ++l)
            cores << m_relatorio->Grade->model()->index(l, 1).data(Qt::ForegroundRole).value<QBrush>().color();
        m_relatorio->cbInativos->click(); // neither marked: the message, and no search
        QCOMPARE(coluna(m_relatorio->Grade, QStringLiteral("NOME")), inativos);
        m_relatorio->btnCancela->click();
    });
    m_relatorio->parametrosPesquisa.Sql = kComAtivo;
    QVERIFY(!m_relatorio->Open());
    QVERIFY(resposta.respondeu());
    QVERIFY(painel);
    QCOMPARE(ativos, (QStringList{"Ana", "Mariana", "Carla"}));
    QCOMPARE(inativos, (QStringList{"O'Brien", "Bruno"}));
    QCOMPARE(cores, (QList<QColor>{Qt::red, Qt::red}));
    QCOMPARE(caixas.vistas().value(0).texto, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    // The colour is packed with red in the low byte: red 10, green 36 and blue 106 give 106 *
    // 65536 + 36 * 256 + 10 = 6956042.
    QCOMPARE(TF_PesquisaGlobal7Report::corFocada().blue() * 65536 + TF_PesquisaGlobal7Report::corFocada().green() * 256
                 + TF_PesquisaGlobal7Report::corFocada().red(),
             6956042);
}

void TstPesquisaGlobal::selecaoMultipla()
{
    QStringList marcadasAposInverter;
    RespondeModal resposta([&](QWidget *) {
        QVERIFY(m_relatorio->pnlSelecao->isVisible());
        QVERIFY(!m_relatorio->pnlAtivo->isVisible());
        // Column 0 of the model holds the check boxes, so ID is in column 1 and NOME in column 2
        // of the grid.
        auto *m = qobject_cast<QStandardItemModel *>(m_relatorio->Grade->model());
        m_relatorio->btnSelecionarTodos->click();
        m_relatorio->btnDesmarcarTodos->click();
        // Only ID 2 is marked, so inverting leaves 1, 3, 4 and 5. The current row is set apart
        // from the marks and must still be 3 afterwards.
        m->item(1, 0)->setCheckState(Qt::Checked);
        m_relatorio->Grade->setCurrentIndex(m->index(3, 1));
        m_relatorio->btnInverterSelecao->click();
        for (int l = 0; l < m->rowCount(); ++l)
            if (m->item(l, 0)->checkState() == Qt::Checked)
                marcadasAposInverter << m->index(l, 1).data().toString();
        QCOMPARE(m_relatorio->Grade->currentIndex().row(), 3);
        m_relatorio->btnDesmarcarTodos->click();
        m->item(4, 0)->setCheckState(Qt::Checked);
        // a double click marks the current row and accepts
        const QRect r = m_relatorio->Grade->visualRect(m->index(0, 2));
        QTest::mouseClick(m_relatorio->Grade->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(m_relatorio->Grade->viewport(), Qt::LeftButton, {}, r.center());
    });
    m_relatorio->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME FROM public.pessoas ORDER BY ID");
    // Counts the query's columns, not the grid's, so 2 is NOME despite the check-box column in
    // front.
    m_relatorio->parametrosPesquisa.ResultField = 2;
    m_relatorio->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto nomes = m_relatorio->Open();
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QCOMPARE(marcadasAposInverter, (QStringList{"1", "3", "4", "5"}));
    QVERIFY(nomes);
    QCOMPARE(*nomes, (QStringList{"Ana", "Carla"}));
}

void TstPesquisaGlobal::selecaoMultiplaDeUmaLinha()
{
    // one row: accepted at once on show and returned unmarked
    RespondeModal resposta([](QWidget *d) { qobject_cast<QDialog *>(d)->reject(); }, 2000);
    m_relatorio->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME FROM public.pessoas WHERE ID = 3");
    m_relatorio->parametrosPesquisa.ResultField = 2;
    m_relatorio->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // The answer above is only a way out: if the dialog stayed open it would be rejected, nomes
    // would be empty and the next check would fail.
    const auto nomes = m_relatorio->Open();
    QVERIFY(nomes);
    QCOMPARE(*nomes, QStringList{"O'Brien"});
}

void TstPesquisaGlobal::parametrosReiniciados()
{
    QString selecionado;
    QString operador;
    RespondeModal resposta([&](QWidget *) {
        selecionado = m_relatorio->ComboBox1->currentText();
        operador = m_relatorio->ComboBox2->currentText();
        m_relatorio->Grade->setCurrentIndex(m_relatorio->Grade->model()->index(1, 0));
        m_relatorio->btnOk->click();
    });
    m_relatorio->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME, CIDADE FROM public.pessoas ORDER BY ID");
    // Values other than the defaults, so that the checks at the end can see them being put back:
    // field 3 returns to 2, operator 1 to 3.
    m_relatorio->parametrosPesquisa.DefaultField = 3;
    m_relatorio->parametrosPesquisa.DefaultOperator = 1;
    m_relatorio->parametrosPesquisa.Style = pgSingle;
    const auto ids = m_relatorio->Open();
    QVERIFY(resposta.respondeu());
    QCOMPARE(selecionado.toUpper(), QStringLiteral("CIDADE"));
    QCOMPARE(operador, QStringLiteral("Iniciado"));
    QVERIFY(ids);
    QCOMPARE(*ids, QStringList{"2"});
    const TParametrosPesquisa &p = m_relatorio->parametrosPesquisa;
    QVERIFY(p.Sql.isEmpty() && p.nomeCampoAtivo.isEmpty() && !p.utilizaMultiplasSelecao);
    QCOMPARE(p.ResultField.toInt(), 1);
    QCOMPARE(p.DefaultField.toInt(), 2);
    QCOMPARE(p.DefaultOperator.toInt(), 3);
    QCOMPARE(p.Style, pgWordSearch);
}

void TstPesquisaGlobal::hostAbrePelaBiblioteca()
{
    // The report dialog accepts a single row on show, so the host's call returns by itself.
    QTemporaryFile conexao;
    QVERIFY(conexao.open());
    conexao.write(m_banco->textoConexao(QStringLiteral("1")).toUtf8());
    // Closing flushes the text to disk so the host can read it; the file itself lasts until the
    // QTemporaryFile is destroyed.
    conexao.close();
    QProcess host;
    host.start(QStringLiteral(PCR_HOST), {QStringLiteral("--conexao"), conexao.fileName(), QStringLiteral("--pesquisa-relatorio"),
                                          QStringLiteral("SELECT NOME FROM public.pessoas WHERE ID = 3")});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    QCOMPARE(host.readAllStandardOutput(), QByteArray("O'Brien\n"));
}

QTEST_MAIN(TstPesquisaGlobal)
#include "tst_pesquisa_global.moc"
