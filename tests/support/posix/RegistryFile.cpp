// Running against a registry file on POSIX hosts: the file is the registry
// of the platform layer's stand-in, named by SKINKIT_REGISTRY.
#include "RegistryFile.h"

namespace testsupport {

// The watched keys are not used on this host: the program reads and writes the registry file named
// by SKINKIT_REGISTRY itself, so nothing is seeded before the runs or copied back after them.
std::vector<RunResult> RunTogetherWithRegistryFile(const std::vector<std::string>& programs,
                                                  const std::vector<std::filesystem::path>& workDirs,
                                                  const std::filesystem::path& registryFile,
                                                  const std::vector<std::string>& /*watchedKeys*/,
                                                  const std::vector<std::pair<std::string, std::string>>& env) {
    // The caller's list is copied, so it is left unchanged, and SKINKIT_REGISTRY is appended after
    // all of the caller's entries.
    auto all = env;
    all.emplace_back("SKINKIT_REGISTRY", registryFile.string());
    return RunTogether(programs, workDirs, all);
}

RunResult RunWithRegistryFile(const std::string& program, const std::filesystem::path& workDir,
                              const std::filesystem::path& registryFile,
                              const std::vector<std::string>& watchedKeys,
                              const std::vector<std::pair<std::string, std::string>>& env) {
    // A single program is run through the same path as a group; the first result is that program's
    // own.
    return RunTogetherWithRegistryFile(program, {workDir}, registryFile, watchedKeys, env).front();
}

RunResult RunWithRegistryFileArgs(const std::string& program, const std::filesystem::path& workDir,
                                  const std::filesystem::path& registryFile, const std::vector<std::string>& /*watchedKeys*/,
                                  const std::vector<std::string>& args,
                                  const std::vector<std::pair<std::string, std::string>>& env) {
    // RunProgram's child sets the variables in list order and overwrites as it goes, so this entry
    // wins over any SKINKIT_REGISTRY the caller passed.
    auto all = env;
    all.emplace_back("SKINKIT_REGISTRY", registryFile.string());
    return RunProgram(program, workDir, all, args);
}

}  // namespace testsupport
