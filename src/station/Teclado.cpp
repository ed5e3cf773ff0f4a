// The keyboard: function keys and the form-level keys, the keyboard-wedge reader, the editors
// that own the keyboard, and the command language of every read code.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "station/dados/Classificacao.h"

#include "database/FormatoData.h"
#include "database/Utilitarios.h"
#include "forms/Caixas.h"
#include "forms/TNumEdit.h"
#include "station/ComandoLeitura.h"
#include "station/Cores.h"
#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool teclaDeFuncao(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F12; }

qint32 atalhoDaTecla(int key) { return AtalhoF1 + (key - Qt::Key_F1); }

bool ctrlShift(Qt::KeyboardModifiers shift)
{
    return shift.testFlag(Qt::ControlModifier) && shift.testFlag(Qt::ShiftModifier);
}

// Focus that comes and goes with a drop-down or another window does not enter or leave a field.
bool focoDeCampo(const QEvent *evento)
{
    const Qt::FocusReason motivo = static_cast<const QFocusEvent *>(evento)->reason();
    return motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason;
}

// w is the editor or one of its parts, its drop-down included (a window of its own).
bool dentroDe(const QWidget *editor, const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w == editor)
            return true;
    return false;
}

} // namespace

void TF_PontoControleRastreabilidade1::FormKeyDown(QObject *, int &key, Qt::KeyboardModifiers shift)
{
    const int tecla = key;
    protegido([&] {
        if (tecla == Qt::Key_F8) {
            RegistroAbate.anomalias.desclassificadoCanaleta = false;
            dblkDesclassificacao->Limpa();
            for (const LinhaLista &motivo : std::as_const(MotivosDesclassificacao))
                dblkDesclassificacao->Adiciona(motivo.texto);
        }
        if (teclaDeFuncao(tecla)) {
            key = 0; // the control under the key has nothing to do with it
            operacaoTela.atalhoAcionado = atalhoDaTecla(tecla);
            ExecutaAtalho();
        } else if (tecla == Qt::Key_B && ctrlShift(shift)) {
            key = 0;
            const auto texto = Caixas::atual().entrada(QStringLiteral("Código de Barras - MANUAL"),
                                                       QStringLiteral("Código de Barras:"), QString());
            if (texto && !texto->trimmed().isEmpty())
                ComDataPacketPacket(texto->toUpper());
        } else if (tecla == Qt::Key_D && ctrlShift(shift)) {
            key = 0;
            const auto texto = Caixas::atual().entrada(QStringLiteral("Alteração Data Abate"),
                                                       QStringLiteral("Data Abate:"), QString());
            if (texto && !texto->trimmed().isEmpty()) {
                QDate data = LeDataCurta(texto->trimmed());
                if (!data.isValid())
                    data = DataHoraServidor().date();
                edtDataAbate->setText(DataCurta(data));
            }
        } else if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (edtSequenciaAbate->Value() > 0) {
                ImprimirEtiquetaIdentificacao();
            } else {
                PanelSequenciaAbate->hide();
                edtSequenciaAbate->clear();
                segundaVia = false;
                ultimaEtiqueta = false;
            }
        }
    });
}

void TF_PontoControleRastreabilidade1::FormKeyPress(QObject *sender, QChar &key)
{
    TCF_Single_Form7::FormKeyPress(sender, key);
    protegido([&] {
        if (const auto codigo = CapturaLeitorTeclado(vCodigoBarraUSB, key))
            TrataLeitura(*codigo);
    });
}

void TF_PontoControleRastreabilidade1::ComDataPacketPacket(const QString &texto)
{
    if (operacaoTela.atalhoAcionado == AtalhoF2)
        operacaoTela.brincoManual = 0;
    TrataLeitura(texto);
}

