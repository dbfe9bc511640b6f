/*
 * Builds the stage's sceneries out of code-drawn meshes, one root object for each row of LOOKS.
 * BuildBackgroundSets hands each row to BuildSet, which hangs the sky, far, near and ground layers
 * under the root with AddLayer, fills them through AddShape, and lists the clouds, trees, motes,
 * tufts and camp with the root's BackgroundManager. Ridge and DrawLandmark only append to the mesh
 * they are given, so within one tile the order of the calls decides what covers what. Positions
 * and sizes are mostly fixed in the code, while a look supplies the colours, the moon, the tree
 * rig, the landmark and the peak height.
 */
#include "app/background_sets.h"

#include <algorithm>
#include <cmath>

#include "core/palette.h"
#include "platform/renderer.h"
#include "platform/shapes.h"
#include "platform/skeleton_animation.h"
#include "presentation/background_manager.h"
#include "presentation/parallax_layer.h"

using namespace platform;

namespace {
// The kind also shapes the far range in BuildSet: Mesa gets a smooth main ridge, the others a
// jagged one.
enum class Landmark { Windmill, Mesa, Castle, Tower };

// LOOKS fills this by position, so a new field must go in at the same place in both. Many
// neighbours are colours, and a swapped pair would still compile.
struct SceneryLook {
    const char* name;
    Color skyTop, skyBottom, sun;
    bool moon;
    // farSnow also colours the mesa's cap and the camp's tent, so changing it reaches beyond the
    // mountains.
    Color far, farSnow, near, ground, groundTop, cloud, mote;
    const char* treeRig;
    Landmark landmark;
    // This is the line the ridge swings about, not its crest. With BuildSet's swing of 0.7, a
    // jagged range of 2.2 can reach 2.2 + 0.7 + 0.245 + 0.35, just under 3.5.
    float peakHeight;  // of the far range
};

// The order of the rows is the order of the returned sets, and so of the chapters. A row left out
// would be zero-filled, and its null name would break the string that BuildSet makes from it.
const SceneryLook LOOKS[BACKGROUND_SET_COUNT] = {
    {"Meadow", palette::SKY_TOP, palette::SKY_BOTTOM, palette::WARM_LIGHT, false, palette::HILLS_FAR,
     Color::Hex(0x7E9EAB), Color::Hex(0x4F7A45), palette::GROUND, Color::Hex(0x6F9B4E),
     Color::Hex(0xFFFFFF, 0.9f), Color::Hex(0xFFF6C8, 0.7f), "Rigs/Tree", Landmark::Windmill, 2.2f},
    {"Canyon", Color::Hex(0xC8643B), Color::Hex(0xF6D08A), Color::Hex(0xFFF0C0), false, Color::Hex(0xB0653F),
     Color::Hex(0xC98454), Color::Hex(0x9A5A35), Color::Hex(0x6E4028), Color::Hex(0xC48A4A),
     Color::Hex(0xFFF1DC, 0.85f), Color::Hex(0xF2C27A, 0.6f), "Rigs/TreeAutumn", Landmark::Mesa, 1.6f},
    {"Snowfield", Color::Hex(0x7FA7C9), Color::Hex(0xE4EEF4), Color::Hex(0xFFFFFF), false,
     Color::Hex(0x8EA6BC), Color::Hex(0xF4F8FB), Color::Hex(0xBFD3E0), Color::Hex(0x8B9BA8),
     Color::Hex(0xF2F6F9), Color::Hex(0xFFFFFF, 0.95f), Color::Hex(0xFFFFFF, 0.85f), "Rigs/TreePine",
     Landmark::Castle, 2.8f},
    {"Dusk", Color::Hex(0x2B2450), Color::Hex(0xB8607A), Color::Hex(0xF4EBD0), true, Color::Hex(0x4A3B66),
     Color::Hex(0x5E4C7E), Color::Hex(0x35294A), Color::Hex(0x2A2130), Color::Hex(0x4C3D5C),
     Color::Hex(0xC9B6D9, 0.5f), Color::Hex(0xE9F58A, 0.8f), "Rigs/TreeDusk", Landmark::Tower, 2.4f},
};

// The colour `c` darkened (s < 1) or lightened (s > 1), keeping its alpha.
Color Dim(Color c, float s) {
    // Only the upper end is clamped: a channel of 0.9 at s = 1.15 would be 1.035 and becomes 1. A
    // negative s would give negative channels.
    return {std::min(1.0f, c.r * s), std::min(1.0f, c.g * s), std::min(1.0f, c.b * s), c.a};
}

// Far and near tiles run from their own x 0 to their width, while ground tiles are centred on
// their origin, from -8 to 8. The tile width times the tile count is the loop length given to
// AddLayer, 39 for the far range.
constexpr float FAR_TILE = 13, NEAR_TILE = 13, GROUND_TILE = 16;
constexpr int FAR_TILES = 3, NEAR_TILES = 3;

// Returns a renderer whose mesh the caller fills; `at` is local to the parent. Within the
// "Scenery" layer the orders used here are 0 far range, 2 near hills, 3 trees, 5 camp, 6 clouds
// and 8 motes, so a new piece needs a number that fits between its neighbours.
ShapeRenderer* AddShape(Transform* parent, const char* name, const char* layer, int order, Vector3 at = {}) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->transform.localPosition = at;
    auto* r = obj->AddComponent<ShapeRenderer>();
    r->SetSortingLayer(layer);
    r->sortingOrder = order;
    return r;
}

