/*
 * Assembles interface objects by layering small builders: panels and labels start from CreateRect,
 * and a button is one such rect holding a shadow, a face and a label as children. Child names
 * matter, since ButtonLabel finds the label by the name CreateButton gave it.
 */
#include "presentation/ui_factory.h"

#include "core/palette.h"
#include "core/text_language_setter.h"

using namespace platform;

namespace ui {

GameObject* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject* root = scene.CreateObject(name);
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    root->AddComponent<RectTransform>()->Stretch();
    return root;
}

GameObject* CreateRect(Transform* parent, const std::string& name, const Layout& layout) {
    GameObject* obj = GameObject::Create(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    // One point serves as both anchors and pivot, so sizeDelta is the rect's full size and the
    // position is measured from that point of the parent: anchor {1, 1} with position {-20, -20}
    // sets the rect's own corner 20 units in on both axes.
    rt->anchorMin = rt->anchorMax = rt->pivot = layout.anchor;
    rt->anchoredPosition = layout.position;
    rt->sizeDelta = layout.size;
    return obj;
}

GameObject* CreateStretched(Transform* parent, const std::string& name, float inset) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>()->Stretch(inset);
    return obj;
}

Image* CreatePanel(Transform* parent, const std::string& name, const Layout& layout, Color color,
                   float cornerRadius) {
    auto* img = CreateRect(parent, name, layout)->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

Text* CreateLabel(Transform* parent, const std::string& name, const std::string& text, const Layout& layout,
                  float fontSize, Color color, TextAlign align) {
    auto* label = CreateRect(parent, name, layout)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = align;
    return label;
}

Button* CreateButton(Transform* parent, const std::string& name, const std::string& text,
                     const Layout& layout, Color color, std::function<void()> onClick, float fontSize) {
    GameObject* obj = CreateRect(parent, name, layout);
    // Rounding follows the height: a button 100 units tall gets a radius of 30.
    float radius = layout.size.y * 0.3f;
    // The shadow has the face's size, so only its 8-unit shift shows. It is left out of raycasts,
    // so the strip that sticks out is not a pointer target.
    CreatePanel(&obj->transform, "Shadow", {{0.5f, 0.5f}, {0, -8}, layout.size}, palette::SHADOW, radius)
        ->raycastTarget = false;
    CreatePanel(&obj->transform, "Face", {{0.5f, 0.5f}, {}, layout.size}, color, radius);
    auto* button = obj->AddComponent<Button>();
    button->onClick = std::move(onClick);
    auto* label = CreateLabel(&obj->transform, "Label", text, {{0.5f, 0.5f}, {0, 2}, layout.size}, fontSize,
                              palette::INK);
    label->bold = true;
    return button;
}

Text* ButtonLabel(Button* button) {
    Transform* t = button->transform().Find("Label");
    // Null when the child was renamed or removed; the button itself must not be null.
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

}  // namespace ui

namespace ui {
void SetKey(Text* label, const std::string& key, bool upper) {
    label->gameObject->AddComponentWith<TextLanguageSetter>([&](TextLanguageSetter& t) {
        t.key = key;
        t.isUpper = upper;
    });
}
}  // namespace ui
