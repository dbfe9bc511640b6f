/*
 * Drives a boss through a queue of attacks as a state machine. After a second in IDLE,
 * StartNewAction takes the next code, and ChangeState does the old state's exit work and the new
 * state's entry work. Update then steps the orbs and the laser by time, while animation events
 * carry missiles, strikes and teleports forward; both share attackStage and stateStartTime, which
 * ChangeState resets. Hits also wear down shieldAmount, and breaking it cuts the laser or the orb
 * ritual short. Die goes back to IDLE and, unless the archer has fallen, hands over to
 * DeathRoutine.
 */
#include "enemies/warlock.h"

#include <algorithm>

#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/run_state.h"
#include "enemies/dark_orb.h"
#include "enemies/enemy_roster.h"
#include "enemies/magic_missile.h"
#include "enemies/phantom_blade_collider.h"
#include "enemies/pool_manager.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"

using namespace platform;

namespace {
// Where the boss floats, and where its shadow strike lands, relative to the archer.
const Vector3 HOME_OFFSET{8.6f, 1.2f, 0};
const Vector3 STRIKE_OFFSET{1, 0.2f, 0};
// The speech bubble sits this far above the head, in screen units.
// Left of the head, where the bubble's tail reaches it.
const Vector3 DIALOGUE_OFFSET{-110, 20, 0.01f};
constexpr float GHOST_ALPHA = 0.3f;
constexpr float GLOW_ALPHA = 0.8f;

// The lowest chapter whose volley may grow from `stage` missiles to one more (a volley of 3, 4, 5, ...).
int ChapterForMissile(int stage) {
    constexpr int need[] = {1, 1, 1, 2, 3, 4};
    // In chapter 1 stages 0, 1 and 2 pass, which makes three missiles. A stage outside the table
    // gets 1000, a bar no lower chapter clears.
    return stage >= 0 && stage < 6 ? need[stage] : 1000;
}

// Lands exactly on the target instead of passing it: 0.95 towards 1 by 0.1 gives 1. StepDarkOrbs
// relies on this when it waits for a scale of 0.
float Towards(float value, float target, float maxStep) {
    if (value < target) return std::min(target, value + maxStep);
    return std::max(target, value - maxStep);
}

void SetUniformScale(Transform* t, float s) {
    if (t) t->localScale = {s, s, s};
}
}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------------

void Warlock::Start() {
    Enemy::Start();
    if (SoundManager::instance) SoundManager::instance->PlayWizardTeleport();
    if (Image* fill = RunState::Current().bossHpFill) fill->fillAmount = 1;
    if (Image* fill = RunState::Current().bossShieldFill) fill->fillAmount = 1;
    if (darkOrbContainer) darkOrbContainer->gameObject()->SetActive(false);
    if (laser) laser->gameObject->SetActive(false);
    if (laserEffect) laserEffect->Stop();
    totalAttackCount = 0;
    // Read once here, ahead of the orb layout that depends on it; Restart does not read it again.
    // Without a save manager the boss behaves as in chapter 1.
    chapter = SaveLoadManager::instance ? SaveLoadManager::instance->playerData.currentChapter : 1;
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
    // The upper bound is excluded, so this gives -1 or 1.
    side = 2 * Random::Range(0, 2) - 1;
    // Two orbs in the first chapters, a triangle of three in chapter 3, all four from chapter 4.
    if (chapter == 3) {
        // The corners lie 1.4 from the centre and 120° apart, so the three orbs circle evenly.
        const Vector3 triangle[] = {{-1.4f, 0, 0}, {0.7f, -1.212f, 0}, {0.7f, 1.212f, 0}};
        for (int i = 0; i < 3; ++i)
            if (darkOrbs[i]) darkOrbs[i]->transform().localPosition = triangle[i];
    }
    int shown = chapter >= 4 ? 4 : chapter == 3 ? 3 : 2;
    for (int i = 0; i < 4; ++i)
        if (darkOrbs[i]) darkOrbs[i]->gameObject->SetActive(i < shown);
}

void Warlock::Restart() {
    Enemy::Restart();
    totalAttackCount = 0;
    attackQueue.clear();
    // Set directly rather than through ChangeState, so no exit or entry work runs. Update does
    // nothing for SPAWNING; a "teleport" event with value 2 brings the boss home and into IDLE.
    currentState = State::SPAWNING;
    shieldAmount = 0;
    ghost = false;
    ShowShield();
}

