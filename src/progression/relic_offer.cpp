/*
 * Draws up to three relics from a copy of the pool, erasing each pick from the copy so that no
 * pool entry is drawn twice.
 */
#include "progression/relic_offer.h"

#include <cstddef>

#include "platform/random.h"

std::vector<Relic> DrawRelicOffer(const std::vector<Relic>& pool) {
    std::vector<Relic> working = pool;
    std::vector<Relic> result;
    for (int k = 0; k < 3 && !working.empty(); ++k) {
        int i = platform::Random::Range(0, static_cast<int>(working.size()));
        result.push_back(working[static_cast<size_t>(i)]);
        working.erase(working.begin() + i);
    }
    return result;
}
