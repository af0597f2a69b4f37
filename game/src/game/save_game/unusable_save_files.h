#pragma once
// The save files found damaged or unreadable in this run, so that each is reported once and no
// later write or removal of its name destroys it.
//
// A file is noted by the reading archive when it is rejected or cannot be read, with the identity
// it had then (device, inode, size, modification time); reading it again while it is unchanged
// answers the same result without reading or reporting it again. A file that reads well is
// forgotten. Before a write or a removal of a noted name, the file is kept aside as
// "<name>.damaged" (keepSaveGameFileAside); when that fails, neither happens.
// Entries are keyed by the full path, so a change of the per-user folder never mixes them.
// Threads: any; one mutex guards the notes.
#include <string>

// Notes path (save file fileName) with its load result; logs one "ERROR:" line naming the file.
void noteUnusableSaveFile(const std::string& fileName, const std::string& path, int result);

// The noted result while the file at path is the one noted; 0 otherwise.
int unusableSaveFileResult(const std::string& path);

// Forgets a file that read well.
void forgetUnusableSaveFile(const std::string& path);

// Called before fileName at path is written or removed: true when the name may be written (never
// noted, or kept aside now); false, with an "ERROR:" line, when the noted file is still there.
bool clearUnusableSaveFile(const std::string& fileName, const std::string& path);

// Keeps a noted file aside at once: a menu calls it before it tells the player that a copy of a
// saved game is in the save folder (the next save of that name, which would move it, may never
// come). True when fileName was not noted or is kept aside now.
bool keepNotedSaveFileAside(const std::string& fileName);