// ---- actions --------------------------------------------------------------------------------------------

void Warlock::DecideNextMoveSet() {
    attackQueue.clear();
    // 1 and then 2 ... 2 + min(2, chapter − 1): missiles, orbs, wizards, laser as the chapters go on.
    std::array<int, 4> candidates{};
    int count = 0;
    candidates[count++] = MAGIC_MISSILE_ACTION;
    for (int a = DARK_ORBS_ACTION; a <= DARK_ORBS_ACTION + std::clamp(chapter - 1, 0, 2); ++a)
        candidates[count++] = a;
    // Chapter 1 has 2 candidates and 2 picks, chapter 2 has 3 and 3, later ones 4 and 4. So each
    // candidate is drawn once per set and the draw below never runs on an empty range. Change this
    // together with the clamp above, which also keeps the candidates within the array's four
    // places.
    const int picks = std::min(chapter + 1, 4);
    for (int picked = 0; picked < picks;) {
        // Each third entry is a shadow strike and does not use up a pick. The count runs on
        // between sets: chapter 1 first queues entries 1 and 2, and its next set opens with the
        // strike as entry 3.
        totalAttackCount += 1;
        if (totalAttackCount % 3 == 0) {
            attackQueue.push_back(SHADOW_STRIKE_ACTION);
            continue;
        }
        int i = Random::Range(0, count);
        attackQueue.push_back(candidates[i]);
        // Closes the gap the pick left, so that it cannot be drawn twice in a set: from {1, 2, 3},
        // picking index 0 leaves {2, 3}.
        std::copy(candidates.begin() + i + 1, candidates.begin() + count, candidates.begin() + i);
        --count;
        ++picked;
    }
}

void Warlock::StartNewAction() {
    // A new set is drawn only when the last one has been used up.
    if (attackQueue.empty()) DecideNextMoveSet();
    if (attackQueue.empty()) return;
    int code = attackQueue.front();
    attackQueue.erase(attackQueue.begin());
    switch (code) {
        case SHADOW_STRIKE_ACTION:
            ChangeState(State::SHADOWSTRIKE);
            break;
        case MAGIC_MISSILE_ACTION:
            ChangeState(State::MAGICMISSILE);
            PlayOnce("MagicMissileStart");
            // Only the first cast is queued here; the "magicMissile" event with value 2 starts
            // each further one.
            if (skeletonAnimation) skeletonAnimation->state.AddAnimation("MagicMissileCast", false, 0);
            break;
        case DARK_ORBS_ACTION:
            ChangeState(State::DARKORBS);
            PlayOnce("OrbRitual");
            break;
        case SPAWN_WIZARD_ACTION:
            ChangeState(State::SPAWNWIZARD);
            break;
        case LASER_ACTION:
            ChangeState(State::LASER);
            break;
        default:
            ChangeState(State::SPAWNSIPHONORB);
            break;
    }
}

