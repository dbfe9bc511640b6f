#include "ui/game_over_manager.h"

#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "flow/master_manager.h"
#include "items/item.h"
#include "platform/time.h"
#include "presentation/palette.h"
#include "presentation/ui_factory.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}
}  // namespace

void GameOverManager::InitializeGameOver(int chapter, int stage, bool won, double goldAmount, double xpAmount,
                                         int, double, std::shared_ptr<Item> item1) {
    if (!panel) return;
    panel->SetActive(true);
    // A won run has already moved the record to the next chapter.
    int played = won ? chapter - 1 : chapter;
    titleText->text =
        won ? LanguageManager::Format(LanguageManager::Localize("chapterCompleted"), {std::to_string(played)})
            : LanguageManager::Format(LanguageManager::Localize("chapterFailed"),
                                      {std::to_string(played), std::to_string(stage), "20"});
    titleText->color = won ? palette::ACCENT : palette::DANGER;
    goldText->text =
        LanguageManager::Localize("goldEarned") + ": " + LanguageManager::NumberToString(goldAmount, 1);
    xpText->text = "XP +" + LanguageManager::NumberToString(xpAmount, 1);
    itemText->text = item1 ? LanguageManager::Localize("newItem") + " " +
                                 LanguageManager::Localize(Lower(ItemRarityName(item1->itemRarity))) + " " +
                                 LanguageManager::Localize(ItemTypeLowerName(item1->itemType)) + " (" +
                                 std::to_string(item1->level) + ")"
                           : std::string();
}

void GameOverManager::Start() {
    if (!canvas && gameObject->scene()) canvas = gameObject->scene()->Find("HUDCanvas");
}

void GameOverManager::ActivateDeathEffect() {
    if (deathEffectBlackness) deathEffectBlackness->SetActive(true);
    if (PlayerManager::instance) PlayerManager::instance->ActivateDeathEffect();
    if (canvas) canvas->SetActive(false);
    Time::timeScale = 0.4f;
    if (RunState::Current().camera) {
        Transform* cam = &RunState::Current().camera->transform();
        float x = cam->localPosition.x;
        cameraTween.Kill();
        cameraTween = TweenTo([cam] { return cam->localPosition.x; },
                              [cam](float v) { cam->localPosition.x = v; }, x - 1.5f, 1.5f)
                          .SetEase(Ease::InOutCubic)
                          .SetLink(cam->gameObject());
    }
    if (SpawnManager::instance) {
        auto enemies = SpawnManager::instance->enemyList;  // dying enemies leave the live list
        for (Enemy* e : enemies)
            if (e) e->ActivateDeathEffect();
    }
    Invoke("DeActivateDeathEffect", 1.2f, [this] { DeActivateDeathEffect(); });
}

void GameOverManager::DeActivateDeathEffect() {
    Time::timeScale = 1;
    if (deathEffectBlackness) deathEffectBlackness->SetActive(false);
    if (PlayerManager::instance) PlayerManager::instance->DeactivateDeathEffect();
    if (SpawnManager::instance) {
        auto enemies = SpawnManager::instance->enemyList;
        for (Enemy* e : enemies)
            if (e) e->DeactivateDeathEffect();
    }
    if (canvas) canvas->SetActive(true);
}

void GameOverManager::OnHomeButtonPressed() {
    if (MasterManager::instance) MasterManager::instance->LoadMenu(0);
}

GameOverManager* BuildGameOverPanel(Transform* canvas) {
    GameObject* blackness = ui::CreateStretched(canvas, "DeathEffectBlackness");
    auto* dark = blackness->AddComponent<Image>();
    dark->color = Color(0, 0, 0, 0.45f);
    dark->raycastTarget = false;
    blackness->SetActive(false);
    GameObject* panel = ui::CreateStretched(canvas, "GameOverPanel");
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.55f);  // dims the stage and swallows taps
    auto* card =
        ui::CreatePanel(&panel->transform, "Card", {{0.5f, 0.5f}, {}, {1300, 820}}, palette::PANEL, 40);
    Transform* c = &card->transform();
    auto* title = ui::CreateLabel(c, "Title", "", {{0.5f, 1}, {0, -130}, {1200, 180}}, 64, palette::ACCENT);
    title->bold = true;
    auto* gold = ui::CreateLabel(c, "Gold", "", {{0.5f, 0.5f}, {0, 80}, {1200, 80}}, 56, palette::PAPER);
    auto* xp = ui::CreateLabel(c, "Xp", "", {{0.5f, 0.5f}, {0, -10}, {1200, 80}}, 56, palette::PAPER);
    auto* item = ui::CreateLabel(c, "Item", "", {{0.5f, 0.5f}, {0, -100}, {1200, 80}}, 48, palette::STAMINA);
    auto* manager = panel->AddComponentWith<GameOverManager>([&](GameOverManager& m) {
        m.panel = panel;
        m.titleText = title;
        m.goldText = gold;
        m.xpText = xp;
        m.itemText = item;
        m.deathEffectBlackness = blackness;
    });
    manager->homeButton = ui::CreateButton(
        c, "HomeButton", "", {{0.5f, 0}, {0, 130}, {420, 130}}, palette::ACCENT,
        [manager] { manager->OnHomeButtonPressed(); }, 52);
    ui::SetKey(ui::ButtonLabel(manager->homeButton), "home", true);
    panel->SetActive(false);
    return manager;
}
