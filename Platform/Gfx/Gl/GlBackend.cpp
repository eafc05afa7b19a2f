/*
 * Draws the device layer's state and calls through OpenGL 4.5, keeping OpenGL objects beside the
 * layer's own byte copies. A resource gets a Mirror that tells which side is newer: stale objects
 * are uploaded before a draw uses them, and ReadBack returns drawn pixels to the bytes. Draw works
 * out the vertex layout, prepares target and textures, picks a cached program, then applies state
 * and uniforms. Bound and Program::sent remember what OpenGL was last told so that repeats are
 * dropped; a state call made past these records leaves them wrong. Open has to succeed before
 * drawing, and the destructor closes the context last.
 */
#include "Platform/Gfx/Gl/GlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/Gl/GlConventions.h"
#include "Platform/Gfx/Gl/GlFixedFunction.h"
#include "Platform/Gfx/Gl/GlFormats.h"
#include "Platform/Gfx/Gl/GlShaderTranslate.h"
#include "Platform/Gfx/Gl/GlVertexLayout.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/ThreadCpuTime.h"

// Every OpenGL call of this back end goes through QV_GL, which counts it in the statistics (Stats in scope).
#define QV_GL(function) (++Stats.glCalls, function)

namespace Platform
{
namespace
{
// A remembered OpenGL value together with whether it is known at all. Assigning {} makes it
// unknown again, which the Forget methods use when OpenGL drops a binding by itself.
template <class T>
struct Known
{
    T value{};
    bool known = false;
};

// Sets known to wanted and says whether OpenGL must be told.
template <class T>
bool Changes(Known<T>& known, const T& wanted)
{
    // At the start nothing is known, so the first request goes out even when the wanted value
    // equals T's default, such as 0 or false.
    if (known.known && known.value == wanted)
        return false;
    // The record changes here, ahead of the OpenGL call. A caller that gets true must therefore
    // make that call, and must not ask when it does not mean to make it.
    known.value = wanted;
    known.known = true;
    return true;
}

// The capabilities the raster state switches.
enum GlCapability : uint32_t
{
    kGlCapDepthTest,
    kGlCapBlend,
    kGlCapCullFace,
    kGlCapStencilTest,
    kGlCapPolygonOffsetFill,
    kGlCapScissorTest,
    kGlCapabilities
};
// Indexed by GlCapability, so the order here must follow the enum; a capability added to one needs
// its name at the same place in the other.
constexpr GLenum kGlCapabilityNames[kGlCapabilities] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_STENCIL_TEST,
                                                        GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST};

// One slot per uniform a program is given, for the record of what it was last sent.
enum GlUniformSlot : uint32_t
{
    // These number the entries of Program::sent. Two uniforms sharing a slot would overwrite each
    // other's remembered bytes, and both would be sent again and again or wrongly skipped.
    kUniformWorld,
    kUniformView,
    kUniformProjection,
    kUniformNormalMatrix,
    kUniformTextureMatrix,
    kUniformPixelShift,
    kUniformViewport,
    kUniformMaterial,
    kUniformPower,
    kUniformAmbient,
    kUniformLightDiffuse,
    kUniformLightSpecular,
    kUniformLightAmbient,
    kUniformLightPosition,
    kUniformLightDirection,
    kUniformLightAttenuation,
    kUniformLightSpot,
    kUniformTextureFactor,
    kUniformStageConstant,
    kUniformFogColour,
    kUniformFog,
    kUniformAlphaRef,
    kUniformVertexConstants,
    kUniformPixelConstants,
    kUniformAlphaFunc,
    kUniformFogOn,
    kUniformVertexInts,
    kUniformVertexBools,
    kUniformPixelInts,
    kUniformPixelBools,
    kUniformBumpMatrix,
    kUniformBumpLuminance,
    kGlUniformSlots
};
} // namespace

// The OpenGL side of one resource. The resource's backendData holds the Mirror's address and the
// Mirrors map owns it. A texture has one Mirror for all its levels, a surface without a container
// has its own. While upload is true drawnLevels is 0: either the bytes are newer or some drawn
// levels are, not both.
struct GlBackend::Mirror
{
    // Not owned. ResourceDestroyed removes the Mirror before the resource goes, and the back end's
    // destructor clears backendData in the resources that outlive it.
    GfxResource* resource = nullptr;
    GLuint name = 0; // the texture or the buffer
    GlFormat format;
    // Stays 1 for a surface of its own; EnsureTexture replaces it with the level count of a
    // texture. UploadTexture loops over this number.
    uint32_t levels = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    bool upload = true;       // the bytes are newer than the OpenGL object
    uint32_t drawnLevels = 0; // one bit per level that OpenGL drew into since the bytes last came back
    GLuint front = 0;         // a back buffer: its picture at the last present, while only OpenGL has it
    uint32_t dirtyBegin = 0;  // buffers: the changed byte range
    uint32_t dirtyEnd = 0;
};

// A linked program with its uniform locations. A name of 0 marks a program that failed to compile
// or link and is kept so that it is not built again at the next draw. A location of -1 means the
// program does not use that uniform, and UniformChanges then reports nothing to send.
struct GlBackend::Program
{
    GLuint name = 0;
    GLint world = -1;
    GLint view = -1;
    GLint projection = -1;
    GLint normalMatrix = -1;
    GLint textureMatrix = -1;
    GLint pixelShift = -1;
    GLint viewport = -1;
    GLint material = -1;
    GLint power = -1;
    GLint ambient = -1;
    GLint lightDiffuse = -1;
    GLint lightSpecular = -1;
    GLint lightAmbient = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightAttenuation = -1;
    GLint lightSpot = -1;
    GLint textureFactor = -1;
    GLint stageConstant = -1;
    GLint fogColour = -1;
    GLint fog = -1;
    GLint alphaRef = -1;
    GLint vertexConstants = -1;
    GLint pixelConstants = -1;
    GLint alphaFunc = -1;
    GLint fogOn = -1;
    GLint vertexInts = -1;
    GLint vertexBools = -1;
    GLint pixelInts = -1;
    GLint pixelBools = -1;
    GLint bumpMatrix = -1;
    GLint bumpLuminance = -1;
    // The bytes each uniform was last given (a program keeps its uniforms), so an unchanged one is not sent.
    std::vector<uint8_t> sent[kGlUniformSlots];
};

// OpenGL's state as this back end last set it. A value not yet set is unknown and matches nothing.
struct GlBackend::Bound
{
    // A binding of 0 is a real value here, different from unknown: Copied asks for sampler 0 and
    // that is remembered like another name.
    Known<GLuint> framebuffer;
    Known<GLuint> program;
    Known<std::array<GLint, 4>> viewport;
    Known<std::array<GLint, 4>> scissor;
    Known<std::array<float, 2>> depthRange;
    Known<bool> enabled[kGlCapabilities];
    Known<GLenum> depthFunc;
    Known<bool> depthMask;
    Known<std::array<GLenum, 6>> blend; // four factors, two equations
    Known<std::array<float, 4>> blendColour;
    Known<GLenum> cullFace;
    Known<GLenum> polygonMode;
    Known<uint32_t> colourMask;
    Known<std::array<uint32_t, 12>> stencil; // front and back: function, reference, mask, three operations
    Known<uint32_t> stencilWriteMask;
    Known<std::array<float, 2>> polygonOffset;
    Known<float> pointSize;
    Known<GLuint> textures[kGfxSamplerCount];
    Known<GLuint> samplers[kGfxSamplerCount];
    // One bit per attribute location. It needs no Known wrapper because Open creates the vertex
    // array, whose starting state is certain.
    uint32_t enabledAttributes = 0; // a new vertex array has every attribute disabled
    Known<std::array<uint32_t, 5>> attributeFormats[kGlShaderInputCount]; // size, type, normalised, offset, stream
    Known<std::array<uint32_t, 3>> streams[kGlShaderInputCount];         // buffer, offset, stride
    Known<GLuint> elements;
};

