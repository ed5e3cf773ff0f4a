// The four exports, through the built shared library loaded as the host loads it.
#include "support/BancoTeste.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <dlfcn.h>

// Drives the station library through its four exports, found by name in the built library, against
// a test database. The database's company function is wrapped so that each call leaves a row; a
// test calls an export and then reads those rows over a separate admin connection. Before each
// test the rows are emptied and the simulated server clock is set back to no offset. Station
// windows are answered by a timer armed before the blocking call. Cases about a host's own start
// and end run helper programs in separate processes, because this process already has an
// application object and the library loaded.
class TstExportacoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void semEmpresaDaZeroESetEmpresaTroca();
    void empresaDoTexto();
    void senhaComIgual();
    void erroDoBancoChegaAoHost_data();
    void erroDoBancoChegaAoHost();
    void relogio_data();
    void relogio();
    // Stays after relogio: the stations opened here are not closed by the test, and relogio
    // requires that no visible station remains.
    void naoModalNaoCompara();
    void hostSemAplicacao();
    void hostTerminaSemLiberar_data();
    void hostTerminaSemLiberar();

private:
    QStringList empresas() const;
    // Answers the next modal window: returns its class name and text (for a message box).
    void respondeModal(QString *classe, QString *texto);

    // Outlives the library's use: cleanupTestCase calls LibExit and unloads before this member is
    // destroyed with the test object.
    std::unique_ptr<BancoTeste> m_banco;
    void *m_biblioteca = nullptr;
    // These types are written by hand and cast from dlsym's void pointer, so the compiler cannot
    // notice a mismatch with the export's real signature.
    void (*m_dbSync)(void *, void *, const char *) = nullptr;
    void (*m_setEmpresa)(double) = nullptr;
    void (*m_estacao)(void *, unsigned int) = nullptr;
    void (*m_libExit)() = nullptr;
    bool m_conectada = false;
};

void TstExportacoes::initTestCase()
{
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("exportacoes"));
    // The original function is renamed and a new one takes its name and signature, so the library
    // calls the wrapper without knowing it. The wrapper records the company, with n giving the
    // call order, then passes it on. It runs with the caller's rights, which is why the connecting
    // role needs access to the table and its sequence.
    m_banco->executa(QStringLiteral(R"(
        CREATE TABLE public.empresas (n serial, empresa numeric);
        GRANT ALL ON public.empresas, public.empresas_n_seq TO PUBLIC;
        ALTER FUNCTION pkg_vorta.set_empresa(numeric) RENAME TO set_empresa_original;
        CREATE FUNCTION pkg_vorta.set_empresa(p numeric) RETURNS void LANGUAGE plpgsql AS $$
        BEGIN
          INSERT INTO public.empresas (empresa) VALUES (p);
          PERFORM pkg_vorta.set_empresa_original(p);
        END $$;
        GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_vorta TO vorta_user;
    )"));
    // Binding everything at load makes an unresolved function fail here, with the loader's text,
    // and not in the middle of a later test.
    m_biblioteca = dlopen(PCR_BIBLIOTECA, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_biblioteca, dlerror());
    m_dbSync = reinterpret_cast<decltype(m_dbSync)>(dlsym(m_biblioteca, "DBSyncXE"));
    m_setEmpresa = reinterpret_cast<decltype(m_setEmpresa)>(dlsym(m_biblioteca, "SetEmpresa"));
    m_estacao = reinterpret_cast<decltype(m_estacao)>(dlsym(m_biblioteca, "Ex_F_PontoControleRastreabilidade1"));
    m_libExit = reinterpret_cast<decltype(m_libExit)>(dlsym(m_biblioteca, "LibExit"));
    QVERIFY(m_dbSync && m_setEmpresa && m_estacao && m_libExit);
    // nothing but the four exports is visible
    QVERIFY(!dlsym(m_biblioteca, "Global_Library"));
}

void TstExportacoes::cleanupTestCase()
{
    if (m_biblioteca) {
        // Must come before dlclose, while the library's code is still mapped.
        m_libExit();
        dlclose(m_biblioteca);
    }
}

void TstExportacoes::init()
{
    // TRUNCATE does not restart the sequence behind n, which is harmless because only the order of
    // n is used. Without the clock reset, the offset from one relogio row would reach the next
    // test.
    m_banco->executa(QStringLiteral("TRUNCATE public.empresas; UPDATE public.relogio_servidor SET deslocamento = '0'"));
}

