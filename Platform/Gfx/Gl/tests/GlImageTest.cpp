// Fixed scenes drawn on the OpenGL back end and compared with committed PNG references, within a
// tolerance per channel and a share of pixels that may differ (rasterisers round differently). On a
// mismatch the test writes the actual picture and a difference picture beside the test program.
// References are made by this program itself: run it with QV_GL_WRITE_REFERENCES=<folder> and look at
// every picture before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "TestSupport/ImageReference.h"

namespace Platform
{
namespace
{
// Width and height of the square target. SetUp passes an aspect of 1 to match, and the corners
// given to DrawScreen are picked to fit inside 96 pixels, so changing the size means redoing those
// and every reference.
constexpr uint32_t kSize = 96;
constexpr int kChannelTolerance = 12;
// Of 96 x 96 = 9216 pixels this lets about 92 differ.
constexpr double kShareAllowed = 0.01;

constexpr uint32_t kFvfLitTextured = 0x002 | 0x010 | 0x100;   // position, normal, one set
constexpr uint32_t kFvfColoured = 0x002 | 0x040;              // position, diffuse
constexpr uint32_t kFvfBlendColoured = 0x006 | 0x040;         // position, one weight, diffuse

// The field order is the one the vertex format bits imply: position, normal, then texture
// coordinates. DrawList passes sizeof as the stride, so an added or moved field would shift what
// the device reads.
struct LitVertex
{
    float x, y, z, nx, ny, nz, u, v;
};
struct ColouredVertex
{
    float x, y, z;
    uint32_t colour;
};
// The weight sits between position and colour because the format places it there. It belongs to
// matrix 0; matrix 1 takes the remainder, 1 - weight.
struct BlendVertex
{
    float x, y, z, weight;
    uint32_t colour;
};

struct Vec3
{
    float x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Divides by the length, so the vector must not be zero. LookAt therefore needs eye and at to
// differ, and up must not be parallel to the line of sight.
Vec3 Normalised(Vec3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

// Direct3D's left-handed camera and projection, row vectors.
GfxMatrix LookAt(Vec3 eye, Vec3 at, Vec3 up)
{
    const Vec3 z = Normalised(at - eye);
    const Vec3 x = Normalised(Cross(up, z));
    const Vec3 y = Cross(z, x);
    GfxMatrix m;
    // With row vectors each camera axis fills a column, and the bottom row moves the eye to the
    // origin. The fourth column is not written here, so this relies on a new GfxMatrix being the
    // identity.
    const Vec3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c)
    {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        m.m[3][c] = -Dot(axes[c], eye);
    }
    return m;
}

GfxMatrix Perspective(float fovY, float aspect, float zn, float zf)
{
    GfxMatrix m;
    const float ys = 1.0f / std::tan(fovY / 2);
    m.m[0][0] = ys / aspect;
    m.m[1][1] = ys;
    // Maps depth zn to 0 and zf to 1 after the divide by w. With zn 1 and zf 20 the two terms are
    // 1.0526 and -1.0526: z = 1 gives 0, and z = 20 gives 20 / 20 = 1.
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = -zn * zf / (zf - zn);
    // Clears the identity's 1, so that w is the view depth alone.
    m.m[3][3] = 0;
    return m;
}

// A positive angle turns +z towards +x: the row vector (0, 0, 1) becomes (sin, 0, cos).
GfxMatrix RotationY(float angle)
{
    GfxMatrix m;
    m.m[0][0] = std::cos(angle);
    m.m[0][2] = -std::sin(angle);
    m.m[2][0] = std::sin(angle);
    m.m[2][2] = std::cos(angle);
    return m;
}

// A positive angle turns +x towards +y, so the negative angle used by the skinned test leans an
// upright bar towards +x.
GfxMatrix RotationZ(float angle)
{
    GfxMatrix m;
    m.m[0][0] = std::cos(angle);
    m.m[0][1] = std::sin(angle);
    m.m[1][0] = -std::sin(angle);
    m.m[1][1] = std::cos(angle);
    return m;
}

GfxMatrix Translation(float x, float y, float z)
{
    GfxMatrix m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// With row vectors the product applies a first and b second, so Times(rotation, translation) turns
// a model about its own centre before moving it.
GfxMatrix Times(const GfxMatrix& a, const GfxMatrix& b)
{
    GfxMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // Must be zeroed before summing, since the new matrix does not start out as zeros.
            r.m[i][j] = 0;
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}

// A unit cube's faces, each wound clockwise seen from outside (Direct3D's front faces).
template <typename Emit>
void CubeFaces(Emit emit)
{
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The direction that runs to the right on each face as seen from outside. It has to be
    // perpendicular to the normal, because v is their cross product and the corners are n plus or
    // minus u and v. For the +x face, u = (0, 0, 1) gives v = (0, 1, 0) and a first corner of (1,
    // 1, -1).
    const Vec3 across[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f)
    {
        const Vec3 n = normals[f];
        const Vec3 u = across[f];
        const Vec3 v = Cross(u, n);
        const Vec3 corners[4] = {n - u + v, n + u + v, n + u - v, n - u - v};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles share the diagonal from corner 0 to corner 2, so 36 vertices are emitted
        // in all and no index buffer is needed. Coordinates run from -1 to 1, which makes each
        // edge 2 long.
        for (int i : {0, 1, 2, 0, 2, 3})
            emit(f, n, corners[i], uv[i][0], uv[i][1]);
    }
}

// Holds one open scene per test: SetUp clears the target and begins the scene, the test draws, and
// Compare ends the scene and checks the picture. A test therefore calls Compare once, as its last
// step.
class GlImageTest : public GlDeviceTest
{
  protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        // The base SetUp can skip the test, in which case there must be no attempt to open a
        // device.
        if (IsSkipped())
            return;
        OpenDevice(kSize, kSize);
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFF203040u, 1.0f, 0);
        device->BeginScene();
        // The default camera, about 4.5 from the origin, which keeps a cube there clear of the
        // near plane at 1. Tests that need another view set it again before drawing.
        device->SetTransform(kGfxTransformView, LookAt({2.2f, 2.0f, -3.4f}, {0, 0, 0}, {0, 1, 0}));
        device->SetTransform(kGfxTransformProjection, Perspective(0.9f, 1.0f, 1.0f, 20.0f));
    }

