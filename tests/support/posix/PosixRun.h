// Running a built program under conditions only a POSIX host can set.
#pragma once

#include <cstddef>

#include "TestSupport.h"

namespace testsupport {

// RunProgram with a limit on the size of every file the program writes
// (RLIMIT_FSIZE): a write past it falls short as on a full disk.
// args: the command-line arguments.
RunResult RunProgramWithFileSizeLimit(const std::string& program, const std::filesystem::path& workDir,
                                      const std::vector<std::pair<std::string, std::string>>& env,
                                      std::size_t limitBytes, const std::vector<std::string>& args = {});

// RunProgram with the test fault injector preloaded (the fault_inject
// library, tests/skininstall/posix/FaultInject.cpp): faults are its rules
// (SKINKIT_FAULTS), and each fault that fires is noted in log.
RunResult RunProgramWithFaults(const std::string& program, const std::filesystem::path& workDir,
                               std::vector<std::pair<std::string, std::string>> env, const std::string& injector,
                               const std::string& faults, const std::filesystem::path& log);

}  // namespace testsupport
