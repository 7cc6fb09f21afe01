// The game's registry on Linux: registry/RegistryChoice.cpp chooses it.
// When the game was found in a Wine prefix, its folder is a Windows path
// there, reached through the prefix's drives (wine/WineDrives.cpp), and the
// file layer then names files the way Wine stores them (HostFiles.h,
// UseWineNames); in the kit's own file it is a host path already.
#include <cstdio>

#include "HostFiles.h"
#include "Platform.h"
#include "registry/RegistryChoice.h"
#include "wine/WineDrives.h"

bool ChooseGameRegistry(const char* subKey, const char* valueName, std::vector<std::string>& several) {
    return regchoice::ChooseFor(subKey, valueName, several);
}

bool HostGameFolder(char* folder, std::size_t size) {
    const regchoice::Registry read = regchoice::Current().read;
    if (read.format != regchoice::Registry::Format::Wine) return true;
    const std::string host = winedrives::HostPathOf(read.prefix, folder);
    if (host.empty() || host.size() >= size) return false;
    std::snprintf(folder, size, "%s", host.c_str());
    UseWineNames(host);
    return true;
}
