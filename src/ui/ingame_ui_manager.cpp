#include "ui/ingame_ui_manager.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "core/palette.h"
#include "core/run_state.h"
#include "flow/master_manager.h"
#include "items/loot_manager.h"
#include "platform/input.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/floating_damage_text.h"
#include "presentation/resource_bars.h"
#include "presentation/sound_manager.h"
#include "presentation/ui_factory.h"
#include "progression/relic_catalogue.h"
#include "progression/relic_data.h"
#include "progression/relic_offer.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "services/remote_config_manager.h"
#include "ui/menu_popup.h"

using namespace platform;

namespace {
// The pause button's corner and the grid's left edge (canvas units).
constexpr float PAUSE_CORNER_WIDTH = 220, GRID_LEFT = 60;
}  // namespace

void InGameUIRelicData::ShowRelicInfo() {
    IngameUIManager* ui = IngameUIManager::instance;
    if (!relicData || !ui) return;
    // The icon again closes its own description.
    if (ui->shownRelicInfo == relicData && ui->relicInfo && ui->relicInfo->activeSelf()) {
        ui->HideRelicInfo();
        return;
    }
    RectTransform* rt = GetComponent<RectTransform>();
    // The icon's centre is where the glow will be placed; an entry without a RectTransform falls
    // back to the canvas origin.
    Vector2 at = rt ? rt->WorldRect().center() : Vector2{};
    ui->ShowRelicInfo(*relicData, at);
}

// Publishes this manager without checking for an earlier one, so the latest to awake is the one
// the rest of the code reaches.
void IngameUIManager::Awake() {
    instance = this;
}

// Clears only its own registration: if a newer manager has already taken over the pointer,
// destroying the old one must not unset it.
void IngameUIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Reads the switch images, the redraw button and the grid sizes that BuildIngameUI assigns after
// adding the component, so it has to run once the builder is done.
void IngameUIManager::Start() {
    // The switches are authored in the on look.
    if (SaveLoadManager* save = SaveLoadManager::instance) {
        if (musicSwitchImage && !save->settingsData.isMusicOn) musicSwitchImage->sprite = switchOffSprite;
        if (soundSwitchImage && !save->settingsData.isSoundOn) soundSwitchImage->sprite = switchOffSprite;
    }
    RelicRefreshButtonPingPong();
    // The grid stops short of the pause button's corner on narrow screens.
    float room = Canvas::Size().x - PAUSE_CORNER_WIDTH - GRID_LEFT - 40;
    // With 84-unit cells and 10-unit gaps, a canvas 1280 wide leaves 960 units of room, and 960 /
    // 94 gives 10 columns; at 1600 wide the 13 that fit are held to the 12 authored. The lower
    // bound of 1 keeps AddRelicToGrid from dividing by zero. Entries are placed once, when
    // created, so the count must be settled before the first one.
    gridColumns = std::clamp(static_cast<int>(room / (gridCellSize.x + gridSpacing.x)), 1, gridColumns);
}

// ---- relic selection ------------------------------------------------------------------------------------

void IngameUIManager::StartRelicSelection() {
    HideRelicInfo();
    // Opening sets the panel's alpha to 0 before the new draw fills the cards, so the texts of the
    // previous offer don't show during the change.
    ActivateRelicSelection();
    if (PlayerManager::instance)
        UpdateRelicSelectionUI(DrawRelicOffer(PlayerManager::instance->availableRelicList));
    // Redraws are limited per selection, so the count that RelicRefresh checks starts again here.
    refreshTime = 0;
}

// Fits three cards and two gaps into the canvas less 40 units at each side. On a canvas 1440 wide
// a card gets (1440 - 80 - 80) / 3, about 427 units; at 1920 the result of about 587 is capped at
// 500. It runs at each opening, so a changed canvas width is picked up then.
void IngameUIManager::LayoutRelicCards() {
    float width = std::min(RELIC_CARD_WIDTH, (Canvas::Size().x - 80 - 2 * RELIC_CARD_GAP) / 3);
    for (size_t i = 0; i < relicCards.size(); ++i) {
        RectTransform* card = relicCards[i];
        if (!card) continue;
        // Slot 1 stays in the middle and its neighbours move out by one card and one gap: -540, 0
        // and 540 at full width.
        card->anchoredPosition.x = (static_cast<float>(i) - 1) * (width + RELIC_CARD_GAP);
        // The parts that follow are found by the names BuildIngameUI gives them, so renaming one
        // there leaves it at its built width here. At 500 units the margins give back the built
        // sizes, such as 452 for the band and 470 for the title. The icon isn't listed and keeps
        // its size.
        card->sizeDelta.x = width;
        // Face and shadow fill the card; the band and the texts keep their margins.
        for (auto [name, margin] : {std::pair{"Shadow", 0.0f},
                                    {"Face", 0.0f},
                                    {"Band", 48.0f},
                                    {"Title", 30.0f},
                                    {"Description", 60.0f}})
            if (Transform* part = card->transform().Find(name))
                if (auto* rt = part->gameObject()->GetComponent<RectTransform>())
                    rt->sizeDelta.x = width - margin;
    }
}

