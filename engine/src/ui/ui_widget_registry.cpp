/*
 * Turns a class name into the functions that build that widget. Each row pairs a name with a
 * create function and, for some classes, a second function for built-in children. A lookup hands
 * back the row, and create has to run first because the second function takes the finished widget.
 */
#include "ui/ui_widget_registry.h"

#include "ui/ui_button.h"
#include "ui/ui_check_box.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_particle_fx.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_edit.h"
#include "ui/ui_widget.h"

#include <cstring>

namespace VX {

namespace {

// Gives the bare constructor the signature the table needs; a plain widget reads nothing from the
// script.
UIWidget* createPlain(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UIWidget(id, parent);
}

const UIWidgetClass kClasses[] = {
    {"UIWidget", &createPlain, nullptr},
    {"UISprite", &UISprite::create, nullptr},
    {"UISceneNode", &UISceneNode::create, nullptr},
    {"UIButton", &UIButton::create, &UILabel::createCaption},
    {"UIParticleFX", &UIParticleFX::create, nullptr},
    {"UILabel", &UILabel::create, nullptr},
    {"UIProgressBar", &UIProgressBar::create, nullptr},
    {"UIScrollArea", &UIScrollArea::create, nullptr},
    {"UICheckBox", &UICheckBox::create, &UILabel::createCaption},
    {"UIListView", &UIListView::create, &UIListView::createScrollArea},
    {"UITextEdit", &UITextEdit::create, &UILabel::createCaption},
    {"UISceneList", &UISceneList::create, nullptr},
};

} // namespace

const UIWidgetClass* findWidgetClass(const std::string& name)
{
    // The match is exact, case included. Rows are static, so the returned pointer stays valid.
    for (const UIWidgetClass& type : kClasses) {
        if (name == type.name)
            return &type;
    }
    return nullptr;
}

} // namespace VX
