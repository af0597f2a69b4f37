#pragma once
// The widget classes a UI description names by its `class` text, in one table: how the loader
// builds each (the keys read before construction, then the constructor) and which built-in
// children the class gets after its description's own `childs`.
// Threads: a constant table, read from any loading thread.
#include <string>

class LuaScript;

namespace VX {

class UIManager;
class UIWidget;

struct UIWidgetClass
{
    const char* name;
    // Reads the keys needed before construction and returns the widget named `id` with its
    // parent pointer set (not yet among the parent's children).
    UIWidget* (*create)(LuaScript& script, const std::string& id, UIWidget* parent);
    // The class's built-in children, read from the widget's own table; null for none.
    void (*createBuiltIns)(LuaScript& script, UIWidget& widget);
};

// The class of that name, or null.
const UIWidgetClass* findWidgetClass(const std::string& name);

} // namespace VX
