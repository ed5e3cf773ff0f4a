/*
 * Fills a combo box from query rows, keeping each row's key and code under two item roles beside
 * the visible text. Both searches go through seleciona, which scans one role and moves the current
 * index; index -1 is the list showing nothing.
 */
#include "station/TListaConsulta.h"

#include "database/Variante.h"

#include <QAbstractItemView>

namespace {
constexpr int PapelChave = Qt::UserRole;
constexpr int PapelCodigo = Qt::UserRole + 1;
} // namespace

TListaConsulta::TListaConsulta(QWidget *dono) : QComboBox(dono)
{
    setEditable(false);
    setMaxVisibleItems(15);
}

void TListaConsulta::Carrega(const QVector<LinhaLista> &linhas)
{
    clear();
    for (const LinhaLista &l : linhas) {
        addItem(l.texto);
        setItemData(count() - 1, l.chave, PapelChave);
        setItemData(count() - 1, l.codigo, PapelCodigo);
    }
    // QComboBox makes the first item added to an empty list current by itself, so the selection is
    // dropped after the filling.
    setCurrentIndex(-1);
}

QVariant TListaConsulta::Chave() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex(), PapelChave);
}

QVariant TListaConsulta::Texto() const
{
    return currentIndex() < 0 ? QVariant() : QVariant(itemText(currentIndex()));
}

bool TListaConsulta::SelecionaChave(const QVariant &chave) { return seleciona(chave, PapelChave); }

void TListaConsulta::Recarrega(const QVector<LinhaLista> &linhas)
{
    // Read before Carrega, which leaves no current row to take the key from.
    const QVariant mostrada = Chave();
    Carrega(linhas);
    SelecionaChave(mostrada);
}

void TListaConsulta::Mostra(const QVariant &chave)
{
    if (!SelecionaChave(chave))
        LimpaSelecao();
}

bool TListaConsulta::SelecionaCodigo(const QVariant &codigo) { return seleciona(codigo, PapelCodigo); }

bool TListaConsulta::ListaAberta() const { return view() && view()->isVisible(); }

bool TListaConsulta::seleciona(const QVariant &valor, int papel)
{
    // A missing value never selects a row.
    if (variante::nulo(valor))
        return false;
    for (int i = 0; i < count(); ++i) {
        if (variante::iguais(itemData(i, papel), valor)) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
