#pragma once
#include "forms/TCF_Pesquisa7.h"

// SQL-driven lookup dialog: shows the result of a caller's SELECT, narrows it with a one-column
// search, sorts it by a click on a column title (the search stays in force) and returns one
// value of the chosen row. Created hidden when the library starts; each Open reuses it.
class TF_PesquisaGlobal7 : public TCF_Pesquisa7
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *dono = nullptr);

    // Shows the SELECT's rows modally. Returns the value of result column ResultField (1-based)
    // of the current row on OK, null on cancel. DefaultField and DefaultOperator are the 1-based
    // positions preselected in the column and operator lists. Database errors reach the caller.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    // The same for callers that reach the dialog through Qt's meta-object system (the host):
    // palavra true is pgWordSearch.
    Q_INVOKABLE QVariant Abre(const QString &sql, int resultField, int defaultField, int defaultOperator, bool palavra,
                              const QString &orderField);

protected:
    QString instrucaoDaBusca() override;
    void resultadoAberto() override;

private:
    void ordena(int coluna);

    InstrucaoPesquisa m_instrucao;
};
