/*
 * Sets up a player's relics at the start of a stage and draws relic offers. StartPlayerRelics
 * fills the pool before the replay, because ActivateRelic changes it, and decides on the phantom
 * blade last, once the picks are active.
 */
#include "progression/relic_run.h"

#include "combat/player_manager.h"
#include "enemies/phantom_sword.h"
#include "platform/random.h"
#include "save/save_load_manager.h"

void StartPlayerRelics(PlayerManager& player) {
    if (!player.availableRelicList.empty()) return;
    for (int r = 0; r < static_cast<int>(Relic::count); ++r)
        player.availableRelicList.push_back(static_cast<Relic>(r));
    if (!SaveLoadManager::instance) return;
    std::vector<Relic>& stored = SaveLoadManager::instance->playerData.relicList;
    // ActivateRelic writes to the stored list again, so the replay walks a copy and the list is
    // emptied first; otherwise the picks would double up.
    std::vector<Relic> picks = stored;
    stored.clear();
    for (Relic r : picks) player.ActivateRelic(r);
    if (player.phantomBlade && !player.HasRelic(Relic::ARTHURS_CROWN))
        player.phantomBlade->gameObject->SetActive(false);
}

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
