/*
 * Sorts a toolbar by the integer "Tag" property of its controls, and shows or hides a control
 * through the action that carries it.
 */
#include "station/OrganizaToolBar.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {
int tagDe(QToolBar *barra, QAction *acao)
{
    const QWidget *controle = barra->widgetForAction(acao);
    const QVariant tag = controle ? controle->property("Tag") : acao->property("Tag");
    // Without a tag the action sorts after the tagged ones.
    return tag.isValid() ? tag.toInt() : INT_MAX;
}
} // namespace

void OrganizaToolBar(QToolBar *barra)
{
    QList<QAction *> acoes = barra->actions();
    QList<QAction *> ordenadas = acoes;
    // Stable, so equal tags keep their present order: tags 3, none, 1 become 1, 3, none.
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [barra](QAction *a, QAction *b) { return tagDe(barra, a) < tagDe(barra, b); });
    if (ordenadas == acoes)
        return;
    // Removing a widget action keeps its widget; inserting the action again puts it back.
    for (QAction *acao : std::as_const(acoes))
        barra->removeAction(acao);
    barra->addActions(ordenadas);
}

void MostraNaBarra(QToolBar *barra, QWidget *controle, bool visivel)
{
    const QList<QAction *> acoes = barra->actions();
    for (QAction *acao : acoes) {
        // The toolbar's layout follows the action's visibility, so the widget is not switched
        // directly.
        if (barra->widgetForAction(acao) == controle) {
            acao->setVisible(visivel);
            return;
        }
    }
    // Reached when the control is not on this bar.
    controle->setVisible(visivel);
}
