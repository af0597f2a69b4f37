// The player list and a player's file read from the save folder as the game starts: the input is
// the list's text, a NUL, then a player file's text. Each goes into a container with a correct
// checksum, so that mutations reach the checks of what each file must hold (its root, the players'
// names and ids, every member of the player's settings and statistics) and the players brought back
// after a damaged list. The player's text is the file of a listed id (2) and of one no list names
// (5). For inputs of odd length the list's text is also a list kept aside in an earlier run whose
// CRC fails, so the names brought back are read from what is legible of it.
// Whatever the files hold, the game starts with at least one player, no id twice and no name that
// is empty or holds a NUL, and loading writes nothing.
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/unusable_save_files.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// A save folder of the target's own, for the whole run.
std::string profileFilesFolder()
{
    char home[] = "/tmp/fuzz-profile-files-XXXXXX";
    if (::mkdtemp(home) == nullptr)
        std::abort();
    ::setenv("XDG_DATA_HOME", home, 1);
    std::string folder;
    if (!getSaveGamePath("", folder))
        std::abort();
    std::filesystem::create_directories(folder);
    return folder;
}

void writeProfileFile(const std::string& folder, const char* name, std::string_view text)
{
    std::ofstream(folder + name, std::ios::binary | std::ios::trunc) << encodeSaveGameContainer(text);
    // A file rewritten within the clock's step may keep its identity: it is read anew each time.
    forgetUnusableSaveFile(folder + name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader's messages go to standard output; thousands a second would only slow the run.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    static const std::string folder = profileFilesFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view list = input.substr(0, split);
    const std::string_view player = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    writeProfileFile(folder, "profiles.dat", list);
    std::filesystem::remove(folder + "profiles.dat.damaged");
    if (size % 2 == 1) {
        std::string kept = encodeSaveGameContainer(list);
        kept[kSaveGameHeaderSize - 1] = static_cast<char>(kept[kSaveGameHeaderSize - 1] ^ 0x01);
        std::ofstream(folder + "profiles.dat.damaged", std::ios::binary | std::ios::trunc) << kept;
    }
    writeProfileFile(folder, "profile2.dat", player);
    writeProfileFile(folder, "profile5.dat", player);
    std::vector<std::string> before = listSaveGameFolder();
    std::sort(before.begin(), before.end());

    GameProperties properties;
    properties.load(false);
    properties.load(true);
    const std::vector<ProfileDesc>& profiles = properties.getProfiles();
    if (profiles.empty())
        std::abort();
    std::set<std::uint32_t> ids;
    for (const ProfileDesc& profile : profiles) {
        if (!ids.insert(profile.mId).second || profile.mProfileName.empty() ||
            profile.mProfileName.find(u'\0') != VX::WString::npos || profile.mId >= properties.getNextProfileId())
            std::abort();
    }
    std::vector<std::string> after = listSaveGameFolder();
    std::sort(after.begin(), after.end());
    if (after != before)
        std::abort();
    return 0;
}
