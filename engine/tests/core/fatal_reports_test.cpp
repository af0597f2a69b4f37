// Every fatal error of the core layer whose source name and line are fixed, with the log line
// that says what broke where the report's description is empty.
#include "core/config_manager.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "core/lua_script.h"
#include "core/user_data_folder.h"
#include "core/vxp_reader.h"
#include "core/xml_data_reader.h"
#include "core/xml_iarchive.h"

#include "data_fixture.h"
#include "fatal_reports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace {

using VX::test::DataEnvironment;
using VX::test::FatalCase;

// "common" and "english" are well formed. "broken" holds a string where a table is expected, and
// "pathless" holds a table without a path, so these two fail before any package list is opened.
const char* kFileList = R"(directories = {
    common = { {"/packages/default.lua"} },
    english = { {"/packages/en.lua"} },
    broken = { "not a table" },
    pathless = { {} },
})";

// config.lua as given, read by a fresh configuration.
std::function<void()> loadConfig(const char* script)
{
    // Nothing happens until the returned function is called, and each call builds its own empty
    // data root. Only the pointer is captured, so the script text must outlive that call; the test
    // keeps its strings in locals for this reason.
    return [script] {
        DataEnvironment env;
        // A null script leaves config.lua unwritten, which is the missing-file case.
        if (script)
            env.root.write("config.lua", script);
        env.start();
        VX::ConfigManager config;
        config.load();
    };
}

std::string platform(const std::string& fields)
{
    // `fields` is the inside of a single platform table. Callers leave out or shorten one field,
    // so that only the check for that field can fail.
    return "config = { platforms = { { " + fields + " } }, currentPlatform = 'pc' }";
}

// The directory's lists of kFileList (or of `fileList`), with packages/en.lua as given.
std::function<void()> loadDirectory(const char* directory, const char* packageList, const char* fileList = kFileList)
{
    // A null `fileList` or `packageList` means that the file is absent. The directory and list
    // arguments are captured as pointers, which suits the string literals passed here.
    return [=] {
        DataEnvironment env;
        if (fileList)
            env.root.write("filelist.lua", fileList);
        if (packageList)
            env.root.write("packages/en.lua", packageList);
        env.start();
        // Calls the loader directly, so these cases need neither config.lua nor a ConfigManager.
        env.fs().loadDirectory(directory);
    };
}

// Runs `read` with the named files in package "default" and the engine's allocators.
std::function<void()> withDocuments(std::map<std::string, std::string> files, std::function<void()> read)
{
    // Copies the file map and the action into the closure, because the callers pass temporaries
    // that are gone by the time it runs.
    return [=] {
        DataEnvironment env;
        // Declared after env and initialised before read(), so the allocators are ready when a
        // document is loaded and are released before the file system.
        VX::EngineAllocators allocators;
        allocators.init();
        // Builds a Lua package list in which a document's resource name equals its file name:
        // bad.xml yields {name = 'bad.xml', filename = '/bad.xml'}. Names go in unescaped, so they
        // must not contain a quote or a backslash. Lua accepts the trailing comma, and an empty
        // map still gives a valid empty list.
        std::string list = "name = 'default' filelist = {";
        for (const auto& [name, bytes] : files) {
            env.root.write(name, bytes);
            list += "{name = '" + name + "', filename = '/" + name + "'},";
        }
        // Links the chain that loadDirectory("pc") follows: directory "pc", then /list.lua, then
        // the documents.
        env.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        env.root.write("list.lua", list + "}");
        env.start();
        env.fs().loadDirectory("pc");
        read();
    };
}