    void DrawLitTexturedCube()
    {
        std::vector<LitVertex> vertices;
        CubeFaces([&](int, Vec3 n, Vec3 p, float u, float v) {
            vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        });
        // Squares of 2 x 2 texels, so a face shows 4 x 4 of them. Texel 0 gives 0 and is blue;
        // texel 2 gives 1 and is yellow, as does texel 16 at the start of the third row.
        std::vector<uint32_t> checker(64);
        for (uint32_t i = 0; i < 64; ++i)
            checker[i] = ((i % 8) / 2 + (i / 16)) % 2 ? 0xFFE0C040u : 0xFF4080E0u;
        device->SetTexture(0, Texture(8, 8, checker));
        GfxMaterial material;
        material.diffuse = {1, 1, 1, 1};
        material.ambient = {1, 1, 1, 1};
        device->SetMaterial(material);
        GfxLight light;
        light.type = 3;
        light.diffuse = {1, 1, 1, 1};
        const Vec3 direction = Normalised({0.5f, -0.8f, 0.6f});
        // Copies as many bytes as the light's array holds, so that array must be no larger than
        // the three floats of Vec3.
        std::memcpy(light.direction, &direction, sizeof light.direction);
        device->SetLight(0, light);
        device->LightEnable(0, true);
        // Keeps faces turned away from the light visible. In the box test the +x face is seen by
        // the camera but gets nothing from the light's diffuse colour, so its checks show only
        // through this ambient share.
        device->SetRenderState(kGfxRsAmbient, 0xFF303030u);
        DrawList(vertices, kFvfLitTextured);
        device->SetTexture(0, nullptr);
    }

    void DrawColouredCube(const GfxMatrix& world)
    {
        static const uint32_t kFaceColours[6] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu,
                                                 0xFFFFFF40u, 0xFF40FFFFu, 0xFFFF40FFu};
        std::vector<ColouredVertex> vertices;
        CubeFaces([&](int face, Vec3, Vec3 p, float u, float) {
            // The colour darkens across each face, so the picture shows the vertex colours blend.
            const uint32_t c = kFaceColours[face];
            // Halves each channel in one shift; the mask removes the bit that falls in from the
            // channel above. 0xFFFF4040 becomes 0xFF7F2020. At the corners u is exactly 0 or 1, so
            // the 0.5 just tells the two sides apart.
            const uint32_t shade = u > 0.5f ? c : (c & 0xFF000000u) | ((c >> 1) & 0x7F7F7Fu);
            vertices.push_back({p.x, p.y, p.z, shade});
        });
        device->SetTransform(kGfxTransformWorld, world);
        // These vertices carry no normal, so lighting has to be off for their own colours to reach
        // the picture.
        device->SetRenderState(kGfxRsLighting, 0);
        DrawList(vertices, kFvfColoured);
    }

