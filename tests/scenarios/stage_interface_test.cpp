// The stage interface as a player meets it: the relic grid's descriptions, the relic offer's cards, and
// the layout of the bars, grid and pause button on landscape screens from 4:3 to 21:9.
#include <gtest/gtest.h>

#include <cstdlib>

#include "combat/player_manager.h"
#include "core/language_manager.h"
#include "enemies/pool_manager.h"
#include "harness.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "presentation/floating_damage_text.h"
#include "progression/relic_data.h"
#include "save/save_load_manager.h"
#include "ui/ingame_ui_manager.h"

using namespace platform;

namespace {
// The rectangle is in canvas units, the same as Canvas::Size(); multiply by Canvas::ScaleFactor()
// before using a point as screen input. The transform must exist and carry a RectTransform.
Rect RectOf(const Transform* t) {
    return t->gameObject()->GetComponent<RectTransform>()->WorldRect();
}
// Strict comparisons, so rectangles that only touch do not overlap: one spanning x 0 to 100 and
// another starting at 100 give false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// Edges count as inside, so an element flush with the border of the canvas passes.
bool Inside(const Rect& r) {
    Vector2 size = Canvas::Size();
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= size.x && r.y + r.height <= size.y;
}
// Splits the path at its first slash, finds the root object in the stage scene and the rest below
// it: "HUDCanvas/BossBars" looks for HUDCanvas, then BossBars. Without a slash the root is the
// whole path and its own transform is returned. The result is null while the scene or the root is
// missing, so it can be polled during loading.
Transform* FindInGame(const std::string& path) {
    Scene* scene = Engine::Current().scenes.GetSceneByName("GameScene");
    std::string root = path.substr(0, path.find('/'));
    GameObject* obj = scene ? scene->Find(root) : nullptr;
    if (!obj) return nullptr;
    return root == path ? &obj->transform : obj->transform.Find(path.substr(root.size() + 1));
}
// Icons are children of the grid in the order the relics were activated; i must be below their
// number.
Button* GridIcon(IngameUIManager* ui, size_t i) {
    return ui->grid->transform().children()[i]->gameObject()->GetComponent<Button>();
}
}  // namespace

TEST(StageInterface, ARelicIconShowsItsNameAndTextWithTheGlowOnItAndATapOutsideOrOnItAgainCloses) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    IngameUIManager* ui = IngameUIManager::instance;
    PlayerManager::instance->ActivateRelic(Relic::DAMAGE_BOOST);
    PlayerManager::instance->ActivateRelic(Relic::PIERCE);
    // Gives the grid a few frames to show the new relics before its children are counted.
    g.RunFor(0.1);
    ASSERT_EQ(ui->grid->transform().children().size(), 2u);

    g.TapOn(GridIcon(ui, 1));
    ASSERT_TRUE(ui->relicInfo->activeSelf());
    const RelicData& pierce = RelicData::Load(Relic::PIERCE);
    // The title is compared in upper case, the description exactly as localized.
    EXPECT_EQ(ui->relicInfoTitleText->text,
              LanguageManager::ToUpper(LanguageManager::Localize(pierce.titleKey)));
    EXPECT_EQ(ui->relicInfoText->text, LanguageManager::Localize(pierce.descriptionKey));
    Rect icon = RectOf(&GridIcon(ui, 1)->transform());
    Rect glow = RectOf(&ui->relicSelectionGlow->transform());
    // The glow has to sit on the tapped icon, so the centres are compared and the sizes may
    // differ.
    EXPECT_NEAR(glow.center().x, icon.center().x, 0.5f);
    EXPECT_NEAR(glow.center().y, icon.center().y, 0.5f);
    g.Picture("relic_grid_info");

    g.TapOn(GridIcon(ui, 0));
    EXPECT_TRUE(ui->relicInfo->activeSelf()) << "another icon shows its own";
    EXPECT_EQ(ui->relicInfoText->text,
              LanguageManager::Localize(RelicData::Load(Relic::DAMAGE_BOOST).descriptionKey));
    g.TapOn(GridIcon(ui, 0));
    EXPECT_FALSE(ui->relicInfo->activeSelf()) << "the same icon again closes it";

    // Opened again so that the tap outside has something to close.
    g.TapOn(GridIcon(ui, 1));
    ASSERT_TRUE(ui->relicInfo->activeSelf());
    g.Tap({900, 250});  // the field, where a draw starts
    EXPECT_FALSE(ui->relicInfo->activeSelf());
    EXPECT_FALSE(ui->relicSelectionGlow->gameObject->activeSelf());
}

