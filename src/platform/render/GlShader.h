#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace ls {

// Which GLSL dialect the context speaks. Our shaders are written in the common subset of GLSL 330
// core and GLSL ES 300, so the two differ only in the #version line.
enum class GlslDialect { Core330, Es300 };

std::string shaderSource(std::string_view body, GlslDialect dialect);

// A linked vertex + fragment program. Construction throws std::runtime_error with the driver's
// log when a stage does not compile or the program does not link.
class GlShader {
public:
    GlShader(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
             GlslDialect dialect);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    void use() const;
    int uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

void setUniform(int location, float v);
void setUniform(int location, int v);
void setUniform(int location, const Vec2& v);
void setUniform(int location, const Vec3& v);
void setUniform(int location, const Vec4& v);
void setUniform(int location, const Mat4& m);
void setUniform(int location, const glm::mat3& m);

// Turns on vertex attribute `index` and feeds it `size` floats found `offset` bytes into each
// `stride`-byte vertex of the bound array buffer.
void floatAttribute(unsigned index, int size, int stride, size_t offset);

}  // namespace ls
