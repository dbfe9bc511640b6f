#pragma once
// Named random streams whose draws neither disturb the global generator nor are disturbed by it:
// enemy decisions draw from their own stream while spawning, loot and hit angles use the global one.
#include <vector>

#include "platform/behaviour.h"
#include "platform/random.h"

enum class RandomType : int32_t { Spawn = 0, EnemyAction = 1, EnumCount = 2 };

class RandomManager : public platform::Behaviour {
  public:
    static inline RandomManager* instance = nullptr;
    /// The saved generator state of each stream, indexed by RandomType.
    std::vector<platform::RandomState> randomStateList;

    /// Integer in [min, max) from stream `type`.
    int Range(int min, int max, RandomType type);
    /// Float in [min, max] from stream `type`.
    float Range(float min, float max, RandomType type);
    /// Reseeds every stream: stream k gets seed + k.
    void InitializeFromSeed(int seed);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    template <typename F>
    auto Draw(RandomType type, F&& draw);
};
