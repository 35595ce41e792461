// One libFuzzer target: FORTMERGE_FUZZ_KIND names the kind of input it feeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::RunInput(FORTMERGE_FUZZ_KIND, data, size)) {
        std::fprintf(stderr, "fuzz: unknown kind %s\n", FORTMERGE_FUZZ_KIND);
        std::abort();
    }
    return 0;
}
