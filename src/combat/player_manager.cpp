#include "combat/player_manager.h"

#include <algorithm>
#include <utility>

#include "combat/bow.h"
#include "combat/bow_visual.h"
#include "combat/cloak.h"
#include "combat/input_manager.h"
#include "combat/part.h"
#include "combat/ragdoll.h"
#include "core/run_state.h"
#include "enemies/phantom_sword.h"
#include "items/item.h"
#include "items/item_art.h"
#include "items/player_stats.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"
#include "save/comfort_settings.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/remote_config_manager.h"

using namespace platform;

namespace {
// The furthest the rig's own hand bone is pulled back; any draw beyond it moves the separate hand.
constexpr float DEEP_DRAW_START = 0.18f;
// Turns power into draw length: full power gives 1 / 2.8, about 0.357, and the deep draw begins at
// a power of about 0.504.
constexpr float DRAW_DIVISOR = 2.8f;
constexpr float MAX_RUN_SPEED = 1.5f;
// An upper limit, as a body with fewer parts runs out earlier.
constexpr int RAGDOLL_EXPLOSION_LIMBS = 6;
}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------------

void PlayerManager::Awake() {
    instance = this;
    isPlayer = true;
    // Set before the base class wakes and before Start copies it into currentHp.
    maxHp = PlayerStats::maxHp * RemoteConfigManager::playerHpMultiplier;
    // The bow gets a plain pointer to the item in slot 0, which the save data goes on owning.
    // Slots 1, 2 and 3 hold the cloak, hat and armband.
    if (bow && SaveLoadManager::instance)
        bow->bow = SaveLoadManager::instance->playerItemData.equippedItems[0].get();
    EquipCloak();
    EquipHat();
    EquipArmband();
    Character::Awake();
}

void PlayerManager::Start() {
    Character::Start();
    currentHp = maxHp;
    availableRelicList.clear();
    // Relies on the Relic values running from 0 without gaps.
    for (int i = 0; i < RELIC_COUNT; ++i) availableRelicList.push_back(static_cast<Relic>(i));
    if (SaveLoadManager::instance) {
        PlayerData& record = SaveLoadManager::instance->playerData;
        // A resumed run gets its relics back; activating re-adds each to the record.
        std::vector<Relic> held = record.relicList;
        record.relicList.clear();
        for (Relic r : held) ActivateRelic(r);
        // A stored health above today's maximum (equipment changed, or a damaged record) is clamped.
        if (record.currentHp != -1.0) currentHp = std::min(record.currentHp, maxHp);
    }
    // Tested after the saved relics are back, so a resumed run that holds the crown keeps its
    // blade.
    if (phantomBlade && !HasRelic(Relic::ARTHURS_CROWN)) phantomBlade->gameObject->SetActive(false);
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("BowIdle", true);
    isReady = true;
}

void PlayerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerManager::OnSceneLoaded() {
    if (bow) bow->CalculateAccuracy(0);
}

// ---- per frame ------------------------------------------------------------------------------------------

void PlayerManager::Update() {
    Character::Update();
    InputManager* input = InputManager::instance;
    switch (currentState) {
        case State::Idle:
            // tapHolding lasts for the whole drag, so a press made with too little stamina turns
            // into a draw as soon as enough has returned. The warning text is tied to the first
            // frame of the press and does not repeat while the player holds on.
            if (input && input->tapHolding && !isDead) {
                if (currentStamina > PlayerStats::staminaCost) {
                    if (!isReviving) ChangeState(State::Drawing);
                } else if (input->tapStarted) {
                    ShowFloatingStaminaText();
                }
            }
            break;
        case State::Drawing:
            UpdateDrawing();
            break;
        case State::Running: {
            // Speed grows by 2 per second, so from a standstill the limit of 1.5 is reached after
            // 0.75 seconds.
            speed = std::min(MAX_RUN_SPEED, speed + 2 * Time::deltaTime);
            Vector3 step{Time::deltaTime * speed, 0, 0};
            transform().localPosition += step;
            // The camera takes the same step, which keeps the archer at the same place on the
            // screen.
            if (RunState::Current().camera) RunState::Current().camera->transform().localPosition += step;
            break;
        }
    }
    // Stamina returns in all three states, drawing included. Both relic bonuses are worked out
    // from the base amount r, so they add up and do not multiply each other.
    double r = PlayerStats::staminaRegen * Time::deltaTime * RemoteConfigManager::playerStaminaMultiplier;
    double gain = r;
    if (HasRelic(Relic::ADRENALINE_RUSH)) gain += CalculateAdrenalineRushBonusRegen(r);
    if (HasRelic(Relic::MARATHONER)) gain += CalculateMarathonerBonus(r);
    currentStamina = std::min(100.0, currentStamina + gain);
}

