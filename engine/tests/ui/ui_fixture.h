#pragma once
// UI tests over a temporary data root: `_ui` scripts and fonts of package "default" written loose,
// the command registry, the texts, the font manager (with "system_font_fnt" as a test font) and a
// UI manager. Widgets that record what reaches them stand in for the widget classes.
#include "core/lex_binded_function_manager.h"
#include "core/timer_manager.h"
#include "text/text_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_widget.h"

#include "font_fixture.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::test {

// A widget that logs its draws, updates and messages into a shared list.
class ProbeWidget : public UIWidget
{
public:
    ProbeWidget(const std::string& name, UIWidget* parent, std::vector<std::string>* log = nullptr)
        : UIWidget(name, parent), mLog(log)
    {
        if (parent)
            parent->addChild(this, 1 << 30);
    }
    void draw() override { note("draw " + mName); }
    void drawAfterChildren() override { note("after " + mName); }
    void onUpdate(float dt) override
    {
        mLastDt = dt;
        ++mUpdates;
    }
    std::int32_t processMessage(std::uint32_t message) override
    {
        mMessages.push_back(message);
        note(mName + " <- " + std::to_string(message));
        return mReply;
    }

    void note(const std::string& line)
    {
        if (mLog)
            mLog->push_back(line);
    }

    std::vector<std::string>* mLog;
    std::vector<std::uint32_t> mMessages;
    std::int32_t mReply = 0;
    float mLastDt = -1.0f;
    int mUpdates = 0;
};

// A state with one transparency change, so that entering it is visible.
inline UIState* fadeState(UIWidget& widget, const std::string& name, float to, float duration = 0.0f)
{
    auto* state = new UIState(name);
    state->addPropertyChange(new UIState::PropertyChange<float>(&widget, duration, &widget.mTransparency, to));
    return state;
}

// A command that records the argument texts it is bound to and every call.
struct RecordingBinder : ILexBinder
{
    struct Record
    {
        std::vector<std::vector<std::string>> bound;
        std::vector<std::vector<std::string>> calls;
        std::function<void()> onCall;
    };
    explicit RecordingBinder(Record* record, std::vector<std::string> arguments = {})
        : mRecord(record), mArguments(std::move(arguments))
    {
    }
    void call() override
    {
        mRecord->calls.push_back(mArguments);
        if (mRecord->onCall)
            mRecord->onCall();
    }
    ILexBinder* bind(const std::vector<std::string>& arguments) const override
    {
        mRecord->bound.push_back(arguments);
        return new RecordingBinder(mRecord, arguments);
    }
    const void* getOwner() const override { return nullptr; }

    Record* mRecord;
    std::vector<std::string> mArguments;
};

class UIFixture : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        addFile("system_font_fnt", kTestFontScript);
        mCommands = std::make_unique<LexBindedFunctionManager>();
        mTexts = std::make_unique<TextManager>();
    }
    void TearDown() override
    {
        mUI.reset();
        mTexts.reset();
        mCommands.reset();
        FontFixture::TearDown();
    }

    // The file system over the added files, the fonts and a fresh UI manager.
    void startUI()
    {
        mUI.reset();
        start();
        mUI = std::make_unique<UIManager>();
    }

    void addTexts(const std::string& entries)
    {
        const std::string xml = "<root>" + entries + "</root>";
        mTexts->loadStrings(xml.data(), xml.size());
    }

    // A widget registered as a root.
    template <class T = ProbeWidget>
    T* addRoot(const std::string& name)
    {
        auto* widget = new T(name, nullptr, &mLog);
        mUI->addWidget(widget);
        return widget;
    }

    UIPCController& controller() { return *mUI->getController(); }

    std::unique_ptr<LexBindedFunctionManager> mCommands;
    std::unique_ptr<TextManager> mTexts;
    std::unique_ptr<UIManager> mUI;
    std::vector<std::string> mLog;
};

// Key tables for one frame: the codes down now and the codes down before.
struct Keys
{
    std::array<std::uint8_t, 256> now{};
    std::array<std::uint8_t, 256> before{};
    Keys(std::initializer_list<int> down, std::initializer_list<int> wasDown)
    {
        for (int k : down)
            now[std::size_t(k)] = 0x80;
        for (int k : wasDown)
            before[std::size_t(k)] = 0x80;
    }
    UIPCController::Frame frame(UIPCController::Frame f = {}) const
    {
        f.keys = now.data();
        f.previousKeys = before.data();
        return f;
    }
};

// A started UI manager, windows with hover states, and frames of scripted input.
class UIInputFixture : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        startUI();
    }

    // A shown window of the given box with onIdle, onSelect and onHide states.
    ProbeWidget* window(const std::string& name, Rect box, UIWidget* parent = nullptr, bool modal = true)
    {
        ProbeWidget* w = parent ? new ProbeWidget(name, parent, &mLog) : addRoot(name);
        w->mPosition = Vector2<float>(box.left, box.top);
        w->mSize = Vector2<float>(box.right - box.left, box.bottom - box.top);
        w->mModal = modal;
        withStates(*w);
        if (!parent)
            w->showForcibly();
        return w;
    }
    static void withStates(UIWidget& w)
    {
        w.addState("onSelect", fadeState(w, "onSelect", 0.9f));
        w.addState("onIdle", fadeState(w, "onIdle", 1.0f));
        w.createHideState();
        w.setStateForcibly("onIdle");
    }
    // One frame with the mouse at (x, y).
    void frame(float x, float y, bool left = false, bool previousLeft = false, const Keys* keys = nullptr)
    {
        UIPCController::Frame f = keys ? keys->frame() : UIPCController::Frame{};
        f.x = std::int32_t(x);
        f.y = std::int32_t(y);
        f.left = left;
        f.previousLeft = previousLeft;
        controller().step(f);
    }
};

} // namespace VX::test
