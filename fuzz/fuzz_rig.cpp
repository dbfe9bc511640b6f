// Rig and animation files: any JSON document gives a rig or null, with no crash.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    (void)platform::SkeletonData::FromJson(doc, "Rigs/Fuzz");
    return 0;
}
