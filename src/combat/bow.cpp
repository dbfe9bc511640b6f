/*
 * Runs a bow through its two states. Draw takes arrows from the pool and parents them to the bow,
 * LateUpdate slides them and the string after the hand, and Shoot works out damage and hands the
 * arrows over to flight. These steps share currentArrowList, which Draw fills and Shoot or Die
 * empties, and which also gives the preview its starting points. The preview dots are built ahead
 * of time by CalculateAccuracy and afterwards only moved, tinted, shown or hidden. Several methods
 * branch on IsPlayerBow, because relics and the preview apply to the player alone.
 */
#include "combat/bow.h"

#include <cmath>

#include "combat/arrow.h"
#include "combat/bow_visual.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_manager.h"
#include "core/math_helper.h"
#include "core/palette.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "items/item.h"
#include "items/player_stats.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

namespace {
constexpr int STRING_DRAWING_ORDER = 33;

// An index past the table gives 0, so with six multi-arrow relics the seventh arrow (index 6)
// simply flies straight along the bow.
float SpreadAt(const std::array<float, 6>& table, int i) {
    return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : 0.0f;
}
}  // namespace

bool Bow::IsPlayerBow() const {
    return owner && owner->isPlayer;
}

// The picture has to exist before its sorting order is set, so it is built first. Passing 0 to
// CalculateAccuracy keeps the stored accuracy, and dots that were already built are left alone. An
// enemy gets equal minimum and maximum damage, which makes its shots constant.
void Bow::Start() {
    if (IsPlayerBow()) UpdateBowVisual();
    if (IsPlayerBow() && accuracyDots.empty()) CalculateAccuracy(0);
    ChangeState(State::Idle);
    if (!IsPlayerBow() && sr && owner) sr->sortingOrder = owner->sortingOrder - 1;
    if (bowVisual) bowVisual->SetSortingOrderToIdle();
    if (IsPlayerBow()) {
        finalMinDamage = PlayerStats::finalMinDamage;
        finalMaxDamage = PlayerStats::finalMaxDamage;
    } else if (auto* enemy = dynamic_cast<Enemy*>(owner)) {
        finalMinDamage = finalMaxDamage = enemy->finalDamage;
    }
}

void Bow::UpdateBowVisual() {
    std::string name = bow ? bow->itemSpriteName : std::string();
    if (bowVisual) GameObject::Destroy(bowVisual->gameObject);
    bowVisual = CreateBowVisual(&transform(), name);
    // The string colour and both anchors belong to the current picture, so every change of picture
    // must recolour and re-parent the strings. Zeroing the local position afterwards puts each
    // string start exactly on its limb tip.
    for (LineRenderer* s : strings)
        if (s) s->startColor = s->endColor = bowVisual->stringColor;
    if (strings[0]) strings[0]->transform().SetParent(bowVisual->upperString);
    if (strings[1]) strings[1]->transform().SetParent(bowVisual->lowerString);
    for (LineRenderer* s : strings)
        if (s) s->transform().localPosition = {};
}

void Bow::LateUpdate() {
    if (stopped) return;
    const bool drawn = !Host::NeverDraws();  // the string and the preview dots are only pictures
    if (drawn)
        for (LineRenderer* s : strings)
            if (s) {
                // Both branches below write points[1], so each line must have exactly two points
                // by then.
                if (s->points.size() != 2) s->points.assign(2, Vector3{});
                s->points[0] = s->transform().position();
            }
    if (currentState == State::Drawing) {
        if (drawn && IsPlayerBow()) UpdateAccuracyDots();
        // Runs even when nothing is drawn: the arrows' transforms are game state, not just
        // picture, and a shot uses their rotation and place.
        for (size_t i = 0; i < currentArrowList.size(); ++i)
            if (currentArrowList[i])
                currentArrowList[i]->transform().localPosition = GetArrowPosition(static_cast<int>(i));
        if (!drawn) return;
        Vector3 h = hand ? hand->transform.position() : transform().position();
        for (LineRenderer* s : strings)
            if (s) s->points[1] = h;
    } else if (drawn && strings[0] && strings[1]) {
        // At rest each half ends where the other begins, so the two lines lie on top of each other
        // as one straight string from tip to tip.
        strings[0]->points[1] = strings[1]->transform().position();
        strings[1]->points[1] = strings[0]->transform().position();
    }
}

// ---- drawing and release --------------------------------------------------------------------------------

void Bow::Draw(GameObject* drawHand) {
    hand = drawHand;
    // Must come before ChangeState, which places the preview dots and reads the arrows on the
    // string for their starting points.
    SpawnArrows();
    ChangeState(State::Drawing);
    if (SoundManager::instance) SoundManager::instance->PlayDrawArrow();
}

