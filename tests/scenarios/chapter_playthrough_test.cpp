// A whole chapter played through the pointer by a simple marksman: it aims at the nearest enemy's head
// with the arrow's own closed-form arc (leading a walking target), drags, holds, corrects from the nocked
// arrow and releases, and takes the relic that helps most against crowds and shields.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/game_manager.h"
#include "combat/arrow.h"
#include "combat/bow.h"
#include "combat/custom_physics_manager.h"
#include "combat/part.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "flow/master_manager.h"
#include "harness.h"
#include "items/loot_manager.h"
#include "items/player_stats.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "presentation/pool_manager.h"
#include "save/save_load_manager.h"
#include "ui/ingame_ui_manager.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {

// The launch angle (degrees) at full power whose arc passes closest to `target` from `from`.
// A walking target is led by where it will be when the arrow arrives.
float AimAngle(Vector2 from, Vector2 target, Vector2 targetVelocity, float speed, float g) {
    float best = 10, bestMiss = 1e9f;
    for (float a = -15; a <= 40; a += 0.25f) {
        float vx = speed * std::cos(a * DEG2RAD), vy = speed * std::sin(a * DEG2RAD);
        if (vx - targetVelocity.x <= 0.1f) continue;
        float t = (target.x - from.x) / (vx - targetVelocity.x);
        float y = from.y + vy * t + 0.5f * g * t * t;
        float miss = std::fabs(y - target.y);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = a;
        }
    }
    return best;
}

Enemy* NearestTarget(float playerX) {
    Enemy* best = nullptr;
    for (Enemy* e : SpawnManager::instance->enemyList) {
        if (!e || e->isDead || !e->gameObject->activeInHierarchy()) continue;
        float x = e->transform().position().x;
        if (x > playerX + GameManager::ARROW_HIT_MIN_DISTANCE - 0.3f) continue;
        if (!best || x < best->transform().position().x) best = e;
    }
    return best;
}

// The middle of the head's collider (the head bone itself sits at the neck).
Vector2 HeadOf(Enemy* e) {
    const auto& pieces = e->skeletonAnimation->data->ragdoll;
    for (Part* p : e->partList)
        if (p->isHead && p->collider && p->collider->body)
            for (const auto& piece : pieces)
                if (piece.bone == p->bone) return p->collider->body->GetWorldPoint(piece.center);
    return Vector2(e->transform().position()) + Vector2{0, 1.5f};
}

struct RunResult {
    int highestStage = 1;
    int relicsTaken = 0;
    bool won = false;
    std::set<EnemyType> kindsSeen;
};

