// Drawing a tail: one quad of the emitter's sprite per segment in use, oldest first.
#include "particles/particle_tail.h"

#include "render/sprite.h"

namespace VX {

void ParticleTail::draw()
{
    if (!sprite || !params || count < 2)
        return;
    // The corners are world positions: with the sprite at the origin, unscaled and unturned, its
    // vertices land exactly on them, along the particle's path.
    sprite->setPosition(Vector2<float>(0.0f, 0.0f));
    sprite->setScale(Vector2<float>(1.0f, 1.0f));
    sprite->setRotCenter(Vector2<float>(0.0f, 0.0f));
    sprite->setAngle(0.0f);
    const float x = params->frameX;
    const float y = params->frameY;
    const float h = params->frameHeight;
    for (int32_t back = count - 1; back >= 0; --back) {
        const Segment& s = segmentAt(head - back);
        sprite->setVertexPosition(s.corners[0], 0, 0);
        sprite->setVertexUV(Vector2<float>(s.u0 + x, y), 0, 0);
        sprite->setVertexPosition(s.corners[1], 1, 0);
        sprite->setVertexUV(Vector2<float>(s.u1 + x, y), 1, 0);
        sprite->setVertexPosition(s.corners[2], 1, 1);
        sprite->setVertexUV(Vector2<float>(s.u1 + x, y + h), 1, 1);
        sprite->setVertexPosition(s.corners[3], 0, 1);
        sprite->setVertexUV(Vector2<float>(s.u0 + x, y + h), 0, 1);
        sprite->updateVertices();
        sprite->draw();
    }
}

} // namespace VX
