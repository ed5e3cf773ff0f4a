/*
 * Adds an exit button and a context menu to the common form, with the menu's exit command clicking
 * the button so that both follow one path. The handlers are virtual and reached through lambdas,
 * so overrides in derived forms take effect. Localizar and LimparFiltro start hidden until a
 * derived form shows them.
 */
#include "forms/TCF_Single_Form7.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace {

QAction *itemDeMenu(QMenu *menu, const QString &nome, const QString &legenda, const QKeySequence &atalho)
{
    QAction *item = menu->addAction(legenda);
    item->setObjectName(nome);
    item->setShortcut(atalho);
    return item;
}

} // namespace

TCF_Single_Form7::TCF_Single_Form7(QWidget *dono) : TCF_Global_Form7(dono)
{
    setObjectName(QStringLiteral("CF_Single_Form7"));
    setWindowTitle(QStringLiteral("<coloque um título aqui>"));

    B_Sair = AdicionaBotao(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    QFont fonte = B_Sair->font();
    fonte.setBold(true);
    fonte.setPointSize(8);
    B_Sair->setFont(fonte);
    QPalette paleta = B_Sair->palette();
    paleta.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    paleta.setColor(QPalette::WindowText, QColor(0, 0, 128));
    B_Sair->setPalette(paleta);
    // The lambda makes a virtual call at click time, when the derived object is complete, so an
    // override of B_SairClick is the one that runs.
    connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    Localizar = itemDeMenu(Main_PopupMenu, QStringLiteral("Localizar"), QStringLiteral("Localizar"), Qt::Key_F9);
    LimparFiltro = itemDeMenu(Main_PopupMenu, QStringLiteral("LimparFiltro"), QStringLiteral("Limpar Filtro"), Qt::Key_F10);
    N2 = Main_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = itemDeMenu(Main_PopupMenu, QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::CTRL | Qt::Key_F4);
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    // The menu is only shown on request; its shortcuts work through the form itself. Hidden items
    // take no shortcut, so F9 and F10 stay free for the form.
    addActions(Main_PopupMenu->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &ponto) { Main_PopupMenu->popup(mapToGlobal(ponto)); });

    // Qualified because derived parts do not exist yet; the derived constructor calls its own
    // FormCreate later.
    TCF_Single_Form7::FormCreate(this);
}

// For a visible dialog close() ends in reject(), so ShowModal returns QDialog::Rejected unless a
// derived form changes that.
void TCF_Single_Form7::B_SairClick(QObject *) { close(); }

// click() does nothing on a disabled button, so disabling B_Sair also stops the menu command and
// its shortcut.
void TCF_Single_Form7::Sair1Click(QObject *) { B_Sair->click(); }

// Runs again when an override calls it, hiding both items once more; a derived form that wants
// them must show them after that call.
void TCF_Single_Form7::FormCreate(QObject *)
{
    Localizar->setVisible(false);
    LimparFiltro->setVisible(false);
}
