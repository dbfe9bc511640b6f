#pragma once
// How the autoplay player picks one relic of an offer of three: at random, greedily by the relics' values
// in the catalogue, or by a fixed list of preferences (earlier is better; unlisted relics come last, left
// first).
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progression/relic.h"

enum class RelicPolicyKind { Random, Greedy, Fixed };

struct RelicPolicy {
    RelicPolicyKind kind = RelicPolicyKind::Greedy;
    /// The preference list of the fixed policy.
    std::vector<Relic> preference;

    /// "random", "greedy", or "fixed:NAME,NAME,..." (relic names as in the catalogue); none when malformed,
    /// with `error` saying why.
    static std::optional<RelicPolicy> Parse(std::string_view text, std::string& error);
    /// The policy written the way Parse reads it.
    std::string ToString() const;
    /// The slot (0 .. offer.size() - 1) to take; 0 for an empty offer. Only the random policy draws from
    /// `rng`.
    int Choose(std::span<const Relic> offer, std::mt19937_64& rng) const;
    /// The greedy policy's value of a relic, as its catalogue row gives it (1 for values out of range).
    static int Value(Relic relic);
};
