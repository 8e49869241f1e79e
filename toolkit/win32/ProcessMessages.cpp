/*
 * Empties this thread's message queue without waiting, by way of the application object or else a
 * plain loop.
 */
#include "ProcessMessages.h"

#include "TApplication.h"

void ProcessPendingMessages()
{
    if (TApplication *application = TApplication::instance()) {
        application->processMessages();
        return;
    }
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
