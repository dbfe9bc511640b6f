#include "ui/dialog_manager.h"

#include <algorithm>

#include "platform/time.h"
#include "platform/utf8.h"
#include "ui/relative_text.h"

using namespace platform;

namespace {
constexpr float FADE_PER_SECOND = 5;
// The text's own units are half the canvas's: the bubble grows by twice the text plus its margin.
constexpr float TEXT_UNIT = 0.5f;

bool IsCjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

std::vector<std::string> CodePoints(std::string_view word) {
    std::vector<std::string> out;
    for (size_t i = 0; i < word.size();) {
        size_t from = i;
        NextCodePoint(word, i);
        out.emplace_back(word.substr(from, i - from));
    }
    return out;
}

bool HasCjk(const std::vector<std::string>& chars) {
    for (const std::string& c : chars) {
        size_t i = 0;
        if (IsCjk(NextCodePoint(c, i))) return true;
    }
    return false;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.substr(i, what.size()) == what) {
            out += with;
            i += what.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}
}  // namespace

std::vector<std::string> DialogManager::PrepareString(std::string_view str) {
    std::vector<std::string> units;
    const std::string text = ReplaceAll(str, "[lb]", "\n");
    int running = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string_view word(text.data() + start, end - start);
        start = end + 1;
        std::vector<std::string> chars = CodePoints(word);
        const bool highlighted = word.find('#') != std::string_view::npos;
        const bool cjk = HasCjk(chars);
        int length = static_cast<int>(chars.size());
        int counted = word.find(HIGHLIGHT_CLOSE) != std::string_view::npos ? length - 24 : length;
        // A CJK run has no spaces to wrap at: it is broken between characters below instead.
        if (!cjk && counted + running > MAX_LINE_LENGTH) {
            units.emplace_back("\n");
            running = 0;
        }
        // A break inside the word restarts the count: only what follows it is on the new line.
        int afterBreak = -1;
        for (size_t i = highlighted ? 1 : 0; i < chars.size(); ++i) {
            const std::string& c = chars[i];
            if (c == "\n") {
                units.push_back(c);
                running = 0;
                afterBreak = 0;
                continue;
            }
            if (afterBreak >= 0) ++afterBreak;
            if (cjk && running >= MAX_LINE_LENGTH) {
                units.emplace_back("\n");
                running = 0;
            }
            units.push_back(highlighted ? std::string(HIGHLIGHT_OPEN) + c + std::string(HIGHLIGHT_CLOSE) : c);
            if (cjk) running += 1;
        }
        units.emplace_back(" ");
        if (!cjk) running += afterBreak >= 0 ? afterBreak : highlighted ? length - 1 : length;
        if (end == text.size()) break;
    }
    return units;
}

void DialogManager::Awake() {
    instance = this;
}

void DialogManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DialogManager::Open(const std::string& str, bool isTimed, float openDuration, float letterDelay) {
    if (isOpen || !canvas || !textBox) return;
    timed = isTimed;
    duration = openDuration;
    openTime = Time::Now();
    canvas->gameObject->SetActive(false);
    textBox->text.clear();
    targetString = PrepareString(str);
    SizeContainer();
    delay = letterDelay;
    charCount = 0;
    nextLetterTime = 0;
    if (auto* rect = container ? container->GetComponent<RectTransform>() : nullptr)
        rect->sizeDelta = {MIN_SIZE, MIN_SIZE};
    canvas->alpha = 0;
    canvas->gameObject->SetActive(true);
    isOpen = true;
}

void DialogManager::Close() {
    isOpen = false;
}

const std::string& DialogManager::Typed() const {
    static const std::string none;
    return textBox ? textBox->text : none;
}

void DialogManager::Update() {
    if (!canvas) return;
    if (!isOpen) {
        if (canvas->alpha > 0)
            canvas->alpha = std::max(0.0f, canvas->alpha - FADE_PER_SECOND * Time::deltaTime);
        if (canvas->alpha <= 0) canvas->gameObject->SetActive(false);
        return;
    }
    if (canvas->alpha < 1) {
        canvas->alpha = std::min(1.0f, canvas->alpha + FADE_PER_SECOND * Time::deltaTime);
        return;
    }
    if (Time::Now() >= nextLetterTime && charCount < static_cast<int>(targetString.size())) {
        // Keep the cadence when frames do not divide the delay (0.04 s would become 0.05 s at 60 frames
        // a second, and the last words of a timed line would never show); a late start begins afresh.
        const double now = Time::Now();
        nextLetterTime = (now - nextLetterTime > delay ? now : nextLetterTime) + delay;
        textBox->text += targetString[static_cast<size_t>(charCount)];
        ++charCount;
    }
}

void DialogManager::LateUpdate() {
    if (!isOpen) return;
    SizeContainer();
    if (timed && Time::Now() > openTime + duration) Close();
}

void DialogManager::SizeContainer() {
    if (!container || !textBox) return;
    auto* rect = container->GetComponent<RectTransform>();
    if (!rect) return;
    // The typed text's extent: its longest line and its line count, at the text's font size (CJK glyphs
    // are about twice as wide as Latin ones).
    float widest = 0, line = 0;
    int lines = textBox->text.empty() ? 0 : 1;
    const std::string& t = textBox->text;
    bool inTag = false;
    for (size_t i = 0; i < t.size();) {
        char32_t c = NextCodePoint(t, i);
        if (c == '<') inTag = true;
        if (inTag) {
            if (c == '>') inTag = false;
            continue;
        }
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += IsCjk(c) ? 1.0f : 0.56f;
    }
    widest = std::max(widest, line);
    const float w = std::floor(widest * textBox->fontSize * TEXT_UNIT);
    const float h = std::floor(static_cast<float>(lines) * textBox->fontSize * 1.25f * TEXT_UNIT);
    Vector2 size{std::max(2 * w + 180, MIN_SIZE), std::max(2 * h + 180, MIN_SIZE)};
    if (rect->sizeDelta.x != size.x || rect->sizeDelta.y != size.y) rect->sizeDelta = size;
    // The bubble stands on its follower's point and grows upwards: keep all of it on the screen.
    if (relativeText) {
        relativeText->keepOnScreen = true;
        // It stands left of its point, its tail on the right; the pause corner and the top rows stay free.
        relativeText->extentLeft = size.x + 10;
        relativeText->extentRight = PAUSE_CORNER_CLEARANCE;
        relativeText->extentBelow = size.y / 2 + 10;
        relativeText->extentAbove = size.y / 2 + TOP_ROWS_CLEARANCE;
    }
    if (auto* textRect = textBox->GetComponent<RectTransform>())
        textRect->sizeDelta = size - Vector2{120, 120};
}
