// Running a built program with arguments the ANSI code page may not spell
// (Windows only), such as a folder "Моя_краска" on a Western-European system.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace testsupport {

// As RunProgram, started with the wide call (CreateProcessW): the program's
// wide command line holds each argument whole, its ANSI one (argv) as the
// code page spells it ("?" for what it lacks). The working folder is whole
// too, whatever its name.
RunResult RunProgramWide(const std::string& program, const std::filesystem::path& workDir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::vector<std::wstring>& args);

}  // namespace testsupport
