#pragma once
// The UI commands of a menu window: names bound to its methods, registered with the command
// registry while the window's descriptions load (the widgets keep bound copies) and removed again.
// A name registered already keeps its earlier binder (the registry warns), and removal takes only
// the window's own.
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"

#include <span>

template <class T>
struct NamedCommand
{
    const char* name;
    void (T::*method)();
};

template <class T>
void addCommands(T* owner, std::span<const NamedCommand<T>> commands)
{
    auto* registry = VX::LexBindedFunctionManager::getSingleton();
    for (const NamedCommand<T>& command : commands)
        registry->addBinder(command.name, new VX::LexBinder<T>(owner, command.method));
}

template <class T>
void removeCommands(T* owner, std::span<const NamedCommand<T>> commands)
{
    auto* registry = VX::LexBindedFunctionManager::getSingleton();
    for (const NamedCommand<T>& command : commands)
        registry->removeBinder(command.name, owner);
}