void PlayerManager::UpdateDrawing() {
    InputManager* input = InputManager::instance;
    if (!input) return;
    // Arrows fly opposite to the drag angle. The default of 190 gives 370, which is 10 degrees
    // above the horizontal.
    if (skeletonAnimation && bowPivotBone >= 0)
        skeletonAnimation->skeleton.SetBoneWorldRotation(bowPivotBone, input->degree + 180);
    // The draw length is split between the hand bone (a) and the separate hand (b). Power 0.4
    // gives a = 0.143 and b = 0; full power gives a = 0.18 and b = 0.177.
    float a = input->powerPercentage / DRAW_DIVISOR;
    float b = 0;
    if (a > DEEP_DRAW_START) {
        // The flag limits the swap to the frame that crosses the threshold, so the armband is not
        // re-parented on every frame.
        if (!drawArmVisible) ShowDeepDrawArm(true);
        b = a - DEEP_DRAW_START;
        a = DEEP_DRAW_START;
    } else if (drawArmVisible) {
        ShowDeepDrawArm(false);
    }
    if (skeletonAnimation && drawHandBone >= 0)
        skeletonAnimation->skeleton.SetBoneLocal(drawHandBone,
                                                 {drawHandStartingPos.x - a, drawHandStartingPos.y}, 0);
    if (drawPositionObject) drawPositionObject->transform.localPosition = {-b, 0, 0};
    // Checked after the pose is updated, so the arrow leaves from the final hand position. The
    // state change fires the shot, and the stamina is taken afterwards.
    if (!input->tapHolding) {
        ChangeState(State::Idle);
        currentStamina -= PlayerStats::staminaCost;
    }
}

// Swaps between the rig's arm and the separate hand for long draws. The armband moves along with
// whichever is in use, and its local place is written after each re-parenting because it counts
// from the new parent.
void PlayerManager::ShowDeepDrawArm(bool show) {
    if (show) {
        if (tempDrawObject) tempDrawObject->gameObject->SetActive(true);
        // 31 lies below the separate hand's order of 40; the 41 used on the way back lies above
        // it.
        if (secondaryDrawArm) secondaryDrawArm->sortingOrder = 31;
        if (armband && tempDrawObject) {
            Transform& t = armband->transform();
            t.SetParent(&tempDrawObject->transform());
            t.localPosition = {armbandLocalPos.x - 0.1f, armbandLocalPos.y - 0.1f, armbandLocalPos.z};
            t.localRotation = armbandLocalZRotation - 90;
        }
        drawArmVisible = true;
        return;
    }
    if (secondaryDrawArm) secondaryDrawArm->sortingOrder = 41;
    if (armband && armbandTransform) {
        Transform& t = armband->transform();
        t.SetParent(armbandTransform);
        t.localPosition = armbandLocalPos;
        t.localRotation = armbandLocalZRotation;
    }
    if (tempDrawObject) tempDrawObject->gameObject->SetActive(false);
    drawArmVisible = false;
}

// ---- states and the shot --------------------------------------------------------------------------------

