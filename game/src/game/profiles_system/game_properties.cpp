#include "game/profiles_system/game_properties.h"

#include "application/main_window.h"
#include "core/log_system.h"
#include "core/string_utils.h"
#include "game/profiles_system/field_shell_link.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

namespace {

constexpr const char* kProfileListFile = "profiles.dat";

bool isUnusable(int loadResult)
{
    return loadResult == kSaveGameRejected || loadResult == kSaveGameUnreadable;
}

// The list's record. Loading fills the values it was given (the caller's own, so that a list found
// damaged half way replaces nothing) with the players whose entries read whole; an empty name, a
// NUL in one or an id named twice is a fault of the list too, and that entry is left out.
struct ProfileListRecord {
    std::vector<ProfileDesc>& profiles;
    std::uint32_t& currentId;
    std::uint32_t& nextId;
    // Every entry and the next id read whole: the list then says which players were removed.
    bool complete = false;

    int save(SaveGameOutputSerializer& archive)
    {
        archive.saveVector("mGameProperties_mProfiles", profiles);
        archive.saveUnsigned("mGameProperties_mCurrentProfileId", currentId);
        archive.saveUnsigned("mGameProperties_mLastCreatedProfileId", nextId);
        return 0;
    }
    int load(SaveGameInputSerializer& archive)
    {
        const std::size_t before = archive.damageCount();
        archive.loadWholeEntries("mGameProperties_mProfiles", profiles);
        std::set<std::uint32_t> ids;
        std::erase_if(profiles, [&](const ProfileDesc& profile) {
            if (profile.mProfileName.empty() || profile.mProfileName.find(u'\0') != VX::WString::npos) {
                archive.noteDamage("mProfileName", "is empty or holds a NUL");
                return true;
            }
            if (!ids.insert(profile.mId).second) {
                archive.noteDamage("mId", "names a player twice");
                return true;
            }
            return false;
        });
        archive.loadUnsigned("mGameProperties_mCurrentProfileId", currentId);
        archive.loadUnsigned("mGameProperties_mLastCreatedProfileId", nextId);
        complete = archive.damageCount() == before;
        return 0;
    }
};

// A list kept aside as damaged ("profiles.dat.damaged" or "-<n>") whose players have not yet
// been taken back into a list that was written.
bool isUnhandledKeptList(const std::string& name)
{
    const std::string kept = std::string(kProfileListFile) + ".damaged";
    if (name.compare(0, kept.size(), kept) != 0)
        return false;
    const std::string_view rest = std::string_view(name).substr(kept.size());
    return rest.empty() || (rest.size() > 1 && rest[0] == '-' &&
                            rest.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

} // namespace

int ProfileDesc::save(SaveGameOutputSerializer& archive)
{
    archive.saveWString("mProfileName", mProfileName);
    archive.saveUnsigned("mId", mId);
    return 0;
}

int ProfileDesc::load(SaveGameInputSerializer& archive)
{
    archive.loadWString("mProfileName", mProfileName);
    archive.loadUnsigned("mId", mId);
    return 0;
}

class GameProperties::ProfileDataSerializer
{
public:
    explicit ProfileDataSerializer(GameProperties& properties) : mProperties(properties) {}
    int save(SaveGameOutputSerializer& archive)
    {
        archive.saveObject("mGameProperties_mProfileSettings", mProperties.mSettings);
        archive.saveObject("mGameProperties_mProfileStats", mProperties.mStats);
        return 0;
    }
    int load(SaveGameInputSerializer& archive)
    {
        archive.loadObject("mGameProperties_mProfileSettings", mProperties.mSettings);
        archive.loadObject("mGameProperties_mProfileStats", mProperties.mStats);
        return 0;
    }

private:
    GameProperties& mProperties;
};

GameProperties::GameProperties() { installFieldShell(); }
GameProperties::~GameProperties() = default;

std::string GameProperties::profileDataFileName(std::uint32_t id)
{
    return VX::formatString("profile%u.dat", id);
}

std::vector<std::string> GameProperties::profileFileNames(std::uint32_t id)
{
    return {
        profileDataFileName(id),
        VX::formatString("relax_progress%u.dat", id),
        VX::formatString("quest_progress%u.dat", id),
        VX::formatString("unlim_frf_progress_%u.dat", id),
        VX::formatString("unlim_que_progress_%u.dat", id),
        VX::formatString("unlim_lin_progress_%u.dat", id),
        VX::formatString("unlim_tet_progress_%u.dat", id),
    };
}

void GameProperties::requestFullscreen() const
{
    gFullscreen = mSettings.mData.mFullscreen != 0;
}

std::vector<ProfileDesc>::iterator GameProperties::findProfile(const VX::WString& name)
{
    return std::find_if(mProfiles.begin(), mProfiles.end(), [&](const ProfileDesc& p) { return p.mProfileName == name; });
}

bool GameProperties::isInList(std::uint32_t id) const
{
    return std::any_of(mProfiles.begin(), mProfiles.end(), [&](const ProfileDesc& p) { return p.mId == id; });
}

void GameProperties::load(bool reset)
{
    const bool listRead = loadProfileList(reset) == 0;
    if (bringBackPlayers() > 0) {
        // The list's current player when it names one, else the last player brought back.
        switchTo(isInList(mCurrentProfileId) ? mCurrentProfileId : mProfiles.back().mId);
        return;
    }
    // An empty saved list (the last profile removed before a new name was given) starts like a
    // first start, so the program never runs without a profile.
    if (listRead && !mProfiles.empty()) {
        loadProfileData();
        return;
    }
    addProfileNarrow("Player");
    requestFullscreen();
}

int GameProperties::bringBackPlayers()
{
    // Only after a damaged list: a player file no list names is otherwise one whose removal a
    // kill cut short, and must not come back.
    const std::vector<std::string> names = listSaveGameFolder();
    std::vector<std::string> damagedLists;
    if (mProfileListBroken)
        damagedLists.push_back(kProfileListFile);
    std::copy_if(names.begin(), names.end(), std::back_inserter(damagedLists), isUnhandledKeptList);
    if (damagedLists.empty())
        return 0;
    // Once a list is written with these players, the damaged lists are not read again.
    mDamagedListsPending = true;
    const std::set<std::uint32_t> withFiles = idsWithFiles();
    // What the damaged lists still show: the players' names, and the players a whole list no
    // longer holds (removed, their files left by a kill; ids are never reused).
    std::map<std::uint32_t, VX::WString> knownNames;
    std::set<std::uint32_t> removed;
    for (const std::string& file : damagedLists) {
        std::vector<ProfileDesc> listed;
        std::uint32_t currentId = 0;
        std::uint32_t nextId = 0;
        ProfileListRecord record{listed, currentId, nextId};
        SaveGameInputSerializer archive;
        if (archive.loadLegible(file) != kSaveGameRead)
            continue;
        archive.loadObject("profileListSerializer", record);
        for (const ProfileDesc& profile : listed)
            knownNames.emplace(profile.mId, profile.mProfileName);
        for (const std::uint32_t id : withFiles) {
            const bool listedThere = std::any_of(listed.begin(), listed.end(), [&](const ProfileDesc& p) { return p.mId == id; });
            if (record.complete && id < nextId && !listedThere)
                removed.insert(id);
        }
    }
    int broughtBack = 0;
    for (const std::uint32_t id : withFiles) {
        if (isInList(id) || removed.count(id) != 0 || mProfiles.size() >= kMostProfiles)
            continue;
        const std::string file = profileDataFileName(id);
        if (std::find(names.begin(), names.end(), file) == names.end())
            continue;
        SaveGameInputSerializer archive;
        if (readProfileDataFile(archive, id) != kSaveGameRead)
            continue;
        // The name the damaged list still shows; else the player's number names them.
        const auto known = knownNames.find(id);
        const VX::WString base = known != knownNames.end() ? known->second : VX::toWide("Player" + std::to_string(id));
        VX::WString name = base;
        for (int more = 2; findProfile(name) != mProfiles.end(); ++more)
            name = base + VX::toWide("-" + std::to_string(more));
        ProfileDesc profile;
        profile.mProfileName = name;
        profile.mId = id;
        mProfiles.push_back(profile);
        mNextProfileId = std::max(mNextProfileId, id + 1);
        VX::logMessage("WARNING: Player file %s is back in the list as %s", file.c_str(), VX::toNarrow(name).c_str());
        ++broughtBack;
    }
    // The start-up's second load brings the same players back: they are told once.
    if (broughtBack > 0)
        mPlayersBroughtBack = broughtBack;
    return broughtBack;
}

void GameProperties::markDamagedListsHandled()
{
    for (const std::string& name : listSaveGameFolder())
        if (isUnhandledKeptList(name))
            markKeptFileHandled(name);
    mDamagedListsPending = false;
}

int GameProperties::loadProfileList(bool reset)
{
    if (reset) {
        mProfiles.clear();
        mSettings.setDefaults();
        mStats.reset();
    }
    std::vector<ProfileDesc> profiles;
    std::uint32_t currentId = 0;
    std::uint32_t nextId = 0;
    ProfileListRecord record{profiles, currentId, nextId};
    SaveGameInputSerializer archive;
    const int result = archive.loadRecord(kProfileListFile, "profileListSerializer", record);
    // A damaged list's players come back from their own files (bringBackPlayers).
    if (isUnusable(result))
        mProfileListBroken = true;
    if (result != kSaveGameRead)
        return 1;
    mProfiles = std::move(profiles);
    mCurrentProfileId = currentId;
    mNextProfileId = nextId;
    // An edited or damaged list must not make the next profile reuse an id.
    for (const ProfileDesc& profile : mProfiles) {
        if (profile.mId >= mNextProfileId) {
            VX::logMessage("ERROR: %s lists profile id %u, not below the next id %u", kProfileListFile, profile.mId,
                           mNextProfileId);
            mNextProfileId = profile.mId + 1;
        }
    }
    return 0;
}

int GameProperties::readProfileDataFile(SaveGameInputSerializer& archive, std::uint32_t id)
{
    int result = archive.load(profileDataFileName(id), "profileDataSerializer");
    if (result == kSaveGameRead) {
        const pugi::xml_node data = archive.findElement("profileDataSerializer");
        if (!data.child("mGameProperties_mProfileSettings") || !data.child("mGameProperties_mProfileStats"))
            result = archive.rejectContent("lacks the player's settings or statistics");
    }
    return result;
}

int GameProperties::loadProfileData()
{
    SaveGameInputSerializer archive;
    ProfileDataSerializer data(*this);
    // A damaged file still gives the player what reads whole of it.
    const int result = archive.loadRecord(profileDataFileName(mCurrentProfileId), "profileDataSerializer", data);
    if (isUnusable(result))
        mProfileDataBroken = true;
    if (result != kSaveGameAbsent)
        requestFullscreen();
    return result == kSaveGameRead ? 0 : 1;
}

int GameProperties::saveProfileList()
{
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    ProfileListRecord list{mProfiles, mCurrentProfileId, mNextProfileId};
    archive.saveObject("profileListSerializer", list);
    const int result = archive.save(kProfileListFile);
    if (result == 0 && mDamagedListsPending)
        markDamagedListsHandled();
    return result;
}

int GameProperties::saveProfileData()
{
    // Also covers the empty list: a removed profile's file must not come back.
    if (!isInList(mCurrentProfileId))
        return 0;
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    ProfileDataSerializer data(*this);
    archive.saveObject("profileDataSerializer", data);
    return archive.save(profileDataFileName(mCurrentProfileId));
}

int GameProperties::saveAll()
{
    const int list = saveProfileList();
    const int data = saveProfileData();
    return list != 0 || data != 0 ? 1 : 0;
}

void GameProperties::addProfile(const VX::WString& name, bool userCreated)
{
    if (name.empty())
        return;
    mSettings.setDefaults();
    mStats.reset();
    // A lost or damaged list forgets ids whose files are still there: those stay theirs.
    const std::set<std::uint32_t> taken = idsWithFiles();
    while (taken.count(mNextProfileId) != 0 || isInList(mNextProfileId))
        ++mNextProfileId;
    ProfileDesc profile;
    profile.mProfileName = name;
    profile.mId = mNextProfileId;
    mProfiles.push_back(profile);
    mCurrentProfileId = mNextProfileId;
    mSettings.mData.mUserCreated = userCreated ? 1 : 0;
    ++mNextProfileId;
}

std::set<std::uint32_t> GameProperties::idsWithFiles()
{
    // Every per-profile name is a prefix, the id and ".dat"; kept-aside copies count too.
    std::vector<std::string> prefixes;
    for (const std::string& name : profileFileNames(0))
        prefixes.push_back(name.substr(0, name.size() - std::string("0.dat").size()));
    std::set<std::uint32_t> ids;
    for (const std::string& name : listSaveGameFolder()) {
        for (const std::string& prefix : prefixes) {
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            std::uint32_t id = 0;
            const char* digits = name.c_str() + prefix.size();
            const char* end = name.c_str() + name.size();
            const auto [next, error] = std::from_chars(digits, end, id);
            if (error == std::errc() && next != digits && std::string_view(next).substr(0, 4) == ".dat")
                ids.insert(id);
        }
    }
    return ids;
}

void GameProperties::addProfileNarrow(const std::string& name)
{
    addProfile(VX::toWide(name), false);
}

void GameProperties::removeProfile(const VX::WString& name)
{
    const auto it = findProfile(name);
    if (it == mProfiles.end())
        return;
    const std::uint32_t id = it->mId;
    const bool wasCurrent = id == mCurrentProfileId;
    mProfiles.erase(it);
    // The list first: a kill between the two steps then leaves files no list names (their id
    // stays taken), never a listed profile whose files are gone, which would come back empty.
    // Without the new list on disk the files stay.
    if (saveProfileList() == 0)
        for (const std::string& file : profileFileNames(id))
            removeSaveGameFile(file);
    if (wasCurrent && isInList(0))
        switchTo(0);
}

void GameProperties::selectProfile(const VX::WString& name)
{
    const auto it = findProfile(name);
    if (it == mProfiles.end())
        return;
    switchTo(it->mId);
}

void GameProperties::switchTo(std::uint32_t id)
{
    // A profile whose file is missing or damaged starts as a new player instead of inheriting
    // the progress of the profile that was current before.
    mSettings.setDefaults();
    mStats.reset();
    mCurrentProfileId = id;
    loadProfileData();
}

VX::WString GameProperties::getCurrentProfileName() const
{
    for (const ProfileDesc& profile : mProfiles)
        if (profile.mId == mCurrentProfileId)
            return profile.mProfileName;
    return mProfiles.empty() ? VX::WString() : mProfiles.front().mProfileName;
}

void GameProperties::createAchievements()
{
    mStats.createAchievements();
}
