/*
 * Lets Qt deliver queued events, whose handlers run before this returns.
 */
#include "ProcessMessages.h"

#include <QCoreApplication>

void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}