void Bow::SpawnArrows() {
    currentArrowList.clear();
    PoolManager* pool = PoolManager::instance;
    if (!pool) return;
    PlayerManager* player = IsPlayerBow() ? PlayerManager::instance : nullptr;
    Vector3 at = transform().position();
    float rot = transform().rotation();
    if (player && player->HasRelic(Relic::MULTI_ARROW)) {
        // k relics put k + 1 arrows on the string. With k = 1 the spreads are -0.5 and 0.5, giving
        // height offsets of -0.05 and 0.05 and rotations of +1.5 and -1.5 degrees relative to the
        // bow.
        int k = player->GetRelicCount(Relic::MULTI_ARROW);
        for (int i = 0; i <= k; ++i) {
            float s = SpreadAt(spread, i);
            Arrow* a = pool->GetArrow(owner, at + Vector3{0, s / 10, 0}, rot - 3 * s, &transform());
            // Set relative to the bow, so the arrow keeps its fan angle while the bow turns during
            // the draw.
            a->transform().localRotation = -3 * s;
            currentArrowList.push_back(a);
        }
    } else {
        Arrow* a = pool->GetArrow(owner, at, rot, &transform());
        a->transform().localRotation = 0;
        currentArrowList.push_back(a);
    }
    for (Arrow* a : currentArrowList) {
        if (player) {
            SetArrowEffect(a);
        } else if (a->trail) {
            // Sets the plain trail explicitly, so an enemy's arrow does not depend on what the
            // pooled object looked like before.
            a->trail->trail.SetSettings(trail_presets::ArrowNormal());
        }
    }
}

void Bow::SetArrowEffect(Arrow* arrow) {
    PlayerManager* player = PlayerManager::instance;
    bool fire = player && player->HasRelic(Relic::FIRE_ARROW);
    bool frost = player && player->HasRelic(Relic::FROST_ARROW);
    TrailSettings look = trail_presets::ArrowNormal();
    GameObject* effect = nullptr;
    // Holding both relics selects one combined look instead of switching on the fire and frost
    // effects together, so this case has to be tested first.
    if (fire && frost) {
        look = trail_presets::FrostFire();
        effect = arrow->frostFireEffect;
    } else if (fire) {
        look = trail_presets::Fire();
        effect = arrow->fireEffect;
    } else if (frost) {
        look = trail_presets::Frost();
        effect = arrow->frostEffect;
    }
    if (arrow->trail) arrow->trail->trail.SetSettings(look);
    if (effect) {
        effect->transform.localPosition = {0.47f, 0, 0};
        effect->SetActive(true);
    }
}

Vector3 Bow::GetArrowPosition(int i) const {
    float a = (i >= 1 && i <= 6) ? SpreadAt(spread, i - 1) : 0.0f;
    float b = a;
    float m = hand ? Vector3::Distance(transform().position(), hand->transform.position()) : 0.0f;
    return {std::fabs(a) / 40 + 0.32f - m, b / 30, 0};
}

