/*
 * Builds a label's final text from its key by lookup, optional capitals, prefix and suffix, then
 * line breaks; without a LanguageManager the marked key stands in for the translation.
 */
#include "ui/text_language_setter.h"

#include <string_view>

#include "platform/log.h"
#include "ui/language_manager.h"

namespace {

std::string Compose(const TextLanguageSetter& setter, std::string looked) {
    // Capitals apply to the looked-up part alone; prefix and suffix keep their case.
    if (setter.isUpper) looked = LanguageManager::ToUpper(looked);
    std::string text = setter.prefix + looked + setter.suffix;
    constexpr std::string_view BREAK = "</br>";
    // A marker becomes one character, so at + 1 is just past it.
    for (size_t at = text.find(BREAK); at != std::string::npos; at = text.find(BREAK, at + 1)) {
        text.replace(at, BREAK.size(), "\n");
    }
    return text;
}

}  // namespace

std::string TextLanguageSetter::GetText(const LanguageManager& languages) const {
    return Compose(*this, languages.GetString(key));
}

std::string TextLanguageSetter::GetText() const {
    if (LanguageManager::instance) return GetText(*LanguageManager::instance);
    platform::log::Warning("Label '{}' set before the language tables exist", key);
    return Compose(*this, "!!(" + key + ")!!");
}
