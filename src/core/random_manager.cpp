/*
 * Layers independent random sequences over the one global generator by state swapping: a draw
 * saves the global state, loads the stream's own, draws, stores the advanced state and puts the
 * global one back.
 */
#include "core/random_manager.h"

using platform::Random;

void RandomManager::Awake() {
    instance = this;
    // Both streams start from the global generator's state at creation.
    randomStateList.push_back(Random::GetState());
    // With no draw between the two reads, both streams hold the same state and yield the same
    // sequence until InitializeFromSeed reseeds them.
    randomStateList.push_back(Random::GetState());
}

void RandomManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

template <typename F>
auto RandomManager::Draw(RandomType type, F&& draw) {
    auto index = static_cast<size_t>(type);
    if (index >= randomStateList.size()) return draw();  // not a stream: plain global draw
    platform::RandomState saved = Random::GetState();
    Random::SetState(randomStateList[index]);
    auto value = draw();
    randomStateList[index] = Random::GetState();
    Random::SetState(saved);
    return value;
}

int RandomManager::Range(int min, int max, RandomType type) {
    return Draw(type, [&] { return Random::Range(min, max); });
}

float RandomManager::Range(float min, float max, RandomType type) {
    return Draw(type, [&] { return Random::Range(min, max); });
}

void RandomManager::InitializeFromSeed(int seed) {
    platform::RandomState saved = Random::GetState();
    randomStateList.clear();
    // Seed 7 gives stream 0 seed 7 and stream 1 seed 8.
    for (int k = 0; k < static_cast<int>(RandomType::EnumCount); ++k) {
        Random::InitState(seed + k);
        randomStateList.push_back(Random::GetState());
    }
    Random::SetState(saved);
}
