#pragma once
// One mode's lasting progress inside the profile file. The base class is a usable object too:
// it stands in for an entry that a file has and the record list lacks, and reads and writes
// nothing. saveProgress and loadProgress run with the entry's own element current.
// Thread: main thread.
#include <string>

class SaveGameOutputSerializer;
class SaveGameInputSerializer;

class GameModeProfileInfoInterface
{
public:
    virtual ~GameModeProfileInfoInterface() = default;
    virtual int save(SaveGameOutputSerializer&) { return 0; }
    virtual int load(SaveGameInputSerializer&) { return 0; }
    virtual std::string getName() const { return "GameModeProfileInfoInterface"; }
    // Puts the progress back to a new player's.
    virtual void resetProgress() {}
    virtual void saveProgress(SaveGameOutputSerializer&) {}
    virtual void loadProgress(SaveGameInputSerializer&) {}
    // Whether the record holds a game the player left running.
    virtual bool hasSavedGame() const { return false; }
};
