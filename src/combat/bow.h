#pragma once
// The weapon of the player and of the bow-carrying enemy: holds the arrows on the string while its owner
// draws (several with the multi-arrow relic), pulls them back with the string, previews each arrow's
// flight with dots coloured by the stamina left (player only), and on release gives every arrow its
// damage record and launches it.
#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/renderer.h"

class Arrow;
class BowVisual;
class Character;
class Item;

class Bow : public platform::Behaviour {
  public:
    enum class State { Idle = 0, Drawing = 1 };
    /// Spawn offset / rotation of arrow i, and (index i − 1) its drawn position.
    static constexpr std::array<float, 6> spread{-0.5f, 0.5f, -1.5f, 1.5f, -2.5f, 2.5f};
    /// Preview direction offset of arrow i.
    static constexpr std::array<float, 6> previewSpread{-1.5f, 1.5f, -4.5f, 4.5f, -7.5f, 7.5f};
    /// Dots closer than this to the bow are not shown.
    static constexpr float DOT_HIDE_DISTANCE = 0.4f;
    static constexpr float DOT_TIME_STEP = 0.02f;

    /// Upper and lower half of the string, each a two-point line (editor-set).
    std::array<platform::LineRenderer*, 2> strings{};
    /// The draw point the string and arrows follow while drawing.
    platform::GameObject* hand = nullptr;
    std::vector<Arrow*> currentArrowList;
    Character* owner = nullptr;
    /// An enemy bow's picture (editor-set).
    platform::Renderer* sr = nullptr;
    double finalMinDamage = 0, finalMaxDamage = 0;
    /// One list of preview dots per arrow.
    std::vector<std::vector<platform::ShapeRenderer*>> accuracyDots;
    /// The dot every preview dot copies (mesh, colour, layer); editor-set for the player's bow.
    platform::ShapeRenderer* accuracyDotTemplate = nullptr;
    const Item* bow = nullptr;
    BowVisual* bowVisual = nullptr;
    float accuracy = 1;
    State currentState = State::Idle;

    /// Remembers `hand`, puts the arrows on the string and enters Drawing.
    void Draw(platform::GameObject* hand);
    /// Gives each arrow on the string its damage record and launches it along its own rotation; `angle` is
    /// not used (the arrows' rotation follows the bow).
    void Shoot(float power, float angle, uint32_t layerMask);
    void ChangeState(State newState);
    /// Rebuilds the preview dots (a non-zero `accuracy` is stored first).
    void CalculateAccuracy(float accuracy);
    void UpdateAccuracyDots();
    void ShowAccuracyDots();
    void HideAccuracyDots();
    /// Drawn position of arrow i, local to the bow.
    platform::Vector3 GetArrowPosition(int i) const;
    /// Trail and element look of a player's arrow from the relics held.
    void SetArrowEffect(Arrow* arrow);
    /// Loads the equipped bow's picture (player).
    void UpdateBowVisual();
    /// The owner died: arrows on the string go back to the pool, strings hidden, per-frame work stops.
    void Die();
    void Restart();
    /// The preview colour for `stamina` left with shots of `cost`: red, orange, yellow or white.
    static platform::Color StaminaColor(double stamina, double cost);
    bool IsPlayerBow() const;

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void SpawnArrows();
    void SetStringOrder(int order);
    bool stopped = false;
};

/// The two string halves of the player's bow under `bowObject` (tied to the picture's tips later).
std::array<platform::LineRenderer*, 2> CreateBowStrings(platform::Transform* bowObject);

/// A bow for an enemy `owner` under `parent`: strings and a plain picture `sr`, no preview.
Bow* CreateEnemyBow(platform::Transform* parent, Character* owner);
