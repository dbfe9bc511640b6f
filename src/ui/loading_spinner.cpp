/*
 * Draws a faint full ring with three arrow-headed arcs turning on it, working in canvas units and
 * converting to screen pixels at the end.
 */
#include "ui/loading_spinner.h"

#include "platform/input.h"
#include "platform/shapes.h"
#include "platform/time.h"

using namespace platform;

void LoadingSpinner::DrawUi(DrawList& list, Graphics&, const Rect& rect, float alpha) {
    // Static so its storage can be reused between draws; it must be cleared first or the old
    // shapes would pile up.
    static Mesh m;
    m.Clear();
    float r = std::min(rect.width, rect.height) * 0.5f;
    Vector2 c = rect.center();
    // Real time: the spinner turns while the game is frozen behind the mask.
    float spin = static_cast<float>(std::fmod(Time::unscaledTime * -240.0, 360.0));
    shapes::Ring(m, c, r * 0.78f, r * 0.86f, color.WithAlpha(0.25f), 0, 360, 40);
    for (int i = 0; i < 3; ++i) {
        // The arrows sit a third of a turn apart: with spin at 0 they start at 0, 120 and 240
        // degrees.
        float a = spin + i * 120.0f;
        shapes::Ring(m, c, r * 0.74f, r * 0.9f, color, a, 70, 12);
        Vector2 tip = c + Vector2::FromAngle(a) * (r * 0.82f);
        Vector2 dir = Vector2::FromAngle(a - 90);
        Vector2 side = Vector2::FromAngle(a) * (r * 0.16f);
        Vector2 head[] = {tip + dir * (r * 0.22f), tip + side, tip - side};
        shapes::Polygon(m, head, color);
    }
    float s = Canvas::ScaleFactor();
    // Scales to pixels and flips the y axis: at scale 2 on a screen 2160 high, (10, 20) becomes
    // (20, 2120).
    list.AddMesh(m, Color(1, 1, 1, alpha), [s](Vector2 p) {
        return Vector2{p.x * s, Screen::height - p.y * s};
    });
}
