/*
 * Builds the port dialog in code and converts between its controls and a ConfiguracaoSerial. The
 * four fixed lists carry QSerialPort enum values as item data: filling the dialog selects by
 * value, reading it casts the data back, and the texts are for display. Call setConfiguracao
 * before showing the dialog, because it also keeps the copy from which configuracao() starts, so
 * settings without a control come back as they were given. OK and Cancel only end the dialog;
 * applying the result is up to the caller.
 */
#include "devices/TF_ConfiguracaoPorta.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

// Each item pairs its text with the enum value that configuracao() reads back, so a text can be
// reworded freely, but an item without a value would read as 0.
QComboBox *novaLista(QWidget *dono, const char *nome, const QList<QPair<QString, int>> &itens)
{
    auto *lista = new QComboBox(dono);
    lista->setObjectName(QLatin1String(nome));
    for (const auto &[texto, valor] : itens)
        lista->addItem(texto, valor);
    return lista;
}

void seleciona(QComboBox *lista, int valor)
{
    // findData gives -1 for a value that has no item, and the list then keeps its current choice,
    // which on a new dialog is the first item.
    const int indice = lista->findData(valor);
    if (indice >= 0)
        lista->setCurrentIndex(indice);
}

} // namespace

TF_ConfiguracaoPorta::TF_ConfiguracaoPorta(QWidget *dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("TF_ConfiguracaoPorta"));
    setWindowTitle(QStringLiteral("Configuração da Porta Serial"));

    cbPorta = new QComboBox(this);
    cbPorta->setObjectName(QStringLiteral("cbPorta"));
    cbPorta->setEditable(true); // a port the system does not list can still be typed
    // The ports are listed once, at construction: a device plugged in later shows up only in a new
    // dialog, though its name can be typed.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        cbPorta->addItem(info.portName());

    cbVelocidade = new QComboBox(this);
    cbVelocidade->setObjectName(QStringLiteral("cbVelocidade"));
    cbVelocidade->setEditable(true);
    // The validator only restrains typing. An empty field still gets past the OK button, so
    // configuracao() checks the number again. The list owns the validator and deletes it.
    cbVelocidade->setValidator(new QIntValidator(1, 4000000, cbVelocidade));
    // Without this, pressing Enter on a typed speed would add it to the list.
    cbVelocidade->setInsertPolicy(QComboBox::NoInsert);
    for (qint32 velocidade : VelocidadesPadrao())
        cbVelocidade->addItem(QString::number(velocidade));

    cbBitsDados = novaLista(this, "cbBitsDados",
                            {{QStringLiteral("5"), QSerialPort::Data5},
                             {QStringLiteral("6"), QSerialPort::Data6},
                             {QStringLiteral("7"), QSerialPort::Data7},
                             {QStringLiteral("8"), QSerialPort::Data8}});
    // The items are not in enum order: OneAndHalfStop is 3 and TwoStop is 2, so index 1 holds 3
    // and index 2 holds 2. Select by value, not by index.
    cbBitsParada = novaLista(this, "cbBitsParada",
                             {{QStringLiteral("1"), QSerialPort::OneStop},
                              {QStringLiteral("1,5"), QSerialPort::OneAndHalfStop},
                              {QStringLiteral("2"), QSerialPort::TwoStop}});
    cbParidade = novaLista(this, "cbParidade",
                           {{QStringLiteral("Nenhuma"), QSerialPort::NoParity},
                            {QStringLiteral("Ímpar"), QSerialPort::OddParity},
                            {QStringLiteral("Par"), QSerialPort::EvenParity},
                            {QStringLiteral("Marca"), QSerialPort::MarkParity},
                            {QStringLiteral("Espaço"), QSerialPort::SpaceParity}});
    cbControleFluxo = novaLista(this, "cbControleFluxo",
                                {{QStringLiteral("Nenhum"), QSerialPort::NoFlowControl},
                                 {QStringLiteral("Hardware (RTS/CTS)"), QSerialPort::HardwareControl},
                                 {QStringLiteral("Software (XON/XOFF)"), QSerialPort::SoftwareControl}});

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Porta"), cbPorta);
    campos->addRow(QStringLiteral("Velocidade"), cbVelocidade);
    campos->addRow(QStringLiteral("Bits de dados"), cbBitsDados);
    campos->addRow(QStringLiteral("Bits de parada"), cbBitsParada);
    campos->addRow(QStringLiteral("Paridade"), cbParidade);
    campos->addRow(QStringLiteral("Controle de fluxo"), cbControleFluxo);

    auto *botoes = new QDialogButtonBox(this);
    btnOk = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
}

void TF_ConfiguracaoPorta::setConfiguracao(const ConfiguracaoSerial &c)
{
    m_original = c;
    // Port and speed are editable, so a port that is gone or a speed outside the list is still
    // shown as text.
    cbPorta->setCurrentText(c.porta);
    cbVelocidade->setCurrentText(QString::number(c.velocidade));
    seleciona(cbBitsDados, c.bitsDados);
    seleciona(cbBitsParada, c.bitsParada);
    seleciona(cbParidade, c.paridade);
    seleciona(cbControleFluxo, c.controleFluxo);
}

ConfiguracaoSerial TF_ConfiguracaoPorta::configuracao() const
{
    ConfiguracaoSerial c = m_original;
    c.porta = cbPorta->currentText().trimmed();
    bool ok = false;
    // "115200" gives 115200; an empty text, "9600 baud" or a number too large for an int clears
    // ok, and the speed from m_original stays.
    const qint32 velocidade = cbVelocidade->currentText().trimmed().toInt(&ok);
    if (ok && velocidade > 0)
        c.velocidade = velocidade;
    c.bitsDados = QSerialPort::DataBits(cbBitsDados->currentData().toInt());
    c.bitsParada = QSerialPort::StopBits(cbBitsParada->currentData().toInt());
    c.paridade = QSerialPort::Parity(cbParidade->currentData().toInt());
    c.controleFluxo = QSerialPort::FlowControl(cbControleFluxo->currentData().toInt());
    return c;
}
