// The shipped content, as the content build leaves it beside the programs, read through the
// engine's own readers: every listed resource must load, and nothing may log "ERROR:" or
// "WARNING:". A broken content file fails here instead of on a player's machine.
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/lua_script.h"
#include "core/object_factory.h"
#include "particles/particle_fx.h"
#include "platform/device/device.h"
#include "particles/particle_system.h"
#include "render/dds_image.h"
#include "render/png_image.h"
#include "render/vxt_image.h"
#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_desc.h"
#include "text/text_manager.h"
#include "video/video_surface.h"

#include "core_capture.h"
#include "ui_descriptions.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <utf8.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The trailing slash is needed because paths are appended as plain text, for example kMedia +
// "config.lua", and the same string serves as an engine data root.
const std::string kMedia = VX_BINARY_DIR "/bin/media/";

// The package and name are what the file system looks up; the path is where the loose file lies
// below the media folder, with a leading slash. A package list has its own path as both name and
// path.
struct Resource {
  std::string package, name, path;
};

// Binary mode keeps the bytes exact for the comparison with the archive. A file that cannot be
// opened gives an empty string.
std::string readLoose(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers an empty string for a missing file, an empty file and a failed read alike, so a caller
// that needs content must check for empty. The opened file is owned here and closed on return.
std::string readResource(const std::string& package, const std::string& name) {
  std::unique_ptr<VX::File> file(VX::FileSystem::getSingleton()->openFile(package, name));
  if (!file) return {};
  std::string bytes(size_t(file->size()), '\0');
  // A short read gives up the whole buffer, since its unread tail would still hold zero bytes that
  // look like content.
  if (!bytes.empty() && file->read(bytes.data(), file->size()) != file->size()) return {};
  return bytes;
}

// The size check comes first because the subtraction is unsigned and would wrap round when the
// tail is longer than the string.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The engine's start-up services over a data root: file system, configuration, file lists, texts.
// A fatal engine error turns into an exception, so a bad file fails the test instead of ending it.
class Engine {
public:
  // The data root is switched before any service is built, and all three objects exist before the
  // first one loads. The old root is kept so that the destructor can put it back.
  explicit Engine(const std::string& root) {
    oldRoot_ = gDataRoot;
    gDataRoot = root;
    fileSystem_ = std::make_unique<VX::FileSystem>();
    config_ = std::make_unique<VX::ConfigManager>();
    texts_ = std::make_unique<VX::TextManager>();
    config_->load();
    fileSystem_->loadFileLocations();
    texts_->loadLocalization();
  }
  // The services are reset by hand, in reverse order of construction, so that they are gone before
  // the data root changes back. Left to the members' own destruction, they would go only after
  // this body, under the restored root.
  ~Engine() {
    texts_.reset();
    config_.reset();
    fileSystem_.reset();
    gDataRoot = oldRoot_;
  }
  VX::ConfigManager& config() { return *config_; }

private:
  std::string oldRoot_;
  std::unique_ptr<VX::FileSystem> fileSystem_;
  std::unique_ptr<VX::ConfigManager> config_;
  std::unique_ptr<VX::TextManager> texts_;
};

// Every (package, resource) the package lists of the current platform give, read the way the
// file system reads them: filelist.lua, then each package list it names.
std::vector<Resource> listedResources(VX::ConfigManager& config) {
  std::vector<Resource> out;
  LuaScript filelist;
  EXPECT_TRUE(filelist.loadScript("filelist.lua", "default"));
  lua_State* L = filelist.getState();
  const auto* dirs = config.getCurrentPlatformDirectories();
  // A platform without directories gives an empty list, which the caller's check on the number of
  // resources turns into a failure.
  if (!dirs) return out;
  for (const std::string& dir : *dirs) {
    lua_getglobal(L, "directories");
    lua_getfield(L, -1, dir.c_str());
    // The directory's table stays on top of the Lua stack at the head of each pass. If the
    // directory is absent the top is nil, and the loop runs zero times.
    for (int i = 1; lua_istable(L, -1) && i <= int(lua_objlen(L, -1)); ++i) {
      lua_rawgeti(L, -1, i);
      // Each entry is itself a table whose first item is the path of a package list. The path is
      // copied into a string before the pop, as Lua's pointer is only good while the value is
      // held.
      lua_rawgeti(L, -1, 1);
      const std::string listPath = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
      lua_pop(L, 2);
      // The list file is recorded as a resource too, so the later sweep over the shipped files
      // finds it listed.
      out.push_back({"default", listPath, listPath});
      LuaScript list;
      EXPECT_TRUE(list.loadScript(listPath, "default")) << listPath;
      lua_State* P = list.getState();
      lua_getglobal(P, "name");
      const std::string package = lua_tostring(P, -1) ? lua_tostring(P, -1) : "";
      lua_getglobal(P, "filelist");
      for (int k = 1; lua_istable(P, -1) && k <= int(lua_objlen(P, -1)); ++k) {
        lua_rawgeti(P, -1, k);
        lua_getfield(P, -1, "name");
        // The index is -2 because pushing the name moved the entry down by one. Now the filename
        // is at -1, the name at -2 and the entry at -3, which is why three values are popped
        // below.
        lua_getfield(P, -2, "filename");
        out.push_back({package, lua_tostring(P, -2) ? lua_tostring(P, -2) : "",
                       lua_tostring(P, -1) ? lua_tostring(P, -1) : ""});
        lua_pop(P, 3);
      }
      lua_pop(P, 2);
    }
    // Drops the directory's table and "directories", so the stack is level again for the next
    // directory.
    lua_pop(L, 2);
  }
  return out;
}

// Decodes an image through the decoder its first bytes ask for, as textures choose one.
bool decodeImage(const std::string& name, const std::string& package, uint32_t* w, uint32_t* h) {
  std::unique_ptr<VX::Image> image;
  if (VX::PngImage::isPngFile(name, package)) image = std::make_unique<VX::PngImage>();
  else if (VX::DDSImage::isDdsFile(name, package)) image = std::make_unique<VX::DDSImage>();
  else if (VX::VXTImage::isVxtFile(name, package)) image = std::make_unique<VX::VXTImage>();
  else return false;
  // A load answers 0 for success. On failure the width and height are left untouched, so callers
  // set them to zero first.
  if (image->load(name, package) != 0 || !image->getPixels()) return false;
  *w = image->getWidth();
  *h = image->getHeight();
  return true;
}

// The captures are members, so they are in place before SetUp. Each test's Engine is local to its
// body and is gone by TearDown, so lines logged while it shuts down are judged as well.
class ShippedContent : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(kMedia + "config.lua")) GTEST_FAIL() << "no content in " << kMedia << " (build the content target)";
  }
  void TearDown() override {
    for (const std::string& line : log.lines()) {
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means the line begins with the word; the word further along a line is accepted.
      EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
      EXPECT_NE(line.rfind("WARNING", 0), 0u) << line;
    }
  }
  VX::test::ScopedLogCapture log;
  VX::test::ScopedFatalCapture fatal;
};

