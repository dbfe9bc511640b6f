/*
 * Runs a tutorial in phases that freeze the stage: 0 shows a moving hand, 1 explains the health
 * and stamina bars, and any later one presents the chapter. QueuePhase waits for the stage to be
 * free, IterateTutorialState opens the current phase, Update watches for a press and release, and
 * ClosePhase unfreezes, advances `phase` and schedules the next or ends the tutorial.
 * `isTutorialOngoing` is true just while a phase is open, `tutorialPhasing` while that phase does
 * not yet take taps. BuildTutorial at the end creates the canvas and hands its parts to the
 * manager.
 */
#include "ui/tutorial_manager.h"

#include "core/language_manager.h"
#include "core/palette.h"
#include "core/run_state.h"
#include "platform/input.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/ui_factory.h"
#include "services/remote_config_manager.h"

using namespace platform;

namespace {
// Where the tutorial line stands, canvas units from the top: above the hand, or below the bar notes.
constexpr float PHASE0_TEXT_Y = -300, TAP_TEXT_Y = -440;
}  // namespace

namespace {
// Both overloads accept null, so a phase still runs when one of its elements is not set.
void Show(Component* c, bool shown) {
    if (c) c->gameObject->SetActive(shown);
}
void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void TutorialManager::Start() {
    Invoke("StartTutorial", START_DELAY, [this] { StartTutorial(); });
}

void TutorialManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The flag belongs to the run, which can outlive this object; left set, it would go on
    // blocking draws with nobody to clear it.
    if (RunState* run = RunState::Published()) run->isTutorialBlockingDraws = false;
}

// Draws are blocked only while phase 1 is open; phase 0 teaches the draw and must allow it. The
// flag is derived from `isTutorialOngoing` and `phase`, so call this after changing either, as the
// opening and closing of a phase do last.
void TutorialManager::PublishGate() const {
    if (RunState* run = RunState::Published()) run->isTutorialBlockingDraws = isTutorialOngoing && phase == 1;
}

void TutorialManager::StartTutorial() {
    if (!isTutorialOn) return;
    QueuePhase();
}

void TutorialManager::QueuePhase() {
    // A phase waits its turn behind whatever else covers the stage.
    auto open = [this] {
        Show(tutorialCanvas, true);
        IterateTutorialState();
    };
    // The second callback turns true once ClosePhase has cleared `isTutorialOngoing`, which tells
    // the queue that this cover is done. Without a published run there is nothing to wait for and
    // the phase opens at once.
    if (RunState* run = RunState::Published())
        run->covers.Queue(StageCover::Tutorial, open, [this] { return !isTutorialOngoing; });
    else
        open();
}

void TutorialManager::IterateTutorialState() {
    isTutorialOngoing = true;
    // Forgets an earlier press, so that its release cannot close the phase that is just opening.
    tapCheck = false;
    // The stage stands still from here until ClosePhase sets the scale back to 1. Whatever must
    // move or wait meanwhile has to count frames or real seconds.
    Time::timeScale = 0;
    switch (phase) {
        case 0:
            if (mouseImage) mouseImageStartPoint = Vector3(mouseImage->anchoredPosition);
            if (tutorialText) {
                tutorialText->text = LanguageManager::Localize("tutorialPhase0");
                // Above the moving hand.
                tutorialText->GetComponent<RectTransform>()->anchoredPosition.y = PHASE0_TEXT_Y;
            }
            Show(tutorialText, true);
            Show(mouseImage, true);
            // Phase 0 leaves `tutorialPhasing` alone, so it takes a press at once, without the
            // delay of the later phases.
            handMoving = true;
            break;
        case 1:
            Show(tutorialCanvas, true);
            Show(healthTutorial, true);
            Show(staminaTutorial, true);
            // Holds taps off until AcceptTapsAfterDelay clears it, so the notes cannot be
            // dismissed the moment they appear.
            tutorialPhasing = true;
            if (tutorialText) {
                tutorialText->text = LanguageManager::Localize("tutorialTap");
                // Below the bar notes.
                tutorialText->GetComponent<RectTransform>()->anchoredPosition.y = TAP_TEXT_Y;
            }
            StartCoroutine(AcceptTapsAfterDelay());
            break;
        default:
            tutorialPhasing = true;
            Show(tutorialCanvas, true);
            if (chapterTextSingle) {
                // GrowChapterTitle raises the font size itself, so the first size is remembered
                // once, with 0 meaning not yet taken, and restored at each opening. Otherwise a
                // second showing would start at full size.
                if (chapterTitleStartSize == 0) chapterTitleStartSize = chapterTextSingle->fontSize;
                chapterTextSingle->fontSize = chapterTitleStartSize;
            }
            Show(chapterTextSingle, true);
            Show(chapterText, false);
            StartCoroutine(AcceptTapsAfterDelay());
            StartCoroutine(GrowChapterTitle());
            break;
    }
    PublishGate();
}

