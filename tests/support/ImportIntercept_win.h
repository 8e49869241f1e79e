/*
 * Redirects a system function by walking the loaded program's import table and overwriting the
 * address its calls go through. The address returned is the replacement's way to the real
 * function, since a call by name from this module would come back to the replacement.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

// Puts replacement in the import table of the program's own module in place of the system
// function name, the one the program's code calls through; returns the system's.
template <class Function>
Function Intercept(const char *name, Function replacement)
{
    auto *const base = reinterpret_cast<BYTE *>(::GetModuleHandleW(nullptr));
    const auto *const dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *const nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        // The two arrays run in parallel: loading overwrites the slots with addresses, so the
        // names are read from the original thunks.
        const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + module->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *const byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), name) != 0)
                continue;
            // The page may be read-only, so it is made writable for the store and then given back
            // the protection saved here.
            DWORD protection = 0;
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            const auto system = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return system;
        }
    }
    // Ends the process, so a caller never goes on with a null function pointer.
    std::fprintf(stderr, "%s is not imported\n", name);
    std::exit(2);
}
