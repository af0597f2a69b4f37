/*
 * Keeps listener pointers in a duplicate-free list and hands each event to them in turn; null is
 * dropped at registration, so the sending loop calls through the pointers unchecked.
 */
#include "core/notification.h"

#include <algorithm>

namespace VX {

void NotificationDispatcher::registerListener(NotificationListenerInterface* listener)
{
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void NotificationDispatcher::notify(const NotificationEvent& event)
{
    for (NotificationListenerInterface* listener : mListeners)
        listener->onNotification(event);
}

} // namespace VX
