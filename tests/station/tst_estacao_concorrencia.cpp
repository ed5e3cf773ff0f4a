// What comes while a confirmation runs, and a second workstation on the same database. Keys,
// clicks and reader packets that arrive in the middle of a confirmation are handled after it, in
// order: never a second registration inside the first, never the next animal's RFID tag on this
// one. A slaughter sequence taken by another workstation at the same instant is retried with the
// next one, each attempt a clean transaction; when every attempt loses, the main line says the
// animal was not registered. A box that comes up inside the confirmation (company 5 prints the
// label there) holds that input too, until it is answered. Company 2 (schedule lot 12, badge read
// here), readers on pseudo-terminals.
#include "station/ModeloSequencias.h"
#include "EstacaoTeste.h"

#include "database/Global_Library.h"
#include "database/Conexao.h"
#include "devices/LeitorSerial.h"
#include "station/Cores.h"
#include "station/dados/Registro.h"
#include "support/CaixasRoteiro.h"
#include "support/Pty.h"
#include "support/RespondeModal.h"
#include "support/ServidorCups.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

// Sends the input from another thread while the station confirms; false when it could not.
using Entrada = std::function<bool(TF_PontoControleRastreabilidade1 *)>;
Q_DECLARE_METATYPE(Entrada)

namespace {

const QString brincoDemo = QStringLiteral("1052300213030307"); // a document of lot 12
const QString tagDemo = QStringLiteral("982000000000042");
const QString tagProximo = QStringLiteral("982000000000099");

Pty *g_codigoBarras = nullptr;
Pty *g_rfid = nullptr;

// The animal ready to be confirmed, the confirm button up to date.
void animal(TF_PontoControleRastreabilidade1 *e)
{
    EstacaoTeste::animalPronto(e, brincoDemo);
    e->AtualizaConfirmacao();
}

void posta(QObject *alvo, QEvent *evento) { QCoreApplication::postEvent(alvo, evento); }

// A mouse event made in another thread takes the application's pointing device; made there first,
// the device would be a child of the application in the wrong thread, never freed.
void clique(QWidget *w, QEvent::Type tipo)
{
    const QPointF centro = QRectF(w->rect()).center();
    posta(w, new QMouseEvent(tipo, centro, w->mapToGlobal(centro), Qt::LeftButton,
                             tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

} // namespace

class TstEstacaoConcorrencia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void entradaDuranteConfirmacao_data();
    void entradaDuranteConfirmacao();
    void entradaDuranteCaixaNaConfirmacao();
    void sequenciaTomadaPorOutraEstacao_data();
    void sequenciaTomadaPorOutraEstacao();

private:
    int registros(const QString &filtro = QString()) const;

    QTemporaryDir m_temporaria;
    std::unique_ptr<Pty> m_codigoBarras;
    std::unique_ptr<Pty> m_rfid;
    std::unique_ptr<EstacaoTeste> m_f;
    ServidorCups m_cups;
};

void TstEstacaoConcorrencia::initTestCase()
{
    QVERIFY(m_temporaria.isValid());
    QPointingDevice::primaryPointingDevice(); // made here, in the application's thread (see clique)
    qputenv("TMPDIR", QFile::encodeName(m_temporaria.path())); // PORT.INI stays in the test's folder
    m_codigoBarras = std::make_unique<Pty>();
    m_rfid = std::make_unique<Pty>();
    QVERIFY(m_codigoBarras->valido() && m_rfid->valido());
    QVERIFY2(m_cups.inicia(), qPrintable(m_cups.erro()));
    g_codigoBarras = m_codigoBarras.get();
    g_rfid = m_rfid.get();
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_concorrencia"));
    BancoTeste &banco = m_f->banco();
    banco.executa(QStringLiteral(
                      "UPDATE vorta_pcp.parametro_balanca SET porta_leitor = '%1', tipo_leitor = 'S', "
                      "string_inicio_leitor = E'\\x02', string_fim_leitor = E'\\r', terminal_sem_porta_serial = 0, "
                      "ativa_leitor_2 = 1, porta_leitor_2 = '%2', tipo_leitor_2 = 'S', "
                      "string_inicio_leitor_2 = NULL, string_fim_leitor_2 = E'\\r' "
                      "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa IN (2, 5)")
                      .arg(m_codigoBarras->caminho(), m_rfid->caminho()));

    // The other workstation: while this station inserts its registration, another session takes
    // the same sequence and commits first (the first `limite` inserts of the test's brinco).
    banco.executa(QStringLiteral("CREATE TABLE public.tst_outra_estacao (limite integer NOT NULL)"));
    banco.executa(QStringLiteral("INSERT INTO public.tst_outra_estacao VALUES (0)"));
    banco.executa(QStringLiteral("CREATE SEQUENCE public.tst_outra_estacao_vez"));
    banco.executa(QStringLiteral("CREATE SEQUENCE public.tst_outra_estacao_id START 990001"));
    // The server opens this connection: the socket folder as it names it (no link in a private
    // folder), quoted for libpq (it may hold spaces), then doubled for the SQL literal it sits in.
    const QString conexao = QStringLiteral("dbname=%1 host='%2' port=%3 user=postgres")
                                .arg(banco.nome(), banco.socket())
                                .arg(banco.porta())
                                .replace(QLatin1String("'"), QLatin1String("''"));
    banco.executa(QStringLiteral(
                      "CREATE FUNCTION public.tst_toma_sequencia() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$\n"
                      "BEGIN\n"
                      "  IF NEW.numero_brinco = '%1' THEN\n"
                      "    IF nextval('public.tst_outra_estacao_vez') <= (SELECT limite FROM public.tst_outra_estacao) THEN\n"
                      "      PERFORM dblink_exec('%2', format(\n"
                      "        'INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, '\n"
                      "        'numero_brinco, id_lote_abate, sequencia_abate, sexo, id_idade, resultado_classificacao) '\n"
                      "        'VALUES (%s, %L, %s, %L, %s, %s, ''M'', 3, ''EX'')',\n"
                      "        nextval('public.tst_outra_estacao_id'), NEW.data_abate, NEW.codigo_empresa,\n"
                      "        'OUTRA-' || NEW.sequencia_abate, NEW.id_lote_abate, NEW.sequencia_abate));\n"
                      "    END IF;\n"
                      "  END IF;\n"
                      "  RETURN NEW;\n"
                      "END $$")
                      .arg(brincoDemo, conexao));
    // The registration's insert made slow on demand, so that input can come during it.
    banco.executa(QStringLiteral("CREATE TABLE public.tst_insercao_lenta (ligada boolean NOT NULL)"));
    banco.executa(QStringLiteral("INSERT INTO public.tst_insercao_lenta VALUES (false)"));
    banco.executa(QStringLiteral(
        "CREATE FUNCTION public.tst_insercao_lenta() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$\n"
        "BEGIN\n"
        "  IF (SELECT ligada FROM public.tst_insercao_lenta) THEN PERFORM pg_sleep(0.5); END IF;\n"
        "  RETURN NEW;\n"
        "END $$"));
    banco.executa(QStringLiteral("CREATE TRIGGER tst_insercao_lenta BEFORE INSERT ON vorta_pec.registro_abate "
                                 "FOR EACH ROW EXECUTE FUNCTION public.tst_insercao_lenta()"));
    banco.executa(QStringLiteral("CREATE TRIGGER tst_toma_sequencia BEFORE INSERT ON vorta_pec.registro_abate "
                                 "FOR EACH ROW EXECUTE FUNCTION public.tst_toma_sequencia()"));
}

void TstEstacaoConcorrencia::cleanupTestCase()
{
    m_f.reset();
    g_codigoBarras = nullptr;
    g_rfid = nullptr;
}

void TstEstacaoConcorrencia::init()
{
    m_f->fecha();
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
    m_f->banco().executa(QStringLiteral("UPDATE public.tst_outra_estacao SET limite = 0"));
    m_f->banco().executa(QStringLiteral("ALTER SEQUENCE public.tst_outra_estacao_vez RESTART"));
}

int TstEstacaoConcorrencia::registros(const QString &filtro) const
{
    return m_f->banco()
        .valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE data_abate >= current_date ")
               + filtro)
        .toInt();
}

// ---- Input during a confirmation ------------------------------------------------------------

void TstEstacaoConcorrencia::entradaDuranteConfirmacao_data()
{
    QTest::addColumn<Entrada>("entrada"); // what arrives while the confirmation runs
    QTest::addColumn<QString>("mensagem"); // the main line once it has been handled
    QTest::addColumn<QString>("tagSeguinte"); // the next animal's RFID tag afterwards ("" none)

    const QString semBrinco = QStringLiteral("Informe o BRINCO para poder CONFIRMAR!");
    QTest::newRow("F12 de novo") << Entrada([](auto *e) {
        posta(e, new QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier));
        posta(e, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier));
        return true;
    }) << semBrinco << "";
    QTest::newRow("900000 lido de novo") << Entrada([](auto *) {
        return g_codigoBarras->envia(QByteArray("\x02" "900000\r"));
    }) << semBrinco << "";
    QTest::newRow("clique em Confirma") << Entrada([](auto *e) {
        clique(e->btnConfirma, QEvent::MouseButtonPress);
        clique(e->btnConfirma, QEvent::MouseButtonRelease);
        return true;
    }) << "CONFIRMADO!" << "";
    QTest::newRow("RFID do animal seguinte") << Entrada([](auto *) {
        return g_rfid->envia(tagProximo.toLatin1() + '\r');
    }) << "CONFIRMADO!" << tagProximo;
    // in order: the ear tag of the next animal, then its confirmation, which needs the badge
    QTest::newRow("brinco e 900000 do animal seguinte") << Entrada([](auto *) {
        return g_codigoBarras->envia(QByteArray("\x02" "BC7001\r\x02" "900000\r"));
    }) << "Informe o CRACHÁ para poder CONFIRMAR!" << "";
}