TEST_F(ShippedContent, StartUpFindsConfigurationListsAndTexts) {
  Engine engine(kMedia);
  const VX::PlatformConfig* platform = engine.config().mCurrentPlatform;
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->width, 1280);
  EXPECT_EQ(platform->height, 960);
  EXPECT_EQ(engine.config().mCurrentLanguage, "en");
  auto* texts = VX::TextManager::getSingleton();
  EXPECT_EQ(texts->getText("GAME_TITLE"), u"Tarnhex");
  for (const char* key : {"SKIP", "SEPARATOR"}) EXPECT_TRUE(texts->hasText(key)) << key;
  char digits[16];
  // Seven digits and two commas make the 9 characters expected.
  ASSERT_EQ(VX::formatNumber(digits, 1234567), 9);
  EXPECT_STREQ(digits, "1,234,567");
}

TEST_F(ShippedContent, EveryListedResourceLoadsThroughItsReader) {
  Engine engine(kMedia);
  const auto resources = listedResources(engine.config());
  // Guards against a list that came back empty or nearly so, with which the loop below would pass
  // without checking much.
  ASSERT_GT(resources.size(), 3u);
  std::set<std::string> listedPaths;
  for (const Resource& r : resources) {
    SCOPED_TRACE(r.package + ": " + r.name + " -> " + r.path);
    listedPaths.insert(r.path);
    // A fatal check: the first resource that cannot be found ends the whole test, including the
    // sweep for unlisted files.
    ASSERT_TRUE(VX::FileSystem::getSingleton()->hasFile(r.package, r.name));
    const std::string bytes = readResource(r.package, r.name);
    ASSERT_FALSE(bytes.empty());
    // The archive serves the same bytes as the loose file under the same (case-exact) path.
    EXPECT_EQ(bytes, readLoose(kMedia + r.path.substr(1)));
    // The ending of the name picks the reader. The package lists recorded under their own paths
    // come through here by their ".lua" ending.
    if (endsWith(r.name, "_lua") || endsWith(r.name, "_fnt") || endsWith(r.name, ".lua") ||
        endsWith(r.name, "_sprites")) {
      LuaScript script;
      EXPECT_TRUE(script.loadScript(r.name, r.package));
    } else if (endsWith(r.name, "_ui")) {
      tarnhex::test::buildEveryDescription(r.package, r.name);
    } else if (endsWith(r.name, "_xml") || endsWith(r.name, "_sxml")) {
      pugi::xml_document doc;
      EXPECT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
      // String tables are parsed twice, once as plain XML and once through the text manager, which
      // must accept them with 0.
      if (r.name.rfind("strings", 0) == 0) {
        EXPECT_EQ(VX::TextManager::getSingleton()->loadStringsFile(r.name, r.package), 0);
      }
    } else if (endsWith(r.name, "_image")) {
      uint32_t w = 0, h = 0;
      EXPECT_TRUE(decodeImage(r.name, r.package, &w, &h));
      EXPECT_GT(w * h, 0u);
    } else if (endsWith(r.name, "_sound")) {
      VX::OggVorbisLoader loader;
      VX::SoundDesc desc;
      desc.fileName = r.name;
      ASSERT_TRUE(loader.load(desc));
      EXPECT_GT(loader.getTotalFrames(), 0u);
      EXPECT_GE(loader.getChannels(), 1u);
      EXPECT_LE(loader.getChannels(), 2u);
    } else if (endsWith(r.name, "_fx")) {
      VX::ObjectFactory factory;
      VX::ParticleSystem particles;
      VX::ParticleFX* fx = particles.createFX(r.name, false);
      ASSERT_NE(fx, nullptr);
      EXPECT_FALSE(fx->mParticleEmitters.empty());
      particles.releaseFX(fx);
    } else if (endsWith(r.name, "_video")) {
      VX::VideoSurface surface(true);
      ASSERT_EQ(surface.open(VX::FileSystem::getSingleton()->openFile(r.package, r.name)), 0);
      EXPECT_TRUE(surface.decodeFrame());
    } else if (endsWith(r.name, "_vs") || endsWith(r.name, "_ps")) {
      VX::gfx::ShaderCode code;
      std::string errors;
      EXPECT_EQ(VX::gfx::assembleShader(bytes.data(), bytes.size(), &code, &errors), VX::gfx::Ok) << errors;
      // Catches a shader that assembles but is of the other kind than its name says, such as a
      // vertex shader named "_ps".
      EXPECT_EQ(code.isPixelShader(), endsWith(r.name, "_ps"));
    } else {
      ADD_FAILURE() << "no reader known for this kind of resource; teach this test";
    }
  }

  // Every shipped file is listed, except the two scripts the file system knows by itself and the
  // logos, which the logo screen names at run time.
  for (const auto& entry : fs::recursive_directory_iterator(kMedia)) {
    if (!entry.is_regular_file()) continue;
    // Rebuilt with a leading slash and forward slashes, the form the package lists use, so that it
    // can be looked up in listedPaths.
    const std::string path = "/" + fs::relative(entry.path(), kMedia).generic_string();
    if (path == "/data.vxp" || path == "/config.lua" || path == "/filelist.lua") continue;
    if (path == "/pc_logo/logo.xml") {
      // The logo list names images beside it, each of which must exist.
      pugi::xml_document list;
      ASSERT_TRUE(list.load_file(entry.path().c_str()));
      for (pugi::xml_node logo : list.child("root").children("logo"))
        EXPECT_TRUE(fs::exists(kMedia + "pc_logo/" + logo.attribute("name").as_string()))
            << logo.attribute("name").as_string();
      continue;
    }
    // The logos are not in a package list, so they are decoded here straight from their loose
    // bytes, and must be RGBA.
    if (path.rfind("/pc_logo/", 0) == 0) {
      VX::PngImage logo;
      const std::string bytes = readLoose(entry.path());
      EXPECT_TRUE(logo.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << path;
      EXPECT_EQ(logo.getFormat(), VX::IMAGE_FORMAT_RGBA) << path;
      continue;
    }
    EXPECT_EQ(listedPaths.count(path), 1u) << path << " is shipped but no package lists it";
  }
}

struct Glyph {
  int code;
  float x, y, w, h;
};

// Each row holds code, x, y, width and height in that order. A missing list gives an empty result,
// and a missing or non-numeric item reads as 0.
std::vector<Glyph> glyphList(lua_State* L, const std::string& key) {
  std::vector<Glyph> out;
  lua_getglobal(L, key.c_str());
  for (int i = 1; lua_istable(L, -1) && i <= int(lua_objlen(L, -1)); ++i) {
    lua_rawgeti(L, -1, i);
    float f[5] = {};
    for (int k = 0; k < 5; ++k) {
      lua_rawgeti(L, -1, k + 1);
      f[k] = float(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    out.push_back({int(f[0]), f[1], f[2], f[3], f[4]});
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return out;
}

// A missing global gives an empty string, which the font test takes as the end of the levels.
std::string globalText(lua_State* L, const std::string& key) {
  lua_getglobal(L, key.c_str());
  std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return s;
}

// Every character of every localized text.
std::set<int> localizedCharacters() {
  std::set<int> out;
  for (int i = -1;; ++i) {
    // The names run "strings_xml", "strings0_xml", "strings1_xml" and so on; the first one that
    // has no path ends the search, so a gap in the numbers hides the tables after it.
    const std::string name = i < 0 ? "strings_xml" : "strings" + std::to_string(i) + "_xml";
    if (!VX::FileSystem::getSingleton()->getFilePath("localization", name).size()) break;
    const std::string bytes = readResource("localization", name);
    pugi::xml_document doc;
    doc.load_buffer(bytes.data(), bytes.size());
    for (pugi::xml_node entry : doc.child("root").children()) {
      const std::string text = entry.child("translate").text().get();
      std::u32string cps;
      utf8::utf8to32(text.begin(), text.end(), std::back_inserter(cps));
      // Control characters such as line breaks are left out, because they need no glyph.
      for (char32_t c : cps)
        if (c >= 0x20) out.insert(int(c));
    }
  }
  return out;
}

// A text key defined twice shows the first text everywhere: the level-end window once read "Awards"
// through the awards window's key.
TEST_F(ShippedContent, EveryTextKeyIsDefinedOnce) {
  Engine engine(kMedia);
  std::map<std::string, std::string> seen;  // key -> the resource that defined it
  for (int i = -1;; ++i) {
    const std::string name = i < 0 ? "strings_xml" : "strings" + std::to_string(i) + "_xml";
    if (!VX::FileSystem::getSingleton()->getFilePath("localization", name).size()) break;
    const std::string bytes = readResource("localization", name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size())) << name;
    for (pugi::xml_node entry : doc.child("root").children()) {
      const std::string key = entry.child("text").text().get();
      if (key.empty()) continue;
      // A second insertion leaves the first one in place, so the iterator still names the resource
      // that defined the key first.
      const auto [it, added] = seen.emplace(key, name);
      EXPECT_TRUE(added) << key << " in " << name << ", already in " << it->second;
    }
  }
  EXPECT_FALSE(seen.empty());
}

// Both font readers take the same script: the simple font needs rising codes and draws from
// "font2_image"; the UI font reads its levels (Image, MIP%i with CharList%i) and measures lines
// with the first glyph's height.
TEST_F(ShippedContent, FontsFitTheirTexturesAndCoverTheTexts) {
  Engine engine(kMedia);
  const std::set<int> needed = localizedCharacters();
  ASSERT_FALSE(needed.empty());
  for (const char* font : {"system_font_fnt", "font2_fnt"}) {
    SCOPED_TRACE(font);
    LuaScript script;
    ASSERT_TRUE(script.loadScript(font, "default"));
    lua_State* L = script.getState();
    EXPECT_EQ(globalText(L, "Image"), "font2_image") << "the simple font always draws from font2_image";
    const std::vector<Glyph> base = glyphList(L, "CharList");
    ASSERT_FALSE(base.empty());
    for (size_t i = 1; i < base.size(); ++i) EXPECT_LT(base[i - 1].code, base[i].code) << "codes must rise";
    std::set<int> codes;
    for (const Glyph& g : base) codes.insert(g.code);
    for (int c : needed) EXPECT_EQ(codes.count(c), 1u) << "no glyph for U+" << std::hex << c;
    // The codes rise, so the last one is the highest and checking it covers them all.
    EXPECT_LT(base.back().code, 0xFFFF);

    // Level 0 uses "Image" and "CharList"; level 1 uses "MIP1" and "CharList1", up to level 3. The
    // first level without an image name ends the loop.
    for (int level = 0; level < 4; ++level) {
      const std::string image = level == 0 ? globalText(L, "Image") : globalText(L, "MIP" + std::to_string(level));
      if (image.empty()) break;
      SCOPED_TRACE(image);
      const auto glyphs = level == 0 ? base : glyphList(L, "CharList" + std::to_string(level));
      // Fatal because the loop below indexes both lists with the same position.
      ASSERT_EQ(glyphs.size(), base.size());
      uint32_t w = 0, h = 0;
      ASSERT_TRUE(decodeImage(image, "default", &w, &h));
      for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        EXPECT_EQ(g.code, base[i].code);
        EXPECT_EQ(g.h, glyphs[0].h) << "one line height per level";
        // A glyph may touch the texture's edge: with x 250 and width 6 it ends at 256, which still
        // fits a texture 256 wide.
        EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.w > 0 && g.x + g.w <= float(w) && g.y + g.h <= float(h)) << g.code;
      }
    }
  }
}

// Without the loose files the archive alone carries the start-up data.
TEST_F(ShippedContent, TheArchiveAloneServesTheStartUp) {
  ASSERT_TRUE(fs::exists(kMedia + "data.vxp"));
  // The process id keeps test programs running at the same time out of each other's folder;
  // leftovers under the same name are cleared next.
  const fs::path root = fs::temp_directory_path() / ("tarnhex_archive_only_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy_file(kMedia + "data.vxp", root / "data.vxp");
  {
    // The inner block ends the engine before its data root is deleted. The checks inside it are
    // non-fatal, so a failed one does not skip the removal.
    Engine engine(root.string() + "/");
    EXPECT_EQ(engine.config().mCurrentPlatformName, "desktop");
    EXPECT_EQ(VX::TextManager::getSingleton()->getText("GAME_TITLE"), u"Tarnhex");
    LuaScript font;
    EXPECT_TRUE(font.loadScript("system_font_fnt", "default"));
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(decodeImage("font2_image", "default", &w, &h));
  }
  fs::remove_all(root);
}

}  // namespace
