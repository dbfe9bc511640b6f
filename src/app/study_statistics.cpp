/*
 * Puts error margins on a study's figures and tests counts against stated shares. Proportions and
 * means get closed-form intervals, while ratios of sums are resampled: parts are drawn with
 * replacement, each round yields one ratio, and Percentiles cuts the tails off the sorted results.
 * The goodness-of-fit test turns its statistic into a p-value through UpperGammaQ. Nothing is kept
 * between calls, since each bootstrap starts its own Draws from the seed it is given, so equal
 * input gives equal output.
 */
#include "app/study_statistics.h"

#include <algorithm>
#include <cmath>

namespace {

/// splitmix64, a small seeded generator of its own: a study's intervals never touch the game's streams.
struct Draws {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
};

// Sorts the caller's samples in place and interpolates between neighbours. With 2000 samples the
// low end sits at 0.025 * 1999 = 49.975, which is 2.5 % of sample 49 and 97.5 % of sample 50.
Interval Percentiles(std::vector<double>& samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        double pos = q * static_cast<double>(samples.size() - 1);
        size_t i = static_cast<size_t>(pos);
        double f = pos - static_cast<double>(i);
        return i + 1 < samples.size() ? samples[i] * (1 - f) + samples[i + 1] * f : samples[i];
    };
    return {at(0.025), at(0.975)};
}

/// Regularised upper incomplete gamma Q(a, x), by series or continued fraction.
double UpperGammaQ(double a, double x) {
    if (x <= 0) return 1;
    const double lnPrefix = -x + a * std::log(x) - std::lgamma(a);
    // The series converges quickly for small x and yields the lower part, hence the 1 - sum; from
    // a + 1 upward the continued fraction converges better and gives Q directly.
    if (x < a + 1) {
        double sum = 1 / a, term = sum;
        for (int n = 1; n < 500; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
        }
        return std::max(0.0, 1 - sum * std::exp(lnPrefix));
    }
    // Lentz's continued fraction.
    double b = x + 1 - a, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 500; ++i) {
        double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // Keeps the division below, and the one by c in the next round, away from zero.
        if (std::fabs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15) break;
    }
    return std::exp(lnPrefix) * h;
}

}  // namespace

Interval WilsonInterval(int64_t successes, int64_t trials, double z) {
    if (trials <= 0) return {0, 1};
    const double n = static_cast<double>(trials);
    const double p = std::clamp(static_cast<double>(successes) / n, 0.0, 1.0);
    const double z2 = z * z;
    // The centre is pulled towards one half, so extreme counts still get a width: 0 of 10 at z =
    // 1.96 gives about 0.139 ± 0.139, that is 0 to 0.28.
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Interval NormalMeanInterval(const std::vector<double>& values, double z) {
    if (values.empty()) return {};
    double mean = 0;
    for (double v : values) mean += v;
    mean /= static_cast<double>(values.size());
    if (values.size() < 2) return {mean, mean};
    double ss = 0;
    for (double v : values) ss += (v - mean) * (v - mean);
    // Divides by n - 1, which is why a single value has returned above.
    const double sd = std::sqrt(ss / static_cast<double>(values.size() - 1));
    const double half = z * sd / std::sqrt(static_cast<double>(values.size()));
    return {mean - half, mean + half};
}

double Ratio(const std::vector<RatioPart>& parts) {
    double num = 0, den = 0;
    for (const auto& p : parts) {
        num += p.numerator;
        den += p.denominator;
    }
    return den > 0 ? num / den : 0;
}

Interval BootstrapRatio(const std::vector<RatioPart>& parts, int resamples, uint64_t seed) {
    if (parts.empty()) return {};
    Draws draws{seed};
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(resamples));
    for (int r = 0; r < resamples; ++r) {
        double num = 0, den = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto& p = parts[draws.Below(parts.size())];
            num += p.numerator;
            den += p.denominator;
        }
        // A round that drew nothing countable has no ratio and is dropped, so there may be fewer
        // samples than resamples.
        if (den > 0) samples.push_back(num / den);
    }
    return Percentiles(samples);
}

Interval BootstrapPairedDifference(const std::vector<RatioPart>& a, const std::vector<RatioPart>& b,
                                   int resamples, uint64_t seed) {
    const size_t n = std::min(a.size(), b.size());
    if (n == 0) return {};
    Draws draws{seed};
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(resamples));
    for (int r = 0; r < resamples; ++r) {
        double an = 0, ad = 0, bn = 0, bd = 0;
        for (size_t i = 0; i < n; ++i) {
            // One index serves both sides, which keeps a player's two results together and lets
            // the variation they share cancel out.
            size_t k = draws.Below(n);
            an += a[k].numerator;
            ad += a[k].denominator;
            bn += b[k].numerator;
            bd += b[k].denominator;
        }
        if (ad > 0 && bd > 0) samples.push_back(bn / bd - an / ad);
    }
    return Percentiles(samples);
}

double ChiSquareGoodnessOfFitP(const std::vector<int64_t>& observed, const std::vector<double>& expected) {
    const size_t k = std::min(observed.size(), expected.size());
    double total = 0;
    for (size_t i = 0; i < k; ++i) total += static_cast<double>(observed[i]);
    if (k < 2 || total <= 0) return 1;
    double chi = 0;
    for (size_t i = 0; i < k; ++i) {
        double e = expected[i] * total;
        if (e <= 0) continue;
        double d = static_cast<double>(observed[i]) - e;
        chi += d * d / e;
    }
    // Counts of 60 and 40 against equal shares give 100/50 + 100/50 = 4, so Q(0.5, 2), a p-value
    // of about 0.046.
    return UpperGammaQ(static_cast<double>(k - 1) / 2, chi / 2);
}
