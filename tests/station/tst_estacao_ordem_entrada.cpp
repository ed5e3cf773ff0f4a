// Input handled in the order it came, tried as the operator does it: a real window under an X
// server with a window manager (the station's window active), the bar-code reader on a
// pseudo-terminal, keys and clicks sent through the X server by another thread while the station
// works. The reader sends one burst (ear tag "SB", sex "S1", an age, the manual reason
// "DMCONTUSAO") and the operator confirms at once, with a varied delay: every registration
// carries exactly the burst's values, its history holds only the burst's reasons, and nothing of
// the burst is left for the next animal. Company 2 (schedule lot 12, EU), the badge read at the
// second point so that the burst alone makes the animal.
#include "EstacaoTeste.h"

#include "devices/LeitorSerial.h"
#include "forms/AtualizaTela.h"
#include "support/CaixasRoteiro.h"
#include "support/Pty.h"
#include "support/ServidorX.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

ServidorX *g_servidor = nullptr;

// How the burst is delivered and the animal confirmed.
enum class Via { SerialTecla, CunhaTecla, SerialClique, SerialTeclaNoQuadro };

// The delay (ms) between the burst and the confirming input, try by try: at once, while the
// station is inside one of the frames, after them.
int atraso(int tentativa)
{
    static const int atrasos[] = {0, 0, 1, 2, 3, 5, 8, 13, 21, 34, 55};
    return atrasos[tentativa % int(std::size(atrasos))];
}

QByteArray quadro(const QString &codigo) { return "\x02" + codigo.toLatin1() + '\r'; }

} // namespace

class TstEstacaoOrdemEntrada : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void rajadaEConfirmacao_data();
    void rajadaEConfirmacao();
    void teclaDuranteConsultaLenta();
    void telaAtualizadaDentroDoPasso();

private:
    // The burst of one try (the age alternates, so a frame applied to the wrong animal shows).
    static QStringList rajada(int tentativa);
    // What is wrong with the registrations after a try, or nothing.
    QString confere(int tentativa);
    // Lets events run until the try's registration is there and the station has settled.
    void espera();

    QTemporaryDir m_temporaria;
    std::unique_ptr<EstacaoTeste> m_f;
    std::unique_ptr<Pty> m_codigoBarras;
    TF_PontoControleRastreabilidade1 *m_e = nullptr;
};

void TstEstacaoOrdemEntrada::initTestCase()
{
    if (!g_servidor)
        QSKIP("Xvfb and openbox are not installed: real keys need a real X server");
    QVERIFY(m_temporaria.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temporaria.path())); // PORT.INI stays in the test's folder
    m_codigoBarras = std::make_unique<Pty>();
    QVERIFY(m_codigoBarras->valido());
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("ordem_entrada"));
    BancoTeste &b = m_f->banco();
    b.executa(QStringLiteral("UPDATE vorta_pcp.parametro_balanca SET porta_leitor = '%1', tipo_leitor = 'S', "
                             "string_inicio_leitor = E'\\x02', string_fim_leitor = E'\\r', terminal_sem_porta_serial = 0 "
                             "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 2")
                  .arg(m_codigoBarras->caminho()));
    b.executa(QStringLiteral("UPDATE vorta_pec.parametros SET ponto_leitura_cracha_rastreab = 2 WHERE codigo_empresa = 2"));
    CaixasRoteiro caixas;
    m_e = m_f->abre(2);
    QVERIFY(m_e->ComPort->conectado());
    QCOMPARE(m_e->RegistroAbate.idLoteAbate.toInt(), 201);
    QVERIFY(QTest::qWaitForWindowActive(m_e));
}

void TstEstacaoOrdemEntrada::cleanupTestCase()
{
    m_f.reset();
    m_codigoBarras.reset();
}

void TstEstacaoOrdemEntrada::init()
{
    // Each try registers one animal of the lot's ten: the lot never closes.
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
}

QStringList TstEstacaoOrdemEntrada::rajada(int tentativa)
{
    return {QStringLiteral("SB"), QStringLiteral("S1"), tentativa % 2 ? QStringLiteral("I2") : QStringLiteral("I3"),
            QStringLiteral("DMCONTUSAO")};
}