void TF_PontoControleRastreabilidade1::TrataLeitura(const QString &lido)
{
    LimpaMensagens();
    const std::optional<QString> codigo = LimpaCodigoLido(lido);
    if (!codigo) {
        Mensagem(QString::fromUtf8(MensagemCodigoComControle), cores::Vermelho);
        return;
    }
    const ComandoLeitura comando = InterpretaLeitura(*codigo);
    const auto entra = [this](qint32 atalho) {
        operacaoTela.atalhoAcionado = atalho;
        ExecutaAtalho();
    };
    // After an ear tag: the badge when it is read here and still missing, otherwise the sex.
    const auto aposBrinco = [this] {
        if (operacaoTela.leuBrinco && EhUm(Parametros.pontoLeituraCracha))
            operacaoTela.atalhoAcionado =
                !EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("C")) || operacaoTela.leuCracha
                    ? AtalhoF5
                    : AtalhoF4;
    };

    switch (comando.tipo) {
    case ComandoLeitura::Tipo::Atalho:
        entra(comando.atalho);
        break;
    case ComandoLeitura::Tipo::Sexo:
        entra(AtalhoF5);
        if (comando.numero == 1.0)
            edtSexo->setText(QStringLiteral("M"));
        else if (comando.numero == 2.0)
            edtSexo->setText(QStringLiteral("F"));
        ValidaSexo();
        break;
    case ComandoLeitura::Tipo::Idade:
        entra(AtalhoF6);
        if (comando.numero)
            edtIdade->setText(TextoNumero(*comando.numero));
        ValidaIdade();
        break;
    case ComandoLeitura::Tipo::Raca:
        entra(AtalhoF7);
        if (comando.numero)
            dblkRaca->SelecionaCodigo(*comando.numero);
        ValidaRaca();
        break;
    case ComandoLeitura::Tipo::Tipificacao:
        entra(AtalhoF1);
        if (comando.numero)
            DBLkTipificacao->SelecionaChave(*comando.numero);
        ConfirmaTipificacao();
        break;
    case ComandoLeitura::Tipo::Qualidade:
        entra(AtalhoF11);
        if (comando.numero)
            DBLkQualidade->SelecionaChave(*comando.numero);
        ConfirmaQualidade();
        break;
    case ComandoLeitura::Tipo::Genero:
        CarregaGeneros();
        entra(AtalhoF9);
        if (comando.numero)
            DBLkGenero->SelecionaChave(*comando.numero);
        AtualizaGenero();
        break;
    case ComandoLeitura::Tipo::MotivoManual:
    {
        entra(AtalhoF8);
        QVector<ItemMotivoManual> lista;
        for (int i = 0; i < dblkDesclassificacao->Quantidade(); ++i)
            lista.append({dblkDesclassificacao->Todos().at(i), dblkDesclassificacao->Marcado(i)});
        QStringList siglas;
        for (const LinhaLista &motivo : std::as_const(MotivosDesclassificacao))
            siglas << motivo.chave.toString();
        AplicaMotivoLido(lista, comando.texto, siglas);
        dblkDesclassificacao->Limpa();
        for (int i = 0; i < lista.size(); ++i) {
            dblkDesclassificacao->Adiciona(lista.at(i).sigla);
            dblkDesclassificacao->Marca(i, lista.at(i).marcado);
        }
        MarcaDesclassificacaoManual();
    }
        break;
    case ComandoLeitura::Tipo::BrincoEtiqueta:
        entra(AtalhoF2);
        edtBrinco->setText(comando.texto);
        ProcessaBrinco(comando.texto);
        aposBrinco();
        break;
    case ComandoLeitura::Tipo::Identificacao: {
        // An ambiguous short number ends the reading here (Abortar), after its notice.
        const QString texto = NormalizaNumeroBrinco(comando.texto);
        if (texto.trimmed().isEmpty())
            break;
        if (operacaoTela.atalhoAcionado == AtalhoF2) {
            edtBrinco->setText(texto);
            ProcessaBrinco(texto);
            aposBrinco();
        } else if (operacaoTela.atalhoAcionado == AtalhoF4) {
            edtCracha->setText(texto);
            ProcessaCracha(texto);
            if (operacaoTela.leuCracha)
                operacaoTela.atalhoAcionado = AtalhoF5;
        }
        break;
    }
    }

    ResetaPaineis();
    PintaDesclassificacoes();
    AtualizaConfirmacao();
}

// Watches the editors that own the keyboard while they have the focus.
class TF_PontoControleRastreabilidade1::FiltroEditores : public QObject
{
public:
    explicit FiltroEditores(TF_PontoControleRastreabilidade1 *estacao) : QObject(estacao), m_estacao(estacao) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        return m_estacao->filtraEditor(static_cast<QWidget *>(objeto), evento);
    }

private:
    TF_PontoControleRastreabilidade1 *m_estacao;
};

void TF_PontoControleRastreabilidade1::vigiaEditores()
{
    auto *filtro = new FiltroEditores(this);
    m_filtroEditores = filtro;
    for (QWidget *editor : std::as_const(m_editores))
        editor->installEventFilter(filtro);
}

void TF_PontoControleRastreabilidade1::soltaEditor()
{
    // The editor may have lost the focus to a window of its own (a drop-down) without leaving.
    if (QWidget *editor = m_editorAtivo) {
        m_editorAtivo = nullptr;
        SetKeyPreview(true);
        EditorSaiu(editor);
    }
}

bool TF_PontoControleRastreabilidade1::filtraEditor(QWidget *editor, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::FocusIn:
        // Coming back from the editor's own drop-down, or to the window, is not entering it
        // again; a field focused while another window was active is entered when the
        // station's window comes back.
        if (static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason && m_editorAtivo != editor) {
            m_editorAtivo = editor;
            SetKeyPreview(false);
            protegido([&] { EditorEntrou(editor); });
        }
        break;
    case QEvent::FocusOut:
        if (focoDeCampo(evento) && !dentroDe(editor, QApplication::focusWidget()) && m_editorAtivo == editor) {
            m_editorAtivo = nullptr;
            SetKeyPreview(true);
            protegido([&] { EditorSaiu(editor); });
        }
        break;
    case QEvent::KeyPress: {
        if (KeyPreview())
            break; // the form has seen the key already
        const auto *tecla = static_cast<const QKeyEvent *>(evento);
        const int key = tecla->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && !teclaDeFuncao(key))
            break;
        SetKeyPreview(true);
        bool usada = false;
        protegido([&] { usada = TeclaEditor(editor, key); });
        if (enter) {
            // With the preview on again, the form's key-press rules take the Enter, as they
            // would have had the preview been on when it was typed. When the key's state has
            // already given the keyboard back to the form, moving on from there would enter a
            // field nobody asked for (the badge field, emptying the badge just read).
            if (QApplication::focusWidget() == editor || !vCodigoBarraUSB.isEmpty()) {
                QChar caractere(u'\r');
                FormKeyPress(this, caractere);
            }
            usada = true;
        }
        // A key that left the keyboard in this editor (F2 in the ear tag) gives it back to the
        // editor: with the form previewing keys, what is typed next would never reach it.
        if (m_editorAtivo == editor && QApplication::focusWidget() == editor)
            SetKeyPreview(false);
        return usada;
    }
    default:
        break;
    }
    return false;
}
