// Building widget trees from UI descriptions (see ui_manager.h for the format and its errors).
#include "ui/ui_manager.h"

#include "core/lex_binded_function_manager.h"
#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "ui/lex_binded_function.h"
#include "ui/ui_script_keys.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"
#include "ui/ui_widget_registry.h"

#include <algorithm>
#include <limits>
#include <memory>

extern "C" {
#include <lua.h>
}

namespace VX {

namespace {

constexpr const char* kSource = "ui_manager";
// A description is data: a table that holds itself (or scripts that load each other) must end in
// an error, not in a stack overflow or an endless tree.
constexpr std::int32_t kMaxDepth = 64;
// The depth limit alone does not bound the size: thirty tables that each list the next one twice
// nest only 30 deep but unfold to about a billion widgets.
constexpr std::int32_t kMaxWidgets = 65536;

struct LoadBudget
{
    std::int32_t depth = 0;
    std::int32_t widgets = 0;
};
// Per thread, so that loading jobs building at the same time neither share a count nor need a
// lock.
thread_local LoadBudget tBudget;

// Counts one level of nesting for its scope; the outermost level resets the widget count.
class NestingScope
{
public:
    explicit NestingScope(const std::string& id)
    {
        // Depth 0 means a new outermost build. Instances and related roots load inside an open
        // scope, so their widgets count towards the same total.
        if (tBudget.depth == 0)
            tBudget.widgets = 0;
        if (++tBudget.depth > kMaxDepth) {
            // The destructor does not run for an object whose constructor throws, so the level is
            // given back here. Otherwise this thread's depth would never return to 0 and the
            // widget count would never be reset.
            --tBudget.depth;
            raiseError("VX", formatString("UI description %s nests too deeply", id.c_str()), kSource, 150);
        }
        if (++tBudget.widgets > kMaxWidgets) {
            --tBudget.depth;
            raiseError("VX", formatString("UI description %s builds too many widgets", id.c_str()), kSource, 151);
        }
    }
    // Only the depth goes down; the widget count is a total for the whole build.
    ~NestingScope() { --tBudget.depth; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

// Runs visit() with every table entry of the list `key` of the current table opened; other
// entries are skipped.
template <class Visit>
void forEachTable(LuaScript& script, const std::string& key, Visit&& visit)
{
    // Each open level keeps its table, key and value on the Lua stack while visit() may recurse
    // into the next, so room is requested at every level instead of relying on Lua's default.
    lua_State* state = script.getState();
    if (!lua_checkstack(state, 8))
        raiseError("VX", "UI description nests too deeply", kSource, 152);
    // A missing list counts as an empty one.
    if (!script.openTable(key))
        return;
    // The nil key starts the traversal. Lua does not promise an order for lua_next, so entries
    // must not depend on being visited in sequence.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        if (script.openElementTable()) {
            visit();
            script.closeTable();
        }
        // Pops the value but leaves the key, which the next lua_next needs. For the same reason
        // visit() has to leave the stack as it found it.
        lua_pop(state, 1);
    }
    script.closeTable();
}

} // namespace

UIWidget* UIManager::loadUI(const std::string& scriptName, const std::string& table, UIWidget* parent,
                            const std::string& package)
{
    LuaScript script;
    if (!script.loadScript(scriptName, package))
        raiseError("VX", formatString("Failed to load ui script %s", scriptName.c_str()), kSource, 110);
    if (!script.openTable(table)) {
        raiseError("VX", formatString("Failed to load UI table %s from %s", table.c_str(), scriptName.c_str()),
                   kSource, 112);
    }
    UIWidget* widget = createWidget(script, parent);
    script.closeTable();
    // The lock covers only the registration, so the main thread can go on drawing while a loading
    // job builds. A widget with a parent is reached through that parent and is not registered.
    if (!parent) {
        ScopedLock lock(mMutex);
        // An instance at the top of a description registered itself while it was built.
        if (!isRoot(widget))
            addWidget(widget);
    }
    return widget;
}

// The order of the steps matters. States and events look up their targets by name, so children and
// built-in children must exist first, and the initial state comes last because it may name a state
// made here.
UIWidget* UIManager::createWidget(LuaScript& script, UIWidget* parent)
{
    // Counted before `related`: scripts that name each other there would recurse without end.
    NestingScope nesting(readText(script, "id"));
    // Related roots are registered before this widget, so a search through the roots meets them
    // first.
    loadRelated(script);
    std::string id, className, instance;
    if (!readKey(script, "id", id))
        raiseError("VX", "Failed to read UI identity", kSource, 159);
    if (!readKey(script, "class", className))
        raiseError("VX", "Failed to read UI class name", kSource, 160);
    readKey(script, "instance", instance);

    // Held until a parent or the caller owns it, so that a fatal error that a test or a fuzzer
    // survives leaks nothing.
    std::unique_ptr<UIWidget> made;
    UIWidget* widget = nullptr;
    // For "#common:ok_button" the text after the mark splits at the first colon into script
    // "common" and table "ok_button"; "#:ok_button" and "#common:" are fatal. A value without the
    // mark is ignored and the class decides.
    if (!instance.empty() && instance[0] == '#') {
        const std::string url = instance.substr(1);
        const std::size_t colon = url.find(':');
        if (colon == 0 || url.empty())
            raiseError("VX", "Bad url specified in UI", kSource, 172);
        if (colon == std::string::npos || colon + 1 == url.size())
            raiseError("VX", "Bad url specified in UI", kSource, 173);
        // The other table is built completely, states and events included, and then this table's
        // keys are loaded over it. States hold pointers to their targets, so the new name does not
        // break them. The class is still required here, but only selects the built-in children.
        widget = loadUI(url.substr(0, colon), url.substr(colon + 1), parent, "default");
        widget->mName = id;
        widget->load(script);
    } else {
        const UIWidgetClass* type = findWidgetClass(className);
        if (!type)
            raiseError("VX", formatString("Unknown UI class %s in %s", className.c_str(), id.c_str()), kSource, 175);
        made.reset(type->create(script, id, parent));
        widget = made.get();
        widget->load(script);
        if (parent) {
            // The class's create was given the parent and may have linked the widget already;
            // adding it again would list it twice.
            const auto& children = parent->getChildren();
            if (std::find(children.begin(), children.end(), widget) == children.end())
                parent->addChild(widget, std::numeric_limits<std::int32_t>::max());
            made.release();
        }
    }
    createChildren(script, widget);
    createBuiltInChildren(script, className, widget);
    createStates(script, widget);
    createEvents(script, widget);
    widget->createHideState();
    // A widget whose own "onHide" came from its table does not pass the built-in one on, so a
    // built-in child (a button's caption) would stay drawn while its widget hides: give it one.
    for (UIWidget* child : widget->getChildren()) {
        if (!child->findState("onHide")) {
            child->mHideDuration = widget->mHideDuration;
            child->createHideState();
        }
    }
    // Everything the state may refer to has been built by now.
    applyInitialState(script, widget);
    made.release();
    return widget;
}

void UIManager::createChildren(LuaScript& script, UIWidget* parent)
{
    forEachTable(script, "childs", [&] { createWidget(script, parent); });
}

// Runs after the described children, so a class can use one that is already there, as
// UIListView::createScrollArea does with "childScrollArea". A class name unknown to the registry,
// possible for an instance, adds nothing.
void UIManager::createBuiltInChildren(LuaScript& script, const std::string& className, UIWidget* widget)
{
    const UIWidgetClass* type = findWidgetClass(className);
    if (type && type->createBuiltIns)
        type->createBuiltIns(script, *widget);
}

void UIManager::createStates(LuaScript& script, UIWidget* widget)
{
    forEachTable(script, "states", [&] {
        std::string id;
        if (!readKey(script, "id", id))
            return;
        lua_State* state = script.getState();
        // Only a peek at the type: the value is popped again because forEachTable opens the list
        // itself.
        script.pushField("propertyChanges");
        const bool hasChanges = lua_istable(state, -1);
        lua_pop(state, 1);
        if (!hasChanges)
            return;
        auto made = std::make_unique<UIState>(id);
        forEachTable(script, "propertyChanges", [&] { createState(*made, script, widget); });
        // The widget takes over the state only when addState accepts it. A state without a usable
        // change, or one that is refused, is deleted at the end of the visit.
        if (made->getChangeCount() > 0 && widget->addState(id, made.get()))
            made.release();
    });
    // A fresh widget may have no state yet, while an instance can arrive in the one its own build
    // gave it.
    if (widget->mCurrentState)
        widget->mCurrentState->finish();
}

// Each change keeps a raw pointer to a field of the target, so the target must outlive the state.
// It is searched from this widget down; a missing duration counts as 0, and so does a missing
// transparency value.
void UIManager::createState(UIState& state, LuaScript& script, UIWidget* widget)
{
    const std::string targetName = readText(script, "target");
    const std::string property = readText(script, "property");
    float duration = 0.0f;
    readKey(script, "duration", duration);
    UIWidget* target = widget->findChild(targetName);
    if (!target) {
        logMessage("ERROR: UIManager::createState bad target widget specified '%s', widget '%s'", targetName.c_str(),
                   widget->mName.c_str());
        return;
    }
    if (property == "transparency") {
        float value = 0.0f;
        readKey(script, "value", value);
        state.addPropertyChange(new UIState::PropertyChange<float>(target, duration, &target->mTransparency, value));
    } else if (property == "offset") {
        Vector2<float> value;
        readKey(script, "value", value);
        state.addPropertyChange(
            new UIState::PropertyChange<Vector2<float>>(target, duration, &target->mOffset, value));
    } else if (property == "color") {
        Color value;
        readKey(script, "value", value);
        state.addPropertyChange(new UIState::PropertyChange<Color>(target, duration, &target->mColor, value));
    } else if (property == "scale" && target->getType() == UIWidget::kSprite) {
        Vector2<float> value;
        readKey(script, "value", value);
        // The type test above makes the cast valid. "scale" on any other widget type ends in the
        // logged error below.
        auto* sprite = static_cast<UISprite*>(target);
        state.addPropertyChange(new UIState::PropertyChange<Vector2<float>>(target, duration, &sprite->mScale, value));
    } else {
        logMessage("ERROR: UIManager::createState bad property change specified '%s', widget '%s'", property.c_str(),
                   widget->mName.c_str());
    }
}

void UIManager::createEvents(LuaScript& script, UIWidget* widget)
{
    forEachTable(script, "events", [&] {
        bindEvent(widget, readText(script, "element"), readText(script, "slot"), readText(script, "command"));
    });
}

// An unknown element, a command name shorter than two characters or an unregistered command is
// dropped silently. The command is looked up now, not when the event fires, so it must be
// registered before the UI loads.
void UIManager::bindEvent(UIWidget* widget, const std::string& element, const std::string& slot,
                          const std::string& command)
{
    UIWidget* target = widget->findChild(element);
    if (!target)
        return;
    const std::size_t colon = command.find(':');
    // Without a colon this is the whole text, and the argument list stays empty.
    const std::string name = command.substr(0, colon);
    if (name.size() < 2)
        return;
    std::vector<std::string> arguments;
    if (colon != std::string::npos) {
        const std::string list = command.substr(colon + 1);
        std::size_t begin = 0;
        while (begin <= list.size()) {
            const std::size_t comma = std::min(list.find(',', begin), list.size());
            std::string piece = list.substr(begin, comma - begin);
            // Empty pieces are skipped before spaces are removed: "a b,,c" gives "ab" and "c",
            // while a piece made only of spaces becomes an empty argument.
            if (!piece.empty()) {
                piece.erase(std::remove(piece.begin(), piece.end(), ' '), piece.end());
                arguments.push_back(std::move(piece));
            }
            begin = comma + 1;
        }
    }
    const LexBindedFunctionManager* registry = LexBindedFunctionManager::getSingletonPtr();
    const ILexBinder* binder = registry ? registry->findBinder(name) : nullptr;
    if (!binder)
        return;
    target->connect(slot, new LexBindedFunction(binder->bind(arguments)));
}

void UIManager::loadRelated(LuaScript& script)
{
    forEachTable(script, "related", [&] {
        const std::string filename = readText(script, "filename");
        const std::string id = readText(script, "id");
        if (!filename.empty() && !id.empty())
            loadUI(filename, id, nullptr, "default");
    });
}

// A disabled or invisible widget goes to "onDisable" and its initialState is not read. An enabled
// one without the key keeps the state it has, which for an instance is the one from its own build.
void UIManager::applyInitialState(LuaScript& script, UIWidget* widget)
{
    if (widget->mEnabled && widget->mVisible) {
        std::string initial;
        if (readKey(script, "initialState", initial))
            widget->setStateForcibly(initial);
    } else {
        widget->setStateForcibly("onDisable");
    }
}

} // namespace VX
