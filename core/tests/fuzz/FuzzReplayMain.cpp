// Runs a fuzz harness once over every input it is given, without libFuzzer: each argument
// is a file or a folder of files (taken in name order). A harness that finds a fault
// aborts (a sanitizer report or a trap), so the run fails on the input that shows it.

#include "FuzzInitialize.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

bool RunInput(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "input %s (%zu bytes)\n", path.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Its address is zero when the harness has no set-up of its own.
    if (reinterpret_cast<std::uintptr_t>(&LLVMFuzzerInitialize) != 0)
        LLVMFuzzerInitialize(&argc, &argv);
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        std::vector<std::filesystem::path> paths;
        if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file())
                    paths.push_back(entry.path());
            }
            std::sort(paths.begin(), paths.end());
        } else {
            paths.push_back(argument);
        }
        for (const auto& path : paths) {
            if (!RunInput(path))
                return 1;
            ++inputs;
        }
    }
    std::fprintf(stderr, "%d inputs ran\n", inputs);
    // No input at all means a folder went missing: that is a failure, not a pass.
    return inputs > 0 ? 0 : 1;
}
