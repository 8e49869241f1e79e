/*
 * Runs one pass of Qt's event processing on the calling thread.
 */
#include "PendingMessages.h"

#include <QCoreApplication>

void PumpPendingMessages()
{
    QCoreApplication::processEvents();
}
