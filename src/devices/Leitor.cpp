/*
 * Holds the reader base's constructor and destructor; derived classes do the device work.
 */
#include "devices/Leitor.h"

Leitor::Leitor(QObject *dono) : QObject(dono) {}

Leitor::~Leitor() = default;