// Until the last line currentState still names the state being left, which is how the exit work
// below knows what to undo. The timer and the stage restart with each change, so values a caller
// wants in them must be set after this call.
void Warlock::ChangeState(State newState) {
    stateStartTime = Time::Now();
    attackStage = 0;
    // All ways out of the laser pass through here, whether its shield broke or the boss died, so
    // beam, effects and sound end together.
    if (currentState == State::LASER) {
        if (PlayerManager::instance) PlayerManager::instance->DeactivateLaserEffect();
        if (laser) laser->gameObject->SetActive(false);
        if (laserEffect) laserEffect->Stop();
        if (SoundManager::instance) SoundManager::instance->StopLaserLoop();
    }
    if (currentState == State::SHADOWSTRIKE) FadeGlow(GLOW_ALPHA);
    RunState* run = RunState::Published();
    switch (newState) {
        case State::SHADOWSTRIKE:
            FadeGlow(0);
            PlayOnce("ShadowStrike");
            break;
        case State::DARKORBS:
            if (SoundManager::instance) SoundManager::instance->PlayDarkOrbsSpawn();
            shieldAmount = finalMaxHp * DARK_ORB_SHIELD_PERCENTAGE;
            UpdateBars();
            if (darkOrbContainer) {
                // Shrunk to nothing before being shown, so the orbs grow in from StepDarkOrbs
                // rather than appear at full size.
                SetUniformScale(darkOrbContainer, 0);
                darkOrbContainer->gameObject()->SetActive(true);
            }
            break;
        case State::SPAWNWIZARD:
            if (run) {
                run->onSpawnRequested.Notify(EnemyType::WIZARD, false, true);
                if (chapter >= 3) run->onSpawnRequested.Notify(EnemyType::WIZARD, false, true);
            }
            ChangeState(State::IDLE);
            break;
        case State::LASER:
            if (SoundManager::instance) SoundManager::instance->PlayLaserLoop();
            shieldAmount = finalMaxHp * LASER_SHIELD_PERCENTAGE;
            UpdateBars();
            // StepLaser raises this from 1 to 5. The widths are zeroed below so the beam does not
            // show its last width when it is switched on.
            laserPower = 1;
            if (PlayerManager::instance) PlayerManager::instance->ActivateLaserEffect();
            if (laser) {
                laser->width = 0;
                if (laser->lineRenderer) laser->lineRenderer->startWidth = laser->lineRenderer->endWidth = 0;
                laser->gameObject->SetActive(true);
            }
            if (laserEffect) laserEffect->Play();
            break;
        default:
            break;
    }
    // For SPAWNWIZARD this overwrites the IDLE of the inner change: it idles through its own 1 s.
    currentState = newState;
}

// ---- per frame ------------------------------------------------------------------------------------------

void Warlock::Update() {
    if (isDead) {
        // A boss killed during the orb ritual still draws its orbs in, from full size in a quarter
        // of a second. Nothing else runs once it is dead.
        if (darkOrbContainer && darkOrbContainer->localScale.x > 0)
            SetUniformScale(darkOrbContainer,
                            Towards(darkOrbContainer->localScale.x, 0, 4 * Time::deltaTime));
        return;
    }
    Enemy::Update();
    // Once the run is finished the base update still happens, but no attack moves on.
    if (RunState::Current().isFinished) return;
    const float t = Time::Now() - stateStartTime;
    switch (currentState) {
        case State::IDLE:
            if (t > 1) StartNewAction();
            break;
        case State::SHADOWSTRIKE:
            // The "shadowStrike" event with value 4 sets stage 1. The second is counted from the
            // start of the strike, not from that event, and stage 3 keeps "Spawn" from being
            // started again on each frame.
            if (attackStage == 1) {
                attackStage = 2;
            } else if (attackStage == 2 && t > 1) {
                PlayOnce("Spawn");
                attackStage = 3;
            }
            break;
        case State::DARKORBS:
            StepDarkOrbs(t);
            break;
        case State::LASER:
            StepLaser(t);
            break;
        case State::SPAWNWIZARD:
        case State::SPAWNSIPHONORB:
            // With the second in IDLE that follows, about 2 s pass before the next action.
            if (t > 1) ChangeState(State::IDLE);
            break;
        default:  // SPAWNING and MAGICMISSILE are driven by animation events
            break;
    }
}

void Warlock::StepDarkOrbs(float t) {
    if (!darkOrbContainer) return;
    // 40° a second in chapters 1–2, 80° from chapter 3.
    const float speed = 40.0f * static_cast<float>(std::min(4, chapter) / 3 + 1);
    // The whole-number division above makes the step: 2 / 3 + 1 is 1, while 3 / 3 + 1 is 2.
    darkOrbContainer->localRotation += Time::deltaTime * speed;
    float scale = darkOrbContainer->localScale.x;
    // Stage 0 grows the orbs to full size in half a second, then holds until the "orbRitual" event
    // sets stage 1 or a broken shield jumps straight to stage 2, in which case the orbs never
    // attack.
    if (attackStage == 0 && scale < 1) {
        SetUniformScale(darkOrbContainer, Towards(scale, 1, 2 * Time::deltaTime));
    } else if (attackStage == 1) {
        for (DarkOrb* orb : darkOrbs)
            if (orb && orb->gameObject->activeSelf()) orb->Attack(false);
        // The shield goes once the orbs are launched. Stage 1 lasts a single frame, and the timer
        // restarts so that stage 2 waits a second before drawing the orbs in.
        shieldAmount = 0;
        UpdateBars();
        attackStage = 2;
        stateStartTime = Time::Now();
    } else if (attackStage == 2 && t > 1) {
        if (scale > 0) SetUniformScale(darkOrbContainer, Towards(scale, 0, 4 * Time::deltaTime));
        // The scale is read afresh, so the state ends on the very frame the orbs vanish.
        if (darkOrbContainer->localScale.x <= 0) {
            darkOrbContainer->gameObject()->SetActive(false);
            ChangeState(State::IDLE);
        }
    }
}

