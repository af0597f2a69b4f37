/*
 * Builds one GL program from a vertex and a fragment source text. A failed compile is only printed
 * and its shader is still attached, so the failure reaches the caller through the link status, as
 * a 0 result.
 */
#include "bare_gl.h"

#include <cstdio>

namespace bench_gl {

namespace {

GLuint compileShader(GLenum kind, const char* text, const char* who)
{
    const GLuint shader = glCreateShader(kind);
    // With no length array, GL reads the text up to its terminating zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s shader: %s\n", who, log);
    }
    return shader;
}

} // namespace

GLuint linkProgram(const char* vertexText, const char* fragmentText, const char* who)
{
    const GLuint program = glCreateProgram();
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexText, who);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentText, who);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached, they live on with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return program;
    std::fprintf(stderr, "%s: the program did not link\n", who);
    // Deleting the program also detaches both shaders, already flagged for deletion, which frees
    // them.
    glDeleteProgram(program);
    return 0;
}

} // namespace bench_gl
