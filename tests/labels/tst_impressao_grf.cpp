// GRF graphics loading: the preselection walk, the package dialog against the stand-in, and the
// sending of files to a file port and to a private spooler, with their log rows.
#include "database/Conexao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "labels/ImpressaoGRF.h"
#include "labels/TF_ImpressaoGRF7.h"
#include "labels/TF_ImpressaoGRF7_Enviar.h"
#include "labels/TF_PortaImpressao7.h"
#include "support/BancoTeste.h"
#include "support/CaixasRoteiro.h"
#include "support/RespondeModal.h"
#include "support/ServidorCups.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The packages start unmarked and without a description, since the preselection is tested by id
// alone.
QVector<PacoteGrf> pacotes(const QStringList &ids)
{
    QVector<PacoteGrf> lista;
    for (const QString &id : ids)
        lista.append({id.toInt(), QString(), false});
    return lista;
}

QStringList marcados(const QVector<PacoteGrf> &lista)
{
    QStringList ids;
    for (const PacoteGrf &p : lista)
        if (p.SELECIONADO)
            ids << p.ID_PACOTE_GRF.toString();
    return ids;
}

// The ids are passed as doubles, the same type the tests give to InsereClausulaIn.
QVariantList numeros(const QStringList &ids)
{
    QVariantList lista;
    for (const QString &id : ids)
        lista << id.toDouble();
    return lista;
}
} // namespace

// The tests share one database and one temporary folder, which is also the current directory
// because the port file lives there. Dialogs are driven in two ways: RespondeModal acts inside a
// dialog while ShowModal blocks, and CaixasRoteiro is told beforehand which message boxes to
// expect and keeps their texts. The sending tests skip the package dialog and build the file
// dialog directly.
class TstImpressaoGrf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void preselecao_data();
    void preselecao();
    void dialogoDePacotes();
    void semPacotes();
    void arquivosVerificaPortaESelecao();
    void primeiraPortaFalha();
    void portaGeneric();
    void spooler_data();
    void spooler();

private:
    // The filter is pasted into the statement as an SQL condition; the default counts every log
    // row.
    int registrosDeLog(const QString &filtro = QStringLiteral("true")) const;
    std::unique_ptr<TF_ImpressaoGRF7_Enviar> dialogoDeArquivos(const QString &porta, const QStringList &pacotes);

    std::unique_ptr<BancoTeste> m_banco;
    QTemporaryDir m_pasta;
    QString m_diretorioAnterior;
};

void TstImpressaoGrf::initTestCase()
{
    // This name must come back as estacao_trabalho in the log rows checked below.
    qputenv("ClientName", "ESTACAO-GRF");
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("grf"));
    // Packages 10, 20, 30 (30 has no file), layout 900 needs 10, 25 (gone) and 30.
    m_banco->executa(QStringLiteral(R"(
        DELETE FROM vorta_ven.layout_exp_grf;
        DELETE FROM vorta_pcp.arquivos_grf;
        DELETE FROM vorta_pcp.pacote_grf;
        INSERT INTO vorta_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (10, 'LOGOS'), (20, 'CARIMBOS'), (30, 'VAZIO');
        INSERT INTO vorta_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
          (101, 10, 'LOGO.GRF', '~DGR:LOGO.GRF,2,1,FF81'),
          (102, 10, 'MARCA.GRF', '~DGR:MARCA.GRF,2,1,8181'),
          (201, 20, 'CARIMBO.GRF', '~DGR:CARIMBO.GRF,2,1,3C3C');
        INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao) VALUES (900, 'ETIQUETA GRF');
        INSERT INTO vorta_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (900, 10), (900, 25), (900, 30);
    )"));
    // The dialogs take no connection from the tests, so the global one must be in place before the
    // first is built.
    m_banco->instalaConexaoGlobal();
    // .\PORT.INI lives in the current directory
    m_diretorioAnterior = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_pasta.path()));
}

void TstImpressaoGrf::init()
{
    // With the file gone no port is chosen, which arquivosVerificaPortaESelecao relies on for its
    // first message.
    QFile::remove(CaminhoPortaGrf());
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pcp.arquivos_grf_impressao"));
}

