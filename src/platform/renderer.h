#pragma once
// The world's drawables: an orthographic camera and renderers sorted by named sorting layer, then order.
// Tints and materials are vertex colours, so a hit flash costs nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/graphics.h"
#include "platform/mesh.h"

namespace platform {

/// Named sorting layers, drawn in this order (unknown names draw with "Default").
class SortingLayers {
  public:
    static int IndexOf(std::string_view name);
    static const std::vector<std::string>& Names();
};

enum class Material {
    Normal,
    RedDeath,  // the death flash: every colour pushed to red, keeping its brightness and alpha
};

class Camera : public Component {
  public:
    /// Half the view's height in world units.
    float orthographicSize = 5;
    Color backgroundColor = Color::Hex(0x6FA8DC);

    /// The camera that draws the world: the most recently attached live camera.
    static Camera* main();
    /// World point to screen pixels from the bottom-left, for a screen of Screen::width × Screen::height.
    Vector2 WorldToScreenPoint(Vector3 world) const;
    /// Screen pixels from the bottom-left to a world point at z = 0.
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    /// Pixels per world unit on the current screen.
    float PixelsPerUnit() const;

  protected:
    void OnAttached() override;
    void OnDetached() override;
};

/// What a renderer needs to draw itself: the list to append to and the world-to-pixel mapping.
struct RenderContext {
    DrawList& list;
    Graphics& graphics;
    Vector2 cameraPosition;
    float pixelsPerUnit;
    int screenWidth, screenHeight;
    /// World point to pixels from the top-left (what DrawList holds).
    Vector2 ToScreen(Vector2 world) const {
        return {(world.x - cameraPosition.x) * pixelsPerUnit + screenWidth * 0.5f,
                screenHeight * 0.5f - (world.y - cameraPosition.y) * pixelsPerUnit};
    }
};

class Renderer : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Color color = Color::White();
    Material material = Material::Normal;
    bool enabled = true;
    /// Part of the frame's backdrop: the renderers so marked that draw first are drawn once into a cached
    /// picture, redrawn only when their triangles change (a full-screen sky then costs one copy a frame).
    bool isStaticBackdrop = false;

    void SetSortingLayer(std::string_view name);
    int SortingLayerIndex() const { return layerIndex; }
    /// Appends this renderer's triangles; called only while its object is active and it is enabled.
    virtual void Draw(RenderContext& ctx) = 0;
    /// Registration order, the tie-breaker of the sort.
    uint64_t Serial() const { return serial; }

  protected:
    void OnAttached() override;
    void OnDetached() override;
    /// The colour a vertex of colour `c` is drawn with, after the tint and the material.
    Color Shade(Color c) const;
    /// Appends `mesh`, placed by this object's transform when `local` (mirrored in x with `flipX`).
    void EmitMesh(RenderContext& ctx, const Mesh& mesh, bool local, bool flipX) const;

  private:
    int layerIndex = SortingLayers::IndexOf("Default");
    uint64_t serial = 0;
};

/// A vector-shape sprite: a mesh in the object's local space, moved, turned and scaled by its transform.
class ShapeRenderer : public Renderer {
  public:
    Mesh mesh;
    bool flipX = false;
    void Draw(RenderContext& ctx) override;
};

/// Anything that can write its current look as triangles (skeletons, particles, trails, bolts, cloth).
class MeshSource {
  public:
    virtual ~MeshSource() = default;
    /// Appends the current look to `out` (world space, or the object's local space for local sources).
    virtual void BuildMesh(Mesh& out) const = 0;
};

/// Draws a MeshSource, building its mesh only when a frame is drawn. `localSpace` meshes are moved,
/// turned and scaled by the object's transform; world-space ones are drawn as they are.
class SourceRenderer : public Renderer {
  public:
    const MeshSource* source = nullptr;
    bool localSpace = false;
    void Draw(RenderContext& ctx) override;
};

/// A polyline with a width and a colour ramp from its first to its last point.
class LineRenderer : public Renderer {
  public:
    std::vector<Vector3> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::White(), endColor = Color::White();
    bool useWorldSpace = true;
    void Draw(RenderContext& ctx) override;
};

/// Text placed in the world (damage numbers, titles over the stage); size in world units.
class TextRenderer : public Renderer {
  public:
    std::string text;
    float fontSize = 0.5f;  // world units
    TextStyle style;
    /// Shifted sideways as drawn so that the whole text stays on screen (a label over a character at the
    /// screen's edge).
    bool keepInView = false;
    void Draw(RenderContext& ctx) override;
};

}  // namespace platform