// Fades the panel in over one second and accepts presses only when the fade completes. There is no
// SetUpdate(true) as on the revive fade, so this fade follows game time and needs a time scale
// above 0 to finish.
void IngameUIManager::ActivateRelicSelection() {
    LayoutRelicCards();
    CanvasGroup* cg = relicSelectionCanvasGroup;
    if (cg) {
        cg->interactable = false;
        // A fade-out still running from the last choice would pull the alpha down again and
        // deactivate the panel when it completed.
        relicSelectionTween.Kill();
        cg->alpha = 0;
        cg->gameObject->SetActive(true);
        relicSelectionTween =
            TweenTo([cg] { return cg->alpha; }, [cg](float a) { cg->alpha = a; }, 1.0f, 1.0f)
                .OnComplete([cg] { cg->interactable = true; });
    }
    // RelicRefresh may have hidden the button in an earlier selection, so each opening brings it
    // back.
    ActivateRelicRefreshButton();
}

// Presses are refused at once, but the panel stays active until the alpha reaches 0. Killing the
// previous tween also drops the fade-in's completion step, which would make the panel interactable
// again.
void IngameUIManager::DeactivateRelicSelection() {
    CanvasGroup* cg = relicSelectionCanvasGroup;
    relicSelectionTween.Kill();
    if (!cg) return;
    cg->interactable = false;
    relicSelectionTween =
        TweenTo([cg] { return cg->alpha; }, [cg](float a) { cg->alpha = a; }, 0.0f, 1.0f).OnComplete([cg] {
            cg->gameObject->SetActive(false);
        });
}

void IngameUIManager::UpdateRelicSelectionUI(const std::vector<Relic>& list) {
    // Kept so that a press on card i can be turned back into a relic; the widgets below are filled
    // from the same list in the same order.
    offeredRelics = list;
    PlayerManager* player = PlayerManager::instance;
    // A list shorter than three leaves the remaining cards with their old contents, and
    // OnRelicSelectButtonPressed then refuses presses because the offer isn't complete.
    for (size_t i = 0; i < 3 && i < list.size(); ++i) {
        const RelicData& data = RelicData::Load(list[i]);
        // A relic the player already holds uses the description key with "2" appended, so each
        // relic that can be offered again needs both keys in the language data.
        bool held = player && player->GetRelicCount(list[i]) != 0;
        if (relicTitleTexts[i])
            relicTitleTexts[i]->text = LanguageManager::ToUpper(LanguageManager::Localize(data.titleKey));
        if (relicDescriptionTexts[i])
            relicDescriptionTexts[i]->text =
                LanguageManager::Localize(held ? data.descriptionKey + "2" : data.descriptionKey);
        if (relicImages[i]) {
            relicImages[i]->shape = ImageShape::Mesh;
            relicImages[i]->sprite = data.relicSprite;
        }
    }
}

// Acts only on a complete offer of three and an index from 0 to 2. Clearing the offer is also what
// makes later presses fail the size test until a new draw fills it.
void IngameUIManager::OnRelicSelectButtonPressed(int i) {
    if (offeredRelics.size() != 3 || i < 0 || i > 2) return;
    // Copied out by value, because the clear that follows destroys the element.
    Relic relic = offeredRelics[static_cast<size_t>(i)];
    // The offer is spent: a second tap while the panel fades out must not take another relic.
    offeredRelics.clear();
    // The relic is applied before the run is notified, so whatever listens for the end of the
    // selection finds the player already holding it.
    if (PlayerManager::instance) PlayerManager::instance->ActivateRelic(relic);
    LootManager::SendAnalyticsEvent("c_level_end_" + std::string(RelicName(relic)));
    DeactivateRelicSelection();
    // Sent straight after the fade-out starts and not at its end, so listeners run while the panel
    // is still visible.
    if (RunState* run = RunState::Published()) run->onRelicSelectionCompleted.Notify();
}

void IngameUIManager::RelicRefreshButton() {
    // Its reward calls RelicRefresh; with no advert ready nothing happens.
    if (AdManager::instance) AdManager::instance->ShowRewardedAd(AdManager::RELIC_REFRESH);
}

