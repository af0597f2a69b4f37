#pragma once
// A toggle: a press takes it ("onPress", capture); releasing over it flips the checked flag and
// plays the click sound. The thumb, a widget named by the description's `thumb` among the check
// box and its descendants, is shown exactly while the box is checked. Game code reads and writes
// mChecked directly; it survives hiding and showing.
// Ownership: the thumb belongs to the tree. Threads: widget tree.
#include "ui/ui_widget.h"

namespace VX {

class UICheckBox : public UIWidget
{
public:
    UICheckBox(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    std::int32_t processMessage(std::uint32_t message) override;
    std::int32_t getType() const override { return kCheckBox; }
    // Looks the thumb up on the first update, then keeps its visibility on the checked flag.
    void onUpdate(float dt) override;
    void load(LuaScript& script) override;

    bool mChecked = false;
    UIWidget* mThumb = nullptr;
    bool mThumbLookedUp = false;
    std::string mThumbName;
};

} // namespace VX