void Warlock::StepLaser(float t) {
    laserPower = std::min(laserPower + Time::deltaTime / 3, 5.0f);  // full power after 12 s
    if (laser) laser->width = laserPower / 3;
    // Without an effect this passes null, which SetUniformScale ignores.
    SetUniformScale(laserEffect ? &laserEffect->transform() : nullptr, laserPower * 0.12f);
    PlayerManager* player = PlayerManager::instance;
    if (player && player->laserEffect) SetUniformScale(&player->laserEffect->transform(), laserPower * 0.4f);
    if (t <= 0.5f) return;
    // In this state the timer is the damage clock: restarting it here gives a tick about every
    // half second, so t does not tell how long the laser has been on.
    stateStartTime = Time::Now();
    if (player) {
        player->BlameNextHit(type);
        // 0.5 / 5 is 0.1, so a tick deals a tenth of the laser's damage share at power 1 and half
        // of it at power 5.
        player->GotHit(finalDamage * LASER_DAMAGE_PERCENTAGE * 0.5 / 5 * laserPower, DamageType::EXPLOSION,
                       false, Color(0, 0, 0, 0));
    }
}

// ---- animation events -----------------------------------------------------------------------------------

void Warlock::OnAnimationEvent(const EventKey& e) {
    // Events from animations that play on after death, such as "Escape", must not start a state
    // again.
    if (isDead) return;
    const int v = e.intValue;
    if (e.name == "teleport") {
        if (v == 1) {
            Teleport(STRIKE_OFFSET);
        } else if (v == 2) {
            Teleport(HOME_OFFSET);
            // When this ends a shadow strike, the change also fades the glow back in.
            ChangeState(State::IDLE);
            PlayIdle();
            SetGhost(false);
        }
    } else if (e.name == "magicMissile") {
        if (v == 1) {
            ReleaseMissile();
        } else if (v == 2) {
            // attackStage counts the missiles released: 3 in chapter 1, 4 in chapter 2, 5 from
            // chapter 3. This limit must agree with ChapterForMissile: if ReleaseMissile refused a
            // missile earlier, the stage would never reach this number and the cast would repeat
            // without end.
            if (attackStage == static_cast<float>(std::min(chapter + 2, 5))) {
                ChangeState(State::IDLE);
                if (skeletonAnimation) skeletonAnimation->state.AddAnimation("Idle", true, 0.5f);
            } else {
                PlayOnce("MagicMissileCast");
            }
        }
    } else if (e.name == "shadowStrike") {
        if (v == 0) {
            if (SoundManager::instance) SoundManager::instance->PlayWizardTeleport();
            SetGhost(true);
        } else if (v == 1) {
            SetGhost(false);
        } else if (v == 2) {
            if (slashEffect) slashEffect->Play();
            if (SoundManager::instance) {
                SoundManager::instance->PlayPhantombladeSwing();
                SoundManager::instance->PlayPhantombladeHit();
            }
            if (PlayerManager* player = PlayerManager::instance) {
                Vector3 at =
                    player->centerPoint ? player->centerPoint->position() : player->transform().position();
                player->BlameNextHit(type);
                // The event alone deals the strike, with no test of distance here; the archer can
                // still dodge it.
                player->GotHit(finalDamage * SHADOWSTRIKE_DAMAGE_PERCENTAGE, at,
                               static_cast<float>(Random::Range(180, 220)), DamageType::NORMAL, true,
                               Color(0, 0, 0, 0));
            }
        } else if (v == 3) {
            ChangeState(State::IDLE);
        } else if (v == 4) {
            attackStage = 1;  // the strike is over: the way home begins
        }
    } else if (e.name == "orbRitual") {
        if (v == 1)
            attackStage = 1;
        else
            PlayIdle();
    }
}

