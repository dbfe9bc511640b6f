// The three stored documents: any text reads without a crash, and what is written from the salvaged
// record reads back with no repairs and writes the same text again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "save/save_documents.h"

namespace {

template <typename Record, typename Read, typename Write>
void RoundTrip(std::string_view text, Read read, Write write) {
    Record first;
    const DocumentReadResult result = read(text, first);
    if (!result.readable) return;
    if constexpr (std::is_same_v<Record, PlayerItemData>) first.InitializeItemsByTypeLists();
    const std::string written = write(first);
    Record second;
    const DocumentReadResult again = read(written, second);
    FUZZ_CHECK(again.readable);
    FUZZ_CHECK(again.repairs.empty());
    FUZZ_CHECK(write(second) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the document, the rest is its text.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            RoundTrip<PlayerData>(
                text, [](std::string_view t, PlayerData& r) { return SaveDocuments::ReadPlayerData(t, r); },
                [](const PlayerData& r) { return SaveDocuments::WritePlayerData(r); });
            break;
        case 1:
            RoundTrip<PlayerItemData>(
                text,
                [](std::string_view t, PlayerItemData& r) { return SaveDocuments::ReadPlayerItemData(t, r); },
                [](const PlayerItemData& r) { return SaveDocuments::WritePlayerItemData(r); });
            break;
        default:
            RoundTrip<SettingsData>(
                text,
                [](std::string_view t, SettingsData& r) { return SaveDocuments::ReadSettingsData(t, r); },
                [](const SettingsData& r) { return SaveDocuments::WriteSettingsData(r); });
            break;
    }
    return 0;
}
