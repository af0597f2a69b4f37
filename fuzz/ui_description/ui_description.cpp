// UI descriptions of arbitrary bytes: the script "config" is the input, its table `ui` is built
// into a widget tree, then a few frames of scripted input are delivered. Description faults are
// (caught) fatal errors; nothing may crash, leak or read freed memory, however the tables nest.
//
// The loader runs each script in a Lua state of its own, so the fuzzer fences the input in with
// a prefix: an instruction budget, and no way out to files, processes or the hook itself.
#include "../data_support/fuzz_data_environment.h"
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/lex_binded_function_manager.h"
#include "core/raise_error.h"
#include "text/text_manager.h"
#include "text/ui_font_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace {

using fuzzdata::FatalError;

fuzzdata::MemoryFile* memoryFile(const std::string& text) { return new fuzzdata::MemoryFile(text); }

// A budget of instructions and of memory checked at every instruction; the libraries that could
// build a large value in one call (string, table) go, and the input cannot reach the hook.
const char* kFence =
    "local hook, count, fail, n = debug.sethook, collectgarbage, error, 0; "
    "hook(function() n = n + 1; if n > 200000 or count('count') > 1024 then fail('budget') end end, '', 1); "
    "getmetatable('').__index = {}; "
    "debug, io, os, package, require, dofile, loadfile, module, string, table, print, coroutine, "
    "collectgarbage, newproxy = nil;\n";

const char* kFileList = R"(name = "default"
filelist = {
    { name = "base_ui", filename = "/base.lua" },
    { name = "system_font_fnt", filename = "/font.fnt" },
    { name = "big_fnt", filename = "/font.fnt" },
})";

const char* kBase = R"(
Base = { id = "base", class = "UIWidget", modal = 0, initialState = "onIdle",
    childs = { { id = "ok", class = "UIButton", text = "#OK", size = { 40, 20 } },
               { id = "title", class = "UILabel", text = "Base", font = "big_fnt" } },
    states = { { id = "onIdle", propertyChanges = { { target = "base", property = "transparency", value = 1 } } } },
    events = { { element = "ok", slot = "clicked", command = "hide:base" } } }
)";

const char* kFont = R"(
Image = "font_image"
CharList = { {97, 0, 0, 10, 20}, {66, 10, 0, 12, 20}, {32, 22, 0, 4, 20} }
)";

// The input is served once per run, so that descriptions loading themselves stay bounded;
// later loads of it get the fence alone.
class Reader : public VX::FileReader
{
public:
    VX::File* open(const std::string& path) override
    {
        if (path == "/config.lua") {
            const bool fresh = std::exchange(mFresh, false);
            return memoryFile(fresh ? mInput : mFence);
        }
        const auto it = mFixed.find(path);
        return it == mFixed.end() ? nullptr : memoryFile(it->second);
    }
    void setInput(const std::uint8_t* data, std::size_t size)
    {
        mInput = mFence;
        mInput.append(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 1 << 16));
        mFresh = true;
    }

private:
    const std::string mFence = kFence;
    std::string mInput;
    bool mFresh = false;
    const std::map<std::string, std::string> mFixed = {
        {"/filelist.lua", kFileList}, {"/base.lua", kBase}, {"/font.fnt", kFont}};
};

Reader& environment()
{
    static Reader* reader = [] {
        auto* memory = new Reader;
        VX::FileSystem* files = fuzzdata::startMemoryFileSystem(memory);
        new VX::ConfigManager;
        files->loadPackageList("filelist.lua");
        new VX::LexBindedFunctionManager;
        auto* texts = new VX::TextManager;
        const std::string strings = "<root><s><text>OK</text><translate>Fine</translate></s></root>";
        texts->loadStrings(strings.data(), strings.size());
        new VX::UIFontManager;
        return memory;
    }();
    return *reader;
}

void frames(VX::UIManager& ui)
{
    std::array<std::uint8_t, 256> none{}, down{};
    VX::UIPCController::Frame frame;
    frame.previousKeys = none.data();
    const struct
    {
        int x, y;
        bool left, previousLeft;
        int wheel;
        std::uint8_t key;
        const char16_t* typed;
    } steps[] = {{5, 5, false, false, 0, 0, u""},    {10, 10, true, false, 0, 0, u""}, {12, 12, true, true, 0, 0, u""},
                 {12, 12, false, true, 0, 0, u""},   {20, 20, false, false, -1, 0, u""}, {0, 0, false, false, 0, 'A', u"a."},
                 {0, 0, false, false, 0, 8, u""},    {0, 0, false, false, 0, 13, u""}};
    for (const auto& s : steps) {
        frame.x = s.x;
        frame.y = s.y;
        frame.left = s.left;
        frame.previousLeft = s.previousLeft;
        frame.wheel = s.wheel;
        down.fill(0);
        down[s.key] = s.key ? 0x80 : 0;
        frame.keys = down.data();
        frame.typed = s.typed;
        ui.getController()->step(frame);
        ui.update();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader& reader = environment();
    reader.setInput(data, size);
    VX::UIManager ui;
    try {
        ui.loadUI("base_ui", "Base", nullptr, "default");
        VX::UIWidget* widget = ui.loadUI("config", "ui", nullptr, "default");
        widget->show();
        frames(ui);
        ui.show("ok");
        // A child removed as a root would be: detached first, then deleted.
        if (VX::UIWidget* ok = widget->findChild("ok"); ok && ok != widget)
            ui.removeWidget(ok);
        ui.removeWidget(widget);
        ui.hideAll();
        frames(ui);
    } catch (const FatalError&) {
    }
    return 0;
}