void PlayerManager::ChangeState(State newState) {
    // The old state is remembered because the arrow depends on which state is being left.
    State old = currentState;
    currentState = newState;
    // Stops a glow still waiting from lighting up after its draw has ended.
    CancelInvoke("ShowPowerShotEffect");
    if (powerShotEffectObject) powerShotEffectObject->SetActive(false);
    Skeleton* sk = skeletonAnimation ? &skeletonAnimation->skeleton : nullptr;
    if (newState == State::Drawing) {
        if (bow) bow->Draw(drawPositionObject);
        if (sk) {
            // The two bones are driven while drawing, so that the aim and pull written by
            // UpdateDrawing decide their pose. Leaving the state gives them back.
            if (bowPivotBone >= 0) sk->SetDriven(bowPivotBone, true);
            if (drawHandBone >= 0) sk->SetDriven(drawHandBone, true);
        }
        if (skeletonAnimation) skeletonAnimation->state.SetAnimation("BowDrawing", true);
        if (HasRelic(Relic::POWER_SHOT)) {
            // More copies of the relic shorten the wait: one takes 1 second, two take 0.5 and four
            // take 0.25.
            Invoke("ShowPowerShotEffect", 1.0f / static_cast<float>(GetRelicCount(Relic::POWER_SHOT)),
                   [this] { ShowPowerShotEffect(); });
            powerShotDrawStartTime = Time::Now();
        }
        return;
    }
    if (newState == State::Running) speed = 0;
    if (sk && bowPivotBone >= 0) sk->SetDriven(bowPivotBone, false);
    if (sk && drawHandBone >= 0) sk->SetDriven(drawHandBone, false);
    if (skeletonAnimation)
        skeletonAnimation->state.SetAnimation(newState == State::Running ? "BowRun" : "BowIdle", true);
    // Any change out of Drawing shoots, including one to Running. The bow goes idle afterwards, so
    // it is still in its drawn state when the arrow is released.
    if (old == State::Drawing) Shoot();
    if (bow) bow->ChangeState(Bow::State::Idle);
}

void PlayerManager::Shoot() {
    // Comes before the bow check, so the arm is put back even without a bow.
    if (drawArmVisible) ShowDeepDrawArm(false);
    if (!bow) return;
    const auto& layers = Engine::Current().physics->Layers();
    // The mask names what an arrow can strike; the Player layer is not among them.
    bow->Shoot(GetPower(), GetDegree(), layers.GetMask({"Enemy", "Obstacle", "Fireball"}));
}

float PlayerManager::GetPower() const {
    if (HasRelic(Relic::ANTIGRAVITY)) return FULL_DRAW_SPEED;
    return (InputManager::instance ? InputManager::instance->powerPercentage : 0) * FULL_DRAW_SPEED;
}

float PlayerManager::GetDegree() const {
    // The fallback equals the input manager's own starting angle.
    return InputManager::instance ? InputManager::instance->degree : 190;
}

// ---- hits -----------------------------------------------------------------------------------------------

bool PlayerManager::IgnoresHit(bool canBeDodged) {
    if (isReviving || isDead) return true;
    if (RunState::Current().inStageTransition) return true;
    if (isInvulnerable || isInvul) return true;
    // Rolled last, so chance is consulted only for a dodgeable hit that nothing else has already
    // stopped.
    return canBeDodged && RollDodgeChance();
}

void PlayerManager::AfterHit() {
    lastGotHitTime = Time::Now();
    if (GetRelicCount(Relic::STEADY_AIM) > 0) {
        CancelInvoke("ProcDamageBonus");
        Invoke("ProcDamageBonus", 2, [this] { ProcDamageBonus(); });
    }
    shakeTween.Kill();
    Camera* cam = RunState::Current().camera;
    if (!cam) return;
    // The holder shakes about its fixed rest, never about wherever another shake (a giant's blow) has
    // just thrown it; a camera without a holder keeps the x it has run to.
    Transform* holder = cam->transform().parent();
    Transform* t = holder ? holder : &cam->transform();
    Vector3 rest = holder ? camera_rig::HOLDER_REST : Vector3{t->localPosition.x, 2, -10};
    t->localPosition = rest;
    shakeTween = TweenShake([rest] { return rest; }, [t](Vector3 v) { t->localPosition = v; }, 0.5f,
                            Vector3{1, 1, 0} * ComfortSettings::ShakeStrength(0.15f), 10);
}

