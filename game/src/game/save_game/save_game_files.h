#pragma once
// Save files on disk: every one lives in the game's per-user folder (VX::getUserDataFolder with
// the sub-folder "Tarnhex"), which is looked up anew for every file.
//
// Writing never damages the file it replaces: the bytes go to a temporary file in the same
// folder (".tarnhex-unsaved-<name>-XXXXXX.part"), which is flushed to disk and renamed over the old file, and the folder is flushed
// after the rename. Any failure logs an "ERROR:" line, removes the temporary file and leaves the
// old file as it was.
// When the per-user folder cannot be found, nothing is read, written or removed anywhere (no path
// is ever built from a folder that was not found); an "ERROR:" line says so.
// Threads: any; the functions share no state.
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSaveGameSubFolder = "Tarnhex";

// The full path of a save file; false (and an "ERROR:" line) when the per-user folder is unknown.
bool getSaveGamePath(const std::string& fileName, std::string& path);

// 0 when the bytes are safely on disk under path, 1 otherwise (see above).
int writeFileAtomically(const std::string& path, std::string_view bytes);

// How many saves failed in this run (writeFileAtomically's failures and those noted by
// noteFailedSave): a caller compares it before and after its saves to tell the player.
unsigned failedSaveCount();
// Counts a save that failed before it reached writeFileAtomically.
void noteFailedSave();

// Far above any save the game writes; a larger file is damaged and never read into memory.
inline constexpr std::size_t kMaxSaveFileSize = 16u << 20;

enum class FileReadStatus { Read, Absent, Failed, TooLarge };

// The whole file. Absent only when no file of that name exists (a first start's normal case);
// Failed when one exists but cannot be opened or read, or is not a regular file; TooLarge when it
// holds more than limit bytes (nothing beyond the limit is read, whatever size it claims). Opening
// never blocks: a named pipe or a device in the file's place is Failed at once.
FileReadStatus readWholeFile(const std::string& path, std::string& bytes, std::size_t limit = kMaxSaveFileSize);

// Moves a save file that was rejected or could not be read out of the way, so that the next write
// of that name cannot destroy it: it becomes "<name>.damaged" (or "<name>.damaged-2" and on; no
// kept file is ever replaced), with a "WARNING:" line naming it. True when the name is free now
// (moved, or no such file); false, with an "ERROR:" line, when the file could not be moved.
bool keepSaveGameFileAside(const std::string& fileName);

// Renames a kept file whose contents have been taken back "<keptName>.handled" (or
// ".handled-2" and on), so that they are not taken back again. Never replaces a file; false (with
// an "ERROR:" line) when not renamed.
bool markKeptFileHandled(const std::string& keptName);

// The save file a temporary file of writeFileAtomically stands for ("" when the name is not one).
std::string savedNameOfTemporary(const std::string& name);

// Removes the temporary files that writes killed before their rename left in the per-user folder
// (regular files whose names savedNameOfTemporary knows; nothing else, whatever its name). Only the one running copy of the game may call it:
// another copy's write in progress would lose its temporary file. Answers how many were removed.
int sweepInterruptedSaves();

// The names of the entries of the per-user folder (none when it is unknown or unreadable).
std::vector<std::string> listSaveGameFolder();

// Removes a save file of the per-user folder; a missing file is no error. A file noted damaged
// (unusable_save_files.h) is kept aside instead. False only when a file that exists could not be
// removed or kept aside, or the folder is unknown.
bool removeSaveGameFile(const std::string& fileName);
