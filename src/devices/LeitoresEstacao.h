#pragma once
// The station's calls for its two code readers: reader 1 reads ear-tag bar codes, reader 2 RFID
// tags. Warnings are shown through Caixas (title ".:: Advertência ::.", warning icon, OK).
//
// How the station window wires them:
//
//   members    LeitorSerial *ComPort = new LeitorSerial("ComPort", this);
//              LeitorSerial *ComPortRFID = new LeitorSerial("ComPortRFID", this);
//              LampadaLeitor *ComLed1, *ComLedRFID;   // ComLed1->acompanha(ComPort), ...
//              (the object names name the readers' PORT.INI sections; keep them)
//   packets    connect(ComPort, &Leitor::pacote, this, &...::ComDataPacketPacket);
//              connect(ComPortRFID, &Leitor::pacote, this, &...::ComDataPacketRFIDPacket);
//              Each complete reading arrives as one QString on the UI thread, in order, one at
//              a time. Leitor::erro only informs (the lamp already shows a reader that stopped).
//   FormShow   after CarregarParametrizacaoPeriferico(..., parametroPeriferico):
//              AbrirLeitoresEstacao(ComPort, ComPortRFID, parametroPeriferico);
//              A reader that cannot be opened has shown its warning (or nothing) and the show
//              goes on.
//   FormClose  FecharLeitoresEstacao(ComPort, ComPortRFID, parametroPeriferico);
//   buttons    "Leitor CodBar" (B_PortaClick):      ConfigurarLeitor(ComPort, this);
//              "Leitor RFID" (btnLeitorRFIDClick):  ConfigurarLeitor(ComPortRFID, this);
//
// The pieces (AbrirLeitorSerial, AbrirLeitorSerial2, FecharPortaSerial, ...) stay available for
// a caller that needs them one by one.
#include "devices/LampadaLeitor.h"
#include "devices/Leitor.h"
#include "devices/LeitorSerial.h"
#include "devices/RotinasLeitor.h"
#include "devices/TParametrizacaoPeriferico.h"

class QWidget;

// Opens reader 1 (bar code) from the device parameters, or from its PORT.INI section when the
// workstation has no row. A missing or busy port, or a reader that is not a serial reader,
// shows its warning; any other failure to open is silent. True when the reader opened.
bool AbrirLeitorSerial(Leitor *porta, const TParametrizacaoPeriferico &parametros);

// The same for reader 2 (RFID) from the fields ending in 2: no existence test beforehand,
// empty start and end strings keep the reader's current ones, and a failure to open shows the
// missing-port warning.
bool AbrirLeitorSerial2(Leitor *porta, const TParametrizacaoPeriferico &parametros);

// The station's show (FormShow): unless TerminalSemPortaSerial is non-zero, reader 1 when
// TipoLeitor is "S", then reader 2 when TipoLeitor2 is "S" and AtivaLeitor2 is 1.
void AbrirLeitoresEstacao(Leitor *leitor1, Leitor *leitor2, const TParametrizacaoPeriferico &parametros);

// A reader's toolbar button: closes the reader, lets the operator edit its port settings in the
// set-up dialog (TF_ConfiguracaoPorta, modal over dono), stores them in PORT.INI (also after
// Cancel) and opens the reader again, keeping its start and end strings. Failures are silent.
void ConfigurarLeitor(Leitor *porta, QWidget *dono);
