/*
 * Lays out a bar chart as coloured quads and text in one draw list, then renders it offscreen and
 * saves a PNG. SaveBarChart hands horizontal charts to SaveHorizontal and draws vertical ones
 * itself. Both take the scale from MaxValue and NiceStep, and both treat a maximum of 0 as an
 * empty chart, which keeps its axes and shows the reason. Text has to be measured before the
 * layout is fixed, because label widths decide the margins or the label rows.
 */
#include "app/study_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/log.h"

using namespace platform;

namespace {

const Color INK = Color(0.13f, 0.15f, 0.2f);
const Color GRID = Color(0.86f, 0.87f, 0.9f);
const Color SERIES[] = {Color(0.22f, 0.45f, 0.78f), Color(0.9f, 0.55f, 0.16f), Color(0.3f, 0.65f, 0.35f),
                        Color(0.75f, 0.25f, 0.3f)};

// Four corners shared by two triangles. The indices are offset by the base that Begin returns, so
// that quads appended one after another do not reuse each other's corners.
void Rect(DrawList& list, float x0, float y0, float x1, float y1, Color c) {
    int32_t base = list.Begin(DrawList::NO_TEXTURE);
    list.vertices.push_back({{x0, y0}, c, {}});
    list.vertices.push_back({{x1, y0}, c, {}});
    list.vertices.push_back({{x1, y1}, c, {}});
    list.vertices.push_back({{x0, y1}, c, {}});
    for (int32_t i : {0, 1, 2, 0, 2, 3}) list.indices.push_back(base + i);
    list.Close();
}

/// A round step for about five grid lines up to `top`.
double NiceStep(double top) {
    // Takes the first of 1, 2, 2.5, 5 and 10 times a power of ten that reaches a fifth of `top`.
    // For 1180: raw 236, power 100, step 250, and the axis then ends at 1250 with five steps.
    // `top` must be above 0 for the logarithm, which is why callers replace an empty maximum by 1.
    double raw = top / 5;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    // Reached when rounding in log10 or pow leaves `raw` a hair above the last multiple.
    return 10 * power;
}

// Whole numbers and values from 100 up print without decimals, others with two significant digits:
// 250 gives "250", 7.5 gives "7.5" and 0.25 gives "0.25".
std::string Number(double v) {
    char text[32];
    if (std::fabs(v) >= 100 || v == std::floor(v))
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.2g", v);
    return text;
}

double MaxValue(const BarChart& chart) {
    // Starting from 0 keeps negative values out, and values that are not finite count as 0, so one
    // bad number cannot stretch the axis. A result of 0 is what the callers take for an empty
    // chart.
    double maxValue = 0;
    for (const auto& s : chart.series)
        for (double v : s) maxValue = std::max(maxValue, std::isfinite(v) ? v : 0.0);
    // A bar of 0 with an interval above it (no wins in 30 runs) is a finding, not an empty chart.
    for (const auto& s : chart.intervals)
        for (const auto& i : s) maxValue = std::max(maxValue, std::isfinite(i.second) ? i.second : 0.0);
    return maxValue;
}

TextStyle Small() {
    TextStyle small;
    small.pixelSize = 16;
    small.color = INK;
    small.richText = false;
    return small;
}

/// One row per label, its name at the left, bars running right; the legend and the value axis's title
/// under the axis.
bool SaveHorizontal(const BarChart& chart, const std::string& path, int width, int minHeight = 0) {
    const size_t groups = chart.labels.size();
    const size_t seriesCount = std::max<size_t>(1, chart.series.size());
    // A row holds its bars plus 10 pixels of gap, split 5 above and 5 below by `y0`. Two series
    // make a row of 38 pixels, so ten labels need 380 pixels of plot area.
    const float barHeight = 14, rowHeight = barHeight * static_cast<float>(seriesCount) + 10;
    const float top = 96;
    // An empty chart keeps a plot area tall enough for the sentence that says why.
    const float area = std::max(rowHeight * static_cast<float>(groups), 160.0f);
    const int height = std::max(minHeight, static_cast<int>(top + area + 110));
    auto gfx = Graphics::Offscreen(width, height);
    if (!gfx) return false;
    const float w = static_cast<float>(width);
    const TextStyle small = Small();
    float widest = 0;
    for (const auto& label : chart.labels) widest = std::max(widest, gfx->MeasureText(label, small).x);
    // The name column fits the widest label but stops at half the image, so that long names leave
    // room for the bars.
    const float left = std::min(widest + 24, w / 2), right = w - 40;
    const float bottom = top + area;
    double maxValue = MaxValue(chart);
    const bool empty = maxValue <= 0;
    if (empty) maxValue = 1;
    const double step = NiceStep(maxValue);
    const double axisEnd = std::ceil(maxValue / step) * step;
    auto xOf = [&](double v) { return left + static_cast<float>(v / axisEnd) * (right - left); };

    DrawList list;
    TextStyle heading = small;
    heading.pixelSize = 26;
    heading.bold = true;
    gfx->AppendText(list, chart.title, 0, 12, w, 40, heading);
    TextStyle leftText = small;
    leftText.align = TextAlign::Left;
    if (!chart.xLabel.empty()) gfx->AppendText(list, chart.xLabel, 10, top - 30, left, 20, leftText);
    // `v` gathers rounding error as it is added up; the half step of slack keeps the last grid
    // line without letting one more through. An empty chart labels just the 0, as its scale of 1
    // is a placeholder.
    for (double v = 0; v <= axisEnd + step / 2; v += step) {
        const float x = xOf(v);
        Rect(list, x - 0.5f, top, x + 0.5f, bottom, GRID);
        if (!empty || v == 0) gfx->AppendText(list, Number(v), x - 40, bottom + 6, 80, 20, small);
    }
    gfx->AppendText(list, chart.yLabel, left, bottom + 30, right - left, 20, small);
    TextStyle labelText = small;
    labelText.align = TextAlign::Right;
    for (size_t g = 0; g < groups; ++g) {
        const float y0 = top + rowHeight * static_cast<float>(g) + 5;
        gfx->AppendText(list, chart.labels[g], 0, y0 + barHeight * static_cast<float>(seriesCount) / 2 - 9,
                        left - 10, 20, labelText);
        for (size_t s = 0; s < chart.series.size(); ++s) {
            double v = g < chart.series[s].size() ? chart.series[s][g] : 0;
            if (!std::isfinite(v) || v <= 0) continue;
            const float y = y0 + barHeight * static_cast<float>(s);
            Rect(list, left, y, xOf(v), y + barHeight - 1, SERIES[s % std::size(SERIES)]);
        }
    }
    Rect(list, left - 1.5f, top, left, bottom, INK);
    Rect(list, left, bottom, right, bottom + 1.5f, INK);
    if (chart.seriesNames.size() > 1 || (chart.seriesNames.size() == 1 && !chart.seriesNames[0].empty())) {
        float x = left;
        for (size_t s = 0; s < chart.seriesNames.size(); ++s) {
            Rect(list, x, bottom + 66, x + 16, bottom + 82, SERIES[s % std::size(SERIES)]);
            Vector2 size = gfx->MeasureText(chart.seriesNames[s], leftText);
            gfx->AppendText(list, chart.seriesNames[s], x + 22, bottom + 62, size.x + 4, 24, leftText);
            // 16 pixels of swatch and 6 of gap make the 22; another 30 separate one legend entry
            // from the next.
            x += 22 + size.x + 30;
        }
    }
    if (empty) {
        TextStyle note = small;
        note.pixelSize = 22;
        gfx->AppendText(list, "Empty: " + chart.emptyReason, left, (top + bottom) / 2 - 14, right - left, 30,
                        note);
    }
    // Nothing has been rendered yet: the calls above filled the list. Clearing has to come before
    // Draw, or it would wipe the chart.
    gfx->Clear(Color(0.98f, 0.98f, 0.97f));
    gfx->Draw(list);
    return gfx->SavePng(path);
}

}  // namespace

