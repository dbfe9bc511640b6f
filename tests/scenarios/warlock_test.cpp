// The boss of stage 20 through the real game: its entrance and bars, its move sets, its shields, its
// missiles, its ghost form, and its fall with its last words and the chapter's win.
#include "enemies/warlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/game_manager.h"
#include "combat/arrow.h"
#include "combat/arrow_stats.h"
#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "enemies/dark_orb.h"
#include "enemies/magic_missile.h"
#include "enemies/pool_manager.h"
#include "flow/master_manager.h"
#include "harness.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "ui/dialog_manager.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// Returns null while no spawn manager exists or no boss is listed, so it can be polled during
// loading. The cast also skips null entries, since dynamic_cast of a null pointer gives null.
Warlock* TheWarlock() {
    if (!SpawnManager::instance) return nullptr;
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (auto* w = dynamic_cast<Warlock*>(e)) return w;
    return nullptr;
}

// Boots into stage 20 of `chapter` and waits until the boss has taken its place before the archer. The
// archer is made sturdy enough to outlast any test.
Warlock* EnterBossStage(GameHarness& g, int chapter = 1) {
    // EXPECT is used because googletest's ASSERT macros need a function returning void. A failed
    // boot therefore still reaches the return, and callers have to check the pointer for null.
    EXPECT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && !MasterManager::instance->IsSwitching();
    }));
    auto& record = SaveLoadManager::instance->playerData;
    // The record is written before LoadGame so that the run starts from it. The maximum chapter is
    // only raised, never lowered, and so cannot end up below the current one.
    record.currentChapter = chapter;
    record.maxChapter = std::max(record.maxChapter, chapter);
    record.currentStage = 20;
    MasterManager::instance->LoadGame();
    EXPECT_TRUE(g.RunUntil(
        [] {
            Warlock* w = TheWarlock();
            return w && w->currentState != Warlock::State::SPAWNING;
        },
        30));
    // This waits until the run is loaded, because the archer belongs to it. Tests that measure
    // harm compare against this large value, so their relative tolerances scale with it: 1e-9 of
    // 1e9 is one point.
    if (PlayerManager::instance) PlayerManager::instance->currentHp = 1e9;
    return TheWarlock();
}

// Pictures are written only when the variable names a folder. Otherwise the call does nothing, so
// no check may depend on it.
void Shoot(const char* name, GameHarness& g) {
    if (const char* out = std::getenv("QUIVER_ART_OUT")) {
        std::filesystem::create_directories(out);
        g->host().SaveScreenshot(g->engine(), (std::filesystem::path(out) / name).string());
    }
}

// A player's arrow fired level at the boss's chest from just before it.
Arrow* FireAtChest(Warlock* w) {
    PlayerManager* player = PlayerManager::instance;
    // The arrow starts 1.6 units to the boss's left and 1.5 above its origin, so it meets the body
    // almost at once and the archer's own aim and stamina play no part.
    Vector3 at = w->transform().position() + Vector3{-1.6f, 1.5f, 0};
    Arrow* arrow = PoolManager::instance->GetArrow(player, at, 0, nullptr);
    uint32_t mask = Engine::Current().physics->Layers().GetMask({"Enemy", "Obstacle", "Fireball"});
    arrow->Initialize(30, -180, mask, player, ArrowStats(10, 0, 1, 1, 0, 0, 0, 0), false);
    return arrow;
}
}  // namespace

TEST(WarlockScenario, StageTwentyBringsTheWarlockAloneWithItsBarsFadedIn) {
    GameHarness g;
    Warlock* w = EnterBossStage(g);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isElite);
    EXPECT_TRUE(w->isBoss);
    Vector3 home = PlayerManager::instance->transform().position() + Vector3{8.6f, 1.2f, 0};
    EXPECT_NEAR(w->transform().position().x, home.x, 0.2f);
    // The bars fade in, so the wait has to come before the alpha is compared with exactly 1.
    g.RunFor(1.5);
    // Nothing else joins it unless it summons.
    for (Enemy* e : SpawnManager::instance->enemyList) EXPECT_TRUE(e == w || e->type == EnemyType::WIZARD);
    GameManager* gm = GameManager::instance;
    ASSERT_NE(gm->bossBarsCg, nullptr);
    EXPECT_TRUE(gm->bossBarsCg->gameObject->activeInHierarchy());
    EXPECT_FLOAT_EQ(gm->bossBarsCg->alpha, 1);
    // This bar shows health with the shield included, while the other shows health without it. It
    // is full here, and the health bar may only be equal or shorter.
    EXPECT_FLOAT_EQ(gm->bossShieldFill->fillAmount, 1);
    EXPECT_LE(gm->bossHpFill->fillAmount, 1);
    Shoot("warlock_entrance.png", g);
}

