// Writes contact sheets of the procedural art and effect frames when QUIVER_ART_OUT names a directory, so
// that a person can look at them. Without the variable the test is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "items/item_art.h"
#include "platform/cloth_strip.h"
#include "platform/lightning.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/trail.h"
#include "support/mesh_png.h"

using namespace platform;

namespace {

// An unset variable and an empty one give the same empty string, which the tests take as the sign
// to skip.
std::string OutDir() {
    const char* dir = std::getenv("QUIVER_ART_OUT");
    return dir && *dir ? std::string(dir) : std::string();
}

// Side of one square of the sheet, in pixels.
constexpr int CELL = 96;
const Color SHEET_BG = Color::Hex(0x2B2F38);

// Draws a mesh into one square of the grid, leaving 4 pixels free on each side: column 2, row 1
// starts at (196, 100) and is 88 pixels wide. `half` is half the side of the world area shown, so
// a larger value makes the picture smaller.
void Cell(MeshCanvas& canvas, const Mesh& mesh, int col, int row, float half = 0.55f) {
    canvas.Draw(mesh, {-half, -half}, {half, half}, col * CELL + 4, row * CELL + 4, CELL - 8, CELL - 8);
}

}  // namespace

TEST(ArtSheets, WritesItemSheet) {
    std::string dir = OutDir();
    if (dir.empty()) GTEST_SKIP() << "set QUIVER_ART_OUT to a directory to write the art sheets";
    std::filesystem::create_directories(dir);
    // Thirteen columns hold ten tiers and three sets. Sixteen rows are nine bow tiers, one row of
    // bow sets, and a picture row and an icon row for each of three other types.
    MeshCanvas canvas(13 * CELL, 16 * CELL, SHEET_BG);
    ASSERT_TRUE(canvas.Ok());
    // One mesh is reused for the whole sheet; each picture or icon is drawn to the canvas before
    // the next is asked for.
    Mesh mesh;
    const char* suffixes[] = {"c", "r1", "r2", "e1", "e2"};
    int row = 0;
    for (int tier = 10; tier <= 90; tier += 10, ++row) {
        for (int s = 0; s < 5; ++s) {
            // Gives names such as bow_10_c or bow_90_e2.
            std::string name = "bow_" + std::to_string(tier) + "_" + suffixes[s];
            ASSERT_TRUE(ItemArt::DrawPicture("bow", name, mesh));
            Cell(canvas, mesh, s, row);
            ASSERT_TRUE(ItemArt::DrawIcon("bow", name, mesh));
            // Icons start at column 6, which leaves column 5 empty between them and the pictures.
            Cell(canvas, mesh, 6 + s, row);
        }
    }
    // `row` is 9 here, just below the last tier, because the loop above advances it together with
    // the tier.
    const char* bowSets[] = {"eclipse", "maw", "shatter"};
    for (int s = 0; s < 3; ++s) {
        ASSERT_TRUE(ItemArt::DrawPicture("bow", bowSets[s], mesh));
        Cell(canvas, mesh, s, row);
        ASSERT_TRUE(ItemArt::DrawIcon("bow", bowSets[s], mesh));
        Cell(canvas, mesh, 6 + s, row);
    }
    ++row;
    const char* types[] = {"cloak", "hat", "armband"};
    const char* sets[] = {"spartan", "arcane", "paladin"};
    for (const char* type : types) {
        for (int i = 0; i < 13; ++i) {
            // The first ten columns are the tiers, cloak_10 to cloak_100 for a cloak; columns 10
            // to 12 take the set names.
            std::string name = i < 10 ? std::string(type) + "_" + std::to_string(10 * (i + 1)) : sets[i - 10];
            ASSERT_TRUE(ItemArt::DrawPicture(type, name, mesh));
            Cell(canvas, mesh, i, row);
            // The last argument runs through 0, 1 and 2 across the tiers, so the sheet shows each
            // value several times; sets pass -1.
            ASSERT_TRUE(ItemArt::DrawIcon(type, name, mesh, i < 10 ? i % 3 : -1));
            Cell(canvas, mesh, i, row + 1);
        }
        // Each type has used two rows, pictures above and icons below.
        row += 2;
    }
    EXPECT_TRUE(canvas.Save(dir + "/item_art_sheet.png"));
}

