// Lays out the items screen and its popups on the 1920 × 1080 canvas; the narrowest screen (4:3) leaves
// 1440 units of width, so everything sits in a centred 1300-unit column.
#include "core/language_manager.h"
#include "core/palette.h"
#include "presentation/ui_factory.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"
#include "ui/scroll_view.h"

using namespace platform;
using menu_style::FitLabel;

namespace {
// Builds the widget tree of the items screen and leaves pointers to the parts that change later in
// the fields of InventoryScreen and ItemSlot. Small helpers make the recurring pieces (slot, stat
// row, priced button, shortage popup), and Build places them, first the main area and then the
// popups, and wires each press to a method of the screen. No item or price is read here; those
// methods fill the texts later. Creation order matters, because siblings made later are drawn over
// earlier ones. EnsureSlots comes into play after Build, adding grid slots through the same helper
// as the equipment row.
constexpr float WINDOW_W = 1300, WINDOW_H = 774;

// Makes one slot for either the equipment row or the grid; `equipped` tells the two apart. Every
// part scales from layout.size: a 150-unit slot gets a glow of 129 and an icon of 120. The parts
// are stacked in creation order, so the panel lies lowest, then the glow, the icon, the texts and
// the badge.
ItemSlot* CreateSlot(Transform* parent, const std::string& name, const ui::Layout& layout,
                     InventoryScreen* screen, bool equipped) {
    GameObject* obj = ui::CreateRect(parent, name, layout);
    auto* slot = obj->AddComponent<ItemSlot>();
    slot->screen = screen;
    slot->isEquipped = equipped;
    const Vector2 size = layout.size;
    slot->panelImage =
        ui::CreatePanel(&obj->transform, "Panel", {{0.5f, 0.5f}, {}, size}, palette::EMPTY_SLOT, 18);
    slot->rarityGlowImage =
        ui::CreatePanel(&obj->transform, "Glow", {{0.5f, 0.5f}, {}, size * 0.86f}, Color::White());
    slot->rarityGlowImage->shape = ImageShape::Ellipse;
    // The glow and the icon cover most of the panel, so they must not take the pointer, or presses
    // would stop at them instead of reaching the slot's button.
    slot->rarityGlowImage->raycastTarget = false;
    slot->itemImage =
        ui::CreatePanel(&obj->transform, "Icon", {{0.5f, 0.5f}, {}, size * 0.8f}, Color::White());
    slot->itemImage->shape = ImageShape::Mesh;
    slot->itemImage->raycastTarget = false;
    slot->levelText =
        ui::CreateLabel(&obj->transform, "Level", "", {{0, 1}, {36, -24}, {64, 40}}, 30, palette::PAPER);
    slot->levelText->outline = true;
    slot->levelText->bold = true;
    Text* max = ui::CreateLabel(&obj->transform, "Maxed", "MAX", {{0.5f, 0}, {0, 20}, {size.x, 36}}, 26,
                                palette::GOLD);
    max->outline = true;
    max->bold = true;
    // The field keeps the GameObject, not the Text, because the mark is switched on and off as a
    // whole and its wording stays the same.
    slot->upgradeMaxText = max->gameObject;
    // A small badge in the badge colour on the top right corner, standing out a little into the gaps
    // between the slots, clear of the level.
    Image* mark =
        ui::CreatePanel(&obj->transform, "NewMark", {{1, 1}, {8, 10}, {78, 32}}, palette::DANGER, 16);
    // The badge reaches 8 units to the right and 10 up from the corner, less than the 14-unit gap
    // of the grid. Like the other pictures it lets the pointer through to the slot.
    mark->raycastTarget = false;
    Text* markText =
        ui::CreateLabel(&mark->transform(), "Text", "", {{0.5f, 0.5f}, {0, 1}, {70, 28}}, 22, palette::PAPER);
    markText->bold = true;
    markText->bestFit = true;
    markText->wrap = false;
    ui::SetKey(markText, "newMark", true);
    slot->newMark = mark->gameObject;
    slot->newMark->SetActive(false);
    slot->button = obj->AddComponent<Button>();
    slot->picture = obj->AddComponent<CachedPicture>();
    // The handler holds the slot itself, not an item, so a pool slot that is refilled while
    // scrolling opens whatever it shows at the moment of the press.
    slot->button->onClick = [slot] { slot->OpenItemPopup(); };
    // This comes last because the fields it works on, such as the images, texts, button and
    // picture, have to be set first. It puts the new slot in the empty state.
    slot->UpdateVisual(nullptr);
    return slot;
}

// One line of item statistics, hung from the top of the parent and centred across it; callers
// shift it sideways afterwards through anchoredPosition.x. Best fit without wrapping makes a long
// translated text shrink instead of breaking into a second line that would run into the next row.
Text* StatRow(Transform* parent, const std::string& name, float y, float width) {
    Text* t = ui::CreateLabel(parent, name, "", {{0.5f, 1}, {0, y}, {width, 52}}, 38, palette::PAPER);
    t->bestFit = true;
    t->wrap = false;
    return t;
}

// A button with a currency icon at its left and the price as its label. The label is handed back
// through `costText`, which is written without a check and so must not be null; the screen later
// writes the price there.
Button* CostButton(Transform* parent, const std::string& name, const ui::Layout& layout, Color color,
                   menu_style::Currency currency, Text** costText, std::function<void()> onClick) {
    Button* b = ui::CreateButton(parent, name, "", layout, color, std::move(onClick), 40);
    auto* icon = ui::CreatePanel(&b->transform(), "Icon", {{0, 0.5f}, {56, 2}, {62, 62}}, Color::White());
    icon->shape = ImageShape::Mesh;
    icon->raycastTarget = false;
    menu_style::CurrencyIcon(currency, icon->sprite);
    Text* label = ui::ButtonLabel(b);
    auto* rt = label->GetComponent<RectTransform>();
    // The label makes room for the icon by moving 40 units to the right and giving up 120 of the
    // button's width: a 380-unit button leaves 260 for the price, and longer numbers shrink to
    // fit.
    rt->anchoredPosition.x = 40;
    rt->sizeDelta.x = layout.size.x - 120;
    label->bestFit = true;
    label->wrap = false;
    *costText = label;
    return b;
}

// A shard icon at the left of an amount label, so the number says what it counts.
void AmountIcon(Transform* label) {
    // The icon is a child of the label, so it moves and hides with it. Its offset of -70 from the
    // label's middle is fixed and does not follow the length of the number, so a much wider amount
    // would run into it.
    auto* icon = ui::CreatePanel(label, "ShardIcon", {{0.5f, 0.5f}, {-70, 0}, {40, 40}}, Color::White());
    icon->shape = ImageShape::Mesh;
    icon->raycastTarget = false;
    menu_style::CurrencyIcon(menu_style::Currency::Shards, icon->sprite);
}

// One popup with a title, a text and a close button, shared by the gold, shard and gem shortages.
// The button captures the popup by value, as the handler runs long after this function has
// returned.
MenuPopup* ShortagePopup(Transform* parent, const std::string& name, const std::string& titleKey,
                         const std::string& textKey) {
    MenuPopup* p = CreateMenuPopup(parent, name, {1000, 520}, titleKey);
    // The child's name matters: Build looks up "Text" in the gem popup to make room for a hint.
    FitLabel(&p->window->transform(), "Text", textKey, {{0.5f, 0.5f}, {0, 30}, {860, 200}}, 42,
             palette::PAPER);
    Button* no = ui::CreateButton(&p->window->transform(), "NoButton", "", {{0.5f, 0}, {0, 90}, {320, 110}},
                                  palette::SECONDARY, [p] { p->Hide(); });
    ui::SetKey(ui::ButtonLabel(no), "close", true);
    return p;
}
}  // namespace

