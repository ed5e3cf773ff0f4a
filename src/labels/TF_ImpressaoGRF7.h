#pragma once
#include "forms/TCF_Single_Form7.h"
#include "labels/ImpressaoGRF.h"

class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

// The GRF package dialog: lists every package (those of the layouts in the selection list 99
// preselected) and the layouts, and hands the files of the marked packages to the file dialog
// with the port of .\PORT.INI.
class TF_ImpressaoGRF7 : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_ImpressaoGRF7(QWidget *dono = nullptr);

    void B_SairClick(QObject *sender) override;
    void btnConfirmarClick();
    void btnPortaClick();
    void SelecionarTodos();
    void DesmarcarTodos();
    void InverterSelecao();

    QToolButton *btnConfirmar;
    QToolButton *btnPorta;
    QTabWidget *PageControl1;
    QTableView *gridPacotes;
    QTableView *gridLayouts;
    QPushButton *btnInverter;
    QPushButton *btnDesmarcar;
    QPushButton *btnSelecionar;

    // The packages as on screen, marks included.
    QVector<PacoteGrf> pacotes() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carrega();
    void marca(const std::function<bool(bool)> &nova);

    QStandardItemModel *m_pacotes;
    QStandardItemModel *m_layouts;
    QVector<PacoteGrf> m_lidos;
};
