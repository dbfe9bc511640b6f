// The relic policies read as a designer writes them and pick the slot their rule names.
#include "autoplay/relic_policy.h"

#include <gtest/gtest.h>

#include <set>

// Takes RelicPolicy from text to choice. Parse turns a string into an optional policy and fills
// the error string when it refuses; Choose takes an offer and a random generator and returns an
// index into that offer. Tables cover parsing and the two fixed rules, and a pair of equally
// seeded generators covers the random one.
TEST(RelicPolicy, ParsesWhatADesignerWritesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        RelicPolicyKind kind;
        // Expected length of the preference list: 0 for random and greedy, 3 for
        // "fixed:PIERCE,MULTI_ARROW,EXPLOSION".
        size_t listed;
    } cases[] = {
        {"random", true, RelicPolicyKind::Random, 0},
        {"greedy", true, RelicPolicyKind::Greedy, 0},
        {"fixed:PIERCE", true, RelicPolicyKind::Fixed, 1},
        {"fixed:PIERCE,MULTI_ARROW,EXPLOSION", true, RelicPolicyKind::Fixed, 3},
        {"fixed:", false, {}, 0},
        {"fixed:PIERCE,NO_SUCH_RELIC", false, {}, 0},
        {"Greedy", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        auto p = RelicPolicy::Parse(c.text, error);
        // An assertion rather than an expectation, because the lines below dereference p and must
        // not run on an empty optional.
        ASSERT_EQ(p.has_value(), c.ok) << "'" << c.text << "'";
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << "'" << c.text << "' is refused with a reason";
            continue;
        }
        EXPECT_EQ(p->kind, c.kind) << c.text;
        EXPECT_EQ(p->preference.size(), c.listed) << c.text;
        EXPECT_EQ(p->ToString(), c.text) << "written back as read";
    }
}

TEST(RelicPolicy, PicksTheSlotItsRuleNames) {
    std::string error;
    const RelicPolicy greedy = *RelicPolicy::Parse("greedy", error);
    const RelicPolicy fixed = *RelicPolicy::Parse("fixed:FROST_ARROW,PIERCE", error);
    // For a fixed policy the order of its own list decides, not the order of the offer:
    // FROST_ARROW in slot 2 beats PIERCE in slot 0. An empty offer also gives 0, so 0 alone does
    // not prove that a relic was there.
    struct Case {
        const RelicPolicy* policy;
        std::vector<Relic> offer;
        int slot;
    } cases[] = {
        {&greedy, {Relic::MARATHONER, Relic::SHIELD_BREAKER, Relic::PIERCE}, 1},
        {&greedy, {Relic::DAMAGE_BOOST, Relic::ACROBAT, Relic::MULTI_ARROW}, 2},
        {&greedy, {Relic::ACROBAT, Relic::MARATHONER, Relic::ANTIGRAVITY}, 0},  // ties keep the leftmost
        {&fixed, {Relic::PIERCE, Relic::SHIELD_BREAKER, Relic::FROST_ARROW}, 2},
        {&fixed, {Relic::SHIELD_BREAKER, Relic::PIERCE, Relic::MULTI_ARROW}, 1},
        {&fixed, {Relic::SHIELD_BREAKER, Relic::MULTI_ARROW, Relic::ACROBAT}, 0},  // nothing listed
        {&greedy, {}, 0},
    };
    std::mt19937_64 rng(7);
    for (const auto& c : cases)
        EXPECT_EQ(c.policy->Choose(c.offer, rng), c.slot) << c.policy->ToString() << " of " << c.offer.size();
}

TEST(RelicPolicy, RandomPicksEverySlotAndRepeatsWithItsSeed) {
    std::string error;
    const RelicPolicy random = *RelicPolicy::Parse("random", error);
    const std::vector<Relic> offer{Relic::PIERCE, Relic::ACROBAT, Relic::GIANT};
    std::mt19937_64 a(3), b(3);
    std::set<int> seen;
    // With three equally likely slots, the chance that 60 draws miss one is about 3 * (2/3)^60,
    // under one in a billion, and the fixed seed makes each run the same.
    for (int i = 0; i < 60; ++i) {
        int pick = random.Choose(offer, a);
        EXPECT_EQ(pick, random.Choose(offer, b));
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, 3);
        seen.insert(pick);
    }
    EXPECT_EQ(seen.size(), 3u);
}
