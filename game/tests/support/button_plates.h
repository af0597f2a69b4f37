#pragma once
// The buttons of a widget tree as the player sees them: where each one's plate stands on the
// virtual screen and whether its caption, measured in its own font, fits between the plate's
// bevelled ends. A button whose plate and caption are drawn by a scene (its child scene widget's
// node has a text node "caption") is its clickable box, its caption that node.
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/rect.h"
#include "core/string_utils.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "ui/ui_label.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

#include <vector>

namespace game_test {

// What the plate's bevelled ends take from a caption's room, both ends together.
constexpr float kPlateEnds = 16.0f;

// The buttons under `root`, itself included, depth first.
inline void collectButtons(VX::UIWidget* root, std::vector<VX::UIWidget*>& buttons)
{
    if (root->getType() == VX::UIWidget::kButton)
        buttons.push_back(root);
    for (VX::UIWidget* child : root->getChildren())
        collectButtons(child, buttons);
}

inline std::vector<VX::UIWidget*> buttonsIn(VX::UIWidget* root)
{
    std::vector<VX::UIWidget*> buttons;
    collectButtons(root, buttons);
    return buttons;
}

// The button's caption when it is drawn in a font; null otherwise.
inline VX::UILabel* fontCaption(VX::UIWidget* button)
{
    auto* caption = dynamic_cast<VX::UILabel*>(button->findChild("caption"));
    return caption && caption->getFont() ? caption : nullptr;
}

// The caption's text as wide as its font draws it.
inline float captionWidth(const VX::UILabel& caption)
{
    const VX::WString& text = caption.getText();
    return caption.getFont()->measureString(text.data(), text.data() + text.size(), caption.mXCoeff);
}

// The caption's area (the plate) less the bevelled ends.
inline float captionRoom(const VX::UILabel& caption) { return caption.getSize().x - kPlateEnds; }

inline bool captionFits(const VX::UILabel& caption) { return captionWidth(caption) <= captionRoom(caption); }

// The caption a scene draws for the button: the text node "caption" of a child scene widget's node.
inline const AE::TextSceneNode* sceneCaption(const VX::UIWidget* button)
{
    for (const VX::UIWidget* child : button->getChildren())
        if (const auto* face = dynamic_cast<const VX::UISceneNode*>(child); face && face->getSceneNode())
            if (const auto* text = dynamic_cast<const AE::TextSceneNode*>(face->getSceneNode()->findChild("caption"));
                text && text->getFont())
                return text;
    return nullptr;
}

inline float captionWidth(const AE::TextSceneNode& caption)
{
    // A node lays its localized text out only when it draws.
    const VX::WString text =
        caption.getLocaleEnable() ? VX::localizedText(VX::toNarrow(caption.getText())) : caption.getText();
    return caption.getFont()->measureString(text.data(), text.data() + text.size(), caption.getXCoeff()) *
           caption.getScaleX();
}

inline float captionRoom(const AE::TextSceneNode& caption)
{
    return caption.getSize().x * caption.getScaleX() - kPlateEnds;
}

inline bool captionFits(const AE::TextSceneNode& caption) { return captionWidth(caption) <= captionRoom(caption); }

// The area the widget and its subtree cover on the virtual screen; a widget with its own content
// rectangle covers that.
inline VX::Rect screenRect(const VX::UIWidget& widget)
{
    const VX::Vector2<float> at = widget.getAbsolutePosition();
    if (widget.mCustomContentEnabled) {
        const VX::Rect& own = widget.mCustomContentRect;
        return {at.x + own.left, at.y + own.top, at.x + own.right, at.y + own.bottom};
    }
    const VX::Vector2<float> size = widget.getContentSize();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// The two areas share more than an edge.
inline bool overlap(const VX::Rect& a, const VX::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace game_test
