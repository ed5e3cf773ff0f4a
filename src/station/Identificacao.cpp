// Animal identification: ear tag, badge, the RFID identifier and the two serial readers.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "devices/LeitoresEstacao.h"
#include "forms/AtualizaTela.h"
#include "forms/Caixas.h"
#include "station/ComandoLeitura.h"
#include "station/Cores.h"
#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "station/dados/Identificacao.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace {

// A message of the identification rules on the main line, in its own colour.
void mostraMensagem(TF_PontoControleRastreabilidade1 *estacao, const MensagemTela &mensagem)
{
    // There is no default branch: a new CorMensagem value would show nothing here until it gets a
    // case of its own.
    switch (mensagem.cor) {
    case CorMensagem::Vermelha:
        estacao->Mensagem(mensagem.texto, cores::Vermelho);
        break;
    case CorMensagem::Branca:
        estacao->Mensagem(mensagem.texto, Qt::white);
        break;
    }
}

// Restores a flag when the scope ends, also on an error.
class Marca
{
public:
    // std::exchange sets the flag and hands back its old value in one step. Nested marks on one
    // flag therefore work: the inner one saves true and restores true, and only the outer one puts
    // false back.
    explicit Marca(bool &flag) : m_flag(flag), m_antes(std::exchange(flag, true)) {}
    ~Marca() { m_flag = m_antes; }
    // A copy would restore the flag a second time, at the end of another scope.
    Marca(const Marca &) = delete;
    Marca &operator=(const Marca &) = delete;

private:
    // Held by reference, so the flag must outlive the mark; here it is a field of the station.
    bool &m_flag;
    bool m_antes;
};

} // namespace

void TF_PontoControleRastreabilidade1::mostraProposta()
{
    // Only copies the record to the screen, without validating. ProcessaBrinco calls it before the
    // pen values, which may then replace the age, sex and breed shown here.
    edtIdade->setText(TextoValor(RegistroAbate.idade.codigoFaixa));
    lblDescricaoIdadeMeses->setText(TextoValor(RegistroAbate.idade.meses));
    edtSexo->setText(TextoValor(RegistroAbate.sexo.value));
    dblkRaca->Mostra(RegistroAbate.raca.idRaca);
    DBLkGenero->Mostra(RegistroAbate.especie.idEspecieGado);
}

void TF_PontoControleRastreabilidade1::ProcessaBrinco(const QString &texto)
{
    // The previous animal is cleared before the rules run, so they start from an empty one and a
    // failed lookup leaves none of its data behind.
    LimpaAnimal();
    pnlAguardandoBrinco->hide();
    // The pen values reopen the ear-tag field; what it shows stays.
    const Marca reabrindo(m_reabrindoBrinco);

    m_listaGeneros = ListaGeneros{};
    ResultadoBrinco r;
    try {
        // The leading :: picks the free function with the rules; without it the name would resolve
        // to this method.
        r = ::ProcessaBrinco(RegistroAbate, operacaoTela, SiglaRastreabilidade, DataAbate(), texto);
    } catch (...) {
        // A lookup failed: the ear tag is not accepted, and the screen says so before the error.
        Mensagem(MensagemBrincoNaoAceito, cores::Vermelho);
        // The throw skips the refresh at the end of the method, so these two steps are repeated
        // here.
        PintaDesclassificacoes();
        AtualizaConfirmacao();
        throw;
    }
    // The genres are reloaded before mostraProposta asks DBLkGenero to show the record's species.
    if (r.recarregaGeneros)
        CarregaGeneros();
    if (r.mostraProposta)
        mostraProposta();
    if (r.mensagem)
        mostraMensagem(this, *r.mensagem);

    // The pen classification is proposed over the document's.
    if (r.sexoCurral) {
        edtSexo->setText(TextoValor(*r.sexoCurral));
        ExecutaAtalho();
    }
    // Age and breed are validated as soon as they are written, before the shortcut runs.
    if (r.codigoIdadeCurral) {
        edtIdade->setText(TextoValor(*r.codigoIdadeCurral));
        ValidaIdade();
        ExecutaAtalho();
    }
    if (r.racaCurral) {
        dblkRaca->Mostra(*r.racaCurral);
        ValidaRaca();
        ExecutaAtalho();
    }
    // Comes after the pen values, so the check sees the sex that finally stands in the field.
    if (r.documentoConsultado) {
        ValidaSexo();
        AtualizaGenero();
    }

    // Reached on every path that does not throw, also when the rules returned a message.
    PintaDesclassificacoes();
    AtualizaConfirmacao();
    BuscaLinhaAbate();
    AtualizaTela();
}

