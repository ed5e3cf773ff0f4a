/*
 * Keeps a line edit's text a plain number while it is edited and paints it formatted when focus is
 * elsewhere. The text is the only store of the value: Value parses it and SetValue rewrites it.
 * Keys go through keyPressEvent, which refuses, redirects or passes them on through digita.
 * Entering the control rewrites and selects the text, and leaving it checks the range, with
 * m_ativo telling a real change of control from a switch of window or a popup.
 */
#include "forms/TNumEdit.h"

#include "platform/Plataforma.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Control characters that serve keyPressEvent as one-character marks for the three clipboard
// shortcuts.
const QChar copiar(0x03);
const QChar recortar(0x18);
const QChar colar(0x16);

QLocale semSeparadores(const QLocale &local)
{
    QLocale l(local);
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

} // namespace

TNumEdit::TNumEdit(QWidget *dono) : QLineEdit(dono)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(TextoFixo(0, m_decimals, QLocale()));
}

double TNumEdit::ValorDoTexto(const QString &texto, const QLocale &local)
{
    const QString separador = local.decimalPoint();
    QString numero = QStringLiteral("0");
    bool comSeparador = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c >= u'0' && c <= u'9') {
            numero += c;
        } else if (!comSeparador && QStringView(texto).sliced(i).startsWith(separador)) {
            numero += u'.';
            comSeparador = true;
        }
    }
    double valor = numero.toDouble();
    if (numero != u"0" && texto.startsWith(u'-'))
        valor = -valor;
    return valor + 0.0; // never a negative zero
}

QString TNumEdit::TextoFixo(double valor, int decimais, const QLocale &local)
{
    return semSeparadores(local).toString(valor + 0.0, 'f', decimais);
}

QString TNumEdit::TextoComSeparadores(double valor, int decimais, const QLocale &local)
{
    QLocale l(local);
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(valor + 0.0, 'f', decimais);
}

double TNumEdit::Value() const { return ValorDoTexto(text(), QLocale()); }

