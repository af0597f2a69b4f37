#pragma once
// The top tables; created by the program's entry when none exists and deleted at its end.
// Thread: main thread.
#include "core/singleton.h"

#include <string>
#include <vector>

class TopSystem : public VX::Singleton<TopSystem>
{
public:
    TopSystem() = default;

private:
    std::vector<std::string> mTables;
};
