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
constexpr uint8_t kFloat2 = 1;
constexpr uint8_t kFloat3 = 2;
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kUsagePosition = 0;
constexpr uint8_t kUsageNormal = 3;
constexpr uint8_t kUsageTexCoord = 5;
constexpr uint32_t kRsVertexBlend = 151;

std::vector<uint32_t> Assemble(const std::string& source)
{
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(AssembleShader(source, tokens, error)) << error;
    return tokens;
}

std::vector<uint32_t> ReadWords(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(uint8_t(bytes[4 * i])) | uint32_t(uint8_t(bytes[4 * i + 1])) << 8 |
                   uint32_t(uint8_t(bytes[4 * i + 2])) << 16 | uint32_t(uint8_t(bytes[4 * i + 3])) << 24;
    return words;
}

struct ClipVertex
{
    float x, y, z, w;
};

// Clip-space rectangle over x from left to right and past the top and bottom, as two triangles.
std::vector<ClipVertex> ClipRectangle(float left, float right)
{
    return {{left, 1.5f, 0.5f, 1}, {right, 1.5f, 0.5f, 1}, {right, -1.5f, 0.5f, 1},
            {left, 1.5f, 0.5f, 1}, {right, -1.5f, 0.5f, 1}, {left, -1.5f, 0.5f, 1}};
}

class GlShaderTest : public GlDeviceTest
{
  protected:
    GfxShader* Shader(const std::vector<uint32_t>& tokens)
    {
        GfxShader* shader = nullptr;
        const bool pixel = !tokens.empty() && (tokens[0] >> 16) == 0xFFFFu;
        const GfxResult result = pixel ? device->CreatePixelShader(tokens.data(), tokens.size() * 4, &shader)
                                       : device->CreateVertexShader(tokens.data(), tokens.size() * 4, &shader);
        EXPECT_EQ(result, kGfxOk);
        return shader ? Own(shader) : nullptr;
    }

    GfxVertexDeclaration* Declaration(std::vector<GfxVertexElement> elements)
    {
        elements.push_back(kGfxDeclarationEnd);
        GfxVertexDeclaration* declaration = nullptr;
        EXPECT_EQ(device->CreateVertexDeclaration(elements.data(), elements.size(), &declaration), kGfxOk);
        return Own(declaration);
    }

    void DrawClip(const std::vector<ClipVertex>& vertices)
    {
        device->SetVertexDeclaration(Declaration({{0, 0, kFloat4, 0, kUsagePosition, 0}}));
        GfxVertexBuffer* buffer = Vertices(vertices.data(), uint32_t(vertices.size() * sizeof(ClipVertex)));
        device->SetStreamSource(0, buffer, 0, sizeof(ClipVertex));
        ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, uint32_t(vertices.size() / 3)), kGfxOk);
    }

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
    GfxShader* caster = Shader(ReadWords(folder / "interpolate-cast.vs.bin"));
    ASSERT_NE(caster, nullptr);
    for (const std::filesystem::path& file : files)
    {
        const std::vector<uint32_t> tokens = ReadWords(file);
        GlShaderTranslation translation;
        ASSERT_TRUE(TranslateGlShader(tokens, translation)) << file << ": " << translation.error;
        GfxShader* shader = Shader(tokens);
        ASSERT_NE(shader, nullptr) << file;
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
    OpenDevice(8, 4);
    GfxShader* vs = Shader(Assemble("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oD0, c4\n"));
    // The colour plus a defined constant, doubled by the result shift and then halved again.
    GfxShader* ps = Shader(Assemble("ps_1_1\ndef c0, 0, 0, 0.5, 0\nadd_x2 r0, v0_bias, c0\n"));
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    SetVertexConstant(4, 1, 0, 0, 1);
    // Clip x -1 is the centre of pixel 0: the edges fall half a pixel to the left of pixels 0 and 4.
    DrawClip(ClipRectangle(-1.125f, -0.125f));
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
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
    for (const Case& c : {Case{0.0f, 0xFFFF0000u}, Case{1.0f, 0xFF00FF00u}, Case{2.7f, 0xFF0000FFu}})
    {
        OpenDevice(4, 4);
        GfxShader* vs =
            Shader(Assemble("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov a0.x, c0.x\nmov oD0, c[a0.x + 10]\n"));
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
        EXPECT_EQ(picture[5], c.expected) << c.index;
        device->SetVertexShader(nullptr);
        TearDown();
        owned.clear();
        device = nullptr;
        system = nullptr;
    }
}

struct SkinVertex
{
    float position[3];
    float normal[3];
    float tex[2];
    float influence[4]; // 4 x bone 0, weight 0, 4 x bone 1, weight 1
};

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
    const GfxMatrix bones[2] = {Translation(-0.3f, 0.1f), Translation(0.35f, -0.2f)};

    OpenDevice(32, 32);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsCullMode, kGfxCullNone);
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetRenderState(kRsVertexBlend, 1);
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

    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kRsVertexBlend, 0);
    const std::filesystem::path file = std::filesystem::path(QV_SAMPLE_DATA) / "inf" / "skin.vs.bin";
    device->SetVertexShader(Shader(ReadWords(file)));
    // c0-c3 the view-projection (identity), each bone's matrix transposed from c13 on.
    for (uint32_t i = 0; i < 4; ++i)
        SetVertexConstant(i, i == 0, i == 1, i == 2, i == 3);
    for (uint32_t b = 0; b < 2; ++b)
        for (uint32_t column = 0; column < 4; ++column)
            SetVertexConstant(13 + 4 * b + column, bones[b].m[0][column], bones[b].m[1][column],
                              bones[b].m[2][column], bones[b].m[3][column]);
    SetVertexConstant(9, 0, 0, -1, 0);  // light vector
    SetVertexConstant(10, 0, 0, 0, 0);  // light colour
    SetVertexConstant(89, 0, 1, 0, 0);  // fog
    SetVertexConstant(90, 1, 1, 1, 1);  // ambient
    SetVertexConstant(91, -1, 1, 0, 0);
    std::vector<SkinVertex> skinned;
    for (uint32_t i = 0; i < 3; ++i)
        skinned.push_back({{corners[i][0], corners[i][1], corners[i][2]}, {0, 0, -1}, {0, 0},
                           {0.0f, weights[i], 4.0f, 1.0f - weights[i]}});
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
    EXPECT_GT(covered, 100u);
    // Edge pixels may fall either way between the two paths' rounding.
    EXPECT_LE(different, 4u) << "of " << covered;
}

TEST(GlShaderTranslateTest, StreamsItCannotExpressAreRefusedWithAReason)
{
    GlShaderTranslation translation;
    EXPECT_FALSE(TranslateGlShader({}, translation));
    EXPECT_FALSE(translation.error.empty());
    // No end word.
    EXPECT_FALSE(TranslateGlShader({0xFFFE0101u, 0x00000001u, 0x800F0000u, 0x90E40000u}, translation));
    // An instruction that runs past the end of the stream.
    EXPECT_FALSE(TranslateGlShader({0xFFFE0101u, 0x00000004u, 0x800F0000u}, translation));
    // texbem is not drawn here.
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(AssembleShader("ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n", tokens, error)) << error;
    EXPECT_FALSE(TranslateGlShader(tokens, translation));
    EXPECT_NE(translation.error.find("texbem"), std::string::npos) << translation.error;
}
} // namespace
} // namespace Platform
