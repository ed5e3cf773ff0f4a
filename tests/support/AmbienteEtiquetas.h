#pragma once
// A label test's setting on the stand-in: the demo workstation, a private spooler, the test's own
// database as the global connection; and what label tests read back.
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "labels/UltimaEtiqueta.h"
#include "support/BancoTeste.h"
#include "support/ServidorCups.h"

#include <functional>
#include <memory>

class AmbienteEtiquetas
{
public:
    ~AmbienteEtiquetas() { encerra(); }

    // False when the spooler does not start (erro() says why).
    bool inicia(const QString &prefixo)
    {
        qputenv("ClientName", "ESTACAO-DEMO");
        if (!m_cups.inicia())
            return false;
        m_banco = std::make_unique<BancoTeste>(prefixo);
        m_banco->instalaConexaoGlobal();
        return true;
    }
    // The global connection goes before its database.
    void encerra()
    {
        delete Global_Library;
        Global_Library = nullptr;
        m_banco.reset();
    }
    QString erro() const { return m_cups.erro(); }

    BancoTeste &banco() const { return *m_banco; }
    ServidorCups &cups() { return m_cups; }

    // The layout was marked as used.
    bool marcado(int idLayout) const
    {
        return !m_banco->valor(QStringLiteral("SELECT data_utilizacao FROM vorta_ven.layout_exp WHERE id_layout_exp = %1").arg(idLayout))
                    .isNull();
    }
    // The message acao fails with: "<abortar>" for a silent abort, "<sem erro>" when it does not fail.
    static QString erroDe(const std::function<void()> &acao)
    {
        try {
            acao();
        } catch (const Abortar &) {
            return QStringLiteral("<abortar>");
        } catch (const Excecao &e) {
            return e.mensagem();
        }
        return QStringLiteral("<sem erro>");
    }
    // The last label sent, kept for the printer dialog, as "zpl|port|code|bytes" or "fixa|port||bytes".
    static QByteArray ultimaEnviada()
    {
        const std::optional<EtiquetaEnviada> e = UltimaEtiquetaEnviada();
        if (!e)
            return "<nenhuma>";
        return (e->formato == EtiquetaEnviada::Formato::LarguraFixa ? "fixa|" : "zpl|") + e->porta.toUtf8() + '|'
               + e->resolucao.toUtf8() + '|' + e->dados;
    }

private:
    ServidorCups m_cups;
    std::unique_ptr<BancoTeste> m_banco;
};
