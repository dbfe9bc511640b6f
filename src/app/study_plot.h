#pragma once
// Bar charts of a balance study, drawn by the game's own software renderer and fonts into PNG files.
#include <string>
#include <utility>
#include <vector>

struct BarChart {
    std::string title;
    std::string yLabel;
    /// One label under each group of bars.
    std::vector<std::string> labels;
    /// One series per colour; each holds a value for every label.
    std::vector<std::vector<double>> series;
    /// The legend's names, one per series (no legend for a single unnamed series).
    std::vector<std::string> seriesNames;
    /// The title under the labels.
    std::string xLabel;
    /// Per series, optionally, a (low, high) interval drawn as a line over each bar.
    std::vector<std::vector<std::pair<double, double>>> intervals;
    /// Said in the middle of the chart when no bar has a value above 0.
    std::string emptyReason = "nothing to show";
    /// Bars run left to right, one row per label (long names, many of them); the image grows to fit.
    bool horizontal = false;
};

/// Draws `chart` into a `width` × `height` PNG at `path` (a horizontal chart is as tall as its rows
/// need); false (and logged) when it cannot be written.
bool SaveBarChart(const BarChart& chart, const std::string& path, int width = 1200, int height = 600);
