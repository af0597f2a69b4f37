#pragma once
// The player profiles: the list of profiles by name and id, which one is current, and the current
// profile's settings and progress. Only the current profile is held in memory; selecting another
// rereads its file into the same objects.
//
// Files (save archive, per-user folder): "profiles.dat" holds the list, "profile<id>.dat" one
// profile's settings and progress. Nothing is written until a caller saves: after every change it
// wants kept it calls saveAll (the list, then the current profile). Each file is replaced
// atomically, so a crash between the two leaves the list pointing at a profile whose previous (or
// no) data file is there; a profile without a data file loads as a new player.
//
// Ids only grow, so they are never reused; a new profile also skips every id that still has a
// file in the per-user folder (a lost or damaged list must not hand a player's files to another). The list may be empty (after the only profile was
// removed and before a new one is added); every operation accepts that, and saving then writes an
// empty list and no profile file.
// The data file of a profile that is no longer in the list is never written: removing the current
// profile can't bring its file back before the caller selects another one.
// The broken flags are raised when a file exists but is rejected or cannot be read; the main menu
// reports and clears them. Such a file is never written over: the first save of its name moves it
// aside ("<name>.damaged", save_game_files.h), and when that fails the name is not written at all.
// Thread: main thread.
#include "core/singleton.h"
#include "core/string_utils.h"
#include "game/profiles_system/profile_settings.h"
#include "game/profiles_system/profile_stats.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class ProfileDesc
{
public:
    virtual ~ProfileDesc() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    VX::WString mProfileName;
    std::uint32_t mId = 0;
};

class GameProperties : public VX::Singleton<GameProperties>
{
public:
    GameProperties();
    ~GameProperties() override;

    // Start-up: the list (emptied first when reset is true, with the settings and stats of a new
    // player), then the players brought back (bringBackPlayers), then the current profile's data;
    // with no readable list and nobody brought back, the profile "Player".
    void load(bool reset);
    // After a damaged list (found now, or kept aside as "profiles.dat.damaged[-<n>]" in an earlier
    // run and not yet handled), the players whose own files are still there and read cleanly join
    // the list, under the name a damaged list still shows legibly for their id, else "Player" and
    // their id, up to kMostProfiles; the last one becomes current when the current id is not
    // listed. A player file that is damaged, for which there is no room, or whose player a damaged
    // list read whole shows removed (an id below its next id that it does not hold), stays as it
    // is. Nothing is written; the next list written renames each kept list "<name>.handled", so the
    // players come back once. Answers how many came back.
    int bringBackPlayers();
    // 0 when "profiles.dat" was read, 1 otherwise.
    int loadProfileList(bool reset);
    // 0 when the current profile's file was read whole, 1 otherwise: without a file the settings
    // and stats stay; a damaged one (noted, isProfileDataBroken) gives what still reads whole.
    int loadProfileData();
    // 0 when the file is on disk, 1 when writing failed (the old file stays).
    int saveProfileList();
    // Writes the current profile's file; nothing while the current id is not in the list.
    int saveProfileData();
    // saveProfileList, then saveProfileData: the one save every caller (and every way out of the
    // program) uses. 0 when both were written.
    int saveAll();

    // Adds a profile with the next id and makes it current, with new-player settings and stats;
    // an empty name does nothing. Nothing is saved.
    void addProfile(const VX::WString& name, bool userCreated);
    void addProfileNarrow(const std::string& name);
    // Removes the first profile of that exact name, writes the list without it, and only then
    // removes its files (the shared statistics files stay; when the list cannot be written, the
    // files stay too). When it was current and a profile with id 0 exists, that one becomes current;
    // otherwise the caller selects another.
    void removeProfile(const VX::WString& name);
    // Makes the profile of that exact name current and reads its file; without a readable file
    // it has a new player's settings and progress.
    void selectProfile(const VX::WString& name);
    // The current profile's name; the first profile's when the current id matches none; empty
    // for an empty list.
    VX::WString getCurrentProfileName() const;

    // Fills the achievement list from "achievements_lua" and builds GameAchievements.
    void createAchievements();

    ProfileSettings& getSettings() { return mSettings; }
    ProfileStats& getStats() { return mStats; }
    const std::vector<ProfileDesc>& getProfiles() const { return mProfiles; }
    std::uint32_t getCurrentProfileId() const { return mCurrentProfileId; }
    std::uint32_t getNextProfileId() const { return mNextProfileId; }

    static constexpr std::size_t kMostProfiles = 10;

    bool isProfileDataBroken() const { return mProfileDataBroken; }
    // How many players bringBackPlayers returned to the list since the main menu last told it.
    int getPlayersBroughtBack() const { return mPlayersBroughtBack; }
    void clearPlayersBroughtBack() { mPlayersBroughtBack = 0; }
    bool isProfileListBroken() const { return mProfileListBroken; }
    void clearProfileDataBroken() { mProfileDataBroken = false; }
    void clearProfileListBroken() { mProfileListBroken = false; }

    // The per-user file names of a profile's own files.
    static std::string profileDataFileName(std::uint32_t id);
    static std::vector<std::string> profileFileNames(std::uint32_t id);

private:
    class ProfileDataSerializer;

    bool isInList(std::uint32_t id) const;
    // Loads the profile file of that id and checks what it must hold; the load's result.
    static int readProfileDataFile(SaveGameInputSerializer& archive, std::uint32_t id);
    // Remembers a file that exists but was rejected or unreadable (true then): it is kept aside,
    // never written over, before this run writes that name.
    // Ids that have any file of a profile in the per-user folder, listed or not.
    static std::set<std::uint32_t> idsWithFiles();
    // Renames every kept damaged list "<name>.handled" (its players are in the list just written).
    void markDamagedListsHandled();
    // The first profile of exactly that name, or the list's end.
    std::vector<ProfileDesc>::iterator findProfile(const VX::WString& name);
    void switchTo(std::uint32_t id);
    // Applies the full-screen setting to the window's wanted mode.
    void requestFullscreen() const;

    ProfileSettings mSettings;
    ProfileStats mStats;
    std::vector<ProfileDesc> mProfiles;
    std::uint32_t mCurrentProfileId = 0;
    std::uint32_t mNextProfileId = 0;
    bool mProfileDataBroken = false;
    bool mProfileListBroken = false;
    int mPlayersBroughtBack = 0;
    bool mDamagedListsPending = false;
};
