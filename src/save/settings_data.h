#pragma once
// The player's settings and first-use flags (stored under "settingsData").
#include <optional>
#include <string>

class SettingsData {
  public:
    // Stored fields, in document order. Constructed values are what a document without the member reads.
    bool isSoundOn = false;
    bool isMusicOn = false;
    bool isItemButtonPressed = false;
    bool isTalentButtonPressed = false;
    std::optional<std::string> languageString;  // none until the player picks a language (English then)

    /// The values of a new player: sound and music on, nothing pressed, no language chosen.
    void Initialize();
};
