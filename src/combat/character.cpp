/*
 * Holds what fighters have in common: drawing order, damage and its floating numbers, the hit
 * flash, blood, shadow, ragdoll death and reset for reuse. A hit lowers currentHp and adds to a
 * pending number, which Update shows after a short pause or a killing hit shows at once before
 * calling Die. Awake fixes the sorting order and records where each held object belongs;
 * ActivateRagdoll moves those objects onto ragdoll parts, and Restart uses the records to put them
 * back. Flashes change only the displayed tint, never the base color they fade back to.
 */
#include "combat/character.h"

#include <algorithm>

#include "combat/part.h"
#include "combat/ragdoll.h"
#include "core/language_manager.h"
#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/floating_damage_text.h"
#include "save/comfort_settings.h"

using namespace platform;

namespace {
// Upper limit on the limbs that get their own push and spin in one death.
constexpr int MAX_RAGDOLL_LIMBS = 6;
// All four channels at zero stands for "no colour given", so a caller cannot ask for a fully
// transparent black flash.
bool IsClearBlack(Color c) {
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
}
}  // namespace

void Character::Awake() {
    RunState* run = RunState::Published();
    // Characters are spaced ten orders apart so that their layers have room between them. Without
    // a published run each one gets 10.
    sortingOrder = 10 * (run ? ++run->sortingCount : 1);
    int n = static_cast<int>(partRenderers.size());
    // The last part gets the character's own order and each earlier one lies two below the next:
    // with three parts at order 20 they get 16, 18 and 20.
    for (int i = 0; i < n; ++i)
        if (partRenderers[i]) partRenderers[i]->sortingOrder = sortingOrder - 2 * (n - 1 - i);
    // These four lists run parallel to heldObjects; Restart compares the first one's length before
    // it indexes them.
    heldObjectRealParents.clear();
    heldObjectRealLocalPositions.clear();
    heldObjectRealLocalRotations.clear();
    heldObjectRealColors.clear();
    for (size_t i = 0; i < heldObjects.size(); ++i) {
        Renderer* r = heldObjects[i];
        int offset = i < heldObjectSortingOrderOffsets.size() ? heldObjectSortingOrderOffsets[i] : 0;
        r->sortingOrder = sortingOrder + offset;
        heldObjectRealParents.push_back(r->transform().parent());
        heldObjectRealLocalPositions.push_back(r->transform().localPosition);
        heldObjectRealLocalRotations.push_back(r->transform().localRotation);
        heldObjectRealColors.push_back(r->color);
    }
}

void Character::Start() {
    if (skeletonAnimation) {
        meshRenderer = skeletonAnimation->renderer;
        skeletonAnimation->tint = color;
        if (meshRenderer) meshRenderer->sortingOrder = sortingOrder;
    }
}

void Character::Update() {
    // The pause counts from the latest hit, so quick hits merge: 3 and then 4 damage within 0.1
    // appear as a single 7.
    if (floatingTextDamage > 0 && Time::time - lastFloatingTextTime > 0.1) ShowFloatingDamageText();
    UpdateShadow();
}

// ---- hits -----------------------------------------------------------------------------------------------

bool Character::GotHit(double damage, Vector3 bleedPos, float bleedRotation, DamageType damageType, bool,
                       Color fadeColor) {
    FadeColor(IsClearBlack(fadeColor) ? palette::HIT_FLASH : fadeColor);
    currentHp -= damage;
    // Queued before the death check, so the number flushed there includes the killing blow.
    QueueFloatingDamageText(damage, damageType, currentHp <= 0);
    if (currentHp <= 0) {
        ShowFloatingDamageText();
        // A killing hit bleeds here only on the player; other characters bleed here only from hits
        // they survive.
        if (isPlayer) Bleed(bleedPos, bleedRotation);
        Die();
    } else {
        Bleed(bleedPos, bleedRotation);
    }
    return true;
}

// For damage without a place of impact, so there is no bleeding; otherwise the steps and their
// order are the same.
void Character::GotHit(double damage, DamageType damageType, bool, Color fadeColor) {
    FadeColor(IsClearBlack(fadeColor) ? palette::HIT_FLASH : fadeColor);
    currentHp -= damage;
    QueueFloatingDamageText(damage, damageType, currentHp <= 0);
    if (currentHp <= 0) {
        ShowFloatingDamageText();
        Die();
    }
}

void Character::Die() {
    isDead = true;
}

// Adds to the pending number. The first special style wins: a crit followed by a headshot still
// shows as a crit, and only an instant kill can displace it.
void Character::QueueFloatingDamageText(double damage, DamageType type, bool killed) {
    lastFloatingTextTime = Time::Now();
    floatingDelayedDamageType = type;
    floatingTextDamage += damage;
    // A headshot or crit inside one number keeps that number's style; an instant kill always shows as
    // such, never as the huge stand-in damage it carries.
    auto keep = floatingDelayedDamageTypeForFloating;
    if (type == DamageType::INSTAKILL ||
        (keep != DamageType::HEADSHOT && keep != DamageType::CRITHEADSHOT && keep != DamageType::CRIT))
        floatingDelayedDamageTypeForFloating = type;
    floatingIsDead = killed;
}

