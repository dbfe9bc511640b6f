/*
 * Runs the rating popup from Show to Close. Show blinks the stars and disables the rate button
 * until SetStars records a choice, which stops the blinking and enables it. Rate then acts on
 * rateCount and closes the popup. Paint and the blink tween write the same star colours, so the
 * tween is killed before each repaint.
 */
#include "services/rate_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/url_opener.h"
#include "services/analytics_service.h"

using namespace platform;

std::string RateManager::StoreAddress(const std::string& host) {
    return host.empty() ? std::string() : "https://" + host + STORE_PATH_AND_QUERY;
}

void RateManager::Awake() {
    instance = this;
}

void RateManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool RateManager::IsShown() const {
    return popup && popup->activeSelf();
}

void RateManager::Paint(int whiteCount) {
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        if (stars[i]) stars[i]->color = i < whiteCount ? Color::White() : Color::Black();
}

void RateManager::Show() {
    if (isRated && isRated()) return;
    AnalyticsService::LogEventSafely("c_show_rate_us");
    if (rateButton) rateButton->interactable = false;
    if (popup) popup->SetActive(true);
    blinkTween.Kill();
    Paint(1);
    Image* first = stars[0];
    if (!first) return;
    // Only the first star is tweened; the update handler copies its colour to the others, keeping
    // them in step.
    blinkTween = TweenTo([first] { return first->color; }, [first](Color c) { first->color = c; },
                         Color::Black(), BLINK_SECONDS)
                     .SetLoops(-1, LoopType::Yoyo)
                     .SetUpdate(true)
                     .OnUpdate([this] {
                         for (size_t i = 1; i < stars.size(); ++i)
                             if (stars[i]) stars[i]->color = stars[0]->color;
                     });
}

void RateManager::SetStars(int count) {
    rateCount = std::clamp(count, 0, static_cast<int>(stars.size()));
    blinkTween.Kill();
    Paint(rateCount);
    if (rateButton) rateButton->interactable = true;
}

void RateManager::Rate() {
    std::string address = AndroidRatingURI;
    // Replaces the three characters of {0} with the application id; an address without them is
    // used as it is.
    if (size_t at = address.find("{0}"); at != std::string::npos) address.replace(at, 3, applicationId);
    if (AndroidRatingURI.empty()) {
        log::Warning("Unable to open URL, invalid OS");
    } else if (rateCount == 5) {
        // Reached only with five stars; a lower count just closes the popup.
        url_opener::Open(address);
        if (markRated) markRated();
    }
    Close();
}

void RateManager::Close() {
    blinkTween.Kill();
    if (popup) popup->SetActive(false);
}
