/*
 * Turns the world into one list of coloured triangles per frame. Cameras and renderers enroll when
 * attached and leave when detached; Engine::Render picks the camera, sorts the enabled renderers
 * of active objects and lets each append its triangles in pixels. Meshes go through EmitMesh,
 * while lines and text build their own output; Shade applies tint and material for them all. The
 * UI is appended last, so it lies over the world.
 */
#include "platform/renderer.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace platform {
namespace {
// Holds borrowed pointers in order of attachment; OnDetached must remove a camera before it dies,
// or main() would follow a dangling pointer.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cams;
    return cams;
}
uint64_t nextSerial = 1;
}  // namespace

// ---- sorting layers -------------------------------------------------------------------------------------

const std::vector<std::string>& SortingLayers::Names() {
    static const std::vector<std::string> names = {"Background", "Scenery",        "Default",    "Ground",
                                                   "Characters", "Blood",          "Player",     "Arrows",
                                                   "Effects",    "DeathEffectRed", "Foreground", "Overlay"};
    return names;
}

int SortingLayers::IndexOf(std::string_view name) {
    const auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    // This number is the position of "Default" in Names(), so it must change whenever a layer is
    // inserted before it.
    return 2;  // "Default"
}

// ---- camera ---------------------------------------------------------------------------------------------

void Camera::OnAttached() {
    Cameras().push_back(this);
}
void Camera::OnDetached() {
    std::erase(Cameras(), this);
}

// Walks from the newest camera back and skips those on inactive objects; null when none is left,
// which callers must check.
Camera* Camera::main() {
    auto& c = Cameras();
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        if ((*it)->gameObject->activeInHierarchy()) return *it;
    return nullptr;
}

// A height of 720 pixels with an orthographicSize of 5 gives 720 / 10 = 72 pixels per unit.
float Camera::PixelsPerUnit() const {
    return Screen::height / (2.0f * orthographicSize);
}

// Here y grows upwards, unlike RenderContext::ToScreen, whose y grows downwards; the two results
// can't be mixed.
Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 p = transform().position();
    float ppu = PixelsPerUnit();
    return {(world.x - p.x) * ppu + Screen::width * 0.5f, (world.y - p.y) * ppu + Screen::height * 0.5f};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    Vector3 p = transform().position();
    float ppu = PixelsPerUnit();
    return {(screen.x - Screen::width * 0.5f) / ppu + p.x, (screen.y - Screen::height * 0.5f) / ppu + p.y, 0};
}

// ---- renderers ------------------------------------------------------------------------------------------

void Renderer::SetSortingLayer(std::string_view name) {
    sortingLayerName = std::string(name);
    // The index is kept so that sorting compares integers. Writing sortingLayerName directly has
    // no effect on the order until the next attachment.
    layerIndex = SortingLayers::IndexOf(name);
}

void Renderer::OnAttached() {
    // Each attachment takes a fresh serial, so a renderer attached again draws after its equals in
    // layer and order.
    serial = nextSerial++;
    layerIndex = SortingLayers::IndexOf(sortingLayerName);
    Engine::Current().Register(this);
}

void Renderer::OnDetached() {
    Engine::Current().Unregister(this);
}

Color Renderer::Shade(Color c) const {
    Color t = c * color;
    if (material == Material::RedDeath) {
        // The strongest channel serves as brightness: white becomes (1, 0.08, 0.08) and black
        // (0.55, 0, 0), so even dark shapes show red.
        float lum = std::max({t.r, t.g, t.b});
        return {0.55f + 0.45f * lum, 0.08f * lum, 0.08f * lum, t.a};
    }
    return t;
}

void Renderer::EmitMesh(RenderContext& ctx, const Mesh& mesh, bool local, bool flipX) const {
    if (mesh.indices.empty()) return;
    int32_t base = ctx.list.Begin(DrawList::NO_TEXTURE);
    if (local) {
        const Transform& tr = transform();
        Vector3 pos = tr.position();
        Vector3 scale = tr.lossyScale();
        // Mirrored before the rotation, so the flip is about the object's own axis and not the
        // world's.
        if (flipX) scale.x = -scale.x;
        float rot = tr.rotation();
        float c = std::cos(rot * DEG2RAD), s = std::sin(rot * DEG2RAD);
        for (const auto& v : mesh.vertices) {
            // Scale, then turn, then move; with a rotation of 90 degrees, (1, 0) lands at (0, 1)
            // from the object's position.
            float x = v.position.x * scale.x, y = v.position.y * scale.y;
            ctx.list.vertices.push_back(
                {ctx.ToScreen({pos.x + x * c - y * s, pos.y + x * s + y * c}), Shade(v.color), v.uv});
        }
    } else {
        for (const auto& v : mesh.vertices)
            ctx.list.vertices.push_back({ctx.ToScreen(v.position), Shade(v.color), v.uv});
    }
    // Mesh indices count from the mesh's own first vertex, so they are shifted by where its
    // vertices start in the shared list.
    for (auto i : mesh.indices) ctx.list.indices.push_back(base + i);  // SDL draws both windings
    ctx.list.Close();
}

void ShapeRenderer::Draw(RenderContext& ctx) {
    EmitMesh(ctx, mesh, true, flipX);
}