TEST(WarlockScenario, MoveSetsHoldEveryActionOfTheChapterOnceAndEveryThirdActionIsAShadowStrike) {
    struct Case {
        int chapter;
        std::vector<int> actions;
    };
    // Chapter 6 expects the same four actions as chapter 3, which shows that the set stops growing
    // there.
    const Case cases[] = {{1, {1, 2}}, {2, {1, 2, 3}}, {3, {1, 2, 3, 4}}, {6, {1, 2, 3, 4}}};
    GameHarness g;
    Warlock* w = EnterBossStage(g);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        // One boss serves all the cases. Its chapter is changed in place and its attack count set
        // back to zero, so that each case starts the rhythm of three afresh.
        w->chapter = c.chapter;
        w->totalAttackCount = 0;
        // The slot number runs on across the six sets, so the rhythm must not restart with a new
        // queue. In chapter 1, with two ordinary actions a set, strikes still belong at slots 3,
        // 6, 9 and so on.
        int slot = 0;
        for (int set = 0; set < 6; ++set) {
            w->DecideNextMoveSet();
            std::vector<int> rest;
            for (int a : w->attackQueue) {
                ++slot;
                EXPECT_EQ(a == Warlock::SHADOW_STRIKE_ACTION, slot % 3 == 0) << "slot " << slot;
                if (a != Warlock::SHADOW_STRIKE_ACTION) rest.push_back(a);
            }
            // Sorting leaves the order within a set free while still demanding each action exactly
            // once: a queue of 2, 1 passes for chapter 1, and 2, 2 fails.
            std::sort(rest.begin(), rest.end());
            EXPECT_EQ(rest, c.actions);
        }
    }
}

