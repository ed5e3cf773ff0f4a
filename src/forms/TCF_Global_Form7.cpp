/*
 * Builds a fixed-size dialog with a white toolbar band and routes its window's key presses through
 * two overridable handlers before the focused control gets them. A filter on the application
 * object picks those presses out in eventFilter and hands them to previaTecla, which calls
 * FormKeyDown, then FormKeyPress, and lets the key through, drops it or sends a substitute. The
 * base FormKeyPress turns Enter into a move to the next control or grid column. m_eventoVisto,
 * m_alvoVisto and m_reenviando keep one key from being previewed twice.
 */
#include "forms/TCF_Global_Form7.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The character a key press types, as the form's key-press handler sees it. Tab is navigation,
// not a typed character.
QChar caractereDe(const QKeyEvent *evento)
{
    switch (evento->key()) {
    // Main and keypad Enter both become '\r', so handlers have one character to test.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        // Arrows and function keys carry no text and give a null QChar, which makes previaTecla
        // skip FormKeyPress.
        return evento->text().isEmpty() ? QChar() : evento->text().at(0);
    }
}

// Gives a substituted key press a key code that agrees with its new character: 'a' (0x61) becomes
// 0x41, which is Qt::Key_A. Control characters without a case of their own give Key_unknown.
int codigoDaTecla(QChar c)
{
    switch (c.unicode()) {
    case u'\r':
        return Qt::Key_Return;
    case u'\b':
        return Qt::Key_Backspace;
    case 0x1b:
        return Qt::Key_Escape;
    default:
        // Qt's key codes of printable characters are their upper-case code points.
        return c.unicode() < u' ' ? int(Qt::Key_unknown) : int(c.toUpper().unicode());
    }
}

QFrame *painelBranco(QWidget *dono, const QString &nome)
{
    auto *painel = new QFrame(dono);
    painel->setObjectName(nome);
    painel->setFrameShape(QFrame::NoFrame);
    // A child widget does not fill its background by default, so without this the white set below
    // would not show.
    painel->setAutoFillBackground(true);
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    painel->setPalette(paleta);
    return painel;
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // Single border: a dialog frame without size grip or maximise button, and a fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    setFixedSize(640, 480);

    // "MS Sans Serif" is not on a Linux machine: the style hint picks the system's sans-serif.
    QFont fonte;
    fonte.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")});
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPointSize(8);
    setFont(fonte);
    QPalette paleta = palette();
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        paleta.setColor(papel, Qt::black);
    setPalette(paleta);

    Panel_ToolBar = painelBranco(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);

    // This strip, ToolBar1 and Bevel_Panel are in no layout; eventFilter positions them whenever
    // Panel_ToolBar is resized.
    Panel_TopToolBar = painelBranco(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(12, 12));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: white; border: none; spacing: 0px; }"));

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(4);
    ToolBar1->addWidget(Template_Separator1);

    Panel_Separator_1 = painelBranco(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    auto *disposicao = new QVBoxLayout(this);
    disposicao->setContentsMargins(0, 0, 0, 0);
    disposicao->setSpacing(0);
    disposicao->addWidget(Panel_ToolBar, 0, Qt::AlignTop);

    // Key preview must see keys before any widget of the window, including children created
    // later by derived forms, so the form watches the application's events.
    qApp->installEventFilter(this);
}

int TCF_Global_Form7::ShowModal() { return exec(); }

QToolButton *TCF_Global_Form7::AdicionaBotao(const QString &nome, const QString &legenda, const QString &dica)
{
    auto *botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(legenda);
    botao->setToolTip(dica);
    botao->setAutoRaise(true);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setFixedSize(70, 26);
    // Tool bar buttons are clicked, never tabbed to: Enter's walk skips them.
    botao->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(botao);
    return botao;
}

void TCF_Global_Form7::FormKeyDown(QObject *, int &, Qt::KeyboardModifiers) {}

// Acts on Enter only; other characters pass unchanged. What is left in key tells previaTecla
// whether the control still gets the key press.
void TCF_Global_Form7::FormKeyPress(QObject *, QChar &key)
{
    if (key != u'\r')
        return;
    if (auto *grade = qobject_cast<QTableView *>(focusWidget())) {
        // key stays '\r' here, so the grid still receives the Enter after its current column has
        // moved.
        proximaColunaDaGrade(grade);
        return;
    }
    // A null key makes previaTecla swallow the Enter, so the control losing the focus does not act
    // on it too.
    key = QChar();
    focusNextPrevChild(true);
}

