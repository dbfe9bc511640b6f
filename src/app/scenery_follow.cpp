/*
 * Copies only the target's world x, leaving height and depth alone.
 */
#include "app/scenery_follow.h"

void SceneryFollow::LateUpdate() {
    if (!target) return;
    platform::Vector3 p = transform().position();
    p.x = target->position().x;
    transform().SetPosition(p);
}
