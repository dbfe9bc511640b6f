#include "autoplay/autoplay_archer.h"

#include <algorithm>
#include <cmath>

#include "combat/arrow.h"
#include "combat/bow.h"
#include "combat/custom_physics_manager.h"
#include "combat/part.h"
#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_roster.h"
#include "enemies/pool_manager.h"
#include "flow/master_manager.h"
#include "items/player_stats.h"
#include "platform/collider.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/skeleton_animation.h"
#include "platform/skeleton_data.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

namespace {

/// A drag a little past full power, so that a shaky hand still draws fully.
constexpr float PULL_SCREEN_FRACTION = 0.105f;
/// Frames the string is held before the aim is corrected from the nocked arrow, at full skill.
constexpr int STEADY_HOLD_FRAMES = 12;
/// Seconds between a release and the next press.
constexpr double SHOT_PAUSE = 0.15;

bool Shown(const Component* c) {
    return c && c->gameObject && c->gameObject->activeInHierarchy();
}

/// The nearest living enemy a player could hit from `playerX`.
Enemy* NearestTarget(float playerX) {
    Enemy* best = nullptr;
    for (Enemy* e : EnemyRoster::Current().LivingEnemies()) {
        if (!e || e->isDead || !e->gameObject->activeInHierarchy()) continue;
        float x = e->transform().position().x;
        if (x > playerX + stage_rules::ARROW_HIT_MIN_DISTANCE - 0.3f) continue;
        if (!best || x < best->transform().position().x) best = e;
    }
    return best;
}

/// The middle of the head's collider (the head bone itself sits at the neck).
Vector2 HeadOf(Enemy* e) {
    const auto& pieces = e->skeletonAnimation->data->ragdoll;
    for (Part* p : e->partList)
        if (p->isHead && p->collider && p->collider->body)
            for (const auto& piece : pieces)
                if (piece.bone == p->bone) return p->collider->body->GetWorldPoint(piece.center);
    return Vector2(e->transform().position()) + Vector2{0, 1.5f};
}

/// The centre of the screen, in pixels from the bottom-left, where every drag starts.
Vector2 Grip() {
    return {0.5f * static_cast<float>(Screen::width), 0.5f * static_cast<float>(Screen::height)};
}

}  // namespace

AutoplayArcher::AutoplayArcher(AutoplaySettings s)
    : meta(s.metaPolicy), settings(std::move(s)), rng(settings.seed) {
    settings.skill = std::clamp(settings.skill, 0.0f, 1.0f);
}

float AutoplayArcher::AimAngle(Vector2 from, Vector2 target, Vector2 targetVelocity, float speed, float g) {
    // Raising the bow moves the arrow from passing under the target to passing over it twice: first on the
    // flat arc, then on the lob. A player takes the flat one, which is quicker and forgives a wrong lead; a
    // target no arc reaches gets the angle that misses it least. Steep angles reach a caster high overhead.
    float best = 10, bestMiss = 1e9f, lastMiss = 0, lastAngle = 0;
    bool haveLast = false;
    for (float a = -30; a <= 80; a += 0.25f) {
        float vx = speed * std::cos(a * DEG2RAD), vy = speed * std::sin(a * DEG2RAD);
        if (vx - targetVelocity.x <= 0.1f) {
            haveLast = false;
            continue;
        }
        float t = (target.x - from.x) / (vx - targetVelocity.x);
        float miss = from.y + vy * t + 0.5f * g * t * t - target.y;
        if (haveLast && lastMiss < 0 && miss >= 0) return -lastMiss < miss ? lastAngle : a;
        if (std::fabs(miss) < bestMiss) {
            bestMiss = std::fabs(miss);
            best = a;
        }
        lastMiss = miss;
        lastAngle = a;
        haveLast = true;
    }
    return best;
}

void AutoplayArcher::Step(Host& host) {
    if (tapPending) {
        host.Inject(InputEvent::Kind::Release, tapAt);
        tapPending = false;
        return;
    }
    if (meta.Busy()) {
        meta.Step(host, settings.startRuns);
        return;
    }
    if (phase != Phase::Free) {
        StepShot(host);
        return;
    }
    if (StepScreens(host)) return;
    StepShot(host);
}

