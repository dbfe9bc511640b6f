// The spawn table: any file loads to a table (possibly empty, with its bad rows skipped) without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/resources.h"
#include "waves/spawn_data.h"

namespace {
// A private resource folder for the table, removed when the fuzzer exits.
struct Folder {
    std::string path;
    Folder() {
        // Memory-backed when the system has it: the target writes a file per input.
        path = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/quiver-fuzz-XXXXXX"
                                                         : "/tmp/quiver-fuzz-XXXXXX";
        if (mkdtemp(path.data()) == nullptr) std::abort();
        platform::Resources::SetRoot(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
const std::string& Root() {
    static const Folder folder;
    return folder.path;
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