void TNumEdit::SetValue(double valor)
{
    setText(TextoFixo(valor, m_decimals, QLocale()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int decimais)
{
    // Read before m_decimals changes, then written back with the new count. Digits cut off are
    // lost, since the text holds the value: 3.14 set to one decimal becomes 3.1, and going back to
    // two gives 3.10.
    const double valor = Value();
    m_decimals = qBound(0, decimais, 255);
    SetValue(valor);
}

void TNumEdit::SetShowSeparator(bool ligado)
{
    m_showSeparator = ligado;
    update();
}

QString TNumEdit::TextoExibicao() const
{
    const QLocale local;
    return m_showSeparator ? TextoComSeparadores(Value(), m_decimals, local) : TextoFixo(Value(), m_decimals, local);
}

bool TNumEdit::VerificaFaixa()
{
    // Two zeros mean no range, so a range that admits only 0 cannot be expressed.
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double valor = Value();
    if (m_minValue <= valor && valor <= m_maxValue)
        return true;
    // A connected listener replaces the beep; selection and focus are handled the same either way.
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        Q_EMIT OnOutOfRange(this);
    else
        plataforma::bipe();
    selectAll();
    setFocus();
    return false;
}

void TNumEdit::reescreve()
{
    setText(TextoFixo(Value(), m_decimals, QLocale()));
    selectAll();
}

void TNumEdit::focusInEvent(QFocusEvent *evento)
{
    QLineEdit::focusInEvent(evento);
    // Returning from another window or a popup leaves the text and caret as they were, so a
    // half-typed number is not reformatted.
    const bool voltaDaJanela = evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason;
    // Coming back to an inactive window is not entering the control.
    if (!m_ativo || !voltaDaJanela) {
        reescreve();
        m_selecionaNoClique = evento->reason() == Qt::MouseFocusReason;
    }
    m_ativo = true;
}

void TNumEdit::focusOutEvent(QFocusEvent *evento)
{
    const bool saiDaJanela = evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason;
    m_selecionaNoClique = false;
    // Switching windows or opening a popup must not trigger the range check. When the check fails,
    // m_ativo stays true and the base handler is skipped.
    if (!saiDaJanela) {
        // The focus has already gone to the next control, which gets it back from the check
        // at once (before its own focus-in): the control stays.
        if (m_ativo && isVisible() && !VerificaFaixa())
            return;
        m_ativo = false;
    }
    QLineEdit::focusOutEvent(evento);
}

void TNumEdit::mousePressEvent(QMouseEvent *evento)
{
    // The base class goes first because it places the caret, which would drop a selection made
    // earlier.
    QLineEdit::mousePressEvent(evento);
    // The click that focuses the control selects all of it, instead of placing the caret.
    if (m_selecionaNoClique) {
        m_selecionaNoClique = false;
        selectAll();
    }
}

// Also true for an empty text, so a minus typed there is inserted instead of toggling a sign.
bool TNumEdit::todoSelecionado() const { return selectedText().size() == text().size(); }

// Reduces the key to one character c, which stays null for keys that type nothing, then decides by
// c alone. Refused keys beep and leave the text unchanged. The order matters: the minus and the
// separator have their own branches, so what reaches the end is a digit, Backspace or a clipboard
// shortcut.
void TNumEdit::keyPressEvent(QKeyEvent *evento)
{
    const int tecla = evento->key();
    QChar c;
    if (evento->matches(QKeySequence::Copy))
        c = copiar;
    else if (evento->matches(QKeySequence::Cut))
        c = recortar;
    else if (evento->matches(QKeySequence::Paste))
        c = colar;
    else if (tecla == Qt::Key_Backspace)
        c = u'\b';
    else if (!evento->text().isEmpty() && (evento->modifiers() & Qt::ControlModifier))
        c = QChar(0x01); // another shortcut that types: refused
    else if (!evento->text().isEmpty() && evento->text().at(0) >= u' ' && evento->text().at(0) != QChar(0x7f))
        c = evento->text().at(0); // Delete, Escape, Enter and Tab type no character here

    // Keys that type nothing (caret movement, Delete, Enter, Tab) are the line edit's own.
    if (c.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(evento);
        return;
    }

    evento->accept();
    const auto recusa = [] { plataforma::bipe(); };

    const QChar separador = QLocale().decimalPoint().at(0);
    // Either key gives the locale's separator, so the numeric keypad works whatever it sends.
    if (c == u',' || c == u'.')
        c = separador;
    const bool digito = c >= u'0' && c <= u'9';
    const bool controle = c == u'\b' || c == copiar || c == recortar || c == colar;
    if (!digito && !controle && c != u'-' && c != separador)
        return recusa();
    // The minus sign stays first, also while nothing follows it yet.
    if (c != u'-' && cursorPosition() == 0 && !hasSelectedText() && text().startsWith(u'-'))
        return recusa();
    if (c == separador && m_decimals == 0)
        return recusa();

    if (c == u'-') {
        if (todoSelecionado())
            digita(evento, c);
        else
            alternaSinal();
        return;
    }

    const qsizetype posicaoSeparador = text().indexOf(separador);
    if (c == separador) {
        if (todoSelecionado()) {
            digita(evento, c);
        } else if (posicaoSeparador >= 0) {
            // A second separator is not typed; the caret moves behind the existing one. In "12,34"
            // it goes to position 3.
            setCursorPosition(int(posicaoSeparador) + 1);
        } else {
            if (hasSelectedText())
                del();
            const int posicao = cursorPosition();
            // A separator set in the middle of a number turns the digits after it into decimals,
            // so those beyond m_decimals go first. With two decimals and the caret after the 1 of
            // "12345", the excess is 5 - 1 - 2 = 2: "45" is removed and the text becomes "1,23".
            const int excesso = int(text().size()) - posicao - m_decimals;
            if (excesso > 0) {
                setSelection(posicao + m_decimals, excesso);
                insert(QString());
                setCursorPosition(posicao);
            }
            digita(evento, c);
        }
        return;
    }

    // A digit where the decimals are already complete takes the place of the last one.
    if (digito && posicaoSeparador >= 0 && !hasSelectedText() && cursorPosition() > posicaoSeparador
        && text().size() - posicaoSeparador - 1 >= m_decimals) {
        const int posicao = cursorPosition();
        if (posicao >= text().size())
            return recusa();
        // Drops the last decimal to make room at the caret: typing 9 right after the comma of
        // "1,23" gives "1,92". At the end of the text there is no place left, so the digit is
        // refused above.
        setSelection(int(text().size()) - 1, 1);
        insert(QString());
        setCursorPosition(posicao);
    }
    digita(evento, c);
}

// Passes the key to the line edit, with its text replaced when the character differs from the one
// typed, as for a point turned into a comma. Control characters go on in the original event, which
// the line edit recognises by itself.
void TNumEdit::digita(QKeyEvent *evento, QChar caractere)
{
    if (caractere.unicode() < u' ' || evento->text() == QString(caractere)) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    QKeyEvent trocado(evento->type(), evento->key(), evento->modifiers(), QString(caractere), evento->isAutoRepeat(),
                      evento->count());
    QLineEdit::keyPressEvent(&trocado);
}

void TNumEdit::alternaSinal()
{
    const double valor = Value();
    if (valor == 0)
        return;
    // Adding the minus moves every character one place right and removing it one place left: a
    // caret at 2 in "12,50" goes to 3 in "-12,50". Zero never gets here, as it has no sign to
    // change.
    const int desvio = valor > 0 ? 1 : -1;
    const bool comSelecao = hasSelectedText();
    // Selection and caret are read first because the edits below change both.
    const int inicio = selectionStart();
    const int tamanho = int(selectedText().size());
    const int posicao = cursorPosition();
    if (valor > 0) {
        setCursorPosition(0);
        insert(QStringLiteral("-"));
    } else {
        // A negative value implies that the text starts with the minus, so character 0 is the one
        // to remove.
        setSelection(0, 1);
        insert(QString());
    }
    // The caret stays by the same digit.
    if (comSelecao)
        setSelection(qMax(0, inicio + desvio), tamanho);
    else
        setCursorPosition(qMax(0, posicao + desvio));
}

void TNumEdit::paintEvent(QPaintEvent *evento)
{
    // While focused the raw text is shown for editing. Otherwise only the painting differs:
    // "1234,50" may appear as "1.234,50", but text() keeps the plain form that Value parses.
    if (hasFocus()) {
        QLineEdit::paintEvent(evento);
        return;
    }
    QPainter pintor(this);
    QStyleOptionFrame painel;
    initStyleOption(&painel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &painel, &pintor, this);
    // The same place the line edit draws its text, so nothing moves when focus comes and goes.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &painel, this).marginsRemoved(textMargins());
    area.adjust(2, 0, -2, 0);
    pintor.setFont(font());
    pintor.setPen(palette().color(QPalette::Text));
    pintor.drawText(area, int(alignment()), TextoExibicao());
}