void TstEstacaoConcorrencia::entradaDuranteConfirmacao()
{
    QFETCH(Entrada, entrada);
    QFETCH(QString, mensagem);
    QFETCH(QString, tagSeguinte);
    CaixasRoteiro caixas; // no box
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    QVERIFY(e->ComPort->conectado() && e->ComPortRFID->conectado());
    animal(e);
    QVERIFY(e->btnConfirma->isEnabled());

    // The input comes while the confirmation's insert waits on the server (another thread sends
    // it once the station's session sleeps there), so it is later than the key in every way.
    m_f->banco().executa(QStringLiteral("UPDATE public.tst_insercao_lenta SET ligada = true"));
    const BancoTeste &banco = m_f->banco();
    std::atomic<bool> enviou{false};
    QString erro;
    std::thread outra([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("vigia"));
            db.setHostName(qEnvironmentVariable("PCR_PG_SOCK"));
            db.setPort(banco.porta());
            db.setDatabaseName(banco.nome());
            db.setUserName(QStringLiteral("postgres"));
            QSqlQuery q(db);
            bool dormindo = false;
            const QDeadlineTimer limite(10000);
            while (db.isOpen() || db.open()) {
                q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep' "
                                      "AND datname = current_database()"));
                dormindo = q.next() && q.value(0).toInt() > 0;
                if (dormindo || limite.hasExpired())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (!dormindo)
                erro = QStringLiteral("the confirmation never waited on the server: ") + db.lastError().text();
            else
                enviou = entrada(e);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("vigia"));
    });
    m_f->tecla(Qt::Key_F12);
    outra.join();
    m_f->banco().executa(QStringLiteral("UPDATE public.tst_insercao_lenta SET ligada = false"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QVERIFY(enviou);

    QTRY_COMPARE(e->lblMensagem->text(), mensagem);
    QVERIFY(m_codigoBarras->esperaLeitura() && m_rfid->esperaLeitura());
    QVERIFY(!e->Confirmando());
    QCOMPARE(registros(), 1);
    QCOMPARE(m_f->banco()
                 .valor(QStringLiteral("SELECT numero_brinco || '/' || tag_rfid FROM vorta_pec.registro_abate "
                                       "WHERE data_abate >= current_date"))
                 .toString(),
             brincoDemo + u'/' + tagDemo);
    QCOMPARE(e->RegistroAbate.tagRFID.toString(), tagSeguinte);
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 1);
}