TEST(WarlockScenario, TheFightRunsItsQueueWithAShadowStrikeBesideTheArcherEveryThirdAction) {
    GameHarness g;
    Warlock* w = EnterBossStage(g);
    ASSERT_NE(w, nullptr);
    std::vector<Warlock::State> actions;
    Warlock::State last = w->currentState;
    bool struckBeside = false;
    float playerX = PlayerManager::instance->transform().position().x;
    // The result is not checked here; if the 80 seconds run out, the size check below stops the
    // test before the list is indexed.
    g.RunUntil(
        [&] {
            // The health is refilled on each poll, so the archer cannot fall and end the fight
            // before six actions are seen.
            PlayerManager::instance->currentHp = 1e9;
            // Actions are recorded by watching for a change of state. IDLE is left out of the list
            // but still updates `last`, so the same action twice in a row, with IDLE between,
            // counts as two.
            if (w->currentState != last) {
                last = w->currentState;
                if (last != Warlock::State::IDLE) actions.push_back(last);
                if (last == Warlock::State::SHADOWSTRIKE && actions.size() == 3)
                    Shoot("warlock_shadow_strike_start.png", g);
            }
            // The boss stands some 8.6 units away at its entrance, so being within 1.5 of the
            // archer shows it has moved in. It must also be solid, since passing by as a ghost is
            // no strike.
            if (last == Warlock::State::SHADOWSTRIKE && w->transform().position().x < playerX + 1.5f &&
                !w->ghost && !struckBeside) {
                struckBeside = true;
                Shoot("warlock_shadow_strike.png", g);
            }
            if (last == Warlock::State::MAGICMISSILE && w->attackStage == 2) Shoot("warlock_missiles.png", g);
            if (last == Warlock::State::DARKORBS && w->attackStage == 0 &&
                w->darkOrbContainer->localScale.x >= 1)
                Shoot("warlock_orbs_shield.png", g);
            return actions.size() >= 6;
        },
        80);
    // An ASSERT, because the loop below reads six entries.
    ASSERT_GE(actions.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(actions[i] == Warlock::State::SHADOWSTRIKE, (i + 1) % 3 == 0) << "action " << i + 1;
    EXPECT_TRUE(struckBeside);
    // Chapter 1 knows only missiles and orbs besides the strike.
    for (Warlock::State s : actions)
        EXPECT_TRUE(s == Warlock::State::SHADOWSTRIKE || s == Warlock::State::MAGICMISSILE ||
                    s == Warlock::State::DARKORBS);
}

TEST(WarlockScenario, BreakingTheShieldCutsTheLaserAndTheOrbRitualShort) {
    struct Case {
        Warlock::State action;
        double shieldShare;
    };
    const Case cases[] = {{Warlock::State::LASER, Warlock::LASER_SHIELD_PERCENTAGE},
                          {Warlock::State::DARKORBS, Warlock::DARK_ORB_SHIELD_PERCENTAGE}};
    GameHarness g;
    Warlock* w = EnterBossStage(g, 3);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        // Both cases use the same boss, and the first one costs it health. Full health is restored
        // so that the shield and the bars can be compared with plain shares of the maximum.
        w->currentHp = w->finalMaxHp;
        // The state is entered directly instead of through the queue, so the test does not depend
        // on which action comes up.
        w->ChangeState(c.action);
        g.RunFor(0.3);
        EXPECT_DOUBLE_EQ(w->shieldAmount, w->finalMaxHp * c.shieldShare);
        EXPECT_TRUE(w->shieldBubble->gameObject->activeSelf());
        // At full health the longer bar reads 1 and the health bar 1 minus the shield's share, so
        // the gap between them is the share itself.
        EXPECT_NEAR(
            GameManager::instance->bossShieldFill->fillAmount - GameManager::instance->bossHpFill->fillAmount,
            c.shieldShare, 1e-4);
        if (c.action == Warlock::State::LASER) Shoot("warlock_laser.png", g);
        // A blow short of the shield leaves the action running.
        w->GotHit(w->shieldAmount / 2, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
        EXPECT_EQ(w->currentState, c.action);
        // The archer's health is set and remembered in one step just before the break, so harm
        // done earlier by the action is not counted.
        double hpBefore = PlayerManager::instance->currentHp = 1e9;
        w->GotHit(w->shieldAmount, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
        EXPECT_EQ(w->shieldAmount, 0);
        EXPECT_FALSE(w->shieldBubble->gameObject->activeSelf());
        // The health lost is all the damage dealt: the shield is a part of the health, not more of it.
        EXPECT_NEAR(w->currentHp, w->finalMaxHp * (1 - c.shieldShare), 1e-6 * w->finalMaxHp);
        // The next action waits a second in IDLE; a broken ritual's orbs withdraw at once.
        g.RunFor(0.6);
        // The check comes after 0.6 s, inside the one-second wait, so the next action cannot have
        // begun and the laser and the orbs must already be gone.
        EXPECT_EQ(w->currentState, Warlock::State::IDLE);
        EXPECT_FALSE(w->laser->gameObject->activeSelf());
        EXPECT_FALSE(w->darkOrbContainer->gameObject()->activeSelf());
        // The broken ritual never strikes (the laser's last tick may have landed before the break).
        if (c.action == Warlock::State::DARKORBS) {
            EXPECT_EQ(PlayerManager::instance->currentHp, hpBefore);
        }
    }
}

TEST(WarlockScenario, MissilesHomeOntoTheArcherAndTheirBurstsGoBackToTheirPool) {
    GameHarness g;
    Warlock* w = EnterBossStage(g, 3);
    ASSERT_NE(w, nullptr);
    PoolManager* pools = PoolManager::instance;
    PlayerManager* player = PlayerManager::instance;
    // Five missiles made in advance, so the volley's are known (the pool hands out the oldest first).
    std::vector<MagicMissile*> missiles;
    // All five are taken before any is given back. Returning each at once would let the pool hand
    // out the same missile again, and the list would not hold five different ones.
    for (int i = 0; i < 5; ++i) missiles.push_back(pools->GetMagicMissile({0, -50, 0}));
    for (MagicMissile* m : missiles) pools->DestroyMagicMissile(m);
    // And five bursts, returned at once: each burst taken must come back by itself.
    std::vector<ParticleEffect*> bursts;
    for (int i = 0; i < 5; ++i) bursts.push_back(pools->GetMagicMissileExplosionEffect({0, -50, 0}));
    for (ParticleEffect* b : bursts) pools->DestroyMagicMissileExplosionEffect(b);
    // The queue holds only this action and the boss is sent to IDLE, so it starts the volley by
    // itself in the normal way.
    w->attackQueue = {Warlock::MAGIC_MISSILE_ACTION};
    w->ChangeState(Warlock::State::IDLE);
    // The first and last points seen while a missile is active, with its extremes of height.
    // Together they show where it landed and which way it set out.
    struct Flight {
        Vector3 first{}, last{};
        bool launched = false;
        float lowest = 1e9f, highest = -1e9f;
    };
    std::vector<Flight> flights(missiles.size());
    double hp = player->currentHp;
    g.RunUntil(
        [&] {
            for (size_t i = 0; i < missiles.size(); ++i) {
                // An inactive missile is skipped, so `last` keeps the final point seen before it
                // landed and is not overwritten by wherever the pool leaves it.
                if (!missiles[i]->gameObject->activeSelf()) continue;
                Vector3 p = missiles[i]->transform().position();
                if (!flights[i].launched) flights[i].first = p;
                flights[i].launched = true;
                flights[i].last = p;
                flights[i].lowest = std::min(flights[i].lowest, p.y);
                flights[i].highest = std::max(flights[i].highest, p.y);
            }
            bool allBack = pools->magicMissilePool.Count() == missiles.size();
            // The pool is already full before the volley starts, so a full pool alone would end
            // the wait at once. The last missile must also have flown, and the boss must have left
            // the action.
            return w->currentState != Warlock::State::MAGICMISSILE && allBack && flights.back().launched;
        },
        20);
    Vector3 target = player->transform().position() + Vector3{0, 0.5f, 0};
    int up = 0, down = 0;
    for (size_t i = 0; i < flights.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(flights[i].launched);
        // It arrives at the archer, whichever way it was launched.
        EXPECT_LT(flights[i].last.x, player->transform().position().x + 0.3f);
        EXPECT_NEAR(flights[i].last.y, target.y, 0.6f);
        // A missile has to leave its starting height by more than 0.3 to count. One that starts at
        // 2.0 is a diver if it gets below 1.7 and a climber if it gets above 2.3.
        if (flights[i].lowest < flights[i].first.y - 0.3f) ++down;
        if (flights[i].highest > flights[i].first.y + 0.3f) ++up;
    }
    // Alternating sides: some dive before they turn, some climb.
    EXPECT_GE(up, 2);
    // Strict alternation of five missiles gives three one way and two the other, so two is the
    // least either side can have.
    EXPECT_GE(down, 2);
    // Each landed for 0.4 × the boss's damage.
    EXPECT_NEAR(hp - player->currentHp, 5 * w->finalDamage * Warlock::MAGIC_MISSILE_DAMAGE_PERCENTAGE,
                1e-6 * hp);
    // The bursts outlast the missiles, so they get two more seconds to finish. A count of five
    // then shows that they returned without being asked.
    g.RunFor(2);
    EXPECT_EQ(pools->magicMissileExplosionPool.Count(), 5u);
}

TEST(WarlockScenario, ArrowsPassThroughTheGhostFormButStrikeTheSolidOne) {
    struct Case {
        bool ghost;
        bool harmed;
    };
    const Case cases[] = {{true, false}, {false, true}};
    GameHarness g;
    Warlock* w = EnterBossStage(g);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ghost);
        // Held in place between actions, so the test sees only the arrow.
        w->ChangeState(Warlock::State::SPAWNWIZARD);
        // Set after the change of state, so that the case's own value holds while the arrow flies.
        w->ghost = c.ghost;
        double hp = w->currentHp;
        Arrow* arrow = FireAtChest(w);
        float startX = arrow->transform().position().x;
        // In this time the passing arrow must cover more than 3 units: from 1.6 before the boss's
        // position to at least 1.4 beyond it.
        g.RunFor(0.15);
        EXPECT_EQ(w->currentHp < hp, c.harmed);
        // A passing arrow flies on beyond the body; a striking one vanishes into it.
        if (c.ghost) {
            EXPECT_GT(arrow->transform().position().x, startX + 3);
        } else {
            EXPECT_TRUE(arrow->isDestroyed);
        }
    }
}

