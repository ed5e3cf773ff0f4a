#pragma once
#include "station/ConsultasEstacao.h"

#include <QComboBox>

// Drop-down list over the rows of a query: shows one column and is keyed by another, as the
// station's breed, gender, stamp, typification and quality lists are. Showing nothing is the
// list without a current row.
class TListaConsulta : public QComboBox
{
    Q_OBJECT
public:
    explicit TListaConsulta(QWidget *dono = nullptr);

    // Replaces the rows; the list then shows nothing.
    void Carrega(const QVector<LinhaLista> &linhas);
    // Replaces the rows and keeps showing the row it showed, when the new rows still have it.
    void Recarrega(const QVector<LinhaLista> &linhas);
    // The current row's key and text; missing without a current row.
    QVariant Chave() const;
    QVariant Texto() const;
    // Makes the row with that key (or code) current; false, and nothing changes, when no row
    // has it. Keys compare by the variant rules, so 3 finds 3.0.
    bool SelecionaChave(const QVariant &chave);
    bool SelecionaCodigo(const QVariant &codigo);
    void LimpaSelecao() { setCurrentIndex(-1); }
    // Shows the row with that key, or nothing when it is missing or not in the list.
    void Mostra(const QVariant &chave);
    bool ListaAberta() const;

private:
    bool seleciona(const QVariant &valor, int papel);
};