// Moves to the next visible column of the same row, wrapping after the last. With three columns,
// column 0 hidden and column 2 current, it tries 0, skips it and stops at 1. With no current cell
// it starts from -1, so column 0 of row 0 is tried first. The loop is bounded by the column count,
// so it ends even when every column is hidden.
void TCF_Global_Form7::proximaColunaDaGrade(QTableView *grade)
{
    const QAbstractItemModel *modelo = grade->model();
    if (!modelo)
        return;
    const QModelIndex raiz = grade->rootIndex();
    const int colunas = modelo->columnCount(raiz);
    if (colunas == 0 || modelo->rowCount(raiz) == 0)
        return;
    const QModelIndex atual = grade->currentIndex();
    int coluna = atual.isValid() ? atual.column() : -1;
    for (int i = 0; i < colunas; ++i) {
        coluna = (coluna + 1) % colunas;
        if (!grade->isColumnHidden(coluna))
            break;
    }
    grade->setCurrentIndex(modelo->index(atual.isValid() ? atual.row() : 0, coluna, raiz));
}

bool TCF_Global_Form7::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Resize:
        if (objeto == Panel_ToolBar) {
            const int largura = Panel_ToolBar->width();
            // In the 37-pixel band the strip takes rows 0 to 4, the toolbar starts at 5 and the
            // bevel at 34. The toolbar's 30 rows end at 34, where the bevel, created later, is
            // drawn over it.
            Panel_TopToolBar->setGeometry(0, 0, largura, 5);
            ToolBar1->setGeometry(0, 5, largura, 30);
            Bevel_Panel->setGeometry(0, Panel_ToolBar->height() - 3, largura, 3);
        }
        break;
    case QEvent::KeyRelease:
        // Presses are compared by address only, and a later event may reuse an address, so a
        // release forgets the one remembered.
        m_eventoVisto = nullptr;
        break;
    case QEvent::KeyPress: {
        // The application filter also sees keys delivered to non-widget objects such as the native
        // window; the cast below needs a widget.
        if (!objeto->isWidgetType())
            break;
        auto *alvo = static_cast<QWidget *>(objeto);
        // Each open form has its own application filter, so a form must leave alone the keys of
        // other windows.
        if (alvo->window() != this)
            break;
        // An ignored key reaches the parents as the same event object, so the same address on an
        // ancestor is a repeat. m_alvoVisto stays at the first widget, which lets grandparents be
        // recognised as well.
        if (evento == m_eventoVisto && m_alvoVisto && alvo != m_alvoVisto && alvo->isAncestorOf(m_alvoVisto))
            break; // the same key handed on to a parent
        m_eventoVisto = evento;
        m_alvoVisto = alvo;
        if (m_keyPreview && !m_reenviando)
            return previaTecla(alvo, static_cast<QKeyEvent *>(evento));
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Returns true when the original key press must go no further and false when the control should
// get it untouched. For FormKeyDown only a key set to 0 counts. If FormKeyPress turns ',' into
// '.', the original is dropped and the control is sent a new press with key code 0x2E and text
// ".".
bool TCF_Global_Form7::previaTecla(QWidget *alvo, QKeyEvent *evento)
{
    // A handler may close and delete the form or the control, so both are checked after each call
    // before they are used again.
    const QPointer<TCF_Global_Form7> vivo(this);
    const QPointer<QWidget> controle(alvo);

    int tecla = evento->key();
    FormKeyDown(this, tecla, evento->modifiers());
    if (!vivo || !controle || tecla == 0)
        return true;

    const QChar original = caractereDe(evento);
    if (original.isNull())
        return false;
    QChar caractere = original;
    FormKeyPress(this, caractere);
    if (!vivo || !controle || caractere.isNull())
        return true;
    if (caractere == original)
        return false;

    // The control receives the character the form turned the key into.
    QKeyEvent trocado(QEvent::KeyPress, codigoDaTecla(caractere), evento->modifiers(), QString(caractere),
                      evento->isAutoRepeat(), evento->count());
    // sendEvent passes through the application filter again; the flag stops the substitute from
    // being previewed in turn.
    m_reenviando = true;
    QCoreApplication::sendEvent(controle, &trocado);
    if (vivo)
        m_reenviando = false;
    return true;
}

// Centres the window each time it is shown, using the frame size, title bar included. On a 1920 x
// 1040 area at the origin the centre is (959, 519), so a 640 x 480 frame goes to (639, 279).
void TCF_Global_Form7::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        const QRect quadro = frameGeometry();
        move(area.center() - QPoint(quadro.width() / 2, quadro.height() / 2));
    }
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *evento)
{
    // These forms have no cancel button: Esc does not close them.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        evento->ignore();
        return;
    }
    QDialog::keyPressEvent(evento);
}