void Character::ShowFloatingDamageText() {
    if (RunState::Current().isFinished) return;
    // Leaving early keeps the pending damage, so Update tries again on a later frame.
    if (!PoolManager::instance) return;
    float scaleY = skeletonAnimation ? skeletonAnimation->transform().lossyScale().y : 1.0f;
    Vector3 at = transform().position() + Vector3{0, 1.1f * scaleY, 0} + floatingTextOffset;
    FloatingDamageText* text = PoolManager::instance->GetFloatingDamageText(at, 0);
    text->text->text = LanguageManager::NumberToString(floatingTextDamage, 1);
    text->transform().SetAsFirstSibling();
    int hitType = 0;
    switch (floatingDelayedDamageTypeForFloating) {
        case DamageType::HEADSHOT:
            hitType = 2;
            break;
        case DamageType::CRITHEADSHOT:
            hitType = 3;
            break;
        case DamageType::CRIT:
            hitType = 1;
            break;
        case DamageType::INSTAKILL:
            hitType = 4;
            break;
        default:
            hitType = 0;
            break;
    }
    text->Initialize(hitType);
    // Must return to 0, or Update would show the same number again. The style is reset too, so the
    // next number starts without an inherited crit.
    floatingTextDamage = 0;
    floatingDelayedDamageType = DamageType::NORMAL;
    floatingDelayedDamageTypeForFloating = DamageType::NORMAL;
    floatingIsDead = false;
}

void Character::ShowFloatingStaminaText() {
    if (!PoolManager::instance) return;
    float scaleY = skeletonAnimation ? skeletonAnimation->transform().lossyScale().y : 1.0f;
    FloatingDamageText* text = PoolManager::instance->GetFloatingDamageText(
        transform().position() + Vector3{0, 1.1f * scaleY, 0}, 0);
    text->transform().SetAsFirstSibling();
    // Uses 5, outside the 0 to 4 for damage, and leaves any pending damage number untouched.
    text->Initialize(5);
}

// ---- looks ----------------------------------------------------------------------------------------------

void Character::ApplyTint(Color c) {
    for (auto* r : coloredSprites)
        if (r) r->color = c;
    if (skeletonAnimation) skeletonAnimation->tint = c;
}

void Character::FadeColor(Color col) {
    // Two running tweens would both write flashColor, so a new hit ends the old flash and starts
    // again at full strength.
    colorTween.Kill();
    // With flashes off a hit only leans a quarter of the way towards the flash colour.
    if (!ComfortSettings::hitFlash) col = Color::Lerp(color, col, 0.25f);
    flashColor = col;  // a member, so the tween's lambdas capture only `this` and never allocate
    colorTween =
        TweenTo([this] { return flashColor; }, [this](Color c) { flashColor = c; }, color, flashSeconds)
            .OnUpdate([this] {
                // Ending the tween here leaves the last tint in place; Restart applies the base
                // colour again.
                if (isDead || !gameObject->activeInHierarchy() || !skeletonAnimation) {
                    colorTween.Kill();
                    return;
                }
                ApplyTint(flashColor);
            });
}

void Character::Bleed(Vector3 pos, float rotation) {
    if (!bloodParticle) return;
    bloodParticle->transform().SetPosition(pos);
    bloodParticle->transform().SetRotation(rotation);
    bloodParticle->Play();
}

void Character::UpdateShadow() {
    if (!shadow || Host::NeverDraws()) return;  // the shadow moves nothing but the picture
    float x = transform().position().x;
    // Starts from the body's own x, so the span always includes it. Limbs at 2 and 4 around a body
    // at 3 give a half width of 1 centred on 3.
    float left = x, right = x;
    for (auto* limb : shadowLimbs) {
        if (!limb) continue;
        float lx = limb->transform.position().x;
        left = std::min(left, lx);
        right = std::max(right, lx);
    }
    float half = (right - left) / 2;
    float y = transform().position().y;
    shadow->transform().SetPosition({left + half, 0, 0});
    // The shadow stays on the ground and narrows with height, to nothing at y = 1. Its alpha fades
    // faster and reaches 0 at y = 0.7; at 0.35 it is half its usual strength. The clamps stop
    // either from going negative.
    shadow->transform().localScale = {half * std::max(0.0f, 1 - y), 0.2f, 1};
    if (y > 0)
        shadow->color = palette::CHARACTER_SHADOW.WithAlpha(palette::CHARACTER_SHADOW.a *
                                                            std::max(0.0f, (0.7f - y) / 0.7f));
}

