// The results screen's layout: the outcome banner, level and experience bar, the loot row, the ways out,
// and the equip popup. Canvas units of the 1080-high reference; the narrowest landscape screen (4:3) is
// 1440 wide, so nothing here reaches further than 700 from the centre.
#include "core/palette.h"
#include "items/item_art.h"
#include "platform/shapes.h"
#include "presentation/ui_factory.h"
#include "ui/game_over_manager.h"

using namespace platform;

namespace {
CanvasGroup* Group(GameObject* obj) {
    return obj->AddComponent<CanvasGroup>();
}

// A card of the loot row at local X `x`: its area, fading group and face.
struct LootCard {
    // The rect is what moves the card, when it bobs or changes column.
    RectTransform* rect;
    // The group fades the whole card, contents included, because the face is a child of the same
    // object.
    CanvasGroup* group;
    Image* face;
};
// Area and face are separate objects of equal size. Contents are parented to the face, so they
// follow the area's position, scale and alpha together.
LootCard CreateLootCard(Transform* row, const std::string& name, float x, Vector2 size, Color color) {
    GameObject* obj = ui::CreateRect(row, name, {{0.5f, 0.5f}, {x, 0}, size});
    CanvasGroup* group = Group(obj);
    Image* face = ui::CreatePanel(&obj->transform, "Face", {{0.5f, 0.5f}, {}, size}, color, 28);
    return {obj->GetComponent<RectTransform>(), group, face};
}

// An item's place: a rarity glow behind a framed icon; tapping it opens the equip popup.
void CreateItemFace(Transform* parent, Vector2 size, Image*& icon, Image*& glow,
                    std::function<void()> onTap) {
    // The glow is 40 larger than the icon in each direction, so a 200 icon gets a 240 glow with a
    // rim of 20 on every side.
    glow =
        ui::CreatePanel(parent, "Glow", {{0.5f, 0.5f}, {}, size + Vector2{40, 40}}, Color(1, 1, 1, 0.3f), 36);
    // The rim takes no taps, so the icon is what opens the popup.
    glow->raycastTarget = false;
    // `icon` and `glow` are references to the manager's own fields, so these assignments are what
    // connect them. The mesh stays empty until ShowItem draws into it.
    icon = ui::CreateRect(parent, "Icon", {{0.5f, 0.5f}, {}, size})->AddComponent<Image>();
    icon->shape = ImageShape::Mesh;
    icon->gameObject->AddComponent<Button>()->onClick = std::move(onTap);
}

// The advert sign on an offer: a small play triangle in a disc.
void DrawAdSign(Transform* parent, Vector2 at) {
    auto* sign = ui::CreateRect(parent, "AdSign", {{0.5f, 0.5f}, at, {64, 64}})->AddComponent<Image>();
    sign->shape = ImageShape::Mesh;
    // The sign lies on top of an offer's button and must let taps through to it.
    sign->raycastTarget = false;
    // Mesh coordinates run from 0 to 1 across the image, so a radius of 0.48 in a 64-unit rect is
    // about 31 units.
    shapes::Circle(sign->sprite, {0.5f, 0.5f}, 0.48f, palette::INK, 32);
    // The corners average to about x 0.51 and y 0.5, which keeps the triangle's weight in the
    // middle of the disc.
    const Vector2 triangle[] = {{0.38f, 0.27f}, {0.38f, 0.73f}, {0.76f, 0.5f}};
    shapes::Polygon(sign->sprite, triangle, palette::ACCENT);
}

// Cards sit at fixed places and the row as a whole is moved by LootPanelX. Gold alone stands at
// -130 and the row moves to 125, which puts it 5 units from the centre. Changing a place or width
// here means adjusting that table too.
void BuildLootRow(GameOverManager* m, Transform* screen) {
    // The row is just an anchor point: cards are placed from its centre and reach far beyond its
    // 10 by 10 size.
    GameObject* rowObj = ui::CreateRect(screen, "LootPanel", {{0.5f, 0.5f}, {0, -20}, {10, 10}});
    m->lootPanelRect = rowObj->GetComponent<RectTransform>();
    Transform* row = &rowObj->transform;
    // Local X of each place, chosen so that the sideways slide of the layout rule centres what shows.
    LootCard gold = CreateLootCard(row, "Gold", -130, {270, 230}, palette::PANEL);
    m->goldRect = gold.rect;
    m->goldCanvas = gold.group;
    auto* coin = ui::CreateRect(&gold.face->transform(), "Coin", {{0.5f, 0.5f}, {0, 40}, {90, 90}})
                     ->AddComponent<Image>();
    coin->shape = ImageShape::Mesh;
    coin->raycastTarget = false;
    // Two discs make the coin: radii of 0.48 and 0.38 on 90 units leave a dark rim 9 units wide.
    shapes::Circle(coin->sprite, {0.5f, 0.5f}, 0.48f, palette::ACCENT_DARK, 40);
    shapes::Circle(coin->sprite, {0.5f, 0.5f}, 0.38f, palette::ACCENT, 40);
    m->goldText = ui::CreateLabel(&gold.face->transform(), "GoldText", "",
                                  {{0.5f, 0.5f}, {0, -60}, {280, 80}}, 60, palette::ACCENT);
    m->goldText->bold = true;

    // This card spans -630 to -330 and the gold card starts at -265, which leaves a gap of 65.
    LootCard x2 = CreateLootCard(row, "X2Gold", -480, {300, 200}, palette::ACCENT);
    m->x2GoldRect = x2.rect;
    m->x2GoldCanvas = x2.group;
    x2.face->gameObject->AddComponent<Button>()->onClick = [m] { m->OnX2ButtonPressed(); };
    DrawAdSign(&x2.face->transform(), {0, 45});
    Text* x2Label = ui::CreateLabel(&x2.face->transform(), "Label", "", {{0.5f, 0.5f}, {0, -45}, {280, 80}},
                                    48, palette::INK);
    x2Label->bold = true;
    ui::SetKey(x2Label, "x4Gold", true);

    // The face is fully transparent, so what shows is the glow, the icon and the caption.
    LootCard item1 = CreateLootCard(row, "Item1", 150, {220, 220}, Color(0, 0, 0, 0));
    m->item1Rect = item1.rect;
    m->item1Canvas = item1.group;
    CreateItemFace(&item1.face->transform(), {200, 200}, m->item1Image, m->item1GlowImage,
                   [m] { m->OnItemPressed(0); });
    // Anchored to the card's bottom edge and set 62 below it, so the caption hangs under the icon.
    Text* newItem = ui::CreateLabel(&item1.face->transform(), "NewItem", "", {{0.5f, 0}, {0, -62}, {300, 60}},
                                    36, palette::PAPER);
    newItem->outline = true;
    ui::SetKey(newItem, "newItem");

    LootCard item2 = CreateLootCard(row, "Item2", 390, {220, 220}, Color(0, 0, 0, 0));
    m->item2Rect = item2.rect;
    m->item2Canvas = item2.group;
    // The tap handler is empty because slot 1 of droppedItems is not filled and there is nothing
    // to open.
    CreateItemFace(&item2.face->transform(), {200, 200}, m->item2Image, m->item2GlowImage, [] {});

    // At 210 the card takes the place next to the gold for a run without an item. ScreenSequence
    // moves it to 520 when an item is shown.
    LootCard bonus = CreateLootCard(row, "BonusItem", 210, {300, 230}, Color(0, 0, 0, 0));
    m->bonusItemRect = bonus.rect;
    m->bonusItemCanvas = bonus.group;
    // The card holds two faces, the advert and the item, each with its own group. The manager can
    // then swap them without touching the card's own state.
    Image* adFace = ui::CreatePanel(&bonus.face->transform(), "AdVersion", {{0.5f, 0.5f}, {}, {300, 200}},
                                    palette::ACCENT, 28);
    m->bonusItemAdVersionCanvas = Group(adFace->gameObject);
    adFace->gameObject->AddComponent<Button>()->onClick = [m] { m->OnBonusItemButtonPressed(); };
    DrawAdSign(&adFace->transform(), {0, 45});
    Text* bonusLabel = ui::CreateLabel(&adFace->transform(), "Label", "", {{0.5f, 0.5f}, {0, -45}, {290, 80}},
                                       44, palette::INK);
    bonusLabel->bold = true;
    ui::SetKey(bonusLabel, "bonusItem", true);
    GameObject* itemFace =
        ui::CreateRect(&bonus.face->transform(), "ItemVersion", {{0.5f, 0.5f}, {}, {220, 220}});
    m->bonusItemItemVersionCanvas = Group(itemFace);
    // Passes id 2, the slot that OnBonusItemRewardSuccessful fills.
    CreateItemFace(&itemFace->transform, {200, 200}, m->rewardedItemImage, m->rewardedItemGlowImage,
                   [m] { m->OnItemPressed(2); });
    // The item face waits for the reward, when Appear activates it.
    itemFace->SetActive(false);
    // Hidden until an advert can pay for the offers.
    bonus.rect->gameObject->SetActive(false);
    item2.rect->gameObject->SetActive(false);
}

void BuildEquipPopup(GameOverManager* m, Transform* screen) {
    GameObject* popup = ui::CreateStretched(screen, "EquipPopup");
    popup->AddComponent<Image>()->color = palette::DIM.WithAlpha(0.7f);
    // The backdrop fills the screen and is itself the button, so a tap beside the window closes
    // the popup.
    popup->AddComponent<Button>()->onClick = [m] { m->CloseEquipPopup(); };
    // The window's size follows its rows; the glow and the face stretch with it.
    GameObject* windowObj = ui::CreateRect(&popup->transform, "Window", {{0.5f, 0.5f}, {}, {1000, 700}});
    windowObj->AddComponent<Button>();  // taps on the window do not close it
    m->windowRect = windowObj->GetComponent<RectTransform>();
    GameObject* glowObj = ui::CreateStretched(&windowObj->transform, "Glow", -14);
    Image* glow = glowObj->AddComponent<Image>();
    glow->cornerRadius = 44;
    glow->raycastTarget = false;
    m->equipPopupGlowImage = glow;
    Image* window = ui::CreateStretched(&windowObj->transform, "Face")->AddComponent<Image>();
    window->color = palette::SOLID_PANEL;
    window->cornerRadius = 36;
    Transform* w = &windowObj->transform;
    // Title and column heads on top, one 80-unit row a stat, the difference line at the bottom; the
    // buttons hang under the window, whose height follows the larger stat count.
    m->equipPopupTitleText =
        ui::CreateLabel(w, "Title", "", {{0.5f, 1}, {0, -50}, {940, 70}}, 46, palette::PAPER);
    m->equipPopupTitleText->bold = true;
    // Side 0 is the equipped item on the left and side 1 the new item on the right, matching the
    // Before and After arrays.
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? -240.0f : 240.0f;
        Text* head = ui::CreateLabel(w, side == 0 ? "EquippedHead" : "NewHead", "",
                                     {{0.5f, 1}, {x, -110}, {440, 50}}, 30, palette::MUTED_TEXT);
        ui::SetKey(head, side == 0 ? "equipped" : "newItem", true);
        auto& texts = side == 0 ? m->equipPopupStatTextsBefore : m->equipPopupStatTextsAfter;
        // Positions come from the same two fields that FillEquipPopupRows uses for restacking, so
        // both agree. With the defaults the four rows start at -150, -220, -290 and -360.
        for (int r = 0; r < 4; ++r)
            texts[static_cast<size_t>(r)] =
                ui::CreateLabel(w, "Stat" + std::to_string(side) + std::to_string(r), "",
                                {{0.5f, 1},
                                 {x, m->equipPopupFirstRowY - m->equipPopupRowStep * static_cast<float>(r)},
                                 {460, 70}},
                                34, palette::PAPER);
    }
    // Both lines are anchored to the window's bottom edge, so they move with its height. The label
    // ends at x + 60 and the value starts at x + 75, which leaves 15 between them.
    auto diffLine = [&](const char* name, const char* key, float x) {
        Text* label =
            ui::CreateLabel(w, std::string(name) + "Label", "", {{0.5f, 0}, {x - 80, 45}, {280, 60}}, 34,
                            palette::MUTED_TEXT, TextAlign::Right);
        ui::SetKey(label, key);
        Text* value = ui::CreateLabel(w, name, "", {{0.5f, 0}, {x + 175, 45}, {200, 60}}, 38, palette::PAPER,
                                      TextAlign::Left);
        value->bold = true;
        return value;
    };
    m->equipPopupDpsText = diffLine("Dps", "damage", -260);
    // The value box reaches from 295 to 495, just inside the window's half-width of 500.
    m->equipPopupToughnessText = diffLine("Toughness", "toughness", 220);
    // With its centre 90 below the window's edge and a height of 110, the button starts 35 below
    // the window.
    m->equipButton = ui::CreateButton(w, "EquipButton", "", {{0.5f, 0}, {190, -90}, {360, 110}},
                                      palette::ACCENT, [m] { m->OnEquipPressed(); });
    // The label is kept because OnItemPressed switches it between "equip" and "equipped".
    m->equipText = ui::ButtonLabel(m->equipButton);
    Button* close = ui::CreateButton(w, "CloseButton", "", {{0.5f, 0}, {-190, -90}, {360, 110}},
                                     palette::SECONDARY, [m] { m->CloseEquipPopup(); });
    ui::SetKey(ui::ButtonLabel(close), "close", true);
    m->equipPopupObject = popup;
    popup->SetActive(false);
}
}  // namespace