// A strength of 1 keeps the layer with the camera and 0 leaves it standing in the world. The
// caller must add the tiles that are to loop to renderersToTp; the sky adds none and so passes a
// distance of 0.
ParallaxLayer* AddLayer(Transform* root, const char* name, Transform* camera, float strength,
                        float tpDistance) {
    GameObject* obj = GameObject::Create(name, root);
    auto* layer = obj->AddComponent<ParallaxLayer>();
    layer->target = camera;
    layer->strength = strength;
    layer->tpDistance = tpDistance;
    return layer;
}

// A ridge line across one tile, from x 0 to `width`, closed down to y = -3.
void Ridge(Mesh& m, float width, float base, float amp, float freq, float phase, Color c, bool jagged) {
    // The outline starts and ends at y = -3, well below the ground line at 0, so the flat lower
    // edge stays behind the ground.
    std::vector<Vector2> pts{{0, -3}};
    // A point every quarter unit: a tile of 13 gives 52 steps and so 53 ridge points, the last one
    // exactly at `width`.
    int steps = static_cast<int>(width / 0.25f);
    for (int i = 0; i <= steps; ++i) {
        float x = width * i / steps;
        // Whole periods per tile, so neighbouring tiles meet at the same height.
        float k = 2 * 3.14159265f * freq / width;
        float y = base + amp * std::sin(x * k + phase) + amp * 0.35f * std::sin(x * k * 3 + phase * 2);
        // The factor 2.5 still meets at the tile edge because abs repeats every half turn: with
        // freq 2 the sine makes 5 full turns, and with freq 3 it makes 7.5, which is 15 half
        // turns. This holds only while freq is a whole number.
        if (jagged) y += amp * 0.5f * std::abs(std::sin(x * k * 2.5f + phase));
        pts.push_back({x, y});
    }
    // Closes the far side at the same depth as the first point, which makes the line a filled
    // shape.
    pts.push_back({width, -3});
    shapes::Polygon(m, pts, c);
}