TEST(StageInterface, ThePausePopupNamesEveryDamageNumberColourInTheColourTheNumbersAreDrawnIn) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    IngameUIManager::instance->OnPauseButtonPressed();
    g.RunFor(0.1);
    // The order matters: the index is the hit type passed to Initialize and also the number at the
    // end of the legend objects' names.
    const char* names[] = {"damageLegendHit", "damageLegendCrit", "damageLegendHeadshot",
                           "damageLegendCritHeadshot", "damageLegendInstantKill"};
    for (int hitType = 0; hitType < 5; ++hitType) {
        SCOPED_TRACE(names[hitType]);
        Transform* sample =
            FindInGame("IngameUICanvas/PausePopup/Box/LegendSample" + std::to_string(hitType));
        Transform* name = FindInGame("IngameUICanvas/PausePopup/Box/LegendName" + std::to_string(hitType));
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(sample->gameObject()->activeInHierarchy());
        // A real damage number of this hit type, as a hit would show it.
        FloatingDamageText* shown = PoolManager::instance->GetFloatingDamageText({0, 0, 0}, 0);
        shown->text->text = "10";
        shown->Initialize(hitType);
        const Color drawn = shown->text->style.color,
                    legend = sample->gameObject()->GetComponent<Text>()->color;
        // Compared exactly and per channel; alpha is left out, so a fading number would not
        // matter.
        EXPECT_EQ(legend.r, drawn.r);
        EXPECT_EQ(legend.g, drawn.g);
        EXPECT_EQ(legend.b, drawn.b);
        EXPECT_FALSE(sample->gameObject()->GetComponent<Text>()->text.empty());
        EXPECT_EQ(name->gameObject()->GetComponent<Text>()->text, LanguageManager::Localize(names[hitType]));
    }
    // Sample 4 belongs to the instant kill, the last hit type in the list above.
    EXPECT_EQ(
        FindInGame("IngameUICanvas/PausePopup/Box/LegendSample4")->gameObject()->GetComponent<Text>()->text,
        LanguageManager::Localize("over9000"))
        << "an instant kill shows its word, not a number";
}

TEST(StageInterface, APressThatBeganBeforeTheRelicOfferWasReadyNeverPicksACard) {
    GameHarness g;
    ASSERT_TRUE(g.StartRun());
    IngameUIManager* ui = IngameUIManager::instance;
    ui->StartRelicSelection();
    g.RunFor(0.3);
    // The test means something only if the press falls before the offer takes input, so this
    // precondition is asserted.
    ASSERT_FALSE(ui->relicSelectionCanvasGroup->interactable);
    Transform* card = FindInGame("IngameUICanvas/RelicSelection/RelicCard1");
    ASSERT_NE(card, nullptr);
    // Converts the card's centre from canvas units to the screen position that injected input
    // uses.
    Vector2 at = RectOf(card).center() * Canvas::ScaleFactor();
    g->host().Inject(InputEvent::Kind::Press, at);
    ASSERT_TRUE(g.RunUntil([ui] { return ui->relicSelectionCanvasGroup->interactable; }, 3));
    // Released on the same spot after the offer has become interactable: a button that looked only
    // at the release would pick the card here.
    g->host().Inject(InputEvent::Kind::Release, at);
    g.RunFor(0.1);
    EXPECT_EQ(ui->offeredRelics.size(), 3u) << "the offer still stands";
    // A press and release that both fall while the offer is ready must still work; picking a card
    // empties the offer.
    g.Tap(at);
    EXPECT_TRUE(ui->offeredRelics.empty()) << "a fresh tap picks";
}

