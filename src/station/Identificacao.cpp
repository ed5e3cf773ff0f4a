// Animal identification: ear tag, badge, the readers and the editors of the identification.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "station/Cores.h"
#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QLabel>
#include <QLineEdit>

void TF_PontoControleRastreabilidade1::ProcessaBrinco(const QString &texto)
{
    // Completed with the identification: the document lookup, double readings and the proposal.
    LimpaAnimal();
    pnlAguardandoBrinco->hide();
    if (!operacaoTela.selecionouLoteAbate)
        Mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"), cores::Vermelho);
    else if (LoteEncerrado(RegistroAbate))
        Mensagem(QStringLiteral("Lote Esgotado !"), cores::Vermelho);
    else if (texto.trimmed().isEmpty() || texto.trimmed() == QLatin1String("?")) {
        operacaoTela.atalhoAcionado = AtalhoF2;
        Mensagem(QStringLiteral("Informe o Número do BRINCO antes!"));
    }
    PintaDesclassificacoes();
    AtualizaConfirmacao();
}

void TF_PontoControleRastreabilidade1::ProcessaCracha(const QString &)
{
    // Completed with the identification: the badge check against the slaughter date.
    operacaoTela.leuCracha = false;
    AtualizaConfirmacao();
}

QString TF_PontoControleRastreabilidade1::NormalizaNumeroBrinco(const QString &texto)
{
    // Completed with the identification: acronyms, SISBOV short numbers and 15-digit numbers.
    return texto.trimmed();
}

void TF_PontoControleRastreabilidade1::ValidaDigitacao()
{
    // Completed with the identification: the typed text's checks before it is read.
    if (operacaoTela.atalhoAcionado == AtalhoF2)
        TrataLeitura(edtBrinco->text());
    else if (operacaoTela.atalhoAcionado == AtalhoF4)
        TrataLeitura(edtCracha->text());
}

void TF_PontoControleRastreabilidade1::FechaListas()
{
    for (QComboBox *lista : {static_cast<QComboBox *>(dblkRaca), static_cast<QComboBox *>(dblkDesclassificacao),
                             static_cast<QComboBox *>(DBLkGenero), static_cast<QComboBox *>(dblkCarimbo),
                             static_cast<QComboBox *>(DBLkTipificacao), static_cast<QComboBox *>(DBLkQualidade)})
        lista->hidePopup();
}

void TF_PontoControleRastreabilidade1::AbreLeitoresSeriais()
{
    // Completed with the serial readers: reader 1 and the RFID reader from parametroPeriferico.
}

void TF_PontoControleRastreabilidade1::FechaLeitoresSeriais()
{
    // Completed with the serial readers.
}