void Warlock::ReleaseMissile() {
    const int stage = static_cast<int>(attackStage);
    if (chapter < ChapterForMissile(stage)) return;
    // Counted before the pool is asked, so a volley comes to its end even when no missile can be
    // had.
    attackStage += 1;
    if (!PoolManager::instance) return;
    Vector3 at = (magic ? magic->transform().position() : transform().position()) + Vector3{-0.5f, 0, 0};
    if (magic) magic->Play();
    if (MagicMissile* missile = PoolManager::instance->GetMagicMissile(at))
        missile->Initialize(side, finalDamage * MAGIC_MISSILE_DAMAGE_PERCENTAGE, this);
    // Missiles alternate sides, and the side carries over: after a volley of 1, -1, 1 the next one
    // opens with -1.
    side = -side;
    stateStartTime = Time::Now();
    if (SoundManager::instance) SoundManager::instance->PlayMagicMissileCast();
}

void Warlock::Teleport(Vector3 relativePosition) {
    // A running shake keeps writing positions around the old place and would pull the boss back
    // there after the jump.
    gotHitTween.Kill();
    if (teleportOut) {
        // Placed before the move, so the departure shows where the boss was; the arrival effect
        // plays after it.
        teleportOut->transform().SetPosition(transform().position() + Vector3{0, 1.2f, 0});
        teleportOut->Play();
    }
    transform().SetPosition(PlayerPosition() + relativePosition);
    if (teleportIn) teleportIn->Play();
}

// ---- hits and the shield --------------------------------------------------------------------------------

bool Warlock::GotHit(double amount, Vector3 bleedPos, float bleedRotation, DamageType damageType,
                     bool canBeDodged, Color fadeColor) {
    Enemy::GotHit(amount, bleedPos, bleedRotation, damageType, canBeDodged, fadeColor);
    ShakeBody();
    // The shield does not reduce the damage: the full amount goes to the base class and is then
    // taken off the shield as well. The bars come last, once both have changed.
    ShieldGotHit(amount);
    UpdateBars();
    return true;
}

void Warlock::GotHit(double amount, DamageType damageType, bool canBeDodged, Color fadeColor) {
    Enemy::GotHit(amount, damageType, canBeDodged, fadeColor);
    ShieldGotHit(amount);
    UpdateBars();
}

// Only the laser and the growing or waiting orbs (stage 0) have a shield to break. A hit that
// brings it to exactly 0 breaks it.
void Warlock::ShieldGotHit(double amount) {
    if (currentState == State::LASER) {
        shieldAmount -= amount;
        if (shieldAmount > 0) return;
        shieldAmount = 0;
        ChangeState(State::IDLE);
        PlayIdle();
    } else if (currentState == State::DARKORBS && attackStage == 0) {
        shieldAmount -= amount;
        if (shieldAmount > 0) return;
        shieldAmount = 0;
        // Skips stage 1, the one in which the orbs attack.
        attackStage = 2;
        stateStartTime = Time::Now() - 1;  // the orbs withdraw at once
        PlayIdle();
    }
}

void Warlock::UpdateBars() {
    ShowShield();
    // Guards the divisions below before finalMaxHp has a value.
    if (finalMaxHp <= 0) return;
    const RunState& run = RunState::Current();
    // The shield shows as the strip between the two fills. With 80 health of 100 and a shield of
    // 30, the health bar fills to 0.5 and the shield bar to 0.8. A shield larger than the health
    // left gives 0, not a negative fill.
    if (run.bossHpFill)
        run.bossHpFill->fillAmount =
            static_cast<float>(std::max(0.0, (currentHp - shieldAmount) / finalMaxHp));
    if (run.bossShieldFill)
        run.bossShieldFill->fillAmount = static_cast<float>(std::max(0.0, currentHp / finalMaxHp));
}

// ---- death ----------------------------------------------------------------------------------------------

void Warlock::OnDisable() {
    Enemy::OnDisable();
    // Hiding the boss in mid-laser does not go through ChangeState, so the looping sound has to be
    // stopped here.
    if (currentState == State::LASER && SoundManager::instance) SoundManager::instance->StopLaserLoop();
}

