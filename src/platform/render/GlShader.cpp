/*
 * Turns pairs of GLSL bodies into linked programs and wraps the GL calls that feed them. The
 * constructor prefixes each body with its version line, compiles the vertex stage, then the
 * fragment stage, and links; a failure at any step deletes what was created so far and throws. The
 * setUniform overloads write to whichever program is bound, so use() has to come before them.
 */
#include "platform/render/GlShader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

namespace ls {

// The version directive has to come first in GLSL, so a body must not bring its own.
std::string shaderSource(std::string_view body, GlslDialect dialect) {
    std::string s = dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    s += body;
    return s;
}

namespace {

GLuint compile(std::string_view name, GLenum stage, const std::string& source) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // Read before the shader is deleted, since the log goes with it; longer logs are cut at
        // 2047 characters.
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error("shader '" + std::string(name) + "' (" +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log);
    }
    return s;
}

}  // namespace

GlShader::GlShader(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                   GlslDialect dialect) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, shaderSource(vertexBody, dialect));
    GLuint fs = 0;
    // A constructor that throws never runs the destructor, so the vertex shader has to be deleted
    // here.
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, shaderSource(fragmentBody, dialect));
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion and go when the program does, so this also
    // covers a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        glDeleteProgram(program_);
        throw std::runtime_error("shader '" + std::string(name) + "' does not link: " + log);
    }
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

void GlShader::use() const { glUseProgram(program_); }

// Gives -1 for a name the linked program does not use; GL silently ignores writes to location -1.
int GlShader::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void setUniform(int location, float v) { glUniform1f(location, v); }
void setUniform(int location, int v) { glUniform1i(location, v); }
void setUniform(int location, const Vec2& v) { glUniform2fv(location, 1, glm::value_ptr(v)); }
void setUniform(int location, const Vec3& v) { glUniform3fv(location, 1, glm::value_ptr(v)); }
void setUniform(int location, const Vec4& v) { glUniform4fv(location, 1, glm::value_ptr(v)); }
// No transpose: glm stores matrices by column, as GL expects.
void setUniform(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void setUniform(int location, const glm::mat3& m) {
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

// The vertex array must be bound too, as it records this. With a vertex of 3, 4 and 2 floats the
// stride is 36 and the offsets are 0, 12 and 28.
void floatAttribute(unsigned index, int size, int stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

}  // namespace ls
