#pragma once
class QToolBar;
class QWidget;

// Lines the tool bar's controls up in the order of their tags (the "Tag" property, 0 first);
// controls of one tag keep their order, and controls without a tag go last. Hidden controls take
// no room, as a Qt tool bar packs only visible actions.
void OrganizaToolBar(QToolBar *barra);

// Shows or hides a control of a tool bar (a Qt tool bar shows a control through its action).
void MostraNaBarra(QToolBar *barra, QWidget *controle, bool visivel);