bool PlayerManager::GotHit(double damage, Vector3 bleedPos, float bleedRotation, DamageType damageType,
                           bool canBeDodged, Color) {
    // The striker is taken and cleared before any early return, so an ignored hit cannot be blamed
    // on whoever strikes next.
    const std::optional<EnemyType> by = std::exchange(striker, std::nullopt);
    if (IgnoresHit(canBeDodged)) return false;
    if (HasRelic(Relic::REDUCE_DAMAGE_TAKEN)) damage *= REDUCE_DAMAGE_TAKEN_PERCENTAGE;
    const double before = currentHp;
    // Dodging is passed as false because the roll was already made in IgnoresHit; a second roll
    // would give the archer two chances.
    Character::GotHit(damage, bleedPos, bleedRotation, damageType, false, Color(0, 0, 0, 0));
    CountWound(by, before);
    AfterHit();
    return true;
}

// The same steps as the overload above, for damage without a point of impact, and with no result
// for the caller.
void PlayerManager::GotHit(double damage, DamageType damageType, bool canBeDodged, Color) {
    const std::optional<EnemyType> by = std::exchange(striker, std::nullopt);
    if (IgnoresHit(canBeDodged)) return;
    if (HasRelic(Relic::REDUCE_DAMAGE_TAKEN)) damage *= REDUCE_DAMAGE_TAKEN_PERCENTAGE;
    const double before = currentHp;
    Character::GotHit(damage, damageType, false, Color(0, 0, 0, 0));
    CountWound(by, before);
    AfterHit();
}

void PlayerManager::CountWound(std::optional<EnemyType> by, double hpBefore) {
    // A hit with no known striker gets an index one past the end, which the range check then
    // rejects.
    const auto kind = by ? static_cast<size_t>(*by) : woundsByKind.size();
    if (kind >= woundsByKind.size() || !(currentHp < hpBefore)) return;
    // Counts the health really lost, not the damage dealt: falling from 80 to 65 adds 15. Hits
    // that took nothing are left out and do not replace lastWoundBy.
    woundsByKind[kind] += hpBefore - currentHp;
    lastWoundBy = by;
}

bool PlayerManager::RollDodgeChance() {
    double d = PlayerStats::dodgeChance;
    double h = HasRelic(Relic::HEIGHTENED_SENSES) ? CalculateHeightenedSensesDodgeChance(d) : 0;
    // Acrobat works on the chance left after the other two. With d = 0.2 and h = 0.1 it takes its
    // share of the remaining 0.7, so a share of at most 1 cannot push the total past 1.
    double a = HasRelic(Relic::ACROBAT) ? CalculateAcrobatBonus(d + h) : 0;
    double total = d + h + a;
    bool dodged = total != 0 && total > Random::Value();
    if (SoundManager::instance) SoundManager::instance->PlayDodge();
    return dodged;
}

void PlayerManager::Heal(double amount) {
    currentHp = std::min(maxHp, currentHp + amount);
}

// ---- death and revive -----------------------------------------------------------------------------------

bool PlayerManager::CanBeRevived() const {
    const SaveLoadManager* save = SaveLoadManager::instance;
    // The published run is part of the test because Die notifies it without checking again.
    return save && !save->playerData.isRewardedResurrectionUsed && AdManager::instance &&
           AdManager::instance->IsRewardedAdAvailable() && RunState::Published();
}

