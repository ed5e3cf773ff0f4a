/*
 * Keeps checkable items in the combo box's own model and paints the closed box itself. Clicks and
 * keys in the drop-down arrive through eventFilter, which toggles items with Marca; the model's
 * itemChanged then clears m_texto and repaints. A caller that wants its own text shown therefore
 * calls SetTexto after the ticks.
 */
#include "station/TListaVerificacao.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

TListaVerificacao::TListaVerificacao(QWidget *dono) : QComboBox(dono), m_itens(new QStandardItemModel(this))
{
    m_itens->setObjectName(QStringLiteral("ListaMotivosManuais"));
    setModel(m_itens);
    setEditable(false);
    // Mouse events go to the viewport and keys to the view, so both are watched. Qt runs the
    // filter installed last first, which puts this one ahead of the combo box's own handling,
    // where a release would choose the item and close the list.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    connect(m_itens, &QStandardItemModel::itemChanged, this, [this] {
        m_texto.clear();
        update();
    });
}

void TListaVerificacao::Limpa()
{
    m_itens->clear();
    update();
}

void TListaVerificacao::Adiciona(const QString &texto)
{
    auto *item = new QStandardItem(texto);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Set before the item joins the model, so adding an item emits no itemChanged and a text given
    // by SetTexto survives.
    item->setCheckState(Qt::Unchecked);
    m_itens->appendRow(item);
    update();
}

int TListaVerificacao::Quantidade() const { return m_itens->rowCount(); }

QStringList TListaVerificacao::Todos() const
{
    QStringList itens;
    for (int i = 0; i < m_itens->rowCount(); ++i)
        itens << m_itens->item(i)->text();
    return itens;
}

QStringList TListaVerificacao::Marcados() const
{
    QStringList itens;
    for (int i = 0; i < m_itens->rowCount(); ++i)
        if (Marcado(i))
            itens << m_itens->item(i)->text();
    return itens;
}

void TListaVerificacao::MarcaTodos(bool marcado)
{
    for (int i = 0; i < m_itens->rowCount(); ++i)
        Marca(i, marcado);
}

void TListaVerificacao::Marca(int indice, bool marcado)
{
    // item() returns null for a row outside the list, so such an index changes nothing here and
    // reads as unticked in Marcado.
    if (QStandardItem *item = m_itens->item(indice))
        item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

bool TListaVerificacao::Marcado(int indice) const
{
    const QStandardItem *item = m_itens->item(indice);
    return item && item->checkState() == Qt::Checked;
}

void TListaVerificacao::SetTexto(const QString &texto)
{
    m_texto = texto;
    update();
}

QString TListaVerificacao::Texto() const
{
    return m_texto.isEmpty() ? Marcados().join(QStringLiteral(", ")) : m_texto;
}

bool TListaVerificacao::ListaAberta() const { return view()->isVisible(); }

void TListaVerificacao::AlternaLista()
{
    if (ListaAberta())
        hidePopup();
    else
        showPopup();
}

bool TListaVerificacao::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == view()->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const QModelIndex indice = view()->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (indice.isValid())
            Marca(indice.row(), !Marcado(indice.row()));
        return true; // ticking keeps the drop-down open
    }
    if (objeto == view() && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const int k = tecla->key();
        if (k == Qt::Key_Space) {
            const QModelIndex atual = view()->currentIndex();
            if (atual.isValid())
                Marca(atual.row(), !Marcado(atual.row()));
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter || (k >= Qt::Key_F1 && k <= Qt::Key_F12)) {
            hidePopup();
            // The key was addressed to the view, so a copy with the same modifiers and text goes
            // to the combo box, once the drop-down is closed.
            QKeyEvent copia(QEvent::KeyPress, k, tecla->modifiers(), tecla->text());
            QCoreApplication::sendEvent(this, &copia);
            return true;
        }
    }
    return QComboBox::eventFilter(objeto, evento);
}

void TListaVerificacao::paintEvent(QPaintEvent *)
{
    QStylePainter pintor(this);
    QStyleOptionComboBox opcao;
    initStyleOption(&opcao);
    // The style would draw the current item's text, which says nothing about the ticks.
    opcao.currentText = Texto();
    opcao.currentIcon = QIcon();
    pintor.drawComplexControl(QStyle::CC_ComboBox, opcao);
    pintor.drawControl(QStyle::CE_ComboBoxLabel, opcao);
}
