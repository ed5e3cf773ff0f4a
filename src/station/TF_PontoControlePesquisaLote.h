#pragma once
#include "forms/TCF_Single_Form7.h"
#include "station/Lotes.h"

#include <QVector>
#include <optional>

class QStandardItemModel;
class QTableView;
class QToolButton;

// The lot dialog: lists the company's lots of the slaughter date and lets the operator pick one
// with OK (Enter, F12's button, a double click) or leave with Cancel (Escape, F11's button).
class TF_PontoControlePesquisaLote : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_PontoControlePesquisaLote(QWidget *dono = nullptr);

    // Shows the rows (as PesquisaLotes returns them) modally. OK gives the current row, or a row
    // of missing values when the list is empty; Cancel gives none.
    std::optional<LinhaPesquisaLote> EscolheLote(const QVector<LinhaPesquisaLote> &linhas);

    // Fills the grid; the first row becomes the current one.
    void CarregaLinhas(const QVector<LinhaPesquisaLote> &linhas);
    // The grid's current row, or a row of missing values when there is none.
    LinhaPesquisaLote LinhaAtual() const;

    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    void B_SairClick(QObject *sender) override;
    virtual void B_OkClick(QObject *sender);
    virtual void gridLotesDblClick(QObject *sender);

    QToolButton *B_Ok;
    QTableView *gridLotes;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QStandardItemModel *m_modelo;
    QVector<LinhaPesquisaLote> m_linhas;
};
