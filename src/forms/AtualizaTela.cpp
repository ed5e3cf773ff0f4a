#include "forms/AtualizaTela.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
// the screen's thread only
int s_adiamentos = 0;
} // namespace

AtualizacaoAdiada::AtualizacaoAdiada() { ++s_adiamentos; }
AtualizacaoAdiada::~AtualizacaoAdiada() { --s_adiamentos; }

void AtualizaTela()
{
    if (s_adiamentos > 0)
        return;
    // Only the posted layout and paint requests: a widget's update() posts an UpdateRequest to
    // its window, whose handler paints the dirty region and flushes it to the window system.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
