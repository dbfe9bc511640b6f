#pragma once
// A list of subscribers called in subscription order with the notice's arguments. Subscribers may
// unsubscribe (themselves or others) while being notified; a removed subscriber is not called afterwards.
// Lower rooms own their notices and higher ones subscribe, so a call never has to point up.
#include <algorithm>
#include <functional>
#include <vector>

template <typename... Args>
class Notice {
  public:
    using Handle = int;

    /// Adds a subscriber; keep the handle to remove it.
    Handle Subscribe(std::function<void(Args...)> callback) {
        subscribers.push_back({nextHandle, std::move(callback)});
        return nextHandle++;
    }
    /// Removes a subscriber; unknown handles are ignored.
    void Unsubscribe(Handle handle) {
        std::erase_if(subscribers, [handle](const Subscriber& s) { return s.handle == handle; });
    }
    /// Calls every subscriber present when it starts and still present when its turn comes.
    void Notify(Args... args) {
        if (subscribers.empty()) return;
        // Walk a snapshot of handles so that callbacks may change the list under us; a short list (the
        // usual) is copied onto the stack, so a notice sent every frame does not allocate.
        constexpr size_t ON_STACK = 16;
        Handle stackHandles[ON_STACK];
        std::vector<Handle> heapHandles;
        const size_t count = subscribers.size();
        Handle* handles = stackHandles;
        if (count > ON_STACK) {
            heapHandles.resize(count);
            handles = heapHandles.data();
        }
        for (size_t i = 0; i < count; ++i) handles[i] = subscribers[i].handle;
        for (size_t i = 0; i < count; ++i) {
            const Handle h = handles[i];
            auto it = std::find_if(subscribers.begin(), subscribers.end(),
                                   [h](const Subscriber& s) { return s.handle == h; });
            if (it == subscribers.end()) continue;
            auto callback = it->callback;  // the subscriber may remove itself while running
            if (callback) callback(args...);
        }
    }
    void Clear() { subscribers.clear(); }
    size_t Count() const { return subscribers.size(); }

  private:
    struct Subscriber {
        Handle handle;
        std::function<void(Args...)> callback;
    };
    std::vector<Subscriber> subscribers;
    Handle nextHandle = 1;
};

/// A notice without arguments: "this changed, look again".
using ChangeNotification = Notice<>;
