#pragma once
#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

// Drop-down check list (the manual disqualification reasons): each item is an acronym that is
// ticked or not; the drop-down stays open while items are ticked, and Enter or a function key in
// it closes it and reaches the list itself. The closed list shows a text of its own when one is
// given, otherwise the ticked items.
class TListaVerificacao : public QComboBox
{
    Q_OBJECT
public:
    explicit TListaVerificacao(QWidget *dono = nullptr);

    // The items (ListaMotivosManuais).
    QStandardItemModel *Itens() const { return m_itens; }

    void Limpa();
    void Adiciona(const QString &item);
    int Quantidade() const;
    QStringList Todos() const;
    QStringList Marcados() const;
    void MarcaTodos(bool marcado);
    void Marca(int indice, bool marcado);
    bool Marcado(int indice) const;

    // The text the closed list shows; an empty text shows the ticked items. Ticking forgets it.
    void SetTexto(const QString &texto);
    QString Texto() const;

    bool ListaAberta() const;
    // Opens the drop-down when closed, closes it when open.
    void AlternaLista();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    QStandardItemModel *m_itens;
    QString m_texto;
};