void PlayerManager::Die() {
    if (CanBeRevived()) {
        // Not dead yet: the offer decides, and declining it comes back here with the revive used.
        isReviving = true;
        // While isReviving is set, hits are ignored and no new draw can begin.
        RunState::Published()->onReviveOffered.Notify();
        return;
    }
    isReviving = false;
    if (RunState* run = RunState::Published()) run->onPlayerDied.Notify();
    if (tempDrawObject) tempDrawObject->gameObject->SetActive(false);
    if (secondaryDrawArm) secondaryDrawArm->gameObject->SetActive(false);
    isDead = true;
    // The ragdoll takes over first, and then its limbs are thrown and the worn items are fixed to
    // them.
    ActivateRagdoll();
    ExplodePlayerRagdoll();
    if (skeletonAnimation && skeletonAnimation->renderer) skeletonAnimation->renderer->enabled = false;
    if (bowBoneFollower) bowBoneFollower->SetEnabled(false);
    if (bow) bow->Die();
    if (bow) CarryOnLimb(&bow->transform(), "foreArmF");
    // The follower object above the picture is carried, so the picture keeps its offset to the
    // bone.
    if (hat) CarryOnLimb(hat->transform().parent(), "head");
    if (cloakSlot) CarryOnLimb(cloakSlot->parent(), "torso");
    if (armband) CarryOnLimb(armband->transform().parent(), "upperArmF");
    if (SoundManager::instance) SoundManager::instance->PlayDeath();
}

// Fixes an item to the ragdoll limb of the named bone. animatedBones and ragdollBones share their
// index, and the first match ends the search; with no match the item stays where it was.
void PlayerManager::CarryOnLimb(Transform* item, const char* bone) {
    if (!item || !ragdoll || !skeletonAnimation) return;
    int b = skeletonAnimation->skeleton.FindBone(bone);
    for (size_t i = 0; i < ragdoll->animatedBones.size() && i < ragdoll->ragdollBones.size(); ++i) {
        if (ragdoll->animatedBones[i] != b) continue;
        Body* limb = ragdoll->ragdollBones[i];
        // An active follower would keep pulling the item back to the animated bone.
        if (auto* follower = item->gameObject()->GetComponent<BoneFollower>()) follower->SetEnabled(false);
        // The place is stored in the limb's own space and the angle as a difference. An item at
        // 100 degrees on a limb at 90 stores 10, and follows to 160 when the limb turns to 150.
        carriedByRagdoll.push_back({item, limb, limb->GetLocalPoint(Vector2(item->position())),
                                    item->rotation() - limb->GetRotation()});
        return;
    }
}

void PlayerManager::LateUpdate() {
    // The list is filled on death, so this loop does nothing before then.
    for (const Carried& c : carriedByRagdoll) {
        Vector2 p = c.limb->GetWorldPoint(c.localPoint);
        c.item->SetPosition({p.x, p.y, 0});
        c.item->SetRotation(c.limb->GetRotation() + c.localRotation);
    }
}

void PlayerManager::ExplodePlayerRagdoll() {
    if (!ragdoll) return;
    // Picks are removed from a copy, so no limb is thrown twice and partList stays whole. An empty
    // entry still uses up one of the tries.
    std::vector<Part*> pool = partList;
    for (int i = 0; i < RAGDOLL_EXPLOSION_LIMBS && !pool.empty(); ++i) {
        int pick = Random::Range(0, static_cast<int>(pool.size()));
        Part* limb = pool[static_cast<size_t>(pick)];
        pool.erase(pool.begin() + pick);
        if (!limb) continue;
        for (ParticleEffect* blood : limb->bloodParticles) limb->PlayBlood(blood);
        // These joints include those to the limb's children, so the limb comes free at both ends.
        for (HingeJoint* joint : limb->connectedJoints)
            if (joint) joint->SetEnabled(false);
        // Angles between 0 and 180 degrees send the limbs sideways or upwards, not into the
        // ground.
        float angle = static_cast<float>(Random::Range(0, 180));
        Vector2 velocity = Vector2::FromAngle(angle) * Random::Range(2.0f, 8.0f);
        if (Body* rb = limb->ragdollPartRb) {
            rb->SetVelocity(velocity);
            rb->SetAngularVelocity(static_cast<float>(Random::Range(-50, 50)));
        }
    }
}

