#pragma once
// An engine singleton that holds nothing in use: created and deleted in its place in the engine's
// start-up and shut-down order only.
#include "core/singleton.h"

#include <deque>
#include <string>
#include <vector>

namespace VX {

class ResourceGroupManager : public Singleton<ResourceGroupManager>
{
public:
    ResourceGroupManager() = default;
    ~ResourceGroupManager() override = default;

private:
    std::vector<std::string> mGroups;
    std::deque<std::string> mQueue;
};

} // namespace VX
