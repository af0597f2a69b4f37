#pragma once
// The rank table; created by the program's entry with an empty list and deleted at its end.
// Thread: main thread.
#include "core/singleton.h"

#include <string>
#include <vector>

class RankSystem : public VX::Singleton<RankSystem>
{
public:
    RankSystem() = default;
    // Reads the rank table's configuration; there is none in the game's data yet.
    void loadConfig() {}

private:
    std::vector<std::string> mRanks;
};
