#pragma once
// A picture of the drawing that opens a frame or an off-screen target. What the caller draws
// through `draw`, over the target's clear, is kept once the same drawing came two frames in a row,
// and copied in its place while it stays the same: a copy costs a fraction of drawing a
// full-screen layer.
// "The same" is judged on what would reach the batch (RenderSystemDX8::setDrawingKey), so `draw`
// runs the drawing once to take its key and, unless the picture stands in, once more to draw; the
// drawing must only draw render data (sprites, scenes of sprites) and do the same both times.
// Where a picture cannot stand in (something drawn before it, a target not cleared through the
// render system, a shader program set, shortcuts off, a render texture in the drawing) it just draws.
// Ownership: owns the picture's render texture and sprite, given back to their managers.
// Threads: main thread, inside a frame.
#include <functional>

#include "render/kept_picture.h"

namespace VX {

class KeptDrawing {
public:
    KeptDrawing();
    ~KeptDrawing();
    KeptDrawing(const KeptDrawing&) = delete;
    KeptDrawing& operator=(const KeptDrawing&) = delete;

    void draw(const std::function<void()>& drawing);
    // Gives the picture's texture back to the driver (a screen that ends); the next draws draw and
    // keep it again. Any thread while no draw runs (a state's unload on the switch job).
    void release();
    // The last draw copied the kept picture instead of drawing.
    bool copiedLast() const { return mCopied; }

private:
    KeptPicture mPicture;
    bool mCopied = false;
};

} // namespace VX