Routine TutorialManager::AcceptTapsAfterDelay() {
    // Real seconds, because the phase has set the time scale to 0 and a scaled wait would not end.
    co_await WaitForSecondsRealtime{TAP_DELAY};
    tutorialPhasing = false;
    // In phase 1 this reveals the tap line, hidden since phase 0 closed. The chapter phase sets no
    // text of its own and shows that same line again.
    Show(tutorialText, true);
}

// Grows the title by one unit per frame, so its pace follows the frame rate and not the frozen
// clock, then swaps it for the chapter's description. It runs independently of the tap delay;
// neither waits for the other.
Routine TutorialManager::GrowChapterTitle() {
    while (chapterTextSingle && chapterTextSingle->fontSize < CHAPTER_TITLE_SIZE) {
        chapterTextSingle->fontSize += 1;
        co_await NextFrame{};
    }
    Show(chapterTextSingle, false);
    if (chapterText) chapterText->text = LanguageManager::Localize("tutorialChapter1");
    Show(chapterText, true);
}

void TutorialManager::Update() {
    // The pause popup opens over a frozen phase: the phase's notes step aside until it closes.
    if (isTutorialOngoing && tutorialCanvas) {
        const bool paused = RunState::Current().isGamePaused;
        if (tutorialCanvas->activeSelf() == paused) tutorialCanvas->SetActive(!paused);
    }
    if (handMoving && mouseImage) {
        // Per frame at the physics step's length: the hand moves while the stage is frozen.
        mouseImage->anchoredPosition.x -= HAND_SPEED * Time::FIXED_DELTA_TIME;
        // Past the end of its travel to the left the hand jumps back to where the phase began,
        // which makes the gesture repeat.
        if (mouseImage->anchoredPosition.x < mouseImageStartPoint.x - HAND_TRAVEL)
            mouseImage->anchoredPosition = Vector2(mouseImageStartPoint);
    }
    // Closing takes a press and a release, both after taps are accepted: a finger already down
    // when the delay ends does not count until it is lifted and pressed again.
    if (isTutorialOngoing && !tutorialPhasing && Input::GetPointerDown()) tapCheck = true;
    if (Input::GetPointerUp() && tapCheck) {
        ClosePhase();
        tapCheck = false;
    }
}

void TutorialManager::ClosePhase() {
    Time::timeScale = 1;
    isTutorialOngoing = false;
    Show(tutorialCanvas, false);
    switch (phase) {
        case 0:
            Show(tutorialText, false);
            Show(mouseImage, false);
            handMoving = false;
            // Advanced before the next opening is scheduled, as IterateTutorialState picks its
            // case from `phase` when it runs.
            phase = 1;
            OpenNextPhaseLater();
            break;
        case 1:
            Show(healthTutorial, false);
            Show(staminaTutorial, false);
            Show(tutorialText, false);
            Show(tutorialText2, true);
            // The line stays a moment over the fight, then goes.
            Invoke("HideTutorialText2", 4, [this] { Show(tutorialText2, false); });
            phase = 2;
            // A ten-stage chapter needs no explanation of its shape.
            if (RemoteConfigManager::is10Stage)
                EndTutorial();
            else
                OpenNextPhaseLater();
            break;
        default:
            EndTutorial();
            break;
    }
    // `isTutorialOngoing` is false by now, so this lifts the block on draws that phase 1 had set.
    PublishGate();
}

