// Replays a fuzz target's inputs without libFuzzer, so the seed corpora run
// as ordinary tests with any compiler: each file named on the command line,
// and each file of a folder named there (in name order), is handed to
// LLVMFuzzerTestOneInput once, after LLVMFuzzerInitialize. All inputs are
// read before the target starts, since it changes into a scratch folder.
// A finding aborts as it does under the fuzzer; otherwise the exit code is 0.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::pair<std::string, std::string>;  // name, bytes

bool ReadInput(const std::filesystem::path& file, std::vector<Input>& inputs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    inputs.emplace_back(file.string(), std::string(std::istreambuf_iterator<char>(in), {}));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Input> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given = argv[i];
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(given)) {
            for (const auto& e : std::filesystem::directory_iterator(given))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(given);
        }
        for (const auto& f : files) {
            if (!ReadInput(f, inputs)) {
                std::fprintf(stderr, "replay: cannot read %s\n", f.string().c_str());
                return 2;
            }
        }
    }
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& [name, bytes] : inputs) {
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", name.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs, no finding\n", inputs.size());
    return 0;
}
