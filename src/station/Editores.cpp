// The editors' own handlers while they own the keyboard (the form's key preview is off then):
// entering and leaving each field, Enter or a function key inside it, the letters the sex and
// age fields take, and the type-ahead of the drop-down lists.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "station/dados/Classificacao.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

bool teclaDeAcao(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
}

bool teclaDeSeta(int key) { return key >= Qt::Key_Left && key <= Qt::Key_Down; }

// The character a key types, or a null character for keys that type none (and control
// characters such as Backspace, Tab and Escape, which keep their usual meaning).
QChar caractere(const QKeyEvent *evento)
{
    const QString texto = evento->text();
    if (texto.size() != 1 || texto.at(0).unicode() < 0x20 || texto.at(0).unicode() == 0x7f)
        return {};
    return texto.at(0);
}

bool letraAscii(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

} // namespace

// Sees the editors' keys before the editors do, and their drop-downs closing.
class TF_PontoControleRastreabilidade1::FiltroTeclas : public QObject
{
public:
    explicit FiltroTeclas(TF_PontoControleRastreabilidade1 *estacao) : QObject(estacao), m_estacao(estacao) {}

    void vigiaLista(QComboBox *lista)
    {
        lista->installEventFilter(this);
        lista->view()->installEventFilter(this);
        m_vistas.insert(lista->view(), lista);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Hide) {
            // A drop-down that closes forgets what was typed into its list.
            if (QWidget *lista = m_vistas.value(objeto))
                if (QString *pesquisa = m_estacao->pesquisaDaLista(lista))
                    pesquisa->clear();
            return false;
        }
        if (evento->type() != QEvent::KeyPress || m_vistas.contains(objeto))
            return false;
        return m_estacao->teclaDigitada(static_cast<QWidget *>(objeto), static_cast<QKeyEvent *>(evento));
    }

private:
    TF_PontoControleRastreabilidade1 *m_estacao;
    QHash<QObject *, QWidget *> m_vistas;
};

void TF_PontoControleRastreabilidade1::vigiaTeclasEditores()
{
    auto *filtro = new FiltroTeclas(this);
    m_filtroTeclas = filtro;
    for (QWidget *editor : {static_cast<QWidget *>(edtBrinco), static_cast<QWidget *>(edtSexo),
                            static_cast<QWidget *>(edtIdade)})
        editor->installEventFilter(filtro);
    for (QComboBox *lista : {static_cast<QComboBox *>(dblkRaca), static_cast<QComboBox *>(DBLkGenero),
                             static_cast<QComboBox *>(DBLkTipificacao), static_cast<QComboBox *>(DBLkQualidade),
                             static_cast<QComboBox *>(dblkCarimbo), static_cast<QComboBox *>(dblkDesclassificacao)})
        filtro->vigiaLista(lista);

    // A changed text is no longer the accepted one.
    connect(edtBrinco, &QLineEdit::textChanged, this, [this] { operacaoTela.leuBrinco = false; });
    connect(edtCracha, &QLineEdit::textChanged, this, [this] { operacaoTela.leuCracha = false; });
    // The sex shown is the animal's, also when it was pasted, dropped or erased rather than typed.
    connect(edtSexo, &QLineEdit::textEdited, this, [this](const QString &texto) { RegistroAbate.sexo.value = texto; });
}

QString *TF_PontoControleRastreabilidade1::pesquisaDaLista(QWidget *lista)
{
    if (lista == dblkRaca)
        return &pesquisaRaca;
    if (lista == DBLkGenero)
        return &pesquisaGenero;
    if (lista == DBLkTipificacao)
        return &pesquisaTipificacao;
    if (lista == DBLkQualidade)
        return &pesquisaQualidade;
    if (lista == dblkCarimbo)
        return &pesquisaCarimbo;
    if (lista == dblkDesclassificacao)
        return &pesquisaMotivo;
    return nullptr;
}

