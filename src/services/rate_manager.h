#pragma once
// The rating prompt: five stars, shown every few beaten stages until the player has rated. Only a
// five-star answer opens the store page. The popup's controls are built by the scene builder; whether the
// player has rated lives in the progress record, reached through the two hooks the builder sets.
#include <array>
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/tween.h"
#include "platform/ui.h"

class RateManager : public platform::Behaviour {
  public:
    static inline RateManager* instance = nullptr;
    static constexpr const char* STORE_PATH_AND_QUERY = "/store/apps/details?id={0}";
    static constexpr float BLINK_SECONDS = 1;

    std::array<platform::Image*, 5> stars{};
    platform::TweenHandle blinkTween;
    platform::Button* rateButton = nullptr;
    int rateCount = 0;
    /// The store page address with "{0}" for the application identifier; empty without a store host.
    std::string AndroidRatingURI;
    /// The application identifier put in the address.
    std::string applicationId;
    /// The popup's root, shown and hidden.
    platform::GameObject* popup = nullptr;

    /// The player has already rated (the progress record's isRated).
    std::function<bool()> isRated;
    /// Records the five-star answer (sets isRated and saves the progress record).
    std::function<void()> markRated;

    /// "https://" + host + the fixed path and query; empty for an empty host.
    static std::string StoreAddress(const std::string& host);

    /// Shows the prompt unless already rated, logging "c_show_rate_us".
    void Show();
    /// Chooses `count` stars (0 to 5) and enables the confirm button.
    void SetStars(int count);
    /// Confirms: five stars open the store page and mark the record rated; then the popup closes.
    void Rate();
    /// Hides the popup.
    void Close();
    /// The popup is on screen.
    bool IsShown() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Paint(int whiteCount);
};