void Bow::Shoot(float power, float /*angle*/, uint32_t layerMask) {
    PlayerManager* player = IsPlayerBow() ? PlayerManager::instance : nullptr;
    for (Arrow* arrow : currentArrowList) {
        if (!arrow) continue;
        // Each arrow of a volley rolls its own damage. For an enemy the range is zero, so the roll
        // changes nothing, but it still draws a random number.
        double damage = finalMinDamage + (finalMaxDamage - finalMinDamage) * Random::Value();
        ArrowStats stats;
        if (player) {
            int k = player->GetRelicCount(Relic::MULTI_ARROW);
            // Splits the damage over the volley while raising its total by 20% per relic. With k =
            // 1 each of two arrows deals 120 / 2 = 60%, together 120%; with k = 2 each of three
            // deals about 46.7%, together 140%.
            if (player->HasRelic(Relic::MULTI_ARROW)) damage = damage * (20.0 * k + 100) / (k + 1) / 100;
            // The three bonuses are each worked out from the damage after the split and then
            // added, so they do not multiply one another. Only the power shot factor p scales the
            // whole sum.
            double b1 = player->HasRelic(Relic::SEE_RED) ? player->CalculateSeeRedDamageBonus(damage) : 0;
            double b2 =
                player->HasRelic(Relic::STEADY_AIM) ? player->CalculateSteadyAimDamageBonus(damage) : 0;
            double b3 = player->HasRelic(Relic::DAMAGE_BOOST) ? player->CalculateDamageBoostBonus(damage) : 0;
            double crit = PlayerStats::critChance +
                          (player->HasRelic(Relic::SHARP_EYE) ? player->CalculateSharpEyeBonus() : 0);
            double critFactor = PlayerStats::critDamageMultiplier;
            if (player->HasRelic(Relic::CRITICAL_DAMAGE_BOOST))
                critFactor += player->CalculateCriticalDamageBoostBonus(PlayerStats::critDamageMultiplier);
            double headFactor = PlayerStats::headShotDamageMultiplier;
            if (player->HasRelic(Relic::HEADSHOT_DAMAGE_BOOST))
                headFactor +=
                    player->CalculateHeadshotDamageBoostBonus(PlayerStats::headShotDamageMultiplier);
            double p = 1;
            if (player->HasRelic(Relic::POWER_SHOT)) {
                float held = std::min(Time::Now() - player->powerShotDrawStartTime,
                                      PlayerManager::powerShotMaxDrawTime);
                // All or nothing: the full bonus applies once the draw has lasted 1 / count, so
                // 1.0 with one relic and 0.5 with two. A shorter draw earns no part of it.
                if (held >= 1.0f / static_cast<float>(player->GetRelicCount(Relic::POWER_SHOT)))
                    p = 1 + PlayerManager::powerShotMaxBonusDamage;
            }
            stats = ArrowStats((damage + b1 + b2 + b3) * p, crit, critFactor, headFactor,
                               player->GetRelicCount(Relic::EXPLOSION), k,
                               player->GetRelicCount(Relic::PIERCE), player->HasRelic(Relic::BOUNCE) ? 1 : 0);
        } else {
            // Relics never touch an enemy's arrow; its other fields keep the defaults of
            // ArrowStats.
            stats.damage = damage;
        }
        // The half turn is the same one the preview adds to its angle, so the two must change
        // together.
        arrow->Initialize(power, arrow->transform().rotation() + 180, layerMask, owner, stats, false);
    }
    if (SoundManager::instance) SoundManager::instance->PlayArrowShoot();
    // From here the arrows are no longer the bow's: LateUpdate must not pull them back to the
    // string, and Die must not return them to the pool in mid-flight.
    currentArrowList.clear();
}

// ---- states ---------------------------------------------------------------------------------------------

void Bow::SetStringOrder(int order) {
    for (LineRenderer* s : strings)
        if (s) s->sortingOrder = order;
}

// Without an owner nothing happens and even currentState stays as it was. An enemy's string and
// picture move from one order below the owner at rest to one above while drawing; the player's
// picture has its own fixed orders.
void Bow::ChangeState(State newState) {
    if (!owner) return;
    currentState = newState;
    if (newState == State::Drawing) {
        if (IsPlayerBow()) {
            // Positions the dots before they become active, so they do not appear at the places of
            // the previous draw.
            UpdateAccuracyDots();
            ShowAccuracyDots();
            SetStringOrder(STRING_DRAWING_ORDER);
            if (bowVisual) bowVisual->SetSortingOrderToDrawing();
        } else {
            SetStringOrder(owner->sortingOrder + 1);
            if (sr) sr->sortingOrder = owner->sortingOrder + 1;
        }
        return;
    }
    HideAccuracyDots();
    SetStringOrder(owner->sortingOrder - 1);
    if (IsPlayerBow()) {
        if (bowVisual) bowVisual->SetSortingOrderToIdle();
    } else if (sr) {
        sr->sortingOrder = owner->sortingOrder - 1;
    }
}

void Bow::Die() {
    for (Arrow* a : currentArrowList)
        if (a && PoolManager::instance) PoolManager::instance->DestroyArrow(a);
    // Emptying the list keeps a second Die from returning the same arrows twice. currentState is
    // not changed here; the stopped flag halts LateUpdate, and Restart brings the state back to
    // Idle.
    currentArrowList.clear();
    for (LineRenderer* s : strings)
        if (s) s->enabled = false;
    stopped = true;
}

void Bow::Restart() {
    for (LineRenderer* s : strings)
        if (s) s->enabled = true;
    stopped = false;
    ChangeState(State::Idle);
}

// ---- the preview ----------------------------------------------------------------------------------------

