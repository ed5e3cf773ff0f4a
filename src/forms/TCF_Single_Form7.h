#pragma once
#include "forms/TCF_Global_Form7.h"

class QAction;
class QMenu;

// Base of the system's windows: the common frame plus the exit button and the context menu with
// the exit command (Ctrl+F4).
//
// A derived form replaces the exit handler by overriding B_SairClick (and usually calls
// TCF_Single_Form7::B_SairClick from it to close); the menu command clicks B_Sair, so it runs the
// replacement too. Sair1->setShortcut(QKeySequence()) takes Ctrl+F4 away.
// Creation: the constructor runs this class's FormCreate. A derived form with creation steps of
// its own overrides FormCreate, calls TCF_Single_Form7::FormCreate first, and calls FormCreate(this)
// at the end of its own constructor (C++ runs no override from a base constructor).
class TCF_Single_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget *dono = nullptr);

    virtual void B_SairClick(QObject *sender);
    virtual void Sair1Click(QObject *sender);
    virtual void FormCreate(QObject *sender);

    QToolButton *B_Sair;
    QMenu *Main_PopupMenu;
    QAction *Localizar;
    QAction *LimparFiltro;
    QAction *N2;
    QAction *Sair1;
};