void TutorialManager::OpenNextPhaseLater() {
    // Goes through QueuePhase, despite the name given to Invoke, so that a later phase also waits
    // for other covers.
    Invoke("IterateTutorialState", PHASE_GAP, [this] { QueuePhase(); });
}

void TutorialManager::EndTutorial() {
    isTutorialOn = false;
}

// ---- layout ---------------------------------------------------------------------------------------------

namespace {
// A pointing hand: palm, four fingers folded, the index stretched up-left.
void DrawHand(Mesh& m) {
    Color skin = Color::Hex(0xF1C7A0), edge = Color::Hex(0x8A5A3C);
    // Each part is drawn twice, first in the edge colour and then slightly smaller in the skin
    // colour. Radius 0.085 under 0.065 leaves a rim of 0.02. The order matters, since the later
    // shape covers the earlier.
    shapes::Capsule(m, {0.36f, 0.86f}, {0.44f, 0.48f}, 0.085f, edge);
    shapes::Capsule(m, {0.36f, 0.86f}, {0.44f, 0.48f}, 0.065f, skin);
    shapes::RoundedRect(m, {0.34f, 0.1f}, {0.82f, 0.56f}, 0.14f, edge);
    shapes::RoundedRect(m, {0.36f, 0.12f}, {0.8f, 0.54f}, 0.12f, skin);
    for (int i = 0; i < 3; ++i) {
        float x = 0.5f + 0.11f * static_cast<float>(i);
        shapes::Circle(m, {x, 0.55f}, 0.06f, edge, 16);
        shapes::Circle(m, {x, 0.55f}, 0.045f, skin, 16);
    }
    shapes::Circle(m, {0.36f, 0.9f}, 0.1f, Color(1, 1, 1, 0.35f), 24);  // the touch
}

// An explanation under the bars: a panel edged in its bar's colour, with that bar's mark before its text
// and a notch pointing up at the bar. It sits below both bars, so neither is covered.
GameObject* CreateBarNote(Transform* parent, const char* name, const char* key, float x, float notchX,
                          bool health) {
    const Color edge = health ? palette::HEALTH : palette::STAMINA;
    Image* box = ui::CreatePanel(parent, name, {{0, 1}, {x, -236}, {470, 170}}, palette::PAPER, 24);
    box->raycastTarget = false;
    box->outlineWidth = 6;
    box->outlineColor = edge;
    auto* notch =
        ui::CreateRect(&box->transform(), "Notch", {{0, 1}, {notchX, 26}, {50, 30}})->AddComponent<Image>();
    notch->shape = ImageShape::Mesh;
    notch->raycastTarget = false;
    const Vector2 tip[] = {{0, 0}, {1, 0}, {0.5f, 1}};
    shapes::Polygon(notch->sprite, tip, edge);
    auto* mark =
        ui::CreateRect(&box->transform(), "Mark", {{0, 0.5f}, {18, 0}, {56, 56}})->AddComponent<Image>();
    mark->shape = ImageShape::Mesh;
    mark->raycastTarget = false;
    if (health) {
        // The heart is two circles side by side and a triangle pointing down from y = 0.58 to
        // 0.08, wide enough to join both.
        shapes::Circle(mark->sprite, {0.3f, 0.64f}, 0.22f, edge);
        shapes::Circle(mark->sprite, {0.7f, 0.64f}, 0.22f, edge);
        const Vector2 heart[] = {{0.1f, 0.58f}, {0.9f, 0.58f}, {0.5f, 0.08f}};
        shapes::Polygon(mark->sprite, heart, edge);
    } else {
        const Vector2 bolt[] = {{0.62f, 0.98f}, {0.2f, 0.45f}, {0.48f, 0.45f},
                                {0.36f, 0.02f}, {0.8f, 0.56f}, {0.52f, 0.56f}};
        shapes::Polygon(mark->sprite, bolt, edge);
    }
    Text* text =
        ui::CreateLabel(&box->transform(), "Text", "", {{0.5f, 0.5f}, {30, 0}, {370, 150}}, 32, palette::INK);
    ui::SetKey(text, key);
    box->gameObject->SetActive(false);
    return box->gameObject;
}
}  // namespace