// Replaces the offer with a new draw and counts it, hiding the button once the limit is reached.
// With a relicRefreshCount of 2, the first redraw brings the count to 1 and leaves the button, and
// the second brings it to 2 and hides it.
void IngameUIManager::RelicRefresh() {
    if (PlayerManager::instance)
        UpdateRelicSelectionUI(DrawRelicOffer(PlayerManager::instance->availableRelicList));
    refreshTime += 1;
    if (refreshTime >= static_cast<float>(RemoteConfigManager::relicRefreshCount))
        DeactivateRelicRefreshButton();
}

void IngameUIManager::ActivateRelicRefreshButton() {
    if (relicRefreshButton) relicRefreshButton->SetActive(true);
}

void IngameUIManager::DeactivateRelicRefreshButton() {
    if (relicRefreshButton) relicRefreshButton->SetActive(false);
}

// Starts an endless pulse of the button between its present scale and 0.8. The IsActive test keeps
// a second call from adding another tween on the same scale, and SetUpdate(true) keeps it moving
// on real time.
void IngameUIManager::RelicRefreshButtonPingPong() {
    if (!relicRefreshButton || relicRefreshButtonTween.IsActive()) return;
    Transform* t = &relicRefreshButton->transform;
    // 1 s each way at one and a half times normal speed.
    relicRefreshButtonTween = TweenTo([t] { return t->localScale.x; },
                                      [t](float s) {
                                          t->localScale = {s, s, 1};
                                      },
                                      0.8f, 1.0f / 1.5f)
                                  .SetLoops(-1, LoopType::Yoyo)
                                  .SetUpdate(true);
}

// ---- relic grid -----------------------------------------------------------------------------------------

void IngameUIManager::AddRelicToGrid(Relic relic) {
    if (!grid) return;
    const RelicData& data = RelicData::Load(relic);
    int index = gridEntryCount++;
    int col = index % gridColumns, row = index / gridColumns;
    Vector2 pos{col * (gridCellSize.x + gridSpacing.x), -row * (gridCellSize.y + gridSpacing.y)};
    GameObject* obj =
        GameObject::Create(std::string("Relic_") + std::string(RelicName(relic)), &grid->transform());
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = pos;
    rt->sizeDelta = gridCellSize;
    auto* image = obj->AddComponent<Image>();
    image->shape = ImageShape::Mesh;
    image->sprite = data.relicSprite;
    GameObject* label = GameObject::Create("Count", &obj->transform);
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->anchorMin = lrt->anchorMax = lrt->pivot = {1, 0};
    lrt->anchoredPosition = {6, -6};
    lrt->sizeDelta = {44, 44};
    auto* count = label->AddComponent<Text>();
    count->fontSize = 34;
    count->bold = true;
    count->outline = true;
    count->color = palette::ACCENT;
    label->SetActive(false);
    auto* entry = obj->AddComponentWith<InGameUIRelicData>([&](InGameUIRelicData& e) {
        e.relicData = &data;
        e.text = count;
        e.image = image;
    });
    obj->AddComponent<Button>()->onClick = [entry] { entry->ShowRelicInfo(); };
    gridRelicDict[relic] = count;
}

// Writes the total it is given and adds nothing itself. A relic without a grid entry is ignored,
// so AddRelicToGrid has to come first.
void IngameUIManager::IncrementTheNumberOffRelicInUI(Relic relic, int count) {
    auto it = gridRelicDict.find(relic);
    if (it == gridRelicDict.end() || !it->second) return;
    it->second->gameObject->SetActive(true);
    it->second->text = std::to_string(count);
}

// Overwrites the texts, the glow's place and the remembered relic, so tapping a second icon moves
// the description there without hiding it first.
void IngameUIManager::ShowRelicInfo(const RelicData& data, Vector2 position) {
    if (relicInfo) relicInfo->SetActive(true);
    if (relicSelectionGlow) {
        relicSelectionGlow->gameObject->SetActive(true);
        if (auto* rt = relicSelectionGlow->GetComponent<RectTransform>()) {
            // The glow lives on the canvas root, so canvas coordinates are its anchored position.
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->pivot = {0.5f, 0.5f};  // centred on the icon
            rt->anchoredPosition = position;
        }
    }
    if (relicInfoTitleText)
        relicInfoTitleText->text = LanguageManager::ToUpper(LanguageManager::Localize(data.titleKey));
    if (relicInfoText) relicInfoText->text = LanguageManager::Localize(data.descriptionKey);
    // Remembered so that a second tap on the same icon is recognised and closes the description.
    shownRelicInfo = &data;
    // The pulse is started once and left in place, since HideRelicInfo only deactivates the glow;
    // a second tween would compete for the same alpha. It swings between the glow's starting alpha
    // and 0.2, on real time.
    if (!relicInfoGlowStarted && relicSelectionGlow) {
        relicInfoGlowStarted = true;
        Image* glow = relicSelectionGlow;
        relicSelectionGlowTween =
            TweenTo([glow] { return glow->color.a; }, [glow](float a) { glow->color.a = a; }, 0.2f, 1.0f)
                .SetLoops(-1, LoopType::Yoyo)
                .SetUpdate(true);
    }
}

