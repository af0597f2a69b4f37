#pragma once
// Small helpers for windows whose texts and marks live in the nodes of an animated scene: a
// missing node (null) is skipped, so a scene without it simply lacks that detail.
#include "core/string_utils.h"

#include <cstdint>
#include <string>

namespace AE {
class ISceneNode;
}

namespace scene_texts {

// Sets a text node's wide text (laid out again at its next draw); anything else is ignored.
void setText(AE::ISceneNode* node, const VX::WString& text);
// Enables or disables the node with all its descendants.
void setBranchEnabled(AE::ISceneNode* node, bool enabled);
// The value's low 32 bits in decimal with digit groups, as the game shows points.
VX::WString groupedNumber(std::uint64_t value);
// "path<index>": the numbered node names of a scene ("slot3", "player1").
std::string numbered(const char* stem, long long index, const char* tail = "");

} // namespace scene_texts