// Runs after each test function and data row, also after a failed one, so the relative port file
// path keeps pointing into the temporary folder.
void TstImpressaoGrf::cleanup() { QDir::setCurrent(m_pasta.path()); }

int TstImpressaoGrf::registrosDeLog(const QString &filtro) const
{
    return m_banco->valor(QStringLiteral("SELECT count(*) FROM vorta_pcp.arquivos_grf_impressao WHERE ") + filtro).toInt();
}

std::unique_ptr<TF_ImpressaoGRF7_Enviar> TstImpressaoGrf::dialogoDeArquivos(const QString &porta, const QStringList &ids)
{
    // Selection list 1 holds the packages whose files Q_GrfItem reads. It is emptied first so that
    // packages of an earlier test do not add their files.
    LimpaClausulaIn(1);
    for (const QString &id : ids)
        InsereClausulaIn(1, id.toDouble());
    auto dialogo = std::make_unique<TF_ImpressaoGRF7_Enviar>();
    dialogo->sPorta = porta;
    // The order of the files comes from the query, not from the ids given: {"20", "10"} still
    // yields LOGO, MARCA and then CARIMBO.
    dialogo->defineArquivos(ConsultasGrf::Q_GrfItem());
    return dialogo;
}

void TstImpressaoGrf::preselecao_data()
{
    QTest::addColumn<QStringList>("pacotes");
    QTest::addColumn<QStringList>("ligados");
    QTest::addColumn<QStringList>("esperados");

    // In these rows both lists are in ascending order, as befits a walk that moves along the two
    // together.
    QTest::newRow("sem ligações") << QStringList{"1", "2", "3"} << QStringList{} << QStringList{};
    QTest::newRow("todas") << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"};
    QTest::newRow("intercaladas") << QStringList{"1", "2", "3", "4"} << QStringList{"2", "4"} << QStringList{"2", "4"};
    // Link 3 has no package. The walk must step over it and go on, or package 5 would stay
    // unmarked.
    QTest::newRow("ligação a pacote inexistente é pulada") << QStringList{"1", "2", "4", "5"} << QStringList{"2", "3", "5"}
                                                           << QStringList{"2", "5"};
    // Links 1, 5 and 9 fall before, between and after the packages 4 and 6, so each place where
    // the walk could get stuck or run past the end is met.
    QTest::newRow("inexistentes antes e depois") << QStringList{"4", "6"} << QStringList{"1", "4", "5", "6", "9"}
                                                 << QStringList{"4", "6"};
    QTest::newRow("sem pacotes") << QStringList{} << QStringList{"1"} << QStringList{};
}

void TstImpressaoGrf::preselecao()
{
    QFETCH(QStringList, pacotes);
    QFETCH(QStringList, ligados);
    QFETCH(QStringList, esperados);
    // The fetched variable pacotes hides the helper of the same name, hence the leading colons.
    QVector<PacoteGrf> lista = ::pacotes(pacotes);
    PreselecionaPacotes(lista, numeros(ligados));
    QCOMPARE(marcados(lista), esperados);
}

