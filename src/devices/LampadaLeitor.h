#pragma once
#include <QWidget>

class Leitor;

// Toolbar lamp of a reader (ComLed1, ComLedRFID): green while the reader is connected, dark
// otherwise; hint "Leitor Ativado".
class LampadaLeitor : public QWidget
{
    Q_OBJECT
public:
    explicit LampadaLeitor(QWidget *dono = nullptr);

    // Follows the reader's connected state from now on.
    void acompanha(Leitor *leitor);

    bool acesa() const { return m_acesa; }
    void setAcesa(bool acesa);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    bool m_acesa = false;
};