// `at` is the middle of the landmark's foot for most kinds, and shapes rise from at.y. It is
// called after Ridge on the same mesh, so the landmark lies over the hill it stands on.
void DrawLandmark(Mesh& m, Landmark kind, Vector2 at, const SceneryLook& look) {
    Color body = Dim(look.near, 0.8f), accent = look.farSnow;
    body.a = accent.a = 1;
    switch (kind) {
        case Landmark::Windmill:
            shapes::Polygon(m,
                            std::vector<Vector2>{{at.x - 0.35f, at.y},
                                                 {at.x + 0.35f, at.y},
                                                 {at.x + 0.2f, at.y + 1.6f},
                                                 {at.x - 0.2f, at.y + 1.6f}},
                            Color::Hex(0xE9E1D0));
            // The cap overhangs the body by 0.08 on each side, as the body has narrowed to 0.2 at
            // this height.
            shapes::Polygon(
                m,
                std::vector<Vector2>{
                    {at.x - 0.28f, at.y + 1.6f}, {at.x + 0.28f, at.y + 1.6f}, {at.x, at.y + 1.95f}},
                Color::Hex(0xA4553A));
            for (int i = 0; i < 4; ++i) {
                // The sails stand at 20, 110, 200 and 290 degrees, so the cross is tilted and no
                // sail hangs straight down over the body. The lowest tip ends about 0.66 above the
                // foot.
                float a = (20 + 90 * i) * 3.14159265f / 180;
                Vector2 hub{at.x, at.y + 1.55f};
                shapes::Line(m, hub, hub + Vector2{std::cos(a), std::sin(a)} * 0.95f, 0.14f,
                             Color::Hex(0xF6F0E2));
            }
            break;
        case Landmark::Mesa:
            shapes::Polygon(m,
                            std::vector<Vector2>{{at.x - 1.6f, at.y},
                                                 {at.x + 1.8f, at.y},
                                                 {at.x + 1.2f, at.y + 1.7f},
                                                 {at.x - 1.0f, at.y + 1.7f}},
                            Dim(look.far, 0.9f));
            // The cap strip straddles the flat top at 1.7, from 1.6 to 1.8, and sticks out 0.1
            // past it on both sides.
            shapes::RoundedRect(m, {at.x - 1.1f, at.y + 1.6f}, {at.x + 1.3f, at.y + 1.8f}, 0.05f,
                                look.farSnow);
            break;
        case Landmark::Castle:
            shapes::RoundedRect(m, {at.x - 1.0f, at.y}, {at.x + 1.0f, at.y + 1.0f}, 0.02f, body);
            // Each dx is the left edge of a tower 0.3 wide, so the two stand flush with the hall's
            // outer walls at -1.0 and 1.0.
            for (float dx : {-1.0f, 0.7f}) {
                shapes::RoundedRect(m, {at.x + dx, at.y}, {at.x + dx + 0.3f, at.y + 1.6f}, 0.02f, body);
                shapes::Polygon(m,
                                std::vector<Vector2>{{at.x + dx - 0.05f, at.y + 1.6f},
                                                     {at.x + dx + 0.35f, at.y + 1.6f},
                                                     {at.x + dx + 0.15f, at.y + 2.0f}},
                                Color::Hex(0x5E7FA0));
            }
            // The gate comes after the hall because it has to cover the wall.
            shapes::RoundedRect(m, {at.x - 0.18f, at.y}, {at.x + 0.18f, at.y + 0.45f}, 0.15f,
                                Color::Hex(0x4A5A6A));
            break;
        case Landmark::Tower:
            // The uneven top, from 2.1 over 2.4 down to 2.0, makes the tower look broken off; the
            // lit windows follow so that they lie on it.
            shapes::Polygon(m,
                            std::vector<Vector2>{{at.x - 0.4f, at.y},
                                                 {at.x + 0.4f, at.y},
                                                 {at.x + 0.3f, at.y + 2.1f},
                                                 {at.x + 0.05f, at.y + 2.4f},
                                                 {at.x - 0.3f, at.y + 2.0f}},
                            body);
            shapes::Circle(m, {at.x, at.y + 1.5f}, 0.09f, Color::Hex(0xF5D76E), 12);
            shapes::Circle(m, {at.x + 0.1f, at.y + 0.9f}, 0.07f, Color::Hex(0xF5D76E), 12);
            break;
    }
}

// A first stage's camp: a tent, a fire ring and a signpost behind the archer.
GameObject* BuildCamp(Transform* parent, const SceneryLook& look) {
    // The camp hangs under the ground layer but is not one of its looping tiles, so it is left
    // behind as the run moves on. Its y 0 is the surface of the ground.
    ShapeRenderer* camp = AddShape(parent, "CenterLayer", "Scenery", 5, {-7.2f, 0, 0});
    Mesh& m = camp->mesh;
    Color canvas = look.farSnow;
    canvas.a = 1;
    shapes::Polygon(m, std::vector<Vector2>{{-1.1f, 0}, {0.9f, 0}, {-0.1f, 1.3f}}, Dim(canvas, 0.9f));
    // The tent's opening is painted in the ground colour over the canvas, so it must come second.
    shapes::Polygon(m, std::vector<Vector2>{{-0.35f, 0}, {0.15f, 0}, {-0.1f, 0.8f}}, look.ground);
    shapes::Line(m, {1.5f, 0}, {1.5f, 0.95f}, 0.08f, Color::Hex(0x6B4A32));
    shapes::RoundedRect(m, {1.1f, 0.7f}, {2.0f, 0.95f}, 0.04f, Color::Hex(0x9C7048));
    shapes::Ring(m, {0.9f, 0.05f}, 0.14f, 0.2f, Color::Hex(0x777777), 0, 180, 12);
    return camp->gameObject;
}