TEST(StageInterface, OnLandscapeScreensFrom4By3To21By9TheCardsBarsGridAndPauseButtonFitApart) {
    struct Size {
        int width, height;
    };
    // Width over height runs from 1.33 through 1.78 to 2.22, each with a fresh game at that size.
    for (Size s : {Size{800, 600}, Size{1280, 720}, Size{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        GameHarness g(s.width, s.height);
        ASSERT_TRUE(g.StartRun());
        IngameUIManager* ui = IngameUIManager::instance;
        // Twelve different relics fill the grid, so its spread is tested and not just its first
        // icon.
        for (Relic r : {Relic::DAMAGE_BOOST, Relic::PIERCE, Relic::BOUNCE, Relic::FIRE_ARROW, Relic::WEAKEN,
                        Relic::GIANT, Relic::ACROBAT, Relic::MARATHONER, Relic::SHARP_EYE, Relic::STEADY_AIM,
                        Relic::SEE_RED, Relic::ACCURACY})
            PlayerManager::instance->ActivateRelic(r);
        g.RunFor(0.1);
        Rect pause = RectOf(FindInGame("IngameUICanvas/PauseCorner"));
        Rect health = RectOf(FindInGame("PlayerHUDCanvas/HealthBar"));
        Rect stamina = RectOf(FindInGame("PlayerHUDCanvas/StaminaBar"));
        // Each must lie wholly on the canvas before the overlaps are worth comparing.
        for (const Rect& r : {pause, health, stamina}) EXPECT_TRUE(Inside(r));
        EXPECT_FALSE(Overlap(pause, health));
        EXPECT_FALSE(Overlap(pause, stamina));
        for (const Transform* icon : ui->grid->transform().children()) {
            Rect r = RectOf(icon);
            EXPECT_TRUE(Inside(r)) << icon->gameObject()->name;
            EXPECT_FALSE(Overlap(r, pause)) << icon->gameObject()->name;
            EXPECT_FALSE(Overlap(r, stamina)) << icon->gameObject()->name;
        }
        ui->StartRelicSelection();
        // The offer needs time to come in; measuring at once could catch the cards before they
        // reach their places.
        g.RunFor(1.2);
        Rect cards[3];
        for (int i = 0; i < 3; ++i) {
            cards[i] = RectOf(FindInGame("IngameUICanvas/RelicSelection/RelicCard" + std::to_string(i)));
            EXPECT_TRUE(Inside(cards[i])) << "card " << i;
        }
        // Comparing neighbours is enough for cards standing in a row from 0 to 2.
        EXPECT_FALSE(Overlap(cards[0], cards[1]));
        EXPECT_FALSE(Overlap(cards[1], cards[2]));
        Rect refresh = RectOf(&ui->relicRefreshButton->transform);
        // The refresh button must stay clear of the cards, or a tap on one could land on the
        // other.
        for (const Rect& c : cards) EXPECT_FALSE(Overlap(c, refresh));
        g.Picture("relic_offer_" + std::to_string(s.width));
    }
}

TEST(StageInterface, OnTheBossStageTheStageLineBossRowBarsTheirMarksAndNumbersAndPauseCornerLieApart) {
    struct Size {
        int width, height;
    };
    // The fourth size, 2520x1080, has a ratio of 2.33 and is the widest one tried.
    for (Size s : {Size{800, 600}, Size{1280, 720}, Size{2400, 1080}, Size{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        GameHarness g(s.width, s.height);
        // The save manager has to exist before its record can be changed, and the stage must be
        // set before StartRun, which begins the run there.
        ASSERT_TRUE(g.RunUntil([] { return SaveLoadManager::instance != nullptr; }));
        SaveLoadManager::instance->playerData.currentStage = 20;
        ASSERT_TRUE(g.StartRun());
        // The boss row is inactive until the fight brings it up, so the layout is measured only
        // after that. The null check covers polls before the object exists.
        ASSERT_TRUE(g.RunUntil([] {
            Transform* boss = FindInGame("HUDCanvas/BossBars");
            return boss && boss->gameObject()->activeSelf();
        }));
        const char* parts[] = {"HUDCanvas/StageLine",          "HUDCanvas/BossBars",
                               "PlayerHUDCanvas/HealthBar",    "PlayerHUDCanvas/StaminaBar",
                               "PlayerHUDCanvas/HealthIcon",   "PlayerHUDCanvas/StaminaIcon",
                               "PlayerHUDCanvas/HealthNumber", "PlayerHUDCanvas/StaminaNumber",
                               "IngameUICanvas/PauseCorner"};
        std::vector<Rect> rects;
        for (const char* p : parts) {
            Transform* t = FindInGame(p);
            ASSERT_NE(t, nullptr) << p;
            rects.push_back(RectOf(t));
            EXPECT_TRUE(Inside(rects.back())) << p;
        }
        // Starting j at i + 1 compares each pair once and never a part with itself: 9 parts give
        // 36 pairs.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << parts[i] << " and " << parts[j];
        // An empty line would still have a rectangle and pass the layout checks, so its text is
        // checked separately.
        EXPECT_FALSE(FindInGame("HUDCanvas/StageLine")->gameObject()->GetComponent<Text>()->text.empty());
    }
}
