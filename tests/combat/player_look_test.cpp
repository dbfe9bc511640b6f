// A draw in progress, drawn headlessly for a human eye (set QUIVER_ART_OUT to a directory to write it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "items/item.h"
#include "platform/host.h"
#include "platform/shapes.h"
#include "player_fixture.h"

using namespace platform;

struct PlayerLookTest : PlayerFixture {};

TEST_F(PlayerLookTest, DrawInProgressScreenshot) {
    const char* out = std::getenv("QUIVER_ART_OUT");
    // The skip leaves the test at once, so an ordinary run builds no stage and writes no picture.
    if (!out) GTEST_SKIP() << "set QUIVER_ART_OUT to a directory to write the screenshot";
    // Worn equipment, set before the archer is built.
    beforePlayer = [] {
        auto& slots = SaveLoadManager::instance->playerItemData.equippedItems;
        const char* names[] = {"bow_50_e1", "cloak_60", "hat_40", "armband_50"};
        // The index serves as both slot and item type, so the names must stay in the order of the
        // enum's first four values.
        for (int i = 0; i < 4; ++i) {
            slots[static_cast<size_t>(i)] = std::make_shared<Item>();
            slots[static_cast<size_t>(i)]->itemType = static_cast<ItemType>(i);
            slots[static_cast<size_t>(i)]->itemSpriteName = names[i];
        }
    };
    Boot({{{2.5f, 0, 0}, 100}});
    GameObject* camObj = GameObject::Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Hex(0x9CC3DC);
    camObj->transform.localPosition = {0, 2, -10};
    // The size is half the view's height: 720 * 12 / 1280 / 2 = 3.375, which makes the view 12
    // units wide.
    cam->orthographicSize = 720 * 12.0f / 1280 / 2;
    auto* groundLook = GameObject::Create("GroundLook")->AddComponent<ShapeRenderer>();
    shapes::GradientRect(groundLook->mesh, {-10, -3}, {10, 0}, Color::Hex(0x3E2F22), Color::Hex(0x5B4632));
    groundLook->SetSortingLayer("Ground");
    // Enough for both draws: the first shot costs 25 and leaves 35, still above the cost, so the
    // second touch can draw.
    player->currentStamina = 60;
    PlayerStats::staminaRegen = 0;
    // One arrow already in flight, one on the string.
    Press({700, 300});
    Move({650, 260});
    Move({620, 250});
    Release({620, 250});
    Step();
    RunFor(0.12f);
    // This touch is not released, which keeps its arrow on the string while the picture is taken.
    Press({700, 300});
    Move({660, 280});
    Move({625, 265});
    RunFor(0.1f);
    HostOptions o;
    // Renders without a window, so a display is not needed.
    o.headless = true;
    auto host = Host::Create(o);
    ASSERT_NE(host, nullptr);
    std::filesystem::create_directories(out);
    EXPECT_TRUE(host->SaveScreenshot(engine, (std::filesystem::path(out) / "player_draw.png").string()));
}
