/*
 * Answers with the ANSI code page that Windows reports as current.
 */
#include "SystemCodePage.h"

#include <windows.h>

unsigned SystemCodePage()
{
    return ::GetACP();
}
