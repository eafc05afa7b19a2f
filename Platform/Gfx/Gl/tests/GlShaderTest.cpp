/*
 * Runs shader token streams through the OpenGL back end's translator and checks the pixels they
 * produce. Streams come from sample files, from assembled source or from words written out by
 * hand; the fixture turns them into shaders, draws a rectangle or triangle given in clip space,
 * and reads the picture back. Most expected colours are worked out from the shader's arithmetic,
 * while the skinning test compares two drawing paths with each other. Because a draw can be
 * skipped without failing the call, several tests also compare the back end's counters before and
 * after. The last test calls the translator alone and checks which streams it refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/Gfx/Gl/GlShaderTranslate.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"

namespace Platform
{
namespace
{
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// These type codes are one less than the number of floats in the element.
constexpr uint8_t kFloat2 = 1;
constexpr uint8_t kFloat3 = 2;
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kUsagePosition = 0;
constexpr uint8_t kUsageNormal = 3;
constexpr uint8_t kUsageTexCoord = 5;
constexpr uint32_t kRsVertexBlend = 151;

// Uses EXPECT because a function that returns a value cannot use ASSERT; on failure the message is
// recorded and the caller carries on with whatever tokens there are.
std::vector<uint32_t> Assemble(const std::string& source)
{
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(AssembleShader(source, tokens, error)) << error;
    return tokens;
}

// Builds each word from four bytes, lowest first, so the result does not depend on the host's byte
// order. A file that cannot be opened gives an empty list, and up to three bytes left over at the
// end are dropped.
std::vector<uint32_t> ReadWords(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words(bytes.size() / 4);
    // The inner cast to uint8_t matters where char is signed: without it a byte of 0x80 or more
    // would be sign-extended and set all the higher bits.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(uint8_t(bytes[4 * i])) | uint32_t(uint8_t(bytes[4 * i + 1])) << 8 |
                   uint32_t(uint8_t(bytes[4 * i + 2])) << 16 | uint32_t(uint8_t(bytes[4 * i + 3])) << 24;
    return words;
}

// The vertex shaders used with this copy the position to oPos unchanged, so these are the final
// clip coordinates.
struct ClipVertex
{
    float x, y, z, w;
};

// Clip-space rectangle over x from left to right and past the top and bottom, as two triangles.
std::vector<ClipVertex> ClipRectangle(float left, float right)
{
    // Both triangles run clockwise with y up, which Direct3D treats as front faces. Depth is 0.5
    // with w 1, halfway through the depth range, a value the depth tests further down count on.
    return {{left, 1.5f, 0.5f, 1}, {right, 1.5f, 0.5f, 1}, {right, -1.5f, 0.5f, 1},
            {left, 1.5f, 0.5f, 1}, {right, -1.5f, 0.5f, 1}, {left, -1.5f, 0.5f, 1}};
}

// Helpers for building shaders and declarations and for drawing in clip space. The shaders and
// their constants are set on the device by the test; DrawClip sets the declaration and the stream
// itself.
class GlShaderTest : public GlDeviceTest
{
  protected:
    GfxShader* Shader(const std::vector<uint32_t>& tokens)
    {
        GfxShader* shader = nullptr;
        // The high half of the first word tells the two kinds apart: 0xFFFF opens a pixel shader
        // and 0xFFFE a vertex shader. An empty stream has no such word and goes down the vertex
        // path.
        const bool pixel = !tokens.empty() && (tokens[0] >> 16) == 0xFFFFu;
        const GfxResult result = pixel ? device->CreatePixelShader(tokens.data(), tokens.size() * 4, &shader)
                                       : device->CreateVertexShader(tokens.data(), tokens.size() * 4, &shader);
        EXPECT_EQ(result, kGfxOk);
        return shader ? Own(shader) : nullptr;
    }

    GfxVertexDeclaration* Declaration(std::vector<GfxVertexElement> elements)
    {
        // The list is taken by value so that the end marker can be added here; callers pass only
        // their real elements.
        elements.push_back(kGfxDeclarationEnd);
        GfxVertexDeclaration* declaration = nullptr;
        EXPECT_EQ(device->CreateVertexDeclaration(elements.data(), elements.size(), &declaration), kGfxOk);
        return Own(declaration);
    }

    void DrawClip(const std::vector<ClipVertex>& vertices)
    {
        // One element: stream 0, offset 0, four floats, used as position 0. The usage is what ties
        // it to the shader's dcl_position.
        device->SetVertexDeclaration(Declaration({{0, 0, kFloat4, 0, kUsagePosition, 0}}));
        GfxVertexBuffer* buffer = Vertices(vertices.data(), uint32_t(vertices.size() * sizeof(ClipVertex)));
        device->SetStreamSource(0, buffer, 0, sizeof(ClipVertex));
        ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, uint32_t(vertices.size() / 3)), kGfxOk);
    }

    // Sets a single register; the count of 1 means one group of four floats.
    void SetVertexConstant(uint32_t index, float x, float y, float z, float w)
    {
        const float values[4] = {x, y, z, w};
        ASSERT_EQ(device->SetVertexShaderConstantF(index, values, 1), kGfxOk);
    }
};

TEST_F(GlShaderTest, EveryShippedShaderTranslatesAndDraws)
{
    OpenDevice(8, 8);
    const std::filesystem::path folder = std::filesystem::path(QV_SAMPLE_DATA) / "inf";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bin")
            files.push_back(entry.path());
    ASSERT_FALSE(files.empty());
    // Pixel shaders need a vertex shader in front of them, so this one is made once and used for
    // all of them.
    GfxShader* caster = Shader(ReadWords(folder / "interpolate-cast.vs.bin"));
    ASSERT_NE(caster, nullptr);
    for (const std::filesystem::path& file : files)
    {
        const std::vector<uint32_t> tokens = ReadWords(file);
        // Translates directly first, for two reasons: a failure can be reported with the
        // translator's own message, and translation.pixel tells which stage the file belongs to.
        GlShaderTranslation translation;
        ASSERT_TRUE(TranslateGlShader(tokens, translation)) << file << ": " << translation.error;
        GfxShader* shader = Shader(tokens);
        ASSERT_NE(shader, nullptr) << file;
        // The counters run on from file to file, so each draw is judged by the change from these
        // values. What is checked is that the draw happened, not what it looks like.
        const uint64_t draws = backend->Statistics().draws;
        const uint64_t skipped = backend->Statistics().skippedDraws;
        device->BeginScene();
        // A pixel shader is drawn after a vertex shader of the shadow-map casters.
        device->SetVertexShader(translation.pixel ? caster : shader);
        device->SetPixelShader(translation.pixel ? shader : nullptr);
        DrawClip(ClipRectangle(-1.5f, 1.5f));
        device->EndScene();
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        EXPECT_EQ(backend->Statistics().skippedDraws, skipped) << file << ": " << backend->LastError();
        EXPECT_EQ(backend->Statistics().draws, draws + 1) << file;
    }
}

TEST_F(GlShaderTest, AVertexAndPixelShaderPairDrawsItsColourOnItsPixels)
{
    // Eight pixels over two clip units make a pixel 0.25 wide, so the 0.125 in the rectangle's
    // edges below is half a pixel.
    OpenDevice(8, 4);
    GfxShader* vs = Shader(Assemble("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oD0, c4\n"));
    // The colour plus a defined constant, doubled by the result shift and then halved again.
    GfxShader* ps = Shader(Assemble("ps_1_1\ndef c0, 0, 0, 0.5, 0\nadd_x2 r0, v0_bias, c0\n"));
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    // Reaches the pixel shader through oD0 as v0 = (1, 0, 0, 1).
    SetVertexConstant(4, 1, 0, 0, 1);
    // Clip x -1 is the centre of pixel 0: the edges fall half a pixel to the left of pixels 0 and 4.
    DrawClip(ClipRectangle(-1.125f, -0.125f));
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    // Checked ahead of the pixels, so a skipped draw is reported with its cause before the colour
    // mismatch it would lead to.
    EXPECT_EQ(backend->Statistics().skippedDraws, 0u) << backend->LastError();

    // ((1, 0, 0, 1) - 0.5 + (0, 0, 0.5, 0)) * 2 = (1, -1, 0, 1), saturated by the target.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(picture[y * 8 + x], x < 4 ? 0xFFFF0000u : kBlue) << x << ", " << y;
    EXPECT_EQ(backend->Statistics().skippedDraws, 0u);
}

TEST_F(GlShaderTest, RelativeAddressingPicksTheConstantTheAddressNames)
{
    struct Case
    {
        float index;
        uint32_t expected;
    };
    // The address register takes the floor: 2.7 + 10 must read c12, which is blue. Rounding to the
    // nearest would read c13, which this test does not set.
    for (const Case& c : {Case{0.0f, 0xFFFF0000u}, Case{1.0f, 0xFF00FF00u}, Case{2.7f, 0xFF0000FFu}})
    {
        OpenDevice(4, 4);
        GfxShader* vs =
            Shader(Assemble("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov a0.x, c0.x\nmov oD0, c[a0.x + 10]\n"));
        // Cleared to 0, a value none of the cases expects, so a draw that leaves no mark cannot
        // pass.
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0, 1.0f, 0);
        device->BeginScene();
        device->SetVertexShader(vs);
        device->SetRenderState(kGfxRsLighting, 0);
        SetVertexConstant(0, c.index, 0, 0, 0);
        SetVertexConstant(10, 1, 0, 0, 1);
        SetVertexConstant(11, 0, 1, 0, 1);
        SetVertexConstant(12, 0, 0, 1, 1);
        DrawClip(ClipRectangle(-1.5f, 1.5f));
        device->EndScene();
        const std::vector<uint32_t> picture = Picture();
        // Index 5 in a target 4 wide is pixel (1, 1), away from the edges.
        EXPECT_EQ(picture[5], c.expected) << c.index;
        device->SetVertexShader(nullptr);
        // Each case opens its own device, so the previous one is taken down first: the shader is
        // unbound, the owned objects go, then device and system. GoogleTest calls TearDown once
        // more after the body, so it has to cope with a second call.
        TearDown();
        owned.clear();
        device = nullptr;
        system = nullptr;
    }
}

// 48 bytes with the parts at offsets 0, 12, 24 and 32, which the declaration in the skinning test
// repeats as numbers. Bone indices are stored times four because each bone fills four constant
// registers: bone 1 is 4 and starts at c13 + 4 = c17.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tex[2];
    float influence[4]; // 4 x bone 0, weight 0, 4 x bone 1, weight 1
};

// Mirrors the format 0x006 | 0x040: position, weight of the first matrix, colour. The second
// matrix gets 1 - weight.
struct BlendVertex
{
    float position[3];
    float weight;
    uint32_t colour;
};

GfxMatrix Translation(float x, float y)
{
    GfxMatrix m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

TEST_F(GlShaderTest, ASkinnedDrawMatchesTheFixedPipelinesBlendOfTheSameVertices)
{
    const float corners[3][3] = {{-0.6f, -0.6f, 0.5f}, {0.2f, 0.7f, 0.5f}, {0.6f, -0.4f, 0.5f}};
    const float weights[3] = {1.0f, 0.25f, 0.6f};
    // Pure shifts make the blend easy to follow. The second corner (0.2, 0.7) with weight 0.25
    // moves by 0.25 x (-0.3, 0.1) + 0.75 x (0.35, -0.2) = (0.1875, -0.125) and lands on (0.3875,
    // 0.575).
    const GfxMatrix bones[2] = {Translation(-0.3f, 0.1f), Translation(0.35f, -0.2f)};

    OpenDevice(32, 32);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsCullMode, kGfxCullNone);
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetRenderState(kRsVertexBlend, 1);
    // View and projection are not set, so this path depends on the device starting with identity
    // matrices; the shader path below gets its identity through c0 to c3.
    device->SetTransform(kGfxTransformWorld, bones[0]);
    device->SetTransform(kGfxTransformWorld + 1, bones[1]);
    std::vector<BlendVertex> blended;
    for (uint32_t i = 0; i < 3; ++i)
        blended.push_back({{corners[i][0], corners[i][1], corners[i][2]}, weights[i], kWhite});
    device->SetFVF(0x006 | 0x040); // position, one blend weight, diffuse
    device->SetStreamSource(0, Vertices(blended.data(), uint32_t(blended.size() * sizeof(BlendVertex))), 0,
                            sizeof(BlendVertex));
    ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 1), kGfxOk);
    device->EndScene();
    const std::vector<uint32_t> fixed = Picture();

    // The first picture has been copied out, so the target is cleared again; otherwise a missing
    // second draw would leave the first triangle standing and the pictures would agree.
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    // The shader now does the blending, so the fixed blend is switched off.
    device->SetRenderState(kRsVertexBlend, 0);
    const std::filesystem::path file = std::filesystem::path(QV_SAMPLE_DATA) / "inf" / "skin.vs.bin";
    device->SetVertexShader(Shader(ReadWords(file)));
    // c0-c3 the view-projection (identity), each bone's matrix transposed from c13 on.
    for (uint32_t i = 0; i < 4; ++i)
        SetVertexConstant(i, i == 0, i == 1, i == 2, i == 3);
    // Every register takes one column of the matrix, so a dot product with (x, y, z, 1) gives one
    // coordinate. For bone 0 the first register is (1, 0, 0, -0.3), which yields x - 0.3.
    for (uint32_t b = 0; b < 2; ++b)
        for (uint32_t column = 0; column < 4; ++column)
            SetVertexConstant(13 + 4 * b + column, bones[b].m[0][column], bones[b].m[1][column],
                              bones[b].m[2][column], bones[b].m[3][column]);
    SetVertexConstant(9, 0, 0, -1, 0);  // light vector
    SetVertexConstant(10, 0, 0, 0, 0);  // light colour
    SetVertexConstant(89, 0, 1, 0, 0);  // fog
    // White ambient with a black light colour is meant to give plain white, the colour the fixed
    // path takes from its vertices.
    SetVertexConstant(90, 1, 1, 1, 1);  // ambient
    SetVertexConstant(91, -1, 1, 0, 0);
    std::vector<SkinVertex> skinned;
    for (uint32_t i = 0; i < 3; ++i)
        skinned.push_back({{corners[i][0], corners[i][1], corners[i][2]}, {0, 0, -1}, {0, 0},
                           {0.0f, weights[i], 4.0f, 1.0f - weights[i]}});
    // The offsets must match SkinVertex. The influence is bound as texture coordinate 4, not 1, so
    // the last number in its row matters.
    device->SetVertexDeclaration(Declaration({{0, 0, kFloat3, 0, kUsagePosition, 0},
                                              {0, 12, kFloat3, 0, kUsageNormal, 0},
                                              {0, 24, kFloat2, 0, kUsageTexCoord, 0},
                                              {0, 32, kFloat4, 0, kUsageTexCoord, 4}}));
    device->SetStreamSource(0, Vertices(skinned.data(), uint32_t(skinned.size() * sizeof(SkinVertex))), 0,
                            sizeof(SkinVertex));
    ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 1), kGfxOk);
    device->EndScene();
    const std::vector<uint32_t> shaded = Picture();
    device->SetVertexShader(nullptr);

    uint32_t covered = 0;
    uint32_t different = 0;
    for (size_t i = 0; i < fixed.size(); ++i)
    {
        covered += fixed[i] == kWhite ? 1 : 0;
        different += fixed[i] != shaded[i] ? 1 : 0;
    }
    // Guards against two empty pictures agreeing. The blended triangle covers about 188 of the
    // 1024 pixels, so 100 leaves ample room.
    EXPECT_GT(covered, 100u);
    // Edge pixels may fall either way between the two paths' rounding.
    EXPECT_LE(different, 4u) << "of " << covered;
}

// Words of the token format written out: parameter words have bit 31, the register type in bits 28-30
// (low three bits) and 11-12 (high two), the write mask or swizzle in 16-23.
constexpr uint32_t kR = 0x80000000u;      // r: type 0
constexpr uint32_t kV = 0x90000000u;      // v: type 1
constexpr uint32_t kC = 0xA0000000u;      // c: type 2
constexpr uint32_t kT = 0xB0000000u;      // t: type 3
constexpr uint32_t kOPos = 0xC0000000u;   // type 4
constexpr uint32_t kOT = 0xE0000000u;     // type 6
constexpr uint32_t kI = 0xF0000000u;      // type 7
// Types from 8 up carry over into bit 11. For type 14 = 8 + 6 the word is 0x80000000 plus 6 << 28
// plus 0x800, which is 0xE0000800.
constexpr uint32_t kOC = 0x80000800u;     // type 8
constexpr uint32_t kODepth = 0x90000800u; // type 9
constexpr uint32_t kB = 0xE0000800u;      // type 14
constexpr uint32_t kEnd = 0x0000FFFFu;
constexpr uint32_t kPs11 = 0xFFFF0101u, kPs12 = 0xFFFF0102u, kPs13 = 0xFFFF0103u, kPs14 = 0xFFFF0104u;
constexpr uint32_t kPs20 = 0xFFFF0200u;

// The mask has one bit per component, x lowest: 7 writes xyz, 8 only w and 15 all four.
constexpr uint32_t Dst(uint32_t type, uint32_t number, uint32_t mask = 0xF) { return type | number | mask << 16; }
// The swizzle spends two bits per component, the first in the lowest pair. 0xE4 is xyzw in order,
// 0x00 repeats x, 0xAA repeats z, 0xFF repeats w, and 0xE9 reads y, z, z, w.
constexpr uint32_t Src(uint32_t type, uint32_t number, uint32_t swizzle = 0xE4)
{
    return type | number | swizzle << 16;
}
// Version 2.0 instruction words carry the count of the words that follow in bits 24-27.
constexpr uint32_t Op20(uint32_t opcode, uint32_t words) { return opcode | words << 24; }
// Constants defined inside a shader are stored as raw float bits, as are the bump states set
// further down.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Wraps the instructions in the version word and the end word, so bodies are written without
// either.
std::vector<uint32_t> Stream(uint32_t version, std::vector<uint32_t> body)
{
    body.insert(body.begin(), version);
    body.push_back(kEnd);
    return body;
}

// vs_1_1: dcl_position v0 / mov oPos, v0 / mov oT0..oT3, c0..c3: every pixel sees the same coordinates.
std::vector<uint32_t> CoordinateVertexShader()
{
    // Opcode 0x1F declares v0 as position and opcode 1 is mov. Version 1 instruction words carry
    // no length, which is why the numbers stand bare here and in the 1.x pixel shaders.
    std::vector<uint32_t> words = {0xFFFE0101u, 0x1Fu, 0x80000000u, Dst(kV, 0), 1, Dst(kOPos, 0), Src(kV, 0)};
    for (uint32_t n = 0; n < 4; ++n)
        words.insert(words.end(), {1u, Dst(kOT, n), Src(kC, n)});
    words.push_back(kEnd);
    return words;
}

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// Within one step per channel: the interpolated coordinates and colours round either way.
bool Near(uint32_t a, uint32_t b)
{
    // Compares blue, green and red and leaves out the alpha in the top byte, so Draw's masked
    // result can be held against a full colour. A difference of 2 passes and 3 does not.
    for (uint32_t shift = 0; shift < 24; shift += 8)
    {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 2 || d < -2)
            return false;
    }
    return true;
}

// Runs hand-written pixel shaders on a 4 x 4 target. SetUp makes what the cases share, a vertex
// shader and the four-colour texture on stages 1 to 3; Draw supplies the stage 0 texel, the
// coordinates and the pixel shader for each case.
class GlPixelShaderTest : public GlShaderTest
{
  protected:
    void SetUp() override
    {
        GlShaderTest::SetUp();
        if (IsSkipped())
            return;
        OpenDevice(4, 4);
        vertexShader = Shader(CoordinateVertexShader());
        // Stage 0: one texel of the case's colour; stages 1 to 3: red, green / blue, white.
        quarters = Texture(2, 2, {kRed, kGreen, kBlue, kWhite});
        for (uint32_t stage = 1; stage < 4; ++stage)
            device->SetTexture(stage, quarters);
    }

    // Draws the pixel shader over the whole target and answers the colour of pixel (1, 1), rgb only.
    uint32_t Draw(const std::vector<uint32_t>& pixelTokens, const float (&coordinates)[4][4], uint32_t stage0 = kWhite,
                  uint32_t background = kBlue)
    {
        // Shader has already recorded the failure when it gives null, so the 0 only ends the draw
        // early.
        GfxShader* pixelShader = Shader(pixelTokens);
        if (!pixelShader)
            return 0;
        // With a single texel the coordinates of stage 0 do not matter: t0 is this colour wherever
        // it is sampled, which lets a case choose t0 freely.
        device->SetTexture(0, Texture(1, 1, {stage0}));
        const uint64_t skipped = backend->Statistics().skippedDraws;
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, background, 1.0f, 0);
        device->BeginScene();
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
        // The vertex shader copies c0 to c3 into the texture coordinates, so row n of the array
        // arrives as tN at every pixel.
        for (uint32_t n = 0; n < 4; ++n)
            SetVertexConstant(n, coordinates[n][0], coordinates[n][1], coordinates[n][2], coordinates[n][3]);
        DrawClip(ClipRectangle(-1.5f, 1.5f));
        device->EndScene();
        EXPECT_EQ(backend->Statistics().skippedDraws, skipped) << backend->LastError();
        // Both shaders stay bound afterwards, which the depth test relies on for its second draw.
        return Picture()[5] & 0x00FFFFFFu;
    }

    void SetBump(uint32_t stage, float m00, float m01, float m10, float m11, float scale = 0, float offset = 0)
    {
        const float values[4] = {m00, m01, m10, m11};
        // Relies on the four matrix states having consecutive numbers, in the order 00, 01, 10,
        // 11.
        for (uint32_t i = 0; i < 4; ++i)
            device->SetTextureStageState(stage, kGfxTssBumpEnvMat00 + i, Bits(values[i]));
        device->SetTextureStageState(stage, 22, Bits(scale));
        device->SetTextureStageState(stage, 23, Bits(offset));
    }

    GfxShader* vertexShader = nullptr;
    GfxTexture* quarters = nullptr;
};

// "mov r0, tN", the last instruction of the version 1 cases.
std::vector<uint32_t> Result(std::vector<uint32_t> body, uint32_t texture)
{
    // A version 1 pixel shader outputs whatever r0 holds at the end, so copying the texture
    // register there makes it visible.
    body.insert(body.end(), {1u, Dst(kR, 0), Src(kT, texture)});
    return body;
}

TEST_F(GlPixelShaderTest, TextureAddressInstructionsSampleWhereTheirRowsPoint)
{
    // Stage 1 to 3 hold red at (0.25, 0.25), green at (0.75, 0.25), blue at (0.25, 0.75), white at (0.75, 0.75).
    struct Case
    {
        const char* name;
        uint32_t version;
        std::vector<uint32_t> body;
        // A row left as {} is all zeros; cases fill in only the coordinates their instructions
        // read.
        float coordinates[4][4];
        uint32_t stage0;
        uint32_t expected;
    };
    const uint32_t tex0[] = {66, Dst(kT, 0)};
    // Puts "tex t0" in front, since these instructions take their input from the colour sampled
    // there.
    const auto with = [&](std::vector<uint32_t> rest) {
        rest.insert(rest.begin(), std::begin(tex0), std::end(tex0));
        return rest;
    };
    // Inputs are chosen so that a wrong component ends in another quarter or colour. In the matrix
    // rows 0.9 meets a t0 blue of 0 and must add nothing. For texdp3tex, red as (1, 0, 0) against
    // (0.8, 0.5, 0.5) gives u = 0.8, in the green quarter; for texdp3 the 0.4 becomes 102, or
    // 0x66, in each channel.
    const std::vector<Case> cases = {
        // (a, r) of t0 = (0.75, 0.25).
        {"texreg2ar", kPs11, Result(with({69, Dst(kT, 1), Src(kT, 0)}), 1), {}, 0xC0400000u, kGreen},
        // (g, b) of t0 = (0, 0.75).
        {"texreg2gb", kPs11, Result(with({70, Dst(kT, 1), Src(kT, 0)}), 1), {}, 0xFF0000C0u, kBlue},
        {"texreg2rgb", kPs12, Result(with({82, Dst(kT, 1), Src(kT, 0)}), 1), {}, 0xFFC0C000u, kWhite},
        // Rows of t1 and t2 against t0 = (1, 1, 0): u = 0.3 + 0.5, v = 0.1 + 0.1.
        {"texm3x2tex", kPs11,
         Result(with({71, Dst(kT, 1), Src(kT, 0), 72, Dst(kT, 2), Src(kT, 0)}), 2),
         {{}, {0.3f, 0.5f, 0.9f, 1}, {0.1f, 0.1f, 0.9f, 1}, {}},
         0xFFFFFF00u,
         kGreen},
        {"texm3x3tex", kPs11,
         Result(with({73, Dst(kT, 1), Src(kT, 0), 73, Dst(kT, 2), Src(kT, 0), 74, Dst(kT, 3), Src(kT, 0)}), 3),
         {{}, {0.3f, 0.5f, 0.9f, 1}, {0.1f, 0.1f, 0.9f, 1}, {0.2f, 0.2f, 0, 1}},
         0xFFFFFF00u,
         kGreen},
        // The three rows themselves: (0.8, 0.2, 0.4).
        {"texm3x3", kPs12,
         Result(with({73, Dst(kT, 1), Src(kT, 0), 73, Dst(kT, 2), Src(kT, 0), 86, Dst(kT, 3), Src(kT, 0)}), 3),
         {{}, {0.3f, 0.5f, 0.9f, 1}, {0.1f, 0.1f, 0.9f, 1}, {0.2f, 0.2f, 0, 1}},
         0xFFFFFF00u,
         0xFFCC3366u},
        // The normal (0, 0, 1) reflects the eye (-0.8, -0.2, 1) of c0 to (0.8, 0.2, 1).
        {"texm3x3spec", kPs11,
         Result({81, Src(kC, 0), Bits(-0.8f), Bits(-0.2f), Bits(1.0f), 0, 66, Dst(kT, 0), 73, Dst(kT, 1), Src(kT, 0),
                 73, Dst(kT, 2), Src(kT, 0), 76, Dst(kT, 3), Src(kT, 0), Src(kC, 0)},
                3),
         {{}, {0, 0.5f, 0.5f, 1}, {0, 0.5f, 0.5f, 1}, {1, 0.5f, 0.5f, 1}},
         kRed,
         kGreen},
        // The same eye from the w of the three rows' coordinates.
        {"texm3x3vspec", kPs11,
         Result(with({73, Dst(kT, 1), Src(kT, 0), 73, Dst(kT, 2), Src(kT, 0), 77, Dst(kT, 3), Src(kT, 0)}), 3),
         {{}, {0, 0.5f, 0.5f, -0.8f}, {0, 0.5f, 0.5f, -0.2f}, {1, 0.5f, 0.5f, 1}},
         kRed,
         kGreen},
        {"texdp3tex", kPs12, Result(with({83, Dst(kT, 1), Src(kT, 0)}), 1), {{}, {0.8f, 0.5f, 0.5f, 1}, {}, {}}, kRed,
         kGreen},
        {"texdp3", kPs12, Result(with({85, Dst(kT, 1), Src(kT, 0)}), 1), {{}, {0.4f, 0.5f, 0.5f, 1}, {}, {}}, kRed,
         0xFF666666u},
    };
    for (const Case& c : cases)
    {
        const uint32_t colour = Draw(Stream(c.version, c.body), c.coordinates, c.stage0);
        EXPECT_TRUE(Near(colour, c.expected)) << c.name << ": " << std::hex << colour;
    }
}

TEST_F(GlPixelShaderTest, TexbemMovesTheCoordinatesByTheStagesBumpMatrix)
{
    // Stage 1 starts in the middle of the red quarter, so a move of 0.5 along one axis lands in
    // the middle of a neighbour.
    const float coordinates[4][4] = {{}, {0.25f, 0.25f, 0, 1}, {}, {}};
    const std::vector<uint32_t> texbem = Stream(kPs11, Result({66, Dst(kT, 0), 67, Dst(kT, 1), Src(kT, 0)}, 1));
    // t0 = (0.5, 1, 0): without a matrix the coordinates stay on red.
    SetBump(1, 0, 0, 0, 0);
    EXPECT_TRUE(Near(Draw(texbem, coordinates, 0xFF80FF00u), kRed));
    // u moves by 00 x red, v by 11 x green.
    SetBump(1, 1, 0, 0, 0);
    // u = 0.25 + 1 x 0.5 = 0.75 while v stays at 0.25.
    EXPECT_TRUE(Near(Draw(texbem, coordinates, 0xFF80FF00u), kGreen));
    // v = 0.25 + 0.5 x 1 = 0.75 while u stays at 0.25.
    SetBump(1, 0, 0, 0, 0.5f);
    EXPECT_TRUE(Near(Draw(texbem, coordinates, 0xFF80FF00u), kBlue));
    // texbeml scales the colour by blue x 0.6 - 0.2.
    SetBump(1, 1, 0, 0, 0, 0.6f, -0.2f);
    const std::vector<uint32_t> texbeml = Stream(kPs11, Result({66, Dst(kT, 0), 68, Dst(kT, 1), Src(kT, 0)}, 1));
    // Red 0.5 moves u to 0.75 on green, and blue 1 gives a factor of 1 x 0.6 - 0.2 = 0.4, so green
    // comes out as 102, or 0x66.
    const uint32_t scaled = Draw(texbeml, coordinates, 0xFF8000FFu);
    EXPECT_TRUE(Near(scaled, 0x006600u)) << std::hex << scaled;
}

TEST_F(GlPixelShaderTest, BemOfVersion14MovesARegisterByTheBumpMatrix)
{
    // texcrd r0.rgb, t0 / def c0 (0.5, 0, 0, 0) / bem r1.rg, r0, c0 / phase / texld r1, r1 / mov r0, r1
    const std::vector<uint32_t> tokens =
        Stream(kPs14, {81, Src(kC, 0), Bits(0.5f), 0, 0, 0, 64, Dst(kR, 0, 7), Src(kT, 0), 89, Dst(kR, 1, 3),
                       Src(kR, 0), Src(kC, 0), 0xFFFDu, 66, Dst(kR, 1), Src(kR, 1), 1, Dst(kR, 0), Src(kR, 1)});
    // bem writes r1 and so uses the matrix of stage 1, the stage the second phase samples. With 1
    // in the first entry, c0.x = 0.5 moves u from 0.25 to 0.75.
    const float coordinates[4][4] = {{0.25f, 0.25f, 0, 1}, {}, {}, {}};
    SetBump(1, 0, 0, 0, 0);
    EXPECT_TRUE(Near(Draw(tokens, coordinates), kRed));
    SetBump(1, 1, 0, 0, 0);
    EXPECT_TRUE(Near(Draw(tokens, coordinates), kGreen));
}

TEST_F(GlPixelShaderTest, TexkillDiscardsAPixelWhoseCoordinatesAreNegative)
{
    // tex t0 / tex t1 / texkill t1 / mov r0, t0: the coordinates count, not the colour sampled into t1.
    const std::vector<uint32_t> tokens = Stream(kPs11, Result({66, Dst(kT, 0), 66, Dst(kT, 1), 65, Dst(kT, 1)}, 0));
    // The negative w is there to be ignored; in the other set z alone is negative, which is enough
    // to discard.
    const float inside[4][4] = {{}, {0.5f, 0, 0.1f, -1}, {}, {}};
    const float outside[4][4] = {{}, {0.5f, 0, -0.1f, 1}, {}, {}};
    // Only x, y and z count in version 1.
    EXPECT_TRUE(Near(Draw(tokens, inside, kRed), kRed));
    EXPECT_TRUE(Near(Draw(tokens, outside, kRed), kBlue));
    // ps_2_0 tests the masked components of a register: texkill r0.w of (0, 0, 0, -1).
    const std::vector<uint32_t> masked =
        Stream(kPs20, {Op20(81, 5), Src(kC, 0), 0, 0, 0, Bits(-1.0f), Op20(1, 2), Dst(kR, 0), Src(kC, 0),
                       Op20(65, 1), Dst(kR, 0, 8), Op20(1, 2), Dst(kOC, 0), Src(kC, 0, 0xFF)});
    // A discarded pixel keeps the blue of the clear. Had it been drawn, the output of -1 would
    // have been clamped to black.
    EXPECT_TRUE(Near(Draw(masked, inside), kBlue));
    // The same register with the mask on xyz: those are 0, which is not negative, so the pixel is
    // drawn in black and differs from the background.
    const std::vector<uint32_t> unmasked =
        Stream(kPs20, {Op20(81, 5), Src(kC, 0), 0, 0, 0, Bits(-1.0f), Op20(1, 2), Dst(kR, 0), Src(kC, 0),
                       Op20(65, 1), Dst(kR, 0, 7), Op20(1, 2), Dst(kOC, 0), Src(kC, 0, 0xAA)});
    EXPECT_TRUE(Near(Draw(unmasked, inside), 0));
}

TEST_F(GlPixelShaderTest, DepthWrittenByAShaderDecidesTheNextDrawsDepthTest)
{
    // Each shader draws red at clip z 0.5 and writes a depth of 0.25; a green quad at 0.5 must then fail.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> tokens;
        float coordinates[4][4];
    };
    // All three reach 0.25, either directly or as 0.1 / 0.4, while the quad itself lies at 0.5. In
    // the last case t0 is red, (1, 0, 0), so each row's product is just its x.
    const std::vector<Case> cases = {
        // ps_2_0: def c0 (0.25, 1, 0, 1) / mov oDepth, c0.x / mov oC0, c0.yzzw
        {"oDepth",
         Stream(kPs20, {Op20(81, 5), Src(kC, 0), Bits(0.25f), Bits(1.0f), 0, Bits(1.0f), Op20(1, 2), Dst(kODepth, 0, 1),
                        Src(kC, 0, 0x00), Op20(1, 2), Dst(kOC, 0), Src(kC, 0, 0xE9)}),
         {}},
        // ps_1_4: texcrd r5.rgb, t0 (0.1, 0.4) / phase / texdepth r5 / mov r0, t-less red from c0
        {"texdepth",
         Stream(kPs14, {81, Src(kC, 0), Bits(1.0f), 0, 0, Bits(1.0f), 64, Dst(kR, 5, 7), Src(kT, 0), 0xFFFDu, 87,
                        Dst(kR, 5), 1, Dst(kR, 0), Src(kC, 0)}),
         {{0.1f, 0.4f, 0, 1}, {}, {}, {}}},
        // ps_1_3: tex t0 / texm3x2pad t1, t0 / texm3x2depth t2, t0 / mov r0, c0: z / w = 0.1 / 0.4.
        {"texm3x2depth",
         Stream(kPs13, {81, Src(kC, 0), Bits(1.0f), 0, 0, Bits(1.0f), 66, Dst(kT, 0), 71, Dst(kT, 1), Src(kT, 0), 84,
                        Dst(kT, 2), Src(kT, 0), 1, Dst(kR, 0), Src(kC, 0)}),
         {{}, {0.1f, 0, 0, 1}, {0.4f, 0, 0, 1}, {}}},
    };
    GfxShader* green = Shader(Stream(kPs20, {Op20(81, 5), Src(kC, 0), 0, Bits(1.0f), 0, Bits(1.0f), Op20(1, 2),
                                              Dst(kOC, 0), Src(kC, 0)}));
    for (const Case& c : cases)
    {
        Draw(c.tokens, c.coordinates, kRed);
        // There must be no clear between the two draws, as the depth left by the first is what is
        // being tested. The vertex shader bound by Draw is still in use.
        device->BeginScene();
        device->SetPixelShader(green);
        DrawClip(ClipRectangle(-1.5f, 1.5f));
        device->EndScene();
        // Red remains because green at 0.5 lies behind the stored 0.25. Had the first draw stored
        // its own 0.5, Direct3D's default less-or-equal test would have let green through.
        EXPECT_TRUE(Near(Picture()[5], kRed)) << c.name << ": the depth was not written";
        // Without the first draw's depth the green quad passes.
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
        // A control run: it shows that green was held back by the depth and not by a fault in its
        // own shader or draw.
        device->BeginScene();
        DrawClip(ClipRectangle(-1.5f, 1.5f));
        device->EndScene();
        EXPECT_TRUE(Near(Picture()[5], kGreen)) << c.name;
    }
}

TEST_F(GlPixelShaderTest, ExtraColourOutputsAreTranslatedAndTheFirstIsDrawn)
{
    // The device binds one render target, so oC1 to oC3 draw nowhere.
    std::vector<uint32_t> body = {Op20(81, 5), Src(kC, 0), Bits(1.0f), 0, 0, Bits(1.0f),
                                  Op20(81, 5), Src(kC, 1), 0, Bits(1.0f), 0, Bits(1.0f)};
    body.insert(body.end(), {Op20(1, 2), Dst(kOC, 0), Src(kC, 0)});
    // The extra outputs are green, so a mix-up with the first would show in the picture.
    for (uint32_t n = 1; n < 4; ++n)
        body.insert(body.end(), {Op20(1, 2), Dst(kOC, n), Src(kC, 1)});
    const float none[4][4] = {};
    EXPECT_TRUE(Near(Draw(Stream(kPs20, body), none), kRed));
    GlShaderTranslation translation;
    // Version 2.0 has outputs 0 to 3 only, so a write to a fifth must be refused. The same body
    // passed before this line was added, which leaves it as the cause.
    body.insert(body.end(), {Op20(1, 2), Dst(kOC, 4), Src(kC, 1)});
    EXPECT_FALSE(TranslateGlShader(Stream(kPs20, body), translation));
}

TEST_F(GlPixelShaderTest, IntegerAndBooleanConstantsComeFromTheDevice)
{
    // ps_2_0: mul r0, i2, b3.x / mov oC0, r0
    const std::vector<uint32_t> tokens =
        Stream(kPs20, {Op20(5, 3), Dst(kR, 0), Src(kI, 2), Src(kB, 3, 0x00), Op20(1, 2), Dst(kOC, 0), Src(kR, 0)});
    const int32_t ints[4] = {0, 1, 0, 1};
    ASSERT_EQ(device->SetPixelShaderConstantI(2, ints, 1), kGfxOk);
    // Boolean constants are passed as integers, and a nonzero value other than 1 has to count as
    // true.
    const int32_t yes = 7;
    ASSERT_EQ(device->SetPixelShaderConstantB(3, &yes, 1), kGfxOk);
    const float none[4][4] = {};
    EXPECT_TRUE(Near(Draw(tokens, none), kGreen));
    // False turns the product into 0, so black is expected; the clear colour is blue, so a missing
    // draw would be noticed.
    const int32_t no = 0;
    ASSERT_EQ(device->SetPixelShaderConstantB(3, &no, 1), kGfxOk);
    EXPECT_TRUE(Near(Draw(tokens, none), 0));
}

TEST_F(GlShaderTest, VertexShadersReadIntegerAndBooleanConstants)
{
    OpenDevice(4, 4);
    // vs_2_0: dcl_position v0 / mov oPos, v0 / mul oD0, i0, b1.x
    GfxShader* vs = Shader(Stream(0xFFFE0200u, {Op20(31, 2), 0x80000000u, Dst(kV, 0), Op20(1, 2), Dst(kOPos, 0),
                                                 Src(kV, 0), Op20(5, 3), 0xD00F0000u, Src(kI, 0), Src(kB, 1, 0x00)}));
    // Times true, read as 1, this gives red and blue without green, the 0xFF00FF checked below.
    // The multiply writes oD0, whose word is spelled out as type 5 with a full mask.
    const int32_t ints[4] = {1, 0, 1, 1};
    const int32_t yes = 1;
    device->SetVertexShaderConstantI(0, ints, 1);
    device->SetVertexShaderConstantB(1, &yes, 1);
    // Cleared to 0, so a draw that does not happen cannot be taken for the expected colour.
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0, 1.0f, 0);
    device->BeginScene();
    device->SetVertexShader(vs);
    DrawClip(ClipRectangle(-1.5f, 1.5f));
    device->EndScene();
    EXPECT_EQ(Picture()[5] & 0xFFFFFFu, 0xFF00FFu);
    device->SetVertexShader(nullptr);
}

// A plain TEST without the fixture, since the translator works on words alone and needs no device.
TEST(GlShaderTranslateTest, StreamsItCannotExpressAreRefusedWithAReason)
{
    GlShaderTranslation translation;
    EXPECT_FALSE(TranslateGlShader({}, translation));
    EXPECT_FALSE(translation.error.empty());
    // No end word.
    EXPECT_FALSE(TranslateGlShader({0xFFFE0101u, 0x00000001u, 0x800F0000u, 0x90E40000u}, translation));
    // An instruction that runs past the end of the stream.
    EXPECT_FALSE(TranslateGlShader({0xFFFE0101u, 0x00000004u, 0x800F0000u}, translation));
    // The last row of a matrix without the rows before it.
    EXPECT_FALSE(TranslateGlShader(Stream(kPs11, {66, Dst(kT, 0), 72, Dst(kT, 1), Src(kT, 0)}), translation));
    // The message must name the instruction that is missing, not just report a failure.
    EXPECT_NE(translation.error.find("texm3x2pad"), std::string::npos) << translation.error;
    // Here there is a row before the last one, but it belongs to the two-row form, so the
    // three-row instruction must still ask for its own kind.
    EXPECT_FALSE(TranslateGlShader(
        Stream(kPs11, {66, Dst(kT, 0), 71, Dst(kT, 1), Src(kT, 0), 74, Dst(kT, 2), Src(kT, 0)}), translation));
    EXPECT_NE(translation.error.find("texm3x3pad"), std::string::npos) << translation.error;
}
} // namespace
} // namespace Platform
