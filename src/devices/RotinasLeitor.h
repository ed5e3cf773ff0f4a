#pragma once
// The reader routines without a window: settings folder and PORT.INI, existence of a port,
// opening a reader from the device parameters and closing it. LeitoresEstacao.h builds the
// station's calls on these and shows their warnings.
#include "devices/TParametrizacaoPeriferico.h"

#include <QString>

class Leitor;
class LeitorSerial;

// The readers' settings folder: the temporary folder's "MEROVANT-<user id>" folder, one per user
// of the machine (when there is no temporary folder, "TEMP/VORTA" under the root), with a
// trailing separator. Created, with any
// missing parents, on every call; a folder it creates is private to the user. PORT.INI is read
// and written only in a folder private to the user (plataforma::pastaPrivada): in one that
// another user could write, the readers keep their settings and nothing is stored.
QString PastaConfiguracao();

// The settings file of both readers, in PastaConfiguracao().
inline constexpr char ArquivoConfiguracaoPorta[] = "PORT.INI";

// True when the serial device of that name exists and can be opened now; a port another program
// holds open counts as absent. Names are resolved as the reader resolves them
// (plataforma::caminhoDispositivoSerial), so an upper-cased name from the device parameters
// finds its device.
bool PortaSerialExiste(const QString &nomePorta);

// Stores the reader's basic settings into its own section (named after the reader object) of
// pasta + nomeArquivo; an empty pasta means PastaConfiguracao(). Failures are ignored, and so
// is a folder that is not private to the user.
void GravarConfiguracaoPorta(const LeitorSerial &porta, const QString &pasta, const QString &nomeArquivo);

// Loads the reader's section of the INI file over its settings; missing keys keep their values.
// A file in a folder that is not private to the user is not read.
void CarregarConfiguracaoPorta(LeitorSerial &porta, const QString &arquivo);

// When the reader is connected: stores its settings in PORT.INI (ignoring failures), empties its
// buffers and closes it. A reader that is not connected is left alone.
void FecharPortaSerial(Leitor *porta);

// Outcome of opening a reader: whether it opened and, when the operator must be told, the
// text of the ".:: Advertência ::." warning box.
struct AberturaLeitor
{
    bool aberto = false;
    QString advertencia;
};

// Opens reader 1 (numero 1: bar code) or reader 2 (numero 2: RFID) from the device parameters
// (Parametrizado) or else from its PORT.INI section, framing packets by the reader's start and
// end strings. Reader 1 must pass PortaSerialExiste before anything is set, and a failure to
// open it is silent; reader 2 is not tested beforehand, keeps the assembler's strings where the
// parameters leave them empty, and warns when the open fails. Shows nothing itself.
AberturaLeitor AbreLeitorSerial(Leitor *porta, const TParametrizacaoPeriferico &parametros, int numero);

// The warning texts.
QString TextoDispositivoDesconhecido();
QString TextoPortaIndisponivel(const QString &nomePorta);

// The station's close (FormClose): reader 1 when TipoLeitor is "S", reader 2 when TipoLeitor2
// is "S" and AtivaLeitor2 is 1, each with FecharPortaSerial.
void FecharLeitoresEstacao(Leitor *leitor1, Leitor *leitor2, const TParametrizacaoPeriferico &parametros);
