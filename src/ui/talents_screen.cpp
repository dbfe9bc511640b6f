/*
 * Shows the talents of the player's record and passes presses on to TalentsManager. Build creates
 * the controls and ties their callbacks to the On... methods; these act on the manager or the
 * record, and UpdateUI then redraws the texts and the learn button from both. UpdateUI also runs
 * when the screen is enabled and whenever the talents-changed notice arrives, so a change made
 * elsewhere shows up too. The selection lives in the manager's `activeTalentIndex`, negative while
 * nothing is picked, and not in this class.
 */
#include "ui/talents_screen.h"

#include "core/language_manager.h"
#include "core/palette.h"
#include "presentation/ui_factory.h"
#include "save/save_load_manager.h"
#include "services/ad_manager.h"
#include "ui/inventory_screen.h"
#include "ui/menu_popup.h"
#include "ui/menu_style.h"

using namespace platform;

namespace {
// Indexed by talent, in the same order as `talentPoints` and the button colours. The names also
// form the localization keys "characterStatText_..." and "talentButton_...", so renaming one here
// changes which texts are looked up.
constexpr const char* TALENT_NAMES[PlayerData::TALENT_COUNT] = {
    "CritChance", "CritDamage", "HeadshotDamage", "FlatHp", "Dodge", "StaminaRegen", "GoldFind"};

// Null while there is no save manager, so callers test it before use. It is fetched anew on each
// call instead of being kept.
PlayerData* Record() {
    return SaveLoadManager::instance ? &SaveLoadManager::instance->playerData : nullptr;
}

// The default decimal form: no trailing zeros ("7.5", "10").
std::string Decimal(double v) {
    // std::to_string writes six decimals: 7.5 becomes "7.500000" and is cut to "7.5"; 10 becomes
    // "10.000000", then "10.", then "10". The point stops the cut from reaching the zeros of the
    // whole part.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void TalentsScreen::Awake() {
    instance = this;
    // The callback captures `this`, so the handle is kept and OnDestroy must unsubscribe with it;
    // otherwise a later notice would call into a destroyed screen.
    changed = TalentsManager::OnTalentsChanged.Subscribe([this] {
        UpdateUI();
        if (InventoryScreen::instance) InventoryScreen::instance->UpdateSummary();
    });
}

void TalentsScreen::OnEnable() {
    UpdateUI();
}

void TalentsScreen::OnDestroy() {
    TalentsManager::OnTalentsChanged.Unsubscribe(changed);
    // Cleared only if it still points here, so that a newer screen which has taken the place stays
    // registered.
    if (instance == this) instance = nullptr;
}

void TalentsScreen::OnTalentPressed(int index) {
    TalentsManager* m = TalentsManager::instance;
    if (!m || index < 0 || index >= PlayerData::TALENT_COUNT) return;
    arrow->SetActive(true);
    // Tested before the manager hears of the press, so it sees the selection as it was: the
    // highlighter is switched on when a pick follows none.
    if (m->activeTalentIndex < 0) buttonHighlighter->gameObject->SetActive(true);
    m->OnTalentPressed(index);
    UpdateUI();
    // The highlighter is 188 wide against the button's 172, so the shift of 8 to the left shows an
    // equal rim at both sides.
    buttonHighlighter->anchoredPosition =
        buttons[static_cast<size_t>(index)]->GetComponent<RectTransform>()->anchoredPosition + Vector2{-8, 8};
}

void TalentsScreen::OnLearnPressed() {
    if (TalentsManager::instance) TalentsManager::instance->OnLearnPressed();
    UpdateUI();
}

// Price and availability are read once, as the offer opens, and are not refreshed while it stays
// open. Each button's face is chosen from the `interactable` value set just before it.
void TalentsScreen::OnResetPressed() {
    PlayerData* record = Record();
    talentResetGemCostText->text = std::to_string(TalentsManager::GetTalentResetGemCost());
    gemButton->interactable = record && record->CheckGems(TalentsManager::GetTalentResetGemCost());
    menu_style::SetButtonFace(gemButton, gemButton->interactable ? palette::ACCENT : palette::DISABLED);
    adButton->interactable = AdManager::instance && AdManager::instance->IsRewardedAdAvailable();
    menu_style::SetButtonFace(adButton, adButton->interactable ? palette::SECONDARY : palette::DISABLED);
    buyWithGemOrAdPopup->Show();
}

void TalentsScreen::OnResetWithGemPressed() {
    PlayerData* record = Record();
    // The payment is part of the condition: the talents are reset only after the gems have been
    // taken, and a failed purchase leaves the offer open and the talents as they were.
    if (!record || !record->TryBuyWithGems(TalentsManager::GetTalentResetGemCost())) return;
    TalentsManager::ResetTalent();
    buyWithGemOrAdPopup->Hide();
}

void TalentsScreen::OnResetWithAdPressed() {
    // Only the request is made here. The offer closes without waiting for the ad's outcome, and
    // also when there is no ad manager.
    if (AdManager::instance) AdManager::instance->ShowRewardedAd(AdManager::RESET_TALENT);
    buyWithGemOrAdPopup->Hide();
}

void TalentsScreen::OnClosePressedGemOrAdPopup() {
    buyWithGemOrAdPopup->Hide();
}

void TalentsScreen::UpdateUI() {
    PlayerData* record = Record();
    TalentsManager* m = TalentsManager::instance;
    // Without a record or a manager the texts keep what they last showed.
    if (!record || !m) return;
    const int selected = m->activeTalentIndex;
    learnButton->interactable = m->IsLearnEnabled();
    menu_style::SetButtonFace(learnButton, learnButton->interactable ? palette::ACCENT : palette::DISABLED);
    for (size_t i = 0; i < talentLevelTexts.size(); ++i)
        talentLevelTexts[i]->text = std::to_string(record->talentPoints[i]);
    // Until a talent is picked the screen says how to pick one; then what it gives now and with a point.
    learnButton->gameObject->SetActive(selected >= 0);
    for (Text* caption : captions) caption->gameObject->SetActive(selected >= 0);
    if (selected < 0) {
        learnText->text = "-";  // kept, though its button waits hidden for a pick
        talentBeforeInfoText->text = talentAfterInfoText->text = "";
        talentNameText->text = LanguageManager::Localize("pickTalent");
    } else {
        const int points = record->talentPoints[static_cast<size_t>(selected)];
        const std::string name =
            LanguageManager::Localize(std::string("characterStatText_") + TALENT_NAMES[selected]);
        talentNameText->text = name;
        // With 3 points in the talent this line shows the value for 3 and the next one the value
        // for 4, whether or not the extra point can be afforded.
        talentBeforeInfoText->text = "%" + Decimal(m->GetActiveTalentValue(points)) + " " + name;
        talentAfterInfoText->text = "%" + Decimal(m->GetActiveTalentValue(points + 1)) + " " + name;
        // The pattern is put in upper case first and the cost filled in afterwards.
        learnText->text =
            LanguageManager::Format(LanguageManager::ToUpper(LanguageManager::Localize("learn")),
                                    {std::to_string(TalentsManager::GetCostOfTalent(selected))});
    }
    talentTitleText->text = LanguageManager::Format(LanguageManager::Localize("talentPoints"),
                                                    {std::to_string(record->unSpentTalentPoints)});
}

TalentsScreen* TalentsScreen::Build(Transform* parent) {
    GameObject* root = ui::CreateStretched(parent, "TalentsMenu");
    // Hidden before the component is added: UpdateUI, which OnEnable runs, uses the labels and
    // buttons without null checks, and those are created only further down.
    root->SetActive(false);
    auto* s = root->AddComponent<TalentsScreen>();
    Image* window = ui::CreatePanel(&root->transform, "TalentsWindow", {{0.5f, 0.5f}, {0, 15}, {1300, 830}},
                                    palette::SOLID_PANEL, 30);
    Transform* w = &window->transform();
    s->talentTitleText =
        ui::CreateLabel(w, "Title", "", {{0.5f, 1}, {0, -60}, {1000, 80}}, 54, palette::ACCENT);
    s->talentTitleText->bold = true;
    s->talentTitleText->bestFit = true;

    Image* highlight = ui::CreatePanel(w, "Highlighter", {{0, 1}, {}, {188, 196}}, palette::ACCENT, 28);
    s->buttonHighlighter = highlight->GetComponent<RectTransform>();
    highlight->gameObject->SetActive(false);
    highlight->raycastTarget = false;
    // Each talent's face is one of the palette's colours, indexed by Talents.
    static constexpr std::array<Color, PlayerData::TALENT_COUNT> TALENT_COLORS{
        palette::WORSE, palette::HEALTH,  palette::ACCENT, palette::BETTER,
        palette::GEM,   palette::STAMINA, palette::GOLD};
    for (int i = 0; i < PlayerData::TALENT_COUNT; ++i) {
        // Seven columns 180 apart start at 24 and the last at 24 + 6 * 180 = 1104. With a width of
        // 172 it ends at 1276, which leaves 24 of the window's 1300 on the right as on the left;
        // an eighth column would not fit.
        const Vector2 pos{24 + i * 180.0f, -180};
        Button* b = ui::CreateButton(
            w, std::string("Talent") + TALENT_NAMES[i], "", {{0, 1}, pos, {172, 160}},
            TALENT_COLORS[static_cast<size_t>(i)], [s, i] { s->OnTalentPressed(i); }, 30);
        Text* label = ui::ButtonLabel(b);
        label->GetComponent<RectTransform>()->sizeDelta = {164, 100};
        label->fontSize = 28;
        label->bestFit = true;
        // A short face name: the full one shows under the row once the talent is picked.
        ui::SetKey(label, std::string("talentButton_") + TALENT_NAMES[i]);
        s->buttons[static_cast<size_t>(i)] = b;
        s->talentLevelTexts[static_cast<size_t>(i)] =
            ui::CreateLabel(w, std::string("Level") + TALENT_NAMES[i], "0",
                            {{0, 1}, {pos.x, -350}, {172, 60}}, 44, palette::PAPER);
        s->talentLevelTexts[static_cast<size_t>(i)]->bold = true;
    }
    Text* arrow = ui::CreateLabel(w, "Arrow", ">", {{0.5f, 0.5f}, {0, -145}, {80, 80}}, 70, palette::ACCENT);
    s->captions[0] = menu_style::FitLabel(
        w, "NowCaption", "talentNow", {{0.5f, 0.5f}, {-330, -97}, {400, 40}}, 28, palette::DISABLED, true);
    s->captions[1] = menu_style::FitLabel(w, "NextCaption", "talentNext",
                                          {{0.5f, 0.5f}, {330, -97}, {400, 40}}, 28, palette::DISABLED, true);
    s->arrow = arrow->gameObject;
    s->arrow->SetActive(false);
    s->talentNameText =
        ui::CreateLabel(w, "TalentName", "", {{0.5f, 0.5f}, {0, -55}, {1100, 70}}, 46, palette::PAPER);
    s->talentNameText->bestFit = true;
    s->talentBeforeInfoText =
        ui::CreateLabel(w, "Before", "", {{0.5f, 0.5f}, {-330, -145}, {520, 70}}, 40, palette::PAPER);
    s->talentAfterInfoText =
        ui::CreateLabel(w, "After", "", {{0.5f, 0.5f}, {330, -145}, {520, 70}}, 40, palette::BETTER);
    for (Text* t : {s->talentBeforeInfoText, s->talentAfterInfoText}) {
        t->bestFit = true;
        t->wrap = false;
    }
    s->learnButton = ui::CreateButton(
        w, "LearnButton", "-", {{0.5f, 0}, {-220, 40}, {400, 130}}, palette::ACCENT,
        [s] { s->OnLearnPressed(); }, 46);
    // The learn button's own label, which is why it gets no key: UpdateUI writes the word and the
    // cost into it together.
    s->learnText = ui::ButtonLabel(s->learnButton);
    s->learnText->bestFit = true;
    Button* reset = ui::CreateButton(
        w, "ResetButton", "", {{0.5f, 0}, {250, 40}, {400, 130}}, palette::DANGER,
        [s] { s->OnResetPressed(); }, 40);
    ui::ButtonLabel(reset)->bestFit = true;
    ui::ButtonLabel(reset)->GetComponent<RectTransform>()->sizeDelta = {360, 110};
    ui::SetKey(ui::ButtonLabel(reset), "resetTalents", true);

    MenuPopup* p = CreateMenuPopup(&root->transform, "ResetPopup", {1000, 600}, "resetTalents");
    s->buyWithGemOrAdPopup = p;
    p->onClose = [s] { s->OnClosePressedGemOrAdPopup(); };
    menu_style::FitLabel(&p->window->transform(), "Info", "resetTalentsInfo",
                         {{0.5f, 0.5f}, {0, 50}, {860, 160}}, 40, palette::PAPER);
    s->adButton = ui::CreateButton(
        &p->window->transform(), "AdButton", "", {{0.5f, 0}, {200, 110}, {340, 130}}, palette::SECONDARY,
        [s] { s->OnResetWithAdPressed(); }, 44);
    ui::ButtonLabel(s->adButton)->bestFit = true;
    ui::SetKey(ui::ButtonLabel(s->adButton), "watch", true);
    s->gemButton = ui::CreateButton(
        &p->window->transform(), "GemButton", "", {{0.5f, 0}, {-200, 110}, {340, 130}}, palette::ACCENT,
        [s] { s->OnResetWithGemPressed(); }, 50);
    auto* icon =
        ui::CreatePanel(&s->gemButton->transform(), "Icon", {{0, 0.5f}, {70, 2}, {70, 70}}, Color::White());
    icon->shape = ImageShape::Mesh;
    icon->raycastTarget = false;
    menu_style::CurrencyIcon(menu_style::Currency::Gems, icon->sprite);
    // The gem button's label carries only the price. It stays empty until OnResetPressed fills it,
    // which happens before the offer is shown.
    s->talentResetGemCostText = ui::ButtonLabel(s->gemButton);
    return s;
}
