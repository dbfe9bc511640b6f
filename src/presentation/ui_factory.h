#pragma once
// Builders for the pieces every screen is made of, so scene builders read as a layout, not as plumbing.
// Positions and sizes are canvas units (reference 1920 × 1080); anchors as in RectTransform.
#include <functional>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ui {

struct Layout {
    platform::Vector2 anchor{0.5f, 0.5f};  // anchorMin = anchorMax = pivot
    platform::Vector2 position{};
    platform::Vector2 size{100, 100};
};

/// A root object with a Canvas (drawn in `sortingOrder` order) and a rect filling the screen.
platform::GameObject* CreateCanvas(platform::Scene& scene, const std::string& name, int sortingOrder);
/// A bare rect-transformed object.
platform::GameObject* CreateRect(platform::Transform* parent, const std::string& name, const Layout& layout);
/// A full-screen rect under `parent`.
platform::GameObject* CreateStretched(platform::Transform* parent, const std::string& name, float inset = 0);
platform::Image* CreatePanel(platform::Transform* parent, const std::string& name, const Layout& layout,
                             platform::Color color, float cornerRadius = 0);
platform::Text* CreateLabel(platform::Transform* parent, const std::string& name, const std::string& text,
                            const Layout& layout, float fontSize, platform::Color color,
                            platform::TextAlign align = platform::TextAlign::Center);
/// A rounded button with a drop shadow and a centred label; returns the button (its label is the child
/// "Label").
platform::Button* CreateButton(platform::Transform* parent, const std::string& name, const std::string& text,
                               const Layout& layout, platform::Color color, std::function<void()> onClick,
                               float fontSize = 44);
/// Makes `label` show the text of localisation `key` (upper-cased when `upper`) once it appears.
void SetKey(platform::Text* label, const std::string& key, bool upper = false);
/// The label of a button made by CreateButton.
platform::Text* ButtonLabel(platform::Button* button);

}  // namespace ui