// A notice inside the confirmation (the label's layout has lost its statement) runs an event loop
// of its own. A second F12, a "900000" read and the next animal's RFID tag that come while it is
// up wait for it; the layout is mended meanwhile, so after the notice the attempt is undone and
// the queued F12 registers the animal once, with its own tag.
void TstEstacaoConcorrencia::entradaDuranteCaixaNaConfirmacao()
{
    const QString brinco = QStringLiteral("1052300313131317"); // lot 70 of company 5
    BancoTeste &banco = m_f->banco();
    banco.executa(QStringLiteral("CREATE TABLE public.tst_sql_layout AS SELECT id_layout_exp, sql FROM vorta_ven.layout_exp"));
    banco.executa(QStringLiteral("UPDATE vorta_ven.layout_exp SET sql = NULL WHERE id_layout_exp = 1"));
    TF_PontoControleRastreabilidade1 *e = m_f->abre(5);
    QVERIFY(e->ComPort->conectado() && e->ComPortRFID->conectado());
    m_f->escolheLoteNoDialogo(70);
    QVERIFY(m_codigoBarras->envia("\x02" + brinco.toLatin1() + '\r'));
    QVERIFY(m_rfid->envia(tagDemo.toLatin1() + '\r'));
    QVERIFY(m_codigoBarras->esperaLeitura() && m_rfid->esperaLeitura());
    QVERIFY(e->operacaoTela.leuBrinco);
    QCOMPARE(e->RegistroAbate.tagRFID.toString(), tagDemo);

    QString aviso;
    int registrosDuranteCaixa = -1;
    QString tagDuranteCaixa;
    RespondeModal resposta([&](QWidget *caixa) {
        if (auto *texto = caixa->findChild<QLabel *>(QStringLiteral("lblAviso")))
            aviso = texto->text();
        posta(e, new QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier));
        posta(e, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier));
        QVERIFY(m_codigoBarras->envia(QByteArray("\x02" "900000\r")));
        QVERIFY(m_rfid->envia(tagProximo.toLatin1() + '\r'));
        QVERIFY(m_codigoBarras->esperaLeitura() && m_rfid->esperaLeitura());
        QTest::qWait(50);
        registrosDuranteCaixa = registros();
        tagDuranteCaixa = e->RegistroAbate.tagRFID.toString();
        banco.executa(QStringLiteral("UPDATE vorta_ven.layout_exp l SET sql = c.sql FROM public.tst_sql_layout c "
                                     "WHERE l.id_layout_exp = c.id_layout_exp"));
        QTest::mouseClick(caixa->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    m_f->tecla(Qt::Key_F12);
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QVERIFY2(aviso.startsWith(QStringLiteral("É necessário informar o SQL para o Layout 1")), qPrintable(aviso));
    // nothing of what came ran inside the box
    QCOMPARE(registrosDuranteCaixa, 0);
    QCOMPARE(tagDuranteCaixa, tagDemo);

    // afterwards, in order: F12 registers this animal, "900000" finds no ear tag, the tag is the next animal's
    QTRY_COMPARE(e->RegistroAbate.tagRFID.toString(), tagProximo);
    QVERIFY(!e->Confirmando());
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
    QCOMPARE(registros(), 1);
    QCOMPARE(banco.valor(QStringLiteral("SELECT numero_brinco || '/' || tag_rfid FROM vorta_pec.registro_abate "
                                        "WHERE data_abate >= current_date"))
                 .toString(),
             brinco + u'/' + tagDemo);
    QVERIFY(m_cups.esperaTrabalhos(1));
    QVERIFY(QString::fromUtf8(m_cups.trabalhos().at(0)).contains(QStringLiteral("Brinco: ") + brinco));
}

// ---- A sequence taken by another workstation ------------------------------------------------

void TstEstacaoConcorrencia::sequenciaTomadaPorOutraEstacao_data()
{
    QTest::addColumn<int>("vezes"); // inserts of this station that lose their sequence
    QTest::addColumn<bool>("registrado");
    QTest::addColumn<int>("sequencia"); // of this station's registration
    QTest::newRow("uma vez") << 1 << true << 2;
    QTest::newRow("três vezes") << TentativasSequencia - 1 << true << TentativasSequencia;
    QTest::newRow("em toda tentativa") << 99 << false << 0;
}

void TstEstacaoConcorrencia::sequenciaTomadaPorOutraEstacao()
{
    QFETCH(int, vezes);
    QFETCH(bool, registrado);
    QFETCH(int, sequencia);
    m_f->banco().executa(QStringLiteral("UPDATE public.tst_outra_estacao SET limite = %1").arg(vezes));
    CaixasRoteiro caixas; // no box
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    animal(e);
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("1"));

    m_f->tecla(Qt::Key_F12);

    QVERIFY(!ConexaoGlobal().emTransacao());
    const int outras = registrado ? vezes : TentativasSequencia;
    QCOMPARE(registros(QStringLiteral("AND numero_brinco LIKE 'OUTRA-%'")), outras);
    QCOMPARE(registros(QStringLiteral("AND numero_brinco = '%1'").arg(brincoDemo)), registrado ? 1 : 0);
    if (registrado) {
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(m_f->banco()
                     .valor(QStringLiteral("SELECT sequencia_abate FROM vorta_pec.registro_abate WHERE numero_brinco = '%1'")
                                .arg(brincoDemo))
                     .toInt(),
                 sequencia);
        QCOMPARE(e->lblMensagemTecnica->text(),
                 QStringLiteral("Registrado: Sequência %1 - Resultado EX").arg(sequencia));
        return;
    }
    // Nothing says "registered": the main line says the opposite, the technical line why.
    QCOMPARE(e->lblMensagem->text(), QString::fromUtf8(MensagemSequenciaEmUso));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    QVERIFY2(e->lblMensagemTecnica->toolTip().contains(QStringLiteral("registro_abate_sequencia")),
             qPrintable(e->lblMensagemTecnica->toolTip()));
    // the animal stays for another attempt
    QVERIFY(e->operacaoTela.leuBrinco);
    QCOMPARE(e->edtBrinco->text(), brincoDemo);
    QCOMPARE(e->operacaoTela.atalhoAcionado, qint32(AtalhoF12));
}

QTEST_MAIN(TstEstacaoConcorrencia)
#include "tst_estacao_concorrencia.moc"