// Builds everything in one go and returns the component, with the root object still switched off;
// the caller decides when to show it. Button handlers capture `s` by value because they outlive
// this call, while the local helper lambdas capture by reference and are used only while Build
// runs.
InventoryScreen* InventoryScreen::Build(Transform* parent) {
    GameObject* root = ui::CreateStretched(parent, "ItemsMenu");
    // The root is switched off before the component is added, so the screen is not shown with its
    // pointers still unset.
    root->SetActive(false);
    auto* s = root->AddComponent<InventoryScreen>();
    // The area is 960 units tall and the window takes the lower 774, which leaves 186 above it for
    // the 150-unit equipment slots and the summary.
    Transform* area =
        &ui::CreateRect(&root->transform, "ItemsArea", {{0.5f, 0.5f}, {0, -55}, {WINDOW_W, 960}})->transform;

    // Equipment row and summary.
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t)
        s->equippedSlots[static_cast<size_t>(t)] = CreateSlot(
            area, "EquippedSlot" + std::to_string(t), {{0, 1}, {20 + t * 170.0f, -15}, {150, 150}}, s, true);
    // Puts a caption with its number below it and stores the number's label through `out`; the
    // caption needs no pointer because its text comes from the language key.
    auto summary = [&](const char* name, const char* key, float x, Text** out) {
        FitLabel(area, std::string(name) + "Label", key, {{0, 1}, {x, -40}, {230, 50}}, 34, palette::PAPER,
                 true);
        *out = ui::CreateLabel(area, name, "", {{0, 1}, {x, -100}, {230, 60}}, 50, palette::ACCENT);
        (*out)->bold = true;
    };
    // The last equipment slot starts at 20 + 3 * 170 = 530 and is 150 wide, so it ends at 680,
    // clear of the first column at 820. The columns are 230 wide and 240 apart.
    summary("SummaryDps", "damage", 820, &s->summaryDpsText);
    summary("SummaryToughness", "toughness", 1060, &s->summaryToughnessText);

    // Statistics panel, under the window so that it slides out from behind it.
    Image* stats =
        ui::CreatePanel(area, "StatsPanel", {{0, 0}, {244, 0}, {514, WINDOW_H}}, palette::SOLID_PANEL, 30);
    s->statsPanelTransform = stats->GetComponent<RectTransform>();
    // With the pivot in the lower left corner the panel spans 244 to 758 across the area, wholly
    // behind the 1300-unit window while that has its full width.
    s->statsPanelTransform->pivot = {0, 0};
    // The order has to match statsPanelTexts, whose entries are told apart by index alone;
    // swapping two keys here would put captions beside the wrong values.
    static const char* STAT_KEYS[] = {"statsDamage",         "statsCritChance",   "statsCritDamage",
                                      "statsHeadshotDamage", "statsHp",           "statsDodgeChance",
                                      "statsHealOnKill",     "statsStaminaRegen", "statsGoldFind"};
    FitLabel(&stats->transform(), "Title", "stats", {{0.5f, 1}, {40, -50}, {380, 60}}, 44, palette::ACCENT,
             true);
    for (size_t i = 0; i < 9; ++i) {
        // The rows are 70 units apart, from -120 for the first to -120 - 70 * 8 = -680 for the
        // ninth, which still fits the panel's 774. Caption and value share the same y so that they
        // read as one line.
        const float y = -120 - 70.0f * static_cast<float>(i);
        Text* label = FitLabel(&stats->transform(), std::string("Label") + std::to_string(i), STAT_KEYS[i],
                               {{0, 1}, {30, y}, {320, 56}}, 32, palette::PAPER);
        label->alignment = TextAlign::Left;
        label->wrap = false;
        s->statsPanelTexts[i] =
            ui::CreateLabel(&stats->transform(), "Value" + std::to_string(i), "",
                            {{1, 1}, {-30, y}, {170, 56}}, 34, palette::ACCENT, TextAlign::Right);
        s->statsPanelTexts[i]->bestFit = true;
        s->statsPanelTexts[i]->wrap = false;
    }

    // The window: grid view, its frame, the filters, craft and the statistics toggle.
    Image* window = ui::CreatePanel(area, "InventoryWindow", {{0, 0}, {0, 0}, {WINDOW_W, WINDOW_H}},
                                    palette::SOLID_PANEL, 30);
    s->inventoryWindowTransformRect = window->GetComponent<RectTransform>();
    // The window is held by its lower left corner, so a change of its width moves the right edge
    // and leaves the left one in place.
    s->inventoryWindowTransformRect->pivot = {0, 0};
    GameObject* viewport = ui::CreateStretched(&window->transform(), "Viewport");
    auto* vrt = viewport->GetComponent<RectTransform>();
    // The view is stretched with the window, and sizeDelta is what it falls short by: at full size
    // it is 1300 - 40 = 1260 wide and 774 - 190 = 584 tall. It starts 110 below the window's top
    // and so ends 80 above its bottom. These margins must stay equal to TOP_FRAME and BOTTOM_FRAME
    // below.
    vrt->anchorMin = {0, 0};
    vrt->anchorMax = {1, 1};
    vrt->pivot = {0.5f, 1};
    vrt->anchoredPosition = {0, -110};
    vrt->sizeDelta = {-40, -190};
    // The 10 by 10 size is only a starting value. The content hangs from its top middle, so it
    // grows downwards as its height is set, and grid places lie at negative y.
    GameObject* content = ui::CreateRect(&viewport->transform, "Content", {{0.5f, 1}, {}, {10, 10}});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    s->inventoryScrollObject = viewport->AddComponent<ScrollView>();
    s->inventoryScrollObject->viewport = vrt;
    // The grid's slots are made later as children of this content by EnsureSlots, which does
    // nothing while inventoryScrollObject is null.
    s->inventoryScrollObject->content = content->GetComponent<RectTransform>();
    // The scroll bar at the view's right edge tells that more items lie below.
    Image* track = ui::CreatePanel(&window->transform(), "ScrollBar", {{1, 1}, {-24, -120}, {14, 564}},
                                   palette::EMPTY_SLOT, 7);
    // The track and the thumb only show the position; without raycasts they leave drags and
    // presses to what lies beneath them.
    track->raycastTarget = false;
    Image* thumb =
        ui::CreatePanel(&track->transform(), "Thumb", {{0.5f, 1}, {}, {14, 200}}, palette::ACCENT, 7);
    thumb->raycastTarget = false;
    s->inventoryScrollObject->scrollBarTrack = track->GetComponent<RectTransform>();
    s->inventoryScrollObject->scrollBarThumb = thumb->GetComponent<RectTransform>();
    // The view cuts its rows at its edges, so a row partly scrolled out shows the part still inside.
    viewport->AddComponent<RectMask>();
    s->inventoryScrollObject->coverAbove = SLOT_SIZE;
    s->inventoryScrollObject->coverBelow = SLOT_SIZE;
    // The frame around the view, behind the filters and the buttons.
    constexpr float TOP_FRAME = 110, BOTTOM_FRAME = 80;
    // Both tuples must have the same type for the braced list to be looped over; the names decay
    // to const char* and the numbers are all floats, so writing 1 in place of 1.0f would not
    // compile.
    for (auto [name, anchor, height] :
         {std::tuple{"TopFrame", 1.0f, TOP_FRAME}, std::tuple{"BottomFrame", 0.0f, BOTTOM_FRAME}}) {
        Image* frame = ui::CreatePanel(&window->transform(), name, {{0.5f, anchor}, {}, {10, height}},
                                       palette::SOLID_PANEL);
        auto* rt = frame->GetComponent<RectTransform>();
        // Both anchors share one y, and x runs from 0 to 1 with a sizeDelta of 0, so each strip
        // keeps its height and follows the window's width. The size of 10 given at creation is
        // replaced. The pivot on the same edge keeps the strip inside the window.
        rt->anchorMin = {0, anchor};
        rt->anchorMax = {1, anchor};
        rt->pivot = {0.5f, anchor};
        rt->sizeDelta = {0, height};
        frame->cornerRadius = 30;
    }
    static const char* FILTER_KEYS[] = {"filterAll", "bows", "cloaks", "hats", "armbands"};
    for (int i = 0; i < 5; ++i) {
        // Button 0 stands for all items and passes -1; buttons 1 to 4 pass types 0 to 3, so the
        // keys above must follow the order of the item types. At 142 units apart and 134 wide, the
        // buttons leave gaps of 8.
        Button* b = ui::CreateButton(
            &window->transform(), "SortingButton" + std::to_string(i), "",
            {{0, 1}, {30 + i * 142.0f, -20}, {134, 72}}, palette::SECONDARY,
            [s, i] { s->ChangeSortingType(i - 1); }, 28);
        Text* label = ui::ButtonLabel(b);
        label->bestFit = true;
        label->wrap = false;
        ui::SetKey(label, FILTER_KEYS[i], false);
        s->sortingButtons[static_cast<size_t>(i)] = b;
    }
    Button* craft = ui::CreateButton(
        &window->transform(), "CraftButton", "", {{0, 0}, {150, 6}, {220, 68}}, palette::SECONDARY,
        [s] { s->OnCraftPressed(); }, 32);
    ui::ButtonLabel(craft)->bestFit = true;
    ui::SetKey(ui::ButtonLabel(craft), "craft", true);
    // craftButton is an Image, so it points at the button's child "Face" and not at the button
    // itself. The result of Find is used unchecked, so this depends on the child name that
    // ui::CreateButton gives.
    s->craftButton = craft->transform().Find("Face")->gameObject()->GetComponent<Image>();
    Button* toggle = ui::CreateButton(
        &window->transform(), "StatsButton", "", {{1, 0}, {-30, 6}, {110, 68}}, palette::ACCENT,
        [s] { s->ToggleStatsPanel(); }, 32);
    Text* arrow =
        ui::CreateLabel(&toggle->transform(), "Arrow", ">", {{0.5f, 0.5f}, {}, {60, 60}}, 48, palette::INK);
    arrow->bold = true;
    // The arrow is kept apart from its button because it has a tween of its own,
    // statsButtonArrowTween.
    s->statsButtonArrow = arrow->GetComponent<RectTransform>();
    (void)toggle;

    // The item popup.
    MenuPopup* pop = CreateMenuPopup(&root->transform, "ItemPopup", {1240, 830}, "");
    s->itemPopupObject = pop;
    Transform* w = &pop->window->transform();
    // The glow is made before the icon so that it lies behind it. The icon is 30 units smaller and
    // set in by 15 both ways, which keeps the two concentric.
    s->itemPopupGlowImage = ui::CreatePanel(w, "Glow", {{0, 1}, {60, -130}, {260, 260}}, Color::White());
    s->itemPopupGlowImage->shape = ImageShape::Ellipse;
    s->itemPopupItemImage = ui::CreatePanel(w, "Icon", {{0, 1}, {75, -145}, {230, 230}}, Color::White());
    s->itemPopupItemImage->shape = ImageShape::Mesh;
    s->itemPopupTitleText =
        ui::CreateLabel(w, "Title", "", {{0.5f, 1}, {100, -40}, {700, 80}}, 50, palette::PAPER);
    s->itemPopupTitleText->bestFit = true;
    s->itemPopupTitleText->wrap = false;
    s->itemPopupTitleText->bold = true;
    for (size_t row = 0; row < 4; ++row) {
        // The rows stand at -170, -240, -310 and -380, each 52 tall.
        s->itemPopupStatTexts[row] = StatRow(w, "StatRow" + std::to_string(row), -170 - 70.0f * row, 560);
        s->itemPopupStatTexts[row]->GetComponent<RectTransform>()->anchoredPosition.x = 30;
        // Row 0 is the bow's base damage, which cannot be rerolled, so only rows 1 to 3 get a
        // button.
        if (row == 0) continue;
        // Row n uses button n - 1 and passes n - 1 as the statistic's index, so row 1 opens index
        // 0. The button starts 4 units above its row because it is 60 tall against 52, which puts
        // their middles level. `row` is captured by value, since the loop is over when the button
        // is pressed.
        s->rerollButtons[row - 1] = ui::CreateButton(
            w, "RerollButton" + std::to_string(row), "", {{1, 1}, {-60, -166 - 70.0f * row}, {180, 60}},
            palette::SECONDARY, [s, row] { s->OpenRerollPopup(static_cast<int>(row) - 1); }, 28);
        ui::ButtonLabel(s->rerollButtons[row - 1])->bestFit = true;
        ui::ButtonLabel(s->rerollButtons[row - 1])->wrap = false;
        ui::SetKey(ui::ButtonLabel(s->rerollButtons[row - 1]), "reroll", true);
    }
    // A caption with the comparison number under it, like the summary's but measured from the
    // popup's bottom edge.
    auto compare = [&](const char* name, const char* key, float x, Text** out) {
        FitLabel(w, std::string(name) + "Label", key, {{0.5f, 0}, {x, 260}, {300, 50}}, 32, palette::PAPER,
                 true);
        *out = ui::CreateLabel(w, name, "", {{0.5f, 0}, {x, 210}, {300, 56}}, 44, palette::PAPER);
        (*out)->bold = true;
    };
    // The legend comes below the last statistic row, which ends at -380 - 52 = -432.
    s->itemPopupLegendText =
        ui::CreateLabel(w, "RarityLegend", "", {{0.5f, 1}, {0, -445}, {1100, 44}}, 30, palette::PAPER);
    s->itemPopupLegendText->bestFit = true;
    s->itemPopupLegendText->wrap = false;
    compare("DpsCompare", "damage", -200, &s->itemPopupDpsText);
    compare("ToughnessCompare", "toughness", 200, &s->itemPopupToughnessText);
    s->equipButton = ui::CreateButton(
        w, "EquipButton", "", {{0.5f, 0}, {-390, 50}, {330, 120}}, palette::ACCENT,
        [s] { s->OnEquipPressed(); }, 44);
    ui::ButtonLabel(s->equipButton)->bestFit = true;
    ui::SetKey(ui::ButtonLabel(s->equipButton), "equip", true);
    s->upgradeButton = ui::CreateButton(
        w, "UpgradeButton", "", {{0.5f, 0}, {0, 50}, {330, 120}}, palette::SECONDARY,
        [s] { s->OnUpgradePressed(); }, 40);
    ui::ButtonLabel(s->upgradeButton)->bestFit = true;
    // The caption moves up by 18 to leave the lower part of the button to the shard price; the
    // dismantle button is split the same way for its yield.
    ui::ButtonLabel(s->upgradeButton)->GetComponent<RectTransform>()->anchoredPosition.y = 18;
    ui::ButtonLabel(s->upgradeButton)->GetComponent<RectTransform>()->sizeDelta = {300, 60};
    s->itemPopupUpgradeText = ui::CreateLabel(&s->upgradeButton->transform(), "Cost", "",
                                              {{0.5f, 0.5f}, {18, -28}, {240, 44}}, 32, palette::PAPER);
    AmountIcon(&s->itemPopupUpgradeText->transform());
    s->dismantleButton = ui::CreateButton(
        w, "DismantleButton", "", {{0.5f, 0}, {390, 50}, {330, 120}}, palette::DANGER,
        [s] { s->OnDismantlePressed(); }, 40);
    ui::ButtonLabel(s->dismantleButton)->bestFit = true;
    ui::ButtonLabel(s->dismantleButton)->GetComponent<RectTransform>()->anchoredPosition.y = 18;
    ui::ButtonLabel(s->dismantleButton)->GetComponent<RectTransform>()->sizeDelta = {300, 60};
    ui::SetKey(ui::ButtonLabel(s->dismantleButton), "dismantle", true);
    s->itemPopupDismantleText = ui::CreateLabel(&s->dismantleButton->transform(), "Yield", "",
                                                {{0.5f, 0.5f}, {18, -28}, {240, 44}}, 32, palette::PAPER);
    AmountIcon(&s->itemPopupDismantleText->transform());

    // Upgrade.
    MenuPopup* up = CreateMenuPopup(&root->transform, "UpgradePopup", {1240, 800}, "");
    s->upgradePopupObject = up;
    // Making the label here and storing it in `title` lets later code write the heading through
    // the popup.
    up->title = ui::CreateLabel(&up->window->transform(), "Title", "", {{0.5f, 1}, {0, -62}, {900, 80}}, 54,
                                palette::ACCENT);
    up->title->bold = true;
    up->title->bestFit = true;
    // Closing the popup is routed to the screen's own method, so that it can do its part of the
    // closing.
    up->onClose = [s] { s->CloseUpgradePopup(false); };
    for (size_t row = 0; row < 4; ++row) {
        const float y = -170 - 80.0f * row;
        s->upgradePopupStatTextsBefore[row] =
            StatRow(&up->window->transform(), "Before" + std::to_string(row), y, 520);
        // The two columns are centred at -320 and 320 and are 520 wide, so they cover -580 to -60
        // and 60 to 580. The arrow, offset by 320 from the left column's middle, lands at 0 in the
        // 120-unit space between them.
        s->upgradePopupStatTextsBefore[row]->GetComponent<RectTransform>()->anchoredPosition.x = -320;
        // A child of its row, so a hidden row hides its arrow too.
        ui::CreateLabel(&s->upgradePopupStatTextsBefore[row]->transform(), "Arrow", ">",
                        {{0.5f, 0.5f}, {320, 0}, {60, 52}}, 40, palette::ACCENT);
        s->upgradePopupStatTextsAfter[row] =
            StatRow(&up->window->transform(), "After" + std::to_string(row), y, 520);
        s->upgradePopupStatTextsAfter[row]->GetComponent<RectTransform>()->anchoredPosition.x = 320;
        s->upgradePopupStatTextsAfter[row]->color = palette::BETTER;
    }
    CostButton(&up->window->transform(), "ShardButton", {{0.5f, 0}, {-220, 110}, {380, 120}},
               palette::SECONDARY, menu_style::Currency::Shards, &s->upgradePopupUpgradeCostText,
               [s] { s->OnUpgradeWithShardPressed(); });
    CostButton(&up->window->transform(), "GemButton", {{0.5f, 0}, {220, 110}, {380, 120}}, palette::SECONDARY,
               menu_style::Currency::Gems, &s->upgradePopupUpgradeCostGemText,
               [s] { s->OnUpgradeWithGemPressed(); });

    // Reroll.
    MenuPopup* rr = CreateMenuPopup(&root->transform, "RerollPopup", {1200, 760}, "rerollTitle");
    // One popup serves all three statistics; which of them it is about is held in
    // rerollPopUpStatIndex, not in the widgets.
    s->rerollPopupObject = rr;
    rr->onClose = [s] { s->CloseRerollPopup(false); };
    Transform* rw = &rr->window->transform();
    FitLabel(rw, "CurrentLabel", "rerollCurrentStat", {{0.5f, 1}, {0, -160}, {1000, 50}}, 34, palette::PAPER,
             true);
    s->rerollPopupCurrentStatText = StatRow(rw, "Current", -220, 1000);
    s->rerollPopupCurrentStatText->color = palette::ACCENT;
    FitLabel(rw, "PossibleLabel", "rerollPossibleStats", {{0.5f, 1}, {0, -310}, {1000, 50}}, 34,
             palette::PAPER, true);
    s->rerollPopupAvailableStatText =
        ui::CreateLabel(rw, "Possible", "", {{0.5f, 1}, {0, -400}, {1000, 120}}, 36, palette::PAPER);
    s->rerollPopupAvailableStatText->bestFit = true;
    CostButton(rw, "GoldButton", {{0.5f, 0}, {-220, 110}, {380, 120}}, palette::SECONDARY,
               menu_style::Currency::Gold, &s->rerollPopupCostText, [s] { s->OnRerollPressed(); });
    CostButton(rw, "GemButton", {{0.5f, 0}, {220, 110}, {380, 120}}, palette::SECONDARY,
               menu_style::Currency::Gems, &s->rerollPopupGemCostText, [s] { s->OnRerollWithGemPressed(); });

    // Dismantle, one and all.
    auto confirm = [&](const char* name, const char* textKey, Text** text, std::function<void()> yes,
                       std::function<void()> no) {
        MenuPopup* p = CreateMenuPopup(&root->transform, name, {1240, 600}, "dismantle");
        // `no` serves both the popup's closing and the No button, so it is copied here before it
        // is moved into the button below. Moving it first would leave onClose without a dependable
        // handler.
        p->onClose = no;
        Text* t = FitLabel(&p->window->transform(), "Text", textKey, {{0.5f, 0.5f}, {0, 50}, {1140, 250}}, 40,
                           palette::PAPER);
        // `text` may be null for a popup whose wording is fixed by its key; the bulk dismantle
        // passes a pointer because its text is written for each offer.
        if (text) *text = t;
        Button* y = ui::CreateButton(&p->window->transform(), "YesButton", "",
                                     {{0.5f, 0}, {-200, 100}, {320, 110}}, palette::DANGER, std::move(yes));
        ui::SetKey(ui::ButtonLabel(y), "yes", true);
        Button* n = ui::CreateButton(&p->window->transform(), "NoButton", "",
                                     {{0.5f, 0}, {200, 100}, {320, 110}}, palette::SECONDARY, std::move(no));
        ui::SetKey(ui::ButtonLabel(n), "no", true);
        return p;
    };
    s->dismantlePopupObject = confirm(
        "DismantlePopup", "dismantleWarning", nullptr, [s] { s->OnDismantleSuccesful(); },
        [s] { s->CloseDismantlePopup(); });
    // The No handler reads dismantleAllPopup from `s` when it runs. Capturing the popup itself is
    // not possible here, because the lambda is made before `confirm` has returned it.
    s->dismantleAllPopup = confirm(
        "DismantleAllPopup", "", &s->dismantleAllText, [s] { s->DismantleAll(); },
        [s] { s->dismantleAllPopup->Hide(); });

    // Craft.
    MenuPopup* cm = CreateMenuPopup(&root->transform, "CraftMenu", {1200, 560}, "");
    s->craftItemMenu = cm;
    cm->title = ui::CreateLabel(&cm->window->transform(), "Title", "", {{0.5f, 1}, {0, -62}, {900, 80}}, 54,
                                palette::ACCENT);
    cm->title->bold = true;
    cm->title->bestFit = true;
    s->craftText = FitLabel(&cm->window->transform(), "CraftText", "craftInfo",
                            {{0.5f, 1}, {0, -170}, {1000, 100}}, 38, palette::PAPER);
    // Indexed by item type in the loop below, so the order must be that of the types, and a new
    // type needs an entry here before ITEM_TYPE_COUNT grows.
    static const char* TYPE_KEYS[] = {"bow", "cloak", "hat", "armband"};
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t) {
        // The four buttons are centred at -420, -140, 140 and 420; being 250 wide, they leave gaps
        // of 30 and stay inside the 1200-unit window. Each passes its type `t` to the craft
        // action.
        Button* b = CostButton(&cm->window->transform(), "CraftButton" + std::to_string(t),
                               {{0.5f, 0}, {-420 + t * 280.0f, 110}, {250, 150}}, palette::SECONDARY,
                               menu_style::Currency::Gold, &s->craftCostTexts[static_cast<size_t>(t)],
                               [s, t] { s->OnCraftItemPressed(t); });
        // CostButton lays out icon and price along the middle line; here both are moved to the
        // lower half so that the type's name can stand above them. The child name "Icon" must stay
        // as CostButton gives it.
        b->transform().Find("Icon")->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {40,
                                                                                                      -30};
        b->transform().Find("Icon")->gameObject()->GetComponent<RectTransform>()->sizeDelta = {46, 46};
        // The pointer is valid only after CostButton has written it through its `costText`
        // argument, so this has to follow the call.
        Text* cost = s->craftCostTexts[static_cast<size_t>(t)];
        cost->GetComponent<RectTransform>()->anchoredPosition = {20, -30};
        cost->GetComponent<RectTransform>()->sizeDelta = {160, 50};
        cost->fontSize = 34;
        cost->bestFit = true;
        Text* type = FitLabel(&b->transform(), "Type", TYPE_KEYS[t], {{0.5f, 0.5f}, {0, 30}, {220, 56}}, 40,
                              palette::INK, true);
        type->bold = true;
        type->wrap = false;
    }
    // One parent for all parts of the last craft, so that a single SetActive shows or hides them
    // together. It reaches 130 + 440 = 570 units down from the window's top, more than the 560 the
    // window is built with.
    s->craftResult =
        ui::CreateRect(&cm->window->transform(), "CraftResult", {{0.5f, 1}, {0, -130}, {1100, 440}});
    Transform* cr = &s->craftResult->transform;
    s->craftItemIcon = ui::CreatePanel(cr, "Icon", {{0, 1}, {40, -20}, {220, 220}}, Color::White());
    s->craftItemIcon->shape = ImageShape::Mesh;
    s->craftItemTitleText =
        ui::CreateLabel(cr, "Title", "", {{0, 1}, {290, -10}, {780, 70}}, 44, palette::PAPER);
    s->craftItemTitleText->bestFit = true;
    s->craftItemTitleText->wrap = false;
    s->craftItemTitleText->bold = true;
    for (size_t row = 0; row < 4; ++row) {
        // The rows are packed closer than in the item popup: 56 apart for a height of 52, from
        // -100 to -268, with a smaller font to match.
        s->craftItemPopupStatTexts[row] =
            StatRow(cr, "StatRow" + std::to_string(row), -100 - 56.0f * row, 760);
        s->craftItemPopupStatTexts[row]->GetComponent<RectTransform>()->anchoredPosition.x = 110;
        s->craftItemPopupStatTexts[row]->fontSize = 34;
    }
    // The heights 60 and 10 repeat those of the two numbers below, so each caption stands level
    // with its value; move them in pairs.
    for (auto [name, key, y] :
         {std::tuple{"DpsLabel", "damage", 60.0f}, std::tuple{"ToughnessLabel", "toughness", 10.0f}}) {
        Text* label = FitLabel(cr, name, key, {{0, 0}, {0, y}, {180, 50}}, 30, palette::PAPER, true);
        label->alignment = TextAlign::Right;
        label->wrap = false;
    }
    s->craftDpsText = ui::CreateLabel(cr, "Dps", "", {{0, 0}, {190, 60}, {160, 56}}, 40, palette::PAPER);
    s->craftToughnessText =
        ui::CreateLabel(cr, "Toughness", "", {{0, 0}, {190, 10}, {160, 56}}, 40, palette::PAPER);
    s->craftResult->SetActive(false);

    // The shortage popups are the last children added to the root, so they come after the workshop
    // popups in drawing order.
    s->notEnoughGoldPopup =
        ShortagePopup(&root->transform, "NotEnoughGoldPopup", "notEnoughGoldTitle", "notEnoughGold");
    s->notEnoughShardPopup =
        ShortagePopup(&root->transform, "NotEnoughShardPopup", "notEnoughShardsTitle", "notEnoughShards");
    s->notEnoughGemPopup =
        ShortagePopup(&root->transform, "NotEnoughGemPopup", "notEnoughGemsTitle", "notEnoughGems");
    // Where gems come from: the main screen's free-gems offer.
    Transform* gemWindow = &s->notEnoughGemPopup->window->transform();
    // The text shrinks from 200 to 110 units in height and moves up to 80, covering 25 to 135. The
    // hint at -40 covers -95 to 15, which leaves 10 between them. The other two shortage popups
    // keep the full text box.
    gemWindow->Find("Text")->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y = 80;
    gemWindow->Find("Text")->gameObject()->GetComponent<RectTransform>()->sizeDelta.y = 110;
    FitLabel(gemWindow, "Hint", "notEnoughGemsHint", {{0.5f, 0.5f}, {0, -40}, {860, 110}}, 32,
             palette::ACCENT);
    return s;
}

// Grows the pool to at least `count` slots and never shrinks it: with 12 slots and a count of 15
// it adds InventorySlot13 to InventorySlot15, and with a smaller count it does nothing. New slots
// are empty and all lie at the top middle of the content; placing them, filling them and keeping
// slotPlaces in step is left to the caller.
void InventoryScreen::EnsureSlots(size_t count) {
    if (!inventoryScrollObject) return;
    Transform* content = &inventoryScrollObject->content->transform();
    while (inventorySlots.size() < count)
        inventorySlots.push_back(CreateSlot(content,
                                            "InventorySlot" + std::to_string(inventorySlots.size() + 1),
                                            {{0.5f, 1}, {}, {SLOT_SIZE, SLOT_SIZE}}, this, false));
}
