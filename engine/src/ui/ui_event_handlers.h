#pragma once
// The handlers connected to one event of a widget ("clicked", "textEntered"). The widget queues
// the list on the UI manager when the event fires; the manager runs it after the frame's message
// has been delivered.
// Ownership: owns its handlers and deletes them with itself. Threads: those of the widget tree.
#include "core/function.h"

#include <algorithm>
#include <vector>

namespace VX {

class UIEventHandlers
{
public:
    UIEventHandlers() = default;
    ~UIEventHandlers()
    {
        for (IFunction* handler : mHandlers)
            delete handler;
    }
    UIEventHandlers(const UIEventHandlers&) = delete;
    UIEventHandlers& operator=(const UIEventHandlers&) = delete;

    // Takes the handler; the same object twice stays listed once.
    void add(IFunction* handler)
    {
        if (std::find(mHandlers.begin(), mHandlers.end(), handler) == mHandlers.end())
            mHandlers.push_back(handler);
    }
    const std::vector<IFunction*>& handlers() const { return mHandlers; }

private:
    std::vector<IFunction*> mHandlers;
};

} // namespace VX
