/*
 * Lays out, draws and hit-tests trees of UI objects in a canvas space 1080 units high, with its
 * origin at the bottom left. Render and Raycast share one recursive Walk, which computes each rect
 * from its parent's, gathers group alpha and flags, and hands the scaled rect to a visitor, so
 * taps are tested against the same rects that are drawn. Positions stay in canvas units until they
 * enter the draw list as pixels. The walks share the mutable lists `sorted` and `masks`, so a
 * visit must not start another raycast or render.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/shapes.h"

namespace platform {

// ---- rect transform and canvas --------------------------------------------------------------------------

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // Compute adds sizeDelta to the anchored box, here the whole parent, so both insets come off
    // as a negative size: a parent 400 wide with an inset of 10 gives a width of 380 starting at x
    // = 10.
    sizeDelta = {-2 * inset, -2 * inset};
}

// The anchors mark out a box in the parent and sizeDelta is added to its size, so with equal
// anchors the box is a point and sizeDelta is the whole size. The defaults in a 1920 × 1080 parent
// give a 100 × 100 rect at (910, 490).
Rect RectTransform::Compute(const Rect& parent) const {
    Vector2 amin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 amax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 size{amax.x - amin.x + sizeDelta.x, amax.y - amin.y + sizeDelta.y};
    // The pivot is used twice: here as a fraction of the anchor box, below as a fraction of the
    // rect itself, so the rect's pivot point lands on `pos`.
    Vector2 pos{amin.x + (amax.x - amin.x) * pivot.x + anchoredPosition.x,
                amin.y + (amax.y - amin.y) * pivot.y + anchoredPosition.y};
    return {pos.x - size.x * pivot.x, pos.y - size.y * pivot.y, size.x, size.y};
}

namespace {
// A scaled object scales its whole subtree about its own pivot: drawing maps layout rects by a + b * p.
struct UiScaleMap {
    Vector2 a{};
    float b = 1;
    Rect Apply(const Rect& r) const { return {a.x + b * r.x, a.y + b * r.y, r.width * b, r.height * b}; }
    // Puts a scale about the pivot inside the map gathered so far. From the identity, s = 0.5 with
    // the pivot at x = 100 gives a = 50 and b = 0.5: 100 stays at 100 and 200 moves to 150.
    UiScaleMap Then(const Transform& t, const Rect& layout, Vector2 pivot) const {
        const float s = t.localScale.x;
        if (s == 1) return *this;
        const Vector2 p{layout.x + layout.width * pivot.x, layout.y + layout.height * pivot.y};
        return {{a.x + b * p.x * (1 - s), a.y + b * p.y * (1 - s)}, b * s};
    }
};

// The layout rect of `rt` (scales ignored) and the map its subtree is drawn with.
void Resolve(const RectTransform& rt, Rect& layout, UiScaleMap& map) {
    Vector2 cs = Canvas::Size();
    if (rt.gameObject->GetComponent<Canvas>()) {
        layout = {0, 0, cs.x, cs.y};
        map = {};
        return;
    }
    Rect parentRect{0, 0, cs.x, cs.y};
    map = {};
    if (auto* p = rt.transform().parent()) {
        if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) Resolve(*prt, parentRect, map);
    }
    // The parents are resolved first because both results build on theirs. The rect stays unscaled
    // and the scale goes into the map alone; WorldRect applies it once at the end.
    layout = rt.Compute(parentRect);
    map = map.Then(rt.transform(), layout, rt.pivot);
}
}  // namespace

Rect RectTransform::WorldRect() const {
    Rect layout;
    UiScaleMap map;
    Resolve(*this, layout, map);
    return map.Apply(layout);
}

float Canvas::ScaleFactor() {
    return Screen::height / REFERENCE_HEIGHT;
}
Vector2 Canvas::Size() {
    // The height is fixed and the width follows the aspect ratio: 1280 × 720 gives 1920 units,
    // 2400 × 1080 gives 2400. A screen height of 0 is taken as 1 to avoid dividing by zero.
    return {REFERENCE_HEIGHT * Screen::width / std::max(1, Screen::height), REFERENCE_HEIGHT};
}
void Canvas::OnAttached() {
    Engine::Current().ui->Add(this);
}
void Canvas::OnDetached() {
    // The UI system holds plain pointers, so a canvas has to leave its list before it goes away,
    // or the next walk would follow a dangling one.
    Engine::Current().ui->Remove(this);
}

// ---- drawing helpers ------------------------------------------------------------------------------------

namespace {
// Canvas units (origin bottom-left) to pixels (origin top-left).
Vector2 ToPixels(Vector2 p) {
    float s = Canvas::ScaleFactor();
    // The y axis flips here: on a screen 720 pixels high, the canvas point (960, 1080) becomes
    // pixel (640, 0).
    return {p.x * s, Screen::height - p.y * s};
}

// The mesh is valid only until the next call clears it, so an element emits its triangles before
// another one asks for it.
Mesh& Scratch() {
    static Mesh m;  // reused by every UI element; keeps its capacity
    m.Clear();
    return m;
}

void Emit(DrawList& list, const Mesh& m, float alpha) {
    list.AddMesh(m, Color(1, 1, 1, alpha), ToPixels);
}
}  // namespace

void Image::DrawUi(DrawList& list, Graphics&, const Rect& rect, float alpha) {
    Color c = color;
    // A pressed button darkens its face (the image on it or directly under it).
    Button* b = GetComponent<Button>();
    if (!b && transform().parent()) b = transform().parent()->gameObject()->GetComponent<Button>();
    if (b && b->IsPressed()) c = Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a);
    if (c.a * alpha <= 0.001f) return;
    Mesh& m = Scratch();
    Rect r = rect;
    if (filled && fillMethod != FillMethod::Radial360) {
        float f = mathf::Clamp01(fillAmount);
        if (fillMethod == FillMethod::Horizontal) {
            // The start moves before the width shrinks, because the shift needs the full width: x
            // = 100, width 200 and a fill of 0.25 give x = 250 and width 50, so the right edge
            // stays at 300.
            if (fillFromEnd) r.x += r.width * (1 - f);
            r.width *= f;
        } else {
            if (fillFromEnd) r.y += r.height * (1 - f);
            r.height *= f;
        }
        if (r.width <= 0 || r.height <= 0) return;
    }
    switch (shape) {
        case ImageShape::Rect:
            if (filled && fillMethod == FillMethod::Radial360) {
                float f = mathf::Clamp01(fillAmount);
                if (f <= 0) return;
                // The inner radius of 0 turns the ring into a pie. A fill of 0.25 starts at 0
                // degrees and sweeps 90, up to 12 o'clock; a larger fill moves the start back
                // while the end stays.
                float rad = std::min(r.width, r.height) * 0.5f;
                // A pie from 12 o'clock, clockwise.
                shapes::Ring(m, r.center(), 0.0f, rad, c, 90.0f - 360.0f * f, 360.0f * f, 48);
            } else {
                // The outline is a larger rectangle laid down first, so the face covers its
                // middle. Its corner radius grows by the same width, which keeps the edge even
                // around the corners.
                if (outlineWidth > 0)
                    shapes::RoundedRect(m, r.min() - Vector2{outlineWidth, outlineWidth},
                                        r.max() + Vector2{outlineWidth, outlineWidth},
                                        cornerRadius + outlineWidth, outlineColor);
                shapes::RoundedRect(m, r.min(), r.max(), cornerRadius, c);
            }
            break;
        case ImageShape::Ellipse:
            shapes::Ellipse(m, r.center(), r.width * 0.5f, r.height * 0.5f, 0, c, 48);
            break;
        case ImageShape::InverseEllipse: {
            // Covers everything but the ellipse: the closing and opening iris of scene changes.
            constexpr int SEGMENTS = 64;
            Vector2 cs = Canvas::Size();
            float rad = std::max(0.0f, std::min(r.width, r.height) * 0.5f);
            // Wide open, the ring's inner edge (a polygon inside the circle) clears every corner of the
            // canvas: nothing of it would show, and its long thin triangles would cost the rasterizer for
            // nothing.
            Vector2 o = r.center();
            // The distance from the centre to the farthest canvas corner. Centred on 1920 × 1080
            // it is about 1101.5, so the test below draws nothing once the radius passes about
            // 1104.8.
            float reach = std::hypot(std::max(o.x, cs.x - o.x), std::max(o.y, cs.y - o.y));
            if (rad * std::cos(PI / SEGMENTS) > reach + 2) break;
            // Closed (or nearly): one whole rectangle, never a fan of slivers meeting at a point, which
            // the rasterizer drops in whole quadrants.
            if (rad < 1) {
                shapes::RoundedRect(m, {-2, -2}, cs + Vector2{2, 2}, 0, c);
                break;
            }
            // The outer edge just clears the farthest corner: modest coordinates, whole triangles.
            const float outer = (reach + 4) / std::cos(PI / SEGMENTS);
            shapes::Ring(m, o, rad, std::max(outer, rad + 4), c, 0, 360, SEGMENTS);
            break;
        }
        case ImageShape::Mesh: {
            if (sprite.vertices.empty()) break;
            float sx = r.width, sy = r.height, ox = r.x, oy = r.y;
            if (preserveAspect) {
                // The unit box is scaled by the shorter side and centred: a 300 × 100 rect draws a
                // 100 × 100 picture moved 100 units to the right.
                float s = std::min(sx, sy);
                ox += (sx - s) * 0.5f;
                oy += (sy - s) * 0.5f;
                sx = sy = s;
            }
            m.Append(sprite, {}, c);
            // The scratch mesh was empty before the append, so all its vertices are still in
            // unit-box coordinates and can be mapped together.
            for (auto& v : m.vertices) v.position = {ox + v.position.x * sx, oy + v.position.y * sy};
            break;
        }
    }
    Emit(list, m, alpha);
}

void Text::DrawUi(DrawList& list, Graphics& graphics, const Rect& rect, float alpha) {
    if (text.empty() || color.a * alpha <= 0.001f) return;
    float s = Canvas::ScaleFactor();
    TextStyle st;
    // The rect arrives already scaled but the font size does not, hence drawScale: 36 units on a
    // 720-pixel-high screen under a scale of 0.5 make 12 pixels.
    st.pixelSize = fontSize * s * drawScale;
    st.color = color.WithAlpha(color.a * alpha);
    st.align = alignment;
    st.valign = verticalAlignment;
    st.richText = richText;
    st.wrapWidth = wrap ? rect.width * s : 0;
    st.outline = outline;
    Vector2 topLeft = ToPixels({rect.x, rect.y + rect.height});
    st.bold = bold;
    if (bestFit) {
        const float boxW = std::max(rect.width * s, 1.0f), boxH = rect.height * s;
        if (text != fitText || boxW != fitBox.x || boxH != fitBox.y || st.pixelSize != fitFrom) {
            fitText = text;
            fitBox = {boxW, boxH};
            // Keeps the size before shrinking, which is what the test above compares; keeping the
            // shrunk size would repeat the measuring on every draw.
            fitFrom = st.pixelSize;
            // Each step takes off 8 %, so at most 11 steps run and the last can end just under the
            // limit, at 39.96 %. Text that still does not fit is drawn at that size.
            const float smallest = st.pixelSize * 0.4f;
            // Measuring knows no wrapping: a wrapped text counts its lines from its width, with slack for
            // the words that do not fill a line, and its longest word must fit a line whole.
            auto fits = [&] {
                const Vector2 m = graphics.MeasureText(text, st);
                if (!wrap) return m.x <= boxW + 0.5f && m.y <= boxH + 0.5f;
                // For example, text 500 pixels wide in a 300-pixel box counts as ceil(650 / 300) =
                // 3 lines, so at 40 pixels a line it needs a height of 120.
                if (m.y * std::ceil(m.x * 1.3f / boxW) > boxH + 0.5f) return false;
                for (size_t from = 0; from < text.size();) {
                    size_t to = text.find(' ', from);
                    if (to == std::string::npos) to = text.size();
                    // A pixel to spare: the wrapping breaks a word that only just reaches the edge.
                    if (graphics.MeasureText(std::string_view(text).substr(from, to - from), st).x >
                        boxW - 1.0f)
                        return false;
                    from = to + 1;
                }
                return true;
            };
            while (st.pixelSize > smallest && !fits()) st.pixelSize *= 0.92f;
            fitSize = st.pixelSize;
        }
        st.pixelSize = fitSize;
    }
    graphics.AppendText(list, text, topLeft.x, topLeft.y, rect.width * s, rect.height * s, st);
}

// ---- buttons --------------------------------------------------------------------------------------------

bool Button::IsPressed() const {
    return Engine::Exists() && Engine::Current().ui->Pressed() == this;
}

void Button::Click() {
    // A refused click runs neither callback. Otherwise the shared hook runs first, even for a
    // button without a handler of its own.
    if (!interactable || !gameObject->activeInHierarchy()) return;
    if (onAnyClick) onAnyClick();
    if (onClick) onClick();
}

void Button::OnDetached() {
    // Clears the press if this button holds it, so a later pointer release cannot reach a button
    // that is gone.
    Engine::Current().ui->Forget(this);
}

// ---- the UI pass ----------------------------------------------------------------------------------------

Vector2 UiSystem::ScreenToCanvas(Vector2 pixels) {
    // The y axis is not flipped, so `pixels` must count from the bottom edge, unlike the result of
    // ToPixels.
    float s = Canvas::ScaleFactor();
    return {pixels.x / s, pixels.y / s};
}

namespace {
// Visits `obj` and its active subtree in drawing order; a visit that returns false skips the children.
template <typename F>
void Walk(GameObject* obj, const Rect& parentRect, float alpha, bool blocks, bool interactable, F&& visit,
          const UiScaleMap& parentMap = {}) {
    if (!obj->activeInHierarchy()) return;
    auto* rt = obj->GetComponent<RectTransform>();
    // A canvas fills the rect it is given, and an object without a RectTransform passes its
    // parent's rect on to its children.
    Rect rect = obj->GetComponent<Canvas>() ? parentRect : (rt ? rt->Compute(parentRect) : parentRect);
    const UiScaleMap map = rt ? parentMap.Then(obj->transform, rect, rt->pivot) : parentMap;
    if (auto* g = obj->GetComponent<CanvasGroup>()) {
        // Groups only add up: alpha 0.5 inside 0.5 gives 0.25, and an inner group cannot switch
        // back on what an outer one switched off.
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
        interactable = interactable && g->interactable;
    }
    if (!visit(obj, map.Apply(rect), alpha, blocks, interactable, map.b)) return;
    // Children get the unscaled rect together with the map; passing the mapped rect would apply
    // the scale twice.
    for (auto* child : obj->transform.children())
        Walk(child->gameObject(), rect, alpha, blocks, interactable, visit, map);
}

void DrawGraphics(GameObject* obj, DrawList& list, Graphics& graphics, const Rect& rect, float alpha,
                  float scale) {
    for (auto& comp : obj->Components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get())) {
            g->drawScale = scale;
            g->DrawUi(list, graphics, rect, alpha);
        }
}
}  // namespace

const std::vector<Canvas*>& UiSystem::SortedCanvases() const {
    // An insertion sort: stable like std::stable_sort, but without its temporary buffer, for the handful
    // of canvases sorted every frame.
    sorted = canvases;
    for (size_t i = 1; i < sorted.size(); ++i)
        for (size_t j = i; j > 0 && sorted[j]->sortingOrder < sorted[j - 1]->sortingOrder; --j)
            std::swap(sorted[j], sorted[j - 1]);
    return sorted;
}

// Relies on the depth-first walk: a mask whose owner is not an ancestor of `obj` belongs to a
// finished branch and is popped. It has to run for an object before its children are visited, or
// they would miss its mask. The object's own mask is pushed after `around` is read, so it cuts the
// descendants but not the object itself.
bool UiSystem::EnterMasks(GameObject* obj, const Rect& rect, Rect& around) const {
    auto inside = [obj](const GameObject* owner) {
        for (Transform* t = obj->transform.parent(); t; t = t->parent())
            if (t->gameObject() == owner) return true;
        return false;
    };
    while (!masks.empty() && !inside(masks.back().owner)) masks.pop_back();
    const bool masked = !masks.empty();
    if (masked) around = masks.back().rect;
    if (obj->GetComponent<RectMask>()) {
        Rect own = rect;
        if (masked) {
            const float x0 = std::max(own.x, around.x), y0 = std::max(own.y, around.y);
            const float x1 = std::min(own.x + own.width, around.x + around.width);
            const float y1 = std::min(own.y + own.height, around.y + around.height);
            // Own x from 0 to 100 under a mask from 60 to 200 leaves 60 to 100. Rects that do not
            // meet would give a negative size, which becomes 0.
            own = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        masks.push_back({obj, own});
    }
    return masked;
}

UiSystem::Hit UiSystem::Raycast(Vector2 p) const {
    Hit hit;
    Vector2 cs = Canvas::Size();
    Rect root{0, 0, cs.x, cs.y};
    for (Canvas* c : SortedCanvases()) {
        masks.clear();
        Walk(c->gameObject, root, 1.0f, true, true,
             [&](GameObject* obj, const Rect& rect, float, bool blocks, bool inter, float) {
                 Rect mask;
                 if (EnterMasks(obj, rect, mask) && !mask.Contains(p)) return true;
                 // The walk goes on to the children after a miss, because a child's rect may reach
                 // outside its parent's. Alpha plays no part: a faded group takes taps until its
                 // blocksRaycasts is off.
                 if (!blocks || !rect.Contains(p)) return true;
                 for (auto& comp : obj->Components())
                     if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->raycastTarget)
                         hit = {g, inter};
                 return true;
             });
    }
    return hit;
}

bool UiSystem::IsPointerOverUI() const {
    return Raycast(ScreenToCanvas(Input::pointerPosition())).graphic != nullptr;
}

void UiSystem::ProcessPointer() {
    if (Input::GetPointerDown()) {
        pressed = nullptr;
        Hit hit = Raycast(ScreenToCanvas(Input::pointerPosition()));
        if (hit.graphic && hit.interactable) {
            for (Transform* t = &hit.graphic->transform(); t; t = t->parent())
                if (auto* b = t->gameObject()->GetComponent<Button>()) {
                    if (b->interactable) pressed = b;
                    // The nearest button decides, even a disabled one; without this stop the press
                    // would pass to a button further up.
                    break;
                }
        }
    }
    if (Input::GetPointerUp() && pressed) {
        Button* b = pressed;
        // Cleared before the click runs its callbacks, and also when the release misses, so
        // dragging off a button cancels it. A press and release seen in the same call still click,
        // as the press is handled first.
        pressed = nullptr;
        Hit hit = Raycast(ScreenToCanvas(Input::pointerPosition()));
        bool over = false;
        for (Transform* t = hit.graphic ? &hit.graphic->transform() : nullptr; t; t = t->parent())
            if (t->gameObject()->GetComponent<Button>() == b) over = true;
        if (over && hit.interactable) b->Click();
    }
}

void UiSystem::Render(DrawList& list, Graphics& graphics) {
    Vector2 cs = Canvas::Size();
    Rect root{0, 0, cs.x, cs.y};
    for (Canvas* c : SortedCanvases()) {
        masks.clear();
        Walk(c->gameObject, root, 1.0f, true, true,
             [&](GameObject* obj, const Rect& rect, float alpha, bool, bool, float scale) {
                 Rect mask;
                 const bool masked = EnterMasks(obj, rect, mask);
                 if (alpha <= 0.001f) return true;
                 // Marks where this object's triangles begin, so that the cut leaves those of
                 // earlier objects alone.
                 const size_t first = list.indices.size();
                 // What lies under a mask is cut to it, in pixels (origin top-left).
                 auto cut = [&] {
                     if (!masked) return;
                     const Vector2 a = ToPixels({mask.x, mask.y + mask.height});
                     const Vector2 b = ToPixels({mask.x + mask.width, mask.y});
                     list.ClipFrom(first, a.x, a.y, b.x, b.y);
                 };
                 auto* picture = obj->GetComponent<CachedPicture>();
                 if (alpha < 1 || scale != 1 || !picture || !picture->cached) {
                     DrawGraphics(obj, list, graphics, rect, alpha, scale);
                     cut();
                     return true;
                 }
                 // Drawn in a frame of its own, its rect at the canvas's origin, so the same subtree gives
                 // the same triangles wherever it stands; then shown moved to its place on whole pixels.
                 const Rect local{0, 0, rect.width, rect.height};
                 picturePart.Clear();
                 DrawGraphics(obj, picturePart, graphics, local, 1, 1);
                 // Alpha and scale start at 1 because the test above let nothing else through. A
                 // CachedPicture nested in this subtree is drawn plainly into the outer picture.
                 for (auto* child : obj->transform.children())
                     Walk(child->gameObject(), local, 1, true, true,
                          [&](GameObject* o, const Rect& r, float a, bool, bool, float sc) {
                              if (a > 0.001f) DrawGraphics(o, picturePart, graphics, r, a, sc);
                              return true;
                          });
                 const float s = Canvas::ScaleFactor();
                 // The part was drawn at the canvas's bottom-left, and pixels count downwards, so
                 // moving up is negative: at one pixel per unit, (10.4, 20.6) becomes (10, -21).
                 graphics.AppendPicture(list, picturePart, {std::round(rect.x * s), std::round(-rect.y * s)});
                 cut();
                 // The children are already in the picture; going on into them would draw them
                 // twice.
                 return false;
             });
    }
}

}  // namespace platform
