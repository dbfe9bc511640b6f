/*
 * Shows a short-lived label that pops in, rises and fades, then hands itself back for reuse.
 * Initialize stops the last run's tweens, restyles the label, stacks it above its neighbours and
 * starts three new tweens; the end of the rise calls SendToPool. The root object carries the world
 * position and the child label carries the rise, so the two movements never overwrite each other.
 * A static table of running texts, shared by all instances, is what stacking searches, so a text
 * must leave it when it is pooled or destroyed.
 */
#include "presentation/floating_damage_text.h"

#include <cmath>

#include "core/language_manager.h"
#include "core/palette.h"
#include "enemies/pool_manager.h"
#include "platform/random.h"
#include "presentation/sound_manager.h"

using namespace platform;

namespace {
constexpr float SIZE_UNIT = 0.1f;  // world units per font-size step
// Both tables are indexed by hit type and must keep the same order; type 3, for example, gives 5 *
// 0.1 = 0.5 world units.
const float FONT_SIZES[FloatingDamageText::HIT_TYPE_COUNT] = {3, 4, 4, 5, 5, 3};
constexpr Color HIT_COLORS[FloatingDamageText::HIT_TYPE_COUNT] = {
    palette::DAMAGE_NORMAL,        palette::DAMAGE_CRIT,         palette::DAMAGE_HEADSHOT,
    palette::DAMAGE_CRIT_HEADSHOT, palette::DAMAGE_INSTANT_KILL, palette::STAMINA_WARNING};
}  // namespace

Color FloatingDamageText::HitColor(int hitType) {
    // Out-of-range types fall back to the nearest end of the table: -1 reads entry 0 and 9 reads
    // entry 5.
    return HIT_COLORS[std::clamp(hitType, 0, HIT_TYPE_COUNT - 1)];
}

float FloatingDamageText::FontSize(int hitType) {
    return FONT_SIZES[std::clamp(hitType, 0, HIT_TYPE_COUNT - 1)] * SIZE_UNIT;
}

void FloatingDamageText::Initialize(int hitType) {
    hitType = std::clamp(hitType, 0, HIT_TYPE_COUNT - 1);
    // A reused text may still hold handles from its last run; a leftover tween would fight the new
    // ones over the same fields.
    scaleTween.Kill();
    posTween.Kill();
    alphaTween.Kill();
    text->fontSize = FontSize(hitType);
    // Only these two types set their own wording; for types 0 to 3 the text stays as the caller
    // set it. Without a language manager the key itself is shown.
    if (hitType == 4 || hitType == 5) {
        const char* key = hitType == 4 ? "over9000" : "staminaWarning";
        text->text = LanguageManager::instance ? LanguageManager::instance->GetString(key) : key;
        // Only the stamina notice sounds; an instant kill's text is silent.
        if (hitType == 5 && SoundManager::instance) SoundManager::instance->PlayNotEnoughStamina();
    }
    // Assigning the whole colour also replaces the alpha that the previous fade lowered.
    text->style.color = colors[hitType];
    StackAboveRecent(text->fontSize);
    Transform* t = &text->transform();
    t->localScale = {0.5f, 0.5f, 1};
    // The last rise left the label raised, so it goes back to the root's height before the new
    // rise reads its starting value.
    t->localPosition.y = 0;
    TextRenderer* label = text;
    scaleTween =
        TweenTo([t] { return t->localScale; }, [t](Vector3 v) { t->localScale = v; }, Vector3{1, 1, 1}, 0.1f);
    float rise = EffectRandom::Range(0.8f, 1.2f);
    // The rise decides the lifetime: it takes 0.8 to 1.2 seconds, and LIFETIME matches the
    // longest. The fade ends at 1.0 second, so a quick rise can finish first and SendToPool then
    // cuts the fade short.
    posTween =
        TweenTo([t] { return t->localPosition.y; }, [t](float y) { t->localPosition.y = y; }, 0.3f, rise)
            .OnComplete([this] { SendToPool(); });
    alphaTween = TweenTo([label] { return label->style.color.a; },
                         [label](float a) { label->style.color.a = a; }, 0.0f, 0.5f)
                     .SetDelay(0.5f);
}

void FloatingDamageText::StackAboveRecent(float size) {
    startTime = Time::time;
    Transform& me = transform();
    Vector3 at = me.position();
    // Each pass moves up one line past any text still on screen that it would cover, measured where that
    // text has risen to; a few passes settle a burst. The line is generous because texts rise at slightly
    // different speeds.
    for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (FloatingDamageText* other : live) {
            // A negative start time marks a text that is not running.
            if (!other || other == this || other->startTime < 0 || Time::time - other->startTime > LIFETIME)
                continue;
            Vector3 o = other->text ? other->text->transform().position() : other->transform().position();
            const float line = std::max(size, other->text ? other->text->fontSize : size) * LINE_HEIGHT;
            if (std::abs(o.x - at.x) < STACK_WIDTH && std::abs(o.y - at.y) < line) {
                // Two texts of size 0.4 need 0.4 * 1.5 = 0.6 between them, so a second one at
                // height 2 moves to 2.6. The comparison is strict, so a text exactly one line away
                // counts as clear.
                at.y = o.y + line;
                moved = true;
            }
        }
        if (!moved) break;
    }
    me.SetPosition(at);
    // A text already in the table keeps its slot, so it is never listed twice. When all slots are
    // taken it still plays, but later texts do not stack above it.
    for (FloatingDamageText*& slot : live)
        if (slot == this) return;
    for (FloatingDamageText*& slot : live)
        if (!slot) {
            slot = this;
            return;
        }
}

void FloatingDamageText::OnDestroy() {
    // The table holds plain pointers, so a destroyed text must be removed or the next stacking
    // pass would read freed memory.
    for (FloatingDamageText*& slot : live)
        if (slot == this) slot = nullptr;
}

void FloatingDamageText::SendToPool() {
    // The text leaves the table before it is pooled, so an idle one no longer pushes new texts
    // upwards.
    startTime = -1;
    for (FloatingDamageText*& slot : live)
        if (slot == this) slot = nullptr;
    scaleTween.Kill();
    alphaTween.Kill();
    if (PoolManager::instance)
        PoolManager::instance->DestroyFloatingDamageText(this);
    else
        gameObject->SetActive(false);
}

FloatingDamageText* CreateFloatingDamageTextObject(Vector3 position, float rotation) {
    GameObject* obj = GameObject::Create("FloatingDamageText");
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    GameObject* label = GameObject::Create("Text", &obj->transform);
    auto* tr = label->AddComponent<TextRenderer>();
    tr->SetSortingLayer("Overlay");
    tr->style.bold = true;
    tr->style.outline = true;
    tr->style.outlineColor = palette::DAMAGE_OUTLINE;
    tr->keepInView = true;  // the stamina warning over the archer at the screen's left edge
    // Initialize uses the label without a null check, so it is wired here together with the
    // colours.
    return obj->AddComponentWith<FloatingDamageText>([&](FloatingDamageText& f) {
        f.text = tr;
        for (int hitType = 0; hitType < FloatingDamageText::HIT_TYPE_COUNT; ++hitType)
            f.colors[hitType] = FloatingDamageText::HitColor(hitType);
    });
}
