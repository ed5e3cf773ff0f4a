#pragma once
#include "forms/InstrucaoPesquisa.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;

enum pgStyle { pgSingle, pgWordSearch };

// What the two lookup dialogs share: the toolbar (OK, Cancela, Localizar), the one-column search
// (text, column, operator, case choice), the grid over an in-memory copy of the result, and the
// search itself. The statement runs on the primary connection.
//
// Keys: Enter on the grid and a double click accept, Esc cancels, F3 and Enter in the search
// text search (Enter then moves to the grid). A search that finds exactly one row accepts it.
class TCF_Pesquisa7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Pesquisa7(QWidget *dono = nullptr);

    // The predicate text of an operator of the list and a value.
    static QString Predicado(const QString &operador, const QString &valor) { return PredicadoPesquisa(operador, valor); }

    QToolBar *ToolBar1;
    QToolButton *btnOk;
    QToolButton *btnCancela;
    QToolButton *btnLocalizar;
    QFrame *pnlPesquisa;
    QLineEdit *Word_Search;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QRadioButton *rbMaiusculas;
    QRadioButton *rbMinusculas;
    QRadioButton *rbIdentico;
    QTableView *Grade;
    QMenu *PopupMenu;
    QAction *acOk;

    // The statement last opened, as text.
    QString instrucaoAtual() const { return m_ultimaInstrucao; }

protected:
    // Field names of the in-memory copy, in column order.
    const QStringList &campos() const { return m_campos; }
    QStandardItemModel *modelo() const { return m_modelo; }
    int linhas() const;
    QVariant valor(int linha, int coluna) const;
    int colunaDoCampo(const QString &nome) const;

    // Runs the statement with the hourglass cursor and copies its rows into the grid. With
    // colunaMarca, a first column SEL (unchecked) precedes the result's fields.
    void abreResultado(const QString &instrucao, bool colunaMarca = false);
    // The WHERE condition of the search controls: the chosen column's expression and the
    // predicate; "1 = 1" when the search text is empty, so the search then keeps every row.
    QString condicaoBusca() const;
    // Reopens the result with the search in force and handles the number of rows found.
    void Localiza(bool aceitaUmaLinha);
    // Fills the column list with the given names and preselects the 1-based positions.
    void preparaBusca(pgStyle estilo, const QStringList &nomes, int campoPadrao, int operadorPadrao);

    // The statement of a search, including its WHERE line.
    virtual QString instrucaoDaBusca() = 0;
    // False stops the search before it runs (a check of the dialog).
    virtual bool podeLocalizar() { return true; }
    // Called after every opening, to lay out the grid.
    virtual void resultadoAberto() {}
    virtual void aceita();
    virtual void gradeDblClick();

    // Runs an action of the operator; a failure is shown and the dialog stays open.
    void executaProtegido(const std::function<void()> &acao);

    void showEvent(QShowEvent *evento) override;

    pgStyle m_estilo = pgWordSearch;

private:
    QStandardItemModel *m_modelo;
    QStringList m_campos;
    QString m_ultimaInstrucao;
    bool m_colunaMarca = false;
    QAction *m_acaoLocalizar;
};