    // V must have the layout that fvf describes, and the count should be a multiple of three
    // because the division drops a remainder. The assertion leaves only this helper when it fails;
    // the test itself runs on to Compare.
    template <typename V>
    void DrawList(const std::vector<V>& vertices, uint32_t fvf)
    {
        GfxVertexBuffer* buffer = Vertices(vertices.data(), uint32_t(vertices.size() * sizeof(V)));
        device->SetFVF(fvf);
        device->SetStreamSource(0, buffer, 0, sizeof(V));
        ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, uint32_t(vertices.size() / 3)), kGfxOk);
    }

    // The name selects the reference picture, so two scenes must not share one.
    void Compare(const std::string& name)
    {
        device->EndScene();
        TestSupport::CompareWithReference(TestSupport::PictureFromXrgb(Picture(), int(kSize), int(kSize)),
                                          QV_GL_REFERENCES, name, "QV_GL_WRITE_REFERENCES",
                                          {kChannelTolerance, kShareAllowed});
    }
};

TEST_F(GlImageTest, ALitTexturedBox)
{
    device->SetTransform(kGfxTransformWorld, RotationY(0.3f));
    DrawLitTexturedCube();
    Compare("lit-textured-box");
}

TEST_F(GlImageTest, AVertexColouredModel)
{
    DrawColouredCube(RotationY(-0.4f));
    Compare("vertex-coloured-model");
}

TEST_F(GlImageTest, AnAlphaBlendedSpriteOverAModel)
{
    // The model goes first, since blending mixes the sprite with what the target already holds.
    DrawColouredCube(RotationY(0.2f));
    std::vector<uint32_t> sprite(16 * 16);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            // A round spot fading to transparent at its rim.
            const float d = std::sqrt((float(x) - 7.5f) * (float(x) - 7.5f) + (float(y) - 7.5f) * (float(y) - 7.5f));
            // The centre lies between texels, so the innermost ones have d = 0.71 and alpha 232.
            // At a corner d is 10.6 and the term is negative; the clamp is needed because
            // converting a negative float to unsigned is undefined.
            const uint32_t alpha = uint32_t(std::max(0.0f, 1.0f - d / 8.0f) * 255.0f);
            // Fully transparent texels keep the same colour, so linear filtering changes only the
            // alpha at the rim.
            sprite[y * 16 + x] = (alpha << 24) | 0xFFF0A0u;
        }
    device->SetTexture(0, Texture(16, 16, sprite));
    // The sprite must cover the model whatever depths the cube has left.
    device->SetRenderState(kGfxRsZEnable, 0);
    device->SetRenderState(kGfxRsAlphaBlendEnable, 1);
    device->SetRenderState(kGfxRsSrcBlend, 5);  // source alpha
    device->SetRenderState(kGfxRsDestBlend, 6); // inverse source alpha
    // 16 texels are stretched over 56 pixels, so it is the magnifying filter that shapes this
    // picture.
    device->SetSamplerState(0, kGfxSampMagFilter, uint32_t(GfxTextureFilter::Linear));
    device->SetSamplerState(0, kGfxSampMinFilter, uint32_t(GfxTextureFilter::Linear));
    DrawScreen({{20, 16, 0, 1, 0xFFFFFFFFu, 0, 0},
                {76, 16, 0, 1, 0xFFFFFFFFu, 1, 0},
                {76, 72, 0, 1, 0xFFFFFFFFu, 1, 1},
                {20, 16, 0, 1, 0xFFFFFFFFu, 0, 0},
                {76, 72, 0, 1, 0xFFFFFFFFu, 1, 1},
                {20, 72, 0, 1, 0xFFFFFFFFu, 0, 1}},
               GfxPrimitiveType::TriangleList, 2);
    device->SetTexture(0, nullptr);
    Compare("alpha-sprite-over-model");
}

TEST_F(GlImageTest, LinearFog)
{
    // Looks down the row of cubes, whose centres lie at z 0, 3, 6, 9 and 12 and alternate between
    // x -1.2 and 1.2 so that the near ones do not hide the far ones.
    device->SetTransform(kGfxTransformView, LookAt({0, 1.5f, -4}, {0, 0, 4}, {0, 1, 0}));
    device->SetRenderState(kGfxRsFogEnable, 1);
    device->SetRenderState(kGfxRsFogTableMode, 3);
    device->SetRenderState(kGfxRsFogColor, 0xFFB0B0B0u);
    // By the linear formula a point keeps (14 - depth) / 11 of its own colour: about 0.89 at the
    // first cube's centre, and nothing at the last one, some 16 away, which comes out in plain fog
    // colour.
    const float start = 3.0f;
    const float end = 14.0f;
    uint32_t bits = 0;
    // The state takes a 32-bit word holding the float's bits. A plain conversion would pass the
    // integer 3, which read as a float is almost zero.
    std::memcpy(&bits, &start, 4);
    device->SetRenderState(kGfxRsFogStart, bits);
    std::memcpy(&bits, &end, 4);
    device->SetRenderState(kGfxRsFogEnd, bits);
    // A row of cubes going away from the camera: each further one sinks deeper into the fog.
    for (int i = 0; i < 5; ++i)
        DrawColouredCube(Times(RotationY(0.5f), Translation(float(i % 2) * 2.4f - 1.2f, 0, float(i) * 3.0f)));
    Compare("linear-fog");
}

