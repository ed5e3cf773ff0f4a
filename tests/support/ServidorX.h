#pragma once
// A real X server for a test that needs real input: Xvfb on a display it picks itself
// (-displayfd), with a small window manager (openbox) so that a window is activated and takes the
// keyboard as on a desktop. Keys and clicks then go in through the server (XTest), not as events
// posted to the widgets. Both processes are stopped, by their own pids, when the object goes.
//
//     static ServidorX x;                 // before the QApplication, so it outlives it
//     if (x.inicia()) { qputenv("DISPLAY", x.display().toLatin1()); qputenv("QT_QPA_PLATFORM", "xcb"); }
//     ...
//     OperadorX operador(x.display());   // in the thread that types
//     operador.tecla(OperadorX::F12);
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class ServidorX
{
public:
    ServidorX() = default;
    ~ServidorX();
    ServidorX(const ServidorX &) = delete;
    ServidorX &operator=(const ServidorX &) = delete;

    // Xvfb and openbox are installed.
    static bool disponivel();
    // Starts the server and the window manager; false with erro() when either fails.
    bool inicia();
    void para();
    QString display() const { return m_display; }
    QString erro() const { return m_erro; }

private:
    bool iniciaPar();

    std::unique_ptr<QProcess> m_servidor = std::make_unique<QProcess>();
    QProcess m_gerenciador;
    QString m_display;
    QString m_erro;
};

// The operator's keyboard and mouse: one connection to the X server, used only by the thread that
// made it. Every call is sent to the server before it returns.
class OperadorX
{
public:
    // X key symbols used by the tests.
    static constexpr unsigned long F12 = 0xffc9;
    static constexpr unsigned long Enter = 0xff0d;

    explicit OperadorX(const QString &display);
    ~OperadorX();
    OperadorX(const OperadorX &) = delete;
    OperadorX &operator=(const OperadorX &) = delete;

    bool valido() const { return m_conexao != nullptr; }
    // Press and release of one key.
    void tecla(unsigned long simbolo);
    // Printable ASCII text, one key each (upper case with Shift); '\r' is Enter.
    void digita(const QString &texto);
    // A left click at a point of the screen.
    void clica(int x, int y);

private:
    void pressiona(unsigned long simbolo, bool maiuscula);
    struct _XDisplay *m_conexao = nullptr;
};