// A row holds a label, the action that must fail, the expected description, and the source name
// and line. Rows with an empty description also give text to look for in the log, since the report
// alone would not tell what broke. Moving a fatal check in the core sources does not change these
// numbers by itself; they are the fixed values that the reports must carry.
TEST(CoreFatalReports, NameTheirSourceAndLine)
{
    const char* noPlatform = "config = { currentPlatform = 'pc' }";
    const std::string noName = platform("directories = {}, resolution = {1, 1}");
    const std::string noDirectories = platform("name = 'pc', resolution = {1, 1}");
    // Gives a width but no height.
    const std::string badResolution = platform("name = 'pc', directories = {}, resolution = {1}");
    // The platform itself is complete, but 'mac' matches no entry, so the failure comes from the
    // lookup and not from parsing.
    const std::string unknown =
        "config = { platforms = { { name = 'pc', directories = {}, resolution = {1, 1} } }, currentPlatform = 'mac' }";
    const char* noCurrent = "config = { platforms = { { name = 'pc', directories = {}, resolution = {1, 1} } } }";
    // An absolute path of 4097 characters, over the limit of 4095 before any application folder is
    // added.
    const std::string tooLong = "/" + std::string(4096, 'a');

    VX::test::expectFatalReports({
        {"config.lua missing", loadConfig(nullptr), "Failed to load config file", "config_manager", 45},
        {"no table config", loadConfig("x = 1"), "Failed to open table", "config_manager", 46},
        {"no platforms", loadConfig(noPlatform), "", "config_manager", 48, "ERROR: config.lua: table 'config' has no table 'platforms'"},
        {"platform not a table", loadConfig("config = { platforms = { 5 }, currentPlatform = 'pc' }"), "", "config_manager", 51,
         "ERROR: config.lua: an entry of 'platforms' is not a table"},
        {"no current platform", loadConfig(noCurrent), "", "config_manager", 57, "'currentPlatform'"},
        {"platform without name", loadConfig(noName.c_str()), "", "config_manager", 74, "ERROR: config.lua: a platform has no text 'name'"},
        {"no directories", loadConfig(noDirectories.c_str()), "", "config_manager", 76,
         "ERROR: config.lua: platform 'pc' has no table 'directories'"},
        {"bad resolution", loadConfig(badResolution.c_str()), "", "config_manager", 84, "platform 'pc' has no 'resolution'"},
        {"unknown platform", loadConfig(unknown.c_str()), "Failed to find platform with specified name", "config_manager", 104},

        {"filelist.lua missing", loadDirectory("common", nullptr, nullptr), "Failed to load filelist.lua", "file_system", 115},
        {"no directories", loadDirectory("common", nullptr, "x = 1"), "", "file_system", 116,
         "ERROR: filelist.lua: no table 'directories'"},
        {"directory absent", loadDirectory("german", nullptr), "Can't find package german", "file_system", 117},
        {"list entry not a table", loadDirectory("broken", nullptr), "", "file_system", 121,
         "ERROR: filelist.lua: an entry of 'broken' is not a table"},
        {"list entry without path", loadDirectory("pathless", nullptr), "", "file_system", 123, "an entry of 'pathless' has no package list path"},
        {"list without name", loadDirectory("english", "filelist = {}"), "", "file_system", 145,
         "ERROR: /packages/en.lua: no text 'name'"},
        {"list without filelist", loadDirectory("english", "name = 'en'"), "", "file_system", 146, "/packages/en.lua: no table 'filelist'"},
        {"file entry not a table", loadDirectory("english", "name = 'en' filelist = { 5 }"), "", "file_system", 152,
         "/packages/en.lua: an entry of 'filelist' is not a table"},
        {"file entry without name", loadDirectory("english", "name = 'en' filelist = { {filename = '/a'} }"), "", "file_system", 153,
         "an entry of 'filelist' has no text 'name'"},
        {"file entry without filename", loadDirectory("english", "name = 'en' filelist = { {name = 'a'} }"), "", "file_system", 154,
         "entry 'a' of 'filelist' has no text 'filename'"},

        {"empty pack archive",
         [] {
             // Uses the bare data root and constructs the reader itself, because starting a file
             // system would already open the archive.
             VX::test::TempDataRoot root;
             // Twelve zero bytes form a header whose third word, the file count, is 0.
             root.write("data.vxp", std::string(12, '\0'));
             VX::VXPReader reader;
         },
         "VXP must contain at least one file", "vxp_reader", 54},

        {"per-user folder too long",
         [&] {
             const char* old = std::getenv("XDG_DATA_HOME");
             // Copies the value before setenv() can invalidate the pointer from getenv(). From
             // here on `old` serves only to tell whether the variable was set.
             const std::string saved = old ? old : "";
             setenv("XDG_DATA_HOME", tooLong.c_str(), 1);
             struct Restore {
                 const char* old;
                 std::string saved;
                 // Runs however the scope is left, including by an exception, so later tests see
                 // the earlier environment. A variable that was unset is removed again, not set to
                 // an empty text.
                 ~Restore() { old ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME"); }
             } restore{old, saved};
             std::string path;
             VX::getUserDataFolder("Tarnhex", path);
         },
         "", "file_system_win", 65, "ERROR: the per-user data folder's path is longer than 4095 bytes"},

        {"XML larger than the allocator",
         withDocuments({{"big.xml", "<root>" + std::string(3 * 1024 * 1024, ' ') + "</root>"}},
                       [] { VX::XmlDataReader().load("default", "big.xml"); }),
         "", "xml_data_reader", 152, "ERROR: big.xml: "},
        {"malformed XML", withDocuments({{"bad.xml", "<root><a></root>"}}, [] { VX::XmlDataReader().load("default", "bad.xml"); }),
         "", "xml_data_reader", 161, "Failed to parse XML file: bad.xml"},
        {"archive missing", withDocuments({}, [] { VX::XmlIArchive("default", "absent_fx", true); }),
         "Failed to open file to load xml_iarchive: absent_fx", "xml_iarchive", 21},
        {"archive malformed", withDocuments({{"bad.xml", "<root><a></root>"}}, [] { VX::XmlIArchive("default", "bad.xml", false); }),
         "Failed to parse xml", "xml_iarchive", 34},

        {"element table at depth 0", [] { LuaScript().openElementTable(); },
         "Невозможно читать текущую таблицу из глобального пространства.", "lua_script_2", 144},
        {"closing more tables than opened", [] { LuaScript().closeTable(); },
         "LuaScript::closeTable() вызван излишнее кол-во раз", "lua_script_2", 163},

        {"freeing outside the buddy arena",
         [] {
             VX::BuddyAllocator buddy;
             // A local variable of its own, so its address cannot belong to the allocator's arena.
             std::uint8_t outside = 0;
             buddy.dealloc(&outside, 1);
         },
         "BuddyAllocator::dealloc(), Bad pointer specified", "engine_allocators", 174},
    });
}

} // namespace
