/*
 * Keeps a list of item texts as one JSON array string in the preference store. Adding an item
 * reads the whole array through Parse, appends the item's serialised text and writes everything
 * back through Store. Taking reads it the same way and then leaves an empty array behind.
 */
#include "save/unseen_items.h"

#include <nlohmann/json.hpp>

#include "core/json_writer.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "save/save_documents.h"

namespace {
// The note's entries; a value that is no array of strings is named in the log and read as none.
std::vector<std::string> Parse(const std::optional<std::string>& text) {
    std::vector<std::string> out;
    if (!text) return out;
    // The last argument turns exceptions off: malformed text yields a discarded value, which is no
    // array and so takes the warning path.
    const nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (!value.is_array()) {
        platform::log::Warning("Stored \"{}\" is not a list of items; no item is marked as new",
                               UnseenItems::KEY);
        return out;
    }
    for (const auto& entry : value) {
        if (!entry.is_string()) {
            platform::log::Warning("Stored \"{}\" holds an entry that is not an item's text; it is skipped",
                                   UnseenItems::KEY);
            continue;
        }
        out.push_back(entry.get<std::string>());
    }
    return out;
}

bool Store(platform::PrefsStore& store, const std::vector<std::string>& texts) {
    JsonWriter w;
    w.BeginArray();
    for (const std::string& t : texts) w.String(t);
    w.EndArray();
    return store.SetString(UnseenItems::KEY, w.Text());
}
}  // namespace

std::string UnseenItems::TextOf(const Item& item) {
    JsonWriter w;
    SaveDocuments::WriteItem(item, w);
    return w.Text();
}

void UnseenItems::Note(platform::PrefsStore& store, const Item& item) {
    std::vector<std::string> texts = Parse(store.GetString(KEY));
    texts.push_back(TextOf(item));
    // With 101 texts, end() - 100 is one past the front, so the oldest goes; the size test keeps
    // that iterator inside the vector.
    if (texts.size() > MAX_NOTED) texts.erase(texts.begin(), texts.end() - MAX_NOTED);
    if (!Store(store, texts)) platform::log::Warning("The new item could not be noted as unseen");
}

std::vector<std::string> UnseenItems::Take(platform::PrefsStore& store) {
    const std::optional<std::string> text = store.GetString(KEY);
    std::vector<std::string> texts = Parse(text);
    // An absent or already empty note needs no write; damaged text differs from "[]" and is
    // replaced here.
    if (text && *text != "[]") Store(store, {});
    return texts;
}

std::vector<std::string> UnseenItems::Read(const platform::PrefsStore& store) {
    return Parse(store.GetString(KEY));
}