TEST(WarlockScenario, TheKillingBlowPlaysBothLinesThenWinsTheChapterWithTheRunsRewards) {
    GameHarness g;
    Warlock* w = EnterBossStage(g);
    ASSERT_NE(w, nullptr);
    auto& record = SaveLoadManager::instance->playerData;
    // Gold, level and XP are read before the blow because the win changes the record. The expected
    // XP is worked out here for the same reason, as it depends on the level, XP and highest
    // chapter at that moment.
    const double gold = record.gold;
    const double xp =
        GameManager::XpForRun(20, 1, true, record.currentLevel, record.currentXp, record.maxChapter);
    const int level = record.currentLevel;
    const double levelXp = record.currentXp;
    // One point above the remaining health, so a single blow kills whatever the boss's health is.
    w->GotHit(w->currentHp + 1, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(w->isDead);
    DialogManager* dialog = DialogManager::instance;
    ASSERT_NE(dialog, nullptr);
    const std::string first = LanguageManager::Localize("bossDialog1");
    bool sawFirst = false, sawSecond = false, shotBubble = false;
    float wonAt = -1;
    const float killedAt = Time::Now();
    g.RunUntil(
        [&] {
            // The text is sampled on each poll, because the first line is replaced by the second
            // before the wait ends.
            std::string typed = dialog->Typed();
            std::erase(typed, '\n');
            // Wrapping puts in line breaks and a space after the last word, which the localised
            // string does not have. Both sides are compared without spaces, so a match means the
            // whole line was typed.
            auto stripped = [](std::string s) {
                std::erase(s, ' ');
                return s;
            };
            if (stripped(typed) == stripped(first)) sawFirst = true;
            // The second line is typed with its highlighted word coloured and without its "#".
            if (typed.find("<color=#BCFF00FF>d</color>") != std::string::npos && !shotBubble &&
                dialog->charCount == static_cast<int>(dialog->targetString.size())) {
                // Judged only once all the units are typed, since the ending would be missing from
                // a half-typed line. `shotBubble` makes this happen a single time.
                sawSecond = typed.find("#darkness") == std::string::npos &&
                            typed.find("archer.") != std::string::npos;
                Shoot("warlock_dialogue.png", g);
                shotBubble = true;
            }
            // Only the first moment of the win is kept, for the timing check below.
            if (GameManager::instance->isFinished && wonAt < 0) wonAt = Time::Now();
            return wonAt >= 0;
        },
        10);
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond) << dialog->Typed();
    // The boss counts as the stage's elite only after its last words: 0.1 + 1.6 + 3 s after the blow.
    EXPECT_NEAR(wonAt - killedAt, 4.7f, 0.05f);
    EXPECT_EQ(record.currentChapter, 2);
    EXPECT_DOUBLE_EQ(record.gold - gold, GameManager::GoldForRun(20, 1, true));
    EXPECT_NEAR(GameManager::GoldForRun(20, 1, true), 1558.08, 0.01);
    // XP starts again with each level, so every level gained is counted back as 12. Going from 5
    // XP to 3 XP one level higher is a gain of 12 + 3 - 5 = 10.
    double gained = (record.currentLevel - level) * 12 + record.currentXp - levelXp;
    EXPECT_NEAR(gained, xp, 1e-9);
    g.RunFor(2);
    EXPECT_FALSE(w->gameObject->activeSelf());
    Shoot("warlock_win.png", g);
}

