#pragma once
// How sure a balance study is: 95 % intervals for proportions and means, paired differences between two
// tunings played on the same careers, and a goodness-of-fit test of drop shares against stated odds.
#include <cstdint>
#include <vector>

struct Interval {
    double low = 0, high = 0;
    /// True when `value` lies within [low, high].
    bool Contains(double value) const { return low <= value && value <= high; }
};

/// Wilson's score interval of `successes` out of `trials` at `z` standard deviations (1.96: 95 %);
/// [0, 1] when there are no trials.
Interval WilsonInterval(int64_t successes, int64_t trials, double z = 1.96);

/// The normal interval of the mean of `values`: mean ± z·s/√n; a point when there are fewer than two.
Interval NormalMeanInterval(const std::vector<double>& values, double z = 1.96);

/// One career's share of a figure that is a ratio of sums over careers (wins over runs, gold over runs).
struct RatioPart {
    double numerator = 0, denominator = 0;
};

/// Sum of numerators over sum of denominators; 0 when nothing was counted.
double Ratio(const std::vector<RatioPart>& parts);

/// Percentile bootstrap (95 %) of a ratio of sums, resampling careers `resamples` times with a fixed seed,
/// so the same study always reports the same interval.
Interval BootstrapRatio(const std::vector<RatioPart>& parts, int resamples = 2000, uint64_t seed = 1);

/// Percentile bootstrap (95 %) of Ratio(b) − Ratio(a) where career i of `a` and of `b` is the same player
/// (the same seed) under two tunings: careers are resampled in pairs. Both must be of one length.
Interval BootstrapPairedDifference(const std::vector<RatioPart>& a, const std::vector<RatioPart>& b,
                                   int resamples = 2000, uint64_t seed = 1);

/// Pearson's χ² goodness of fit of `observed` counts against `expected` shares (summing to 1, each > 0);
/// its p-value for χ² with (categories − 1) degrees of freedom. 1 when there is nothing to test.
double ChiSquareGoodnessOfFitP(const std::vector<int64_t>& observed, const std::vector<double>& expected);