QStringList TstExportacoes::empresas() const
{
    QStringList lista;
    QSqlQuery q(m_banco->admin());
    // Sorting by n returns the companies in the order they were set.
    q.exec(QStringLiteral("SELECT empresa FROM public.empresas ORDER BY n"));
    while (q.next())
        lista << q.value(0).toString();
    return lista;
}

void TstExportacoes::respondeModal(QString *classe, QString *texto)
{
    // Call this before the call that opens the window: that call blocks, and the timer fires
    // inside the modal window's own event loop. The two strings are written through the pointers
    // later, so they must still exist then.
    auto *tentativa = new QTimer(this);
    tentativa->setInterval(10);
    connect(tentativa, &QTimer::timeout, this, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped before the window closes, so one call answers one window; deleteLater is used
        // because the timer is still emitting its signal.
        tentativa->stop();
        tentativa->deleteLater();
        *classe = QString::fromLatin1(modal->metaObject()->className());
        // For a station window texto stays empty; only a message box has text to copy.
        if (auto *caixa = qobject_cast<QMessageBox *>(modal))
            *texto = caixa->text();
        // Ends the modal loop and lets the blocked export return to the test.
        modal->close();
    });
    tentativa->start();
    // A test that fails must not hang in a modal loop.
    QTimer::singleShot(5000, this, [tentativa] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

void TstExportacoes::semEmpresaDaZeroESetEmpresaTroca()
{
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call. The text names no company, and connecting then sets 0.
    m_dbSync(nullptr, nullptr, m_banco->textoConexao().toLocal8Bit().constData());
    m_setEmpresa(12);
    QCOMPARE(empresas(), (QStringList{"0", "12"}));
}

void TstExportacoes::empresaDoTexto()
{
    m_dbSync(nullptr, nullptr, m_banco->textoConexao(QStringLiteral("3")).toLocal8Bit().constData());
    // A single row: the company in the text replaces the initial 0 and is not set after it.
    QCOMPARE(empresas(), QStringList{"3"});
}

void TstExportacoes::senhaComIgual()
{
    // Roles belong to the whole PostgreSQL server, not to one database, so one left from an
    // earlier run makes this statement fail. The result is not checked and the test goes on with
    // the existing role.
    QSqlQuery(m_banco->admin()).exec(QStringLiteral("CREATE ROLE vorta_igual LOGIN NOINHERIT PASSWORD 'a=b'"));
    m_banco->executa(QStringLiteral("GRANT vorta_user TO vorta_igual"));
    // Two rules in one text: a value runs from the first equals sign to the line's end, so the
    // password is a=b, and key names match in any case.
    const QString texto = QStringLiteral("server name=%1\nUSER NAME=vorta_igual\nPASSWORD=a=b\n").arg(m_banco->identificador());
    m_dbSync(nullptr, nullptr, texto.toLocal8Bit().constData());
    QCOMPARE(empresas(), QStringList{"0"});
}

void TstExportacoes::erroDoBancoChegaAoHost_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("senha recusada") << QStringLiteral("SERVER NAME=%1\nUSER NAME=vorta\nPASSWORD=x") << "password authentication failed";
    // An empty fragment is contained in any message, so this row only requires that the connection
    // is refused with an exception.
    QTest::newRow("nome com branco antes do igual") << QStringLiteral("SERVER NAME =%1\nUSER NAME=vorta\nPASSWORD=vorta") << "";
}

void TstExportacoes::erroDoBancoChegaAoHost()
{
    QFETCH(QString, texto);
    QFETCH(QString, trecho);
    try {
        m_dbSync(nullptr, nullptr, texto.arg(m_banco->identificador()).toLocal8Bit().constData());
        QFAIL("conectou");
    } catch (const std::exception &e) {
        // Also shows that an exception thrown inside the separately loaded library can be caught
        // here by its standard base class.
        QVERIFY2(QString::fromUtf8(e.what()).contains(trecho), e.what());
    }
    // A failed connection must not get as far as setting a company.
    QVERIFY(empresas().isEmpty());
}