// Also called when nothing is open, as StartRelicSelection does. Forgetting the shown relic lets
// the next tap on its icon open the description again.
void IngameUIManager::HideRelicInfo() {
    shownRelicInfo = nullptr;
    if (relicInfo) relicInfo->SetActive(false);
    if (relicSelectionGlow) relicSelectionGlow->gameObject->SetActive(false);
}

// ---- revive offer ---------------------------------------------------------------------------------------

void IngameUIManager::ActivateRewardedResurection() {
    CanvasGroup* cg = resurrectionCanvasGroup;
    if (cg) {
        reviveTween.Kill();
        cg->alpha = 0;
        cg->gameObject->SetActive(true);
        // Real time: the stage is frozen behind the offer.
        reviveTween =
            TweenTo([cg] { return cg->alpha; }, [cg](float a) { cg->alpha = a; }, 1.0f, 0.5f).SetUpdate(true);
    }
    isRewardedResurrectionActive = true;
    // Taken from the unscaled clock, because scaled time stands still once the time scale is 0 and
    // the countdown would never end.
    countDownStartTime = static_cast<float>(Time::unscaledTime);
    Time::timeScale = 0;
    // Marks the last permitted offer when it opens, not when it is accepted. With a
    // playerReviveCount of 2, the first offer compares 1 with 2 and marks nothing; after one
    // accepted revive the next compares 2 with 2 and sets the flag.
    if (reviveTime + 1 >= RemoteConfigManager::playerReviveCount && SaveLoadManager::instance)
        SaveLoadManager::instance->playerData.isRewardedResurrectionUsed = true;
    // Shows 6, the same number Update works out for an elapsed time of zero.
    if (countDown) countDown->text = std::to_string(static_cast<int>(REVIVE_COUNTDOWN) + 1);
    if (SoundManager::instance) SoundManager::instance->PlayCountdown();
}

void IngameUIManager::Update() {
    // The back key: a popup on top closes, the pause popup resumes, a running stage pauses.
    if (Input::GetBackDown()) {
        if (MenuPopup* top = MenuPopup::Topmost())
            top->Close();
        else if (isGamePuased)
            OnContuniueButtonPressed();
        else if (Time::timeScale > 0)  // not while an advert, the tutorial or the revive offer holds it
            OnPauseButtonPressed();
    }
    if (pauseButton && RunState::Current().isFinished && pauseButton->activeSelf())
        pauseButton->SetActive(false);
    CloseRelicInfoOnTapOutside();
    if (!isRewardedResurrectionActive) return;
    float elapsed = static_cast<float>(Time::unscaledTime) - countDownStartTime;
    if (countDown) countDown->text = std::to_string(static_cast<int>(REVIVE_COUNTDOWN + 1 - elapsed));
    if (elapsed > REVIVE_COUNTDOWN) OnGiveupButtonPressedOrTimeFinished();
}

// Hides the offer at once and stops the countdown in Update. The time scale is left alone because
// the callers differ: giving up restores it, while an accepted revive stays frozen for the advert.
void IngameUIManager::CloseRevive() {
    reviveTween.Kill();
    if (resurrectionCanvasGroup) resurrectionCanvasGroup->gameObject->SetActive(false);
    isRewardedResurrectionActive = false;
}

void IngameUIManager::OnGiveupButtonPressedOrTimeFinished() {
    if (!isRewardedResurrectionActive) return;  // a second press in the same frame as the time-out
    CloseRevive();
    if (SaveLoadManager::instance) SaveLoadManager::instance->playerData.isRewardedResurrectionUsed = true;
    // The revive is marked used and the time scale restored before Die, so it runs with the stage
    // moving again.
    Time::timeScale = 1;
    if (PlayerManager::instance) PlayerManager::instance->Die();
}

void IngameUIManager::OnRevivePressed() {
    if (!isRewardedResurrectionActive) return;
    if (!AdManager::instance || !AdManager::instance->IsRewardedAdAvailable()) {
        // The advert went away after the offer opened: nothing can pay for the revive.
        OnGiveupButtonPressedOrTimeFinished();
        return;
    }
    AdManager::instance->ShowRewardedAd(AdManager::REVIVE);
    CloseRevive();
    // Counts accepted offers, whether or not the advert later earns its reward.
    reviveTime += 1;
    // The coroutine waits for a nonzero time scale, so it depends on the stage still being frozen
    // here; setting the scale to 1 earlier would let its check run before the advert had ended.
    StartCoroutine(FallIfAdvertClosedEarly());
}

