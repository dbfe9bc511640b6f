#pragma once
// The inventory manager of the menu scene. Its equipment statistics are class-level, so the stage scene
// (heirloom level-up, results screen) uses them too. The inventory screen itself is built elsewhere.
#include "items/item.h"
#include "items/player_stats.h"
#include "platform/behaviour.h"

class InventoryManager : public platform::Behaviour {
  public:
    static inline InventoryManager* instance = nullptr;
    bool isReady = false;

    InventoryManager() = default;
    ~InventoryManager() override;
    InventoryManager(const InventoryManager&) = delete;
    InventoryManager& operator=(const InventoryManager&) = delete;
    /// Publishes the instance.
    void Awake() override;

  protected:
    void Start() override { isReady = true; }

  public:
    /// The statistics of an equipment set (null: the live equipment) with the player's level and talents.
    /// With updatePlayer it also writes PlayerStats. A set without a bow carrying its two base damage stats
    /// is a programmer's error: logged, and the damage counts as 0.
    static ItemSummary CalculateEquippedStats(const EquipmentSet* itemList, bool updatePlayer);

    /// The player level as the derivation counts it: 2 × the player's level.
    static int GetPlayerRealLevel(int level) { return 2 * level; }
};
