#pragma once
// A station window on a test database of its own, for one company of the demo data (company 1
// chooses its lot in the dialog, company 2 follows the schedule; see db/demo/README.md), on the
// demo workstation ESTACAO-DEMO. The station is shown for real (offscreen), so its start-up runs
// as it runs for the host; keys go through the window as the operator types them.
//
//     EstacaoTeste f(QStringLiteral("teclado"));
//     auto *e = f.abre(1);               // shown, active, in its lot state
//     f.tecla(Qt::Key_F2);
//     QCOMPARE(e->operacaoTela.atalhoAcionado, 114);
#include "station/TF_PontoControleRastreabilidade1.h"
#include "support/BancoTeste.h"

#include <QDate>
#include <QPointer>

#include <functional>
#include <memory>

class EstacaoTeste
{
public:
    explicit EstacaoTeste(const QString &prefixo);
    ~EstacaoTeste();
    EstacaoTeste(const EstacaoTeste &) = delete;
    EstacaoTeste &operator=(const EstacaoTeste &) = delete;

    BancoTeste &banco() { return *m_banco; }

    // A new station for the company (the connection's company), shown and active; the one
    // opened before is closed and destroyed. Boxes shown while it starts must be expected by a
    // CaixasRoteiro installed by the caller.
    TF_PontoControleRastreabilidade1 *abre(int empresa);
    TF_PontoControleRastreabilidade1 *estacao() const { return m_estacao; }
    void fecha();

    // The connection's company (SET_EMPRESA), as the host's SetEmpresa does.
    void defineEmpresa(int empresa);

    // A key typed by the operator: it goes to the control that has the focus in the station,
    // or to the station itself.
    void tecla(int key, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
    void digita(const QString &texto);

    // F3 with the lot dialog answered: the row of the given lot number is chosen with OK, or
    // Cancel when numeroLote is 0. Fails when no dialog shows.
    void escolheLoteNoDialogo(int numeroLote);

    // The date the demo calls today (the server's date).
    QDate hoje() const;

    // A registration of the slaughter date, straight into the table.
    void registra(int idRegistro, int empresa, int idLote, int sequencia, const QDate &data,
                  const QString &brinco = QString());

    // Company 2's first animal of lot 12 as identification and classification leave it: ear tag
    // (a document of the lot unless given), badge "0042", sex "M", age band 3, RFID tag
    // 982000000000042, nothing against it.
    static void animalPronto(TF_PontoControleRastreabilidade1 *e,
                             const QString &brinco = QStringLiteral("1052300213030307"));

    // Colours a test reads back.
    static QColor fundo(const QWidget *w);
    static QColor corTexto(const QWidget *w);
    // The background the screen shows inside a framed control, once what waits is painted.
    static QColor fundoNaTela(QWidget *w);
    // The screen shows the control as painting it afresh does, once what waits is painted.
    static bool naTelaComoPintado(QWidget *w);

private:
    std::unique_ptr<BancoTeste> m_banco;
    QPointer<TF_PontoControleRastreabilidade1> m_estacao;
};
