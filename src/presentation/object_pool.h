#pragma once
// One kind's pool: idle instances, oldest first. Take removes the front, return appends at the back;
// an empty pool makes a new instance from the kind's template, so pools grow on demand and never shrink.
#include <deque>
#include <functional>

#include "platform/game_object.h"

template <typename T>
class ObjectPool {
public:
    /// Makes a new instance at a position and rotation (the kind's template).
    std::function<T*(platform::Vector3, float)> make;
    std::deque<T*> items;

    /// The oldest idle instance moved to `position`/`rotation`, or a new one. Not activated here.
    T* Take(platform::Vector3 position, float rotation) {
        if (items.empty()) return make(position, rotation);
        T* t = items.front();
        items.pop_front();
        t->transform().SetPosition(position);
        t->transform().SetRotation(rotation);
        return t;
    }
    /// Deactivates `t`, puts it under `holder` and queues it for reuse.
    void Return(T* t, platform::Transform* holder) {
        t->gameObject->SetActive(false);
        t->transform().SetParent(holder, true);
        items.push_back(t);
    }
    size_t Count() const { return items.size(); }
};
