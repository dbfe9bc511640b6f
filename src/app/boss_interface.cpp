#include "app/boss_interface.h"

#include "app/game_manager.h"
#include "core/palette.h"
#include "presentation/ui_factory.h"
#include "ui/dialog_manager.h"
#include "ui/relative_text.h"

using namespace platform;

namespace {
// The bar starts full; whoever holds the returned image changes fillAmount to shorten it.
Image* Fill(Transform* parent, const char* name, Vector2 size, Color color) {
    Image* fill = ui::CreatePanel(parent, name, {{0.5f, 0.5f}, {}, size}, color, 10);
    fill->filled = true;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 1;
    fill->raycastTarget = false;
    return fill;
}
}  // namespace

void BuildBossBars(Transform* hud, GameManager& game) {
    // A row of its own at the top, under the stage line and above the player's bars, clear of the pause
    // corner at every width.
    const Vector2 size{700, 34};
    GameObject* obj = ui::CreateRect(hud, "BossBars", {{0.5f, 1}, {0, -64}, {size.x + 24, size.y + 24}});
    auto* group = obj->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Image* frame = ui::CreatePanel(&obj->transform, "Frame", {{0.5f, 0.5f}, {}, {size.x + 24, size.y + 24}},
                                   palette::PANEL, 16);
    frame->outlineWidth = 3;
    frame->outlineColor = palette::BOSS_HEALTH;
    frame->raycastTarget = false;
    // The shield fill lies under the health fill and reaches further: the shield is the part of the
    // health between the two ends.
    game.bossShieldFill = Fill(&obj->transform, "ShieldFill", size, palette::BOSS_SHIELD);
    game.bossHpFill = Fill(&obj->transform, "HealthFill", size, palette::BOSS_HEALTH);
    // A horned mark at the bar's left end says whose bar it is.
    Image* mark =
        ui::CreatePanel(&obj->transform, "Mark", {{0, 0.5f}, {-10, 0}, {56, 56}}, palette::BOSS_HEALTH, 28);
    mark->outlineWidth = 4;
    mark->outlineColor = palette::PAPER;
    mark->raycastTarget = false;
    // Whose bar it is, written on it.
    Text* name = ui::CreateLabel(&obj->transform, "BossName", "",
                                 {{0.5f, 0.5f}, {}, {size.x - 80, size.y + 8}}, 28, palette::PAPER);
    name->bold = true;
    name->outline = true;
    ui::SetKey(name, "bossName", true);
    game.bossBarsCg = group;
    obj->SetActive(false);
}

void BuildBossDialog(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "DialogCanvas", 12);
    // The bubble stands left of the point it follows (the speaker's head) and grows leftwards from there,
    // its tail pointing right at the speaker: it never hides him, and stays below the interface's top rows.
    GameObject* bubble = ui::CreateRect(&canvas->transform, "Bubble", {{0, 0}, {}, {250, 250}});
    bubble->GetComponent<RectTransform>()->pivot = {1, 0.5f};
    auto* group = bubble->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    const struct {
        Vector2 at;
        float size;
    } puffs[] = {{{46, -6}, 40}, {{84, -22}, 24}};
    for (const auto& puff : puffs) {
        Image* dot = ui::CreatePanel(&bubble->transform, "Tail", {{1, 0.5f}, puff.at, {puff.size, puff.size}},
                                     palette::PAPER);
        dot->shape = ImageShape::Ellipse;
        dot->raycastTarget = false;
        dot->outlineWidth = 4;
        dot->outlineColor = palette::INK;
    }
    Image* back =
        ui::CreatePanel(&bubble->transform, "Container", {{1, 0.5f}, {}, {250, 250}}, palette::PAPER, 48);
    back->outlineWidth = 5;
    back->outlineColor = palette::INK;
    back->raycastTarget = false;
    Text* text = ui::CreateLabel(&back->gameObject->transform, "Text", "", {{0.5f, 0.5f}, {}, {130, 130}}, 38,
                                 palette::INK);
    text->wrap = false;
    text->bold = true;
    auto* follower = bubble->AddComponentWith<RelativeText>([](RelativeText& r) { r.followSpeed = 12; });
    auto* dialog = canvas->AddComponentWith<DialogManager>([&](DialogManager& d) {
        d.canvas = group;
        d.textBox = text;
        d.container = back;
        d.relativeText = follower;
    });
    bubble->SetActive(false);

    RunState* run = RunState::Published();
    if (!run) return;
    run->onDialogueFollow.Subscribe([dialog](Transform* target, Vector3 offset) {
        if (!dialog->relativeText) return;
        dialog->relativeText->target = target;
        dialog->relativeText->offset = offset;
        dialog->relativeText->Place();
    });
    run->onDialogueOpen.Subscribe(
        [dialog](const std::string& text, bool timed, float duration, float letterDelay) {
            dialog->Open(text, timed, duration, letterDelay);
        });
}
