#include "forms/AtualizaTela.h"

#include <QCoreApplication>
#include <QEvent>

void AtualizaTela()
{
    // Only the posted layout and paint requests: a widget's update() posts an UpdateRequest to
    // its window, whose handler paints the dirty region and flushes it to the window system.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
