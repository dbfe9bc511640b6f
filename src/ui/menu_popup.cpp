/*
 * Keeps every living popup in one static list and works out from it which is on top. Each time a
 * popup is enabled it takes the next number from a shared counter, and the active one with the
 * highest number is topmost. Showing and hiding both end by restacking, so that the close button
 * moves to whichever popup is now in front.
 */
#include "ui/menu_popup.h"

#include <algorithm>

#include "core/palette.h"
#include "presentation/ui_factory.h"
#include "ui/menu_style.h"

using namespace platform;

// Inactive popups are skipped; their button is put right when they are next shown. With popups
// numbered 3 and 4 up, only 4 has a close button, and hiding it gives 3 its button back.
void MenuPopup::Restack() {
    MenuPopup* top = Topmost();
    for (MenuPopup* p : living)
        if (p->closeButton && p->gameObject->activeInHierarchy())
            p->closeButton->gameObject->SetActive(p == top);
}

bool MenuPopup::AnyShown() {
    return Topmost() != nullptr;
}

void MenuPopup::Show() {
    gameObject->SetActive(true);
    // Comes after activation, which gives this popup its new number.
    Restack();
    Transform* t = &window->transform();
    scaleTween.Kill();
    t->localScale = {0.85f, 0.85f, 1};
    scaleTween =
        TweenTo([t] { return t->localScale; }, [t](Vector3 v) { t->localScale = v; }, {1, 1, 1}, 0.22f)
            .SetEase(Ease::OutBack)
            .SetUpdate(true);
}

void MenuPopup::Hide() {
    scaleTween.Kill(true);
    gameObject->SetActive(false);
    // Must follow the deactivation, or this popup would still count as topmost.
    Restack();
}

void MenuPopup::Close() {
    if (onClose)
        onClose();
    else
        Hide();
}

void MenuPopup::Awake() {
    living.push_back(this);
}

void MenuPopup::OnEnable() {
    shownOrder = ++shownCount;
}

void MenuPopup::OnDestroy() {
    // Without this the static list would keep a dangling pointer.
    std::erase(living, this);
}

MenuPopup* MenuPopup::Topmost() {
    MenuPopup* top = nullptr;
    for (MenuPopup* p : living)
        if (p->gameObject->activeInHierarchy() && (!top || p->shownOrder > top->shownOrder)) top = p;
    return top;
}

MenuPopup* CreateMenuPopup(Transform* parent, const std::string& name, Vector2 size,
                           const std::string& titleKey) {
    GameObject* root = ui::CreateStretched(parent, name);
    auto* dim = root->AddComponent<Image>();
    dim->color = Color(0, 0, 0, 0.55f);
    auto* popup = root->AddComponent<MenuPopup>();
    Image* frame =
        ui::CreatePanel(&root->transform, "Window", {{0.5f, 0.5f}, {}, size}, palette::SOLID_PANEL, 36);
    frame->outlineWidth = 4;
    frame->outlineColor = palette::ACCENT_DARK;
    popup->window = frame->GetComponent<RectTransform>();
    if (!titleKey.empty()) {
        // Leaves 130 units free on each side; the close button needs 20 + 92 = 112.
        popup->title = ui::CreateLabel(&frame->transform(), "Title", "",
                                       {{0.5f, 1}, {0, -30}, {size.x - 260, 90}}, 58, palette::ACCENT);
        popup->title->bold = true;
        popup->title->bestFit = true;
        popup->title->wrap = false;
        ui::SetKey(popup->title, titleKey, true);
    }
    popup->closeButton = ui::CreateButton(
        &frame->transform(), "CloseButton", "X", {{1, 1}, {-20, -20}, {92, 92}}, palette::DANGER,
        [popup] { popup->Close(); }, 48);
    root->SetActive(false);
    return popup;
}
