#pragma once
// The screen-space UI: canvases with a reference resolution of 1920 × 1080 (scaled by the screen height),
// rect transforms with anchors, groups with alpha / interactable / tap-blocking flags, images with fill
// amounts, text with rich-text tags, and buttons. Drawn after the world, in hierarchy order.
#include <functional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/graphics.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner, in canvas units
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    /// Stretches to fill the parent, inset by `inset` on every side.
    void Stretch(float inset = 0);
    /// This rect inside `parent` (canvas units, origin bottom-left).
    Rect Compute(const Rect& parent) const;
    /// This rect on its canvas, walking up the parents; a transform's local scale (x) scales its subtree
    /// about its pivot.
    Rect WorldRect() const;
};

class Canvas : public Component {
  public:
    static constexpr float REFERENCE_WIDTH = 1920, REFERENCE_HEIGHT = 1080;
    int sortingOrder = 0;
    /// Pixels per canvas unit on the current screen.
    static float ScaleFactor();
    /// The canvas's own size in canvas units (the height is always 1080).
    static Vector2 Size();

  protected:
    void OnAttached() override;
    void OnDetached() override;
};

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Base of drawn UI elements.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    /// The scale of the subtree this graphic is drawn in (set by the UI pass before DrawUi).
    float drawScale = 1;
    /// Draws into `list` inside `rect` (canvas units) with the accumulated group alpha.
    virtual void DrawUi(DrawList& list, Graphics& graphics, const Rect& rect, float alpha) = 0;
};

enum class ImageShape { Rect, Ellipse, InverseEllipse, Mesh };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 0;  // canvas units
    /// For ImageShape::Mesh: a picture authored in the unit box [0, 1]², drawn fitted to the rect.
    Mesh sprite;
    bool preserveAspect = true;
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillFromEnd = false;  // horizontal fills from the right, vertical from the top
    /// An optional edge drawn around rect shapes.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();

    void DrawUi(DrawList& list, Graphics& graphics, const Rect& rect, float alpha) override;
};

class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 36;  // canvas units
    TextAlign alignment = TextAlign::Center;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool richText = true;
    bool wrap = true;
    bool outline = false;
    bool bold = false;
    /// Shrinks the font (down to 40 %) until the text fits its rect: long translations stay inside.
    bool bestFit = false;
    Text() { raycastTarget = false; }

  private:
    // The last fitting, kept until the text, its box or its font size change.
    std::string fitText;
    Vector2 fitBox{};
    float fitFrom = 0, fitSize = 0;

  public:
    void DrawUi(DrawList& list, Graphics& graphics, const Rect& rect, float alpha) override;
};

class Button : public Component {
  public:
    std::function<void()> onClick;
    bool interactable = true;
    /// Called for every click of every button (the click sound hooks in here).
    static inline std::function<void()> onAnyClick;
    bool IsPressed() const;
    /// Runs the click as if tapped (tests and keyboard shortcuts).
    void Click();

  protected:
    void OnDetached() override;
};

/// Cuts what its descendants draw to its own rect, and lets taps reach them only inside it (a scrolling
/// view, whose rows may stand partly outside).
class RectMask : public Component {};

/// The engine's UI pass: pointer handling for buttons, and drawing.
/// Marks a subtree that is drawn from a cached picture: drawn once into a picture of its own, then
/// copied whole while it draws the same triangles (a card of a long grid scrolled through). It is placed
/// on whole pixels. Whatever is translucent in it must lie over something opaque of it (a card's face over
/// its panel), for the picture is blended once more when copied. Under a group fading it or a scaled
/// parent it is drawn as it is.
class CachedPicture : public Component {
  public:
    /// Off: the subtree is drawn as it is (while it does not keep to the rule above).
    bool cached = true;
};

class UiSystem {
  public:
    void ProcessPointer();
    void Render(DrawList& list, Graphics& graphics);
    /// True when the pointer is over a UI element that blocks taps (the bow ignores such touches).
    bool IsPointerOverUI() const;
    /// Pointer pixels to canvas units.
    static Vector2 ScreenToCanvas(Vector2 pixels);

    void Add(Canvas* c) { canvases.push_back(c); }
    void Remove(Canvas* c) { std::erase(canvases, c); }
    void Forget(Button* b) {
        if (pressed == b) pressed = nullptr;
    }
    Button* Pressed() const { return pressed; }

  private:
    struct Hit {
        Graphic* graphic = nullptr;
        bool interactable = false;
    };
    Hit Raycast(Vector2 canvasPoint) const;
    /// The canvases by sorting order, ties in the order they were added; refilled in place on every call.
    const std::vector<Canvas*>& SortedCanvases() const;
    std::vector<Canvas*> canvases;
    mutable std::vector<Canvas*> sorted;
    DrawList picturePart{4096};  // a cached picture's triangles, gathered before it is looked up
    /// The masks around the object being walked, innermost last (the owner and its rect, already cut to
    /// the masks around it); kept with its capacity.
    struct MaskScope {
        const GameObject* owner;
        Rect rect;
    };
    mutable std::vector<MaskScope> masks;
    /// Brings `masks` to the ones around `obj` and adds obj's own when it has one; true, with the innermost
    /// rect around obj in `around`, when obj stands under a mask.
    bool EnterMasks(GameObject* obj, const Rect& rect, Rect& around) const;
    Button* pressed = nullptr;
};

}  // namespace platform
