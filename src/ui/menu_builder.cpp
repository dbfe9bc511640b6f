// Builds "UIScene": the main menu, the items and talents screens and the menu's managers. Laid out on the
// 1920 × 1080 canvas; the narrowest screen (4:3) leaves 1440 units of width, so the screens sit in a
// centred 1300-unit column and only the top bar reaches for the corners.
#include <cmath>

#include "core/palette.h"
#include "items/inventory_manager.h"
#include "platform/shapes.h"
#include "presentation/ui_factory.h"
#include "progression/talents_manager.h"
#include "save/save_load_manager.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"
#include "ui/talents_screen.h"
#include "ui/ui_manager.h"

using namespace platform;
using menu_style::FitLabel;

namespace {
// A dusk sky over two bands of hills: the menu's backdrop, in the unit box.
Mesh Backdrop() {
    // Points run up from y = 0, and later shapes cover earlier ones. The far crest stays within
    // 0.36 ± 0.08 and the near one within 0.22 ± 0.06, so the near band peaks at 0.28, just where
    // the far one bottoms out; larger amplitudes would let the near hills hide the far ones.
    Mesh m;
    shapes::GradientRect(m, {0, 0}, {1, 1}, palette::SKY_BOTTOM, palette::SKY_TOP);
    std::vector<Vector2> far{{0, 0}}, near{{0, 0}};
    // The loop includes 24 so that the last sample lands on x = 1 exactly and the hills reach the
    // right edge.
    for (int i = 0; i <= 24; ++i) {
        float x = i / 24.0f;
        far.push_back({x, 0.36f + 0.05f * std::sin(x * 9.0f + 1.0f) + 0.03f * std::sin(x * 23.0f)});
        near.push_back({x, 0.22f + 0.04f * std::sin(x * 6.0f + 2.5f) + 0.02f * std::sin(x * 17.0f)});
    }
    // Each outline began at (0, 0); these corners bring it back down to the ground line so that it
    // encloses an area.
    far.push_back({1, 0});
    near.push_back({1, 0});
    shapes::Polygon(m, far, palette::HILLS_FAR);
    shapes::Polygon(m, near, palette::HILLS_NEAR);
    return m;
}

// The archer without equipment, standing, in the unit box (the showcase dresses it).
Mesh ArcherBody() {
    Mesh m;
    const Color skin = Color::Hex(0xE8B98A), tunic = Color::Hex(0x3E5C4A), boots = Color::Hex(0x3A2A1E);
    // Drawn from back to front: the tunic covers the tops of the boots and the head covers the
    // tunic's round top.
    shapes::Capsule(m, {0.44f, 0.08f}, {0.46f, 0.36f}, 0.05f, boots);
    shapes::Capsule(m, {0.56f, 0.08f}, {0.54f, 0.36f}, 0.05f, boots);
    shapes::Capsule(m, {0.5f, 0.38f}, {0.5f, 0.62f}, 0.11f, tunic);
    shapes::Capsule(m, {0.56f, 0.6f}, {0.72f, 0.52f}, 0.035f, skin);
    shapes::Circle(m, {0.5f, 0.76f}, 0.09f, skin);
    return m;
}

// An image drawn from a mesh. The mesh brings its own colours, so the panel is white, and it takes
// no taps, so an icon never blocks the button it lies on. Leaving `mesh` out gives an empty
// picture to be filled later, as for the chapter image and the archer's equipment.
Image* MeshImage(Transform* parent, const std::string& name, const ui::Layout& layout, Mesh mesh = {}) {
    Image* img = ui::CreatePanel(parent, name, layout, Color::White());
    img->shape = ImageShape::Mesh;
    img->sprite = std::move(mesh);
    img->raycastTarget = false;
    return img;
}

// Positions count from the anchor, here the top right corner, so `x` is negative. In the 230-unit
// pill the icon spans 22 to 82, and the amount, 136 wide and centred at 115 + 40 = 155, spans 87
// to 223. Widening either one uses up the 5 units between them.
Text* CurrencyPill(Transform* parent, const std::string& name, float x, menu_style::Currency currency) {
    Image* pill = ui::CreatePanel(parent, name, {{1, 1}, {x, -24}, {230, 76}}, palette::PANEL, 38);
    Mesh icon;
    menu_style::CurrencyIcon(currency, icon);
    MeshImage(&pill->transform(), "Icon", {{0, 0.5f}, {22, 0}, {60, 60}}, std::move(icon));
    // The amount keeps to the right of the icon: a wide amount ("122k") would otherwise run into it.
    Text* t = ui::CreateLabel(&pill->transform(), "Amount", "0", {{0.5f, 0.5f}, {40, 0}, {136, 60}}, 40,
                              palette::PAPER);
    t->bold = true;
    t->bestFit = true;
    return t;
}

// An entry button with a count badge at its corner; returns the badge's text.
Button* EntryButton(Transform* parent, const std::string& name, const std::string& key, Vector2 pos,
                    Color rest, std::function<void()> onClick, GameObject** badge, Text** badgeText) {
    // The button itself is the return value; the badge object and its count text go out through
    // `badge` and `badgeText`, which are written without a check and so must not be null. `rest`
    // colours the label, while the face is always INK.
    Button* b = ui::CreateButton(parent, name, "", {{0.5f, 0.5f}, pos, {300, 130}}, palette::INK,
                                 std::move(onClick), 48);
    Text* label = ui::ButtonLabel(b);
    label->color = rest;
    label->bestFit = true;
    label->wrap = false;
    label->GetComponent<RectTransform>()->sizeDelta = {260, 100};
    ui::SetKey(label, key, true);
    // The dot hangs 22 units out over the button's top right corner and ignores taps, so it
    // doesn't take them from the button beneath. It starts hidden with an empty count.
    Image* dot = ui::CreatePanel(&b->transform(), "Badge", {{1, 1}, {22, 22}, {64, 64}}, palette::DANGER);
    dot->shape = ImageShape::Ellipse;
    dot->raycastTarget = false;
    *badgeText =
        ui::CreateLabel(&dot->transform(), "Count", "", {{0.5f, 0.5f}, {}, {60, 50}}, 34, palette::PAPER);
    (*badgeText)->bold = true;
    (*badgeText)->bestFit = true;
    *badge = dot->gameObject;
    (*badge)->SetActive(false);
    return b;
}

// Builds the settings popup and stores its controls in `m`. The callbacks hold `m` as a plain
// pointer, so the manager has to outlive these buttons.
void BuildSettings(UIManager* m, Transform* parent) {
    MenuPopup* p = CreateMenuPopup(parent, "SettingsPopup", {1300, 900}, "settings");
    m->settingsPopup = p;
    // Setting `onClose` replaces the popup's default of hiding itself, so the manager's handler is
    // responsible for hiding it.
    p->onClose = [m] { m->OnSettingsCloseButtonPressed(); };
    Transform* w = &p->window->transform();
    struct Row {
        const char* key;
        void (UIManager::*press)();
    };
    // The order matters: a row's index is also its index in `m->switches`, so moving a row here
    // moves its button there too.
    static constexpr Row ROWS[] = {{"sound", &UIManager::OnSoundSwitchPressed},
                                   {"music", &UIManager::OnMusicSwitchPressed},
                                   {"screenShake", &UIManager::OnScreenShakeSwitchPressed},
                                   {"hitFlash", &UIManager::OnHitFlashSwitchPressed},
                                   {"fullscreen", &UIManager::OnFullscreenSwitchPressed}};
    for (size_t i = 0; i < std::size(ROWS); ++i) {
        // Two columns, filled left to right; the integer division gives the row. The fifth switch
        // (i = 4) gets x = -320 and y = -170 - 220 = -390, and its 80 units end at -470, 30 above
        // the language heading at -500.
        const float x = i % 2 == 0 ? -320.0f : 320.0f, y = -170 - 110.0f * static_cast<float>(i / 2);
        Text* label = FitLabel(w, std::string("Label_") + ROWS[i].key, ROWS[i].key,
                               {{0.5f, 1}, {x - 90, y}, {380, 70}}, 40, palette::PAPER);
        label->alignment = TextAlign::Left;
        label->wrap = false;
        // Copied into a local so that the callback can hold the member pointer by value; the
        // loop's own variables are gone by the time a button is pressed.
        auto press = ROWS[i].press;
        m->switches[i] = ui::CreateButton(
            w, std::string("Switch_") + ROWS[i].key, "ON", {{0.5f, 1}, {x + 190, y}, {150, 80}},
            palette::SECONDARY, [m, press] { (m->*press)(); }, 34);
    }
    FitLabel(w, "LanguageLabel", "language", {{0.5f, 1}, {0, -500}, {800, 60}}, 42, palette::ACCENT, true);
    for (int i = 0; i < UIManager::LANGUAGE_COUNT; ++i) {
        // Five columns 240 apart, for buttons 220 wide. Language 7 lands in column 2 of row 1: x =
        // -480 + 480 = 0, y = -600 - 120 = -720. A third row would run from -840 to -936, past the
        // foot of the 900-unit window, so this grid has room for ten languages.
        const float x = -480 + (i % 5) * 240.0f, y = -600 - (i / 5) * 120.0f;
        Button* b = ui::CreateButton(
            w, std::string("Language_") + UIManager::LANGUAGES[i], "", {{0.5f, 1}, {x, y}, {220, 96}},
            palette::SECONDARY, [m, i] { m->OnLanguageChange(i); }, 34);
        Text* label = ui::ButtonLabel(b);
        // With wrapping off, a long name shrinks to the 200 units inside the button instead of
        // breaking onto a second line.
        label->bestFit = true;
        label->wrap = false;
        label->GetComponent<RectTransform>()->sizeDelta = {200, 80};
        // Each language is named in itself, so the list reads in any language.
        ui::SetKey(label, std::string("languageName_") + UIManager::LANGUAGES[i]);
        // Stored under the same index as in LANGUAGES, which is also the number the callback
        // passes to `OnLanguageChange`.
        m->languageButtons[static_cast<size_t>(i)] = b;
    }
}
}  // namespace

