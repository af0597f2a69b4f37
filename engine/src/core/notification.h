#pragma once
// Application-wide notifications: the render device was reset (1), the application became
// active (2) or inactive (3). Listeners are not owned and are called in registration order on the
// sending thread (the main thread). The list has no lock: register on the main thread.
#include "core/singleton.h"

#include <cstdint>
#include <vector>

namespace VX {

struct NotificationEvent {
    enum Code : int32_t { DeviceReset = 1, ApplicationActivated = 2, ApplicationDeactivated = 3 };
    int32_t code = 0;
};

class NotificationListenerInterface {
public:
    virtual ~NotificationListenerInterface() = default;
    virtual void onNotification(const NotificationEvent& event) = 0;
};

class NotificationDispatcher {
public:
    virtual ~NotificationDispatcher() = default;
    // A listener is in the list at most once; nothing removes listeners.
    void registerListener(NotificationListenerInterface* listener);
    void notify(const NotificationEvent& event);
    void notify(int32_t code) { notify(NotificationEvent{code}); }
    std::size_t listenerCount() const { return mListeners.size(); }

private:
    std::vector<NotificationListenerInterface*> mListeners;
};

// The engine-wide dispatcher, created first in the start-up (when none exists) and deleted last.
class EngineNotificationDispatcher : public NotificationDispatcher, public Singleton<EngineNotificationDispatcher> {};

} // namespace VX
