#pragma once
// The speech bubble: prepares a localised line for letter-by-letter display (highlighted "#words",
// lines wrapped at 22 characters, CJK text wrapped between any two characters), types it out, sizes
// the bubble to the text and fades it in and out.
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui.h"

class RelativeText;

class DialogManager : public platform::Behaviour {
  public:
    /// Characters on a line before the next word moves to a new one.
    static constexpr int MAX_LINE_LENGTH = 22;
    /// Colour tag of a highlighted character (the word marked with "#").
    static constexpr std::string_view HIGHLIGHT_OPEN = "<color=#BCFF00FF>", HIGHLIGHT_CLOSE = "</color>";
    /// The bubble never becomes smaller than this, canvas units.
    static constexpr float MIN_SIZE = 250;
    /// Canvas units kept free at the screen's right edge for the pause corner.
    static constexpr float PAUSE_CORNER_CLEARANCE = 250;
    /// Canvas units kept free at the screen's top for the stage line, the boss's row and the bars.
    static constexpr float TOP_ROWS_CLEARANCE = 230;

    static inline DialogManager* instance = nullptr;
    /// The bubble; its opacity is animated.
    platform::CanvasGroup* canvas = nullptr;
    platform::Text* textBox = nullptr;
    /// The bubble's background, resized to the text.
    platform::Image* container = nullptr;
    /// The display units still to type, in order: characters, coloured characters, spaces, line breaks.
    std::vector<std::string> targetString;
    bool isOpen = false;
    int charCount = 0;
    double delay = 0;
    double nextLetterTime = 0;
    RelativeText* relativeText = nullptr;
    bool timed = false;
    float duration = 0;
    float openTime = 0;

    /// Shows `str` (timed: closes after `duration` s), `letterDelay` s between units; ignored while open.
    void Open(const std::string& str, bool timed, float duration, float letterDelay);
    /// Starts the fade-out.
    void Close();
    /// The display units of `str`: "[lb]" breaks the line, "#word" is highlighted without its "#", and a
    /// word that would pass MAX_LINE_LENGTH starts a new line (CJK runs break between characters instead).
    static std::vector<std::string> PrepareString(std::string_view str);
    /// The text as typed so far (the units joined).
    const std::string& Typed() const;

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void SizeContainer();
};
