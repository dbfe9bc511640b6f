#include "combat/arrow.h"
#include "enemies/enemy.h"

void Arrow::RollExplosion() {}
void Arrow::Explode() {}
std::vector<Enemy*> Arrow::GetEnemiesInRadius(double) const {
    return {};
}
void Arrow::RollChainLightning(Part*, double) {}
platform::Routine Arrow::ProcChainLightning(Part*, double) {
    co_return;
}
void Arrow::ApplyStatusEffects(Enemy*, Part*, double) {}