void PlayerManager::Revive() {
    isReviving = false;
    Time::timeScale = 1;
    currentStamina = 100;
    currentHp = maxHp;
    // Hits are ignored from here on, and the call that ends this is due in 3 seconds.
    isInvulnerable = true;
    if (invulEffect) invulEffect->SetActive(true);
    Invoke("FinishInvulnerable", 3, [this] { FinishInvulnerable(); });
    if (SoundManager::instance) SoundManager::instance->PlayRevive();
}

// ---- looks ----------------------------------------------------------------------------------------------

void PlayerManager::ActivateDeathEffect() {
    // Gives the ragdoll, bow, hat, armband and blood the death look and hides the bow strings.
    // DeactivateDeathEffect undoes the same set, so a renderer added to one belongs in the other
    // too.
    if (ragdoll) ragdoll->ActivateDeathEffect();
    if (bow && bow->bowVisual && bow->bowVisual->sr) {
        bow->bowVisual->sr->material = Material::RedDeath;
        bow->bowVisual->sr->SetSortingLayer("DeathEffectRed");
    }
    if (bow)
        for (LineRenderer* s : bow->strings)
            if (s) s->enabled = false;
    for (Renderer* r : {static_cast<Renderer*>(hat), static_cast<Renderer*>(armband)})
        if (r) {
            r->material = Material::RedDeath;
            r->SetSortingLayer("DeathEffectRed");
        }
    SetBloodLook(Material::RedDeath, "DeathEffectRed");
}

void PlayerManager::DeactivateDeathEffect() {
    if (ragdoll) ragdoll->DeactivateDeathEffect();
    if (bow && bow->bowVisual && bow->bowVisual->sr) {
        bow->bowVisual->sr->material = Material::Normal;
        // The layers restored here must match those chosen when the objects were built: Player for
        // the equipment and Blood for the particles.
        bow->bowVisual->sr->SetSortingLayer("Player");
    }
    if (bow)
        for (LineRenderer* s : bow->strings)
            if (s) s->enabled = true;
    for (Renderer* r : {static_cast<Renderer*>(hat), static_cast<Renderer*>(armband)})
        if (r) {
            r->material = Material::Normal;
            r->SetSortingLayer("Player");
        }
    SetBloodLook(Material::Normal, "Blood");
}

void PlayerManager::SetBloodLook(Material material, const char* layer) {
    auto set = [&](ParticleEffect* blood) {
        if (!blood || !blood->renderer) return;
        blood->renderer->material = material;
        blood->renderer->SetSortingLayer(layer);
    };
    set(bloodParticle);
    // Limb blood hangs under the ragdoll object, so it is reached through the parts.
    for (Part* part : partList)
        if (part)
            for (ParticleEffect* blood : part->bloodParticles) set(blood);
}

void PlayerManager::ActivateLaserEffect() {
    // The laser effect is authored looping.
    if (laserEffect) laserEffect->Play();
}

void PlayerManager::DeactivateLaserEffect() {
    if (laserEffect) laserEffect->Stop();
}

void PlayerManager::ProcDamageBonus() {
    if (!damageBoostEffect) return;
    // Switching off first makes the object become enabled anew, which restarts the flash's timer
    // even when it is still showing.
    damageBoostEffect->SetActive(false);
    damageBoostEffect->SetActive(true);
}

void PlayerManager::ShowPowerShotEffect() {
    if (!powerShotEffectObject) return;
    // Off and on again restarts the glow; it then stays lit until the next state change.
    powerShotEffectObject->SetActive(false);
    powerShotEffectObject->SetActive(true);
}

