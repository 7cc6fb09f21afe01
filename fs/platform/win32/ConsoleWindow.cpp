// The console on Windows: how many processes are attached to it (one when
// Windows made it for this program alone) and whether standard input is it.
#include "Platform.h"
#include "WinApi.h"

ConsoleFacts ReadConsoleFacts() {
    ConsoleFacts facts;
    DWORD processes[4];
    facts.processes = GetConsoleProcessList(processes, 4);
    DWORD mode = 0;
    facts.inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    return facts;
}