void TF_PontoControleRastreabilidade1::ProcessaCracha(const QString &texto)
{
    const ResultadoCracha r = ::ProcessaCracha(RegistroAbate, operacaoTela, Parametros, DataAbate(), texto);
    // The reset comes before the message, so nothing it does to the screen can wipe the text
    // written next.
    if (r.resetaPaineis) {
        ResetaPaineis();
        PintaDesclassificacoes();
    }
    if (r.mensagem)
        mostraMensagem(this, *r.mensagem);
    AtualizaConfirmacao();
    AtualizaTela();
}

QString TF_PontoControleRastreabilidade1::NormalizaNumeroBrinco(const QString &texto)
{
    const BrincoNormalizado r = ::NormalizaNumeroBrinco(texto, operacaoTela.atalhoAcionado, SiglaRastreabilidade,
                                                        DataAbate(), Parametros.defaultCompany,
                                                        RegistroAbate.idLoteAbate);
    // An ambiguous number yields no text at all: the operator gets the notice, and Abortar leaves
    // the caller's flow as well.
    if (r.ambiguo) {
        Caixas::atual().aviso(MensagemSisbovAmbiguo, 15, false);
        throw Abortar();
    }
    return r.texto;
}

void TF_PontoControleRastreabilidade1::ValidaDigitacao()
{
    // Checks the field that belongs to the active shortcut, ear tag for F2 and badge for F4; with
    // another shortcut nothing happens. A rejected text never reaches TrataLeitura, and the
    // shortcut stays on the same field for another try.
    if (operacaoTela.atalhoAcionado == AtalhoF2) {
        if (!BrincoDigitadoValido(edtBrinco->text(), SiglaRastreabilidade)) {
            Mensagem(MensagemBrincoInvalido);
            operacaoTela.atalhoAcionado = AtalhoF2;
            return;
        }
        TrataLeitura(edtBrinco->text());
    } else if (operacaoTela.atalhoAcionado == AtalhoF4) {
        if (!CrachaDigitadoValido(edtCracha->text())) {
            Mensagem(MensagemCrachaInvalido);
            operacaoTela.atalhoAcionado = AtalhoF4;
            return;
        }
        TrataLeitura(edtCracha->text());
    }
}

void TF_PontoControleRastreabilidade1::FechaListas()
{
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QComboBox *lista : {static_cast<QComboBox *>(dblkRaca), static_cast<QComboBox *>(dblkDesclassificacao),
                             static_cast<QComboBox *>(DBLkGenero), static_cast<QComboBox *>(dblkCarimbo),
                             static_cast<QComboBox *>(DBLkTipificacao), static_cast<QComboBox *>(DBLkQualidade)})
        lista->hidePopup();
}

// ---- RFID -----------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::ComDataPacketRFIDPacket(const QString &texto)
{
    // A reading that yields no code is dropped whole: the field and the record keep the earlier
    // identifier.
    const std::optional<QString> codigo = LimpaCodigoLido(texto);
    if (!codigo) {
        Mensagem(QString::fromUtf8(MensagemCodigoComControle), cores::Vermelho);
        return;
    }
    ProcessaLeituraRFID(*codigo);
}

QString TF_PontoControleRastreabilidade1::LimpaIdentificadorRFID(const QString &texto) const
{
    return ::LimpaIdentificadorRFID(texto);
}

void TF_PontoControleRastreabilidade1::ProcessaLeituraRFID(const QString &texto)
{
    // The reading does not take the keyboard away from the ear tag.
    if (operacaoTela.atalhoAcionado == AtalhoF2) {
        // The mark covers only this block; the flag is back to its old value before the identifier
        // is written.
        const Marca reabrindo(m_reabrindoBrinco);
        SetKeyPreview(true);
        ExecutaAtalho();
    }
    edtIdentificadorRFID->setText(LimpaIdentificadorRFID(texto));
    // Taken from the field rather than from the cleaned text, so the record holds exactly what the
    // screen shows.
    RegistroAbate.tagRFID = edtIdentificadorRFID->text();
    VerificaRFIDLote();
}

// ---- Serial readers -------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::AbreLeitoresSeriais()
{
    // FormShow calls this after it has loaded parametroPeriferico, which must be filled by then.
    // FechaLeitoresSeriais closes the same pair from FormClose.
    AbrirLeitoresEstacao(ComPort, ComPortRFID, parametroPeriferico);
}

void TF_PontoControleRastreabilidade1::FechaLeitoresSeriais()
{
    FecharLeitoresEstacao(ComPort, ComPortRFID, parametroPeriferico);
}

void TF_PontoControleRastreabilidade1::B_PortaClick() { ConfigurarLeitor(ComPort, this); }

void TF_PontoControleRastreabilidade1::btnLeitorRFIDClick() { ConfigurarLeitor(ComPortRFID, this); }
