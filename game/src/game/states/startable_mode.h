#pragma once
// What the menu asks of a mode before it starts it by name through the state manager, so that it
// never knows the mode's class. Main thread only; the state manager owns the mode.
class StartableMode
{
public:
    // Chooses the variant (ignored by a mode without variants) and checks its saved game: false
    // when the saved game is there but cannot be read; that file is then kept aside in the save
    // folder ("<name>.damaged"), so that the notice the menu shows next tells the truth.
    virtual bool checkSavedGame(int variant) = 0;
    // Whether the coming start continues the saved game or begins anew (a mode whose saved game
    // is chosen later, as the quest's in its book, ignores it).
    virtual void setContinueSavedGame(bool on) = 0;
    // False when the mode's best results are there but damaged or unreadable; the mode goes on
    // with what is still legible, and the file is kept aside before its name is written.
    virtual bool checkBestResults() { return true; }

protected:
    ~StartableMode() = default;
};
