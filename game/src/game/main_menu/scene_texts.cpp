/*
 * Null-tolerant setters for the nodes of an animated scene, with two helpers that build number
 * texts and indexed names.
 */
#include "game/main_menu/scene_texts.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "text/text_manager.h"

namespace scene_texts {

void setText(AE::ISceneNode* node, const VX::WString& text)
{
    // The cast gives null for a null node as well as for one of another type, so one test covers
    // both.
    if (auto* label = dynamic_cast<AE::TextSceneNode*>(node))
        label->setWideText(text);
}

void setBranchEnabled(AE::ISceneNode* node, bool enabled)
{
    if (node)
        node->setEnabled(enabled);
}

VX::WString groupedNumber(std::uint64_t value)
{
    char buffer[32] = {};
    VX::formatNumber(buffer, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return VX::toWide(buffer);
}

std::string numbered(const char* stem, long long index, const char* tail)
{
    return stem + std::to_string(index) + tail;
}

} // namespace scene_texts
