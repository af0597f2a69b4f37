#pragma once
// A badge named by where it is cut from: a table of a sprite script in the package "default". The
// achievements and the ranks keep their badges so, not as sprites, so that a badge's texture is
// held only while a page or pop-up that shows one lives. Thread: the sprite manager's (any).
#include <string>

namespace VX {
class Sprite;
}

struct BadgeImage
{
    std::string script;
    std::string table;

    bool empty() const { return script.empty() || table.empty(); }
    // A new sprite of the badge, the caller's to give to a scene node or back to the sprite
    // manager; null when empty. A script or table that does not exist is fatal (as any sprite).
    VX::Sprite* createSprite() const;
};
