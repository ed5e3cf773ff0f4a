#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// ^BC field data as the printer encodes it: the Code 128 symbol values and the interpretation line.
// Mode N follows the field's invocation codes (">9" ">:" ">;" start codes, ">5" ">6" ">7"
// subset switches, ">4" shift, ">8" FNC1, "><" and ">0" for ">"), starting in subset B when no
// start code is given; mode A picks subsets itself; mode U encodes 19 digits as an SSCC with its
// check digit; mode D takes GS1 data as "(AI)value" and adds the FNC1s GS1 asks for.
namespace Code128Zpl {

enum class Modo { Nenhum, Ucc, Automatico, Gs1 };

// Symbol values that change the reading of the next ones.
constexpr int Fnc1 = 102, Shift = 98, CodigoC = 99, CodigoB = 100, CodigoA = 101;
constexpr int InicioA = 103, InicioB = 104, InicioC = 105;

struct Simbolo
{
    QList<int> valores;    // start code and data, without check character and stop
    QString legivel;       // the interpretation line
    QStringList avisos;    // characters Code 128 cannot hold, dropped
};

Modo modoDe(QByteArrayView parametro);
Simbolo codifica(QByteArrayView dados, Modo modo);

// Total length (AI and data) of a GS1 element whose AI starts with these two digits, when GS1
// predefines it (no FNC1 needed after it); 0 for the variable-length ones.
int comprimentoPredefinidoGs1(QByteArrayView ai);

} // namespace Code128Zpl