namespace {
// The equipped item's picture on `picture` (hiding the rig's own look in `slot`), or the rig's look.
void ShowEquipment(SkeletonAnimation* anim, Renderer* picture, int slotIndex, const char* slot,
                   const char* path) {
    auto* shape = dynamic_cast<ShapeRenderer*>(picture);
    // Without a shape renderer or a save manager both the picture and the rig's own look are left
    // alone.
    if (!shape || !SaveLoadManager::instance) return;
    const ItemPtr& item =
        SaveLoadManager::instance->playerItemData.equippedItems[static_cast<size_t>(slotIndex)];
    // Cleared first, so an earlier picture cannot remain under the new one or show when there is
    // no item.
    shape->mesh.Clear();
    // The rig's look is replaced only after the drawing has succeeded, so a missing item or
    // picture leaves the rig's own version visible.
    if (!item || !ItemArt::DrawResource(std::string(path) + item->itemSpriteName, shape->mesh)) {
        shape->enabled = false;
        return;
    }
    shape->enabled = true;
    if (anim) anim->skeleton.SetAttachment(slot, "");
}
}  // namespace

void PlayerManager::EquipCloak() {
    if (!SaveLoadManager::instance || !cloakSlot) return;
    const ItemPtr& item = SaveLoadManager::instance->playerItemData.equippedItems[1];
    // With nothing equipped the rig's own cloak stays as it is.
    if (!item) return;
    cloak = CreateCloak(item->itemSpriteName);
    cloak->Equip(cloakSlot);
    if (skeletonAnimation) skeletonAnimation->skeleton.SetAttachment("cloak", "");
}
void PlayerManager::EquipHat() {
    ShowEquipment(skeletonAnimation, hat, 2, "hat", "ItemGraphics/Hats/");
}
void PlayerManager::EquipArmband() {
    ShowEquipment(skeletonAnimation, armband, 3, "armband", "ItemGraphics/Armbands/");
}

// ---- relic formulas -------------------------------------------------------------------------------------

float PlayerManager::CalculateEnrageMultiplier() const {
    // Rises from 0 at full health to 1 at the enrage threshold and stays there below it. If the
    // threshold were 0.5, 75 of 100 health would give 0.25 / 0.5 = 0.5. The early return avoids
    // dividing by a zero maximum.
    if (maxHp <= 0) return 0;
    float ratio = static_cast<float>(currentHp) / static_cast<float>(maxHp);
    return std::min((1 - ratio) / (1 - ENRAGE_HP_PERCENTAGE), 1.0f);
}

double PlayerManager::CalculateSeeRedDamageBonus(double x) const {
    // Nothing is added at full health; the whole bonus applies from the enrage threshold down.
    return CalculateEnrageMultiplier() * x * SEE_RED_BONUS;
}
double PlayerManager::CalculateSteadyAimDamageBonus(double x) const {
    return x * STEADY_AIM_BONUS;
}
double PlayerManager::CalculateDamageBoostBonus(double x) const {
    return x * DAMAGE_BOOST_BONUS;
}
double PlayerManager::CalculateSharpEyeBonus() const {
    // A fixed amount, unlike the neighbouring formulas that scale the value they are given.
    return SHARP_EYE_BONUS;
}
double PlayerManager::CalculateCriticalDamageBoostBonus(double x) const {
    return x * CRITICAL_DAMAGE_BOOST_BONUS;
}
double PlayerManager::CalculateHeadshotDamageBoostBonus(double x) const {
    return x * HEADSHOT_DAMAGE_BOOST_BONUS;
}
double PlayerManager::CalculateAdrenalineRushBonusRegen(double x) const {
    return x * ADRENALINE_RUSH_BONUS * CalculateEnrageMultiplier();
}
double PlayerManager::CalculateMarathonerBonus(double x) const {
    return x * MARATHON_BONUS;
}
double PlayerManager::CalculateHeightenedSensesDodgeChance(double d) const {
    // Takes a share of the chance still missing. With a bonus of 0.5 at full enrage, d = 0.2 gives
    // 0.8 * 0.5 = 0.4 on top.
    return (1 - d) * HEIGHTENED_SENSES_BONUS * CalculateEnrageMultiplier();
}
double PlayerManager::CalculateAcrobatBonus(double d) const {
    // The caller passes the dodge chance with heightened senses already added, so the order of the
    // two matters.
    return (1 - d) * ACROBAT_BONUS;
}