void TstImpressaoGrf::dialogoDePacotes()
{
    // List 99 carries the layout ids for the package dialog. It is filled before the dialog is
    // built, so that the links of layout 900 can be preselected.
    LimpaClausulaIn(99);
    InsereClausulaIn(99, 900.0);
    TF_ImpressaoGRF7 dialogo;
    QStringList botoes;
    // widgetForAction also returns widgets that are not buttons. The cast and the name test leave
    // the real buttons in the order shown.
    for (QAction *acao : dialogo.ToolBar1->actions())
        if (QWidget *w = dialogo.ToolBar1->widgetForAction(acao); w && w->objectName() != QLatin1String("Template_Separator1")
                                                                   && qobject_cast<QToolButton *>(w))
            botoes << w->objectName();
    QCOMPARE(botoes, (QStringList{"btnConfirmar", "btnPorta", "B_Sair"}));

    QStringList preselecionados, aposInverter, layouts;
    // The handler must be set up before ShowModal, which does not return until the dialog closes.
    // Results are copied to outer variables and compared afterwards.
    RespondeModal resposta([&](QWidget *) {
        preselecionados = marcados(dialogo.pacotes());
        QVERIFY(dialogo.btnConfirmar->isEnabled());
        QCOMPARE(dialogo.PageControl1->currentIndex(), 0);
        // Packages 10 and 30 were preselected, so inverting leaves 20 alone.
        dialogo.btnInverter->click();
        aposInverter = marcados(dialogo.pacotes());
        dialogo.btnSelecionar->click();
        QCOMPARE(marcados(dialogo.pacotes()).size(), 3);
        dialogo.btnDesmarcar->click();
        QVERIFY(marcados(dialogo.pacotes()).isEmpty());
        auto *m = dialogo.gridLayouts->model();
        for (int l = 0; l < m->rowCount(); ++l)
            layouts << m->index(l, 0).data().toString() + u' ' + m->index(l, 1).data().toString();
        QTest::keyClick(&dialogo, Qt::Key_Escape);
    });
    dialogo.ShowModal();
    QVERIFY(resposta.respondeu());
    // Both checks are needed: the handler ran, and the dialog was closed by it and not by the time
    // limit.
    QVERIFY(!resposta.expirou());
    // the link to package 25, which no longer exists, is skipped: 30 is preselected as well
    QCOMPARE(preselecionados, (QStringList{"10", "30"}));
    QCOMPARE(aposInverter, QStringList{"20"});
    QCOMPARE(layouts, QStringList{"900 ETIQUETA GRF"});
    // leaving deletes the selection list 99
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT count(*) FROM vorta.clausula_in_sessao WHERE chave = 99")).toInt(), 0);
}

void TstImpressaoGrf::semPacotes()
{
    // The real table is set aside and an empty one with the same columns takes its name. LIKE does
    // not copy privileges, so the grant is given again for the application's user to read it.
    m_banco->executa(QStringLiteral("ALTER TABLE vorta_pcp.pacote_grf RENAME TO pacote_grf_guardado; "
                                    "CREATE TABLE vorta_pcp.pacote_grf (LIKE vorta_pcp.pacote_grf_guardado); "
                                    "GRANT SELECT ON vorta_pcp.pacote_grf TO PUBLIC"));
    // Both start at values the test rejects, so a handler that never ran cannot pass for a correct
    // result.
    bool habilitado = true;
    int linhas = -1;
    {
        TF_ImpressaoGRF7 dialogo;
        RespondeModal resposta([&](QWidget *) {
            habilitado = dialogo.btnConfirmar->isEnabled();
            linhas = dialogo.gridPacotes->model()->rowCount();
            dialogo.B_Sair->click();
        });
        dialogo.ShowModal();
    }
    // The tables are put back before the comparisons. A failed QCOMPARE returns at once and would
    // leave the later tests with no packages.
    m_banco->executa(QStringLiteral("DROP TABLE vorta_pcp.pacote_grf; "
                                    "ALTER TABLE vorta_pcp.pacote_grf_guardado RENAME TO pacote_grf"));
    QCOMPARE(linhas, 0);
    QVERIFY(!habilitado);
}

