// The player's side of the relics: whether an effect is active now, a pick with its immediate effect, and
// the invulnerability shield's cycle.
#include <algorithm>

#include "combat/bow.h"
#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/phantom_sword.h"
#include "platform/time.h"
#include "presentation/resource_bars.h"
#include "progression/relic_catalogue.h"
#include "save/save_load_manager.h"

using namespace platform;

// Holding the relic is not enough for the cases below: a failed condition answers false whatever
// the count. GetRelicCount skips these conditions.
bool PlayerManager::HasRelic(Relic relic) const {
    switch (relic) {
        case Relic::ADRENALINE_RUSH:
        case Relic::HEIGHTENED_SENSES:
        case Relic::SEE_RED:
            // These scale with missing health, so at full health they do nothing.
            if (maxHp > 0 && currentHp / maxHp == 1.0) return false;
            break;
        case Relic::STEADY_AIM:
            // A hit switches the effect off for 2 seconds: hit at time 10, it is back from 12. The
            // starting value of -1000 keeps it on before the first hit.
            if (Time::time < lastGotHitTime + 2.0f) return false;
            break;
        default:
            break;
    }
    auto i = static_cast<size_t>(relic);
    return i < relicList.size() && relicList[i] != 0;
}

void PlayerManager::ActivateRelic(Relic relic) {
    auto i = static_cast<size_t>(relic);
    if (i >= relicList.size()) return;
    // Raised before the listeners are told, so they receive the new total. The saved list gains
    // one entry per pick, duplicates included.
    int n = ++relicList[i];
    if (RunState* run = RunState::Published()) run->onRelicActivated.Notify(relic, n);
    if (SaveLoadManager::instance) SaveLoadManager::instance->playerData.relicList.push_back(relic);

    switch (relic) {
        case Relic::MULTI_ARROW:
            if (bow) bow->CalculateAccuracy(0);
            break;
        case Relic::ACCURACY:
            if (bow) bow->CalculateAccuracy(2);
            break;
        case Relic::GIANT: {
            // From 50 of 100 health one pick gives 70 of 120; a further pick would add 24, since
            // the share is taken of the raised maximum.
            double a = GIANT_BONUS * maxHp;
            maxHp += a;
            currentHp = std::min(currentHp + a, maxHp);
            if (resourceBar) resourceBar->maxHp = maxHp;
            break;
        }
        case Relic::INVUL_SHIELD:
            // The cycle starts with the shield down: by default it rises after 16 seconds and
            // lasts 4, each of the two methods scheduling the other.
            DeactivateInvulShield();
            break;
        case Relic::STEADY_AIM:
            ProcDamageBonus();
            break;
        case Relic::ARTHURS_CROWN:
            // The blade reads the crown count as its slash speed.
            if (phantomBlade) phantomBlade->gameObject->SetActive(true);
            break;
        default:
            break;
    }

    if (n >= RelicMaxPicks(relic)) std::erase(availableRelicList, relic);
}

void PlayerManager::ActivateInvulShield() {
    isInvul = true;
    if (invulEffect) invulEffect->SetActive(true);
    Invoke("DeactivateInvulShield", invulShieldDuration, [this] { DeactivateInvulShield(); });
}

void PlayerManager::DeactivateInvulShield() {
    isInvul = false;
    // The shield and the revive's invulnerability share one effect object, so whichever ends first
    // leaves it showing for the other.
    if (invulEffect && !isInvulnerable) invulEffect->SetActive(false);
    Invoke("ActivateInvulShield", invulShieldDelayBetweenProcs, [this] { ActivateInvulShield(); });
}

void PlayerManager::FinishInvulnerable() {
    isInvulnerable = false;
    if (invulEffect && !isInvul) invulEffect->SetActive(false);
}