// Builds the whole menu under one canvas and hands each piece the manager needs to `UIManager`.
// Later siblings are drawn over earlier ones, so the order of creation is also the stacking order:
// backdrop, main menu, showcase, the two screens, then the popups.
void BuildUIScene(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "MenuCanvas", 0);
    Transform* c = &canvas->transform;
    Image* back = MeshImage(c, "Backdrop", {}, Backdrop());
    back->GetComponent<RectTransform>()->Stretch();
    // The picture is made in a square unit box; without this it would keep that shape and not fill
    // a wide screen.
    back->preserveAspect = false;

    // The managers of the scene; the menu's own is filled in below before its first frame.
    scene.CreateObject("InventoryManager")->AddComponent<InventoryManager>();
    scene.CreateObject("TalentsManager")->AddComponent<TalentsManager>();
    GameObject* managerObject = scene.CreateObject("UIManager");
    // Held inactive while its fields are still being filled; the last statement of this function
    // switches it on.
    managerObject->SetActive(false);
    auto* m = managerObject->AddComponent<UIManager>();

    // Top bar: settings or back, level and experience, currencies.
    GameObject* main = ui::CreateStretched(c, "MainMenu");
    // What hangs under `main` is shown and hidden with it. The back button, the currency pills and
    // the character window are children of the canvas instead, so switching off the main menu
    // leaves them as they are.
    m->mainMenuObject = main;
    Button* settings =
        ui::CreateButton(&main->transform, "SettingsButton", "", {{0, 0}, {24, 24}, {110, 100}},
                         palette::SECONDARY, [m] { m->OnSettingsButtonPressed(); });
    Mesh gear;
    // Eight shallow points read as a cog's teeth. The hole is only a disc in the button's own
    // colour, so the two colours have to change together.
    shapes::Star(gear, {0.5f, 0.5f}, 0.46f, 0.34f, 8, palette::PAPER);
    shapes::Circle(gear, {0.5f, 0.5f}, 0.16f, palette::SECONDARY);
    MeshImage(&settings->transform(), "Gear", {{0.5f, 0.5f}, {0, 2}, {70, 70}}, std::move(gear));
    // Takes exactly the same place as the settings button, so only one of the two should be
    // visible at a time; this one starts hidden.
    Button* backButton = ui::CreateButton(
        c, "BackButton", "", {{0, 0}, {24, 24}, {110, 100}}, palette::ACCENT,
        [m] { m->OnBackButtonPressed(); }, 60);
    menu_style::SetButtonText(backButton, "<");
    m->backButton = backButton->gameObject;
    m->backButton->SetActive(false);
    m->playerLevelText = ui::CreateLabel(&main->transform, "PlayerLevel", "", {{0, 1}, {24, -140}, {300, 50}},
                                         40, palette::PAPER);
    m->playerLevelText->bold = true;
    m->playerLevelText->outline = true;
    m->playerLevelText->bestFit = true;
    ui::CreatePanel(&main->transform, "XpBack", {{0, 1}, {24, -196}, {300, 26}}, palette::PANEL, 13);
    // The fill sits 4 units inside its backing on every side: 24 + 4 = 28 from the left, 300 - 8 =
    // 292 wide and 26 - 8 = 18 high. Change both panels together.
    m->xpFill =
        ui::CreatePanel(&main->transform, "XpFill", {{0, 1}, {28, -200}, {292, 18}}, palette::ACCENT, 9);
    m->xpFill->filled = true;
    // The pills are 230 wide and step by 250, which leaves 20 units between neighbours.
    m->topBarGoldText = CurrencyPill(c, "Gold", -24, menu_style::Currency::Gold);
    m->topBarGemsText = CurrencyPill(c, "Gems", -274, menu_style::Currency::Gems);
    m->topBarShardsText = CurrencyPill(c, "Shards", -524, menu_style::Currency::Shards);

    // Entries on the left, raised so that the free-gems button at their foot clears the settings cog in
    // the corner on a 4:3 screen, where the column stands right above it.
    Transform* mt = &main->transform;
    // The column is 300 wide around x = -540, so it spans -690 to -390. That is 30 units inside
    // the -720 edge of a 4:3 screen and 40 clear of the left chapter arrow, which starts at -350.
    m->itemButton = EntryButton(
        mt, "ItemsButton", "items", {-540, 150}, palette::ITEMS_ENTRY, [m] { m->OnItemsButtonPressed(); },
        &m->itemNotification, &m->itemNotificationText);
    m->talentButton = EntryButton(
        mt, "TalentsButton", "talents", {-540, -20}, palette::TALENTS_ENTRY,
        [m] { m->OnTalentsButtonPressed(); }, &m->talentNotification, &m->talentNotificationText);

    Button* board = ui::CreateButton(
        mt, "LeaderboardButton", "", {{0.5f, 0.5f}, {-540, -185}, {300, 110}}, palette::SECONDARY,
        [m] { m->OnLeaderboardButtonPresed(); }, 40);
    ui::ButtonLabel(board)->bestFit = true;
    ui::ButtonLabel(board)->wrap = false;
    ui::ButtonLabel(board)->GetComponent<RectTransform>()->sizeDelta = {270, 90};
    ui::SetKey(ui::ButtonLabel(board), "leaderboard", true);
    // Its lower edge is at -320 - 55 = -375, while the settings button reaches up to -540 + 24 +
    // 100 = -416, which leaves 41 units between them.
    Button* gems = ui::CreateButton(
        mt, "FreeGemsButton", "", {{0.5f, 0.5f}, {-540, -320}, {300, 110}}, palette::ACCENT,
        [m] { m->OpenRewardedGemPopUp(); }, 40);
    Text* gemsLabel = ui::ButtonLabel(gems);
    gemsLabel->bestFit = true;
    gemsLabel->wrap = false;
    // Makes room for the icon, which covers 20 to 80 of the button's 300 units: the label is 200
    // wide and centred at 150 + 30 = 180, so it spans 80 to 280.
    gemsLabel->GetComponent<RectTransform>()->sizeDelta = {200, 90};
    gemsLabel->GetComponent<RectTransform>()->anchoredPosition.x = 30;
    ui::SetKey(gemsLabel, "freeGems", true);
    Mesh gem;
    menu_style::CurrencyIcon(menu_style::Currency::Gems, gem);
    MeshImage(&gems->transform(), "Icon", {{0, 0.5f}, {20, 0}, {60, 60}}, std::move(gem));
    m->freeGemsButton = gems->gameObject;
    m->freeGemsButton->SetActive(false);

    // Chapter chooser.
    Image* card = ui::CreatePanel(mt, "ChapterCard", {{0.5f, 0.5f}, {0, 60}, {520, 500}}, palette::PANEL, 30);
    // Starts without a mesh. The aspect is released because chapter pictures are made in a square
    // box and this frame is 480 by 380.
    m->chapterImage = MeshImage(&card->transform(), "ChapterImage", {{0.5f, 0.5f}, {0, 40}, {480, 380}});
    m->chapterImage->preserveAspect = false;
    m->chapterText = ui::CreateLabel(&card->transform(), "ChapterTitle", "", {{0.5f, 1}, {0, -55}, {480, 70}},
                                     52, palette::PAPER);
    m->chapterText->bold = true;
    // The title and the flavour line lie over the picture, whose colours change with the chapter,
    // so both are outlined to stay readable.
    m->chapterText->outline = true;
    m->chapterText->bestFit = true;
    m->chapterFlavourText = ui::CreateLabel(&card->transform(), "ChapterFlavour", "",
                                            {{0.5f, 1}, {0, -115}, {480, 50}}, 34, palette::PAPER);
    m->chapterFlavourText->outline = true;
    m->chapterFlavourText->bestFit = true;
    m->playChapterText = ui::CreateLabel(&card->transform(), "StageLabel", "",
                                         {{0.5f, 0}, {0, 45}, {480, 60}}, 40, palette::ACCENT);
    m->playChapterText->bold = true;
    m->playChapterText->bestFit = true;
    // The lock veils the picture under the chapter's name and says what opens it.
    Image* lock = ui::CreatePanel(&card->transform(), "ChapterLocked", {{0.5f, 0.5f}, {0, -35}, {480, 240}},
                                  Color(0, 0, 0, 0.6f));
    // The veil's top edge is 250 + 35 - 120 = 165 units below the card's top, just where the
    // flavour line ends (115 + 50), so a locked chapter still shows its name.
    Mesh padlock;
    shapes::Ring(padlock, {0.5f, 0.62f}, 0.16f, 0.23f, palette::PAPER, 0, 180);
    shapes::RoundedRect(padlock, {0.24f, 0.1f}, {0.76f, 0.6f}, 0.05f, palette::PAPER);
    MeshImage(&lock->transform(), "Padlock", {{0.5f, 1}, {-150, -20}, {100, 100}}, std::move(padlock));
    FitLabel(&lock->transform(), "LockedText", "locked", {{0.5f, 1}, {60, -40}, {320, 56}}, 40,
             palette::PAPER, true);
    m->chapterUnlockText = ui::CreateLabel(&lock->transform(), "UnlockHint", "",
                                           {{0.5f, 0}, {0, 40}, {440, 100}}, 32, palette::ACCENT);
    m->chapterUnlockText->bestFit = true;
    m->chapterLocked = lock->gameObject;
    // `dir` is both the side the arrow stands on and the step given to `ChangeChapter`. At ±310
    // and 80 wide, the arrows start 10 units outside the card's edge at 260, and the right one
    // ends at 350, where the character window begins.
    for (int dir : {-1, 1}) {
        Button* arrow = ui::CreateButton(
            mt, dir < 0 ? "ChapterLeft" : "ChapterRight", dir < 0 ? "<" : ">",
            {{0.5f, 0.5f}, {dir * 310.0f, 60}, {80, 130}}, palette::SECONDARY,
            [m, dir] { m->ChangeChapter(dir); }, 60);
        (void)arrow;
    }
    m->playButton = ui::CreateButton(
        mt, "PlayButton", "", {{0.5f, 0.5f}, {0, -300}, {460, 150}}, palette::ACCENT,
        [m] { m->OnPlayButtonPressed(); }, 64);
    ui::ButtonLabel(m->playButton)->bestFit = true;
    ui::SetKey(ui::ButtonLabel(m->playButton), "play", true);
    // Progress that would be lost on quitting, a store held by another copy of the game and a damaged store
    // recovered at start are worth saying before a run starts.
    if (const SaveLoadManager* saves = SaveLoadManager::instance) {
        // `store` is dereferenced unchecked, so it must be set whenever the save manager exists.
        const platform::PrefsStore& store = *saves->store;
        // The first match wins, so the most specific cause is named: a store held elsewhere comes
        // before the general inability to save, and a recovery is mentioned only when saving
        // works. This is asked once, while the scene is built, so the notice doesn't follow later
        // changes.
        const char* key = store.IsHeldElsewhere()           ? "storeHeldElsewhere"
                          : !saves->CanSave()               ? "progressNotSaved"
                          : !store.MovedAsidePath().empty() ? "storeRecovered"
                                                            : nullptr;
        // The backing spans y = -495 to -375, directly below the play button, and x = -380 to 380,
        // 10 units clear of the entry column.
        if (key) {
            // On a backing of its own, so it reads over the bright scenery at any size.
            Image* backing = ui::CreatePanel(mt, "SaveNoticeBacking", {{0.5f, 0.5f}, {0, -435}, {760, 120}},
                                             palette::INK.WithAlpha(0.78f), 24);
            backing->raycastTarget = false;
            Text* notice = ui::CreateLabel(&backing->transform(), "SaveNotice", "",
                                           {{0.5f, 0.5f}, {0, 0}, {720, 110}}, 40, palette::PAPER);
            notice->bold = true;
            notice->bestFit = true;
            ui::SetKey(notice, key);
        }
    }

    // The showcase on the right, its glow clear of the screen's edge at 4:3; the bow sits in the hand.
    GameObject* window = ui::CreateRect(c, "CharacterWindow", {{0.5f, 0.5f}, {520, 20}, {340, 620}});
    m->characterWindow = window;
    Image* glow = ui::CreatePanel(&window->transform, "Glow", {{0.5f, 0.5f}, {0, 0}, {340, 340}},
                                  palette::WARM_LIGHT.WithAlpha(0.35f));
    glow->shape = ImageShape::Ellipse;
    glow->raycastTarget = false;
    Transform* wt = &window->transform;
    // The cloak is created before the body so that it hangs behind it; armband, hat and bow come
    // after and lie in front. These four start empty, so only the bare body is drawn until they
    // are given a mesh.
    m->characterShowCloak = MeshImage(wt, "Cloak", {{0.5f, 0.5f}, {-20, 10}, {240, 300}});
    MeshImage(wt, "Body", {{0.5f, 0.5f}, {0, 0}, {380, 560}}, ArcherBody());
    m->characterShowcaseArmbandSr = MeshImage(wt, "Armband", {{0.5f, 0.5f}, {64, 40}, {70, 70}});
    m->characterShowcaseHatSr = MeshImage(wt, "Hat", {{0.5f, 0.5f}, {0, 160}, {150, 150}});
    m->characterShowcaseBow = MeshImage(wt, "Bow", {{0.5f, 0.5f}, {75, 30}, {170, 340}});

    // The items and talents screens, then the popups above everything.
    m->itemsMenuObject = InventoryScreen::Build(c)->gameObject;
    m->talentsMenuObject = TalentsScreen::Build(c)->gameObject;
    // Must stay between the screens and the popups: the two screens, created later, would
    // otherwise cover the button, while the popups created below still come out above it.
    backButton->transform().SetAsLastSibling();
    BuildSettings(m, c);
    m->rewardedGemPopUp = CreateMenuPopup(c, "RewardedGemPopup", {1000, 600}, "freeGems");
    m->rewardedGemPopUp->onClose = [m] { m->CloseRewardedGemPopUp(); };
    FitLabel(&m->rewardedGemPopUp->window->transform(), "Info", "freeGemsInfo",
             {{0.5f, 0.5f}, {0, 60}, {860, 180}}, 44, palette::PAPER);
    m->gemPopUpRewardButton = ui::CreateButton(
        &m->rewardedGemPopUp->window->transform(), "WatchButton", "", {{0.5f, 0}, {0, 120}, {360, 130}},
        palette::ACCENT, [m] { m->OnGemRewardedButtonPressed(); }, 50);
    Text* watchLabel = ui::ButtonLabel(m->gemPopUpRewardButton);
    watchLabel->bestFit = true;
    watchLabel->wrap = false;
    watchLabel->GetComponent<RectTransform>()->sizeDelta = {240, 100};
    // The same arrangement as on the free-gems button: the icon ends at 28 + 72 = 100, and the
    // label, 240 wide around 180 + 40 = 220, starts there.
    watchLabel->GetComponent<RectTransform>()->anchoredPosition.x = 40;
    ui::SetKey(watchLabel, "watch", true);
    // What the advert pays, on the button that starts it.
    Mesh watchGem;
    menu_style::CurrencyIcon(menu_style::Currency::Gems, watchGem);
    MeshImage(&m->gemPopUpRewardButton->transform(), "Icon", {{0, 0.5f}, {28, 0}, {72, 72}},
              std::move(watchGem));
    // An empty title key means no title label is made, so this popup's `title` stays null.
    m->tutorialPopup = CreateMenuPopup(c, "TutorialPopup", {1100, 560}, "");
    // Closing the popup counts as answering no: both run `HideTutorialPopup`.
    m->tutorialPopup->onClose = [m] { m->HideTutorialPopup(); };
    FitLabel(&m->tutorialPopup->window->transform(), "Question", "tutorialQuestion",
             {{0.5f, 0.5f}, {0, 60}, {940, 220}}, 46, palette::PAPER);
    Button* yes = ui::CreateButton(&m->tutorialPopup->window->transform(), "YesButton", "",
                                   {{0.5f, 0}, {-200, 100}, {320, 110}}, palette::ACCENT,
                                   [m] { m->TutorialYesPressed(); });
    ui::SetKey(ui::ButtonLabel(yes), "yes", true);
    Button* no = ui::CreateButton(&m->tutorialPopup->window->transform(), "NoButton", "",
                                  {{0.5f, 0}, {200, 100}, {320, 110}}, palette::SECONDARY,
                                  [m] { m->HideTutorialPopup(); });
    ui::SetKey(ui::ButtonLabel(no), "no", true);
    // Has to remain last: from here on the manager is active and may use any field set above.
    managerObject->SetActive(true);
}