void TstExportacoes::relogio_data()
{
    QTest::addColumn<QString>("deslocamento");
    QTest::addColumn<bool>("abre");
    QTest::newRow("mesma hora") << "0" << true;
    // The limit lies between 2h59 and 3h01 in both directions; the minute on each side leaves room
    // for the time the test itself takes.
    QTest::newRow("servidor 2h59 atrás") << "-2 hours -59 minutes" << true;
    QTest::newRow("servidor 2h59 adiante") << "2 hours 59 minutes" << true;
    QTest::newRow("servidor 3h01 atrás") << "-3 hours -1 minute" << false;
    QTest::newRow("servidor 3h01 adiante") << "3 hours 1 minute" << false;
}

void TstExportacoes::relogio()
{
    QFETCH(QString, deslocamento);
    QFETCH(bool, abre);
    m_dbSync(nullptr, nullptr, m_banco->textoConexao().toLocal8Bit().constData());
    // Changed only after connecting, so the comparison has to happen when the station opens.
    m_banco->executa(QStringLiteral("UPDATE public.relogio_servidor SET deslocamento = '%1'").arg(deslocamento));
    QString classe, texto;
    respondeModal(&classe, &texto);
    m_estacao(nullptr, 0x101); // only the low byte counts: modal
    if (abre) {
        QCOMPARE(classe, QStringLiteral("TF_PontoControleRastreabilidade1"));
    } else {
        QCOMPARE(classe, QStringLiteral("QMessageBox"));
        QCOMPARE(texto, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    }
    // the modal station is destroyed when the call returns
    QTRY_VERIFY(QApplication::topLevelWidgets().count() < 10);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("F_PontoControleRastreabilidade1") || !w->isVisible());
}

void TstExportacoes::naoModalNaoCompara()
{
    m_dbSync(nullptr, nullptr, m_banco->textoConexao().toLocal8Bit().constData());
    // A day is far past the limit: a modal station would show the message box, a modeless one must
    // open regardless.
    m_banco->executa(QStringLiteral("UPDATE public.relogio_servidor SET deslocamento = '-1 day'"));
    m_estacao(nullptr, 0x100); // low byte 0: modeless
    m_estacao(nullptr, 0);
    QVERIFY(!QApplication::activeModalWidget());
    int estacoes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_PontoControleRastreabilidade1") && w->isVisible())
            ++estacoes;
    // Each call opens a window of its own; the second does not reuse the first.
    QCOMPARE(estacoes, 2);
}

void TstExportacoes::hostSemAplicacao()
{
    QProcess host;
    host.start(QStringLiteral(PCR_HOST_SEM_QT), {QStringLiteral(PCR_BIBLIOTECA), m_banco->textoConexao(), QStringLiteral("12")});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    QCOMPARE(empresas(), (QStringList{"0", "12"}));

    // The same process object is started again with a server that cannot be reached. DBSyncXE
    // raises before the company is set, and the helper still calls LibExit and unloads before it
    // returns 1.
    host.start(QStringLiteral(PCR_HOST_SEM_QT), {QStringLiteral(PCR_BIBLIOTECA), QStringLiteral("SERVER NAME=127.0.0.1:1/x"), QStringLiteral("1")});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 1);
    QVERIFY(host.readAllStandardError().contains("erro: "));
}

void TstExportacoes::hostTerminaSemLiberar_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QStringList>("depois");
    // The extra arguments follow the library and the connection text: the company, then the word
    // that makes the helper return early.
    QTest::newRow("sem aplicação, sem LibExit") << QStringLiteral(PCR_HOST_SEM_QT) << QStringList{"12", "sai"};
    QTest::newRow("aplicação criada depois da carga") << QStringLiteral(PCR_HOST_APLICACAO_TARDIA) << QStringList();
}

void TstExportacoes::hostTerminaSemLiberar()
{
    QFETCH(QString, programa);
    QFETCH(QStringList, depois);
    QProcess host;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The second helper creates an application and opens a station; the offscreen platform lets it
    // run without a display.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(ambiente);
    host.start(programa, QStringList{QStringLiteral(PCR_BIBLIOTECA), m_banco->textoConexao()} + depois);
    QVERIFY(host.waitForFinished(60000));
    // A crash while the process shuts down with the library still loaded would show here, even
    // after main had returned 0.
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QVERIFY2(host.exitCode() == 0, host.readAllStandardError().constData());
}

// Unlike a GUI-less main, this creates the QApplication that the station's windows need.
QTEST_MAIN(TstExportacoes)
#include "tst_exportacoes.moc"