TEST(WarlockScenario, SummonedWizardsComeTwoAtATimeFromChapterThreeAndFallWithTheBoss) {
    struct Case {
        int chapter;
        size_t wizards;
    };
    for (const Case& c : {Case{2, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.chapter);
        GameHarness g;
        Warlock* w = EnterBossStage(g, c.chapter);
        ASSERT_NE(w, nullptr);
        // The loop walks a copy, so the enemy list may change while enemies die. Clearing the
        // stage first means that any wizard found later was summoned by the action under test.
        for (Enemy* e : std::vector<Enemy*>(SpawnManager::instance->enemyList))
            if (e != w) e->Die();
        g.Frame();
        w->attackQueue = {Warlock::SPAWN_WIZARD_ACTION};
        w->ChangeState(Warlock::State::IDLE);
        // Just over the one-second wait in IDLE, so the summoning has begun but has not ended.
        g.RunFor(1.1);
        EXPECT_EQ(w->currentState, Warlock::State::SPAWNWIZARD);
        std::vector<Enemy*> wizards;
        for (Enemy* e : SpawnManager::instance->enemyList)
            if (e->type == EnemyType::WIZARD) wizards.push_back(e);
        EXPECT_EQ(wizards.size(), c.wizards);
        if (c.wizards == 2) Shoot("warlock_wizards.png", g);
        g.RunFor(1);
        EXPECT_EQ(w->currentState, Warlock::State::IDLE);
        w->GotHit(w->currentHp + 1, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
        // No frame runs after the blow, so the wizards must fall within the boss's own death and
        // not some time later.
        for (Enemy* wizard : wizards) EXPECT_TRUE(wizard->isDead);
    }
}

TEST(WarlockScenario, ALaserLeftAloneGrowsToFullPowerInTwelveSecondsAndThenBurnsHarder) {
    GameHarness g;
    Warlock* w = EnterBossStage(g, 3);
    ASSERT_NE(w, nullptr);
    PlayerManager* player = PlayerManager::instance;
    w->ChangeState(Warlock::State::LASER);
    g.RunFor(6);
    // The growth is even, from 1 to 5 over 12 s, so halfway the power is 1 + 4 × 6 / 12 = 3.
    EXPECT_NEAR(w->laserPower, 3, 0.05f);
    g.RunFor(6.5);
    // By now 12.5 s have passed. Exactly 5 shows that the power stops at its limit, and the width
    // follows it as power / 3.
    EXPECT_FLOAT_EQ(w->laserPower, 5);
    EXPECT_FLOAT_EQ(w->laser->width, 5.0f / 3);
    // One tick every half second at full power: 0.075 × finalDamage × 5.
    ASSERT_TRUE(g.RunUntil([&] { return Time::Now() - w->stateStartTime < 0.05f; }, 1));
    // The health is read just after the state's clock has restarted, so the next drop is one whole
    // tick. With a damage of 200 that tick takes 75.
    double hp = player->currentHp;
    ASSERT_TRUE(g.RunUntil([&] { return player->currentHp < hp; }, 1));
    EXPECT_NEAR(hp - player->currentHp, 0.375 * w->finalDamage, 1e-9 * hp);
    EXPECT_EQ(w->currentState, Warlock::State::LASER);
}

// The sound loop belongs to the sound manager and not to the boss, so it would play on if the boss
// were put away without stopping it. Both ways of losing the boss in mid-laser are tried.
TEST(WarlockScenario, AWarlockPutAwayMidLaserStopsTheLasersSoundLoop) {
    struct Case {
        const char* how;
        std::function<void(GameHarness&, Warlock*)> putAway;
    };
    const Case cases[] = {
        {"back into its pool", [](GameHarness&, Warlock* w) { PoolManager::instance->DestroyWarlock(w); }},
        {"the run left for the menu",
         [](GameHarness& g, Warlock*) {
             MasterManager::instance->LoadMenu(0);
             // Waits until the run's own manager is gone, so that the sound is checked after the
             // run has really been torn down.
             EXPECT_TRUE(g.RunUntil([] { return !GameManager::instance; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameHarness g;
        // The clips render in real time while frames play: wait in the menu, not in the fight.
        ASSERT_TRUE(g.WaitForSoundClips());
        Warlock* w = EnterBossStage(g, 3);
        ASSERT_NE(w, nullptr);
        // Switched on before the laser starts; with sound off there would be no loop to stop.
        SaveLoadManager::instance->settingsData.isSoundOn = true;
        SoundManager* sound = SoundManager::instance;
        w->ChangeState(Warlock::State::LASER);
        g.RunFor(1);
        ASSERT_TRUE(sound->IsLaserLoopPlaying());
        // The source is kept along with the manager, so the check covers both the manager's answer
        // and what is really playing.
        AudioSource* loop = sound->laserSource;
        EXPECT_TRUE(loop->isPlaying());
        c.putAway(g, w);
        g.Frame();
        EXPECT_FALSE(sound->IsLaserLoopPlaying());
        EXPECT_FALSE(loop->isPlaying());
    }
}

TEST(WarlockScenario, OrbsStrikeAtTheRitualAndAnOrbStruckBeforeItDischargesAtTheArcher) {
    struct Case {
        int chapter;
        int orbs;
        bool arrowFirst;
        double share;  // of the boss's damage, all strikes together
    };
    // The ritual's strike is 0.6 / 1.5 per orb; an arrow's spark, before it, 0.6 / 2.5 for that orb alone.
    const Case cases[] = {
        {1, 2, false, 2 * 0.4}, {3, 3, false, 3 * 0.4}, {4, 4, false, 4 * 0.4}, {3, 3, true, 0.24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        GameHarness g;
        Warlock* w = EnterBossStage(g, c.chapter);
        ASSERT_NE(w, nullptr);
        PlayerManager* player = PlayerManager::instance;
        int shown = 0;
        // The number of orbs shown grows with the chapter, and the strike's total depends on it:
        // three orbs at 0.4 each make 1.2 times the boss's damage.
        for (DarkOrb* orb : w->darkOrbs) shown += orb->gameObject->activeSelf();
        EXPECT_EQ(shown, c.orbs);
        w->attackQueue = {Warlock::DARK_ORBS_ACTION};
        w->ChangeState(Warlock::State::IDLE);
        ASSERT_TRUE(g.RunUntil([&] { return w->currentState == Warlock::State::DARKORBS; }, 3));
        double hp = player->currentHp;
        if (c.arrowFirst) {
            // The orb is told of the hit directly, so the result does not depend on the arrow's
            // path. Only this orb discharges, for 0.6 / 2.5 = 0.24 of the boss's damage.
            w->darkOrbs[0]->OnStruckByArrow(*FireAtChest(w));
            g.RunFor(0.2);
            EXPECT_NEAR(hp - player->currentHp, c.share * w->finalDamage, 1e-9 * hp);
            // This case ends before the ritual strikes, so that the remaining orbs add nothing to
            // the spark just measured.
            continue;
        }
        // Stage 2 is reached when the ritual strikes; the 0.2 s after it let the harm arrive
        // before it is measured.
        ASSERT_TRUE(g.RunUntil([&] { return w->attackStage == 2; }, 4));
        g.RunFor(0.2);
        EXPECT_NEAR(hp - player->currentHp, c.share * w->finalDamage, 1e-9 * hp);
        // Once the ritual has struck, an arrow on an orb does nothing.
        hp = player->currentHp;
        w->darkOrbs[0]->OnStruckByArrow(*FireAtChest(w));
        g.RunFor(0.2);
        EXPECT_EQ(player->currentHp, hp);
    }
}

TEST(WarlockScenario, WhenTheArcherFallsTheBossEscapesWithoutAWord) {
    GameHarness g;
    Warlock* w = EnterBossStage(g);
    ASSERT_NE(w, nullptr);
    PlayerManager* player = PlayerManager::instance;
    // This undoes the great health given on entry, so that one blow of 10 is enough.
    player->currentHp = 1;
    player->GotHit(10, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    ASSERT_TRUE(player->isDead);
    // Longer than the 4.7 s a beaten boss takes for its last words, so a dialogue would have had
    // time to begin. The empty typed text shows that none did.
    g.RunFor(6);
    EXPECT_TRUE(w->isDead);
    EXPECT_FALSE(DialogManager::instance->isOpen);
    EXPECT_TRUE(DialogManager::instance->Typed().empty());
    const TrackEntry* playing = w->skeletonAnimation->state.GetCurrent();
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->animation, nullptr);
    EXPECT_EQ(playing->animation->name, "Escape");
    // The boss is marked dead here too, but that must not count as a win: the chapter stays at 1.
    EXPECT_EQ(SaveLoadManager::instance->playerData.currentChapter, 1);
}

TEST(BossDialog, LinesWrapAtTwentyTwoCharactersAndCjkWrapsBetweenCharacters) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> lines;  // the typed text split at its breaks, spaces kept
    };
    // A break falls before a word that would not fit, even at the start of a line, which is why
    // the 27-letter word leaves an empty first line. The CJK text has no spaces and fills exactly
    // 22 characters before its break.
    const Case cases[] = {
        {"words move whole to the next line",
         "The darkness will rise again, archer.",
         {"The darkness will rise ", "again, archer. "}},
        {"[lb] breaks the line and restarts the count",
         "One[lb]two three four five six seven",
         {"One", "two three four five six ", "seven "}},
        {"a word longer than a line starts on its own",
         "Unbelievablyunbreakableword ok",
         {"", "Unbelievablyunbreakableword ", "ok "}},
        {"CJK wraps between characters",
         "闇は必ずよみがえるぞ弓使いこれで終わりではないのだ",
         {"闇は必ずよみがえるぞ弓使いこれで終わりではな", "いのだ "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string typed;
        for (const std::string& unit : DialogManager::PrepareString(c.text)) typed += unit;
        std::vector<std::string> lines;
        size_t from = 0;
        // Cuts the text at each break, and the piece after the last one is added below. "One\ntwo
        // " gives "One" and "two ".
        for (size_t at; (at = typed.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back(typed.substr(from, at - from));
        lines.push_back(typed.substr(from));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(BossDialog, AHighlightedWordIsTypedAsGreenUnitsWithoutItsMark) {
    std::vector<std::string> units = DialogManager::PrepareString("#shadows");
    // Seven letters and the closing space make eight units. Each letter carries its own pair of
    // colour tags, so typing unit by unit never shows half a tag.
    ASSERT_EQ(units.size(), 8u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(units[i], "<color=#BCFF00FF>" + std::string(1, "shadows"[i]) + "</color>");
    EXPECT_EQ(units[7], " ");
}

TEST(BossDialog, TheBubbleFadesInTypesOneUnitAFrameKeepsItsSizeAndClosesWhenTimed) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    DialogManager* dialog = DialogManager::instance;
    ASSERT_NE(dialog, nullptr);
    auto* bubble = dialog->container->GetComponent<RectTransform>();
    dialog->Open("Hi", true, 1, 0);
    // A second line is refused while the first is open.
    dialog->Open("Something else entirely", true, 1, 0);
    // The target is compared with the first line, since a refused call must leave it as it was.
    EXPECT_EQ(dialog->targetString, DialogManager::PrepareString("Hi"));
    // 0.2 s of fade-in, then one unit a frame with no delay.
    g.RunFor(0.2);
    // The short extra wait allows for the fade ending a frame or so after 0.2 s. Typing is counted
    // in single frames from here, so the start has to be exact.
    ASSERT_TRUE(g.RunUntil([&] { return dialog->canvas->alpha >= 1; }, 0.1));
    g.Frame();
    EXPECT_EQ(dialog->charCount, 1);
    g.Frame();
    EXPECT_EQ(dialog->charCount, 2);
    EXPECT_EQ(dialog->Typed(), "Hi");
    // A short line never shrinks the bubble below its least size.
    EXPECT_FLOAT_EQ(bubble->sizeDelta.x, DialogManager::MIN_SIZE);
    EXPECT_FLOAT_EQ(bubble->sizeDelta.y, DialogManager::MIN_SIZE);
    g.RunFor(1);
    EXPECT_FALSE(dialog->isOpen);
    // Closing ends the dialogue first and then fades the bubble out, so its object is checked only
    // after this further wait.
    g.RunFor(0.3);
    EXPECT_FALSE(dialog->canvas->gameObject->activeSelf());
    // A long line grows it.
    dialog->Open("The darkness will rise again, archer.", false, 0, 0);
    // Opened without the timed close, so the bubble must still be open after 1.5 s.
    g.RunFor(1.5);
    EXPECT_GT(bubble->sizeDelta.x, DialogManager::MIN_SIZE);
    EXPECT_TRUE(dialog->isOpen);
}
