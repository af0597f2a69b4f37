#pragma once
// The sprites the render system keeps (scene, distortion map, fade, render-target slots), made and
// drawn through the sprite manager of Sprite. Main thread only.
#include "core/color.h"
#include "core/vector2.h"

namespace VX {

class Sprite;
class Texture;

namespace renderSprites {

// A sprite over the whole texture (source rectangle 0, 0, 1, 1); untextured 32 x 32 for null.
Sprite* createOver(Texture* texture);
// Through the sprite manager; null is ignored.
void destroy(Sprite* sprite);
void setSize(Sprite* sprite, const Vector2<float>& size);
void setColor(Sprite* sprite, const Color& color);
// Render-data texture address mode of the quads the sprite submits.
void setAddressMode(Sprite* sprite, int32_t mode);
// Places the sprite, updates its vertices and submits it to the batch.
void draw(Sprite* sprite, const Vector2<float>& position);
// Draws where it is.
void draw(Sprite* sprite);
Texture* textureOf(const Sprite* sprite);

} // namespace renderSprites
} // namespace VX
