#pragma once
// A static label's text source: a localisation key with optional decoration, resolved once when the label
// first appears (a language change reloads the menu scene, which sets every label anew).
#include <string>

#include "platform/behaviour.h"

class LanguageManager;

class TextLanguageSetter : public platform::Behaviour {
  public:
    /// The localisation key of the label.
    std::string key;
    /// Put before and after the looked-up text, unchanged by `isUpper`.
    std::string prefix;
    std::string suffix;
    /// Upper-case the looked-up text (rich-text tags keep their case).
    bool isUpper = false;

    /// The label's final text from `LanguageManager::instance`: lookup, upper case when `isUpper`, prefix and
    /// suffix around it, every "</br>" replaced by a line break. Without a published manager the key shows in
    /// the missing-key form "!!(" + key + ")!!", with a warning.
    std::string GetText() const;
    /// The same from the given manager's tables.
    std::string GetText(const LanguageManager& languages) const;

  protected:
    /// Writes the text to the label on the same object, once, when the label first appears.
    void Start() override;
};
