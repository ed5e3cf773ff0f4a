// The identification label through the station window, at the demo's label point (company 5:
// method E, point 1, ZPL layout 1 on the spooler): the confirmation prints or rolls back, second
// copy, last label and the printer button with its preview of the last label printed.
#include "station/EstacaoTeste.h"

#include "database/Conexao.h"
#include "database/Global_Library.h"
#include "forms/TNumEdit.h"
#include "labels/TF_Impressora.h"
#include "support/CaixasRoteiro.h"
#include "support/LeitorCodigos.h"
#include "support/RespondeModal.h"
#include "support/ServidorCups.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TstEstacaoEtiqueta : public QObject
{
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_f;
    ServidorCups m_cups;

    int registrosDeHoje() const
    {
        return m_f->banco().valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE data_abate >= current_date")).toInt();
    }
    QString etiqueta(int i) const { return QString::fromUtf8(m_cups.trabalhos().value(i)); }

    // What the printer dialog shows of the last label printed; the dialog is closed unchanged.
    struct Previa
    {
        QString rotulo;
        QImage imagem;  // null when no image is shown
        QStringList avisos;
    };
    Previa previaNoDialogo()
    {
        Previa previa;
        auto *e = m_f->estacao();
        const QString porta = e->Parametros.portaImpressora;
        RespondeModal resposta([&previa](QWidget *janela) {
            auto *d = qobject_cast<TF_Impressora *>(janela);
            QVERIFY(d);
            previa.rotulo = d->lblPrevia->text();
            if (d->imgPrevia->isVisible()) {
                previa.imagem = d->imgPrevia->imagem();
                // scaled to fit the frame, proportions kept
                const QRect area = d->imgPrevia->areaDesenhada();
                QVERIFY(d->imgPrevia->contentsRect().contains(area));
                QVERIFY(area.width() == d->imgPrevia->contentsRect().width()
                        || area.height() == d->imgPrevia->contentsRect().height());
                QVERIFY(qAbs(double(area.width()) / area.height() - double(previa.imagem.width()) / previa.imagem.height()) < 0.02);
            }
            for (int i = 0; d->lstAvisos->isVisible() && i < d->lstAvisos->count(); ++i)
                previa.avisos << d->lstAvisos->item(i)->text();
            d->B_Sair->click();
        });
        e->B_Impressora->click();
        [&] {
            QVERIFY(resposta.respondeu());
            QCOMPARE(e->Parametros.portaImpressora, porta);
            // the operator's next keys go to the station again
            e->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(e));
        }();
        return previa;
    }
    // The sequence the preview's Code 128 holds.
    static QStringList codigosNaPrevia(const Previa &previa) { return LeitorCodigos::comZbar(previa.imagem); }

    // Company 5 on lot 70 with the animal of the given document read and classified by it.
    TF_PontoControleRastreabilidade1 *animal(const QString &brinco)
    {
        auto *e = m_f->estacao();
        if (!e || !e->operacaoTela.selecionouLoteAbate) {
            e = m_f->abre(5);
            m_f->escolheLoteNoDialogo(70);
        }
        e->edtBrinco->setFocus();
        m_f->digita(brinco);
        m_f->tecla(Qt::Key_Return);
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_cups.inicia(), qPrintable(m_cups.erro()));
        m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_etiqueta"));
    }
    void cleanupTestCase() { m_f.reset(); }
    void init() { m_cups.limpa(); }

    // F12 at a label point: one label job with the registration's data, then the next animal.
    // The printer dialog shows nothing before, and the label drawn at 203 dpi after.
    void confirmaEImprime()
    {
        auto *e = animal(QStringLiteral("1052300313131317"));
        QVERIFY(e->B_Impressora->isVisible());
        const Previa antes = previaNoDialogo();
        QCOMPARE(antes.rotulo, QStringLiteral("Nenhuma etiqueta impressa ainda."));
        QVERIFY(antes.imagem.isNull());
        m_f->tecla(Qt::Key_F12);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(registrosDeHoje(), 1);
        QVERIFY(m_cups.esperaTrabalhos(1));
        const QString zpl = etiqueta(0);
        QVERIFY2(zpl.startsWith(QStringLiteral("^XA^CI28")) && zpl.endsWith(QStringLiteral("^XZ\r\n")), qPrintable(zpl));
        QVERIFY2(zpl.contains(QStringLiteral("^FDIdentificação de Carcaça^FS")), qPrintable(zpl));
        QVERIFY2(zpl.contains(QStringLiteral("Lote: 70   Brinco: 1052300313131317")), qPrintable(zpl));
        QVERIFY2(zpl.contains(QStringLiteral("^BCN,150,Y,N,N^FD0001^FS")), qPrintable(zpl));
        QVERIFY2(zpl.contains(QStringLiteral("Resultado: EX - Exportação")), qPrintable(zpl));
        QVERIFY(!m_f->banco().valor(QStringLiteral("SELECT data_utilizacao FROM vorta_ven.layout_exp WHERE id_layout_exp = 1")).isNull());

        const Previa depois = previaNoDialogo();
        QCOMPARE(depois.rotulo, QStringLiteral("Porta TSPRN, 203 dpi"));
        QCOMPARE(depois.imagem.size(), QSize(800, 480)); // ^PW800^LL480 in dots
        QCOMPARE(codigosNaPrevia(depois), QStringList{QStringLiteral("0001")});
        QCOMPARE(depois.avisos, QStringList());
    }

    // A stopped printer queue: the red line with the sequence, the technical line, nothing kept;
    // the station confirms the same animal once the queue runs again.
    void falhaNaImpressaoDesfaz()
    {
        QVERIFY2(m_cups.paraFila(), qPrintable(m_cups.erro()));
        auto *e = animal(QStringLiteral("1052300323232327"));
        const int historico = m_f->banco().valor(QStringLiteral("SELECT count(*) FROM vorta_pec.historico_anomalia")).toInt();
        {
            CaixasRoteiro caixas;
            m_f->tecla(Qt::Key_F12);
        }
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 2"));
        QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
        QCOMPARE(e->lblMensagemTecnica->text(),
                 QStringLiteral("Mensagem Técnica: Problemas ao abrir a porta TSPRN da impressora !"));
        QCOMPARE(registrosDeHoje(), 1);
        QCOMPARE(m_f->banco().valor(QStringLiteral("SELECT count(*) FROM vorta_pec.historico_anomalia")).toInt(), historico);
        QVERIFY(!ConexaoGlobal().emTransacao());
        QCOMPARE(codigosNaPrevia(previaNoDialogo()), QStringList{QStringLiteral("0001")}); // nothing went out

        QVERIFY2(m_cups.retomaFila(), qPrintable(m_cups.erro()));
        m_f->tecla(Qt::Key_F12);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(registrosDeHoje(), 2);
        QVERIFY(m_cups.esperaTrabalhos(1));
        QVERIFY(etiqueta(0).contains(QStringLiteral("Brinco: 1052300323232327")));
        QCOMPARE(codigosNaPrevia(previaNoDialogo()), QStringList{QStringLiteral("0002")});
    }

    // "Segunda Via": the panel, blue text and focus; Enter prints that sequence's label and ends
    // the mode. A sequence that does not exist: its box, nothing printed, the mode ended.
    void segundaVia()
    {
        auto *e = m_f->estacao();
        QVERIFY(e);
        for (const auto &[sequencia, achada] : {std::pair{1, true}, std::pair{99, false}}) {
            m_cups.limpa();
            e->SpeedButton2->click();
            QVERIFY(e->segundaVia);
            QVERIFY(e->PanelSequenciaAbate->isVisible());
            QVERIFY(e->edtSequenciaAbate->hasFocus());
            QCOMPARE(e->edtSequenciaAbate->palette().color(QPalette::Text), QColor(0, 0, 255));
            m_f->digita(QString::number(sequencia));
            {
                CaixasRoteiro caixas;
                if (!achada)
                    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
                m_f->tecla(Qt::Key_Return);
                if (!achada)
                    QCOMPARE(caixas.vistas().value(0).texto, QStringLiteral("Etiqueta não encontrada"));
            }
            QVERIFY(!e->segundaVia && !e->ultimaEtiqueta);
            QVERIFY(!e->PanelSequenciaAbate->isVisible());
            QVERIFY(e->edtSequenciaAbate->text().isEmpty());
            if (achada) {
                QVERIFY(m_cups.esperaTrabalhos(1));
                QVERIFY(etiqueta(0).contains(QStringLiteral("Brinco: 1052300313131317")));
                QCOMPARE(codigosNaPrevia(previaNoDialogo()), QStringList{QStringLiteral("0001")});
            } else {
                QTest::qWait(200);
                QCOMPARE(m_cups.trabalhos().size(), 0);
            }
        }
        QCOMPARE(registrosDeHoje(), 2); // a reprint deletes nothing
    }

    void ultimaEtiqueta()
    {
        auto *e = m_f->estacao();
        e->B_UltimaEtiqueta->click();
        QVERIFY(m_cups.esperaTrabalhos(1));
        QVERIFY(etiqueta(0).contains(QStringLiteral("^FD0002^FS")));
        QVERIFY(!e->ultimaEtiqueta);
    }

    // The printer button's port lasts until the station is shown again; away from a label point
    // the reprint buttons do nothing and the printer button is hidden.
    void impressoraEForaDoModoEtiqueta()
    {
        auto *e = m_f->estacao();
        RespondeModal resposta([](QWidget *janela) {
            auto *d = qobject_cast<TF_Impressora *>(janela);
            QVERIFY(d);
            QCOMPARE(d->cbPortaImpressao->currentText(), QStringLiteral("TSPRN"));
            d->cbPortaImpressao->setCurrentText(QStringLiteral("COM2"));
            d->btnOK->click();
        });
        e->B_Impressora->click();
        QVERIFY(resposta.respondeu());
        QCOMPARE(e->Parametros.portaImpressora, QStringLiteral("COM2"));

        e = m_f->abre(2);
        QCOMPARE(e->Parametros.portaImpressora, QStringLiteral("TSPRN"));
        QVERIFY(!e->B_Impressora->isVisible());
        e->SpeedButton2->click();
        QVERIFY(!e->segundaVia);
        QVERIFY(!e->PanelSequenciaAbate->isVisible());
        e->B_UltimaEtiqueta->click();
        QTest::qWait(200);
        QCOMPARE(m_cups.trabalhos().size(), 0);
    }

    // The spooler's default destination is looked up once and kept; confirming the printer
    // dialog has the next label look it up again (here a stopped queue, which refuses it), and
    // so has a failed label (the queue that runs again).
    void impressoraTrocadaNoDialogo()
    {
        m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
        auto *e = m_f->abre(5);
        m_f->escolheLoteNoDialogo(70);
        e = animal(QStringLiteral("1052300313131317"));
        m_f->tecla(Qt::Key_F12);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        QVERIFY(m_cups.esperaTrabalhos(1));

        QVERIFY2(m_cups.criaFila(QStringLiteral("etiquetas-parada")) && m_cups.paraFila(QStringLiteral("etiquetas-parada"))
                     && m_cups.definePadrao(QStringLiteral("etiquetas-parada")),
                 qPrintable(m_cups.erro()));
        RespondeModal resposta([](QWidget *janela) {
            auto *d = qobject_cast<TF_Impressora *>(janela);
            QVERIFY(d);
            d->btnOK->click();
        });
        e->B_Impressora->click();
        QVERIFY(resposta.respondeu());
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        e = animal(QStringLiteral("1052300323232327"));
        {
            CaixasRoteiro caixas;
            m_f->tecla(Qt::Key_F12);
        }
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: 2"));
        QCOMPARE(e->lblMensagemTecnica->text(),
                 QStringLiteral("Mensagem Técnica: Problemas ao abrir a porta TSPRN da impressora !"));
        QCOMPARE(registrosDeHoje(), 1);

        QVERIFY2(m_cups.definePadrao(QString::fromLatin1(ServidorCups::Fila)), qPrintable(m_cups.erro()));
        m_f->tecla(Qt::Key_F12);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
        QCOMPARE(registrosDeHoje(), 2);
        QVERIFY(m_cups.esperaTrabalhos(2));
        QVERIFY(etiqueta(1).contains(QStringLiteral("Brinco: 1052300323232327")));
    }
};

QTEST_MAIN(TstEstacaoEtiqueta)
#include "tst_estacao_etiqueta.moc"