void TstImpressaoGrf::arquivosVerificaPortaESelecao()
{
    LimpaClausulaIn(99);
    InsereClausulaIn(99, 900.0);
    TF_ImpressaoGRF7 dialogo;
    CaixasRoteiro caixas;
    // The two refusals must come in this order: the port is checked first, then the selection.
    caixas.espera(CaixasRoteiro::Tipo::Mensagem).espera(CaixasRoteiro::Tipo::Mensagem);
    QStringList arquivos;
    QString porta;
    RespondeModal resposta([&](QWidget *) {
        dialogo.btnConfirmar->click(); // no port file yet
        GravaPortaGrf(QStringLiteral("LPT2"));
        // Layout 900 preselected 10 and 30, so the marks have to be cleared to reach the refusal
        // for an empty selection.
        dialogo.btnDesmarcar->click();
        dialogo.btnConfirmar->click(); // nothing marked
        auto *m = qobject_cast<QStandardItemModel *>(dialogo.gridPacotes->model());
        // Rows follow the packages in order: row 1 is package 20 and row 2 is package 30.
        m->item(1, 0)->setCheckState(Qt::Checked);
        m->item(2, 0)->setCheckState(Qt::Checked); // a package without files adds nothing
        // The inner handler has to exist before the click, because the click opens the second
        // dialog and blocks until it is closed.
        RespondeModal envio([&](QWidget *d) {
            auto *enviar = qobject_cast<TF_ImpressaoGRF7_Enviar *>(d);
            porta = enviar->sPorta;
            // Files arrive already marked, so confirming at once would send them all. The dialog
            // is left without sending.
            for (const ArquivoGrf &a : enviar->arquivos())
                arquivos << a.NOME_ARQUIVO + (a.SELECIONADO ? QStringLiteral(" marcado") : QString());
            enviar->B_Sair->click();
        });
        dialogo.btnConfirmar->click();
        QVERIFY(envio.respondeu());
        dialogo.B_Sair->click();
    });
    dialogo.ShowModal();
    QVERIFY(resposta.respondeu());
    QCOMPARE(caixas.vistas().value(0).texto, QStringLiteral("A porta de impressão não foi selecionada!"));
    QCOMPARE(caixas.vistas().value(1).texto, QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
    QCOMPARE(porta, QStringLiteral("LPT2"));
    QCOMPARE(arquivos, QStringList{"CARIMBO.GRF marcado"});
}

void TstImpressaoGrf::primeiraPortaFalha()
{
    // The port's folder appears once the first file has failed, so the second one opens.
    const QString pasta = m_pasta.filePath(QStringLiteral("impressora"));
    const QString porta = pasta + QStringLiteral("/porta.prn");
    auto dialogo = dialogoDeArquivos(porta, {"20", "10"});
    // arquivos() is changed as a copy and handed back with defineArquivos. MARCA.GRF is left
    // unmarked to show that it is neither sent nor reported.
    QVector<ArquivoGrf> lista = dialogo->arquivos();
    for (ArquivoGrf &a : lista)
        a.SELECIONADO = a.NOME_ARQUIVO != QLatin1String("MARCA.GRF");
    dialogo->defineArquivos(lista);
    // The slot runs inside the call that writes the failure line. The folder therefore exists
    // before the next file is tried, with no need for an event loop.
    connect(dialogo->Memo1, &QPlainTextEdit::textChanged, this, [&] {
        if (dialogo->Memo1->toPlainText().contains(QLatin1String("FALHA")))
            QDir().mkpath(pasta);
    });

    CaixasRoteiro caixas;
    // One closing message is expected for the whole run; the denied file itself shows only in the
    // memo.
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    dialogo->btnConfirmar->click();

    QCOMPARE(dialogo->Memo1->toPlainText().split(u'\n'),
             (QStringList{"FALHA: Acesso Negado. Arquivo LOGO.GRF", "SUCESSO: Arquivo CARIMBO.GRF OK!"}));
    QCOMPARE(caixas.vistas().value(0).texto,
             QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
    QFile saida(porta);
    QVERIFY(saida.open(QIODevice::ReadOnly));
    QCOMPARE(saida.readAll(), QByteArray("~DGR:CARIMBO.GRF,2,1,3C3C")); // unchanged, no line end added
    // One file failed and one went through, so a single row proves that failures are not logged.
    QCOMPARE(registrosDeLog(), 1);
    QCOMPARE(registrosDeLog(QStringLiteral("id_arquivos_grf = 201 AND nome_arquivo = 'CARIMBO.GRF' AND descricao_pacote = "
                                           "'CARIMBOS' AND estacao_trabalho = 'ESTACAO-GRF' AND porta_impressao = '")
                            + porta + QStringLiteral("' AND data_impressao IS NOT NULL")),
             1);
    // the login user, as Oracle's USER gives it, not the application role enabled after login
    QCOMPARE(m_banco->valor(QStringLiteral("SELECT usuario_impressao FROM vorta_pcp.arquivos_grf_impressao")).toString(),
             ConexaoGlobal().userName());
    QStringList estado;
    for (const ArquivoGrf &a : dialogo->arquivos())
        estado << a.NOME_ARQUIVO + u' ' + (a.SELECIONADO ? u'1' : u'0') + u' ' + a.STATUS;
    // A sent file loses its mark and a failed one keeps it, which makes the next press a retry. A
    // file never marked keeps an empty status.
    QCOMPARE(estado, (QStringList{"LOGO.GRF 1 Falhou", "MARCA.GRF 0 ", "CARIMBO.GRF 0 Enviado com sucesso!"}));

    // a second press sends only what failed
    QFile::remove(porta);
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    dialogo->btnConfirmar->click();
    // The memo holds this run only, so the lines of the first press are gone.
    QCOMPARE(dialogo->Memo1->toPlainText(), QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"));
    QCOMPARE(caixas.vistas().value(1).texto, QStringLiteral("Procedimento de Envio concluído!"));
    QCOMPARE(registrosDeLog(), 2);
    // and a third, with nothing left marked, refuses
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    dialogo->btnConfirmar->click();
    QCOMPARE(caixas.vistas().value(2).texto, QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
    QVERIFY(dialogo->Memo1->toPlainText().isEmpty());
    QCOMPARE(registrosDeLog(), 2);
}

void TstImpressaoGrf::portaGeneric()
{
    auto dialogo = dialogoDeArquivos(QStringLiteral("GENERIC"), {"10", "20"});
    CaixasRoteiro caixas;
    // Three files give one message each, and the closing message makes four.
    for (int i = 0; i < 4; ++i)
        caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    dialogo->btnConfirmar->click();
    QStringList textos;
    for (const auto &c : caixas.vistas())
        textos << c.texto;
    QCOMPARE(textos, (QStringList{"Porta inválida! (GENERIC)", "Porta inválida! (GENERIC)", "Porta inválida! (GENERIC)",
                                  "Procedimento de Envio concluído com falhas, verifique e tente novamente!"}));
    // The reason differs from that of a path that cannot be opened: Operation aborted here, Acesso
    // Negado there. The run goes on to the next file after each refusal.
    QCOMPARE(dialogo->Memo1->toPlainText().split(u'\n'),
             (QStringList{"FALHA: Operation aborted. Arquivo LOGO.GRF", "FALHA: Operation aborted. Arquivo MARCA.GRF",
                          "FALHA: Operation aborted. Arquivo CARIMBO.GRF"}));
    // GENERIC must not be taken for a relative path, which would create a file of that name in the
    // current directory.
    QVERIFY(!QFile::exists(QStringLiteral("GENERIC")));
    QCOMPARE(registrosDeLog(), 0);
}

void TstImpressaoGrf::spooler_data()
{
    QTest::addColumn<QString>("porta");
    QTest::newRow("PRN") << "PRN";
    QTest::newRow("TSPRN") << "TSPRN";
}

void TstImpressaoGrf::spooler()
{
    QFETCH(QString, porta);
    // The spooler is local to the test, so each row starts with no jobs and it must be running
    // before the button is pressed.
    ServidorCups cups;
    QVERIFY2(cups.inicia(), qPrintable(cups.erro()));
    auto dialogo = dialogoDeArquivos(porta, {"10"});
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    dialogo->btnConfirmar->click();
    QCOMPARE(caixas.vistas().value(0).texto, QStringLiteral("Procedimento de Envio concluído!"));
    QVERIFY(cups.esperaTrabalhos(2));
    // Each file is a job of its own, in list order and with its bytes unchanged.
    QCOMPARE(cups.trabalhos(), (QList<QByteArray>{"~DGR:LOGO.GRF,2,1,FF81", "~DGR:MARCA.GRF,2,1,8181"}));
    // The log keeps the port name as chosen, PRN or TSPRN, though both lead to the spooler.
    QCOMPARE(registrosDeLog(QStringLiteral("porta_impressao = '") + porta + u'\''), 2);
    QVERIFY(!QFile::exists(QStringLiteral("PRN")));
}

// The tests open real dialogs, so they need an application object with widget support.
QTEST_MAIN(TstImpressaoGrf)
#include "tst_impressao_grf.moc"
