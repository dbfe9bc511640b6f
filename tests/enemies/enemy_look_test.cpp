// Headless pictures of the enemy kinds, looked at while authoring; failing to draw one is a fault.
#include "enemies/berserker.h"
#include "enemies/defender.h"
#include "enemies/giant.h"
#include "enemies/monk.h"
#include "enemies/spartan.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/zombie.h"
#include "enemy_fixture.h"
#include "platform/mesh_snapshot.h"
#include "platform/skeleton.h"

using namespace platform;

// Draws enemy kinds to PNG files in two ways. The first test plays a live scene, with one
// screenshot as the enemies walk in and another once a warrior attacks. The second needs no booted
// game: it steps one animation of a rig by hand and lays the poses side by side in a single mesh.
// How the pictures look is left to the eye; the checks cover loading, reaching the attack and
// saving the sheets.
TEST_F(EnemyFixture, KindsWalkingInAndStrikingCanBeTold) {
    Boot(true);
    // Far enough apart that none reaches the player in the walking shot.
    Spawn(&PoolManager::GetWarrior, 4.0f);
    Spawn(&PoolManager::GetBerserker, 5.2f);
    Spawn(&PoolManager::GetMonk, 6.3f);
    Spawn(&PoolManager::GetSpartan, 7.4f);
    Spawn(&PoolManager::GetDefender, 8.5f);
    Spawn(&PoolManager::GetZombie, 9.5f);
    Spawn(&PoolManager::GetGiant, 10.6f);
    Spawn(&PoolManager::GetWitch, 9.0f);
    RunFor(1.3f);
    Screenshot("enemies_walking.png");
    // Striking: the first arrivals at their stop distances.
    ASSERT_TRUE(RunUntilTrue([] {
        // The list holds base pointers, so the cast picks out the warrior, which was spawned
        // nearest at 4.0.
        for (Enemy* e : SpawnManager::instance->enemyList)
            if (auto* w = dynamic_cast<Warrior*>(e); w && w->currentState == Warrior::State::Attacking)
                return true;
        return false;
    }));
    // The hammer's blow lands after 0.68 s of its animation, so this catches the swing just before
    // it.
    RunFor(0.62f);
    Screenshot("enemies_striking.png");
}

// Each kind's moves as a strip of poses, for authoring the rigs.
TEST(EnemyRigs, MoveSheetsRender) {
    struct Shot {
        const char* rig;
        const char* anim;
        int frames;
        // Animation seconds between poses: 7 frames at 0.15 show the times 0 to 0.9.
        float step;
        // World units between poses; the giant's rows widen it to 2.6.
        float spacing = 1.7f;
    };
    const Shot shots[] = {
        {"Rigs/Warrior", "HammerAttack", 7, 0.15f},
        {"Rigs/Berserker", "BerserkerAttack", 6, 0.1f},
        {"Rigs/Berserker", "BerserkerRun", 5, 0.1f},
        {"Rigs/GiantEnemy", "GiantAttack", 6, 0.25f, 2.6f},
        {"Rigs/GiantEnemy", "GiantWalk", 5, 0.32f, 2.6f},
        {"Rigs/Monk", "MonkAttack", 6, 0.12f},
        {"Rigs/Spartan", "SpartanAttack", 6, 0.13f},
        {"Rigs/DefenderEnemy", "DefenderAttack", 6, 0.16f},
        {"Rigs/DefenderEnemy", "DefenderWalk", 5, 0.18f},
        {"Rigs/Zombie", "ZombieWalk", 5, 0.28f},
        {"Rigs/Zombie", "ZombieAttack", 6, 0.15f},
        {"Rigs/Zombie", "ZombieRise", 5, 0.22f},
        {"Rigs/Witch", "WitchAttack", 6, 0.2f},
        {"Rigs/Ranger", "EnemyBowDrawing", 6, 0.22f},
        {"Rigs/Amazon", "SpearmanAttack", 6, 0.18f},
        {"Rigs/Wizard", "WizardAttack", 6, 0.17f},
        {"Rigs/Wizard", "WizardTpOut", 5, 0.08f},
        {"Rigs/Cleric", "ClericAttack", 6, 0.22f},
        {"Rigs/Necromancer", "NecroCast", 6, 0.27f},
        {"Rigs/Ninja", "NinjaJump", 5, 0.18f},
        {"Rigs/Ninja", "NinjaFall", 5, 0.16f},
        {"Rigs/Leaper", "LeaperJumpAttack", 6, 0.17f},
        {"Rigs/Leaper", "LeaperAttack", 5, 0.12f},
        {"Rigs/Kamikaze", "KamikazeDropIdle", 4, 0.25f},
    };
    const std::string dir = PictureDir("enemy-looks");
    for (const Shot& s : shots) {
        auto data = SkeletonData::Load(s.rig);
        ASSERT_NE(data, nullptr) << s.rig;
        Skeleton sk(data);
        AnimationState state(data);
        ASSERT_NE(state.SetAnimation(s.anim, false), nullptr) << s.rig << " " << s.anim;
        Mesh sheet, pose;
        for (int i = 0; i < s.frames; ++i) {
            // Applied before the time advances, so the first pose is the one at time 0. The world
            // transforms must then be updated before the mesh is built, or it would show the
            // previous pose.
            state.Apply(sk);
            sk.UpdateWorldTransform();
            sk.BuildMesh(pose, Color::Hex(0x2a2a30));
            sheet.Append(pose, {s.spacing * static_cast<float>(i), 0});
            state.Update(s.step);
        }
        // Seven frames at 1.7 give 11.9 units, drawn from -0.9 to 11.0 at 110 pixels a unit, so
        // 1309 pixels wide. The height of 3.3 units gives 363 at the same scale, which keeps the
        // poses undistorted.
        float w = s.spacing * static_cast<float>(s.frames);
        // Named by animation alone, so two rows with the same animation would overwrite each
        // other.
        std::string file = dir + "/" + std::string(s.anim) + ".png";
        EXPECT_TRUE(SaveMeshPng(sheet, {-0.9f, -0.1f}, {w - 0.9f, 3.2f}, static_cast<int>(w * 110), 363,
                                Color::Hex(0xdfe8ef), file))
            << file;
    }
}
