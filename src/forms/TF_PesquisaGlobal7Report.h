#pragma once
#include "forms/TCF_Pesquisa7.h"

#include <optional>

class QCheckBox;
class QPushButton;

// What a caller sets before TF_PesquisaGlobal7Report::Open; valid for one Open.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;       // 1-based result column returned
    QVariant DefaultField = 2;      // 1-based position preselected in the column list
    QVariant DefaultOperator = 3;   // 1-based position preselected in the operator list
    QString nomeCampoAtivo;         // active/inactive column, upper case
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void reinicia() { *this = TParametrosPesquisa{}; }
};

// SQL-driven lookup dialog with an optional filter on an active/inactive column and an optional
// multiple selection (a check column before the result's columns); returns a list of values.
// Created hidden when the library starts; each Open reuses it.
class TF_PesquisaGlobal7Report : public TCF_Pesquisa7
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *dono = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows the rows of parametrosPesquisa.Sql modally. On OK: with multiple selection the
    // values (as text) of the result column of every marked row, or of the only row when there
    // is exactly one; without it, the value of the current row. Nothing when cancelled.
    // parametrosPesquisa is reset afterwards, also when a database error reaches the caller.
    std::optional<QStringList> Open();

    // For callers that reach the dialog through Qt's meta-object system (the host): sets the
    // parameters and opens; null when cancelled, otherwise the list.
    Q_INVOKABLE QVariant Abre(const QString &sql, int resultField, bool multipla, const QString &campoAtivo);

    QFrame *pnlAtivo;
    QCheckBox *cbAtivos;
    QCheckBox *cbInativos;
    QFrame *pnlSelecao;
    QPushButton *btnSelecionarTodos;
    QPushButton *btnDesmarcarTodos;
    QPushButton *btnInverterSelecao;

    // Row colours: focused, active (or no filter) and inactive.
    static QColor corFocada();

protected:
    QString instrucaoDaBusca() override;
    bool podeLocalizar() override;
    void resultadoAberto() override;
    void gradeDblClick() override;
    void showEvent(QShowEvent *evento) override;

private:
    void marcaTodas(const std::function<Qt::CheckState(Qt::CheckState)> &nova);
    std::optional<QStringList> resultado() const;

    QString m_campoAtivo;     // the result's own field name of the active column, or empty
    QString m_sql;
    bool m_multipla = false;
    int m_colunaResultado = 0;
};
