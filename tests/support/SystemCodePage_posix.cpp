#include "SystemCodePage.h"

// Without a system code page the program stands Windows-1252 in for it.
unsigned SystemCodePage()
{
    return 1252;
}