void AutoplayArcher::Tap(Host& host, const Component* element) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    tapAt = rt->WorldRect().center() * Canvas::ScaleFactor();
    host.Inject(InputEvent::Kind::Press, tapAt);
    tapPending = true;
}

bool AutoplayArcher::StepScreens(Host& host) {
    if (MasterManager::instance && MasterManager::instance->IsSwitching()) return true;
    // The relic offer between stages.
    if (auto* ui = IngameUIManager::instance; ui && Shown(ui->relicSelectionCanvasGroup) &&
                                              ui->relicSelectionCanvasGroup->interactable &&
                                              ui->offeredRelics.size() == ui->relicImages.size()) {
        int pick = settings.relicPolicy.Choose(ui->offeredRelics, rng);
        const Image* icon = ui->relicImages[static_cast<size_t>(pick)];
        if (icon && icon->transform().parent()) {
            Tap(host, icon->transform().parent()->gameObject()->GetComponent<Button>());
            relicsTaken++;
        }
        return true;
    }
    return meta.Step(host, settings.startRuns);
}

float AutoplayArcher::NoisyAngle(float angle) {
    return angle + aimError;
}

Vector2 AutoplayArcher::PullFor(float angle) const {
    return Grip() - Vector2::FromAngle(angle) * (PULL_SCREEN_FRACTION * static_cast<float>(Screen::width));
}

void AutoplayArcher::StepShot(Host& host) {
    const RunState& run = RunState::Current();
    PlayerManager* player = PlayerManager::instance;
    const float clumsiness = 1.0f - settings.skill;
    switch (phase) {
        case Phase::Free: {
            if (!player || !player->isReady || player->isDead || run.isFinished || run.inStageTransition ||
                run.isGamePaused || Time::unscaledTime < nextShot)
                return;
            if (player->currentState != PlayerManager::State::Idle ||
                player->currentStamina <= PlayerStats::staminaCost)
                return;
            Enemy* seen = NearestTarget(player->transform().position().x);
            if (seen != lastSeen) {
                lastSeen = seen;
                seenAt = Time::unscaledTime;
            }
            // A human needs a moment to notice a new foe.
            if (!seen || Time::unscaledTime < seenAt + 0.05 + 1.5 * clumsiness) return;
            target = seen;
            std::normal_distribution<float> error(0.0f, 15.0f * clumsiness);
            aimError = error(rng);
            host.Inject(InputEvent::Kind::Press, Grip());
            phase = Phase::Pressed;
            return;
        }
        case Phase::Pressed: {
            Vector2 from = player ? Vector2(player->bow->transform().position()) : Vector2{};
            float angle = target && !target->isDead
                              ? AimAngle(from, HeadOf(target), target->velocity,
                                         PlayerManager::FULL_DRAW_SPEED, CustomPhysicsManager::Gravity())
                              : 10.0f;
            pull = PullFor(NoisyAngle(angle));
            host.Inject(InputEvent::Kind::Move, pull);
            phase = Phase::Holding;
            holdFrames = STEADY_HOLD_FRAMES + static_cast<int>(40.0f * clumsiness);
            // Only a practised hand corrects its aim by the preview.
            corrects = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < settings.skill;
            return;
        }
        case Phase::Holding:
            if (--holdFrames <= 0) phase = Phase::Correcting;
            return;
        case Phase::Correcting: {
            // Aim again from the nocked arrow's point, as a player corrects by the preview.
            phase = Phase::Releasing;
            if (!corrects || !target || target->isDead || !PoolManager::instance) return;
            Vector2 from{};
            bool nocked = false;
            for (Arrow* a : PoolManager::instance->activePlayerArrows)
                if (!a->isInitialized && a->tip) {
                    from = Vector2(a->tip->position());
                    nocked = true;
                    break;
                }
            if (!nocked) return;
            float angle = AimAngle(from, HeadOf(target), target->velocity, PlayerManager::FULL_DRAW_SPEED,
                                   CustomPhysicsManager::Gravity());
            pull = PullFor(NoisyAngle(angle));
            host.Inject(InputEvent::Kind::Move, pull);
            return;
        }
        case Phase::Releasing:
            host.Inject(InputEvent::Kind::Release, pull);
            shotsReleased++;
            nextShot = Time::unscaledTime + SHOT_PAUSE;
            phase = Phase::Free;
            target = nullptr;
            return;
    }
}
