/*
 * Builds the picture of a bow and works out where its string ends are tied. CreateBowVisual fills
 * a mesh from the item art, hides the string drawn in it and slides the picture so that the grip
 * lands at a fixed x; without art it draws a plain bow. The two anchors receive the same shift as
 * the picture, because they hang under the unshifted parent object.
 */
#include "combat/bow_visual.h"

#include <algorithm>

#include "items/item_art.h"
#include "platform/log.h"
#include "platform/shapes.h"

using namespace platform;

void BowVisual::SetSortingOrderToIdle() {
    if (!sr) return;
    sr->SetSortingLayer("Player");
    sr->sortingOrder = IDLE_ORDER;
}

void BowVisual::SetSortingOrderToDrawing() {
    if (!sr) return;
    sr->SetSortingLayer("Player");
    sr->sortingOrder = DRAWING_ORDER;
}

namespace {
constexpr float PICTURE_SCALE = 1.0f;
// Where the grip's front sits along the bow's x axis (the bow bone is the grip).
constexpr float GRIP_FRONT_X = 0.04f;

// The picture's own straight string is replaced by the two drawn halves: its long thin triangles are made
// invisible, and their ends tell where the string is tied.
bool TakeOutString(Mesh& m, Vector2& top, Vector2& bottom) {
    // A triangle counts as string when it is at most 0.02 wide and at least 0.6 tall. With no
    // match, top and bottom keep the caller's values.
    bool found = false;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vertex* v[3] = {&m.vertices[static_cast<size_t>(m.indices[i])],
                        &m.vertices[static_cast<size_t>(m.indices[i + 1])],
                        &m.vertices[static_cast<size_t>(m.indices[i + 2])]};
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto* p : v) {
            minX = std::min(minX, p->position.x), maxX = std::max(maxX, p->position.x);
            minY = std::min(minY, p->position.y), maxY = std::max(maxY, p->position.y);
        }
        if (maxX - minX > 0.02f || maxY - minY < 0.6f) continue;
        // Alpha is set on the vertices, so a neighbouring triangle that shares them would fade
        // too.
        for (auto* p : v) p->color.a = 0;
        top = {(minX + maxX) / 2, maxY};
        bottom = {(minX + maxX) / 2, minY};
        found = true;
    }
    return found;
}

void PlainBow(Mesh& m) {
    // The ring's ends fall near (-0.17, 0.42) and (-0.17, -0.42), the default anchors in
    // CreateBowVisual; change them together.
    shapes::Ring(m, {-0.605f, 0}, 0.588f, 0.628f, Color::Hex(0x8A5A2B), -44, 88);
    shapes::RoundedRect(m, {-0.02f, -0.06f}, {0.035f, 0.06f}, 0.015f, Color::Hex(0x5E3B1A));
}
}  // namespace

BowVisual* CreateBowVisual(Transform* parent, const std::string& spriteName) {
    GameObject* obj = GameObject::Create("BowVisual", parent);
    GameObject* picture = GameObject::Create("Picture", &obj->transform);
    auto* sr = picture->AddComponent<ShapeRenderer>();
    Vector2 top{-0.17f, 0.42f}, bottom{-0.17f, -0.42f};
    if (!spriteName.empty() && ItemArt::DrawResource("EquippableItems/Bows/" + spriteName, sr->mesh)) {
        TakeOutString(sr->mesh, top, bottom);
        // Finds the foremost visible point near the bow's middle height. With front at 0.10 the
        // shift is 0.04 - 0.10 = -0.06, and an anchor at x -0.17 moves to -0.23.
        float front = -1;
        for (const Vertex& v : sr->mesh.vertices)
            if (std::fabs(v.position.y) < 0.08f && v.color.a > 0) front = std::max(front, v.position.x);
        float shift = GRIP_FRONT_X - front * PICTURE_SCALE;
        picture->transform.localPosition = {shift, 0, 0};
        picture->transform.localScale = {PICTURE_SCALE, PICTURE_SCALE, 1};
        top = Vector2{top.x * PICTURE_SCALE + shift, top.y * PICTURE_SCALE};
        bottom = Vector2{bottom.x * PICTURE_SCALE + shift, bottom.y * PICTURE_SCALE};
    } else {
        // An empty name is a normal request for the plain bow, so it logs nothing.
        if (!spriteName.empty()) log::Warning("Bow picture '{}' not found; a plain bow is drawn", spriteName);
        sr->mesh.Clear();
        PlainBow(sr->mesh);
    }
    auto* visual = obj->AddComponentWith<BowVisual>([&](BowVisual& b) {
        b.sr = sr;
        b.upperString = &GameObject::Create("UpperString", &obj->transform)->transform;
        b.lowerString = &GameObject::Create("LowerString", &obj->transform)->transform;
    });
    visual->upperString->localPosition = Vector3(top);
    visual->lowerString->localPosition = Vector3(bottom);
    visual->SetSortingOrderToIdle();
    return visual;
}
