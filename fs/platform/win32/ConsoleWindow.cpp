// The console on Windows: how many processes are attached to it (one when
// Windows made it for this program alone) and whether standard input is it.
// Under Wine a program started from a Unix terminal is its console's only
// process as well, with the terminal as its input; no window closes there
// at its end, so a console under Wine counts as the host's terminal (Wine
// is told by the export of its own ntdll).
#include "Platform.h"
#include "WinApi.h"

ConsoleFacts ReadConsoleFacts() {
    ConsoleFacts facts;
    DWORD processes[4];
    facts.processes = GetConsoleProcessList(processes, 4);
    DWORD mode = 0;
    facts.inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    facts.hostTerminal = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return facts;
}
