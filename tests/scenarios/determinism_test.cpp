// Runs that repeat exactly: a seeded stretch of a stage, played by pointer with kills, gives the same state
// digests at the same frames on a first boot, on a second boot in the same process, and in a process of
// its own started from the command line with the recorded input, and with the screen-shake and hit-flash
// switches off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "combat/arrow.h"
#include "combat/bow.h"
#include "combat/custom_physics_manager.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "flow/master_manager.h"
#include "harness.h"
#include "items/player_stats.h"
#include "platform/host.h"
#include "save/comfort_settings.h"
#include "ui/ui_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
constexpr int SEED = 7;
constexpr int SECONDS = 45;
constexpr long END_FRAME = 60L * SECONDS;
constexpr float ARROW_SPEED = 16;  // a full pull

std::filesystem::path Scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("quiver-determinism-" + std::to_string(::getpid()) + "-" + name);
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Empty when equal, else the first digest line where `b` leaves `a`.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) return x + " vs " + y;
    }
    return {};
}

// Injects pointer events and writes them down as an input script that the host delivers to the same
// frames: half a frame after now lands in the coming frame, as an injection now does.
class Pointer {
  public:
    explicit Pointer(GameHarness& g) : g(g) {}
    void Send(InputEvent::Kind kind, Vector2 at) {
        g->host().Inject(kind, at);
        const char* name = kind == InputEvent::Kind::Press  ? "press"
                           : kind == InputEvent::Kind::Move ? "move"
                                                            : "release";
        char t[32];
        std::snprintf(t, sizeof t, "%.6f", Time::unscaledTime + 0.5 / 60);
        script << t << ' ' << name << ' ' << Exact(at.x) << ' ' << Exact(at.y) << '\n';
    }
    std::string Script() const { return script.str(); }

  private:
    // Shortest text that reads back as the same value, so the replay aims exactly as the original did.
    static std::string Exact(float v) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
        return std::string(buf, r.ptr);
    }
    GameHarness& g;
    std::ostringstream script;
};

// The nearest walking enemy in bow range, or null.
Enemy* Target(float playerX) {
    Enemy* best = nullptr;
    for (Enemy* e : SpawnManager::instance->enemyList) {
        if (!e || e->isDead || e->isFlying || !e->gameObject->activeInHierarchy()) continue;
        float x = e->transform().position().x;
        if (x > playerX + 8) continue;
        if (!best || x < best->transform().position().x) best = e;
    }
    return best;
}

// A full pull aimed at the chest where the target will be when the arrow gets there, lifted for the drop.
Vector2 Pull(Vector2 grip, Vector2 from, Enemy* target) {
    Vector2 to = Vector2(target->transform().position()) + Vector2{0, 1.0f};
    float flight = (to.x - from.x) / ARROW_SPEED;
    to.x += target->velocity.x * flight;
    float distance = to.x - from.x;
    float drop = -CustomPhysicsManager::Gravity() * (distance / ARROW_SPEED) * (distance / ARROW_SPEED) / 2;
    float aim = std::atan2(to.y - from.y + drop, distance) * RAD2DEG;
    return grip - Vector2::FromAngle(aim) * (0.1f * Screen::width * 1.1f);
}

struct Played {
    std::string script;
    int kills = 0;
};

