// Headless pictures of the ranged, caster and agile kinds in their attacks, their projectiles in flight
// and their deaths, looked at while authoring; a kind that cannot be built or drawn is a fault.
#include "enemies/amazon.h"
#include "enemies/cleric.h"
#include "enemies/fireball.h"
#include "enemies/kamikaze.h"
#include "enemies/leaper.h"
#include "enemies/necromancer.h"
#include "enemies/ninja.h"
#include "enemies/ranger.h"
#include "enemies/shuriken.h"
#include "enemies/wizard.h"
#include "enemy_fixture.h"
#include "presentation/resource_bars.h"

using namespace platform;

struct ArmyLookTest : EnemyFixture, ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ArmyLookTest, TheArmyAttacksThrowsAndFallsInView) {
    auto [w, h] = GetParam();
    Boot(true, w, h);
    player->currentHp = player->maxHp = 1e6;
    if (player->resourceBar) player->resourceBar->maxHp = player->maxHp;  // its frame then shows a full bar
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::vector<Enemy*> army = {
        Spawn(&PoolManager::GetRanger, 9.5f),      Spawn(&PoolManager::GetAmazon, 8.5f),
        Spawn(&PoolManager::GetWizard, 8.0f),      Spawn(&PoolManager::GetCleric, 0),
        Spawn(&PoolManager::GetNecromancer, 7.5f), Spawn(&PoolManager::GetNinja, 11),
        Spawn(&PoolManager::GetLeaper, 6.5f),      Spawn(&PoolManager::GetKamikaze, 0),
    };
    for (Enemy* e : army) ASSERT_NE(e, nullptr);
    int fireballs = 0, stars = 0;
    auto count = [&] {
        fireballs = stars = 0;
        for (auto& o : engine().scenes.GetActiveScene()->Objects()) {
            if (!o->activeInHierarchy()) continue;
            fireballs += o->GetComponent<Fireball>() != nullptr;
            if (auto* s = o->GetComponent<Shuriken>(); s && !s->isHit) stars++;
        }
        return fireballs > 0 && stars > 0;
    };
    RunFor(2.2f);
    Screenshot("army_coming_" + size + ".png");
    ASSERT_TRUE(RunUntilTrue(count, 12));
    Screenshot("army_attacking_" + size + ".png");
    EXPECT_GT(fireballs, 0);
    EXPECT_GT(stars, 0);
    // Felled as an arrow fells them: the body falls apart.
    for (Enemy* e : army)
        if (!e->isDead) {
            e->GotHit(1e9, DamageType::NORMAL, false, Color(0, 0, 0, 0));
            e->ActivateRagdoll();
        }
    RunFor(0.25f);
    Screenshot("army_falling_" + size + ".png");
    RunFor(1.5f);
    Screenshot("army_fallen_" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, ArmyLookTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(800, 600),
                                           std::make_pair(2400, 1080)));