void TstEstacaoOrdemEntrada::espera()
{
    const QDeadlineTimer limite(4000);
    const auto pronto = [this] {
        return m_codigoBarras->pendentes() == 0
               && m_f->banco().valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate "
                                                    "WHERE data_abate >= current_date")).toInt() > 0
               && m_e->lblMensagem->text() == QStringLiteral("CONFIRMADO!");
    };
    while (!pronto() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Whatever of the burst might still be waiting runs now, on the next animal.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString TstEstacaoOrdemEntrada::confere(int tentativa)
{
    QSqlQuery q(m_f->banco().admin());
    if (!q.exec(QStringLiteral(
            "SELECT r.numero_brinco, r.sexo, i.codigo_idade, "
            "  (SELECT string_agg(h.motivo_desclassificacao || ':' || coalesce(h.resultado_classificacao, '-'), ',' "
            "          ORDER BY h.motivo_desclassificacao) FROM vorta_pec.historico_anomalia h "
            "    WHERE h.id_registro_abate = r.id_registro_abate) "
            "FROM vorta_pec.registro_abate r LEFT JOIN vorta_pec.idade i ON i.id_idade = r.id_idade "
            "WHERE r.data_abate >= current_date")))
        return q.lastError().text();
    QStringList linhas;
    while (q.next())
        linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                      .join(u'/');
    const QString esperada = QStringLiteral("SB/M/%1/CONTUSAO:EX,SB:NE").arg(tentativa % 2 ? 2 : 3);
    QStringList problemas;
    if (linhas != QStringList{esperada})
        problemas << QStringLiteral("rows [%1], expected [%2]").arg(linhas.join(u';'), esperada);
    // Nothing of the burst reached the next animal.
    if (m_e->lblMensagem->text() != QStringLiteral("CONFIRMADO!") || m_e->operacaoTela.leuBrinco
        || m_e->operacaoTela.atalhoAcionado != 113)
        problemas << QStringLiteral("station after it: \"%1\", ear tag read %2, state %3")
                         .arg(m_e->lblMensagem->text())
                         .arg(m_e->operacaoTela.leuBrinco)
                         .arg(m_e->operacaoTela.atalhoAcionado);
    return problemas.join(QStringLiteral("; "));
}

void TstEstacaoOrdemEntrada::rajadaEConfirmacao_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("leitor serial e F12") << Via::SerialTecla;
    QTest::newRow("leitor de teclado e F12") << Via::CunhaTecla;
    QTest::newRow("leitor serial e clique em Confirma") << Via::SerialClique;
    // F12 typed while the last frame's bytes are still arriving: it waits for that frame.
    QTest::newRow("leitor serial e F12 no meio de um quadro") << Via::SerialTeclaNoQuadro;
}

void TstEstacaoOrdemEntrada::rajadaEConfirmacao()
{
    QFETCH(Via, via);
    CaixasRoteiro caixas; // no box
    QStringList falhas;
    const int tentativas = 30;
    for (int t = 0; t < tentativas; ++t) {
        init();
        const QStringList codigos = rajada(t);
        const int ms = atraso(t);
        const QPoint botao = m_e->btnConfirma->mapToGlobal(m_e->btnConfirma->rect().center());
        const QString display = g_servidor->display();
        Pty *pty = m_codigoBarras.get();
        // The operator and the reader act on their own, while the station works on this thread.
        std::atomic<bool> fim{false};
        std::thread operador([=, &fim] {
            OperadorX x(display);
            if (via == Via::CunhaTecla) {
                QString digitado;
                for (const QString &c : codigos)
                    digitado += QLatin1Char('x') + c.toLower() + QLatin1Char('\r');
                x.digita(digitado);
            } else if (via == Via::SerialTeclaNoQuadro) {
                QByteArray tudo;
                for (const QString &c : codigos)
                    tudo += quadro(c);
                const qsizetype meio = tudo.size() - quadro(codigos.last()).size() / 2;
                pty->envia(tudo.left(meio));
                // handed over to the station's side (a moment after the write), then taken
                const QDeadlineTimer chegada(50);
                while (pty->pendentes() == 0 && !chegada.hasExpired())
                    std::this_thread::yield();
                const QDeadlineTimer tomado(2000);
                while (pty->pendentes() > 0 && !tomado.hasExpired())
                    std::this_thread::yield();
                if (ms)
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                x.tecla(OperadorX::F12);
                // the key reaches the station before the rest of the frame
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                pty->envia(tudo.mid(meio));
                fim = true;
                return;
            } else if (t % 2) {
                // the frames one write each, as a reader sends them
                for (const QString &c : codigos)
                    pty->envia(quadro(c));
            } else {
                QByteArray tudo;
                for (const QString &c : codigos)
                    tudo += quadro(c);
                pty->envia(tudo);
            }
            // The pseudo-terminal hands written bytes over to the station's side a moment later;
            // the burst has arrived once they are there (or already taken by the station).
            if (via != Via::CunhaTecla) {
                const QDeadlineTimer chegada(50);
                while (pty->pendentes() == 0 && !chegada.hasExpired())
                    std::this_thread::yield();
            }
            if (ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            if (via == Via::SerialClique)
                x.clica(botao.x(), botao.y());
            else
                x.tecla(OperadorX::F12);
            fim = true;
        });
        while (!fim)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        operador.join();
        espera();
        if (const QString problema = confere(t); !problema.isEmpty())
            falhas << QStringLiteral("try %1 (%2 ms): %3").arg(t + 1).arg(ms).arg(problema);
    }
    QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("%1 of %2 tries wrong:\n").arg(falhas.size()).arg(tentativas)
                                          + falhas.join(u'\n')));
}

