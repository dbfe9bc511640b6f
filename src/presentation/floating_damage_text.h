#pragma once
// The short-lived number over a hit character (and the stamina warning over the player): styled by hit
// type, it pops in, rises, fades and returns itself to its pool.
#include <array>

#include "platform/behaviour.h"
#include "platform/renderer.h"
#include "platform/time.h"
#include "platform/tween.h"

class FloatingDamageText : public platform::Behaviour {
  public:
    static constexpr int HIT_TYPE_COUNT = 6;
    /// The world-space text (a child of this object, so its local height can rise).
    platform::TextRenderer* text = nullptr;
    std::array<platform::Color, HIT_TYPE_COUNT> colors{};
    platform::TweenHandle scaleTween, posTween, alphaTween;

    /// Styles the text for `hitType` (0 normal, 1 crit, 2 headshot, 3 crit headshot, 4 instant kill,
    /// 5 stamina warning) and starts its animation.
    void Initialize(int hitType);
    void SendToPool();

    /// The world font size of a hit type's text ("font size" units of 0.1 world units).
    static float FontSize(int hitType);
    /// The colour a hit type's text is drawn in (the pool's texts and the pause popup's legend share it).
    static platform::Color HitColor(int hitType);

    /// A text stacks above any other still on screen (started less than LIFETIME game seconds ago) closer
    /// than STACK_WIDTH across, LINE_HEIGHT font sizes above it.
    static constexpr float LIFETIME = 1.2f, STACK_WIDTH = 1.2f, LINE_HEIGHT = 1.5f;
    /// Game time at which this text last started.
    double startTime = -1;

  protected:
    void OnDestroy() override;

  private:
    /// Raises this text above the ones that started just before it at the same place.
    void StackAboveRecent(float size);
    static constexpr size_t MAX_LIVE = 64;
    static inline std::array<FloatingDamageText*, MAX_LIVE> live{};
};

/// Builds a floating damage text object (the pool's template).
FloatingDamageText* CreateFloatingDamageTextObject(platform::Vector3 position, float rotation);
