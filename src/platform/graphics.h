#pragma once
// The drawing backend: SDL_Renderer with SDL_RenderGeometry, on a window (hardware) or on an off-screen
// surface (software, for identical headless screenshots). The engine builds a DrawList of screen-space
// triangles each frame; Graphics draws it in one pass per texture. Text comes from a glyph atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/mesh.h"

struct SDL_Window;

namespace platform {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

/// Options of one run of text.
struct TextStyle {
    float pixelSize = 32;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool richText = true;  // <color=#RRGGBB[AA]>, <size=N>, <b> (drawn heavier) and their closing tags
    float wrapWidth = 0;   // pixels; 0 means no wrapping
    float lineSpacing = 1.0f;
    bool bold = false;
    bool outline = false;  // a dark edge for text drawn over the game
    Color outlineColor = Color(0, 0, 0, 0.8f);
};

class Graphics {
  public:
    ~Graphics();
    /// A hardware renderer on `window` (vsync on); null (and logged) when it cannot be made.
    static std::unique_ptr<Graphics> ForWindow(SDL_Window* window);
    /// A software renderer on an off-screen surface of `width` × `height` pixels.
    static std::unique_ptr<Graphics> Offscreen(int width, int height);

    /// Takes the window's new size in pixels (after a resize).
    void Resized();
    int Width() const { return width; }
    int Height() const { return height; }
    /// Clears to `color` before the next Draw (which may find the frame unchanged and keep the shown one).
    void Clear(Color color);
    /// Draws `list` over the cleared frame. With skipping on, a list identical to the one drawn last (same
    /// clear colour, size and triangles) draws nothing and the following Present keeps the shown frame.
    /// `backdrop`, when given and not empty, is drawn first from a cached picture that is redrawn only when
    /// its triangles change.
    void Draw(const DrawList& list, const DrawList* backdrop = nullptr);
    void Present();
    /// Whether unchanged frames are skipped (windows: an idle screen then costs no drawing at all).
    void SetSkipUnchanged(bool value) { skipUnchanged = value; }
    /// Forces the next frame to be drawn whole (the window was uncovered or resized, a screenshot is due).
    void Invalidate();
    /// Pixels the last Draw painted: all of them for a whole frame, fewer when only a changed region of
    /// the off-screen picture was drawn again, 0 when nothing changed.
    int64_t LastDrawnPixels() const { return lastDrawnPixels; }
    /// True when the last Draw found nothing changed and drew nothing.
    bool LastFrameSkipped() const { return skipped; }
    /// Writes what was drawn last to a PNG; false (and logged) on failure.
    bool SavePng(const std::string& path);
    /// Gives what was drawn last (an off-screen picture) to `window` as its icon; false when it cannot.
    bool SetAsWindowIcon(SDL_Window* window);
    /// The pixel at (x, y) from the top-left of what was drawn last (tests read colours).
    Color ReadPixel(int x, int y);

    /// Appends `text` laid out in the box (left, top, boxWidth, boxHeight) in pixels.
    void AppendText(DrawList& list, std::string_view text, float left, float top, float boxWidth,
                    float boxHeight, const TextStyle& style);
    /// Width and height in pixels that `text` takes.
    Vector2 MeasureText(std::string_view text, const TextStyle& style);
    /// Appends to `list` a copy of `part`'s triangles drawn once into a picture of their own and kept while
    /// the same triangles come again: `part` is in pixels of its own frame, and is shown moved by `offset`
    /// (whole pixels). Copying a picture costs a fraction of drawing its triangles in software. Whatever is
    /// translucent in `part` must lie over something opaque of it, since the picture is blended once more
    /// when copied. On a hardware renderer, or without picture support, the triangles themselves are
    /// appended.
    void AppendPicture(DrawList& list, const DrawList& part, Vector2 offset);
    /// Pictures kept now (for tests and benchmarks).
    size_t PictureCount() const;

    struct Impl;

  private:
    Graphics() = default;
    std::unique_ptr<Impl> impl;
    int width = 0, height = 0;
    bool skipUnchanged = false, skipped = false, pendingClear = false;
    Color clearColor;
    uint64_t lastDigest = 0;
    uint64_t backdropDigest = 0;
    int64_t lastDrawnPixels = 0;
};

}  // namespace platform
