// The spawn table: any file loads to a table (possibly empty, with its bad rows skipped) without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/resources.h"
#include "waves/spawn_data.h"

namespace {
const std::string& Root() {
    static const std::string root = [] {
        std::string pattern = "/tmp/quiver-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        platform::Resources::SetRoot(pattern);
        return pattern;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(Root() + "/SpawnData.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const SpawnData table = SpawnData::Load("SpawnData");
    (void)table;
    return 0;
}