GameOverManager* BuildGameOverPanel(Transform* canvas) {
    // Created before the results screen, and kept outside it so that it can show while that screen
    // is hidden.
    GameObject* blackness = ui::CreateStretched(canvas, "DeathEffectBlackness");
    auto* dark = blackness->AddComponent<Image>();
    dark->color = Color(0, 0, 0, 0.45f);
    dark->raycastTarget = false;
    blackness->SetActive(false);

    // The manager stays active with the canvas, so its routines run while the screen is hidden.
    auto* m = canvas->gameObject()->AddComponent<GameOverManager>();
    m->deathEffectBlackness = blackness;
    // The glow uses the plain rarity colour, while the title's is mixed 45% of the way towards the
    // paper colour. Both arrays are indexed by rarity, so the loop's order has to match
    // ItemRarity.
    for (int r = 0; r < 5; ++r) {
        m->rarityPanelColors[static_cast<size_t>(r)] = ItemArt::RarityColor(r);
        m->rarityTextColors[static_cast<size_t>(r)] =
            Color::Lerp(ItemArt::RarityColor(r), palette::PAPER, 0.45f);
    }
    // The order is fixed by ShowDifference: index 0 for equal, 1 for better and 2 for worse.
    m->statDiffColors = {palette::PAPER, palette::RESULTS_BETTER, palette::DANGER};

    GameObject* screenObj = ui::CreateStretched(canvas, "GameOverPanel");
    screenObj->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);  // dims the stage and swallows taps
    m->gameOverCanvasGroup = Group(screenObj);
    Transform* screen = &screenObj->transform;

    GameObject* result = ui::CreateRect(screen, "Result", {{0.5f, 1}, {0, -120}, {1400, 130}});
    m->resultCanvas = Group(result);
    // Both banners occupy the same place, which works because ScreenSequence activates one of
    // them.
    m->wonText = ui::CreateLabel(&result->transform, "WonText", "", {{0.5f, 0.5f}, {}, {1400, 130}}, 84,
                                 palette::ACCENT);
    m->lostText = ui::CreateLabel(&result->transform, "LostText", "", {{0.5f, 0.5f}, {}, {1400, 130}}, 76,
                                  palette::DANGER);
    for (Text* t : {m->wonText, m->lostText}) {
        t->bold = true;
        t->outline = true;
    }
    // Each banner object is the label's own object, so switching it leaves the parent group free
    // for the fade.
    m->wonObject = m->wonText->gameObject;
    m->lostObject = m->lostText->gameObject;
    m->stageText =
        ui::CreateLabel(screen, "StageText", "", {{0.5f, 1}, {0, -225}, {1000, 60}}, 44, palette::MUTED_TEXT);
    m->levelText =
        ui::CreateLabel(screen, "LevelText", "", {{0.5f, 1}, {0, -300}, {1000, 60}}, 46, palette::PAPER);
    m->levelText->bold = true;
    // The back is 12 larger than the fill both ways, which gives a border of 6 all round.
    ui::CreatePanel(screen, "XpBack", {{0.5f, 1}, {0, -370}, {820, 40}}, palette::DIM, 20)->raycastTarget =
        false;
    m->xpFill = ui::CreatePanel(screen, "XpFill", {{0.5f, 1}, {0, -370}, {808, 28}}, palette::STAMINA, 14);
    // Needed for fillAmount, which the manager writes, to cut the bar to the share of experience
    // reached.
    m->xpFill->filled = true;
    m->xpFill->raycastTarget = false;

    BuildLootRow(m, screen);

    struct Exit {
        const char* name;
        const char* key;
        Color color;
        // A pointer to a member function lets a single loop wire all four buttons.
        void (GameOverManager::*press)();
    };
    const Exit exits[] = {
        {"HomeButton", "home", palette::SECONDARY, &GameOverManager::OnHomeButtonPressed},
        {"ItemsButton", "items", palette::SECONDARY, &GameOverManager::OnItemsButtonPressed},
        {"TalentsButton", "talents", palette::SECONDARY, &GameOverManager::OnTalentsButtonPressed},
        {"PlayButton", "play", palette::ACCENT, &GameOverManager::OnPlayButtonPressed}};
    // Centres fall at -510, -170, 170 and 510. At 310 wide the buttons are 30 apart, and the outer
    // edges reach 665.
    for (int i = 0; i < 4; ++i) {
        const Exit& e = exits[i];
        // The handler copies `press` out of the entry, because the `exits` array is gone once this
        // function returns.
        Button* b = ui::CreateButton(
            screen, e.name, "", {{0.5f, 0}, {-510.0f + 340.0f * static_cast<float>(i), 120}, {310, 120}},
            e.color, [m, press = e.press] { (m->*press)(); }, 48);
        ui::SetKey(ui::ButtonLabel(b), e.key, true);
    }
    // Built last, so the popup comes after the loot row and the exit buttons among the screen's
    // children.
    BuildEquipPopup(m, screen);
    // Hidden once everything is in place, until ScreenSequence activates it through Appear.
    screenObj->SetActive(false);
    return m;
}
