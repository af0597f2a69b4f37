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

} // namespace VX::test
