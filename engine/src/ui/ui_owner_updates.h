#pragma once
// Roots whose owner updates them with its own frame (a game state that advances its window): the
// UI manager's frame pass leaves them out, so their animations run once a frame. The mark goes when
// the UI manager removes the root.
// Threads: any; the marks have their own lock.
namespace VX {

class UIWidget;

void setUpdatedByOwner(const UIWidget* root, bool byOwner);
bool isUpdatedByOwner(const UIWidget* root);

} // namespace VX