void Warlock::Die() {
    if (isDead) return;
    // Goes directly to Character::Die, past the Enemy class; the roster hears of the death later,
    // from DeathRoutine.
    Character::Die();
    if (pbc) pbc->gameObject->SetActive(false);
    if (PlayerManager::instance) PlayerManager::instance->DeactivateLaserEffect();
    if (RunState* run = RunState::Published()) {
        // Set before the notice goes out, so its listeners already find the boss defeated.
        run->isBossDefeated = true;
        run->onKillAllRequested.Notify();
    }
    // Runs the exit work of whatever state the boss died in.
    ChangeState(State::IDLE);
    PlayIdle();
    ghost = true;
    shieldAmount = 0;
    UpdateBars();
    // The archer's fall kills the field before its own death is complete: its health tells it first.
    PlayerManager* player = PlayerManager::instance;
    if (player && (player->isDead || player->currentHp <= 0)) {
        PlayOnce("Escape");
        return;
    }
    // The last words wait their turn among the stage covers. The final function tells when they
    // are over; its second half covers a boss hidden after it began to speak but before
    // lastWordsDone was set. With no published run the routine starts at once.
    if (RunState* run = RunState::Published())
        run->covers.Queue(
            StageCover::LastWords, [this] { StartCoroutine(DeathRoutine()); },
            [this] { return lastWordsDone || (lastWordsSpoken && !gameObject->activeInHierarchy()); });
    else
        StartCoroutine(DeathRoutine());
}

Routine Warlock::DeathRoutine() {
    lastWordsSpoken = true;
    co_await WaitForSeconds{0.1f};
    // The run is looked up again after each wait, since it may have gone in the meantime.
    if (RunState* run = RunState::Published()) {
        run->onDialogueFollow.Notify(head ? &head->transform : &transform(), DIALOGUE_OFFSET);
        run->onDialogueOpen.Notify(LanguageManager::Localize("bossDialog1"), true, 1.5f, 0);
    }
    co_await WaitForSeconds{1.6f};
    if (RunState* run = RunState::Published())
        run->onDialogueOpen.Notify(LanguageManager::Localize("bossDialog2"), true, 3, 0.04f);
    co_await WaitForSeconds{3};
    PlayOnce("Escape");
    // The roster is told 4.7 s into the routine (0.1 + 1.6 + 3), and the boss is hidden 1.5 s
    // later.
    if (EnemyRoster* roster = EnemyRoster::Published()) roster->onEnemyDied.Notify(this);
    co_await WaitForSeconds{1.5f};
    // Set before hiding the object, so the end of the speech is on record whatever deactivation
    // does to this routine.
    lastWordsDone = true;
    gameObject->SetActive(false);
}

// ---- looks ----------------------------------------------------------------------------------------------

void Warlock::ShakeBody() {
    // A hit while the last hit's shake runs shakes about the place the first one left, not the shaken one.
    if (!gotHitTween.IsActive()) gotHitRest = transform().position();
    // Must follow the test above, since a killed tween would no longer count as active and the
    // shaken position would be stored as the resting one.
    gotHitTween.Kill();
    const Vector3 rest = gotHitRest;
    gotHitTween = TweenShake([rest] { return rest; }, [this](Vector3 p) { transform().SetPosition(p); },
                             0.25f, {0.1f, 0.1f, 0}, 100);
}

void Warlock::FadeGlow(float alpha) {
    // Ends the earlier fade so that two tweens never write the same colour.
    glowTween.Kill();
    if (!glow) return;
    Renderer* g = glow;
    Renderer* sword = swordGlow;
    glowTween = TweenTo([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, 0.5f)
                    .OnUpdate([g, sword] {
                        // The sword has no tween of its own; it copies the glow's whole colour at
                        // each update.
                        if (sword) sword->color = g->color;
                    });
}

void Warlock::SetGhost(bool on) {
    ghost = on;
    ApplyTint(on ? color.WithAlpha(GHOST_ALPHA) : color);
}

void Warlock::ShowShield() {
    // Needs a refresh whenever shieldAmount changes, which is why UpdateBars and Restart call it.
    if (shieldBubble) shieldBubble->gameObject->SetActive(shieldAmount > 0 && !isDead);
}

void Warlock::PlayOnce(const char* animation) {
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation(animation, false);
}

void Warlock::PlayIdle() {
    if (skeletonAnimation) skeletonAnimation->state.SetAnimation("Idle", true);
}
