#include "save/change_notification.h"

#include <algorithm>

ChangeNotification::Handle ChangeNotification::Subscribe(std::function<void()> callback) {
    subscribers.push_back({nextHandle, std::move(callback)});
    return nextHandle++;
}

void ChangeNotification::Unsubscribe(Handle handle) {
    std::erase_if(subscribers, [handle](const Subscriber& s) { return s.handle == handle; });
}

void ChangeNotification::Notify() {
    // Walk a snapshot of handles so that callbacks may change the list under us.
    std::vector<Handle> handles;
    handles.reserve(subscribers.size());
    for (const Subscriber& s : subscribers) handles.push_back(s.handle);
    for (Handle h : handles) {
        auto it = std::find_if(subscribers.begin(), subscribers.end(),
                               [h](const Subscriber& s) { return s.handle == h; });
        if (it == subscribers.end()) continue;
        auto callback = it->callback;  // the subscriber may remove itself while running
        if (callback) callback();
    }
}
