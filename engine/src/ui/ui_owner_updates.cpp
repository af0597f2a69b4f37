/*
 * Keeps a set of widget addresses shared by the whole process behind one mutex; the pointers are
 * compared and not followed, so marking twice or clearing an absent mark changes nothing.
 */
#include "ui/ui_owner_updates.h"

#include <mutex>
#include <unordered_set>

namespace VX {

namespace {

std::mutex& marksLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_set<const UIWidget*>& marks()
{
    static std::unordered_set<const UIWidget*> set;
    return set;
}

} // namespace

void setUpdatedByOwner(const UIWidget* root, bool byOwner)
{
    std::lock_guard<std::mutex> lock(marksLock());
    if (byOwner)
        marks().insert(root);
    else
        marks().erase(root);
}

bool isUpdatedByOwner(const UIWidget* root)
{
    std::lock_guard<std::mutex> lock(marksLock());
    return marks().count(root) != 0;
}

} // namespace VX
