// Include lines of the media scripts: expansion, its errors, the folder walk and the program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script_include.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CRs and a missing last newline, which the tests compare. A file that cannot be
// opened reads as empty.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own temporary folder with two pieces: one ending in a newline, and one in a
// subfolder that does not.
class ScriptInclude : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("scriptinclude_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left behind.
    fs::remove_all(root);
    write("pieces/widgets.lua", "local function shown(w)\n\treturn w\nend\n");
    write("pieces/ui/colours.lua", "local gold = { 242, 193, 78, 255 }");  // no newline at its end
  }
  void TearDown() override { fs::remove_all(root); }

  void write(const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and the code under test can read it at once.
    std::ofstream(root / name, std::ios::binary) << text;
  }
  std::string expand(const std::string& script) { return scriptinclude::expand(script, "menu.lua", root / "pieces"); }
  // Returns the message of the IncludeError. The fallback text contains none of the expected
  // fragments, so a script that wrongly expands fails the comparison; an exception of another type
  // escapes and fails the test.
  std::string errorOf(const std::string& script) {
    try {
      expand(script);
    } catch (const scriptinclude::IncludeError& e) {
      return e.what();
    }
    return "(no error)";
  }

  fs::path root;
};

// Compares whole outputs, so the markers and every line end count. The last case shows that blanks
// around a directive and its CR vanish with the line, while the missing newline at the script's
// end is kept.
TEST_F(ScriptInclude, ExpandsEachIncludeLineInPlaceAndLeavesEveryOtherByte) {
  const struct {
    const char* script;
    const char* expanded;
  } cases[] = {
      // No include line: the same bytes, CR and a missing last newline included.
      {"Menu = {}\r\n-- #include is only named here\nx = 1", "Menu = {}\r\n-- #include is only named here\nx = 1"},
      {"-- head\n--#include \"widgets.lua\"\nMenu = shown {}\n",
       "-- head\n-- widgets.lua (included)\nlocal function shown(w)\n\treturn w\nend\n-- end of widgets.lua\n"
       "Menu = shown {}\n"},
      // A piece in a subfolder without a last newline, an indented line, spaces after the name,
      // a CRLF line and a last line without newline.
      {"\t--#include \"ui/colours.lua\"  \nx = gold\n--#include  \"widgets.lua\"\r\n--#include \"ui/colours.lua\"",
       "-- ui/colours.lua (included)\nlocal gold = { 242, 193, 78, 255 }\n-- end of ui/colours.lua\nx = gold\n"
       "-- widgets.lua (included)\nlocal function shown(w)\n\treturn w\nend\n-- end of widgets.lua\n"
       "-- ui/colours.lua (included)\nlocal gold = { 242, 193, 78, 255 }\n-- end of ui/colours.lua"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.script), c.expanded) << c.script;
}

TEST_F(ScriptInclude, AFaultyIncludeNamesTheScriptLineAndPiece) {
  write("pieces/nested.lua", "local a = 1\n--#include \"widgets.lua\"\n");
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"x = 1\n--#include \"missing.lua\"\n",
       "menu.lua:2: include \"missing.lua\": there is no piece "},
      {"--#include \"nested.lua\"", "nested.lua:2: a piece includes nothing (included by menu.lua:1)"},
      {"--#include widgets.lua", "menu.lua:1: malformed include line"},
      {"--#include\"widgets.lua\"", "menu.lua:1: malformed include line"},
      {"--#include \"widgets.lua", "menu.lua:1: malformed include line"},
      {"--#include \"\"", "menu.lua:1: include \"\": name a piece by its path inside the pieces folder"},
      {"--#include \"/etc/passwd\"", "menu.lua:1: include \"/etc/passwd\": name a piece"},
      {"--#include \"../media/x.lua\"", "menu.lua:1: include \"../media/x.lua\": name a piece"},
      {"--#include \"ui/../../x.lua\"", "menu.lua:1: include \"ui/../../x.lua\": name a piece"},
      {"--#include \"ui//colours.lua\"", "menu.lua:1: include \"ui//colours.lua\": name a piece"},
      {"--#include \"ui\\\\colours.lua\"", "name a piece"},
      // A folder is no piece.
      {"--#include \"ui\"", "menu.lua:1: include \"ui\": there is no piece "},
  };
  // The expected texts are fragments because the full message can end in the temporary folder's
  // path, which differs from run to run.
  for (const auto& c : cases) EXPECT_NE(errorOf(c.script).find(c.error), std::string::npos) << c.script << "\n" << errorOf(c.script);
  // Checks the part left out of the table: the message gives the full path at which the piece was
  // sought.
  EXPECT_NE(errorOf("--#include \"missing.lua\"").find((root / "pieces" / "missing.lua").string()), std::string::npos);
}

// Covers the three outcomes of the walk: a script with a directive is rewritten and returned by
// its relative name, a script without one is neither, and a file with another extension keeps its
// directive line.
TEST_F(ScriptInclude, AFolderIsExpandedInPlaceScriptsOnly) {
  write("media/shell/menu.lua", "--#include \"widgets.lua\"\nMenu = shown {}\n");
  write("media/a.lua", "A = 1\n");
  write("media/notes.txt", "--#include \"widgets.lua\"\n");
  EXPECT_EQ(scriptinclude::expandFolder(root / "media", root / "pieces"), std::vector<std::string>{"shell/menu.lua"});
  EXPECT_EQ(readAll(root / "media/shell/menu.lua"),
            "-- widgets.lua (included)\nlocal function shown(w)\n\treturn w\nend\n-- end of widgets.lua\nMenu = shown {}\n");
  EXPECT_EQ(readAll(root / "media/a.lua"), "A = 1\n");
  EXPECT_EQ(readAll(root / "media/notes.txt"), "--#include \"widgets.lua\"\n");
}

// Runs the built program through the shell, since the exit code is what a calling build step sees.
TEST_F(ScriptInclude, TheProgramStopsTheContentBuildOnAMissingPiece) {
  write("media/shell/menu.lua", "\n\n--#include \"gone.lua\"\n");
  const fs::path err = root / "err";
  auto run = [&](const std::string& args) {
    // std::system returns a wait status, not the exit code, so it is unpacked below; -1 stands for
    // a program that did not exit normally. Standard error goes to a file so that the message can
    // be read back.
    const int status = std::system((std::string(SCRIPTINCLUDE_EXE) + " " + args + " 2>" + err.string()).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The pieces folder comes first on the command line, the reverse of expandFolder's parameter
  // order.
  EXPECT_EQ(run((root / "pieces").string() + " " + (root / "media").string()), 1);
  EXPECT_NE(readAll(err).find("shell/menu.lua:3: include \"gone.lua\": there is no piece " +
                              (root / "pieces" / "gone.lua").string()),
            std::string::npos)
      << readAll(err);
  // The expansion throws before the write, so the faulty script still has its old bytes.
  EXPECT_EQ(readAll(root / "media/shell/menu.lua"), "\n\n--#include \"gone.lua\"\n");
  // With one argument missing the program prints its usage and returns 2, distinct from the 1 of a
  // failed expansion.
  EXPECT_EQ(run((root / "pieces").string()), 2);
}

}  // namespace
