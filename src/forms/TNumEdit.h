#pragma once
#include <QLineEdit>

class QLocale;

// Single-line numeric edit: plain editable text while focused, the value formatted with
// thousands separators when not; a key filter keeps the text a number with at most Decimals
// decimals, and leaving it checks the range. Numbers follow the default QLocale.
// Alignment is QLineEdit's own (alignment()/setAlignment()), right by default.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    explicit TNumEdit(QWidget *dono = nullptr);

    // Reading never fails: every digit of the text and its first decimal separator make the
    // number; anything else is ignored.
    double Value() const;
    void SetValue(double valor);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimais); // 0 to 255
    double MinValue() const { return m_minValue; }
    void SetMinValue(double valor) { m_minValue = valor; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double valor) { m_maxValue = valor; }
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool ligado);

    // What the control shows while not focused.
    QString TextoExibicao() const;

    // True when the value is in [MinValue, MaxValue] or there is no range (both 0). Otherwise
    // emits OnOutOfRange (beeps when nobody listens), selects all, keeps the focus, returns false.
    bool VerificaFaixa();

    static double ValorDoTexto(const QString &texto, const QLocale &local);
    static QString TextoFixo(double valor, int decimais, const QLocale &local);
    static QString TextoComSeparadores(double valor, int decimais, const QLocale &local);

Q_SIGNALS:
    void OnOutOfRange(QObject *sender);

protected:
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    void reescreve();
    void alternaSinal();
    void digita(QKeyEvent *evento, QChar caractere);
    bool todoSelecionado() const;

    int m_decimals = 2;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_showSeparator = true;
    bool m_ativo = false;            // the window's current control, even while the window is inactive
    bool m_selecionaNoClique = false;
};
