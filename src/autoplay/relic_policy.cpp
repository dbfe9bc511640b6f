/*
 * Turns a policy's text into a RelicPolicy and back, and uses that policy to pick a slot of an
 * offer. Choose scores relics by Value for the greedy kind and by Rank for the fixed kind, walking
 * the offer from left to right. The random kind skips the scoring and takes one draw from the
 * caller's generator.
 */
#include "autoplay/relic_policy.h"

#include "progression/relic_catalogue.h"

namespace {

// The first match counts, so a repeated name keeps its earlier place. With the list {A, B}, A
// gives 0, B gives 1 and every other relic gives 2, behind all listed ones.
int Rank(const std::vector<Relic>& list, Relic relic) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == relic) return static_cast<int>(i);
    return static_cast<int>(list.size());
}

}  // namespace

int RelicPolicy::Value(Relic relic) {
    const RelicDefinition* row = FindRelicDefinition(relic);
    return row ? row->autoplayValue : 1;
}

std::optional<RelicPolicy> RelicPolicy::Parse(std::string_view text, std::string& error) {
    RelicPolicy p;
    if (text == "random") {
        p.kind = RelicPolicyKind::Random;
        return p;
    }
    if (text == "greedy") return p;
    constexpr std::string_view FIXED = "fixed:";
    if (!text.starts_with(FIXED)) {
        error = "the relic policy is random, greedy or fixed:NAME,NAME,... (got '" + std::string(text) + "')";
        return std::nullopt;
    }
    p.kind = RelicPolicyKind::Fixed;
    std::string_view rest = text.substr(FIXED.size());
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view name = rest.substr(0, comma);
        auto relic = RelicFromName(name);
        if (!relic) {
            error = "no relic is named '" + std::string(name) + "'";
            return std::nullopt;
        }
        p.preference.push_back(*relic);
        // A trailing comma leaves an empty rest and ends the loop, so "fixed:A," reads the same as
        // "fixed:A".
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (p.preference.empty()) {
        error = "the fixed relic policy needs at least one relic name";
        return std::nullopt;
    }
    return p;
}

std::string RelicPolicy::ToString() const {
    if (kind == RelicPolicyKind::Random) return "random";
    if (kind == RelicPolicyKind::Greedy) return "greedy";
    std::string s = "fixed:";
    for (size_t i = 0; i < preference.size(); ++i) {
        if (i) s += ',';
        s += RelicName(preference[i]);
    }
    return s;
}

int RelicPolicy::Choose(std::span<const Relic> offer, std::mt19937_64& rng) const {
    if (offer.empty()) return 0;
    const int n = static_cast<int>(offer.size());
    if (kind == RelicPolicyKind::Random) return static_cast<int>(rng() % static_cast<uint64_t>(n));
    int pick = 0;
    for (int i = 1; i < n; ++i) {
        Relic a = offer[static_cast<size_t>(i)], b = offer[static_cast<size_t>(pick)];
        bool better =
            kind == RelicPolicyKind::Greedy ? Value(a) > Value(b) : Rank(preference, a) < Rank(preference, b);
        // The comparison is strict, so a tie keeps the slot further left: greedy values 3, 5, 5
        // give slot 1.
        if (better) pick = i;
    }
    return pick;
}
