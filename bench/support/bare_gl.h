#pragma once
// The one GL program a bare-GL comparison draws with: both shaders compiled and linked. Errors go
// to the standard error stream under `who`'s name.
// Thread: the thread whose GL context is current.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace bench_gl {

// The linked program, or 0 (nothing left behind) when a shader did not compile or it did not link.
GLuint linkProgram(const char* vertexText, const char* fragmentText, const char* who);

} // namespace bench_gl
