/*
 * Builds the two bars and keeps them in step with the player. BuildResourceBars creates the
 * frames, icons, numbers and fills and hands them to the component, which then changes only fill
 * widths and number texts. Each frame Update copies the player's values, turns them into widths
 * and sizes the stamina preview from the shot being drawn. Widths and texts are written only when
 * they differ from what is already there.
 */
#include "presentation/resource_bars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/input_manager.h"
#include "combat/player_manager.h"
#include "core/palette.h"
#include "core/run_state.h"
#include "items/player_stats.h"
#include "platform/shapes.h"
#include "presentation/ui_factory.h"

using namespace platform;

void ResourceBars::Start() {
    // The maximum health is read here and not in Update, so the bar is scaled by the value the
    // player had at this moment.
    if (PlayerManager* p = PlayerManager::instance) {
        currentHp = p->currentHp;
        maxHp = p->maxHp;
        currentEnergy = p->currentStamina;
    }
    maxEnergy = 100;
}

void ResourceBars::Update() {
    // Once the run is finished the three fills collapse to zero width, while the numbers keep
    // their last text.
    if (RunState::Current().isFinished) {
        for (RectTransform* r : {hpRect, energyRect2, energyRect}) Resize(r, {0, BAR_HEIGHT});
        return;
    }
    PlayerManager* p = PlayerManager::instance;
    if (!p) return;
    currentHp = p->currentHp;
    currentEnergy = p->currentStamina;
    // Health of 50 out of 200 gives 0.25 * 760 = 190 units. A maximum of zero gives an empty bar
    // instead of a division by zero, and the clamp keeps the fill inside its frame.
    float hpWidth = maxHp > 0 ? static_cast<float>(std::clamp(currentHp / maxHp, 0.0, 1.0)) * BAR_WIDTH : 0;
    float energyWidth = static_cast<float>(currentEnergy / maxEnergy) * BAR_WIDTH;
    Resize(hpRect, {hpWidth, BAR_HEIGHT});
    Resize(energyRect2, {energyWidth, BAR_HEIGHT});
    ShowNumber(hpText, shownHp, currentHp, maxHp);
    ShowNumber(energyText, shownEnergy, currentEnergy, maxEnergy);
    if (InputManager::instance && InputManager::instance->tapHolding) {
        // With 40 stamina and a cost of 25, 15 would remain: the preview is 114 units wide over a
        // fill of 304, and the part between them shows pale. A cost above the current stamina
        // gives an empty preview.
        double left = std::max(0.0, currentEnergy - PlayerStats::staminaCost);
        Resize(energyRect, {static_cast<float>(left / maxEnergy) * BAR_WIDTH, BAR_HEIGHT});
    } else {
        // With no shot being drawn the preview takes the fill's exact size and covers the pale
        // part completely.
        Resize(energyRect, energyRect2 ? energyRect2->sizeDelta : Vector2{energyWidth, BAR_HEIGHT});
    }
}

void ResourceBars::ShowNumber(Text* text, long long& shown, double value, double max) {
    // Whole points, rounded up so a sliver of health never reads 0; rewritten only when it changes.
    const long long now = static_cast<long long>(std::ceil(std::clamp(value, 0.0, std::max(0.0, max))));
    // The remembered number starts at -1, which a clamped value can never equal, so the first call
    // always writes. A missing label leaves it unchanged.
    if (!text || now == shown) return;
    shown = now;
    char buffer[48];
    // A health of 0.2 out of 150 reads "1/150".
    std::snprintf(buffer, sizeof buffer, "%lld/%lld", now, static_cast<long long>(std::ceil(max)));
    text->text = buffer;
}

void ResourceBars::Resize(RectTransform* rect, Vector2 size) {
    if (rect && !(rect->sizeDelta == size)) rect->sizeDelta = size;
}

