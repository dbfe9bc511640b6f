#pragma once
// One kind's pool: idle instances, oldest first. Take removes the front, return appends at the back;
// an empty pool makes a new instance from the kind's template, so pools grow on demand and never shrink.
#include <functional>
#include <iterator>
#include <vector>

#include "platform/game_object.h"

/// A first-in first-out queue on a ring buffer: it allocates only when it outgrows its largest size so far
/// (a deque would allocate and free blocks as it cycles).
template <typename T>
class FifoQueue {
  public:
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    T& front() { return buf[head]; }
    T& back() { return buf[(head + count - 1) % buf.size()]; }
    void pop_front() {
        head = (head + 1) % buf.size();
        --count;
    }
    void push_back(T value) {
        if (count == buf.size()) Grow();
        buf[(head + count) % buf.size()] = value;
        ++count;
    }

    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        iterator(FifoQueue* q, size_t i) : queue(q), index(i) {}
        T& operator*() const { return queue->buf[(queue->head + index) % queue->buf.size()]; }
        iterator& operator++() {
            ++index;
            return *this;
        }
        bool operator==(const iterator& o) const { return index == o.index; }

      private:
        FifoQueue* queue;
        size_t index;
    };
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, count}; }

  private:
    void Grow() {
        std::vector<T> bigger(std::max<size_t>(8, buf.size() * 2));
        for (size_t i = 0; i < count; ++i) bigger[i] = buf[(head + i) % buf.size()];
        buf.swap(bigger);
        head = 0;
    }
    std::vector<T> buf;
    size_t head = 0, count = 0;
};

template <typename T>
class ObjectPool {
  public:
    /// Makes a new instance at a position and rotation (the kind's template).
    std::function<T*(platform::Vector3, float)> make;
    FifoQueue<T*> items;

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
