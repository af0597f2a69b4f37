/*
 * Checks that the dispatcher hands an event to its registered listeners in the order they were
 * added, ignoring duplicates and null. Each recorder appends its own id and the event code to one
 * shared log, so a single comparison shows both who was called and in what order.
 */
#include "core/notification.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : VX::NotificationListenerInterface {
    Recorder(std::vector<std::pair<int, int>>* log, int id) : log(log), id(id) {}
    void onNotification(const VX::NotificationEvent& event) override { log->push_back({id, event.code}); }
    std::vector<std::pair<int, int>>* log;
    int id;
};

TEST(Notifications, ListenersAreCalledOnceEachInRegistrationOrder)
{
    VX::EngineNotificationDispatcher dispatcher;
    ASSERT_EQ(VX::EngineNotificationDispatcher::getSingleton(), &dispatcher);
    dispatcher.notify(VX::NotificationEvent::ApplicationActivated); // nobody listens: nothing happens

    std::vector<std::pair<int, int>> log;
    Recorder a(&log, 1), b(&log, 2);
    // Id 2 goes in first, so a dispatcher that called by id would give a different log.
    dispatcher.registerListener(&b);
    dispatcher.registerListener(&a);
    dispatcher.registerListener(&b); // already in the list
    dispatcher.registerListener(nullptr);
    EXPECT_EQ(dispatcher.listenerCount(), 2u);

    VX::EngineNotificationDispatcher::getSingleton()->notify(VX::NotificationEvent{3});
    dispatcher.notify(1);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, 3}, {1, 3}, {2, 1}, {1, 1}}));
}

} // namespace
