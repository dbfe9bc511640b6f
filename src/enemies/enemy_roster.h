#pragma once
// What every room of a stage may read of its living enemies: the spawn director's live list and the notice
// of each death. The stage loop owns one beside its run state and publishes it while it lives; outside a
// stage the quiet default answers (no enemies), so readers need no fallbacks of their own.
#include <span>
#include <vector>

#include "core/change_notification.h"

class Enemy;

struct EnemyRoster {
    /// The spawn director's list of living enemies, in spawn order; it owns the list and wires it here.
    /// Null when no spawn director runs.
    std::vector<Enemy*>* enemies = nullptr;
    /// The living enemies, empty when no spawn director runs.
    std::span<Enemy* const> LivingEnemies() const {
        return enemies ? std::span<Enemy* const>(*enemies) : std::span<Enemy* const>();
    }
    /// An enemy has just died (its body already falling); the spawn director counts it.
    Notice<Enemy*> onEnemyDied;

    /// The published roster, or null outside a stage.
    static EnemyRoster* Published() { return published; }
    /// The published roster, or the quiet default.
    static const EnemyRoster& Current() { return published ? *published : quiet; }
    /// Makes this the roster every room reads; the owner withdraws it before it goes.
    void Publish() { published = this; }
    void Withdraw() {
        if (published == this) published = nullptr;
    }

  private:
    static inline EnemyRoster* published = nullptr;
    static const EnemyRoster quiet;
};

inline const EnemyRoster EnemyRoster::quiet{};
