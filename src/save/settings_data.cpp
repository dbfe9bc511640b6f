/*
 * Overwrites all five fields, so a used record resets too.
 */
#include "save/settings_data.h"

void SettingsData::Initialize() {
    isSoundOn = true;
    isMusicOn = true;
    isItemButtonPressed = false;
    isTalentButtonPressed = false;
    languageString.reset();
}
