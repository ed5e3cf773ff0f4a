#pragma once
// Answers the next modal dialog of a test. Create it just before the call that opens the dialog:
//
//     RespondeModal resposta([](QWidget *caixa) {
//         QTest::mouseClick(caixa->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
//     });
//     const int codigo = ExibeAviso(...);
//     QVERIFY(resposta.respondeu());
//
// Offscreen, a modal dialog is active before it has a focus widget, so the helper polls every
// 10 ms until QApplication::activeModalWidget() (one that was not already open when the helper
// was made) holds the focus (or is active with nothing to focus), then calls the answer on it. A fallback timer rejects that dialog
// when it is still open after the limit (and one that comes later), so exec() returns and a test
// whose answer does not close it, or never runs, fails on expirou()/respondeu() instead of
// hanging. One helper answers one dialog.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <functional>

class RespondeModal : public QObject
{
public:
    using Resposta = std::function<void(QWidget *dialogo)>;

    explicit RespondeModal(Resposta resposta, int limiteMs = 10000)
        : m_resposta(std::move(resposta)), m_anterior(QApplication::activeModalWidget())
    {
        agendaSondagem();
        QTimer::singleShot(limiteMs, this, [this] { expira(); });
    }

    // The answer ran on a dialog.
    bool respondeu() const { return m_respondeu; }
    // The fallback had to close a dialog: the answer did not, or no answer ran.
    bool expirou() const { return m_expirou; }
    // The dialog answered (null before, or once it is deleted).
    QWidget *dialogo() const { return m_dialogo; }

private:
    void agendaSondagem() { QTimer::singleShot(10, this, [this] { sonda(); }); }

    QWidget *novoModal() const
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal == m_anterior ? nullptr : modal;
    }

    // A window with nothing to focus is ready once it is active.
    static bool pronto(QWidget *modal)
    {
        if (const QWidget *foco = QApplication::focusWidget())
            return foco->window() == modal;
        if (!modal->isActiveWindow())
            return false;
        const auto filhos = modal->findChildren<QWidget *>();
        return std::none_of(filhos.begin(), filhos.end(), [modal](const QWidget *w) {
            return w->window() == modal && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        });
    }

    void sonda()
    {
        QWidget *modal = novoModal();
        if (!modal || !pronto(modal)) {
            agendaSondagem();
            return;
        }
        if (m_limiteAtingido) { // too late to answer: close it
            fecha(modal);
            return;
        }
        m_dialogo = modal;
        m_respondeu = true;
        m_resposta(modal);
    }

    void expira()
    {
        m_limiteAtingido = true;
        QWidget *modal = m_respondeu ? m_dialogo.data() : novoModal();
        if (modal && modal->isVisible())
            fecha(modal);
    }

    void fecha(QWidget *modal)
    {
        m_expirou = true;
        qWarning("RespondeModal: closing the modal dialog \"%s\" that was left open",
                 qPrintable(modal->objectName()));
        if (auto *dialogo = qobject_cast<QDialog *>(modal))
            dialogo->reject();
        else
            modal->close();
    }

    Resposta m_resposta;
    QPointer<QWidget> m_anterior;
    QPointer<QWidget> m_dialogo;
    bool m_respondeu = false;
    bool m_expirou = false;
    bool m_limiteAtingido = false;
};
