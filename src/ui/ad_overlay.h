#pragma once
// The local ad network's pictures: the full-screen interstitial and rewarded ads with their countdown and
// close control, and the banner at the top. It only draws what the network says is on screen and forwards
// the close and the click; the network decides everything else.
#include "platform/ad_network.h"
#include "platform/behaviour.h"
#include "platform/ui.h"

class AdOverlay : public platform::Behaviour {
  public:
    static inline AdOverlay* instance = nullptr;

    /// Built by BuildAdOverlay.
    platform::CanvasGroup* fullScreen = nullptr;
    platform::Text* countdownText = nullptr;
    platform::Button* closeButton = nullptr;
    platform::GameObject* banner = nullptr;

    /// The local network shown, or null when the ads run on another network (nothing to draw then).
    platform::LocalAdNetwork* Network() const;

  protected:
    void Awake() override;
    /// After every update, so an ad shown this frame is drawn this frame.
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    int shownCountdown = -1;
};

/// Builds the overlay's canvas (drawn above the game's screens and the transition mask) in `scene`.
AdOverlay* BuildAdOverlay(platform::Scene& scene);