void SourceRenderer::Draw(RenderContext& ctx) {
    if (!source) return;
    // One buffer for every source: it grows to the largest mesh once, where a buffer per renderer would
    // grow again for each pooled arrow's first long trail.
    static Mesh scratch;
    // BuildMesh appends, so without this the previous source's triangles would be drawn again.
    scratch.Clear();
    source->BuildMesh(scratch);
    EmitMesh(ctx, scratch, localSpace, false);
}

void LineRenderer::Draw(RenderContext& ctx) {
    // One point has no direction, and n - 1 below would divide by zero.
    if (points.size() < 2) return;
    const Transform& tr = transform();
    int32_t base = ctx.list.Begin(DrawList::NO_TEXTURE);
    size_t n = points.size();
    auto world = [&](size_t i) -> Vector2 {
        return useWorldSpace ? Vector2(points[i]) : Vector2(tr.TransformPoint(points[i]));
    };
    for (size_t i = 0; i < n; ++i) {
        // The ramp follows the point's index, not the distance: of three points the middle one is
        // at 0.5, however uneven the spacing.
        float t = static_cast<float>(i) / (n - 1);
        Vector2 p = world(i);
        // An inner point takes the direction between its two neighbours; at the ends the clamped
        // index leaves just the single segment.
        Vector2 dir = (world(std::min(i + 1, n - 1)) - world(i > 0 ? i - 1 : 0)).Normalized();
        Vector2 side = Vector2{-dir.y, dir.x} * (mathf::LerpUnclamped(startWidth, endWidth, t) * 0.5f);
        Color col = Shade(Color::Lerp(startColor, endColor, t));
        ctx.list.vertices.push_back({ctx.ToScreen(p - side), col, {}});
        ctx.list.vertices.push_back({ctx.ToScreen(p + side), col, {}});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        auto a = base + static_cast<int32_t>(2 * i);
        // Each point left two vertices, so a and a + 1 are the sides of point i, and a + 2 and a +
        // 3 those of the next; the two triangles fill the quad between them.
        for (int32_t k : {0, 2, 3, 0, 3, 1}) ctx.list.indices.push_back(a + k);
    }
    ctx.list.Close();
}

void TextRenderer::Draw(RenderContext& ctx) {
    if (text.empty()) return;
    TextStyle st = style;
    // A size of 0.5 at 72 pixels per unit and scale 1 gives 36 pixels; the absolute value keeps
    // the size positive under a flipped y scale.
    st.pixelSize = fontSize * ctx.pixelsPerUnit * std::fabs(transform().lossyScale().y);
    if (st.pixelSize < 2) return;
    st.color = Shade(style.color);
    Vector2 p = ctx.ToScreen(transform().position());
    if (keepInView) {
        float half = ctx.graphics.MeasureText(text, st).x * 0.5f + st.pixelSize * 0.25f;
        float right = static_cast<float>(ctx.screenWidth) - half;
        // std::clamp needs its lower bound no greater than its upper. Text too wide for that is
        // centred: on an 800-pixel screen a half of 500 leaves right at 300, so x becomes 400.
        p.x = half > right ? ctx.screenWidth * 0.5f : std::clamp(p.x, half, right);
    }
    float box = st.pixelSize * 40;  // wide enough for any label; centred on the point
    ctx.graphics.AppendText(ctx.list, text, p.x - box * 0.5f, p.y - st.pixelSize, box, st.pixelSize * 2, st);
}

// ---- the frame's drawing ----------------------------------------------------------------------------------

void Engine::Render(Graphics& graphics) {
    static DrawList list, backdrop;  // reused every frame; they keep their capacity
    static std::vector<Renderer*> order;
    list.Clear();
    backdrop.Clear();
    Camera* cam = Camera::main();
    graphics.Clear(cam ? cam->backgroundColor : Color::Black());
    if (cam) {
        Vector3 cp = cam->transform().position();
        RenderContext ctx{
            list, graphics, {cp.x, cp.y}, cam->PixelsPerUnit(), graphics.Width(), graphics.Height()};
        order.clear();
        for (Renderer* r : renderers)
            if (r && r->enabled && r->gameObject->activeInHierarchy()) order.push_back(r);
        // The serial settles every tie; std::sort is not stable, and equal renderers could
        // otherwise swap places between frames and flicker.
        std::sort(order.begin(), order.end(), [](const Renderer* a, const Renderer* b) {
            if (a->SortingLayerIndex() != b->SortingLayerIndex())
                return a->SortingLayerIndex() < b->SortingLayerIndex();
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return a->Serial() < b->Serial();
        });
        RenderContext backdropCtx{backdrop,          graphics,        ctx.cameraPosition,
                                  ctx.pixelsPerUnit, ctx.screenWidth, ctx.screenHeight};
        // Just the leading run may go to the backdrop, which lies beneath everything else. A
        // marked renderer sorted after an unmarked one stays in the main list, or it would slip
        // under what it should cover.
        size_t first = 0;
        while (first < order.size() && order[first]->isStaticBackdrop) order[first++]->Draw(backdropCtx);
        for (size_t i = first; i < order.size(); ++i) order[i]->Draw(ctx);
    }
    // Runs without a camera too, so the UI still shows over a black screen.
    if (ui) ui->Render(list, graphics);
    graphics.Draw(list, &backdrop);
}

}  // namespace platform
