#pragma once
#include <QDialog>
#include <QPointer>

class QFrame;
class QKeyEvent;
class QTableView;
class QToolBar;
class QToolButton;

// Common frame of the system's windows: a fixed-size window centred on the screen, a white tool
// bar band at the top, and form-level key preview in which Enter moves on to the next control.
//
// Key preview: while KeyPreview() is on, every key press addressed to a widget of this window
// (its focused control, or the window itself) first goes to FormKeyDown and, when it carries a
// character, then to FormKeyPress; the control sees the key only afterwards. The sender is the
// form; focusWidget() is the control the key is for. A derived form hooks them by overriding:
//   void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
//       key is the Qt::Key code; setting it to 0 swallows the whole key press.
//   void FormKeyPress(QObject *sender, QChar &key) override;
//       key is the typed character (Enter is '\r'); call TCF_Global_Form7::FormKeyPress first,
//       as the base's Enter rule must run before the form's own; a null character swallows the
//       key, any other change is what the control receives instead.
// Tab stays navigation and reaches FormKeyDown only. Shortcuts of the window's actions (menus)
// are matched before the preview, as Qt does. Esc does not close these forms.
//
// Size: the window is not resizable, so a derived form sets its size with setFixedSize() (or
// setFixedWidth()/setFixedHeight()); resize() alone cannot change it.
// Content: the form's vertical layout holds Panel_ToolBar; a derived form adds its content to
// layout() below it, or places its controls by geometry under the band.
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *dono = nullptr);

    // Shows the form modally; returns the result it was closed with (done()/accept()/reject()).
    // show() shows it modelessly.
    int ShowModal();

    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool ligado) { m_keyPreview = ligado; }

    // A flat tool bar button of the frame's size (70 x 26) appended to ToolBar1.
    QToolButton *AdicionaBotao(const QString &nome, const QString &legenda, const QString &dica);

    virtual void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void FormKeyPress(QObject *sender, QChar &key);

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QWidget *Template_Separator1;
    QFrame *Panel_Separator_1;
    QFrame *Bevel_Panel;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    bool previaTecla(QWidget *alvo, QKeyEvent *evento);
    void proximaColunaDaGrade(QTableView *grade);

    bool m_keyPreview = true;
    bool m_reenviando = false;
    // The key press last previewed and where: Qt hands an ignored key to each parent in turn,
    // and the form must see it once.
    const QEvent *m_eventoVisto = nullptr;
    QPointer<QWidget> m_alvoVisto;
};
