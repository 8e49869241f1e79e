/*
 * Handles the messages already queued and returns without waiting, through the application's own
 * pump when there is one.
 */
#include "PendingMessages.h"

#include "TApplication.h"

void PumpPendingMessages()
{
    if (TApplication *application = TApplication::instance()) {
        application->pumpMessages();
        return;
    }
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