// From start-up through the menu's Play button into the stage, then shoots whatever walks near until
// END_FRAME.
Played PlayByPointer(GameHarness& g) {
    Played result;
    Pointer pointer(g);
    EXPECT_TRUE(g.RunUntil([] {
        return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
               !MasterManager::instance->IsSwitching();
    }));
    Vector2 play = UIManager::instance->playButton->GetComponent<RectTransform>()->WorldRect().center() *
                   Canvas::ScaleFactor();
    pointer.Send(InputEvent::Kind::Press, play);
    g.Frame();
    pointer.Send(InputEvent::Kind::Release, play);
    g.Frame();
    if (auto no = GameHarness::TutorialNoButton()) {  // a first play asks about the tutorial
        pointer.Send(InputEvent::Kind::Press, *no);
        g.Frame();
        pointer.Send(InputEvent::Kind::Release, *no);
        g.Frame();
    }

    const Vector2 grip{900, 400};
    std::set<Enemy*> alive;
    auto frame = [&] {
        alive.clear();
        if (SpawnManager::instance)
            for (Enemy* e : SpawnManager::instance->enemyList)
                if (!e->isDead) alive.insert(e);
        g.Frame();
        for (Enemy* e : alive) result.kills += e->isDead;
    };
    long nextShot = 0;
    while (Time::frameCount < END_FRAME) {
        PlayerManager* player = PlayerManager::instance;
        GameManager* gm = GameManager::instance;
        bool ready = gm && player && player->isReady && SpawnManager::instance && !gm->inStageTransition &&
                     !player->isDead && player->currentState == PlayerManager::State::Idle &&
                     player->currentStamina > PlayerStats::staminaCost && Time::frameCount >= nextShot &&
                     Time::frameCount + 30 < END_FRAME;
        Enemy* target = ready ? Target(player->transform().position().x) : nullptr;
        if (!target) {
            frame();
            continue;
        }
        Vector2 pull = Pull(grip, Vector2(player->bow->transform().position()), target);
        pointer.Send(InputEvent::Kind::Press, grip);
        frame();
        pointer.Send(InputEvent::Kind::Move, pull);
        for (int i = 0; i < 12; ++i) frame();
        // Aim again from the nocked arrow, as a player corrects by the preview.
        for (Arrow* a : PoolManager::instance->activePlayerArrows)
            if (!a->isInitialized && a->tip && !target->isDead) {
                pull = Pull(grip, Vector2(a->tip->position()), target);
                pointer.Send(InputEvent::Kind::Move, pull);
                frame();
                break;
            }
        pointer.Send(InputEvent::Kind::Release, pull);
        frame();
        nextShot = Time::frameCount + 9;
    }
    result.script = pointer.Script();
    return result;
}

}  // namespace

TEST(Determinism, ASeededStretchWithKillsRepeatsOnEveryBootAndInAProcessOfItsOwn) {
    const auto first = Scratch("first.txt"), second = Scratch("second.txt"), child = Scratch("child.txt"),
               script = Scratch("input.txt"), childData = Scratch("data");
    Played played;
    {
        GameHarness g(1280, 720, SEED, [&](AppOptions& o) { o.stateHashFile = first.string(); });
        played = PlayByPointer(g);
    }
    EXPECT_GE(played.kills, 2) << "the stretch should kill a few enemies";
    std::ofstream(script) << played.script;

    std::string error;
    std::vector<InputEvent> events;
    ASSERT_TRUE(ParseInputScript(played.script, events, error)) << error;
    {
        GameHarness g(1280, 720, SEED, [&](AppOptions& o) {
            o.stateHashFile = second.string();
            o.host.input = events;
        });
        while (Time::frameCount < END_FRAME) g.Frame();
    }
    // What only the picture shows draws from its own generator: with screen shakes and hit flashes off
    // the very same run plays.
    const auto plain = Scratch("plain.txt");
    {
        GameHarness g(1280, 720, SEED, [&](AppOptions& o) {
            o.stateHashFile = plain.string();
            o.host.input = events;
        });
        while (Time::frameCount < END_FRAME) {
            ComfortSettings::screenShake = ComfortSettings::hitFlash = false;  // over the stored switches
            g.Frame();
        }
        ComfortSettings::screenShake = ComfortSettings::hitFlash = true;
    }

    // The game's own executable sits beside the test binary.
    auto exe = std::filesystem::canonical("/proc/self/exe").parent_path() / "quiver";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    std::filesystem::remove_all(childData);
    std::string command = "'" + exe.string() + "' --headless --seed " + std::to_string(SEED) + " --seconds " +
                          std::to_string(SECONDS) + " --data-dir '" + childData.string() + "' --input '" +
                          script.string() + "' --state-hash '" + child.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> a = Lines(first), b = Lines(second), c = Lines(child);
    EXPECT_EQ(a.size(), static_cast<size_t>(SECONDS));
    EXPECT_EQ(FirstDifference(a, b), "") << "a second boot in the same process played differently";
    EXPECT_EQ(FirstDifference(a, c), "") << "the command line with the recorded input played differently";
    EXPECT_EQ(FirstDifference(a, Lines(plain)), "") << "shakes and hit flashes off played differently";
    for (const auto& p : {first, second, child, script, childData, plain}) std::filesystem::remove_all(p);
}

TEST(Determinism, ASecondBootAtAnotherSizeMeasuresItsOwnView) {
    auto top = [](int width, int height) {
        GameHarness g(width, height, SEED);
        EXPECT_TRUE(g.StartRun());
        EXPECT_TRUE(RunState::Current().isEdgePointsCalculated);
        return Enemy::GetScreenLeftTopPoint().y;
    };
    float wide = top(1280, 720);
    // A squarer screen shows more sky over the same width, so witches hover higher.
    EXPECT_GT(top(1024, 768), wide + 0.5f);
}