bool TF_PontoControleRastreabilidade1::teclaDigitada(QWidget *editor, QKeyEvent *evento)
{
    const int key = evento->key();
    if (teclaDeAcao(key))
        return false; // Enter and the function keys reach TeclaEditor
    const QChar c = caractere(evento);

    if (editor == edtBrinco) {
        operacaoTela.brincoManual = 1;
        return false;
    }
    if (editor == edtSexo || editor == edtIdade) {
        // Only the characters these fields take reach them: Backspace edits and Tab moves on;
        // Delete, Escape, shortcuts (paste among them) and every other key are swallowed.
        if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        if (c.isNull() || (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return true;
        if (editor == edtIdade)
            return letraAscii(c);
        const QChar letra = c.toUpper();
        if (letra == u'F' || letra == u'M') {
            edtSexo->setText(QString(letra));
            RegistroAbate.sexo.value = QString(letra);
        }
        return true;
    }

    // The lists (the manual-reason check list has no type-ahead).
    QString *pesquisa = pesquisaDaLista(editor);
    if (!pesquisa || editor == dblkDesclassificacao)
        return false;
    if (teclaDeSeta(key)) {
        pesquisa->clear();
        return false;
    }
    if (c.isNull())
        return false;
    auto *lista = static_cast<QComboBox *>(editor);
    pesquisa->append(c);
    QStringList mostrados;
    for (int i = 0; i < lista->count(); ++i)
        mostrados << lista->itemText(i);
    const int linha = LinhaDaPesquisa(mostrados, *pesquisa);
    if (linha >= 0)
        lista->setCurrentIndex(linha);
    return true;
}

void TF_PontoControleRastreabilidade1::EditorEntrou(QWidget *editor)
{
    // Leaving the manual-reason list is settled now that another field takes the keyboard.
    if (m_saidaMotivosPendente) {
        m_saidaMotivosPendente = false;
        if (editor != dblkDesclassificacao)
            RegistroAbate.anomalias.desclassificadoCanaleta = !dblkDesclassificacao->Marcados().isEmpty();
    }

    if (editor == edtBrinco) {
        if (!operacaoTela.leuBrinco && !m_reabrindoBrinco)
            edtBrinco->clear();
    } else if (editor == edtCracha) {
        edtCracha->clear();
        operacaoTela.atalhoAcionado = AtalhoF4;
        DestacaAtalho();
    } else if (QString *pesquisa = pesquisaDaLista(editor)) {
        pesquisa->clear();
    }
}

void TF_PontoControleRastreabilidade1::EditorSaiu(QWidget *editor)
{
    if (editor == edtSexo || editor == edtIdade) {
        AvaliaSexoOuIdade(editor);
    } else if (editor == dblkRaca) {
        AtualizaRaca();
    } else if (editor == DBLkTipificacao) {
        AtualizaTipificacao();
    } else if (editor == DBLkQualidade) {
        AtualizaQualidade();
    } else if (editor == DBLkGenero) {
        // A gender that does not admit the typed age band asks for the age again.
        if (!ConfereIdadeDoGenero(RegistroAbate, DBLkGenero->Chave())) {
            edtIdade->clear();
            lblDescricaoIdadeMeses->setText(QString());
        }
    } else if (editor == dblkDesclassificacao) {
        m_saidaMotivosPendente = true;
    }
}

// Sex and age are evaluated alike on Enter, a function key and leaving the field: the
// automatic mode compares, the manual mode only looks the typed age band up.
void TF_PontoControleRastreabilidade1::AvaliaSexoOuIdade(QWidget *editor)
{
    const bool automatico = ModoAutomatico(Parametros);
    if (editor == edtSexo) {
        if (automatico)
            ValidaSexo();
    } else if (automatico) {
        ValidaIdade();
    } else {
        BuscaFaixaIdade();
    }
}

bool TF_PontoControleRastreabilidade1::TeclaEditor(QWidget *editor, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const qint32 atalho = enter ? AtalhoNenhum : AtalhoF1 + (key - Qt::Key_F1);
    const bool automatico = ModoAutomatico(Parametros);

    if (editor == edtBrinco || editor == edtCracha) {
        const bool lido = editor == edtBrinco ? operacaoTela.leuBrinco : operacaoTela.leuCracha;
        if (!lido)
            ValidaDigitacao();
        const qint32 proprio = editor == edtBrinco ? AtalhoF2 : AtalhoF4;
        if (enter || atalho == proprio)
            return true;
    } else if (editor == edtSexo || editor == edtIdade) {
        AvaliaSexoOuIdade(editor);
    } else if (editor == dblkRaca) {
        if (automatico)
            ValidaRaca();
    } else if (editor == DBLkGenero) {
        AtualizaGenero();
    } else if (editor == DBLkTipificacao) {
        ConfirmaTipificacao();
    } else if (editor == DBLkQualidade) {
        ConfirmaQualidade();
    } else if (editor == dblkCarimbo) {
        AtualizaCarimbo();
    } else if (editor == dblkDesclassificacao) {
        MarcaDesclassificacaoManual();
    }
    operacaoTela.atalhoAcionado = atalho;
    ExecutaAtalho();
    return true;
}
