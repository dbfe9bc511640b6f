/*
 * Feeds selected game state into one running 64-bit hash, value by value in a fixed order. Since
 * each byte changes the value that the next one meets, reordering, adding or removing an Add call
 * changes the digest even for an identical run.
 */
#include "app/state_hash.h"

#include <string_view>

#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "save/save_load_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
// FNV-1a over the bytes of each value; floats go in by their bits, so no rounding hides a difference.
class Digest {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001B3ull;
    }
    // Hashes the object's own bytes, so it suits plain values without padding. A std::string would
    // land here and hash its internals, which is why text is passed as string_view.
    template <typename T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(std::string_view s) {
        // The length goes first, so "ab" then "c" differs from "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t value = 0xCBF29CE484222325ull;
};

void AddCharacter(Digest& d, Character& c) {
    Vector3 p = c.transform().position();
    d.Add(p.x);
    d.Add(p.y);
    d.Add(c.transform().rotation());
    d.Add(c.currentHp);
    d.Add(c.isDead);
    d.Add(c.sortingOrder);
    // Without a current track, an empty name and a zero time still go in.
    const TrackEntry* walk = c.skeletonAnimation ? c.skeletonAnimation->state.GetCurrent() : nullptr;
    d.Add(walk ? walk->Name() : std::string_view());
    d.Add(walk ? walk->trackTime : 0.0f);
}
}  // namespace

uint64_t RunStateHash() {
    Digest d;
    d.Add(Time::frameCount);
    d.Add(Random::GetState().s);
    if (PlayerManager* player = PlayerManager::instance) {
        AddCharacter(d, *player);
        d.Add(player->currentStamina);
        d.Add(player->currentState);
    }
    // Enemies are hashed in list order, so the same enemies in another order give another digest.
    if (SpawnManager* spawns = SpawnManager::instance)
        for (Enemy* e : spawns->enemyList)
            if (e && !e->isDead && e->gameObject->activeInHierarchy()) {
                d.Add(e->type);
                AddCharacter(d, *e);
            }
    if (SaveLoadManager* saves = SaveLoadManager::instance)
        for (const char* key : {SaveLoadManager::PLAYER_DATA_KEY, SaveLoadManager::PLAYER_ITEM_DATA_KEY,
                                SaveLoadManager::SETTINGS_DATA_KEY})
            d.Add(std::string_view(saves->store->GetString(key).value_or("")));
    return d.value;
}
