#include "combat/player_body.h"

#include "combat/character_body.h"
#include "combat/player_manager.h"

using namespace platform;

PlayerManager* BuildPlayer(Scene& scene) {
    GameObject* obj = scene.CreateObject("PlayerManager");
    obj->transform.localPosition = {PLAYER_START_X, 0, 0};
    return CreateCharacter<PlayerManager>(obj, {"Rigs/Archer", "Player"}, [](PlayerManager&) {});
}
