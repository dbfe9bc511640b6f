#pragma once
// Bar charts of a balance study, drawn by the game's own software renderer and fonts into PNG files.
#include <string>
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
};

/// Draws `chart` into a `width` × `height` PNG at `path`; false (and logged) when it cannot be written.
bool SaveBarChart(const BarChart& chart, const std::string& path, int width = 1200, int height = 600);
