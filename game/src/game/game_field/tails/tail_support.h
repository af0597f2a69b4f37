#pragma once
// What both ribbon kinds share: their random draws and their sprite's life.
#include <string>

namespace VX {
class Sprite;
}

namespace tail_support {

// a + (b - a) * r with r = rand15 / 32767 when b > a, else a.
float randomBetween(float a, float b);
// The sprite of a description (package "default"; fatal when missing), or null without a sprite
// manager.
VX::Sprite* createSprite(const std::string& file, const std::string& table);
void destroySprite(VX::Sprite* sprite);

} // namespace tail_support
