#pragma once
// The talents screen of the menu: seven talent buttons with their points, the selected talent's value now
// and with one more point, the learn button with its cost, and the reset offer. The rules (costs, values,
// learning, reset) are TalentsManager's; this screen shows them and refreshes on its notice.
#include <array>

#include "platform/behaviour.h"
#include "platform/ui.h"
#include "progression/talents_manager.h"

class MenuPopup;

class TalentsScreen : public platform::Behaviour {
  public:
    static inline TalentsScreen* instance = nullptr;

    std::array<platform::Button*, PlayerData::TALENT_COUNT> buttons{};
    platform::RectTransform* buttonHighlighter = nullptr;
    platform::GameObject* arrow = nullptr;
    std::array<platform::Text*, PlayerData::TALENT_COUNT> talentLevelTexts{};
    platform::Text* talentBeforeInfoText = nullptr;
    platform::Text* talentAfterInfoText = nullptr;
    platform::Text* talentNameText = nullptr;
    platform::Button* learnButton = nullptr;
    platform::Text* learnText = nullptr;
    std::array<platform::Text*, 2> captions{};  // "now" and "next point" over the two values
    platform::Text* talentTitleText = nullptr;
    MenuPopup* buyWithGemOrAdPopup = nullptr;
    platform::Button* gemButton = nullptr;
    platform::Button* adButton = nullptr;
    platform::Text* talentResetGemCostText = nullptr;

    /// Builds the screen (hidden) under `parent`.
    static TalentsScreen* Build(platform::Transform* parent);

    /// Selects talent `index`, shows the marker on its button and refreshes.
    void OnTalentPressed(int index);
    /// Learns a point of the selected talent when affordable.
    void OnLearnPressed();
    /// Opens the reset offer: the gem button only with a gem in hand.
    void OnResetPressed();
    /// Resets for one gem and closes the offer; nothing without a gem.
    void OnResetWithGemPressed();
    /// Asks for the talent-reset rewarded ad and closes the offer; the reset comes with the reward.
    void OnResetWithAdPressed();
    void OnClosePressedGemOrAdPopup();
    /// Refreshes every text and the learn button from the progress record.
    void UpdateUI();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    ChangeNotification::Handle changed = 0;
};
