// fuzz_replay KIND PATH...: runs every file under the paths (files, or directories searched
// recursively) as one input of KIND, as the fuzzer would; the suite replays the seeds and every
// saved finding this way, so a fixed finding stays fixed without a fuzzing compiler.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/inputs.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay KIND PATH...\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i]))
                if (e.is_regular_file() && e.path().filename().string().front() != '.')
                    files.push_back(e.path());
        } else if (fs::exists(argv[i], ec)) {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (!fuzz::RunInput(kind, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
            std::fprintf(stderr, "fuzz_replay: unknown kind '%s'\n", kind.c_str());
            return 2;
        }
    }
    std::printf("fuzz_replay %s: %zu inputs replayed\n", kind.c_str(), files.size());
    return files.empty() ? 1 : 0;
}
