/*
 * Builds a label's text in one shared composing step that both GetText overloads end in; without a
 * manager the marked key takes the place of the looked-up string.
 */
#include "core/text_language_setter.h"

#include <string_view>

#include "core/language_manager.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

std::string Compose(const TextLanguageSetter& setter, std::string looked) {
    // Has to run before the joining, or prefix and suffix would be upper-cased too.
    if (setter.isUpper) looked = LanguageManager::ToUpper(looked);
    const std::string joined = setter.prefix + looked + setter.suffix;
    constexpr std::string_view BREAK = "</br>";
    std::string text;
    text.reserve(joined.size());
    size_t from = 0;
    // A break found at 1 copies one character and moves from to 6, past the five characters of the
    // break; what follows the last break is appended after the loop.
    for (size_t at = joined.find(BREAK); at != std::string::npos; at = joined.find(BREAK, from)) {
        text.append(joined, from, at - from);
        text += '\n';
        from = at + BREAK.size();
    }
    text.append(joined, from);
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

void TextLanguageSetter::Start() {
    if (auto* label = GetComponent<platform::Text>()) label->text = GetText();
}
