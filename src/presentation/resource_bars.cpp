#include "presentation/resource_bars.h"

#include <algorithm>

#include "combat/input_manager.h"
#include "combat/player_manager.h"
#include "core/palette.h"
#include "core/run_state.h"
#include "items/player_stats.h"
#include "presentation/ui_factory.h"

using namespace platform;

void ResourceBars::Start() {
    if (PlayerManager* p = PlayerManager::instance) {
        currentHp = p->currentHp;
        maxHp = p->maxHp;
        currentEnergy = p->currentStamina;
    }
    maxEnergy = 100;
}

void ResourceBars::Update() {
    if (RunState::Current().isFinished) {
        for (RectTransform* r : {hpRect, energyRect2, energyRect}) Resize(r, {0, BAR_HEIGHT});
        return;
    }
    PlayerManager* p = PlayerManager::instance;
    if (!p) return;
    currentHp = p->currentHp;
    currentEnergy = p->currentStamina;
    float hpWidth = maxHp > 0 ? static_cast<float>(std::max(0.0, currentHp) / maxHp) * BAR_WIDTH : 0;
    float energyWidth = static_cast<float>(currentEnergy / maxEnergy) * BAR_WIDTH;
    Resize(hpRect, {hpWidth, BAR_HEIGHT});
    Resize(energyRect2, {energyWidth, BAR_HEIGHT});
    if (InputManager::instance && InputManager::instance->tapHolding) {
        double left = std::max(0.0, currentEnergy - PlayerStats::staminaCost);
        Resize(energyRect, {static_cast<float>(left / maxEnergy) * BAR_WIDTH, BAR_HEIGHT});
    } else {
        Resize(energyRect, energyRect2 ? energyRect2->sizeDelta : Vector2{energyWidth, BAR_HEIGHT});
    }
}

void ResourceBars::Resize(RectTransform* rect, Vector2 size) {
    if (rect && !(rect->sizeDelta == size)) rect->sizeDelta = size;
}

namespace {
RectTransform* AddFill(Transform* frame, const char* name, Color color) {
    Image* fill = ui::CreatePanel(
        frame, name, {{0, 0.5f}, {8, 0}, {ResourceBars::BAR_WIDTH, ResourceBars::BAR_HEIGHT}}, color, 4);
    return fill->GetComponent<RectTransform>();
}

Transform* AddFrame(Transform* canvas, const char* name, float y) {
    Image* frame = ui::CreatePanel(canvas, name, {{0, 1}, {40, y}, {ResourceBars::BAR_WIDTH + 16, 28}},
                                   palette::BAR_FRAME, 8);
    frame->raycastTarget = false;
    return &frame->transform();
}
}  // namespace

ResourceBars* BuildResourceBars(Transform* canvas) {
    Transform* hpFrame = AddFrame(canvas, "HealthBar", ResourceBars::TOP);
    Transform* energyFrame = AddFrame(canvas, "StaminaBar", ResourceBars::TOP - 38);
    RectTransform* hp = AddFill(hpFrame, "HealthFill", palette::HEALTH);
    // The stamina fill is pale under the preview, so that what the drawn shot would spend shows pale.
    RectTransform* energy = AddFill(energyFrame, "StaminaFill", palette::STAMINA_PALE);
    RectTransform* preview = AddFill(energyFrame, "StaminaPreview", palette::STAMINA);
    for (RectTransform* r : {hp, preview, energy}) {
        r->pivot = {0, 0.5f};
        r->GetComponent<Image>()->raycastTarget = false;
    }
    GameObject* obj = GameObject::Create("ResourceBars", canvas);
    return obj->AddComponentWith<ResourceBars>([&](ResourceBars& b) {
        b.hpRect = hp;
        b.energyRect2 = energy;
        b.energyRect = preview;
    });
}
