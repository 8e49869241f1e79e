#pragma once

// Processes the application's pending window messages once, as the platform's toolkit
// does, and returns.
void PumpPendingMessages();