Routine IngameUIManager::FallIfAdvertClosedEarly() {
    // The advert unfreezes the stage when it closes; a reward earned has revived the player by then.
    co_await WaitUntil{[] { return Time::timeScale != 0; }};
    // Fetched after the wait and not before it, since the player may have changed or gone in the
    // meantime.
    PlayerManager* player = PlayerManager::instance;
    // If isReviving is still set, no reward has revived the player, and the fall is completed as
    // if the offer had been given up.
    if (!player || !player->isReviving) co_return;
    if (SaveLoadManager::instance) SaveLoadManager::instance->playerData.isRewardedResurrectionUsed = true;
    player->Die();
}

void IngameUIManager::CloseRelicInfoOnTapOutside() {
    if (!relicInfo || !relicInfo->activeSelf() || !Input::GetPointerDown()) return;
    // The pointer comes in screen units, while the rectangles it is tested against are in canvas
    // units.
    Vector2 at = UiSystem::ScreenToCanvas(Input::pointerPosition());
    // Taps on the panel or the grid are theirs (the grid's icons toggle); any other tap, a draw included,
    // closes the description so it never stays over a fight.
    auto over = [at](const Transform* t) {
        auto* rt = t->gameObject()->GetComponent<RectTransform>();
        return rt && rt->WorldRect().Contains(at);
    };
    // The panel has its own button, which closes the description.
    if (over(&relicInfo->transform)) return;
    // Closing here on an icon tap would clear shownRelicInfo, and the icon's button would then
    // open the description again instead of toggling it. The icons are tested one by one, so a tap
    // on an empty part of the grid counts as outside.
    if (grid)
        for (const Transform* icon : grid->transform().children())
            if (icon->gameObject()->activeSelf() && over(icon)) return;
    HideRelicInfo();
}

// ---- pause ----------------------------------------------------------------------------------------------

namespace {
// What the colours of the damage numbers mean: a sample of each hit type, drawn as over a hit (its colour,
// outline and relative size), with its name below. It sits at the pause popup's foot, where a player who
// wonders about a yellow number looks.
void BuildDamageLegend(Transform* box) {
    struct Sample {
        int hitType;
        double damage;  // the instant kill shows its own text instead
        const char* key;
    };
    constexpr Sample SAMPLES[] = {{0, 12.5, "damageLegendHit"},
                                  {1, 25, "damageLegendCrit"},
                                  {2, 31.2, "damageLegendHeadshot"},
                                  {3, 62.5, "damageLegendCritHeadshot"},
                                  {4, 0, "damageLegendInstantKill"}};
    constexpr float COLUMN = 168, TOP = -230;
    Image* rule = ui::CreatePanel(box, "LegendRule", {{0.5f, 0.5f}, {0, TOP}, {820, 3}}, palette::PAPER, 0);
    rule->color = palette::PAPER.WithAlpha(0.25f);
    Text* title = ui::CreateLabel(box, "LegendTitle", "", {{0.5f, 0.5f}, {0, TOP - 38}, {820, 44}}, 30,
                                  palette::PAPER.WithAlpha(0.8f));
    title->bestFit = true;
    ui::SetKey(title, "damageLegend", true);
    const float first = -COLUMN * (std::size(SAMPLES) - 1) / 2;
    for (size_t i = 0; i < std::size(SAMPLES); ++i) {
        const Sample& s = SAMPLES[i];
        const float x = first + COLUMN * static_cast<float>(i);
        // The world sizes run 3 to 5; 13 canvas units a step keeps the largest inside its column.
        Text* number = ui::CreateLabel(box, std::string("LegendSample") + std::to_string(i), "",
                                       {{0.5f, 0.5f}, {x, TOP - 100}, {COLUMN - 8, 70}},
                                       130 * FloatingDamageText::FontSize(s.hitType),
                                       FloatingDamageText::HitColor(s.hitType));
        number->bold = number->outline = number->bestFit = true;
        number->wrap = false;
        if (s.hitType == 4)
            ui::SetKey(number, "over9000");
        else
            number->text = LanguageManager::NumberToString(s.damage, 1);
        Text* name = ui::CreateLabel(box, std::string("LegendName") + std::to_string(i), "",
                                     {{0.5f, 0.5f}, {x, TOP - 170}, {COLUMN - 8, 64}}, 26, palette::PAPER);
        name->bestFit = true;
        ui::SetKey(name, s.key);
    }
}
}  // namespace