namespace
{
constexpr uint32_t kRsStencilFail = 53;
constexpr uint32_t kRsStencilZFail = 54;
constexpr uint32_t kRsStencilPass = 55;
constexpr uint32_t kRsStencilFunc = 56;
constexpr uint32_t kRsStencilRef = 57;
constexpr uint32_t kRsStencilMask = 58;
constexpr uint32_t kRsStencilWriteMask = 59;
constexpr uint32_t kRsPointSize = 154;
constexpr uint32_t kRsTwoSidedStencil = 185;
// The first of four consecutive state numbers: fail 186, depth fail 187, pass 188, function 189.
// ApplyRasterState reads the other three as offsets 1, 2 and 3 from this one.
constexpr uint32_t kRsCcwStencilFail = 186;
constexpr uint32_t kRsBlendFactor = 193;
constexpr uint32_t kRsSeparateAlphaBlend = 206;
constexpr uint32_t kRsSrcBlendAlpha = 207;
constexpr uint32_t kRsDestBlendAlpha = 208;
constexpr uint32_t kRsBlendOpAlpha = 209;
constexpr uint32_t kTssBumpEnvLScale = 22;
constexpr uint32_t kTssBumpEnvLOffset = 23;
constexpr uint32_t kSampBorderColour = 4;
constexpr uint32_t kSampMaxMipLevel = 9;

// Render, stage and sampler states are stored as 32-bit numbers even where they mean a float. The
// bits are copied, not converted: 0x3F800000 gives 1.0, not 1065353216.0.
float FloatOf(uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Every half is a float exactly, so a clear to it stores the same half.
float FloatOfHalf(uint16_t half)
{
    // The half's sign moves from bit 15 to bit 31 of the float.
    const uint32_t sign = uint32_t(half >> 15) << 31;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    // Infinity and NaN: the float's exponent is all ones as well, and the mantissa is kept so that
    // a NaN stays a NaN.
    if (exponent == 0x1F)
        return FloatOf(sign | 0x7F800000u | (mantissa << 13));
    if (exponent == 0)
    {
        if (mantissa == 0)
            return FloatOf(sign);
        // Subnormal: normalise.
        exponent = 1;
        // The exponent is unsigned and may pass below 0, which is harmless because adding 112
        // wraps it back. For the smallest half, 0x0001, ten shifts take the exponent from 1 to -9;
        // -9 + 112 = 103, which a float reads as 2 to the power 103 - 127 = -24, the half's exact
        // value.
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
        // Drops the leading one that the loop brought up to bit 10, since a normal float does not
        // store it.
        mantissa &= 0x3FF;
    }
    // 112 is the difference between the exponent biases, 127 and 15. The half 0x3C00 has exponent
    // 15, so 15 + 112 = 127 and the float is 1.0. The 10-bit mantissa moves up by 13 to fill the
    // float's 23 bits from the top.
    return FloatOf(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

// Unpacks a colour with alpha in the top byte into red, green, blue, alpha, the order OpenGL
// takes. For example 0x80FF0000 gives 1, 0, 0 and 128 / 255, about 0.502. out must have room for
// four floats.
void Colour(uint32_t argb, float* out)
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// The state values run from 1 to 8, so the table is read one place lower: 4 (less or equal) reads
// entry 3, GL_LEQUAL. A number outside the range passes everything instead of reading beyond the
// table.
GLenum CompareFunction(uint32_t value)
{
    static const GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return value >= 1 && value <= 8 ? kFunctions[value - 1] : GL_ALWAYS;
}

// Values 1 to 15 map to the table, others to GL_ONE. Entries 12 and 13 hold only the source half
// of the values that set a pair, so callers that need both factors go through BlendFactors.
GLenum BlendFactor(uint32_t value)
{
    static const GLenum kFactors[] = {GL_ZERO,
                                      GL_ONE,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA_SATURATE,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_CONSTANT_COLOR,
                                      GL_ONE_MINUS_CONSTANT_COLOR};
    return value >= 1 && value <= 15 ? kFactors[value - 1] : GL_ONE;
}

// The two factors of a blend, with the pair values that set both at once.
void BlendFactors(uint32_t source, uint32_t dest, GLenum& s, GLenum& d)
{
    s = BlendFactor(source);
    d = BlendFactor(dest);
    // With 12 or 13 as the source value, the dest value is ignored and its factor replaced: source
    // 12 with dest 2 still gives source alpha and one minus source alpha.
    if (source == 12) // both source alpha
    {
        s = GL_SRC_ALPHA;
        d = GL_ONE_MINUS_SRC_ALPHA;
    }
    else if (source == 13) // both inverse source alpha
    {
        s = GL_ONE_MINUS_SRC_ALPHA;
        d = GL_SRC_ALPHA;
    }
}

// The same one-based table reading as the compare functions; an unknown number falls back to
// adding.
GLenum BlendEquation(uint32_t value)
{
    static const GLenum kEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return value >= 1 && value <= 5 ? kEquations[value - 1] : GL_FUNC_ADD;
}

// Values 4 and 5 are the operations that stop at the ends of the range, 7 and 8 the ones that wrap
// round. An unknown number leaves the stencil value alone.
GLenum StencilOperation(uint32_t value)
{
    static const GLenum kOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                         GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return value >= 1 && value <= 8 ? kOperations[value - 1] : GL_KEEP;
}

// Value 1 and unknown numbers both end in the default, repeating the texture.
GLenum AddressMode(uint32_t value)
{
    switch (value)
    {
    case 2:
        return GL_MIRRORED_REPEAT;
    case 3:
        return GL_CLAMP_TO_EDGE;
    case 4:
        return GL_CLAMP_TO_BORDER;
    case 5:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

GLenum PrimitiveMode(GfxPrimitiveType type)
{
    switch (type)
    {
    case GfxPrimitiveType::PointList:
        return GL_POINTS;
    case GfxPrimitiveType::LineList:
        return GL_LINES;
    case GfxPrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case GfxPrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case GfxPrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// Turns a count of primitives into the count of vertices or indices that OpenGL wants. Two
// triangles take 6 as a list but 4 as a strip or fan, where each triangle after the first adds one
// vertex. The default here and in PrimitiveMode is the triangle list, and the two have to agree
// for each type.
GLsizei VertexCount(GfxPrimitiveType type, uint32_t primitives)
{
    switch (type)
    {
    case GfxPrimitiveType::PointList:
        return GLsizei(primitives);
    case GfxPrimitiveType::LineList:
        return GLsizei(primitives * 2);
    case GfxPrimitiveType::LineStrip:
        return GLsizei(primitives + 1);
    case GfxPrimitiveType::TriangleStrip:
    case GfxPrimitiveType::TriangleFan:
        return GLsizei(primitives + 2);
    default:
        return GLsizei(primitives * 3);
    }
}

// Points are row vectors here, as TransformPoint shows, so the product a * b applies a first and b
// second. SetUniforms relies on this order for world, then view.
GfxMatrix Multiply(const GfxMatrix& a, const GfxMatrix& b)
{
    GfxMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// A slot that was never set counts as the identity. The result refers to the state's map or to the
// shared identity, so it is good only while the state's entry stays in place.
const GfxMatrix& TransformOf(const GfxDeviceState& state, uint32_t slot)
{
    static const GfxMatrix kIdentity;
    const auto found = state.transforms.find(slot);
    return found != state.transforms.end() ? found->second : kIdentity;
}

// The inverse transpose of the upper 3 x 3 of m, which carries normals as m carries points.
void NormalMatrix(const GfxMatrix& m, float (&out)[9])
{
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix that flattens space has no inverse; the cofactors are then used unscaled, which
    // avoids dividing by zero. With the test at 1e-20, a uniform scale of 0.001, whose determinant
    // is 1e-9, still counts as invertible.
    const float s = std::fabs(det) > 1e-20f ? 1.0f / det : 1.0f;
    // Cofactors are the transpose of the inverse's transpose: written row by row.
    out[0] = (e * i - f * h) * s;
    out[1] = -(d * i - f * g) * s;
    out[2] = (d * h - e * g) * s;
    out[3] = -(b * i - c * h) * s;
    out[4] = (a * i - c * g) * s;
    out[5] = -(a * h - b * g) * s;
    out[6] = (b * f - c * e) * s;
    out[7] = -(a * f - c * d) * s;
    out[8] = (a * e - b * d) * s;
}

// Whether a program's uniform must be sent these bytes; it is then recorded as holding them.
bool UniformChanges(std::vector<uint8_t>& sent, GLint location, const void* data, size_t bytes)
{
    // A uniform that the program does not use has location -1 and is neither sent nor remembered.
    if (location < 0)
        return false;
    // Compares raw bytes, sizes included, so a constant array that grew is sent again even if its
    // start is the same. Because the bytes are recorded here, a caller that gets true must send
    // exactly them.
    const auto* begin = static_cast<const uint8_t*>(data);
    if (sent.size() == bytes && std::memcmp(sent.data(), begin, bytes) == 0)
        return false;
    sent.assign(begin, begin + bytes);
    return true;
}

// Multiplies a row vector by the matrix. With w = 1 the matrix's last row adds the translation, as
// a position needs; with w = 0 it drops out, as a direction needs. Three floats are written, and a
// fourth in the caller's array keeps its value.
void TransformPoint(const GfxMatrix& m, const float* p, float w, float* out)
{
    for (int j = 0; j < 3; ++j)
        out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + w * m.m[3][j];
}

// The parameter is called Stats because QV_GL counts in whatever has that name in scope; a free
// function has no member to offer.
std::string ShaderLog(GLuint shader, GlStatistics& Stats)
{
    GLint length = 0;
    QV_GL(glGetShaderiv)(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that a driver reporting an empty log still gets a valid buffer.
    std::string text(size_t(std::max(length, 1)), '\0');
    QV_GL(glGetShaderInfoLog)(shader, GLsizei(text.size()), nullptr, text.data());
    return text;
}

// Returns 0 on failure and then puts the log and the whole source in error; on success error keeps
// its former text. The caller owns the shader returned and has to delete it.
GLuint Compile(GLenum type, const std::string& source, std::string& error, GlStatistics& Stats)
{
    const GLuint shader = QV_GL(glCreateShader)(type);
    const char* text = source.c_str();
    QV_GL(glShaderSource)(shader, 1, &text, nullptr);
    QV_GL(glCompileShader)(shader);
    GLint ok = 0;
    QV_GL(glGetShaderiv)(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        error = ShaderLog(shader, Stats) + "\n" + source;
        QV_GL(glDeleteShader)(shader);
        return 0;
    }
    return shader;
}
} // namespace

// Bound is a complete type only in this source, so the constructor that makes one must be here. No
// context is opened yet: that is left to Open.
GlBackend::GlBackend() : Current(std::make_unique<Bound>()) {}

// Runs while the context is still open, since deleting objects needs it, and closes it last.
// Resources may outlive the back end, so their backendData is cleared first; otherwise they would
// keep the address of a Mirror that is gone.
GlBackend::~GlBackend()
{
    for (auto& [key, mirror] : Mirrors)
    {
        mirror->resource->backendData = 0;
        if (Context.IsOpen() && mirror->name)
        {
            if (mirror->resource->GetType() == GfxResourceType::VertexBuffer ||
                mirror->resource->GetType() == GfxResourceType::IndexBuffer)
                QV_GL(glDeleteBuffers)(1, &mirror->name);
            else
                QV_GL(glDeleteTextures)(1, &mirror->name);
        }
    }
    if (Context.IsOpen())
    {
        for (auto& [key, name] : Framebuffers)
            QV_GL(glDeleteFramebuffers)(1, &name);
        for (auto& [key, name] : Samplers)
            QV_GL(glDeleteSamplers)(1, &name);
        // A program kept after a failed build has name 0, which glDeleteProgram ignores. The copy
        // program is in this map too, as LinkProgram stores what it builds, so it needs no
        // deletion of its own.
        for (auto& [key, program] : Programs)
            QV_GL(glDeleteProgram)(program->name);
        if (VertexArray)
            QV_GL(glDeleteVertexArrays)(1, &VertexArray);
        // Ends the query that is still open and adds its samples to the count before the context
        // closes.
        CountPixels(false);
    }
    Context.Close();
}

// Safe to call again: an open context is kept with all its objects. On failure the text goes both
// to the caller and to the Error member. The limit of 4.5 comes from the calls used throughout,
// which name their object directly, such as glCreateTextures and glNamedBufferStorage.
bool GlBackend::Open(std::string& error)
{
    if (Context.IsOpen())
        return true;
    if (!Context.Open(Error))
    {
        error = Error;
        return false;
    }
    if (epoxy_gl_version() < 45)
    {
        Error = "OpenGL 4.5 is not available";
        error = Error;
        Context.Close();
        return false;
    }
    // A software rasteriser decodes a compressed block at every texel it reads: there the blocks are decoded
    // once, at upload, and its texels are plain reads.
    const std::string renderer = Context.Renderer();
    const bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    S3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc") && !software;
    ApplyGlConventions();
    // Rows of pixels lie one after another without padding. At OpenGL's default alignment of 4, a
    // row of three 16-bit pixels, 6 bytes, would be taken as 8 and each following row would start
    // too late. The pack setting below does the same for reading back.
    QV_GL(glPixelStorei)(GL_UNPACK_ALIGNMENT, 1);
    QV_GL(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    // Flat shaded primitives take their colour from the first vertex; OpenGL's default is the
    // last.
    QV_GL(glProvokingVertex)(GL_FIRST_VERTEX_CONVENTION);
    QV_GL(glCreateVertexArrays)(1, &VertexArray);
    // The one vertex array stays bound for the life of the context. Core OpenGL draws nothing
    // without one, and the copy in Copied needs it too although it reads no attributes.
    QV_GL(glBindVertexArray)(VertexArray);
    *Current = Bound{};
    return true;
}

// The present parameters are not used: drawing goes to textures, not to a window's buffers, so
// opening the context is all there is to do. A failure is reported through Report, if one is set,
// and returned as not available.
GfxResult GlBackend::OpenSwapChain(const GfxPresentParameters&)
{
    std::string error;
    if (Open(error))
        return kGfxOk;
    if (Report)
        Report(error);
    return kGfxNotAvailable;
}

// Nothing to undo. The context and the mirrors stay for the next swap chain and end with the back
// end.
void GlBackend::CloseSwapChain() {}

// Finds the resource's Mirror or makes an empty one, without an OpenGL object; EnsureTexture and
// PrepareBuffer create that later. The map is keyed by the Mirror's own address, so
// ResourceDestroyed can erase it straight from backendData. Code that only wants to know whether a
// Mirror exists must look at backendData instead.
GlBackend::Mirror* GlBackend::MirrorOf(GfxResource& resource)
{
    if (resource.backendData)
        return reinterpret_cast<Mirror*>(resource.backendData);
    auto mirror = std::make_unique<Mirror>();
    mirror->resource = &resource;
    Mirror* raw = mirror.get();
    Mirrors.emplace(raw, std::move(mirror));
    resource.backendData = reinterpret_cast<uintptr_t>(raw);
    return raw;
}

// Leads from a surface to the Mirror that holds its pixels. A level of a texture shares the
// texture's Mirror, and level says which one it is; a surface of its own is level 0. Levels are
// found by comparing addresses.
GlBackend::Mirror* GlBackend::SurfaceMirror(GfxSurface& surface, uint32_t& level)
{
    level = 0;
    if (GfxTexture* texture = surface.GetContainer())
    {
        for (uint32_t i = 0; i < texture->GetLevelCount(); ++i)
            if (texture->Level(i) == &surface)
                level = i;
        return MirrorOf(*texture);
    }
    return MirrorOf(surface);
}

// Creates the texture object on first use, sized by level 0, and leaves its pixels to
// UploadTexture. It returns false when there is no level 0 or OpenGL has no matching format, and
// as the name then stays 0, the next use tries again. The storage is immutable: size, level count
// and format are fixed from here on.
bool GlBackend::EnsureTexture(Mirror& mirror, GfxResource& resource)
{
    if (mirror.name)
        return true;
    GfxSurface* base = nullptr;
    if (resource.GetType() == GfxResourceType::Texture)
    {
        auto& texture = static_cast<GfxTexture&>(resource);
        mirror.levels = texture.GetLevelCount();
        base = texture.Level(0);
    }
    else
        base = &static_cast<GfxSurface&>(resource);
    if (!base)
        return false;
    mirror.format = DescribeGlFormat(base->Format(), S3tc);
    if (mirror.format.internal == 0)
        return false;
    mirror.width = base->Width();
    mirror.height = base->Height();
    QV_GL(glCreateTextures)(GL_TEXTURE_2D, 1, &mirror.name);
    QV_GL(glTextureStorage2D)(mirror.name, GLsizei(std::max(1u, mirror.levels)), mirror.format.internal,
                       GLsizei(mirror.width), GLsizei(mirror.height));
    // Levels count from 0, so a texture with 4 levels may be sampled up to level 3. The max(1u,
    // ...) keeps the subtraction from wrapping when the count is 0.
    QV_GL(glTextureParameteri)(mirror.name, GL_TEXTURE_MAX_LEVEL, GLint(std::max(1u, mirror.levels) - 1));
    // The swizzle makes the channels read as the layer's format means them, for example opaque
    // alpha for X8R8G8B8. Depth formats are left alone.
    if (!mirror.format.depth)
        QV_GL(glTextureParameteriv)(mirror.name, GL_TEXTURE_SWIZZLE_RGBA, mirror.format.swizzle);
    mirror.upload = true;
    return true;
}

// Sends all levels, since one upload flag covers the whole texture; a change to a single level
// resends the others too. EnsureTexture must have run, as the format and name come from it.
void GlBackend::UploadTexture(Mirror& mirror, GfxResource& resource)
{
    const auto level = [&](uint32_t i) -> GfxSurface* {
        if (resource.GetType() == GfxResourceType::Texture)
            return static_cast<GfxTexture&>(resource).Level(i);
        return i == 0 ? &static_cast<GfxSurface&>(resource) : nullptr;
    };
    for (uint32_t i = 0; i < mirror.levels; ++i)
    {
        // A plain surface offers only level 0, and a texture may have a gap; missing levels are
        // passed over.
        GfxSurface* surface = level(i);
        if (!surface)
            continue;
        const uint8_t* bytes = surface->Bytes();
        const GLsizei w = GLsizei(surface->Width());
        const GLsizei h = GLsizei(surface->Height());
        const GfxFormat format = surface->Format();
        if (mirror.format.compressed)
            QV_GL(glCompressedTextureSubImage2D)(mirror.name, GLint(i), 0, 0, w, h, mirror.format.internal,
                                          GLsizei(surface->ByteCount()), bytes);
        else if (DescribeGfxFormat(format).compressed)
        {
            // No S3TC in this context, or a software one: the codec decodes the blocks.
            std::vector<uint32_t> argb;
            if (DecodeLevelPixels(format, bytes, surface->Pitch(), surface->Width(), surface->Height(), argb))
                QV_GL(glTextureSubImage2D)(mirror.name, GLint(i), 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                    argb.data());
        }
        else
            QV_GL(glTextureSubImage2D)(mirror.name, GLint(i), 0, 0, w, h, mirror.format.format, mirror.format.type, bytes);
    }
    mirror.upload = false;
    // The bytes have just replaced every level, so no level holds drawing that the bytes lack.
    mirror.drawnLevels = 0;
    ++Stats.textureUploads;
}

// The one way to get a texture ready for drawing into or sampling: Mirror, object, then pixels if
// the bytes are newer. mirror is set even when the result is false, but its name is then 0.
bool GlBackend::PrepareTexture(GfxResource& resource, Mirror*& mirror)
{
    mirror = MirrorOf(resource);
    if (!EnsureTexture(*mirror, resource))
        return false;
    if (mirror->upload)
        UploadTexture(*mirror, resource);
    return true;
}

// Makes sure the buffer object exists and holds the latest bytes, sending the changed range only.
// Reached from BindVertexInput and from Draw for the indices.
bool GlBackend::PrepareBuffer(GfxBuffer& buffer, GLuint& name)
{
    Mirror* mirror = MirrorOf(buffer);
    if (!mirror->name)
    {
        QV_GL(glCreateBuffers)(1, &mirror->name);
        // The storage is immutable in size, and without GL_DYNAMIC_STORAGE_BIT
        // glNamedBufferSubData could not write to it afterwards.
        QV_GL(glNamedBufferStorage)(mirror->name, GLsizeiptr(buffer.Size()), nullptr, GL_DYNAMIC_STORAGE_BIT);
        mirror->dirtyBegin = 0;
        // A new object holds nothing yet, so the whole buffer counts as changed, whatever smaller
        // range earlier locks left.
        mirror->dirtyEnd = buffer.Size();
        mirror->upload = true;
    }
    // An empty range sends nothing. For a range of 64 to 96, 32 bytes go from offset 64 of the
    // bytes to offset 64 of the object.
    if (mirror->upload && mirror->dirtyEnd > mirror->dirtyBegin)
    {
        QV_GL(glNamedBufferSubData)(mirror->name, GLintptr(mirror->dirtyBegin),
                             GLsizeiptr(mirror->dirtyEnd - mirror->dirtyBegin), buffer.Bytes() + mirror->dirtyBegin);
        ++Stats.bufferUploads;
    }
    mirror->upload = false;
    mirror->dirtyBegin = mirror->dirtyEnd = 0;
    name = mirror->name;
    return true;
}

// Brings one level's drawn pixels back into the layer's bytes, and does nothing when the bytes are
// already up to date. The call waits until OpenGL has finished drawing the level, so it is costly
// in the middle of a frame.
void GlBackend::ReadBack(GfxSurface& surface)
{
    // Asks backendData before SurfaceMirror, which would otherwise make a Mirror for a surface
    // that OpenGL has never seen.
    if (!surface.backendData && !(surface.GetContainer() && surface.GetContainer()->backendData))
        return;
    uint32_t level = 0;
    Mirror* mirror = SurfaceMirror(surface, level);
    if (!mirror->name || (mirror->drawnLevels & (1u << level)) == 0 || mirror->format.compressed)
        return;
    QV_GL(glGetTextureImage)(mirror->name, GLint(level), mirror->format.format, mirror->format.type,
                      GLsizei(surface.ByteCount()), surface.Bytes());
    // Only this level's bit goes; other levels may still hold drawing that their bytes lack.
    mirror->drawnLevels &= ~(1u << level);
    ++Stats.readBacks;
}

// Called when the layer's bytes of a resource were written. It only takes notes; the upload
// happens at the next use, so several changes between two draws cost one upload.
void GlBackend::ContentsChanged(GfxResource& resource)
{
    if (resource.GetType() == GfxResourceType::VertexBuffer || resource.GetType() == GfxResourceType::IndexBuffer)
    {
        auto& buffer = static_cast<GfxBuffer&>(resource);
        Mirror* mirror = MirrorOf(resource);
        // The lock's range is forced inside the buffer and into ascending order, so that
        // PrepareBuffer never reads beyond the bytes: a lock ending at 300 in a buffer of 256
        // counts up to 256.
        const uint32_t begin = std::min(buffer.LastLockBegin(), buffer.Size());
        const uint32_t end = std::min(std::max(buffer.LastLockEnd(), begin), buffer.Size());
        // No change is waiting, so the new range replaces the old one. Otherwise one range is kept
        // that covers both: 0 to 64 and 256 to 320 become 0 to 320, which also resends the
        // unchanged bytes between them.
        if (!mirror->upload || mirror->dirtyEnd <= mirror->dirtyBegin)
        {
            mirror->dirtyBegin = begin;
            mirror->dirtyEnd = end;
        }
        else
        {
            mirror->dirtyBegin = std::min(mirror->dirtyBegin, begin);
            mirror->dirtyEnd = std::max(mirror->dirtyEnd, end);
        }
        mirror->upload = true;
        return;
    }
    Mirror* mirror = MirrorOf(resource);
    mirror->upload = true;
    // The bytes win from here on. As the next upload replaces all levels, drawing that should
    // survive has to come back through ReadBack before the bytes are changed.
    mirror->drawnLevels = 0;
}

// Tries the fast way to fill and returns false when it does not apply, so that Filled uses its
// texture clear instead. It changes the scissor switch and a write mask through the Bound records,
// so the next draw knows to set them back.
bool GlBackend::ClearedWhole(Mirror& mirror, uint32_t level, GfxSurface& surface, const GfxRect& area, uint64_t value)
{
    // A whole level in a format whose clear value OpenGL stores bit for bit: a framebuffer clear, which the
    // rasteriser makes in its own threads, where a texture clear is filled on this one.
    if (area.left != 0 || area.top != 0 || uint32_t(area.right) != surface.Width() ||
        uint32_t(area.bottom) != surface.Height())
        return false;
    const uint32_t bits = uint32_t(value);
    Bound& bound = *Current;
    // The device's clears ignore its scissor rectangle; OpenGL's honour theirs.
    Enable(kGlCapScissorTest, false);
    // Only formats listed here are taken. For the 8-bit ones, a channel n becomes n / 255, which
    // OpenGL turns back into n; the float formats receive their own value.
    switch (surface.Format())
    {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
    case GfxFormat::R32F:
    case GfxFormat::R16F:
    {
        float colour[4];
        if (surface.Format() == GfxFormat::R32F)
            colour[0] = colour[1] = colour[2] = colour[3] = FloatOf(bits);
        else if (surface.Format() == GfxFormat::R16F)
            colour[0] = colour[1] = colour[2] = colour[3] = FloatOfHalf(uint16_t(bits));
        else
            Colour(bits, colour);
        const GLuint framebuffer = Framebuffer(mirror.name, level, 0, false);
        // A clear obeys the colour write mask, so a mask left by an earlier draw would keep some
        // channels unfilled.
        if (Changes(bound.colourMask, 0xFu))
            QV_GL(glColorMask)(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        QV_GL(glClearNamedFramebufferfv)(framebuffer, GL_COLOR, 0, colour);
        return true;
    }
    case GfxFormat::D16:
    case GfxFormat::D16Lockable:
    {
        // A quarter step above the value: OpenGL's conversion gives it back whether it rounds or cuts.
        const float z = std::min(1.0f, (float(bits & 0xFFFFu) + 0.25f) / 65535.0f);
        const GLuint framebuffer = Framebuffer(0, 0, mirror.name, false);
        // A depth clear writes nothing while the depth mask is off. For a value of 1000 the depth
        // is 1000.25 / 65535, which scales back to 1000.25 and is stored as 1000 by rounding or by
        // cutting; 65535 is held at 1.0.
        if (Changes(bound.depthMask, true))
            QV_GL(glDepthMask)(GL_TRUE);
        QV_GL(glClearNamedFramebufferfv)(framebuffer, GL_DEPTH, 0, &z);
        return true;
    }
    default:
        return false;
    }
}

// Fills part of a surface inside OpenGL. True means OpenGL holds the result and the layer's bytes
// are now out of date for this level; false means the fill has to be made in the bytes.
bool GlBackend::Filled(GfxSurface& surface, const GfxRect& area, uint64_t value)
{
    // Without a mirror that holds the bytes, the next upload carries the fill.
    if (!Context.IsOpen() || (!surface.backendData && !(surface.GetContainer() && surface.GetContainer()->backendData)))
        return false;
    uint32_t level = 0;
    Mirror* mirror = SurfaceMirror(surface, level);
    // A waiting upload would overwrite a fill made here, so the fill must then go into the bytes.
    // Compressed formats have no single pixel to write, and pixel below has room for 8 bytes.
    if (!mirror->name || mirror->upload || mirror->format.compressed || DescribeGfxFormat(surface.Format()).compressed ||
        mirror->format.pixelBytes == 0 || mirror->format.pixelBytes > 8)
        return false;
    // An empty area is finished without touching anything, and the level is not marked as drawn.
    if (area.right <= area.left || area.bottom <= area.top)
        return true;
    if (!ClearedWhole(*mirror, level, surface, area, value))
    {
        // The pixel in the bytes' own form: OpenGL reads it as it reads an upload of those bytes.
        uint8_t pixel[8] = {};
        StoreLittleEndian(pixel, value, mirror->format.pixelBytes);
        QV_GL(glClearTexSubImage)(mirror->name, GLint(level), area.left, area.top, 0, area.right - area.left,
                                  area.bottom - area.top, 1, mirror->format.format, mirror->format.type, pixel);
    }
    // The level is newer than the bytes now, as after a draw.
    mirror->drawnLevels |= 1u << level;
    return true;
}

// Copies a rectangle between two surfaces by drawing it with a small program, stretching by the
// nearest pixel when the sizes differ. False leaves the copy to the caller, and is the answer for
// everything that the program could not reproduce exactly.
bool GlBackend::Copied(GfxSurface& source, const GfxRect& from, GfxSurface& target, const GfxRect& to,
                       GfxTextureFilter filter)
{
    // Formats whose pixels survive a fetch and a write unchanged.
    const auto copyable = [](GfxFormat format) {
        return format == GfxFormat::A8R8G8B8 || format == GfxFormat::X8R8G8B8 || format == GfxFormat::R16F ||
               format == GfxFormat::R32F;
    };
    // With equal sizes each target pixel falls exactly on one source pixel, so linear filtering
    // gives the same result as point filtering; only a stretching linear copy is refused.
    const bool sameSize = from.right - from.left == to.right - to.left && from.bottom - from.top == to.bottom - to.top;
    // An X8R8G8B8 source fetches opaque alpha, which only an A8R8G8B8 target takes from the layer too.
    const bool opaque = source.Format() == GfxFormat::X8R8G8B8 && target.Format() == GfxFormat::A8R8G8B8;
    // Writing A8R8G8B8 pixels into an X8R8G8B8 target carries the alpha value along unchanged.
    const bool alphaKept = source.Format() == GfxFormat::A8R8G8B8 && target.Format() == GfxFormat::X8R8G8B8;
    const bool formatsFit = source.Format() == GfxFormat::X8R8G8B8
                                ? opaque
                                : source.Format() == target.Format() || alphaKept;
    if (!Context.IsOpen() || !copyable(source.Format()) || !copyable(target.Format()) || !formatsFit || (filter == GfxTextureFilter::Linear && !sameSize) ||
        to.right <= to.left || to.bottom <= to.top || from.right <= from.left || from.bottom <= from.top)
        return false;
    uint32_t sourceLevel = 0;
    uint32_t targetLevel = 0;
    Mirror* in = SurfaceMirror(source, sourceLevel);
    Mirror* out = SurfaceMirror(target, targetLevel);
    // A texture cannot be read and drawn into in one draw, so a copy between two levels of the
    // same one is refused as well. The target is brought up to date too, because the copy may
    // cover only part of it and the rest must keep its pixels.
    if (in == out || !PrepareTexture(*in->resource, in) || !PrepareTexture(*out->resource, out))
        return false;
    if (!CopyProgram)
    {
        // Integer arithmetic as the layer's copy, so each target pixel takes the same source pixel; an
        // X8R8G8B8 source fetches opaque alpha through its swizzle.
        static const char* kVertex = "#version 450 core\n"
                                     "void main() {\n"
                                     "    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                                     "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
                                     "}\n";
        // qv_CopyFrom and qv_CopyTo hold left, top, width and height. Stretching 2 pixels to 4,
        // the target columns 0, 1, 2, 3 give p * 2 / 4 = 0, 0, 1, 1. The vertex code makes one
        // triangle with corners (-1, -1), (3, -1) and (-1, 3), which covers the whole viewport
        // without buffers.
        static const char* kFragment = "#version 450 core\n"
                                       "uniform sampler2D qv_Sampler0;\n"
                                       "uniform ivec4 qv_CopyFrom;\n"
                                       "uniform ivec4 qv_CopyTo;\n"
                                       "uniform int qv_CopyLevel;\n"
                                       "out vec4 qv_Colour;\n"
                                       "void main() {\n"
                                       "    ivec2 p = ivec2(gl_FragCoord.xy) - qv_CopyTo.xy;\n"
                                       "    ivec2 s = qv_CopyFrom.xy + (p * qv_CopyFrom.zw) / qv_CopyTo.zw;\n"
                                       "    qv_Colour = texelFetch(qv_Sampler0, s, qv_CopyLevel);\n"
                                       "}\n";
        CopyProgram = LinkProgram("copy", kVertex, kFragment);
        if (!CopyProgram)
            return false;
        CopyFrom = QV_GL(glGetUniformLocation)(CopyProgram->name, "qv_CopyFrom");
        CopyTo = QV_GL(glGetUniformLocation)(CopyProgram->name, "qv_CopyTo");
        CopyLevel = QV_GL(glGetUniformLocation)(CopyProgram->name, "qv_CopyLevel");
    }
    Bound& bound = *Current;
    const GLuint framebuffer = Framebuffer(out->name, targetLevel, 0, false);
    if (Changes(bound.framebuffer, framebuffer))
        QV_GL(glBindFramebuffer)(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The viewport is the target rectangle, so the oversized triangle is cut to it and no pixel
    // outside is touched.
    const std::array<GLint, 4> viewport = {to.left, to.top, to.right - to.left, to.bottom - to.top};
    if (Changes(bound.viewport, viewport))
        QV_GL(glViewport)(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The last draw's switches are still on. Each of them could drop or change copied pixels, so
    // they go off here; ApplyRasterState sets them again for the next draw because Enable
    // remembers the change.
    Enable(kGlCapDepthTest, false);
    Enable(kGlCapBlend, false);
    Enable(kGlCapCullFace, false);
    Enable(kGlCapStencilTest, false);
    Enable(kGlCapPolygonOffsetFill, false);
    Enable(kGlCapScissorTest, false);
    if (Changes(bound.polygonMode, GLenum(GL_FILL)))
        QV_GL(glPolygonMode)(GL_FRONT_AND_BACK, GL_FILL);
    if (Changes(bound.colourMask, 0xFu))
        QV_GL(glColorMask)(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (Changes(bound.textures[0], in->name))
        QV_GL(glBindTextureUnit)(0, in->name);
    // Sampler 0 means no sampler object. texelFetch reads a texel directly, without filtering or
    // wrapping.
    if (Changes(bound.samplers[0], 0u))
        QV_GL(glBindSampler)(0, 0);
    if (Changes(bound.program, CopyProgram->name))
        QV_GL(glUseProgram)(CopyProgram->name);
    QV_GL(glProgramUniform4i)(CopyProgram->name, CopyFrom, from.left, from.top, from.right - from.left,
                              from.bottom - from.top);
    QV_GL(glProgramUniform4i)(CopyProgram->name, CopyTo, to.left, to.top, to.right - to.left, to.bottom - to.top);
    QV_GL(glProgramUniform1i)(CopyProgram->name, CopyLevel, GLint(sourceLevel));
    QV_GL(glDrawArrays)(GL_TRIANGLES, 0, 3);
    out->drawnLevels |= 1u << targetLevel;
    return true;
}

// Removes the cached framebuffers that use a texture about to be deleted. OpenGL may give the same
// name to a new texture, and the cache would then return a framebuffer made for the old one.
void GlBackend::ForgetFramebuffers(GLuint texture)
{
    for (auto it = Framebuffers.begin(); it != Framebuffers.end();)
    {
        if (std::get<0>(it->first) == texture || std::get<2>(it->first) == texture)
        {
            // A deleted framebuffer that was bound leaves the default one bound.
            if (Current->framebuffer.known && Current->framebuffer.value == it->second)
                Current->framebuffer = {};
            if (Context.IsOpen())
                QV_GL(glDeleteFramebuffers)(1, &it->second);
            // erase returns the next entry, so the loop moves on by itself here and by ++it
            // otherwise.
            it = Framebuffers.erase(it);
        }
        else
            ++it;
    }
}

// The layer tells of a resource that is going away. The records that mention its OpenGL name are
// cleleared before the name is deleted and can be given out again; the Mirror itself is freed
// last, since its fields are read up to then.
void GlBackend::ResourceDestroyed(GfxResource& resource)
{
    if (!resource.backendData)
        return;
    auto* mirror = reinterpret_cast<Mirror*>(resource.backendData);
    resource.backendData = 0;
    if (mirror->name && Context.IsOpen())
    {
        if (resource.GetType() == GfxResourceType::VertexBuffer || resource.GetType() == GfxResourceType::IndexBuffer)
        {
            ForgetBoundBuffer(mirror->name);
            QV_GL(glDeleteBuffers)(1, &mirror->name);
        }
        else
        {
            ForgetFramebuffers(mirror->name);
            ForgetBoundTexture(mirror->name);
            QV_GL(glDeleteTextures)(1, &mirror->name);
        }
    }
    if (mirror->front && Context.IsOpen())
        QV_GL(glDeleteTextures)(1, &mirror->front);
    Mirrors.erase(mirror);
}

// Deleting a texture unbinds it from its units. Without this, a new texture that got the same name
// would look bound already and the unit would stay empty.
void GlBackend::ForgetBoundTexture(GLuint name)
{
    for (Known<GLuint>& unit : Current->textures)
        if (unit.known && unit.value == name)
            unit = {};
}

void GlBackend::ForgetBoundBuffer(GLuint name)
{
    // The vertex array lets go of a deleted buffer; a new buffer may then get its name.
    for (Known<std::array<uint32_t, 3>>& stream : Current->streams)
        if (stream.known && stream.value[0] == name)
            stream = {};
    if (Current->elements.known && Current->elements.value == name)
        Current->elements = {};
}

// Returns the framebuffer for a colour level and a depth texture, making it at the first request.
// stencil is not part of the key, so it must be the same for a given depth texture each time:
// later calls get what the first one attached. A colour or depth of 0 means none.
GLuint GlBackend::Framebuffer(GLuint colour, uint32_t colourLevel, GLuint depth, bool stencil)
{
    const auto key = std::make_tuple(colour, colourLevel, depth);
    const auto found = Framebuffers.find(key);
    if (found != Framebuffers.end())
        return found->second;
    GLuint name = 0;
    QV_GL(glCreateFramebuffers)(1, &name);
    if (colour)
        QV_GL(glNamedFramebufferTexture)(name, GL_COLOR_ATTACHMENT0, colour, GLint(colourLevel));
    else
        QV_GL(glNamedFramebufferDrawBuffer)(name, GL_NONE);
    if (depth)
        QV_GL(glNamedFramebufferTexture)(name, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth, 0);
    Framebuffers.emplace(key, name);
    return name;
}

// Returns a sampler object for a full set of sampler states, one object per distinct set. states
// needs kGfxSamplerStateLast + 1 = 14 entries, as the states are numbered from 1 and index 0 is
// copied along.
GLuint GlBackend::Sampler(const uint32_t* states)
{
    std::array<uint32_t, kGfxSamplerStateLast + 1> key;
    std::copy(states, states + key.size(), key.begin());
    const auto found = Samplers.find(key);
    if (found != Samplers.end())
        return found->second;
    GLuint name = 0;
    QV_GL(glCreateSamplers)(1, &name);
    QV_GL(glSamplerParameteri)(name, GL_TEXTURE_WRAP_S, GLint(AddressMode(states[kGfxSampAddressU])));
    QV_GL(glSamplerParameteri)(name, GL_TEXTURE_WRAP_T, GLint(AddressMode(states[kGfxSampAddressV])));
    // A filter of 2 or above counts as linear, so anisotropic filtering, 3, is drawn as linear.
    const bool magLinear = states[kGfxSampMagFilter] >= 2;
    const bool minLinear = states[kGfxSampMinFilter] >= 2;
    const uint32_t mip = states[kGfxSampMipFilter];
    // OpenGL joins the two filters in one value. Mip 0 samples level 0 only; with a linear filter,
    // mip 1 gives GL_LINEAR_MIPMAP_NEAREST, the nearest level, and mip 2 gives
    // GL_LINEAR_MIPMAP_LINEAR, a blend of two levels.
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == 1)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= 2)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    QV_GL(glSamplerParameteri)(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    QV_GL(glSamplerParameteri)(name, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    QV_GL(glSamplerParameterf)(name, GL_TEXTURE_LOD_BIAS, FloatOf(states[kGfxSampMipMapLodBias]));
    // The state names the largest picture that may be used, and level 0 is the largest, so it is a
    // lower limit for the level: a value of 2 keeps sampling from levels 0 and 1.
    QV_GL(glSamplerParameterf)(name, GL_TEXTURE_MIN_LOD, float(states[kSampMaxMipLevel]));
    float border[4];
    Colour(states[kSampBorderColour], border);
    QV_GL(glSamplerParameterfv)(name, GL_TEXTURE_BORDER_COLOR, border);
    Samplers.emplace(key, name);
    return name;
}

// The program for a draw without shaders. The key's raw bytes are the map's key, so two equal keys
// must match in every byte, padding included, or the same program is built twice.
GlBackend::Program* GlBackend::FixedFunctionProgram(const GlFixedFunctionKey& key)
{
    const std::string_view bytes(reinterpret_cast<const char*>(&key), sizeof key);
    const auto found = Programs.find(bytes);
    if (found != Programs.end())
    {
        ++Stats.programHits;
        // A failed build is found here as well and answered with null, so bad source costs one
        // compilation and not one per draw.
        return found->second->name ? found->second.get() : nullptr;
    }
    std::string vertex;
    std::string fragment;
    GenerateGlFixedFunction(key, vertex, fragment);
    return LinkProgram(bytes, vertex, fragment);
}

// Compiles and links a program, looks up its uniforms and stores it under bytes, whether or not it
// worked. It returns null on failure, with the reason in Error. The map owns the program; callers
// keep only the pointer.
GlBackend::Program* GlBackend::LinkProgram(std::string_view bytes, const std::string& vertex,
                                           const std::string& fragment)
{
    ++Stats.programMisses;
    auto program = std::make_unique<Program>();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, Error, Stats);
    // The fragment shader is not tried after a failed vertex shader, so Error keeps the first
    // failure.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, Error, Stats) : 0;
    if (vs && fs)
    {
        const GLuint name = QV_GL(glCreateProgram)();
        QV_GL(glAttachShader)(name, vs);
        QV_GL(glAttachShader)(name, fs);
        QV_GL(glLinkProgram)(name);
        GLint ok = 0;
        QV_GL(glGetProgramiv)(name, GL_LINK_STATUS, &ok);
        if (ok)
            program->name = name;
        else
        {
            GLint length = 0;
            QV_GL(glGetProgramiv)(name, GL_INFO_LOG_LENGTH, &length);
            std::string log(size_t(std::max(length, 1)), '\0');
            QV_GL(glGetProgramInfoLog)(name, GLsizei(log.size()), nullptr, log.data());
            Error = "link failed: " + log;
            QV_GL(glDeleteProgram)(name);
        }
    }
    // A linked program no longer needs its shaders. While they are attached OpenGL only marks
    // them, and they go with the program.
    if (vs)
        QV_GL(glDeleteShader)(vs);
    if (fs)
        QV_GL(glDeleteShader)(fs);
    Program* result = program.get();
    if (result->name)
    {
        const GLuint p = result->name;
        // Gives -1 for a uniform that the source does not have or that the linker removed because
        // nothing uses it.
        const auto at = [this, p](const char* name) { return QV_GL(glGetUniformLocation)(p, name); };
        result->world = at("qv_World");
        result->view = at("qv_View");
        result->projection = at("qv_Projection");
        result->normalMatrix = at("qv_NormalMatrix");
        result->textureMatrix = at("qv_TextureMatrix");
        result->pixelShift = at("qv_PixelShift");
        result->viewport = at("qv_Viewport");
        result->material = at("qv_Material");
        result->power = at("qv_Power");
        result->ambient = at("qv_Ambient");
        result->lightDiffuse = at("qv_LightDiffuse");
        result->lightSpecular = at("qv_LightSpecular");
        result->lightAmbient = at("qv_LightAmbient");
        result->lightPosition = at("qv_LightPosition");
        result->lightDirection = at("qv_LightDirection");
        result->lightAttenuation = at("qv_LightAttenuation");
        result->lightSpot = at("qv_LightSpot");
        result->textureFactor = at("qv_TextureFactor");
        result->stageConstant = at("qv_StageConstant");
        result->fogColour = at("qv_FogColour");
        result->fog = at("qv_Fog");
        result->alphaRef = at("qv_AlphaRef");
        result->vertexConstants = at("qv_VsConst");
        result->pixelConstants = at("qv_PsConst");
        result->alphaFunc = at("qv_AlphaFunc");
        result->fogOn = at("qv_FogOn");
        result->vertexInts = at("qv_VsConstI");
        result->vertexBools = at("qv_VsConstB");
        result->pixelInts = at("qv_PsConstI");
        result->pixelBools = at("qv_PsConstB");
        result->bumpMatrix = at("qv_BumpMatrix");
        result->bumpLuminance = at("qv_BumpLuminance");
        // Each stage samples its own unit.
        for (uint32_t stage = 0; stage < kGfxStageCount; ++stage)
        {
            const std::string sampler = "qv_Texture" + std::to_string(stage);
            const GLint location = at(sampler.c_str());
            if (location >= 0)
                QV_GL(glProgramUniform1i)(p, location, GLint(stage));
        }
        // The numbered samplers are set to the unit of the same number, up to the 16 units that
        // Draw binds. A program keeps these values, so they are set once here and not at each
        // draw.
        for (uint32_t unit = 0; unit < kGfxSamplerCount; ++unit)
        {
            const std::string sampler = "qv_Sampler" + std::to_string(unit);
            const GLint location = at(sampler.c_str());
            if (location >= 0)
                QV_GL(glProgramUniform1i)(p, location, GLint(unit));
        }
    }
    Programs.emplace(std::string(bytes), std::move(program));
    return result->name ? result : nullptr;
}

// Translates a shader at its first use. For shaders backendData is not an address but a place in
// Translations counted from 1, so that 0 can mean not yet translated: the first shader gets 1 and
// is read from index 0. A failure is stored too and returned as null afterwards.
const GlShaderTranslation* GlBackend::Translation(GfxShader& shader)
{
    if (shader.backendData == 0 || shader.backendData > Translations.size())
    {
        auto translation = std::make_unique<GlShaderTranslation>();
        if (!TranslateGlShader(shader.Code(), *translation))
            Error = "shader not translated: " + translation->error;
        ++Stats.shaderTranslations;
        Translations.push_back(std::move(translation));
        shader.backendData = Translations.size();
    }
    const GlShaderTranslation* translation = Translations[shader.backendData - 1].get();
    return translation->source.empty() ? nullptr : translation;
}

// The program for a draw with one or both shaders; the fixed pipeline supplies the missing stage.
// It is refused when a shader has no translation or was written for the other stage.
GlBackend::Program* GlBackend::ShaderProgram(const GlFixedFunctionKey& key, GfxShader* vertex, GfxShader* pixel)
{
    const GlShaderTranslation* vs = vertex ? Translation(*vertex) : nullptr;
    const GlShaderTranslation* ps = pixel ? Translation(*pixel) : nullptr;
    if ((vertex && (!vs || vs->pixel)) || (pixel && (!ps || !ps->pixel)))
        return nullptr;
    // The fixed pipeline's key matters only for the stage it supplies.
    // The shader pair's numbers, then the fixed key or zeros: longer than a fixed pipeline key, so the
    // two never meet.
    char shaderKey[2 * sizeof(uint64_t) + sizeof(GlFixedFunctionKey)] = {};
    // Both shaders have been through Translation above, so their numbers are set and 0 stands for
    // an absent shader. Taking these numbers any earlier would store 0 for a new shader.
    const uint64_t shaders[2] = {vertex ? uint64_t(vertex->backendData) : 0, pixel ? uint64_t(pixel->backendData) : 0};
    std::memcpy(shaderKey, shaders, sizeof shaders);
    // With both shaders present the fixed part stays zero, so a change of fog or lighting state
    // does not lead to another copy of the same program.
    if (!vs || !ps)
        std::memcpy(shaderKey + sizeof shaders, &key, sizeof key);
    const std::string_view bytes(shaderKey, sizeof shaderKey);
    const auto found = Programs.find(bytes);
    if (found != Programs.end())
    {
        ++Stats.programHits;
        return found->second->name ? found->second.get() : nullptr;
    }
    std::string fixedVertex;
    std::string fixedFragment;
    // The generator makes both stages at once; only the one without a shader is used below.
    if (!vs || !ps)
        GenerateGlFixedFunction(key, fixedVertex, fixedFragment);
    return LinkProgram(bytes, vs ? vs->source : fixedVertex, ps ? ps->source : fixedFragment);
}

// Sends what translated shaders read: constant registers, bump values, alpha test and fog switch.
// Draw calls it after SetUniforms, and only when a shader is set.
void GlBackend::SetShaderUniforms(Program& p, const GfxDeviceState& state)
{
    const uint32_t* rs = state.renderStates;
    // A register is four floats, 16 bytes. The count is what the state holds, cut to the size of
    // the uniform array: 40 floats are 10 registers.
    const auto registers = [](const std::vector<float>& constants, uint32_t limit) {
        return GLsizei(std::min<size_t>(constants.size() / 4, limit));
    };
    const GLsizei vertexRegisters = registers(state.vertexConstants, kGlVertexConstants);
    if (vertexRegisters > 0 && UniformChanges(p.sent[kUniformVertexConstants], p.vertexConstants,
                                              state.vertexConstants.data(), size_t(vertexRegisters) * 16))
        QV_GL(glProgramUniform4fv)(p.name, p.vertexConstants, vertexRegisters, state.vertexConstants.data());
    const GLsizei pixelRegisters = registers(state.pixelConstants, kGlPixelConstants);
    if (pixelRegisters > 0 && UniformChanges(p.sent[kUniformPixelConstants], p.pixelConstants,
                                             state.pixelConstants.data(), size_t(pixelRegisters) * 16))
        QV_GL(glProgramUniform4fv)(p.name, p.pixelConstants, pixelRegisters, state.pixelConstants.data());
    if (UniformChanges(p.sent[kUniformVertexInts], p.vertexInts, state.vertexIntConstants,
                       sizeof state.vertexIntConstants))
        QV_GL(glProgramUniform4iv)(p.name, p.vertexInts, GLsizei(kGfxShaderIntConstants),
                                   &state.vertexIntConstants[0][0]);
    if (UniformChanges(p.sent[kUniformVertexBools], p.vertexBools, state.vertexBoolConstants,
                       sizeof state.vertexBoolConstants))
        QV_GL(glProgramUniform1iv)(p.name, p.vertexBools, GLsizei(kGfxShaderBoolConstants), state.vertexBoolConstants);
    if (UniformChanges(p.sent[kUniformPixelInts], p.pixelInts, state.pixelIntConstants, sizeof state.pixelIntConstants))
        QV_GL(glProgramUniform4iv)(p.name, p.pixelInts, GLsizei(kGfxShaderIntConstants),
                                   &state.pixelIntConstants[0][0]);
    if (UniformChanges(p.sent[kUniformPixelBools], p.pixelBools, state.pixelBoolConstants,
                       sizeof state.pixelBoolConstants))
        QV_GL(glProgramUniform1iv)(p.name, p.pixelBools, GLsizei(kGfxShaderBoolConstants), state.pixelBoolConstants);
    // Most programs use neither uniform, so the arrays are gathered only when one of them exists.
    if (p.bumpMatrix >= 0 || p.bumpLuminance >= 0)
    {
        // Each stage's bump matrix (00, 01, 10, 11) and luminance scale and offset, stored as float bits.
        float matrix[kGfxStageCount][4];
        float luminance[kGfxStageCount][4] = {};
        for (uint32_t stage = 0; stage < kGfxStageCount; ++stage)
        {
            for (uint32_t i = 0; i < 4; ++i)
                matrix[stage][i] = FloatOf(state.stageStates[stage][kGfxTssBumpEnvMat00 + i]);
            luminance[stage][0] = FloatOf(state.stageStates[stage][kTssBumpEnvLScale]);
            luminance[stage][1] = FloatOf(state.stageStates[stage][kTssBumpEnvLOffset]);
        }
        if (UniformChanges(p.sent[kUniformBumpMatrix], p.bumpMatrix, matrix, sizeof matrix))
            QV_GL(glProgramUniform4fv)(p.name, p.bumpMatrix, GLsizei(kGfxStageCount), &matrix[0][0]);
        if (UniformChanges(p.sent[kUniformBumpLuminance], p.bumpLuminance, luminance, sizeof luminance))
            QV_GL(glProgramUniform4fv)(p.name, p.bumpLuminance, GLsizei(kGfxStageCount), &luminance[0][0]);
    }
    const bool alphaTest = rs[kGfxRsAlphaTestEnable] != 0;
    // 0 tells the shader that the test is off; otherwise it gets the compare function's number, 1
    // to 8.
    const GLint alphaFunc = alphaTest ? GLint(std::min<uint32_t>(rs[kGfxRsAlphaFunc], 8)) : 0;
    if (UniformChanges(p.sent[kUniformAlphaFunc], p.alphaFunc, &alphaFunc, sizeof alphaFunc))
        QV_GL(glProgramUniform1i)(p.name, p.alphaFunc, alphaFunc);
    // Only a vertex shader's output is a fog factor.
    const GLint fogOn = rs[kGfxRsFogEnable] != 0 && state.vertexShader ? 1 : 0;
    if (UniformChanges(p.sent[kUniformFogOn], p.fogOn, &fogOn, sizeof fogOn))
        QV_GL(glProgramUniform1i)(p.name, p.fogOn, fogOn);
}

// Turns one OpenGL switch on or off if it is not so already. capability is a GlCapability, the
// index for both Bound::enabled and the name table.
void GlBackend::Enable(uint32_t capability, bool on)
{
    if (!Changes(Current->enabled[capability], on))
        return;
    if (on)
        QV_GL(glEnable)(kGlCapabilityNames[capability]);
    else
        QV_GL(glDisable)(kGlCapabilityNames[capability]);
}

// Carries the device's raster states over to OpenGL. depth and stencil say whether the framebuffer
// has those parts; without them the tests stay off whatever the states ask for. Settings of a
// switched-off feature are left as they are, and sent when it is next on.
void GlBackend::ApplyRasterState(const GfxDeviceState& state, bool depth, bool stencil)
{
    Bound& bound = *Current;
    const uint32_t* rs = state.renderStates;
    const GfxViewport& vp = state.viewport;
    if (Changes(bound.viewport, {GLint(vp.x), GLint(vp.y), GLint(vp.width), GLint(vp.height)}))
        QV_GL(glViewport)(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    if (Changes(bound.depthRange, {vp.minZ, vp.maxZ}))
        QV_GL(glDepthRangef)(vp.minZ, vp.maxZ);
    // Row 0 is the picture's top (GlConventions.h), so the rectangle goes over as it is.
    const bool scissorTest = rs[kGfxRsScissorTestEnable] != 0;
    Enable(kGlCapScissorTest, scissorTest);
    const GfxRect& sc = state.scissor;
    // scissorTest must come first in the condition: Changes records the rectangle, and without the
    // call that follows the record would be wrong. OpenGL wants a width and height, so left 10 and
    // right 110 become 100.
    if (scissorTest && Changes(bound.scissor, {sc.left, sc.top, sc.right - sc.left, sc.bottom - sc.top}))
        QV_GL(glScissor)(sc.left, sc.top, sc.right - sc.left, sc.bottom - sc.top);
    const bool depthTest = depth && rs[kGfxRsZEnable] != 0;
    Enable(kGlCapDepthTest, depthTest);
    // OpenGL writes no depth while the test is off, so the function and the mask do not matter
    // then.
    if (depthTest)
    {
        if (Changes(bound.depthFunc, CompareFunction(rs[kGfxRsZFunc])))
            QV_GL(glDepthFunc)(bound.depthFunc.value);
        if (Changes(bound.depthMask, rs[kGfxRsZWriteEnable] != 0))
            QV_GL(glDepthMask)(bound.depthMask.value ? GL_TRUE : GL_FALSE);
    }
    const bool blend = rs[kGfxRsAlphaBlendEnable] != 0;
    Enable(kGlCapBlend, blend);
    if (blend)
    {
        GLenum s = GL_ONE;
        GLenum d = GL_ZERO;
        BlendFactors(rs[kGfxRsSrcBlend], rs[kGfxRsDestBlend], s, d);
        // Alpha uses the colour's factors and equation unless the separate alpha state replaces
        // them.
        GLenum sa = s;
        GLenum da = d;
        GLenum opAlpha = BlendEquation(rs[kGfxRsBlendOp]);
        if (rs[kRsSeparateAlphaBlend] != 0)
        {
            BlendFactors(rs[kRsSrcBlendAlpha], rs[kRsDestBlendAlpha], sa, da);
            opAlpha = BlendEquation(rs[kRsBlendOpAlpha]);
        }
        const std::array<GLenum, 6> wanted = {s, d, sa, da, BlendEquation(rs[kGfxRsBlendOp]), opAlpha};
        if (Changes(bound.blend, wanted))
        {
            QV_GL(glBlendFuncSeparate)(s, d, sa, da);
            QV_GL(glBlendEquationSeparate)(wanted[4], opAlpha);
        }
        std::array<float, 4> factor;
        Colour(rs[kRsBlendFactor], factor.data());
        if (Changes(bound.blendColour, factor))
            QV_GL(glBlendColor)(factor[0], factor[1], factor[2], factor[3]);
    }
    const uint32_t cull = rs[kGfxRsCullMode];
    const bool culled = cull == kGfxCullClockwise || cull == kGfxCullCounterClockwise;
    Enable(kGlCapCullFace, culled);
    // This pairing depends on what OpenGL takes as the front side. A change of glFrontFace, or
    // turning the picture's rows over, means that these two names must be swapped.
    if (culled && Changes(bound.cullFace, cull == kGfxCullClockwise ? GLenum(GL_FRONT) : GLenum(GL_BACK)))
        QV_GL(glCullFace)(bound.cullFace.value);
    const uint32_t fill = rs[kGfxRsFillMode];
    if (Changes(bound.polygonMode, fill == 1 ? GLenum(GL_POINT) : fill == 2 ? GLenum(GL_LINE) : GLenum(GL_FILL)))
        QV_GL(glPolygonMode)(GL_FRONT_AND_BACK, bound.polygonMode.value);
    // Bits 0 to 3 are red, green, blue and alpha: a mask of 7 writes the colour and keeps the
    // alpha.
    const uint32_t mask = rs[kGfxRsColorWriteEnable] & 0xF;
    if (Changes(bound.colourMask, mask))
        QV_GL(glColorMask)((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    const bool stencilTest = stencil && rs[kGfxRsStencilEnable] != 0;
    Enable(kGlCapStencilTest, stencilTest);
    if (stencilTest)
    {
        const GLint ref = GLint(rs[kRsStencilRef] & 0xFF);
        const bool twoSided = rs[kRsTwoSidedStencil] != 0;
        // Without two-sided stencil the back faces use the front's states. With it they start at
        // state 186, so back + 3 is 189, their function. Reference and mask are shared by both
        // sides.
        const uint32_t back = twoSided ? kRsCcwStencilFail : kRsStencilFail;
        const std::array<uint32_t, 12> wanted = {CompareFunction(rs[kRsStencilFunc]),
                                                 uint32_t(ref),
                                                 rs[kRsStencilMask],
                                                 StencilOperation(rs[kRsStencilFail]),
                                                 StencilOperation(rs[kRsStencilZFail]),
                                                 StencilOperation(rs[kRsStencilPass]),
                                                 CompareFunction(rs[twoSided ? back + 3 : kRsStencilFunc]),
                                                 uint32_t(ref),
                                                 rs[kRsStencilMask],
                                                 StencilOperation(rs[back]),
                                                 StencilOperation(rs[back + 1]),
                                                 StencilOperation(rs[back + 2])};
        if (Changes(bound.stencil, wanted))
        {
            QV_GL(glStencilFuncSeparate)(GL_FRONT, wanted[0], ref, wanted[2]);
            QV_GL(glStencilOpSeparate)(GL_FRONT, wanted[3], wanted[4], wanted[5]);
            QV_GL(glStencilFuncSeparate)(GL_BACK, wanted[6], ref, wanted[8]);
            QV_GL(glStencilOpSeparate)(GL_BACK, wanted[9], wanted[10], wanted[11]);
        }
        if (Changes(bound.stencilWriteMask, rs[kRsStencilWriteMask]))
            QV_GL(glStencilMask)(rs[kRsStencilWriteMask]);
    }
    const float slope = FloatOf(rs[kGfxRsSlopeScaleDepthBias]);
    const float bias = FloatOf(rs[kGfxRsDepthBias]);
    const bool offset = slope != 0.0f || bias != 0.0f;
    Enable(kGlCapPolygonOffsetFill, offset);
    // The bias is in depth units of 0 to 1; OpenGL's in steps of the 24-bit buffer.
    if (offset && Changes(bound.polygonOffset, {slope, bias * float(1 << 24)}))
        QV_GL(glPolygonOffset)(slope, bias * float(1 << 24));
    // Zero, negative and non-finite sizes become 1 and large ones stop at 64, so OpenGL is not
    // given a size it would reject.
    const float pointSize = FloatOf(rs[kRsPointSize]);
    const float size = pointSize > 0.0f && std::isfinite(pointSize) ? std::min(pointSize, 64.0f) : 1.0f;
    if (Changes(bound.pointSize, size))
        QV_GL(glPointSize)(size);
}

// Sends the values of the fixed pipeline: matrices, material, lights, fog and colours. It runs for
// shader programs too, since one of their stages may be fixed; uniforms that a program lacks are
// skipped by their location of -1.
void GlBackend::SetUniforms(Program& p, const GfxDeviceState& state, const GlFixedFunctionKey& key)
{
    const uint32_t* rs = state.renderStates;
    // Sends a uniform when it holds other bytes than the program was last given.
    const auto sendIf = [&p](GlUniformSlot slot, GLint location, const void* data, size_t bytes) {
        return UniformChanges(p.sent[slot], location, data, bytes);
    };
    // Four world matrices from consecutive slots, 256 to 259; slots that are not set are sent as
    // the identity.
    float world[4][16];
    for (uint32_t i = 0; i < 4; ++i)
        std::memcpy(world[i], TransformOf(state, kGfxTransformWorld + i).m, sizeof world[i]);
    const GfxMatrix& view = TransformOf(state, kGfxTransformView);
    const GfxMatrix& projection = TransformOf(state, kGfxTransformProjection);
    if (sendIf(kUniformWorld, p.world, world, sizeof world))
        QV_GL(glProgramUniformMatrix4fv)(p.name, p.world, 4, kGlTransposeRowVectors, &world[0][0]);
    if (sendIf(kUniformView, p.view, view.m, sizeof view.m))
        QV_GL(glProgramUniformMatrix4fv)(p.name, p.view, 1, kGlTransposeRowVectors, &view.m[0][0]);
    if (sendIf(kUniformProjection, p.projection, projection.m, sizeof projection.m))
        QV_GL(glProgramUniformMatrix4fv)(p.name, p.projection, 1, kGlTransposeRowVectors, &projection.m[0][0]);
    // The inverse transpose is worked out only for programs that have the uniform. It comes from
    // the first world matrix and the view, because lighting happens in view space.
    if (p.normalMatrix >= 0)
    {
        float normal[9];
        NormalMatrix(Multiply(TransformOf(state, kGfxTransformWorld), view), normal);
        if (sendIf(kUniformNormalMatrix, p.normalMatrix, normal, sizeof normal))
            QV_GL(glProgramUniformMatrix3fv)(p.name, p.normalMatrix, 1, kGlTransposeRowVectors, normal);
    }
    float textures[kGfxStageCount][16];
    for (uint32_t i = 0; i < kGfxStageCount; ++i)
        std::memcpy(textures[i], TransformOf(state, kGfxTransformTexture0 + i).m, sizeof textures[i]);
    if (sendIf(kUniformTextureMatrix, p.textureMatrix, textures, sizeof textures))
        QV_GL(glProgramUniformMatrix4fv)(p.name, p.textureMatrix, kGfxStageCount, kGlTransposeRowVectors,
                                         &textures[0][0]);
    const GfxViewport& vp = state.viewport;
    // Clip space is 2 wide across the viewport, so one pixel of an 800 wide viewport is 2 / 800 =
    // 0.0025. A width or height of 0 counts as 1 to avoid dividing by zero.
    const float shift[2] = {kHalfPixel * 2.0f / float(std::max(vp.width, 1u)),
                            kHalfPixel * 2.0f / float(std::max(vp.height, 1u))};
    if (sendIf(kUniformPixelShift, p.pixelShift, shift, sizeof shift))
        QV_GL(glProgramUniform2f)(p.name, p.pixelShift, shift[0], shift[1]);
    const float place[4] = {float(vp.x), float(vp.y), float(std::max(vp.width, 1u)), float(std::max(vp.height, 1u))};
    if (sendIf(kUniformViewport, p.viewport, place, sizeof place))
        QV_GL(glProgramUniform4f)(p.name, p.viewport, place[0], place[1], place[2], place[3]);
    const GfxMaterial& m = state.material;
    // Sixteen floats in a row, read by the shader as four vectors in this order: diffuse, ambient,
    // specular, emissive. GfxColourValue must stay four plain floats for this and for the light
    // copies below.
    const GfxColourValue materials[4] = {m.diffuse, m.ambient, m.specular, m.emissive};
    if (sendIf(kUniformMaterial, p.material, materials, sizeof materials))
        QV_GL(glProgramUniform4fv)(p.name, p.material, 4, &materials[0].r);
    if (sendIf(kUniformPower, p.power, &m.power, sizeof m.power))
        QV_GL(glProgramUniform1f)(p.name, p.power, m.power);
    float colour[4];
    Colour(rs[kGfxRsAmbient], colour);
    if (sendIf(kUniformAmbient, p.ambient, colour, sizeof colour))
        QV_GL(glProgramUniform4fv)(p.name, p.ambient, 1, colour);
    if (key.lightCount > 0)
    {
        uint32_t indices[kGlMaxLights];
        const uint32_t count = EnabledGlLights(state, indices);
        // The arrays are sent at full length, and the places beyond count stay zero. That keeps
        // the byte comparison steady, as no leftover values reach it.
        float diffuse[kGlMaxLights][4] = {};
        float specular[kGlMaxLights][4] = {};
        float ambient[kGlMaxLights][4] = {};
        float position[kGlMaxLights][4] = {};
        float direction[kGlMaxLights][4] = {};
        float attenuation[kGlMaxLights][4] = {};
        float spot[kGlMaxLights][4] = {};
        for (uint32_t i = 0; i < count; ++i)
        {
            const GfxLight& light = state.lights.at(indices[i]);
            std::memcpy(diffuse[i], &light.diffuse, sizeof diffuse[i]);
            std::memcpy(specular[i], &light.specular, sizeof specular[i]);
            std::memcpy(ambient[i], &light.ambient, sizeof ambient[i]);
            // Lighting happens in view space.
            TransformPoint(view, light.position, 1.0f, position[i]);
            TransformPoint(view, light.direction, 0.0f, direction[i]);
            const float length = std::sqrt(direction[i][0] * direction[i][0] + direction[i][1] * direction[i][1] +
                                           direction[i][2] * direction[i][2]);
            // A direction of length zero is left as it is instead of being divided by zero.
            for (int j = 0; j < 3 && length > 0.0f; ++j)
                direction[i][j] /= length;
            attenuation[i][0] = light.attenuation0;
            attenuation[i][1] = light.attenuation1;
            attenuation[i][2] = light.attenuation2;
            attenuation[i][3] = light.range;
            // The light's angles span the whole cone, so half of each is the angle from its axis.
            // An inner cone of 60 degrees gives cos 30, about 0.866, and an outer one of 90
            // degrees cos 45, about 0.707. The shader can then compare cosines without computing
            // an angle.
            spot[i][0] = std::cos(light.theta * 0.5f);
            spot[i][1] = std::cos(light.phi * 0.5f);
            spot[i][2] = light.falloff;
        }
        if (sendIf(kUniformLightDiffuse, p.lightDiffuse, diffuse, sizeof diffuse))
            QV_GL(glProgramUniform4fv)(p.name, p.lightDiffuse, GLsizei(kGlMaxLights), &diffuse[0][0]);
        if (sendIf(kUniformLightSpecular, p.lightSpecular, specular, sizeof specular))
            QV_GL(glProgramUniform4fv)(p.name, p.lightSpecular, GLsizei(kGlMaxLights), &specular[0][0]);
        if (sendIf(kUniformLightAmbient, p.lightAmbient, ambient, sizeof ambient))
            QV_GL(glProgramUniform4fv)(p.name, p.lightAmbient, GLsizei(kGlMaxLights), &ambient[0][0]);
        if (sendIf(kUniformLightPosition, p.lightPosition, position, sizeof position))
            QV_GL(glProgramUniform4fv)(p.name, p.lightPosition, GLsizei(kGlMaxLights), &position[0][0]);
        if (sendIf(kUniformLightDirection, p.lightDirection, direction, sizeof direction))
            QV_GL(glProgramUniform4fv)(p.name, p.lightDirection, GLsizei(kGlMaxLights), &direction[0][0]);
        if (sendIf(kUniformLightAttenuation, p.lightAttenuation, attenuation, sizeof attenuation))
            QV_GL(glProgramUniform4fv)(p.name, p.lightAttenuation, GLsizei(kGlMaxLights), &attenuation[0][0]);
        if (sendIf(kUniformLightSpot, p.lightSpot, spot, sizeof spot))
            QV_GL(glProgramUniform4fv)(p.name, p.lightSpot, GLsizei(kGlMaxLights), &spot[0][0]);
    }
    Colour(rs[kGfxRsTextureFactor], colour);
    if (sendIf(kUniformTextureFactor, p.textureFactor, colour, sizeof colour))
        QV_GL(glProgramUniform4fv)(p.name, p.textureFactor, 1, colour);
    float constants[kGfxStageCount][4];
    for (uint32_t i = 0; i < kGfxStageCount; ++i)
        Colour(state.stageStates[i][32], constants[i]);
    if (sendIf(kUniformStageConstant, p.stageConstant, constants, sizeof constants))
        QV_GL(glProgramUniform4fv)(p.name, p.stageConstant, kGfxStageCount, &constants[0][0]);
    Colour(rs[kGfxRsFogColor], colour);
    if (sendIf(kUniformFogColour, p.fogColour, colour, sizeof colour))
        QV_GL(glProgramUniform4fv)(p.name, p.fogColour, 1, colour);
    const float fog[4] = {FloatOf(rs[kGfxRsFogStart]), FloatOf(rs[kGfxRsFogEnd]), FloatOf(rs[kGfxRsFogDensity]), 0.0f};
    if (sendIf(kUniformFog, p.fog, fog, sizeof fog))
        QV_GL(glProgramUniform4f)(p.name, p.fog, fog[0], fog[1], fog[2], fog[3]);
    // Sent on the scale 0 to 255, not 0 to 1; the shader has to compare alpha on the same scale.
    const float alphaRef = float(rs[kGfxRsAlphaRef] & 0xFF);
    if (sendIf(kUniformAlphaRef, p.alphaRef, &alphaRef, sizeof alphaRef))
        QV_GL(glProgramUniform1f)(p.name, p.alphaRef, alphaRef);
}

// Points the vertex array at the buffers and attributes of the layout, touching only what differs
// from the last draw. False means that a stream has no buffer or a number is out of range, and the
// draw is skipped. What was changed until then is recorded, so the next draw still starts from a
// true picture.
bool GlBackend::BindVertexInput(const GfxDeviceState& state, const GlVertexLayout& layout)
{
    Bound& bound = *Current;
    uint32_t wantedAttributes = 0;
    uint32_t boundStreams = 0;
    for (const GlVertexAttribute& attribute : layout.attributes)
    {
        if (attribute.stream >= state.streams.size() || !state.streams[attribute.stream].buffer ||
            attribute.stream >= kGlShaderInputCount || attribute.location >= kGlShaderInputCount)
            return false;
        // Several attributes usually share a stream. The bit makes sure that its buffer is
        // prepared and compared once per draw.
        if ((boundStreams & (1u << attribute.stream)) == 0)
        {
            const GfxStreamBinding& binding = state.streams[attribute.stream];
            GLuint buffer = 0;
            if (!PrepareBuffer(*binding.buffer, buffer))
                return false;
            if (Changes(bound.streams[attribute.stream], {buffer, binding.offset, binding.stride}))
                QV_GL(glVertexArrayVertexBuffer)(VertexArray, attribute.stream, buffer, GLintptr(binding.offset),
                                                 GLsizei(binding.stride));
            boundStreams |= 1u << attribute.stream;
        }
        wantedAttributes |= 1u << attribute.location;
        // The stream number doubles as the binding index, so the attribute's record includes it:
        // moving an attribute to another stream must also count as a change.
        const std::array<uint32_t, 5> format = {uint32_t(attribute.size), attribute.type,
                                                uint32_t(attribute.normalized), attribute.offset, attribute.stream};
        if (Changes(bound.attributeFormats[attribute.location], format))
        {
            QV_GL(glVertexArrayAttribFormat)(VertexArray, attribute.location, attribute.size, attribute.type,
                                             attribute.normalized, attribute.offset);
            QV_GL(glVertexArrayAttribBinding)(VertexArray, attribute.location, attribute.stream);
        }
    }
    // Attributes left on by an earlier draw are switched off, as they would go on reading from
    // buffers that this draw did not prepare.
    for (uint32_t location = 0; location < kGlShaderInputCount; ++location)
    {
        const uint32_t bit = 1u << location;
        if ((wantedAttributes & bit) != 0 && (bound.enabledAttributes & bit) == 0)
            QV_GL(glEnableVertexArrayAttrib)(VertexArray, location);
        else if ((wantedAttributes & bit) == 0 && (bound.enabledAttributes & bit) != 0)
            QV_GL(glDisableVertexArrayAttrib)(VertexArray, location);
    }
    bound.enabledAttributes = wantedAttributes;
    return true;
}

// Carries out one draw call. All objects are prepared first, because uploads and new names come
// from there, and the framebuffer, state and uniforms follow. A draw that lacks something it needs
// is dropped, not drawn in part.
void GlBackend::Draw(const GfxDeviceState& state, const GfxDrawCall& call)
{
    if (!Context.IsOpen() || !state.renderTarget)
        return;
    Bound& bound = *Current;
    const bool shaders = state.vertexShader || state.pixelShader;
    const GlShaderTranslation* vertexShader = state.vertexShader ? Translation(*state.vertexShader) : nullptr;
    GlVertexLayout layout;
    // With a vertex shader the layout follows the inputs that its translation reads; otherwise it
    // follows the fixed pipeline's inputs.
    const bool laidOut = state.vertexShader ? vertexShader && BuildGlShaderVertexLayout(state, vertexShader->inputs, layout)
                                            : BuildGlVertexLayout(state, layout);
    if (!laidOut)
    {
        ++Stats.skippedDraws;
        return;
    }
    uint32_t colourLevel = 0;
    Mirror* colour = SurfaceMirror(*state.renderTarget, colourLevel);
    GfxResource& colourOwner = *colour->resource;
    if (!PrepareTexture(colourOwner, colour))
    {
        ++Stats.skippedDraws;
        return;
    }
    // Stays null when there is no depth surface or OpenGL cannot hold it; the draw then goes ahead
    // without depth and stencil.
    Mirror* depth = nullptr;
    if (state.depthStencil)
    {
        uint32_t depthLevel = 0;
        depth = SurfaceMirror(*state.depthStencil, depthLevel);
        if (!PrepareTexture(*depth->resource, depth))
            depth = nullptr;
    }
    GlFixedFunctionKey key = MakeGlFixedFunctionKey(state, layout);
    if (state.vertexShader)
    {
        // The vertex shader's oFog is the fog factor itself.
        key.fogTable = 0;
        key.fogVertex = state.renderStates[kGfxRsFogEnable] != 0 ? 5 : 0;
    }
    Program* program = shaders ? ShaderProgram(key, state.vertexShader, state.pixelShader) : FixedFunctionProgram(key);
    if (!program)
    {
        ++Stats.skippedDraws;
        return;
    }
    // ShaderProgram has already refused a pixel shader without a translation, so null here means
    // that the fixed pipeline makes the pixels and its key says which stages read a texture.
    const GlShaderTranslation* pixelShader = state.pixelShader ? Translation(*state.pixelShader) : nullptr;
    for (uint32_t stage = 0; stage < kGfxSamplerCount; ++stage)
    {
        // Textures that the program does not read are left alone, which saves their upload as well
        // as the binding.
        const bool read = pixelShader ? (pixelShader->samplers & (1u << stage)) != 0
                                      : stage < key.stageCount && key.stages[stage].textured;
        if (!read || !state.textures[stage])
            continue;
        Mirror* texture = nullptr;
        if (PrepareTexture(*state.textures[stage], texture))
        {
            if (Changes(bound.textures[stage], texture->name))
                QV_GL(glBindTextureUnit)(stage, texture->name);
            const GLuint sampler = Sampler(state.samplerStates[stage]);
            if (Changes(bound.samplers[stage], sampler))
                QV_GL(glBindSampler)(stage, sampler);
        }
    }
    if (!BindVertexInput(state, layout))
    {
        ++Stats.skippedDraws;
        return;
    }
    GLenum indexType = GL_UNSIGNED_SHORT;
    uint32_t indexSize = 2;
    if (call.indexed)
    {
        GLuint indices = 0;
        if (!state.indices || !PrepareBuffer(*state.indices, indices))
            return;
        if (Changes(bound.elements, indices))
            QV_GL(glVertexArrayElementBuffer)(VertexArray, indices);
        indexSize = state.indices->IndexSize();
        indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    }
    const bool stencil = depth && depth->format.stencil;
    // The names exist only after the preparation above, so the framebuffer cannot be looked up
    // earlier.
    const GLuint framebuffer = Framebuffer(colour->name, colourLevel, depth ? depth->name : 0, stencil);
    if (Changes(bound.framebuffer, framebuffer))
        QV_GL(glBindFramebuffer)(GL_DRAW_FRAMEBUFFER, framebuffer);
    ApplyRasterState(state, depth != nullptr, stencil);
    if (Changes(bound.program, program->name))
        QV_GL(glUseProgram)(program->name);
    // SetUniforms addresses the program by name, so the uniforms would arrive even if it were not
    // the one in use.
    SetUniforms(*program, state, key);
    if (shaders)
        SetShaderUniforms(*program, state);
    const GLenum mode = PrimitiveMode(call.type);
    const GLsizei count = VertexCount(call.type, call.primitiveCount);
    // One query is open at a time: the frame's count pauses around a recorded draw's own.
    const bool counting = Recording && PixelQuery != 0;
    GLuint drawQuery = 0;
    if (counting)
        CountPixels(false);
    if (Recording)
    {
        QV_GL(glCreateQueries)(GL_SAMPLES_PASSED, 1, &drawQuery);
        QV_GL(glBeginQuery)(GL_SAMPLES_PASSED, drawQuery);
    }
    // The start is given in indices, OpenGL wants bytes: start 6 with 16-bit indices is offset 12.
    // The offset travels in a pointer parameter and is not an address.
    if (call.indexed)
        QV_GL(glDrawElementsBaseVertex)(mode, count, indexType,
                                 reinterpret_cast<const void*>(uintptr_t(call.start) * indexSize), call.baseVertex);
    else
        QV_GL(glDrawArrays)(mode, GLint(call.start), count);
    if (Recording)
    {
        QV_GL(glEndQuery)(GL_SAMPLES_PASSED);
        GlDrawRecord record;
        // Waits until the draw is finished, so recording slows a frame down considerably.
        QV_GL(glGetQueryObjectui64v)(drawQuery, GL_QUERY_RESULT, &record.pixels);
        QV_GL(glDeleteQueries)(1, &drawQuery);
        if (counting)
        {
            // The frame's query was closed during this draw, so its pixels are added by hand
            // before the query is opened again.
            Stats.pixels += record.pixels;
            CountPixels(true);
        }
        record.targetWidth = colour->width;
        record.targetHeight = colour->height;
        record.triangles = mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN
                               ? call.primitiveCount
                               : 0;
        // Only stage 0 is described, and only if it already has a Mirror; MirrorOf would otherwise
        // make one just for the record.
        if (state.textures[0] && state.textures[0]->backendData)
        {
            const Mirror* texture = MirrorOf(*state.textures[0]);
            record.textureWidth = texture->width;
            record.textureHeight = texture->height;
            record.textureLevels = texture->levels;
        }
        record.shaders = shaders;
        record.blended = state.renderStates[kGfxRsAlphaBlendEnable] != 0;
        record.depthWritten = depth != nullptr && state.renderStates[kGfxRsZEnable] != 0 &&
                              state.renderStates[kGfxRsZWriteEnable] != 0;
        Records.push_back(record);
    }
    // From here OpenGL's picture is newer than the bytes, until ReadBack fetches the level or new
    // bytes replace it.
    colour->drawnLevels |= 1u << colourLevel;
    if (depth && state.renderStates[kGfxRsZEnable] != 0)
        depth->drawnLevels |= 1u;
    ++Stats.draws;
    if (mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN)
        Stats.triangles += call.primitiveCount;
}

// Keeps a copy of the back buffer as it was presented, so that later drawing does not change what
// ReadFront returns. False means that no copy was made, and the caller has to take the picture
// from the layer's bytes.
bool GlBackend::KeptFront(GfxSurface& backBuffer)
{
    // A window shows the bytes, and bytes newer than the mirror are the picture already.
    if (Show || !KeepFronts || !Context.IsOpen() || !backBuffer.backendData || backBuffer.GetContainer())
        return false;
    Mirror* mirror = MirrorOf(backBuffer);
    // A clear bit 0 in drawnLevels means that the bytes already hold the picture, so a copy would
    // gain nothing.
    if (!mirror->name || (mirror->drawnLevels & 1u) == 0 || mirror->format.compressed || mirror->format.depth)
        return false;
    // Made at the first present with the same size and format as the back buffer, which the copy
    // call needs, and used again for later ones.
    if (!mirror->front)
    {
        QV_GL(glCreateTextures)(GL_TEXTURE_2D, 1, &mirror->front);
        QV_GL(glTextureStorage2D)(mirror->front, 1, mirror->format.internal, GLsizei(mirror->width),
                                  GLsizei(mirror->height));
    }
    // Copied inside OpenGL: nothing waits for the frame to be drawn.
    QV_GL(glCopyImageSubData)(mirror->name, GL_TEXTURE_2D, 0, 0, 0, 0, mirror->front, GL_TEXTURE_2D, 0, 0, 0, 0,
                              GLsizei(mirror->width), GLsizei(mirror->height), 1);
    return true;
}

// Reads the kept picture into bytes, which must have room for the back buffer's ByteCount. False
// means that KeptFront never made a copy. The read waits for the drawing that KeptFront did not
// wait for.
bool GlBackend::ReadFront(GfxSurface& backBuffer, uint8_t* bytes)
{
    if (!Context.IsOpen() || !backBuffer.backendData)
        return false;
    Mirror* mirror = MirrorOf(backBuffer);
    if (!mirror->front)
        return false;
    QV_GL(glGetTextureImage)(mirror->front, 0, mirror->format.format, mirror->format.type,
                             GLsizei(backBuffer.ByteCount()), bytes);
    ++Stats.readBacks;
    return true;
}

// Starts or ends the count of pixels that pass the tests. An open query is marked by PixelQuery
// not being 0, so asking for the state it is already in does nothing. Ending waits for OpenGL's
// result and adds it to the statistics.
void GlBackend::CountPixels(bool on)
{
    if (!Context.IsOpen() || on == (PixelQuery != 0))
        return;
    if (on)
    {
        QV_GL(glCreateQueries)(GL_SAMPLES_PASSED, 1, &PixelQuery);
        QV_GL(glBeginQuery)(GL_SAMPLES_PASSED, PixelQuery);
        return;
    }
    QV_GL(glEndQuery)(GL_SAMPLES_PASSED);
    GLuint64 pixels = 0;
    QV_GL(glGetQueryObjectui64v)(PixelQuery, GL_QUERY_RESULT, &pixels);
    Stats.pixels += pixels;
    QV_GL(glDeleteQueries)(1, &PixelQuery);
    PixelQuery = 0;
}

namespace
{
// The difference of two snapshots, counter by counter. A counter added to GlStatistics needs a
// line here, or spans will not show it.
GlStatistics CountsBetween(const GlStatistics& start, const GlStatistics& end)
{
    GlStatistics span;
    span.draws = end.draws - start.draws;
    span.triangles = end.triangles - start.triangles;
    span.pixels = end.pixels - start.pixels;
    span.skippedDraws = end.skippedDraws - start.skippedDraws;
    span.shaderTranslations = end.shaderTranslations - start.shaderTranslations;
    span.programHits = end.programHits - start.programHits;
    span.programMisses = end.programMisses - start.programMisses;
    span.textureUploads = end.textureUploads - start.textureUploads;
    span.bufferUploads = end.bufferUploads - start.bufferUploads;
    span.readBacks = end.readBacks - start.readBacks;
    span.presents = end.presents - start.presents;
    span.glCalls = end.glCalls - start.glCalls;
    return span;
}
} // namespace

// Takes a snapshot of counters and processor time, after everything drawn so far is really done.
GlSpan GlBackend::MarkSpan()
{
    GlSpan mark;
    if (Context.IsOpen())
    {
        // The open query's samples so far join the count.
        if (PixelQuery != 0)
        {
            CountPixels(false);
            CountPixels(true);
        }
        // Without this wait, work still queued would be charged to the following span. It also has
        // to come before the processor time is read, as drivers and software rasterisers do their
        // work in this process.
        QV_GL(glFinish)();
    }
    mark.counts = Stats;
    mark.processorSeconds = double(ReadProcessCpuNanoseconds()) * 1e-9;
    return mark;
}

void GlBackend::BeginSpan() { SpanStart = MarkSpan(); }

// Returns the counts since BeginSpan. The closing snapshot's own OpenGL calls are in them: an
// empty span shows 1 call, the glFinish, or 6 while pixels are counted, as closing the query takes
// 3 and opening it 2.
GlSpan GlBackend::EndSpan()
{
    const GlSpan end = MarkSpan();
    GlSpan span;
    span.counts = CountsBetween(SpanStart.counts, end.counts);
    span.processorSeconds = end.processorSeconds - SpanStart.processorSeconds;
    return span;
}

// Hands the back buffer's bytes to Show, if one is set. Nothing is read back here, so drawn pixels
// must have come through ReadBack before. Formats that do not have 4 bytes per pixel are counted
// as presents but not shown.
void GlBackend::Present(GfxSurface& backBuffer)
{
    ++Stats.presents;
    if (!Show || DescribeGfxFormat(backBuffer.Format()).blockBytes != 4)
        return;
    Show(backBuffer.Bytes(), backBuffer.Pitch(), backBuffer.Width(), backBuffer.Height());
}
// Replaces the profile's display modes. Each usable size gives two modes at 60, one per format, so
// the four fixed sizes make 8. The fixed list serves only an empty request: if sizes holds nothing
// but zero or negative values, the profile ends with no modes.
void SetProfileDisplayModes(GfxProfile& profile, const std::vector<std::pair<int32_t, int32_t>>& sizes)
{
    static const std::vector<std::pair<int32_t, int32_t>> kFixed = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
    profile.modes.clear();
    for (const auto& [width, height] : sizes.empty() ? kFixed : sizes)
        if (width > 0 && height > 0)
            for (GfxFormat format : {GfxFormat::X8R8G8B8, GfxFormat::R5G6B5})
                profile.modes.push_back({uint32_t(width), uint32_t(height), 60, format});
}

// Takes depth and stencil formats out of the texture formats that the profile offers, so a program
// that asks first does not choose a depth texture. Entries of other resource types, such as depth
// surfaces, stay.
void AdaptProfileToGl(GfxProfile& profile)
{
    std::erase_if(profile.formats, [](const GfxFormatSupport& support) {
        return support.type == GfxResourceType::Texture && (support.usage & kGfxUsageDepthStencil) != 0;
    });
}
} // namespace Platform
