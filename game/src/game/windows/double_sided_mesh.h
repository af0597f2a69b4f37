#pragma once

// Drawing a mesh that may fold over itself (cloth, hair, a page, a sprout): the menu's scene and
// the modes both draw such meshes. Main thread only; the render system must exist.

namespace VX {
class RenderData;
}

// Back-face culling off around one mesh, flushing what was queued before and the mesh itself.
void drawMeshDoubleSided(const VX::RenderData* data);