namespace {
// The popup's flag and the run's copy that the archer's input reads.
void SetPaused(IngameUIManager& ui, bool paused) {
    // Both flags must change together, so pause state is set through this helper; without a
    // published run only the popup's flag changes.
    ui.isGamePuased = paused;
    if (RunState* run = RunState::Published()) run->isGamePaused = paused;
}
}  // namespace

void IngameUIManager::OnPauseButtonPressed() {
    // A finished run has nothing left to pause: its results are up, and the menu path would save it back.
    if (RunState::Current().isFinished) return;
    if (settingsPopup) settingsPopup->SetActive(true);
    Time::timeScale = 0;
    SetPaused(*this, true);
}

void IngameUIManager::OnContuniueButtonPressed() {
    if (settingsPopup) settingsPopup->SetActive(false);
    Time::timeScale = 1;
    SetPaused(*this, false);
}

void IngameUIManager::OnMenuButtonPressed() {
    // Once the run is over its end has already written the record: its stage and health are no more.
    if (SaveLoadManager::instance && !RunState::Current().isFinished) {
        PlayerData& record = SaveLoadManager::instance->playerData;
        if (PlayerManager::instance) record.currentHp = PlayerManager::instance->currentHp;
        if (RunState::Published()) record.currentStage = RunState::Current().stage;
        SaveLoadManager::instance->SavePlayerData();
    }
    if (MasterManager::instance) MasterManager::instance->LoadMenu(0);
    Time::timeScale = 1;
    SetPaused(*this, false);
}

void IngameUIManager::OnSoundSwitchButtonPressed() {
    SaveLoadManager* save = SaveLoadManager::instance;
    if (!save) return;
    bool& on = save->settingsData.isSoundOn;
    // Chosen before the flip, so a setting that is on gets the off look.
    if (soundSwitchImage) soundSwitchImage->sprite = on ? switchOffSprite : switchOnSprite;
    on = !on;
    save->SaveSettingsData();
}

void IngameUIManager::OnMusicSwitchButtonPressed() {
    SaveLoadManager* save = SaveLoadManager::instance;
    if (!save) return;
    bool& on = save->settingsData.isMusicOn;
    if (musicSwitchImage) musicSwitchImage->sprite = on ? switchOffSprite : switchOnSprite;
    // Still tests the old value: music that was on fades out, and music that was off fades in. The
    // setting is flipped only afterwards.
    if (auto* sound = SoundManager::instance)
        on ? sound->StartFadeOutGameBgLoop() : sound->StartFadeInGameBgLoop();
    on = !on;
    save->SaveSettingsData();
}

// ---- layout ---------------------------------------------------------------------------------------------

