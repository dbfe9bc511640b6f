/*
 * Turns an arrow's strike into its owner's explosion, or nothing without an owner.
 */
#include "enemies/bomb.h"

#include "enemies/kamikaze.h"

void Bomb::Explode() {
    if (owner) owner->Explode();
}

void Bomb::OnStruckByArrow(Arrow&) {
    Explode();
}
