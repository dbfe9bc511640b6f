// Relic data files: any JSON document gives readable keys and an icon for the relic the first byte picks.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "progression/relic_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto relic = static_cast<Relic>(data[0] % (static_cast<int>(Relic::count) + 1));
    const auto doc = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    const RelicData relicData =
        RelicData::FromJson(relic, doc.is_discarded() ? nullptr : &doc, "RelicData/Fuzz");
    FUZZ_CHECK(!relicData.titleKey.empty() && !relicData.descriptionKey.empty());
    FUZZ_CHECK(!relicData.relicSprite.vertices.empty());
    return 0;
}
