#pragma once
// Log watchers: process-wide and not owned, they receive every line of whichever LogSystem is
// live, so one made before a system is replaced (an application's start makes its own) keeps
// seeing the lines. Any thread; a watcher is removed before it is deleted.
#include "core/log_system.h"

namespace VX {

// A watcher already registered is not added twice.
void addLogWatcher(LogTarget* watcher);
// False when the watcher was not registered.
bool removeLogWatcher(LogTarget* watcher);

} // namespace VX