// The parameter picks the pose: 0 is the bar at rest, anything else is the bent bar.
class GlSkinnedImageTest : public GlImageTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(GlSkinnedImageTest, ASkinnedModelAtTwoTimes)
{
    // A bar along y whose lower end follows matrix 0 and upper end matrix 1, with the weights
    // changing along it, so it bends when matrix 1 turns.
    std::vector<BlendVertex> vertices;
    const int segments = 8;
    for (int s = 0; s < segments; ++s)
    {
        // Both ends come from the same formula, so the top of one segment equals the bottom of the
        // next and no gap opens when the bar bends. Weights fall from 1 at y -1.5 to 0 at y 1.5.
        const float y0 = -1.5f + 3.0f * float(s) / segments;
        const float y1 = -1.5f + 3.0f * float(s + 1) / segments;
        const float w0 = 1.0f - float(s) / segments;
        const float w1 = 1.0f - float(s + 1) / segments;
        const uint32_t colour = s % 2 ? 0xFFE06040u : 0xFF60C0E0u;
        const BlendVertex quad[6] = {{-0.3f, y1, 0, w1, colour}, {0.3f, y1, 0, w1, colour}, {0.3f, y0, 0, w0, colour},
                                     {-0.3f, y1, 0, w1, colour}, {0.3f, y0, 0, w0, colour}, {-0.3f, y0, 0, w0, colour}};
        vertices.insert(vertices.end(), quad, quad + 6);
    }
    const float time = GetParam() == 0 ? 0.0f : 0.6f;
    device->SetTransform(kGfxTransformView, LookAt({0, 0, -4}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(kGfxTransformWorld, GfxMatrix{});
    device->SetTransform(kGfxTransformWorld + 1, Times(Translation(0, 1.5f, 0), RotationZ(-time)));
    // Moves the bar's foot to the origin, turns it and moves it back, so the pivot is y = -1.5. At
    // time 0.6 the top (0, 1.5) goes to (0, 3), then (1.69, 2.48), and ends at (1.69, 0.98).
    device->SetTransform(kGfxTransformWorld + 1,
                         Times(Times(Translation(0, 1.5f, 0), RotationZ(-time)), Translation(0, -1.5f, 0)));
    device->SetRenderState(151, 1); // one weight: two matrices
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetRenderState(kGfxRsCullMode, kGfxCullNone);
    DrawList(vertices, kFvfBlendColoured);
    Compare(GetParam() == 0 ? "skinned-model-rest" : "skinned-model-bent");
}

// The values must agree with the tests on GetParam() above; a third value would draw the bent pose
// again under the same reference name.
INSTANTIATE_TEST_SUITE_P(Times, GlSkinnedImageTest, ::testing::Values(0, 1));

TEST_F(GlImageTest, ADxtTexture)
{
    // A texture made through the layer's own DXT5 encoder: colour bands with an alpha ramp.
    std::vector<uint32_t> argb(32 * 32);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
        {
            // The squares are 8 texels wide, so each 4 x 4 block of the compressed format holds a
            // single colour and only the alpha varies within it.
            const uint32_t band = (x / 8 + y / 8) % 3;
            const uint32_t rgb = band == 0 ? 0xE03020u : band == 1 ? 0x20C040u : 0x3050E0u;
            // Alpha falls from 255 in the top row to 255 - 248 = 7 in the last, so it cannot wrap
            // round.
            argb[y * 32 + x] = ((255 - y * 8) << 24) | rgb;
        }
    GfxTexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, 0, GfxFormat::Dxt5, GfxPool::Managed, &texture), kGfxOk);
    Own(texture);
    GfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kGfxOk);
    ASSERT_TRUE(EncodeLevelPixels(GfxFormat::Dxt5, argb, 32, 32, static_cast<uint8_t*>(locked.bits),
                                  uint32_t(locked.pitch)));
    // The encoded blocks have to be in place and the lock released before the texture is drawn.
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    device->SetRenderState(kGfxRsAlphaBlendEnable, 1);
    device->SetRenderState(kGfxRsSrcBlend, 5);
    device->SetRenderState(kGfxRsDestBlend, 6);
    // Depth 0.5 lies in front of the cleared 1.0, so the quad passes the depth test that this
    // scene leaves alone.
    DrawScreen({{8, 8, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                {88, 8, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                {88, 88, 0.5f, 1, 0xFFFFFFFFu, 1, 1},
                {8, 8, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                {88, 88, 0.5f, 1, 0xFFFFFFFFu, 1, 1},
                {8, 88, 0.5f, 1, 0xFFFFFFFFu, 0, 1}},
               GfxPrimitiveType::TriangleList, 2);
    device->SetTexture(0, nullptr);
    Compare("dxt-texture");
}
} // namespace
} // namespace Platform
