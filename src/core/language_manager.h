#pragma once
// The localisation tables and the game's one compact number format.
// Every label looks its text up here by key; English is always loaded as the fallback.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/behaviour.h"

class LanguageManager : public platform::Behaviour {
  public:
    /// Hashes std::string and std::string_view alike, so lookups by view allocate nothing.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Dictionary = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    /// The published instance; set by Awake, cleared by the destructor of that instance.
    static LanguageManager* instance;

    /// The English table, always loaded when its resource exists (empty until then).
    Dictionary englishDictionary;
    /// The chosen language's table; none while the language is English.
    std::optional<Dictionary> currentDictionary;

    LanguageManager() = default;
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;
    ~LanguageManager() override;

    /// Publishes this object as `instance`.
    void Awake() override;

    /// Loads the English table and the table of `language` ("english", "french", ...) from
    /// "Languages/<name>". A missing English file keeps the English table as it was; a missing language file
    /// keeps the previous choice. An empty name (a settings record without a language) means English.
    void Initialize(const std::string& language);

    /// The text of `key` in the chosen language, else in English, else "!!(" + key + ")!!". The reference
    /// stays valid until the next Initialize; copy it to keep it longer.
    const std::string& GetString(std::string_view key) const;

    /// The compact number text: whole part truncated, thousands groups replaced by "k", "m", "b", "t",
    /// "aa".."az" (then "ba".."zz" above 10^93). 1234 gives 1.2k; a number with a fraction below
    /// dotDigitCount × 10 keeps one rounded decimal (7.46 gives 7.5). Negative numbers are the magnitude's
    /// text after "-"; infinity is "∞" (or "-∞"); NaN is "-".
    static std::string NumberToString(double number, int dotDigitCount);

    /// `text` in upper case for every language the game ships: ASCII, Latin-1, Latin Extended-A, Cyrillic,
    /// fullwidth Latin ("ß" becomes "SS"). Scripts without case stay as they are, rich-text tags
    /// ("<color=...>",
    /// "</br>") and invalid UTF-8 bytes are copied unchanged.
    static std::string ToUpper(std::string_view text);

    /// Builds a table from a language file's text: one "key,text" entry per line, split at the first comma.
    /// Empty lines, a UTF-8 byte-order mark and a trailing "\r" are tolerated. A line without a comma, with
    /// an empty key or with a repeated key (the first entry stays) is skipped with a warning naming `source`
    /// and the line number; `authoringErrors`, when given, receives the number of such lines.
    static Dictionary BuildDictionary(std::string_view text, std::string_view source,
                                      int* authoringErrors = nullptr);

    /// GetString on the published instance; the missing-key form when there is none.
    static std::string Localize(std::string_view key);

    /// `pattern` with "{0}", "{1}", ... replaced by `args` in order (the placeholders of localised formats).
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

    /// The resource path of a language's file: "Languages/" + language.
    static std::string ResourcePath(std::string_view language);

  private:
    // Missing-key texts, kept so a lookup never builds a string on the heap more than once per key.
    mutable Dictionary missingTexts;
};
