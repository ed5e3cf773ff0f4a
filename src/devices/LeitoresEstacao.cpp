/*
 * Opens the station's readers and runs the set-up of one reader's port. Both opening calls pass
 * through one helper, which shows the warning that AbreLeitorSerial returns as text.
 */
#include "devices/LeitoresEstacao.h"

#include "devices/TF_ConfiguracaoPorta.h"
#include "forms/Caixas.h"

namespace {

// An empty advertencia means that nothing is shown, so a caller learns of a silent failure only
// from the result.
bool abre(Leitor *porta, const TParametrizacaoPeriferico &parametros, int numero)
{
    const AberturaLeitor resultado = AbreLeitorSerial(porta, parametros, numero);
    if (!resultado.advertencia.isEmpty())
        Caixas::atual().mensagem(Caixas::Icone::Advertencia, QStringLiteral(".:: Advertência ::."),
                                 resultado.advertencia);
    return resultado.aberto;
}

} // namespace

bool AbrirLeitorSerial(Leitor *porta, const TParametrizacaoPeriferico &parametros)
{
    return abre(porta, parametros, 1);
}

bool AbrirLeitorSerial2(Leitor *porta, const TParametrizacaoPeriferico &parametros)
{
    return abre(porta, parametros, 2);
}

void AbrirLeitoresEstacao(Leitor *leitor1, Leitor *leitor2, const TParametrizacaoPeriferico &parametros)
{
    if (parametros.TerminalSemPortaSerial != 0)
        return;
    // The result is not checked, so reader 2 gets its turn even when reader 1 fails to open.
    if (parametros.TipoLeitor == QLatin1String("S"))
        AbrirLeitorSerial(leitor1, parametros);
    if (parametros.TipoLeitor2 == QLatin1String("S") && parametros.AtivaLeitor2 == 1)
        AbrirLeitorSerial2(leitor2, parametros);
}

void ConfigurarLeitor(Leitor *porta, QWidget *dono)
{
    auto *serial = qobject_cast<LeitorSerial *>(porta);
    if (!serial)
        return;
    // New settings take effect only at the next abre(), which returns at once on an open port;
    // without this close the edited values would not be applied.
    serial->fecha();
    TF_ConfiguracaoPorta dialogo(dono);
    dialogo.setConfiguracao(serial->configuracao());
    if (dialogo.exec() == QDialog::Accepted)
        serial->setConfiguracao(dialogo.configuracao());
    GravarConfiguracaoPorta(*serial, PastaConfiguracao(), QLatin1String(ArquivoConfiguracaoPorta));
    serial->abre();
}
