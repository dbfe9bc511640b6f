// Language files: any text builds a dictionary without a crash, every entry has a key, and upper-casing
// and formatting its texts are safe.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/language_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int errors = 0;
    const auto dictionary = LanguageManager::BuildDictionary(text, "fuzz", &errors);
    FUZZ_CHECK(errors >= 0);
    for (const auto& [key, value] : dictionary) {
        FUZZ_CHECK(!key.empty());
        (void)LanguageManager::ToUpper(value);
        (void)LanguageManager::Format(value, {"1", "two"});
    }
    return 0;
}