// The player's blood keeps its own look. The gradients hold just black, white and a fade to
// nothing, so the hue comes from the start colour: frost while slowed, otherwise red.
void Character::SetBloodGradient(ParticleEffect* ps) {
    if (isPlayer || !ps) return;
    Gradient g = IsSlowed()
                     ? Gradient({{Color::White(), 0}}, {{0.3137255f, 0.726f}, {0, 1}})
                     : Gradient({{Color::Black(), 0}, {Color::Black(), 0.024f}, {Color::White(), 0.053f}},
                                {{0.3137255f, 0.726f}, {0, 1}});
    ps->system.SetColorOverLifetime(g, true);
    ps->system.SetStartColor(IsSlowed() ? palette::FROST : Color::Red());
}

// ---- ragdolls -------------------------------------------------------------------------------------------

void Character::ActivateRagdoll() {
    if (!ragdoll) return;
    ragdoll->Activate(sortingOrder);
    for (size_t i = 0; i < heldObjects.size() && i < heldObjectRagdollTargets.size(); ++i) {
        if (!heldObjects[i] || !heldObjectRagdollTargets[i]) continue;
        // Keeps the object's place in the world while it changes parent, so a held item does not
        // jump when the body goes limp.
        heldObjects[i]->transform().SetParent(&heldObjectRagdollTargets[i]->transform, true);
        ragdoll->itemSrs.push_back(heldObjects[i]);
    }
}

void Character::RagdollLimbs(Part* partHit, Vector2 hitVelocity, bool cutLoose, LimbLaunch launch) {
    std::vector<int> pool(partList.size());
    // Drawing indices and erasing each one picked selects limbs at random without repeats. With
    // ten parts, six different ones are handled; with four, all of them. An empty slot still uses
    // up a turn.
    for (size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<int>(i);
    ActivateRagdoll();
    for (int done = 0; done < MAX_RAGDOLL_LIMBS && !pool.empty(); ++done) {
        int pick = Random::Range(0, static_cast<int>(pool.size()));
        Part* limb = partList[static_cast<size_t>(pool[static_cast<size_t>(pick)])];
        pool.erase(pool.begin() + pick);
        if (!limb) continue;
        if (cutLoose) {
            for (auto* blood : limb->bloodParticles) {
                SetBloodGradient(blood);
                limb->PlayBlood(blood);
            }
            for (auto* joint : limb->connectedJoints)
                if (joint) joint->SetEnabled(false);
        }
        Vector2 velocity{};
        // Other limbs fly at 2 to 8 in a direction from the upper half circle, while the struck
        // limb keeps 35 to 45% of the hit's sideways speed: 10 becomes 3.5 to 4.5. With Drop the
        // velocity stays zero and only the spin is applied.
        if (launch == LimbLaunch::Random && limb != partHit) {
            float angle = static_cast<float>(Random::Range(0, 180));
            velocity = Vector2::FromAngle(angle) * Random::Range(2.0f, 8.0f);
        } else if (launch == LimbLaunch::Random) {
            velocity = {hitVelocity.x * Random::Range(0.35f, 0.45f), 0};
        }
        float spin = static_cast<float>(Random::Range(-50, 50));
        if (Body* rb = limb->ragdollPartRb) {
            rb->SetVelocity(velocity);
            rb->SetAngularVelocity(spin);
        }
    }
}

void Character::DefaultRagdollDeath() {
    if (!ragdoll) return;
    // With no struck part, every chosen limb is thrown at random; the joints hold, so the body
    // stays in one piece.
    RagdollLimbs(nullptr, {}, false, LimbLaunch::Random);
}

void Character::ExplodeRagdoll(Part* partHit, Vector2, float, Vector2 initialVelocity) {
    if (!ragdoll) return;
    // Cuts the chosen limbs loose; of the impact data only the struck part and the initial
    // velocity are used.
    RagdollLimbs(partHit, initialVelocity, true, LimbLaunch::Random);
}

void Character::LagSpikeProccerRagdollDeath() {
    RagdollLimbs(nullptr, {}, true, LimbLaunch::Drop);
}

// ---- reuse ----------------------------------------------------------------------------------------------

void Character::Restart() {
    // A boss keeps the colour it was given.
    if (!isBoss) color = palette::SILHOUETTE;
    if (shadow) shadow->color = palette::CHARACTER_SHADOW;
    isDead = false;
    currentHp = maxHp;
    // Only when the records from Awake match the held objects one to one can they be indexed
    // safely.
    if (!heldObjectRealParents.empty() && heldObjectRealParents.size() == heldObjects.size()) {
        for (size_t i = 0; i < heldObjects.size(); ++i) {
            Transform& t = heldObjects[i]->transform();
            // The parent comes first, because the recorded position and rotation are relative to
            // it.
            t.SetParent(heldObjectRealParents[i]);
            t.localPosition = heldObjectRealLocalPositions[i];
            t.localRotation = heldObjectRealLocalRotations[i];
            heldObjects[i]->color = heldObjectRealColors[i];
        }
    }
    SetColor(color);
    // Wipes any tint left by a flash that death cut short.
    ApplyTint(color);
}
