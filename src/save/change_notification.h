#pragma once
// A list of subscribers taking no arguments, called in subscription order. Subscribers may unsubscribe
// (themselves or others) while being notified; a removed subscriber is not called afterwards.
#include <functional>
#include <vector>

class ChangeNotification {
  public:
    using Handle = int;

    /// Adds a subscriber; keep the handle to remove it.
    Handle Subscribe(std::function<void()> callback);
    /// Removes a subscriber; unknown handles are ignored.
    void Unsubscribe(Handle handle);
    void Notify();
    void Clear() { subscribers.clear(); }
    size_t Count() const { return subscribers.size(); }

  private:
    struct Subscriber {
        Handle handle;
        std::function<void()> callback;
    };
    std::vector<Subscriber> subscribers;
    Handle nextHandle = 1;
};
