#include "combat/player_manager.h"

void PlayerManager::OnSceneLoaded() {
    // The bow's accuracy is recomputed here once the bow exists.
}