IngameUIManager* BuildIngameUI(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "IngameUICanvas", 12);
    Transform* root = &canvas->transform;
    IngameUIManager* m = canvas->AddComponent<IngameUIManager>();

    // The pause corner: a tap-blocking area around the button, so a tap that misses it never draws.
    Image* corner = ui::CreatePanel(root, "PauseCorner", {{1, 1}, {-110, -100}, {PAUSE_CORNER_WIDTH, 200}},
                                    Color(0, 0, 0, 0));
    m->pauseButton = corner->gameObject;
    Button* pause = ui::CreateButton(
        &corner->transform(), "PauseButton", "", {{0.5f, 0.5f}, {}, {120, 120}}, palette::SECONDARY,
        [m] { m->OnPauseButtonPressed(); }, 52);
    // The pause sign: two bars, drawn rather than written, so it needs no translation.
    auto* sign =
        ui::CreateRect(&pause->transform(), "PauseSign", {{0.5f, 0.5f}, {}, {56, 56}})->AddComponent<Image>();
    sign->shape = ImageShape::Mesh;
    sign->raycastTarget = false;
    shapes::RoundedRect(sign->sprite, {0.12f, 0.05f}, {0.4f, 0.95f}, 0.08f, palette::INK);
    shapes::RoundedRect(sign->sprite, {0.6f, 0.05f}, {0.88f, 0.95f}, 0.08f, palette::INK);

    // Relic grid: under the health and stamina bars, growing to the right and down.
    GameObject* gridObj =
        ui::CreateRect(root, "RelicGrid", {{0, 1}, {GRID_LEFT, ResourceBars::BOTTOM}, {1300, 240}});
    auto* gridRt = gridObj->GetComponent<RectTransform>();
    gridRt->pivot = {0, 1};
    m->grid = gridRt;
    m->gridCellSize = {84, 84};
    m->gridSpacing = {10, 10};
    m->gridColumns = 12;

    // The description of a tapped grid entry; tapping the panel closes it.
    Image* glow = ui::CreatePanel(root, "RelicSelectionGlow", {{0, 0}, {}, {104, 104}},
                                  palette::WARM_LIGHT.WithAlpha(0.8f), 18);
    glow->raycastTarget = false;
    glow->gameObject->SetActive(false);
    m->relicSelectionGlow = glow;
    // Under the grid's two rows, within the narrowest screen's width.
    Image* info = ui::CreatePanel(root, "RelicInfo", {{0, 1}, {660, -480}, {1200, 230}}, palette::PANEL, 24);
    info->gameObject->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    m->relicInfoTitleText = ui::CreateLabel(&info->transform(), "RelicInfoTitle", "",
                                            {{0.5f, 1}, {0, -22}, {1140, 60}}, 44, palette::ACCENT);
    m->relicInfoTitleText->bold = true;
    m->relicInfoText = ui::CreateLabel(&info->transform(), "RelicInfoText", "",
                                       {{0.5f, 0}, {0, 14}, {1140, 130}}, 38, palette::PAPER);
    info->gameObject->AddComponent<Button>()->onClick = [m] { m->HideRelicInfo(); };
    info->gameObject->SetActive(false);
    m->relicInfo = info->gameObject;

    // The relic choice: a dimmed screen with three cards and the redraw button.
    GameObject* sel = ui::CreateStretched(root, "RelicSelection");
    auto* cg = sel->AddComponent<CanvasGroup>();
    ui::CreateStretched(&sel->transform, "Dim")->AddComponent<Image>()->color = palette::DIM.WithAlpha(0.72f);
    Text* heading =
        ui::CreateLabel(&sel->transform, "Title", "", {{0.5f, 1}, {0, -50}, {1600, 120}}, 80, palette::PAPER);
    heading->bold = true;
    heading->outline = true;
    ui::SetKey(heading, "relicSelectionTitle", true);
    for (int i = 0; i < 3; ++i) {
        float x = (static_cast<float>(i) - 1) * 560;
        GameObject* cardObj = ui::CreateRect(&sel->transform, "RelicCard" + std::to_string(i),
                                             {{0.5f, 0.5f}, {x, 20}, {500, 600}});
        Transform* ct = &cardObj->transform;
        ui::CreatePanel(ct, "Shadow", {{0.5f, 0.5f}, {0, -10}, {500, 600}}, palette::SHADOW, 36)
            ->raycastTarget = false;
        ui::CreatePanel(ct, "Face", {{0.5f, 0.5f}, {}, {500, 600}}, palette::PAPER, 36);
        ui::CreatePanel(ct, "Band", {{0.5f, 1}, {0, -24}, {452, 270}}, Color::Hex(0xE6D9BF), 28)
            ->raycastTarget = false;
        cardObj->AddComponent<Button>()->onClick = [m, i] { m->OnRelicSelectButtonPressed(i); };
        auto* image = ui::CreateRect(ct, "Icon", {{0.5f, 1}, {0, -48}, {220, 220}})->AddComponent<Image>();
        image->shape = ImageShape::Mesh;
        image->raycastTarget = false;
        Text* title = ui::CreateLabel(ct, "Title", "", {{0.5f, 1}, {0, -318}, {470, 100}}, 42, palette::INK);
        title->bold = true;
        Text* desc =
            ui::CreateLabel(ct, "Description", "", {{0.5f, 1}, {0, -410}, {440, 170}}, 32, palette::INK);
        m->relicImages[static_cast<size_t>(i)] = image;
        m->relicCards[static_cast<size_t>(i)] = cardObj->GetComponent<RectTransform>();
        m->relicTitleTexts[static_cast<size_t>(i)] = title;
        m->relicDescriptionTexts[static_cast<size_t>(i)] = desc;
    }
    Button* refresh =
        ui::CreateButton(&sel->transform, "RelicRefreshButton", "", {{0.5f, 0}, {0, 90}, {440, 110}},
                         palette::ACCENT, [m] { m->RelicRefreshButton(); });
    ui::SetKey(ui::ButtonLabel(refresh), "relicRefresh", true);
    m->relicRefreshButton = refresh->gameObject;
    m->relicSelectionCanvasGroup = cg;
    sel->SetActive(false);

    // The revive offer: a countdown over the frozen stage, revive by advert or give up.
    GameObject* revive = ui::CreateStretched(root, "ResurrectionPanel");
    m->resurrectionCanvasGroup = revive->AddComponent<CanvasGroup>();
    ui::CreateStretched(&revive->transform, "Dim")->AddComponent<Image>()->color =
        palette::DIM.WithAlpha(0.88f);
    Image* reviveBox =
        ui::CreatePanel(&revive->transform, "Box", {{0.5f, 0.5f}, {}, {900, 820}}, palette::PANEL, 32);
    Transform* rb = &reviveBox->transform();
    Text* reviveTitle =
        ui::CreateLabel(rb, "Title", "", {{0.5f, 1}, {0, -70}, {840, 100}}, 72, palette::PAPER);
    reviveTitle->bold = true;
    ui::SetKey(reviveTitle, "reviveTitle", true);
    Text* reviveInfo =
        ui::CreateLabel(rb, "Info", "", {{0.5f, 1}, {0, -175}, {780, 120}}, 38, palette::MUTED_TEXT);
    ui::SetKey(reviveInfo, "reviveInfo");
    Image* ring = ui::CreatePanel(rb, "CountDownRing", {{0.5f, 0.5f}, {0, 20}, {160, 160}}, palette::ACCENT);
    ring->shape = ImageShape::Ellipse;
    ring->raycastTarget = false;
    m->countDown =
        ui::CreateLabel(rb, "CountDown", "", {{0.5f, 0.5f}, {0, 20}, {160, 160}}, 100, palette::INK);
    m->countDown->bold = true;
    Button* reviveButton = ui::CreateButton(
        rb, "ReviveButton", "", {{0.5f, 0}, {0, 210}, {520, 120}}, palette::ACCENT,
        [m] { m->OnRevivePressed(); }, 52);
    ui::SetKey(ui::ButtonLabel(reviveButton), "revive", true);
    Button* giveUp = ui::CreateButton(
        rb, "GiveUpButton", "", {{0.5f, 0}, {0, 70}, {360, 90}}, palette::SECONDARY,
        [m] { m->OnGiveupButtonPressedOrTimeFinished(); }, 40);
    ui::SetKey(ui::ButtonLabel(giveUp), "giveUp", true);
    revive->SetActive(false);

    // The pause popup: the stage is frozen behind it.
    GameObject* popup = ui::CreateStretched(root, "PausePopup");
    ui::CreateStretched(&popup->transform, "Dim")->AddComponent<Image>()->color =
        palette::DIM.WithAlpha(0.86f);
    Image* box =
        ui::CreatePanel(&popup->transform, "Box", {{0.5f, 0.5f}, {}, {900, 900}}, palette::PANEL, 32);
    Text* paused = ui::CreateLabel(&box->transform(), "Title", "", {{0.5f, 1}, {0, -40}, {700, 110}}, 72,
                                   palette::PAPER);
    paused->bold = true;
    ui::SetKey(paused, "paused", true);
    // A switch: a track with its knob at the right (on) or the left (off).
    auto drawSwitch = [](Mesh& mesh, bool on) {
        shapes::RoundedRect(mesh, {0.02f, 0.22f}, {0.98f, 0.78f}, 0.28f,
                            on ? palette::ACCENT : palette::PAUSE_SWITCH_OFF);
        shapes::Circle(mesh, {on ? 0.72f : 0.28f, 0.5f}, 0.22f, palette::PAPER, 32);
    };
    drawSwitch(m->switchOnSprite, true);
    drawSwitch(m->switchOffSprite, false);
    auto addSwitch = [&](const char* name, const char* key, float y, std::function<void()> onClick) {
        Text* label =
            ui::CreateLabel(&box->transform(), std::string(name) + "Label", "",
                            {{0.5f, 0.5f}, {-120, y}, {300, 80}}, 44, palette::PAPER, TextAlign::Left);
        ui::SetKey(label, key);
        GameObject* sw = ui::CreateRect(&box->transform(), name, {{0.5f, 0.5f}, {150, y}, {150, 80}});
        auto* image = sw->AddComponent<Image>();
        image->shape = ImageShape::Mesh;
        image->sprite = m->switchOnSprite;
        sw->AddComponent<Button>()->onClick = std::move(onClick);
        return image;
    };
    m->soundSwitchImage = addSwitch("SoundSwitch", "sound", 215, [m] { m->OnSoundSwitchButtonPressed(); });
    m->musicSwitchImage = addSwitch("MusicSwitch", "music", 125, [m] { m->OnMusicSwitchButtonPressed(); });
    Button* cont =
        ui::CreateButton(&box->transform(), "ContinueButton", "", {{0.5f, 0.5f}, {0, 5}, {480, 110}},
                         palette::ACCENT, [m] { m->OnContuniueButtonPressed(); });
    ui::SetKey(ui::ButtonLabel(cont), "continue", true);
    Button* menu =
        ui::CreateButton(&box->transform(), "PopupMenuButton", "", {{0.5f, 0.5f}, {0, -125}, {480, 110}},
                         palette::SECONDARY, [m] { m->OnMenuButtonPressed(); });
    ui::SetKey(ui::ButtonLabel(menu), "mainMenu", true);
    BuildDamageLegend(&box->transform());
    popup->SetActive(false);
    m->settingsPopup = popup;
    return m;
}
