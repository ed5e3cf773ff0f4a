#pragma once
#include <QString>
#include <optional>

// The one way the system shows a modal box, so a test can install its own boxes, answer each one
// and fail on a box it did not expect. Caixas::atual() is the implementation in use: the real
// dialogs unless a test installed another.
class Caixas
{
public:
    enum class Icone { Nenhum, Informacao, Advertencia, Erro };

    virtual ~Caixas() = default;

    // The notice dialog (ExibeAviso); returns its answer code.
    virtual int aviso(const QString &mensagem, int tamanhoFonte, bool disparaSom) = 0;
    // A message box with a single OK button, such as the device warnings titled ".:: Advertência ::.".
    virtual void mensagem(Icone icone, const QString &titulo, const QString &texto) = 0;
    // A Yes/No question; true for Yes.
    virtual bool pergunta(const QString &titulo, const QString &texto) = 0;
    // An input box; the text typed, or nothing when cancelled.
    virtual std::optional<QString> entrada(const QString &titulo, const QString &rotulo, const QString &padrao = {}) = 0;

    static Caixas &atual();
    // Puts caixas in use (nullptr: the real dialogs again) and returns the one it replaces.
    static Caixas *instala(Caixas *caixas);
};

// The real dialogs, parented to the active window.
class CaixasPadrao : public Caixas
{
public:
    int aviso(const QString &mensagem, int tamanhoFonte, bool disparaSom) override;
    void mensagem(Icone icone, const QString &titulo, const QString &texto) override;
    bool pergunta(const QString &titulo, const QString &texto) override;
    std::optional<QString> entrada(const QString &titulo, const QString &rotulo, const QString &padrao) override;
};
