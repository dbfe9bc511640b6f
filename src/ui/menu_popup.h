#pragma once
// A popup of the menu screens: a dimmed backdrop that swallows taps, a window that scales in, a title and a
// close button. Shown and hidden as a whole; the window is where callers lay out their content.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui.h"

class MenuPopup : public platform::Behaviour {
  public:
    platform::RectTransform* window = nullptr;
    platform::Text* title = nullptr;
    platform::Button* closeButton = nullptr;
    /// Runs when the close button is pressed (defaults to Hide).
    std::function<void()> onClose;

    /// Shows the popup and scales its window in (in real time, so it works while the game is frozen).
    void Show();
    void Hide();
    bool IsShown() const { return gameObject->activeSelf(); }
    /// Closes it as its close button does.
    void Close();
    /// True while any menu popup is shown (the back button waits for it to close).
    static bool AnyShown();

    /// The popup on screen that came up last (null when none is up): the one the back key closes.
    static MenuPopup* Topmost();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    platform::TweenHandle scaleTween;
    /// When it last came up, counted over every popup.
    uint64_t shownOrder = 0;
    static inline uint64_t shownCount = 0;
    static inline std::vector<MenuPopup*> living;
    /// Only the topmost popup shows its close button, so two never stack.
    static void Restack();
};

/// Builds a hidden popup under `parent` with a window of `size` canvas units and the localised title
/// `titleKey` (none when empty).
MenuPopup* CreateMenuPopup(platform::Transform* parent, const std::string& name, platform::Vector2 size,
                           const std::string& titleKey);