TutorialManager* BuildTutorial(Scene& scene) {
    GameObject* canvas = ui::CreateCanvas(scene, "TutorialCanvas", 15);
    Transform* root = &canvas->transform;
    // The manager sits on the canvas and not on the overlay, so Update keeps running while it
    // hides the overlay for a pause and can show it again.
    auto* m = canvas->AddComponent<TutorialManager>();

    // The overlay only dims; touches pass through to the bow, which phase 0 teaches.
    GameObject* overlay = ui::CreateStretched(root, "TutorialOverlay");
    auto* dim = overlay->AddComponent<Image>();
    dim->color = palette::DIM.WithAlpha(0.45f);
    dim->raycastTarget = false;
    overlay->SetActive(false);
    m->tutorialCanvas = overlay;
    Transform* o = &overlay->transform;

    m->tutorialText = ui::CreateLabel(o, "TutorialText", "", {{0.5f, 1}, {0, PHASE0_TEXT_Y}, {1300, 130}}, 56,
                                      palette::PAPER);
    m->tutorialText->bold = true;
    m->tutorialText->outline = true;
    auto* hand = ui::CreateRect(o, "MouseImage", {{0.5f, 0.5f}, {260, -80}, {200, 200}});
    auto* handImage = hand->AddComponent<Image>();
    handImage->shape = ImageShape::Mesh;
    handImage->raycastTarget = false;
    DrawHand(handImage->sprite);
    hand->SetActive(false);
    m->mouseImage = hand->GetComponent<RectTransform>();

    // The health note points up the marks' column at the heart, the stamina note at the stamina bar.
    m->healthTutorial = CreateBarNote(o, "HealthTutorial", "tutorialHealth", 40, 1, true);
    // The notes start 520 apart and are 470 wide, which leaves a gap of 50 between them.
    m->staminaTutorial = CreateBarNote(o, "StaminaTutorial", "tutorialStamina", 560, 200, false);

    m->chapterTextSingle = ui::CreateLabel(o, "ChapterTextSingle", "", {{0.5f, 0.5f}, {0, 60}, {1400, 200}},
                                           40, palette::ACCENT);
    m->chapterTextSingle->bold = true;
    m->chapterTextSingle->outline = true;
    ui::SetKey(m->chapterTextSingle, "tutorialChapterTitle", true);
    m->chapterTextSingle->gameObject->SetActive(false);
    m->chapterText =
        ui::CreateLabel(o, "ChapterText", "", {{0.5f, 0.5f}, {0, -140}, {1300, 300}}, 50, palette::PAPER);
    m->chapterText->outline = true;
    m->chapterText->gameObject->SetActive(false);

    // Outside the overlay: it shows over the fight after the bars phase.
    m->tutorialText2 =
        ui::CreateLabel(root, "TutorialText2", "", {{0.5f, 1}, {0, -260}, {1300, 100}}, 52, palette::PAPER);
    m->tutorialText2->bold = true;
    m->tutorialText2->outline = true;
    ui::SetKey(m->tutorialText2, "tutorialText2");
    m->tutorialText2->gameObject->SetActive(false);
    return m;
}