// Needs a look with a name. Without a camera the set is laid out around the origin and its layers
// get a null target.
GameObject* BuildSet(Scene& scene, Transform* camera, const SceneryLook& look) {
    GameObject* root = scene.CreateObject(std::string("Background") + look.name);
    Transform* r = &root->transform;
    Vector3 camStart = camera ? camera->position() : Vector3{};
    auto* manager = root->AddComponent<BackgroundManager>();

    // The sky moves with the camera: it never changes on screen except its drifting clouds.
    ParallaxLayer* sky = AddLayer(r, "Sky", camera, 1, 0);
    // The sky's children are placed relative to this point, so their coordinates count from the
    // middle of the opening view.
    sky->transform().localPosition = {camStart.x, camStart.y, 0};
    ShapeRenderer* backdrop = AddShape(&sky->transform(), "Backdrop", "Background", 0);
    backdrop->isStaticBackdrop = true;
    // The gradient spans the tallest view (4:3); what lies beyond it is the two end colours.
    shapes::GradientRect(backdrop->mesh, {-10, -9}, {10, -4.5f}, look.skyBottom, look.skyBottom);
    shapes::GradientRect(backdrop->mesh, {-10, -4.5f}, {10, 4.5f}, look.skyBottom, look.skyTop);
    shapes::GradientRect(backdrop->mesh, {-10, 4.5f}, {10, 9}, look.skyTop, look.skyTop);
    shapes::Circle(backdrop->mesh, {3.4f, 1.9f}, 0.38f, look.sun, 48);
    // The crescent is the sun disc with a smaller disc in a sky tone laid over it, shifted by 0.18
    // and 0.12. It must follow the sun and stay close to the sky's colour there, or the cover
    // shows.
    if (look.moon) shapes::Circle(backdrop->mesh, {3.58f, 2.02f}, 0.33f, Dim(look.skyTop, 1.15f), 48);
    const Vector2 cloudAt[] = {{-4.5f, 2.3f}, {-0.5f, 3.0f}, {2.4f, 2.5f}, {5.5f, 3.3f}};
    for (int i = 0; i < 4; ++i) {
        // Clouds draw after the still layers below them (high above their ridges), so those stay cached.
        ShapeRenderer* cloud =
            AddShape(&sky->transform(), "Cloud", "Scenery", 6, {cloudAt[i].x, cloudAt[i].y, 0});
        // The clouds grow from 0.7 to 1.15 in steps of 0.15, and every part of a cloud scales with
        // s.
        float s = 0.7f + 0.15f * i;
        shapes::Ellipse(cloud->mesh, {0, 0}, 0.9f * s, 0.28f * s, 0, look.cloud, 24);
        shapes::Circle(cloud->mesh, {-0.25f * s, 0.18f * s}, 0.32f * s, look.cloud, 20);
        shapes::Circle(cloud->mesh, {0.3f * s, 0.12f * s}, 0.26f * s, look.cloud, 20);
        manager->clouds.push_back(cloud);
    }

    // The far range barely moves against the sky; the near hills carry trees and the landmark.
    ParallaxLayer* far = AddLayer(r, "FarLayer", camera, 0.85f, FAR_TILE * FAR_TILES);
    for (int i = 0; i < FAR_TILES; ++i) {
        // The tiles start at -13, 0 and 13, so together they cover -13 to 26 before any of them
        // moves.
        ShapeRenderer* tile =
            AddShape(&far->transform(), "FarTile", "Scenery", 0, {(i - 1) * FAR_TILE, 0, 0});
        tile->isStaticBackdrop = true;
        Ridge(tile->mesh, FAR_TILE, look.peakHeight, 0.7f, 2, 0.6f, look.far,
              look.landmark != Landmark::Mesa);
        if (look.landmark == Landmark::Castle || look.landmark == Landmark::Windmill)
            Ridge(tile->mesh, FAR_TILE, look.peakHeight - 2.3f, 0.5f, 2, 0.6f, look.far, true);
        far->renderersToTp.push_back(tile);
    }
    ParallaxLayer* near = AddLayer(r, "NearLayer", camera, 0.5f, NEAR_TILE * NEAR_TILES);
    for (int i = 0; i < NEAR_TILES; ++i) {
        ShapeRenderer* tile =
            AddShape(&near->transform(), "NearTile", "Scenery", 2, {(i - 1) * NEAR_TILE, 0, 0});
        tile->isStaticBackdrop = true;
        Ridge(tile->mesh, NEAR_TILE, 0.9f, 0.3f, 3, 1.7f, look.near, false);
        // The landmark stands at 3.5, 5.5 and 7.5 in the three tiles, so its spacing varies as
        // they pass. Even the mesa, reaching 1.8 to the right, ends at 9.3, inside the tile's 13.
        DrawLandmark(tile->mesh, look.landmark, {3.5f + 2.0f * i, 0.9f}, look);
        auto rig = SkeletonAnimation::LoadRig(look.treeRig);
        for (float x : {1.2f, 6.8f, 9.6f}) {
            // Without a rig the hills stay bare and the rest of the set is still built.
            if (!rig) break;
            // Trees are children of the tile, so they jump along with it when it loops.
            GameObject* treeObj = GameObject::Create("Tree", &tile->transform());
            treeObj->transform.localPosition = {x + i * 0.7f, 0.75f, 0};
            treeObj->transform.localScale = {0.85f, 0.85f, 1};
            auto* tree = treeObj->AddComponent<SkeletonAnimation>(rig);
            tree->renderer->SetSortingLayer("Scenery");
            tree->renderer->sortingOrder = 3;
            manager->trees.push_back(tree);
        }
        near->renderersToTp.push_back(tile);
    }

    // The ground the fight stands on: two tiles that leapfrog, so it never ends.
    ParallaxLayer* ground = AddLayer(r, "GroundLayer", camera, 0, GROUND_TILE * 2);
    for (int i = 0; i < 2; ++i) {
        ShapeRenderer* tile = AddShape(&ground->transform(), "GroundTile", "Ground", 0);
        tile->gameObject->tag = "Ground";
        shapes::GradientRect(tile->mesh, {-GROUND_TILE / 2, -6}, {GROUND_TILE / 2, 0}, Dim(look.ground, 0.7f),
                             look.ground);
        shapes::Line(tile->mesh, {-GROUND_TILE / 2, -0.04f}, {GROUND_TILE / 2, -0.04f}, 0.08f,
                     look.groundTop);
        ground->renderersToTp.push_back(tile);
    }
    manager->centerLayer = BuildCamp(&ground->transform(), look);

    // Motes in the air (pollen, dust, snow, fireflies) keep up with the camera while it runs.
    ShapeRenderer* motes = AddShape(r, "Motes", "Scenery", 8, {camStart.x, 0, 0});
    for (int i = 0; i < 36; ++i) {
        // The remainders scatter the motes without a random generator, the same on every run: x
        // lies in -8 to 8 and y in -0.5 to 7. For i = 5, 18.65 leaves 2.65 and 11.55 leaves 4.05,
        // which puts the mote at (-5.35, 3.55).
        float x = std::fmod(i * 3.73f, 16.0f) - 8, y = std::fmod(i * 2.31f, 7.5f) - 0.5f;
        shapes::Circle(motes->mesh, {x, y}, 0.03f + 0.01f * (i % 3), look.mote, 8);
    }
    manager->particleEffects.push_back(motes->gameObject);

    // Tufts along the bottom edge of the view, in front of everything.
    ShapeRenderer* tufts = AddShape(&sky->transform(), "Foreground", "Foreground", 0);
    for (int i = 0; i < 9; ++i) {
        // Every second tuft shifts by 0.4, so the gaps alternate between 2.0 and 1.2 and the row
        // runs from -6.5 to 6.3.
        float x = -6.5f + i * 1.6f + (i % 2) * 0.4f;
        Color c = Dim(look.groundTop, 0.75f + 0.05f * (i % 3));
        shapes::Polygon(
            tufts->mesh,
            std::vector<Vector2>{{x - 0.25f, 0}, {x + 0.25f, 0}, {x + 0.05f, 0.3f + 0.05f * (i % 3)}}, c);
    }
    manager->foregroundObjects.push_back(tufts->gameObject);
    return root;
}
}  // namespace

// All sets are built at once and returned in table order, so the index of a root is the index of
// its look.
std::vector<GameObject*> BuildBackgroundSets(Scene& scene, Transform* camera) {
    std::vector<GameObject*> sets;
    for (const SceneryLook& look : LOOKS) sets.push_back(BuildSet(scene, camera, look));
    return sets;
}
