#pragma once
// The first play's tutorial over the running stage, in three frozen phases that each wait for a tap: how to
// draw and shoot (a hand showing the drag), what the two bars mean, and how a chapter is built.
#include "platform/behaviour.h"
#include "platform/routine.h"
#include "platform/ui.h"

class TutorialManager : public platform::Behaviour {
  public:
    static inline TutorialManager* instance = nullptr;
    /// The tutorial runs in the next stage scene; set by the menu's question, cleared when it ends.
    static inline bool isTutorialOn = false;
    /// Game seconds from the stage scene's start to the first phase.
    static constexpr float START_DELAY = 7;
    /// Game seconds of play between two phases, and real seconds before a phase accepts taps.
    static constexpr float PHASE_GAP = 2, TAP_DELAY = 2;
    /// Canvas units per physics step that the hand moves left, and how far it goes before starting over.
    static constexpr float HAND_SPEED = 150, HAND_TRAVEL = 250;
    /// The chapter title grows to this font size before the explanation replaces it.
    static constexpr float CHAPTER_TITLE_SIZE = 100;

    /// A phase is on screen and waits for a tap.
    bool isTutorialOngoing = false;
    /// A phase has just opened; taps are not accepted yet.
    bool tutorialPhasing = false;
    /// A touch began while taps were accepted; the phase closes on its release.
    bool tapCheck = false;
    /// 0 shooting, 1 health and stamina, 2 chapters.
    int phase = 0;
    platform::RectTransform* mouseImage = nullptr;
    platform::Vector3 mouseImageStartPoint{};
    platform::GameObject* tutorialCanvas = nullptr;
    platform::GameObject* healthTutorial = nullptr;
    platform::GameObject* staminaTutorial = nullptr;
    platform::Text* tutorialText = nullptr;
    platform::Text* tutorialText2 = nullptr;
    platform::Text* chapterText = nullptr;
    platform::Text* chapterTextSingle = nullptr;

    /// Shows the overlay and opens the current phase when the tutorial is on; nothing otherwise.
    void StartTutorial();
    /// Opens the phase in `phase`: freezes the stage and shows its explanation.
    void IterateTutorialState();

  protected:
    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    /// Opens the next phase when nothing else covers the stage.
    void QueuePhase();
    void ClosePhase();
    void OpenNextPhaseLater();
    void EndTutorial();
    /// Tells the touch input whether draws are blocked (the bars phase while it is on screen).
    void PublishGate() const;
    platform::Routine AcceptTapsAfterDelay();
    platform::Routine GrowChapterTitle();
    bool handMoving = false;
    float chapterTitleStartSize = 0;
};

/// Builds the tutorial's canvas (overlay, hand, bar explanations, texts) and its manager.
TutorialManager* BuildTutorial(platform::Scene& scene);