// Plays one run from the menu's Play button; `gearLevel` > 0 first equips an epic set of that level, as a
// player who has looted for a while would wear; `chapter` > 1 starts as a player who has won the ones before;
// `untilStage` > 0 keeps the archer standing (a scripted tour, not a test of balance) and stops there.
RunResult PlayChapter(int gearLevel, int chapter = 1, int untilStage = 0) {
    RunResult result;
    GameHarness g;
    EXPECT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
    }));
    if (gearLevel > 0) {
        auto& items = SaveLoadManager::instance->playerItemData;
        for (ItemType type : {ItemType::BOW, ItemType::CLOAK, ItemType::HAT, ItemType::ARMBAND})
            items.EquipItem(LootManager::GetItem(gearLevel, type, ItemRarity::EPIC));
        SaveLoadManager::instance->SavePlayerItemData();
    }
    if (chapter > 1) {
        SaveLoadManager::instance->playerData.currentChapter = chapter;
        SaveLoadManager::instance->SavePlayerData();
    }
    g.TapOn(UIManager::instance->playButton);
    EXPECT_TRUE(g.RunUntil([] { return GameManager::instance && GameManager::instance->stagesStarted > 0; }));
    int& highestStage = result.highestStage;
    int& relicsTaken = result.relicsTaken;
    bool& won = result.won;
    const Vector2 grip{640, 360};
    double nextShot = 0;
    g.RunUntil(
        [&] {
            GameManager* gm = GameManager::instance;
            if (!gm || gm->isFinished) {
                won = gm && !PlayerManager::instance->isDead;
                return true;
            }
            highestStage = std::max(highestStage, gm->stage);
            if (untilStage > 0) {
                if (gm->stage >= untilStage) return true;
                if (PlayerManager::instance)
                    PlayerManager::instance->currentHp = PlayerManager::instance->maxHp;
            }
            if (SpawnManager::instance)
                for (Enemy* e : SpawnManager::instance->enemyList) result.kindsSeen.insert(e->type);
            auto* ui = IngameUIManager::instance;
            if (ui && ui->relicSelectionCanvasGroup &&
                ui->relicSelectionCanvasGroup->gameObject->activeInHierarchy() &&
                ui->relicSelectionCanvasGroup->interactable && !ui->offeredRelics.empty()) {
                // A sensible archer takes what helps against crowds and shields first.
                const Relic wanted[] = {Relic::SHIELD_BREAKER,
                                        Relic::MULTI_ARROW,
                                        Relic::PIERCE,
                                        Relic::EXPLOSION,
                                        Relic::DAMAGE_BOOST,
                                        Relic::GIANT,
                                        Relic::CRITICAL_DAMAGE_BOOST};
                int pick = 0, bestRank = 99;
                for (int i = 0; i < static_cast<int>(ui->offeredRelics.size()); ++i)
                    for (int r = 0; r < 7; ++r)
                        if (ui->offeredRelics[static_cast<size_t>(i)] == wanted[r] && r < bestRank) {
                            bestRank = r;
                            pick = i;
                        }
                ui->OnRelicSelectButtonPressed(pick);
                relicsTaken++;
                return false;
            }
            PlayerManager* player = PlayerManager::instance;
            if (gm->inStageTransition || Time::unscaledTime < nextShot || !player || player->isDead)
                return false;
            if (player->currentState != PlayerManager::State::Idle ||
                player->currentStamina <= PlayerStats::staminaCost)
                return false;
            Enemy* target = NearestTarget(player->transform().position().x);
            if (!target) return false;
            Vector2 from = Vector2(player->bow->transform().position());
            Vector2 walk = target->velocity;  // zero once it stops to strike
            float angle = AimAngle(from, HeadOf(target), walk, 16.0f, CustomPhysicsManager::Gravity());
            Vector2 pull = grip - Vector2::FromAngle(angle) * (0.1f * Screen::width * 1.05f);
            g->host().Inject(InputEvent::Kind::Press, grip);
            g.Frame();
            g->host().Inject(InputEvent::Kind::Move, pull);
            for (int i = 0; i < 12; ++i) g.Frame();  // hold a moment, as a player would
            // Then aim again from the nocked arrow's point, as a player corrects by the preview.
            for (Arrow* a : PoolManager::instance->activePlayerArrows)
                if (!a->isInitialized && a->tip) {
                    from = Vector2(a->tip->position());
                    break;
                }
            if (!target->isDead) {
                walk = target->velocity;
                angle = AimAngle(from, HeadOf(target), walk, 16.0f, CustomPhysicsManager::Gravity());
                pull = grip - Vector2::FromAngle(angle) * (0.1f * Screen::width * 1.05f);
                g->host().Inject(InputEvent::Kind::Move, pull);
                g.Frame();
            }
            g->host().Inject(InputEvent::Kind::Release, pull);
            nextShot = Time::unscaledTime + 0.15;
            return false;
        },
        60 * 60);
    if (won) {
        EXPECT_EQ(SaveLoadManager::instance->playerData.currentChapter, chapter + 1);
    }
    return result;
}

}  // namespace

TEST(ChapterPlaythrough, AFreshArcherGetsHalfwayAndAGearedOneWinsTheChapter) {
    RunResult fresh = PlayChapter(0);
    EXPECT_GE(fresh.highestStage, 10);
    EXPECT_GE(fresh.relicsTaken, 4);
    RunResult geared = PlayChapter(20);
    EXPECT_TRUE(geared.won) << "the geared run ended at stage " << geared.highestStage;
    EXPECT_GT(geared.relicsTaken, fresh.relicsTaken);
}

TEST(ChapterPlaythrough, TheArmyJoinsOverChaptersOneAndTwo) {
    // A tour of both chapters up to the stages where the new kinds have joined: chapter one brings the
    // marksmen, the wizard and the ninja; chapter two the leaper, the necromancer, the cleric and the
    // kamikaze.
    RunResult first = PlayChapter(20, 1, 18);
    for (EnemyType kind : {EnemyType::RANGER, EnemyType::AMAZON, EnemyType::WIZARD, EnemyType::NINJA})
        EXPECT_TRUE(first.kindsSeen.count(kind))
            << "chapter one never brought kind " << static_cast<int>(kind);
    RunResult second = PlayChapter(20, 2, 19);
    EXPECT_GE(second.highestStage, 19);
    for (EnemyType kind : {EnemyType::LEAPER, EnemyType::NECROMANCER, EnemyType::CLERIC, EnemyType::KAMIKAZE})
        EXPECT_TRUE(second.kindsSeen.count(kind))
            << "chapter two never brought kind " << static_cast<int>(kind);
}
