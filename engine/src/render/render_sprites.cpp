// Stand-in until the sprite classes exist: no sprites are made, so nothing is drawn through them.
#include "render/render_sprites.h"

namespace VX::renderSprites {

Sprite* createOver(Texture*) { return nullptr; }
void destroy(Sprite*) {}
void setSize(Sprite*, const Vector2<float>&) {}
void setColor(Sprite*, const Color&) {}
void setAddressMode(Sprite*, int32_t) {}
void draw(Sprite*, const Vector2<float>&) {}
void draw(Sprite*) {}
Texture* textureOf(const Sprite*) { return nullptr; }

} // namespace VX::renderSprites