// A few pictures at a size where details can be judged.
TEST(ArtSheets, WritesCloseUps) {
    std::string dir = OutDir();
    if (dir.empty()) GTEST_SKIP() << "set QUIVER_ART_OUT to a directory to write the art sheets";
    std::filesystem::create_directories(dir);
    const char* picks[][2] = {
        {"bow", "bow_10_c"},   {"bow", "bow_50_r2"}, {"bow", "bow_80_e1"},      {"bow", "maw"},
        {"cloak", "cloak_60"}, {"hat", "hat_100"},   {"armband", "armband_80"}, {"hat", "spartan"}};
    constexpr int SIZE = 320;
    MeshCanvas canvas(4 * SIZE, 2 * SIZE, SHEET_BG);
    ASSERT_TRUE(canvas.Ok());
    Mesh mesh;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(ItemArt::DrawPicture(picks[i][0], picks[i][1], mesh));
        // Eight pictures in two rows of four: the sixth, with i = 5, goes to column 1 of row 1.
        canvas.Draw(mesh, {-0.55f, -0.55f}, {0.55f, 0.55f}, (i % 4) * SIZE, (i / 4) * SIZE, SIZE, SIZE);
    }
    EXPECT_TRUE(canvas.Save(dir + "/item_art_closeups.png"));
}