void Bow::CalculateAccuracy(float value) {
    // 0 means "rebuild with the accuracy already stored".
    if (value != 0) accuracy = value;
    for (auto& list : accuracyDots)
        for (ShapeRenderer* dot : list)
            if (dot) GameObject::Destroy(dot->gameObject);
    accuracyDots.clear();
    if (!accuracyDotTemplate) return;
    PlayerManager* player = PlayerManager::instance;
    // One list per arrow that SpawnArrows would create. The lists are fixed at this moment, so
    // after a change in the relic count this must be called again, or the added arrows have no
    // preview.
    int lists = (player ? player->GetRelicCount(Relic::MULTI_ARROW) : 0) + 1;
    // Accuracy sets the length of the preview: 1 gives 13 + 5 = 18 dots, 0.5 gives 6 + 5 = 11. At
    // 0.02 per dot, 18 dots look 0.34 ahead.
    int count = static_cast<int>(std::trunc(accuracy * 13)) + 5;
    for (int l = 0; l < lists; ++l) {
        std::vector<ShapeRenderer*> dots;
        for (int j = 0; j < count; ++j) {
            GameObject* obj = GameObject::Create("AccuracyDot", &transform());
            auto* dot = obj->AddComponent<ShapeRenderer>();
            dot->mesh = accuracyDotTemplate->mesh;
            dot->SetSortingLayer(accuracyDotTemplate->sortingLayerName);
            dot->sortingOrder = accuracyDotTemplate->sortingOrder;
            // The copied alpha is replaced for the last five dots by 0.8, 0.6, 0.4, 0.2 and 0.
            // UpdateAccuracyDots later changes only red, green and blue, so this fade survives.
            dot->color = accuracyDotTemplate->color;
            // The last five fade out towards the end of the arc.
            if (j >= count - 5) dot->color.a = static_cast<float>(count - 1 - j) / 5;
            obj->SetActive(false);
            dots.push_back(dot);
        }
        accuracyDots.push_back(std::move(dots));
    }
}

// The ratio is the number of shots the stamina still pays for, with each limit belonging to the
// lower step. Stamina 25 at cost 10 gives 2.5, the three-shots colour; exactly 10 gives the
// last-shot colour. A cost of 0 counts as endless stamina.
Color Bow::StaminaColor(double stamina, double cost) {
    double s = cost > 0 ? stamina / cost : 1e9;
    if (s <= 1) return palette::AIM_LAST_SHOT;
    if (s <= 2) return palette::AIM_TWO_SHOTS_LEFT;
    if (s <= 3) return palette::AIM_THREE_SHOTS_LEFT;
    return palette::AIM_STEADY;
}

void Bow::UpdateAccuracyDots() {
    PlayerManager* player = PlayerManager::instance;
    if (!IsPlayerBow() || !player) return;
    Color tint = StaminaColor(player->currentStamina, PlayerStats::staminaCost);
    bool multi = player->HasRelic(Relic::MULTI_ARROW);
    bool bounce = player->HasRelic(Relic::BOUNCE);
    float g = player->HasRelic(Relic::ANTIGRAVITY) ? 0.0f : CustomPhysicsManager::Gravity();
    // A floor of 1 keeps the dots spread out when the draw has barely begun; at zero speed they
    // would not travel along the aim.
    float v = std::max(1.0f, player->GetPower());
    float aim = player->GetDegree();
    Vector2 bowAt = Vector2(transform().position());
    for (size_t i = 0; i < accuracyDots.size(); ++i) {
        // previewSpread is three times spread, matching the -3 * s rotation that SpawnArrows gives
        // the arrows. Changing one table alone would make the dots lie about the flight.
        float theta = (multi ? aim - SpreadAt(previewSpread, static_cast<int>(i)) : aim) + 180;
        Vector2 start = i < currentArrowList.size() && currentArrowList[i]
                            ? Vector2(currentArrowList[i]->transform().position())
                            : bowAt;
        float vx = v * std::cos(theta * DEG2RAD), vy = v * std::sin(theta * DEG2RAD);
        // Without the bounce relic this stays far beyond any dot's time, so the loop below never
        // leaves the first arc.
        float groundTime = 1e9f, bvx = 0, bvy = 0;
        Vector2 impact{};
        if (bounce) {
            float u = -std::fabs(vy);
            if (g != 0) {
                // Solves for the fall to height 0 starting downwards at |vy|. A rising arrow first
                // climbs and returns to its start height at that same speed, which adds 2|vy| /
                // |g|. With height 1, vy = 3 and g = -10, the fall takes about 0.24 and the climb
                // 0.6, so it lands at about 0.84.
                double q = MathHelper::SolveQuadratic(g / 2.0, u, start.y);
                groundTime = static_cast<float>(q) + (vy >= 0 ? 2 * std::fabs(vy) / std::fabs(g) : 0.0f);
                bvy = static_cast<float>((g * q + u) * -0.8);
            } else {
                groundTime = vy != 0 ? std::fabs(start.y / vy) : 1e9f;
                bvy = -0.8f * u;
            }
            // The bounce keeps 80% of the speed on both axes.
            bvx = vx * 0.8f;
            impact = {start.x + vx * groundTime, start.y + vy * groundTime + g * groundTime * groundTime / 2};
        }
        bool shown = false;
        auto& dots = accuracyDots[i];
        for (size_t j = 0; j < dots.size(); ++j) {
            float t = DOT_TIME_STEP * static_cast<float>(j);
            Vector2 p;
            if (t <= groundTime) {
                p = {start.x + vx * t, start.y + vy * t + g * t * t / 2};
            } else {
                // The second arc runs on its own clock from the impact point. Only one bounce is
                // previewed.
                float tau = t - groundTime;
                p = {impact.x + bvx * tau, impact.y + bvy * tau + g * tau * tau / 2};
            }
            ShapeRenderer* dot = dots[j];
            if (!dot) continue;
            dot->transform().SetPosition({p.x, p.y, 0});
            // Once one dot lies far enough from the bow, all later ones on that arc are shown,
            // even if the path curves back near it.
            if (!shown && Vector2::Distance(p, bowAt) > DOT_HIDE_DISTANCE) shown = true;
            dot->enabled = shown;
            dot->color = Color(tint.r, tint.g, tint.b, dot->color.a);
        }
    }
}