bool SaveBarChart(const BarChart& chart, const std::string& path, int width, int height) {
    if (chart.horizontal) return SaveHorizontal(chart, path, width);
    auto gfx = Graphics::Offscreen(width, height);
    if (!gfx) return false;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const bool legendShown =
        chart.seriesNames.size() > 1 || (chart.seriesNames.size() == 1 && !chart.seriesNames[0].empty());
    // Room under the axis: the labels (one or two rows), the axis title, the legend.
    const float left = 90, right = w - 30, top = 70;
    // The plot ends higher when an axis title or a legend needs room below: at height 600 with a
    // title and no legend, at 600 - 80 - 26 = 494.
    const float bottom = h - 80 - (chart.xLabel.empty() ? 0.0f : 26.0f) - (legendShown ? 10.0f : 0.0f);
    double maxValue = MaxValue(chart);
    const bool empty = maxValue <= 0;
    if (maxValue <= 0) maxValue = 1;
    const double step = NiceStep(maxValue);
    const double axisTop = std::ceil(maxValue / step) * step;
    // Image y grows downwards, so a value of 0 maps to `bottom` and `axisTop` maps to `top`.
    auto yOf = [&](double v) { return bottom - static_cast<float>(v / axisTop) * (bottom - top); };

    DrawList list;
    TextStyle small;
    small.pixelSize = 16;
    small.color = INK;
    small.richText = false;
    TextStyle heading = small;
    heading.pixelSize = 26;
    heading.bold = true;
    gfx->AppendText(list, chart.title, 0, 12, w, 40, heading);
    TextStyle yText = small;
    yText.align = TextAlign::Right;
    for (double v = 0; v <= axisTop + step / 2; v += step) {
        float y = yOf(v);
        Rect(list, left, y - 0.5f, right, y + 0.5f, GRID);
        if (!empty || v == 0) gfx->AppendText(list, Number(v), 0, y - 10, left - 8, 20, yText);
    }
    TextStyle axisName = small;
    axisName.align = TextAlign::Left;
    gfx->AppendText(list, chart.yLabel, left, top - 30, w - left, 20, axisName);

    const size_t groups = chart.labels.size();
    const size_t seriesCount = std::max<size_t>(1, chart.series.size());
    const float groupWidth = groups ? (right - left) / static_cast<float>(groups) : 0;
    // Bars share the middle 80 % of a group; the 10 % left free on either side separates it from
    // its neighbours.
    const float barWidth = groupWidth * 0.8f / static_cast<float>(seriesCount);
    // Labels wider than their group take turns on two rows (the legend's place, when there is none);
    // when even that would overlap, they thin out.
    float widest = 0;
    for (const auto& label : chart.labels) widest = std::max(widest, gfx->MeasureText(label, small).x);
    const float room = widest + 12;  // a label and the gap to its neighbour
    // At width 1200, 20 labels get 54 pixels each. If the widest is 60, room is 72: without a
    // legend that fits two staggered rows (at most 108), with one labelEvery becomes ceil(72 / 54)
    // = 2 and every second label is drawn. The floor of 1 avoids dividing by zero when there are
    // no groups.
    const bool twoRows = !legendShown && room > groupWidth && room <= 2 * groupWidth;
    const size_t labelEvery =
        twoRows ? 1 : std::max<size_t>(1, static_cast<size_t>(std::ceil(room / std::max(groupWidth, 1.0f))));
    for (size_t g = 0; g < groups; ++g) {
        float x = left + groupWidth * static_cast<float>(g) + groupWidth * 0.1f;
        for (size_t s = 0; s < chart.series.size(); ++s) {
            double v = g < chart.series[s].size() ? chart.series[s][g] : 0;
            if (!std::isfinite(v) || v <= 0) continue;
            float x0 = x + barWidth * static_cast<float>(s);
            Rect(list, x0, yOf(v), x0 + barWidth - 1, bottom, SERIES[s % std::size(SERIES)]);
        }
        // A loop of its own, because the one above skips bars of 0, and those still need their
        // interval drawn.
        for (size_t s = 0; s < chart.intervals.size() && s < chart.series.size(); ++s) {
            if (g >= chart.intervals[s].size() || g >= chart.series[s].size()) continue;
            auto [lo, hi] = chart.intervals[s][g];
            if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo) continue;
            const float mid = x + barWidth * (static_cast<float>(s) + 0.5f);
            const float cap = std::min(8.0f, barWidth * 0.3f);
            // The low end is held at 0 so that the line does not run below the axis; the caps are
            // placed with the same clamp.
            Rect(list, mid - 1, yOf(hi), mid + 1, yOf(std::max(lo, 0.0)), INK);
            Rect(list, mid - cap, yOf(hi) - 1, mid + cap, yOf(hi) + 1, INK);
            Rect(list, mid - cap, yOf(std::max(lo, 0.0)) - 1, mid + cap, yOf(std::max(lo, 0.0)) + 1, INK);
        }
        if (g % labelEvery == 0) {
            const float row = twoRows && g % 2 == 1 ? 26.0f : 0.0f;
            const float centre = left + groupWidth * (static_cast<float>(g) + 0.5f);
            // Each box is as wide as the widest label and centred on its group, so short and long
            // names line up alike.
            gfx->AppendText(list, chart.labels[g], centre - widest / 2 - 4, bottom + 8 + row, widest + 8, 24,
                            small);
        }
    }
    Rect(list, left, bottom, right, bottom + 1.5f, INK);
    if (!chart.xLabel.empty()) {
        // A second row of labels pushes the axis title down by another 26 pixels.
        const float rows = twoRows ? 52.0f : 26.0f;
        gfx->AppendText(list, chart.xLabel, left, bottom + 10 + rows, right - left, 22, small);
    }
    if (empty) {
        TextStyle note = small;
        note.pixelSize = 22;
        gfx->AppendText(list, "Empty: " + chart.emptyReason, left, (top + bottom) / 2 - 14, right - left, 30,
                        note);
    }
    Rect(list, left - 1.5f, top, left, bottom, INK);
    if (legendShown) {
        float x = left + 10;
        TextStyle legend = small;
        legend.align = TextAlign::Left;
        for (size_t s = 0; s < chart.seriesNames.size(); ++s) {
            Rect(list, x, h - 32, x + 16, h - 16, SERIES[s % std::size(SERIES)]);
            Vector2 size = gfx->MeasureText(chart.seriesNames[s], legend);
            gfx->AppendText(list, chart.seriesNames[s], x + 22, h - 36, size.x + 4, 24, legend);
            x += 22 + size.x + 30;
        }
    }
    gfx->Clear(Color(0.98f, 0.98f, 0.97f));
    gfx->Draw(list);
    if (!gfx->SavePng(path)) return false;
    return true;
}