namespace {
RectTransform* AddFill(Transform* frame, const char* name, Color color) {
    // The frame is 16 wider than the bar and 28 high against 12, so an offset of 8 leaves an even
    // margin of 8 around a full fill.
    Image* fill = ui::CreatePanel(
        frame, name, {{0, 0.5f}, {8, 0}, {ResourceBars::BAR_WIDTH, ResourceBars::BAR_HEIGHT}}, color, 4);
    return fill->GetComponent<RectTransform>();
}

Transform* AddFrame(Transform* canvas, const char* name, float y) {
    Image* frame =
        ui::CreatePanel(canvas, name, {{0, 1}, {ResourceBars::LEFT, y}, {ResourceBars::BAR_WIDTH + 16, 28}},
                        palette::BAR_FRAME, 8);
    frame->raycastTarget = false;
    return &frame->transform();
}

// The mark left of a bar that says which it is: a heart for health, a lightning bolt for stamina.
void AddIcon(Transform* canvas, const char* name, float y, bool heart) {
    auto* icon = ui::CreateRect(canvas, name, {{0, 1}, {ResourceBars::LEFT - 46, y + 3}, {34, 34}})
                     ->AddComponent<Image>();
    icon->shape = ImageShape::Mesh;
    // The icon is only a picture, so it must not catch taps meant for what lies behind it.
    icon->raycastTarget = false;
    Mesh& m = icon->sprite;
    if (heart) {
        shapes::Heart(m, {0.5f, 0.53f}, 0.4f, palette::HEALTH);
    } else {
        // The corners are listed in order around the outline, as fractions of the icon's square;
        // changing their order would make the edges cross.
        const Vector2 bolt[] = {{0.62f, 0.98f}, {0.2f, 0.45f}, {0.48f, 0.45f},
                                {0.36f, 0.02f}, {0.8f, 0.56f}, {0.52f, 0.56f}};
        shapes::Polygon(m, bolt, palette::STAMINA);
    }
}

Text* AddNumber(Transform* canvas, const char* name, float y) {
    // The label starts empty and gets its first text from ShowNumber; its x is 96 + 760 + 28 =
    // 884.
    Text* t = ui::CreateLabel(canvas, name, "",
                              {{0, 1}, {ResourceBars::LEFT + ResourceBars::BAR_WIDTH + 28, y + 4}, {170, 36}},
                              26, palette::PAPER, TextAlign::Left);
    t->bold = true;
    t->outline = true;
    t->raycastTarget = false;
    return t;
}
}  // namespace

ResourceBars* BuildResourceBars(Transform* canvas) {
    Transform* hpFrame = AddFrame(canvas, "HealthBar", ResourceBars::TOP);
    Transform* energyFrame = AddFrame(canvas, "StaminaBar", ResourceBars::TOP - 38);
    AddIcon(canvas, "HealthIcon", ResourceBars::TOP, true);
    AddIcon(canvas, "StaminaIcon", ResourceBars::TOP - 38, false);
    Text* hpNumber = AddNumber(canvas, "HealthNumber", ResourceBars::TOP);
    Text* energyNumber = AddNumber(canvas, "StaminaNumber", ResourceBars::TOP - 38);
    RectTransform* hp = AddFill(hpFrame, "HealthFill", palette::HEALTH);
    // The stamina fill is pale under the preview, so that what the drawn shot would spend shows pale.
    RectTransform* energy = AddFill(energyFrame, "StaminaFill", palette::STAMINA_PALE);
    // Created after the fill in the same frame, so it is drawn on top; swapping the two would hide
    // the preview under the pale fill.
    RectTransform* preview = AddFill(energyFrame, "StaminaPreview", palette::STAMINA);
    for (RectTransform* r : {hp, preview, energy}) {
        // With the pivot on the left edge, a change of width moves only the right end, so the bars
        // drain towards the left.
        r->pivot = {0, 0.5f};
        r->GetComponent<Image>()->raycastTarget = false;
    }
    GameObject* obj = GameObject::Create("ResourceBars", canvas);
    return obj->AddComponentWith<ResourceBars>([&](ResourceBars& b) {
        b.hpRect = hp;
        b.energyRect2 = energy;
        b.energyRect = preview;
        b.hpText = hpNumber;
        b.energyText = energyNumber;
    });
}
