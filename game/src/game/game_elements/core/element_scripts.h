#pragma once
// Where the game elements' script texts run (the script runner's actions): the quest mode's
// script state, which the mode layer installs while a quest host is registered and removes with
// it. Without one, or while it has no script state, nothing runs.
// Thread: main thread.
#include <string>

class ElementScripts
{
public:
    // A script state is there to run texts on now.
    virtual bool ready() = 0;
    virtual void run(const std::string& text) = 0;

protected:
    ~ElementScripts() = default;
};

// The installer keeps it alive until it removes it (null).
void setElementScripts(ElementScripts* scripts);
ElementScripts* getElementScripts();
