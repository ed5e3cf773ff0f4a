#pragma once
// Raw output to a printer port. To send bytes to a port:
//  - one ZPL label (UTF-8, CR LF added, the four port messages): EnviarParaPorta(dados, porta);
//  - anything else (another code page, no line end, several writes in one opening): a SaidaPorta,
//    atribui(), abre(), escreve() as often as needed, fecha() — also after a failed write.
// "TSPRN" (exact) is the print spooler: one raw job on the default destination per opening.
// Every other name is a device or file (plataforma::caminhoPortaImpressora maps PRN, LPT1-4 and
// COM1-4 to this system's devices).
#include "database/Excecao.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
namespace plataforma {
class TrabalhoSpooler;
}

// A failure of the output itself, with the file layer's or the spooler's own text.
class ErroPorta : public Excecao
{
public:
    enum class Etapa { Atribuir, Abrir, Escrever, Fechar };
    ErroPorta(Etapa etapa, const QString &texto) : Excecao(texto), m_etapa(etapa) {}
    Etapa etapa() const { return m_etapa; }

private:
    Etapa m_etapa;
};

// One opening of a printer port.
class SaidaPorta
{
public:
    // prnEhSpooler: "PRN" also means the spooler (the graphics sender's rule).
    explicit SaidaPorta(const QString &porta, bool prnEhSpooler = false);
    // Closes an output still open, quietly.
    ~SaidaPorta();
    SaidaPorta(const SaidaPorta &) = delete;
    SaidaPorta &operator=(const SaidaPorta &) = delete;

    static bool ehSpooler(const QString &porta, bool prnEhSpooler = false);

    QString porta() const { return m_porta; }
    bool spooler() const { return m_spooler; }
    bool aberta() const { return m_aberta; }

    // Chooses the output: the spooler's default destination, or the device path. An empty name
    // is refused here.
    void atribui();
    // Opens it for writing: a new print job, or the device or file (a file is truncated).
    void abre();
    void escreve(const QByteArray &dados);
    // Ends the job (released for printing) or closes the device.
    void fecha();

private:
    QString m_porta;
    bool m_spooler = false;
    bool m_atribuida = false;
    bool m_aberta = false;
    QString m_caminho;
    std::unique_ptr<QFile> m_arquivo;
    std::unique_ptr<plataforma::TrabalhoSpooler> m_job;
};

// Text in the ANSI code page of the plants' Windows, Windows-1252 (Latin-1's letters and, in
// 0x80-0x9F, € ‘ ’ “ ” – — and the others); characters it cannot hold become '?'.
QByteArray TextoAnsi(const QString &texto);
QString TextoDeAnsi(const QByteArray &bytes);

// Writes Dados and CR LF, UTF-8 encoded, to the port in one opening. Does nothing when Dados is
// blank (blanks and control characters). Failures raise Excecao with the port messages
// "Problemas ao abrir conexão com a porta ... da impressora !" (choosing the output),
// "Problemas ao abrir a porta ... da impressora !", "Problemas ao enviar dados para a impressora !"
// and "Problemas ao fechar a conexão com a impressora !"; an output opened is always closed.
void EnviarParaPorta(const QString &Dados, const QString &Porta);
// The bytes EnviarParaPorta writes for Dados.
QByteArray BytesParaPorta(const QString &Dados);

// True when the text is empty once blanks and control characters are dropped from both ends.
bool TextoEmBranco(const QString &texto);
// The text without blanks and control characters at either end.
QString AparaControles(const QString &texto);