TEST(ArtSheets, WritesEffectFrames) {
    std::string dir = OutDir();
    if (dir.empty()) GTEST_SKIP() << "set QUIVER_ART_OUT to a directory to write the art sheets";
    std::filesystem::create_directories(dir);
    // The effects draw on the random generator, so a fixed seed keeps the frames comparable from
    // one run to the next.
    Random::InitState(7);
    // The moments, in seconds, shown in the six columns. They must rise, because each effect is
    // only ever stepped forward from one column to the next.
    const float times[] = {0.02f, 0.08f, 0.16f, 0.3f, 0.5f, 0.8f};
    constexpr int COLS = 6, ROWS = 7, BIG = 2 * CELL;
    MeshCanvas canvas(COLS * BIG, ROWS * BIG, Color::Hex(0x6E8A6A));
    ASSERT_TRUE(canvas.Ok());
    // Effects advance in steps of a sixtieth of a second, so a frame shows the first step at or
    // after its time: 0.02 is passed on the second step, at about 0.033.
    const float dt = 1.0f / 60;
    // Paints the square before drawing into it and leaves a 2 pixel border, so the darker canvas
    // colour shows as a grid between frames.
    auto draw = [&](const Mesh& m, int col, int row, float half) {
        canvas.Fill(col * BIG + 2, row * BIG + 2, BIG - 4, BIG - 4, Color::Hex(0x8FA8C0));
        canvas.Draw(m, {-half, -half}, {half, half}, col * BIG + 2, row * BIG + 2, BIG - 4, BIG - 4);
    };
    Mesh mesh;
    // Rows 0-1: blood thrown up-right, then frozen (cyan) blood with the hit colouring; row 2: sparks.
    for (int kind = 0; kind < 3; ++kind) {
        ParticleSystem ps(kind < 2 ? particle_presets::Blood() : particle_presets::Sparks());
        if (kind == 1) {
            ps.SetStartColor({0, 1, 1, 1});
            ps.SetColorOverLifetime(Gradient({{Color::White(), 0}}, {{0.3137255f, 0.726f}, {0, 1}}));
        }
        ps.SetRotation(kind < 2 ? 35 : 0);
        ps.Play();
        // Declared outside the column loop, so one system ages across the row instead of starting
        // again in each square.
        float t = 0;
        for (int c = 0; c < COLS; ++c) {
            while (t < times[c]) ps.Step(dt), t += dt;
            mesh.Clear();
            ps.BuildMesh(mesh);
            draw(mesh, c, kind, 1.2f);
        }
    }
    // Rows 3: the four arrow trails following an arc, stopped at the fourth frame.
    {
        std::vector<Trail> trails = {Trail(trail_presets::ArrowNormal()), Trail(trail_presets::Fire()),
                                     Trail(trail_presets::Frost()), Trail(trail_presets::FrostFire())};
        float t = 0;
        for (int c = 0; c < COLS; ++c) {
            while (t < times[c]) {
                t += dt;
                for (size_t i = 0; i < trails.size(); ++i) {
                    // A throw with a constant pull downwards. The trails fly the same arc 0.45
                    // units below one another, so they do not overlap.
                    Vector2 p{-1.1f + 4.0f * t, 0.6f - 0.45f * i + 1.2f * t - 3.0f * t * t};
                    // Takes effect on the steps between 0.3 and 0.5 seconds, and nothing switches
                    // it on again, so the last two columns show the trails dying away.
                    if (c == 4) trails[i].SetEmitting(false);
                    trails[i].SetPosition(p);
                    trails[i].Step(dt);
                }
            }
            // Cleared once per column and not once per trail, because the four trails are gathered
            // in one mesh and drawn together.
            mesh.Clear();
            for (auto& tr : trails) tr.BuildMesh(mesh);
            draw(mesh, c, 3, 1.2f);
        }
    }
    // Row 4: a lightning bolt fired once, flickering then fading.
    {
        LightningBolt bolt;
        bolt.Fire({-1.0f, 0.7f}, {0.9f, -0.6f});
        float t = 0;
        for (int c = 0; c < COLS; ++c) {
            // The bolt is shown at half the listed times, from 0.01 to 0.4 seconds.
            float at = times[c] * 0.5f;
            while (t < at) bolt.Step(dt), t += dt;
            mesh.Clear();
            bolt.BuildMesh(mesh);
            draw(mesh, c, 4, 1.2f);
        }
    }
    // Rows 5-6: two cloaks, one hanging in the wind, one on a wearer who runs right and stops.
    for (int k = 0; k < 2; ++k) {
        ClothSettings cs;
        Color fabric, trim;
        // Fills in both colours from the item's name, so the cloth matches the cloak of that name.
        ItemArt::CloakColors(k == 0 ? "cloak_50" : "cloak_90", fabric, trim);
        cs.color = fabric;
        cs.trimColor = trim;
        ClothStrip cloth(cs);
        // The same place the loop below gives at t = 0, so the first step does not jerk the top
        // edge sideways.
        float x0 = k == 1 ? -0.45f : 0.0f;
        cloth.SetTopEdge({x0 - 0.3f, 0.5f}, {x0 + 0.3f, 0.5f});
        cloth.Reset();
        float t = 0;
        for (int c = 0; c < COLS; ++c) {
            // Cloth moves more slowly than the other effects, so its row covers three times as
            // long, up to 2.4 seconds.
            float at = times[c] * 3;
            while (t < at) {
                // The second wearer runs right at 2.5 units a second, then stops short.
                float x = k == 1 ? std::min(-0.45f + 2.5f * t, 0.45f) : 0.0f;
                // The runner covers 0.9 units and is stopped by the limit at 0.36 seconds. The
                // first two columns, at 0.06 and 0.24, show the run and the other four show the
                // cloak settling.
                cloth.SetTopEdge({x - 0.3f, 0.5f}, {x + 0.3f, 0.5f});
                cloth.Step(dt);
                t += dt;
            }
            mesh.Clear();
            cloth.BuildMesh(mesh);
            draw(mesh, c, 5 + k, 1.0f);
        }
    }
    EXPECT_TRUE(canvas.Save(dir + "/effect_frames.png"));
}