// F12 pressed while the ear tag's lookup waits on the server (another session holds a lock on
// the documents): it runs after the lookup and after the rest of the burst, never inside it.
void TstEstacaoOrdemEntrada::teclaDuranteConsultaLenta()
{
    CaixasRoteiro caixas; // no box
    const BancoTeste &banco = m_f->banco();
    const QString sock = qEnvironmentVariable("PCR_PG_SOCK");
    QStringList falhas;
    const int tentativas = 3;
    for (int t = 0; t < tentativas; ++t) {
        init();
        std::atomic<int> fase{0}; // 1 lock held, 2 the station waits on it, 3 done
        QString erro;
        const QString display = g_servidor->display();
        std::thread outraSessao([&, t] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("trava%1").arg(t));
                db.setHostName(sock);
                db.setPort(banco.porta());
                db.setDatabaseName(banco.nome());
                db.setUserName(QStringLiteral("postgres"));
                QSqlQuery q(db);
                if (!db.open() || !q.exec(QStringLiteral("BEGIN"))
                    || !q.exec(QStringLiteral("LOCK TABLE vorta_pec.dia IN ACCESS EXCLUSIVE MODE"))) {
                    erro = db.lastError().text() + q.lastError().text();
                    fase = 3;
                    return;
                }
                fase = 1;
                const QDeadlineTimer limite(10000);
                bool esperando = false;
                while (!esperando && !limite.hasExpired()) {
                    q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                          "AND datname = current_database()"));
                    esperando = q.next() && q.value(0).toInt() > 0;
                    if (!esperando)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                if (!esperando)
                    erro = QStringLiteral("the station never waited on the lock");
                fase = 2;
                OperadorX(display).tecla(OperadorX::F12);
                // the key is in the station's queue of window events before the lookup goes on
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                q.exec(QStringLiteral("COMMIT"));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("trava%1").arg(t));
            fase = 3;
        });
        while (fase == 0)
            std::this_thread::yield();
        if (fase == 1) {
            QByteArray tudo;
            for (const QString &c : rajada(t))
                tudo += quadro(c);
            QVERIFY(m_codigoBarras->envia(tudo));
        }
        while (fase != 3)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        outraSessao.join();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        espera();
        if (const QString problema = confere(t); !problema.isEmpty())
            falhas << QStringLiteral("try %1: %2").arg(t + 1).arg(problema);
    }
    QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("%1 of %2 tries wrong:\n").arg(falhas.size()).arg(tentativas)
                                          + falhas.join(u'\n')));
}

// What a step does in place of letting events run: the label's new text reaches the X server's
// screen at once (read back from the server), and only through the paint it sends.
void TstEstacaoOrdemEntrada::telaAtualizadaDentroDoPasso()
{
    QLabel *rotulo = m_e->lblMensagem;
    const QPoint origem = rotulo->mapTo(m_e, QPoint(0, 0));
    const auto naTela = [&] {
        return m_e->screen()
            ->grabWindow(m_e->winId(), origem.x(), origem.y(), rotulo->width(), rotulo->height())
            .toImage();
    };
    AtualizaTela();
    const QImage antes = naTela();
    rotulo->setText(QStringLiteral("PINTADO DENTRO DO PASSO"));
    QCOMPARE(naTela(), antes); // nothing painted yet
    AtualizaTela();
    QVERIFY(naTela() != antes);
    rotulo->clear();
    AtualizaTela();
}

// The X server and its window manager come up before the application, which then runs on them.
int main(int argc, char *argv[])
{
    static ServidorX servidor;
    if (ServidorX::disponivel()) {
        if (!servidor.inicia()) {
            qCritical("%s", qPrintable(servidor.erro()));
            return 1;
        }
        qputenv("DISPLAY", servidor.display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        g_servidor = &servidor;
    }
    QApplication app(argc, argv);
    TstEstacaoOrdemEntrada teste;
    QTEST_SET_MAIN_SOURCE_PATH
    const int resultado = QTest::qExec(&teste, argc, argv);
    return resultado;
}

#include "tst_estacao_ordem_entrada.moc"