void Bow::ShowAccuracyDots() {
    PlayerManager* player = PlayerManager::instance;
    // Bounded by the lists that exist as well as by the relic count, since the count may have
    // changed since the dots were built.
    size_t lists = static_cast<size_t>((player ? player->GetRelicCount(Relic::MULTI_ARROW) : 0) + 1);
    for (size_t l = 0; l < accuracyDots.size() && l < lists; ++l)
        for (ShapeRenderer* dot : accuracyDots[l])
            if (dot) dot->gameObject->SetActive(true);
}

void Bow::HideAccuracyDots() {
    PlayerManager* player = PlayerManager::instance;
    size_t lists = static_cast<size_t>((player ? player->GetRelicCount(Relic::MULTI_ARROW) : 0) + 1);
    for (size_t l = 0; l < accuracyDots.size() && l < lists; ++l)
        for (ShapeRenderer* dot : accuracyDots[l])
            if (dot) dot->gameObject->SetActive(false);
}

// ---- an enemy's bow -------------------------------------------------------------------------------------

namespace {
LineRenderer* AddString(Transform* parent, const char* name, Vector3 at, Color color, const char* layer) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->transform.localPosition = at;
    auto* line = obj->AddComponent<LineRenderer>();
    // Placeholder points; the bow's LateUpdate writes the real ones in world space.
    line->points.assign(2, Vector3{});
    line->startWidth = line->endWidth = 0.014f;
    line->startColor = line->endColor = color;
    line->SetSortingLayer(layer);
    return line;
}
}  // namespace

Bow* CreateEnemyBow(Transform* parent, Character* shooter) {
    GameObject* obj = GameObject::Create("Bow", parent);
    auto* picture = GameObject::Create("Picture", &obj->transform)->AddComponent<ShapeRenderer>();
    shapes::Ring(picture->mesh, {-0.605f, 0}, 0.588f, 0.628f, Color::Hex(0x3B2A1E), -44, 88);
    picture->SetSortingLayer("Characters");
    Color string = Color::Hex(0xBFB49A);
    // The anchors sit on the ends of the arc above: radius 0.608 around x = -0.605 at 44 degrees
    // gives about (-0.17, 0.42). Reshaping the ring means moving them too.
    LineRenderer* upper = AddString(&obj->transform, "UpperString", {-0.17f, 0.42f, 0}, string, "Characters");
    LineRenderer* lower =
        AddString(&obj->transform, "LowerString", {-0.17f, -0.42f, 0}, string, "Characters");
    return obj->AddComponentWith<Bow>([&](Bow& b) {
        // The owner has to be set by the time Start runs, because ChangeState does nothing without
        // one and the damage is read from it.
        b.owner = shooter;
        b.sr = picture;
        b.strings = {upper, lower};
    });
}

/// The strings of the player's bow (the picture ties them to its limb tips).
std::array<LineRenderer*, 2> CreateBowStrings(Transform* bowObject) {
    // The zero position is provisional: UpdateBowVisual re-parents both halves to the picture's
    // anchors.
    return {AddString(bowObject, "UpperString", {}, palette::BOW_STRING, "Player"),
            AddString(bowObject, "LowerString", {}, palette::BOW_STRING, "Player")};
}
