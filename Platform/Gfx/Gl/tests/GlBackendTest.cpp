/*
 * Draws small pictures through the device interface on the OpenGL back end and compares them with
 * exactly computed pixels. Most tests open a device, clear, draw screen-space shapes and read the
 * picture back, so a pass covers the whole path from state and vertices to pixels. Others take the
 * back end's statistics before and after a step, to tell how the work was done and not only what
 * came out. The fixture supplies the device, system, host and back end, and the tests hand it
 * objects to own. The last test needs no device and checks the list of display modes alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"

namespace Platform
{
namespace
{
// Alpha is full in all three, so a picture's words can be compared directly. Where a surface may
// leave the top byte undefined, the tests set it with an OR before comparing.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A screen-space rectangle as two clockwise triangles.
std::vector<ScreenVertex> Rectangle(float left, float top, float right, float bottom, uint32_t colour, float z = 0.5f)
{
    // Pixel centres lie at whole coordinates, so edges at halves decide coverage without ties:
    // -0.5 to 7.5 covers pixels 0 to 7, eight columns. The 1 after z is 1 / w, and the last two
    // fields run the texture from 0 to 1 across the rectangle.
    return {{left, top, z, 1, colour, 0, 0},    {right, top, z, 1, colour, 1, 0},
            {right, bottom, z, 1, colour, 1, 1}, {left, top, z, 1, colour, 0, 0},
            {right, bottom, z, 1, colour, 1, 1}, {left, bottom, z, 1, colour, 0, 1}};
}

// The smallest full path: a clear, one draw and a read back. Depth is cleared to 1, so the
// rectangle at 0.5 passes the depth test.
TEST_F(GlDeviceTest, ClearedPixelsAndAScreenRectangleReachThePicture)
{
    OpenDevice(16, 8);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    // Pixels 0 to 7 of every row: the edges fall between pixel centres.
    DrawScreen(Rectangle(-0.5f, -0.5f, 7.5f, 7.5f, kRed), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(picture[y * 16 + x], x < 8 ? kRed : kBlue) << x << ", " << y;
    EXPECT_GE(backend->Statistics().draws, 1u);
}

// A draw keeps inside the scissor rectangle only while the test is on, and a clear ignores it, whole or
// in part; the rectangle's rows count from the picture's top.
TEST_F(GlDeviceTest, TheScissorRectangleCutsDrawsWhileOnAndNeverClears)
{
    OpenDevice(8, 4);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    // Right and bottom are exclusive: columns 2 to 4 and rows 1 and 2 may be drawn.
    ASSERT_EQ(device->SetScissorRect(GfxRect{2, 1, 5, 3}), kGfxOk);
    device->SetRenderState(kGfxRsScissorTestEnable, 1);
    // The test is on during this clear; if it were obeyed, the pixels outside the rectangle would
    // not turn blue.
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    DrawScreen(Rectangle(-0.5f, -0.5f, 7.5f, 3.5f, kRed), GfxPrimitiveType::TriangleList, 2);
    const GfxRect partial{0, 3, 8, 4};
    device->Clear(1, &partial, kGfxClearTarget, kBlue, 1.0f, 0);
    device->SetRenderState(kGfxRsScissorTestEnable, 0);
    // Column 0 lies outside the scissor rectangle, so green shows there only if switching the test
    // off took effect.
    DrawScreen(Rectangle(-0.5f, -0.5f, 0.5f, 3.5f, kGreen), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
        {
            const uint32_t expected = x == 0 ? kGreen : (x >= 2 && x < 5 && y >= 1 && y < 3) ? kRed : kBlue;
            ASSERT_EQ(picture[y * 8 + x], expected) << x << ", " << y;
        }
}

// A span holds the draws, pixels and presents between its marks and none before: with the pixels counted
// all along, the draw before the span stays out of it.
TEST_F(GlDeviceTest, ASpanCountsOnlyTheFramesBetweenItsMarks)
{
    OpenDevice(16, 8);
    const auto frame = [&](float right) {
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(kGfxRsLighting, 0);
        DrawScreen(Rectangle(-0.5f, -0.5f, right, 7.5f, kRed), GfxPrimitiveType::TriangleList, 2);
        device->EndScene();
        ASSERT_EQ(device->Present(), kGfxOk);
    };
    // On before the first frame, so the running total takes in pixels that the span must leave
    // out.
    backend->CountPixels(true);
    // 16 columns of 8 rows, 128 pixels, all before the span begins.
    frame(15.5f);
    backend->BeginSpan();
    frame(7.5f);
    frame(3.5f);
    const GlSpan span = backend->EndSpan();
    backend->CountPixels(false);
    EXPECT_EQ(span.counts.draws, 2u);
    EXPECT_EQ(span.counts.triangles, 4u);
    EXPECT_EQ(span.counts.presents, 2u);
    // The two frames inside cover 8 and 4 columns of 8 rows: 64 + 32 = 96.
    EXPECT_EQ(span.counts.pixels, 8u * 8u + 4u * 8u);
    // Frames this small may take less time than the clock can tell, so zero is accepted.
    EXPECT_GE(span.processorSeconds, 0.0);
    // The total also has the first frame: 128 + 64 + 32 = 224.
    EXPECT_EQ(backend->Statistics().pixels, 16u * 8u + 8u * 8u + 4u * 8u);
}

// Each recorded draw has its own pixels, the ones behind what is already drawn left out, its target, its
// texture and its blending; the frame's own count still holds every draw's pixels, and a draw after the
// recording is not in it.
TEST_F(GlDeviceTest, RecordedDrawsHaveEachTheirOwnPixelsTargetAndTexture)
{
    OpenDevice(16, 8);
    const uint64_t before = backend->Statistics().pixels;
    backend->CountPixels(true);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    backend->RecordDraws(true);
    // Depth 0.25, nearer than the next rectangle's 0.75, so the columns they share stay with this
    // one.
    DrawScreen(Rectangle(-0.5f, -0.5f, 7.5f, 7.5f, kRed, 0.25f), GfxPrimitiveType::TriangleList, 2);
    // Bound only now, so the first record must show no texture and the second one a size of 4 by
    // 2.
    device->SetTexture(0, Texture(4, 2, std::vector<uint32_t>(8, kGreen)));
    device->SetRenderState(kGfxRsAlphaBlendEnable, 1);
    // Half of it lies behind the first rectangle.
    DrawScreen(Rectangle(3.5f, -0.5f, 11.5f, 7.5f, kGreen, 0.75f), GfxPrimitiveType::TriangleList, 2);
    backend->RecordDraws(false);
    // Nearest of the three, so all its 128 pixels pass, but it comes after the recording ended and
    // may only appear in the total.
    DrawScreen(Rectangle(-0.5f, -0.5f, 15.5f, 7.5f, kGreen, 0.1f), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    backend->CountPixels(false);
    const std::vector<GlDrawRecord> records = backend->TakeDrawRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pixels, 8u * 8u);
    // The rectangle spans columns 4 to 11, but 4 to 7 are hidden by the first one; columns 8 to 11
    // over 8 rows leave 32.
    EXPECT_EQ(records[1].pixels, 4u * 8u);
    for (const GlDrawRecord& record : records)
    {
        EXPECT_EQ(record.targetWidth, 16u);
        EXPECT_EQ(record.targetHeight, 8u);
        EXPECT_EQ(record.triangles, 2u);
    }
    // A width of 0 is how a record says that no texture was bound.
    EXPECT_EQ(records[0].textureWidth, 0u);
    EXPECT_FALSE(records[0].blended);
    EXPECT_EQ(records[1].textureWidth, 4u);
    EXPECT_EQ(records[1].textureHeight, 2u);
    EXPECT_EQ(records[1].textureLevels, 1u);
    EXPECT_TRUE(records[1].blended);
    // 64 + 32 + 128 = 224: recording single draws must not take their pixels away from the total.
    EXPECT_EQ(backend->Statistics().pixels - before, 8u * 8u + 4u * 8u + 16u * 8u);
    // Taking the records empties the list, so a second call finds nothing.
    EXPECT_TRUE(backend->TakeDrawRecords().empty());
}

// Without a window a present reads nothing back; a screenshot taken after the next frame was drawn
// still shows the presented picture, and a window gets the bytes of every frame.
TEST_F(GlDeviceTest, TheFrontBufferIsThePresentedPictureReadOnlyWhenAsked)
{
    OpenDevice(16, 8);
    const auto frame = [&](uint32_t colour) {
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(kGfxRsLighting, 0);
        DrawScreen(Rectangle(-0.5f, -0.5f, 7.5f, 7.5f, colour), GfxPrimitiveType::TriangleList, 2);
        device->EndScene();
    };
    frame(kRed);
    // Counted after drawing and just before Present, so a difference can only come from the
    // present itself.
    const uint64_t before = backend->Statistics().readBacks;
    ASSERT_EQ(device->Present(), kGfxOk);
    EXPECT_EQ(backend->Statistics().readBacks, before);
    // Drawn but not presented: the screenshot below has to show the red frame, not this one.
    frame(kGreen);
    GfxSurface* surface = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, GfxFormat::A8R8G8B8, GfxPool::SystemMemory, &surface), kGfxOk);
    ASSERT_EQ(device->GetFrontBufferData(0, surface), kGfxOk);
    std::vector<uint32_t> shot(16 * 8);
    // One copy of the whole picture, which relies on rows of exactly 16 * 4 bytes with no padding.
    std::memcpy(shot.data(), surface->Bytes(), shot.size() * 4);
    surface->Release();
    for (uint32_t i = 0; i < shot.size(); ++i)
        ASSERT_EQ(shot[i], i % 16 < 8 ? kRed : kBlue) << i;

    std::vector<uint32_t> shown;
    // The presenter writes into the local vector, so it must have run by the time Present returns.
    // It copies row by row because the pitch may be larger than the width.
    backend->SetPresenter([&](const uint8_t* pixels, uint32_t pitch, uint32_t width, uint32_t height) {
        shown.assign(size_t(width) * height, 0);
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(&shown[size_t(y) * width], pixels + size_t(y) * pitch, width * 4);
    });
    ASSERT_EQ(device->Present(), kGfxOk);
    // Removed before the test ends, since the callback holds a reference to a local that is about
    // to go.
    backend->SetPresenter(nullptr);
    ASSERT_EQ(shown.size(), 16u * 8u);
    // The top byte is set before comparing, so whatever a window receives as alpha doesn't matter.
    for (uint32_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i] | 0xFF000000u, i % 16 < 8 ? kGreen : kBlue) << i;
}

// Checks that no half-texel shift and no vertical flip creeps in between texture, target and
// picture.
TEST_F(GlDeviceTest, TexelsLandOnPixelsOneToOneWithRowZeroAtTheTop)
{
    OpenDevice(4, 4);
    std::vector<uint32_t> texels(16);
    // Each texel differs from the others: red rises, green falls and blue marks column 0. Texel 5
    // is 0xFF50A000, from 5 * 16 = 0x50 and 10 * 16 = 0xA0.
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (i * 16u << 16) | ((15 - i) * 16u << 8) | (i % 4 == 0 ? 0xFFu : 0u);
    GfxTexture* texture = Texture(4, 4, texels);
    device->Clear(0, nullptr, kGfxClearZBuffer, 0, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetTexture(0, texture);
    // With the left edge at -0.5, pixel 0 lies 0.5 into a width of 4, so u = 0.125, the centre of
    // texel 0. White leaves the sampled colour as it is.
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    EXPECT_EQ(Picture(), texels);
}

// Draws one triangle of each winding under each cull mode. A new device is opened for every mode,
// so the loop also tears the old one down.
TEST_F(GlDeviceTest, CullingKeepsClockwiseFacesByDefaultAndFollowsTheCullMode)
{
    struct Case
    {
        uint32_t cull;
        bool clockwiseShown;
        bool counterShown;
    };
    for (const Case& c : {Case{kGfxCullCounterClockwise, true, false}, Case{kGfxCullClockwise, false, true},
                          Case{kGfxCullNone, true, true}})
    {
        OpenDevice(8, 4);
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(kGfxRsLighting, 0);
        device->SetRenderState(kGfxRsCullMode, c.cull);
        // Left: clockwise on the screen; right: the same corners the other way round.
        DrawScreen({{-0.5f, -0.5f, 0.5f, 1, kRed, 0, 0}, {3.5f, -0.5f, 0.5f, 1, kRed, 0, 0},
                    {-0.5f, 3.5f, 0.5f, 1, kRed, 0, 0}, {3.5f, -0.5f, 0.5f, 1, kGreen, 0, 0},
                    {7.5f, -0.5f, 0.5f, 1, kGreen, 0, 0}, {3.5f, 3.5f, 0.5f, 1, kGreen, 0, 0}},
                   GfxPrimitiveType::TriangleList, 1);
        // Top left, bottom left, top right: counter-clockwise with y pointing down.
        DrawScreen({{3.5f, -0.5f, 0.5f, 1, kGreen, 0, 0}, {3.5f, 3.5f, 0.5f, 1, kGreen, 0, 0},
                    {7.5f, -0.5f, 0.5f, 1, kGreen, 0, 0}},
                   GfxPrimitiveType::TriangleList, 1);
        device->EndScene();
        const std::vector<uint32_t> picture = Picture();
        // Pixels 0 and 5 of the top row lie well inside the left and the right triangle, clear of
        // the slanted edges.
        EXPECT_EQ(picture[0] == kRed, c.clockwiseShown) << c.cull;
        EXPECT_EQ(picture[5] == kGreen, c.counterShown) << c.cull;
        // Owned objects are released before the device and the device before the system. The list
        // and pointers are cleared so that nothing refers to released objects when the next pass
        // opens a device.
        for (GfxObject* object : owned)
            object->Release();
        owned.clear();
        device->Release();
        device = nullptr;
        system->Release();
        system = nullptr;
    }
}

// Three overlapping rectangles try both orders in one picture, with depth cleared to 1.
TEST_F(GlDeviceTest, TheDepthBufferKeepsTheNearerSurfaceWhicheverComesFirst)
{
    OpenDevice(8, 4);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    // Left half: near first; right half: far first. Both halves must show the near (red) colour.
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, kRed, 0.2f), GfxPrimitiveType::TriangleList, 2);
    // Covers both halves at 0.6: on the left it has to fail against 0.2, on the right it passes
    // against the cleared 1 and is then covered by the last draw.
    DrawScreen(Rectangle(-0.5f, -0.5f, 7.5f, 3.5f, kGreen, 0.6f), GfxPrimitiveType::TriangleList, 2);
    DrawScreen(Rectangle(3.5f, -0.5f, 7.5f, 3.5f, kRed, 0.2f), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    // Index 8 + x is row 1 of the 8 pixel wide picture.
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(picture[8 + x], kRed) << x;
}

// The clear must start from what OpenGL drew. If it worked on an older copy of the pixels, the red
// around the rectangle would be lost.
TEST_F(GlDeviceTest, APartialClearAfterDrawingKeepsTheDrawnPixelsAroundIt)
{
    OpenDevice(8, 2);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    DrawScreen(Rectangle(-0.5f, -0.5f, 7.5f, 1.5f, kRed), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    // Right and bottom are exclusive, so columns 2 and 3 of both rows turn green.
    const GfxRect rect{2, 0, 4, 2};
    ASSERT_EQ(device->Clear(1, &rect, kGfxClearTarget, kGreen, 1.0f, 0), kGfxOk);
    const std::vector<uint32_t> picture = Picture();
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(picture[x], x >= 2 && x < 4 ? kGreen : kRed) << x;
}

// Draws into a texture, switches back to the back buffer and draws with that texture.
TEST_F(GlDeviceTest, ATextureRenderTargetIsDrawnIntoAndSampledLater)
{
    OpenDevice(4, 4);
    GfxTexture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, kGfxUsageRenderTarget, GfxFormat::A8R8G8B8, GfxPool::Default, &target),
              kGfxOk);
    Own(target);
    GfxSurface* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), kGfxOk);
    GfxSurface* backBuffer = nullptr;
    // Keeps the back buffer at hand for switching back. The reference obtained here and the one to
    // the texture's level are both released below.
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), kGfxOk);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    // With the depth test off, the second rectangle can't be rejected because of depths left by
    // the first pass.
    device->SetRenderState(kGfxRsZEnable, 0);
    device->SetRenderTarget(0, level);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    // Rows 0 and 1 become red while rows 2 and 3 keep the blue of the clear.
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 1.5f, kRed), GfxPrimitiveType::TriangleList, 2);
    device->SetRenderTarget(0, backBuffer);
    device->SetTexture(0, target);
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu), GfxPrimitiveType::TriangleList, 2);
    device->SetTexture(0, nullptr);
    device->EndScene();
    level->Release();
    backBuffer->Release();
    const std::vector<uint32_t> picture = Picture();
    // Red in row 0 and blue in row 3 also prove that a drawn target is not sampled upside down.
    EXPECT_EQ(picture[0], kRed);
    EXPECT_EQ(picture[4 * 3], kBlue);
}

// The copy's source exists only as OpenGL's drawing, and its result is read through a lock, so the
// pixels have to pass through both.
TEST_F(GlDeviceTest, AStretchedCopyOfADrawnTargetCarriesItsPixels)
{
    OpenDevice(4, 4);
    GfxSurface* copy = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(2, 2, GfxFormat::X8R8G8B8, GfxMultisample::None, 0, true, &copy), kGfxOk);
    Own(copy);
    GfxSurface* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), kGfxOk);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    DrawScreen(Rectangle(-0.5f, -0.5f, 1.5f, 3.5f, kRed), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    // From 4 by 4 to 2 by 2: the left target column comes from source columns 0 or 1, both red,
    // and the right one from 2 or 3, both blue. The outcome doesn't depend on which of the two is
    // picked.
    ASSERT_EQ(device->StretchRect(backBuffer, nullptr, copy, nullptr, GfxTextureFilter::Point), kGfxOk);
    backBuffer->Release();
    GfxLockedRect locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, kGfxLockReadOnly), kGfxOk);
    const auto* row = static_cast<const uint32_t*>(locked.bits);
    // The format has no alpha, so the unused top byte is set before comparing.
    EXPECT_EQ(row[0] | 0xFF000000u, kRed);
    EXPECT_EQ(row[1] | 0xFF000000u, kBlue);
    copy->UnlockRect();
}

// Compares a scaled copy pixel by pixel with the choice of source pixel worked out in whole
// numbers, and uses the read-back counter to prove that OpenGL made it.
TEST_F(GlDeviceTest, AScaledCopyIsMadeOnTheMirrorsWithTheLayersPixelChoice)
{
    OpenDevice(4, 4);
    struct Case
    {
        GfxFormat from;
        GfxRect source;
        GfxRect target;
    };
    // A whole surface shrunk, a part shrunk into a part, and a part copied at its own size (3 by 4
    // to 3 by 4).
    const Case kCases[] = {{GfxFormat::A8R8G8B8, {0, 0, 7, 5}, {0, 0, 3, 4}},
                           {GfxFormat::X8R8G8B8, {1, 1, 6, 4}, {0, 1, 3, 3}},
                           {GfxFormat::A8R8G8B8, {2, 0, 5, 4}, {0, 0, 3, 4}}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(int(c.from));
        GfxSurface* source = nullptr;
        GfxSurface* target = nullptr;
        ASSERT_EQ(device->CreateRenderTarget(7, 5, c.from, GfxMultisample::None, 0, true, &source), kGfxOk);
        ASSERT_EQ(device->CreateRenderTarget(3, 4, GfxFormat::A8R8G8B8, GfxMultisample::None, 0, true, &target),
                  kGfxOk);
        Own(source);
        Own(target);
        // Every pixel its own value, alpha (or the unused byte) included.
        GfxLockedRect locked;
        ASSERT_EQ(source->LockRect(&locked, nullptr, 0), kGfxOk);
        // x stays below 16, so y * 16 + x is unique. The largest sum, 0x40 + 70 = 0x86, stays
        // within the low byte and leaves the other channels alone.
        for (uint32_t y = 0; y < 5; ++y)
            for (uint32_t x = 0; x < 7; ++x)
                static_cast<uint32_t*>(locked.bits)[y * uint32_t(locked.pitch) / 4 + x] = 0x10203040u + y * 16 + x;
        source->UnlockRect();
        ASSERT_EQ(target->LockRect(&locked, nullptr, 0), kGfxOk);
        // Fills the target with a marker value, row padding included, so that a write outside the
        // target rectangle shows up.
        for (uint32_t i = 0; i < 4 * uint32_t(locked.pitch) / 4; ++i)
            static_cast<uint32_t*>(locked.bits)[i] = 0x11111111u;
        target->UnlockRect();
        // Taken after the fills, so the increase checked below comes from the copy and the lock
        // that follows it.
        const uint64_t readBacks = backend->Statistics().readBacks;
        ASSERT_EQ(device->StretchRect(source, &c.source, target, &c.target, GfxTextureFilter::None), kGfxOk);
        ASSERT_EQ(target->LockRect(&locked, nullptr, kGfxLockReadOnly), kGfxOk);
        EXPECT_GT(backend->Statistics().readBacks, readBacks); // drawn by OpenGL, brought back
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 3; ++x)
            {
                const uint32_t got = static_cast<const uint32_t*>(locked.bits)[y * locked.pitch / 4 + x];
                const bool inside = x >= c.target.left && x < c.target.right && y >= c.target.top && y < c.target.bottom;
                uint32_t expected = 0x11111111u;
                if (inside)
                {
                    const int32_t w = c.target.right - c.target.left, h = c.target.bottom - c.target.top;
                    // The division rounds down. In the first case, 7 columns onto 3, target
                    // columns 0, 1 and 2 take source columns 0, 7 / 3 = 2 and 14 / 3 = 4.
                    const int32_t sx = c.source.left + (x - c.target.left) * (c.source.right - c.source.left) / w;
                    const int32_t sy = c.source.top + (y - c.target.top) * (c.source.bottom - c.source.top) / h;
                    expected = 0x10203040u + uint32_t(sy) * 16 + uint32_t(sx);
                    // A source without alpha has to arrive opaque in a target that has it,
                    // whatever its unused byte held.
                    if (c.from == GfxFormat::X8R8G8B8)
                        expected |= 0xFF000000u;
                }
                EXPECT_EQ(got, expected) << x << ", " << y;
            }
        target->UnlockRect();
    }
}

// Base vertex and start index both differ from zero, so mixing them up or dropping either one
// changes the picture.
TEST_F(GlDeviceTest, AnIndexedDrawReadsItsIndicesFromTheBaseVertex)
{
    OpenDevice(4, 2);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    // Two unused vertices first; the base vertex skips them.
    std::vector<ScreenVertex> vertices = {{0, 0, 0, 1, kGreen, 0, 0}, {0, 0, 0, 1, kGreen, 0, 0}};
    for (const ScreenVertex& v : Rectangle(-0.5f, -0.5f, 1.5f, 1.5f, kRed))
        vertices.push_back(v);
    GfxVertexBuffer* buffer = Vertices(vertices.data(), uint32_t(vertices.size() * sizeof(ScreenVertex)));
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetFVF(kScreenVertexFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    // The two leading 9s are passed over by the start index. They point beyond the 8 vertices, so
    // they must not be read as corners.
    device->SetIndices(Indices({9, 9, 0, 1, 2, 3, 4, 5}));
    // Starts at the third index and adds the base vertex 2 to each: index 0 reads vertex 2, the
    // first corner of the red rectangle.
    ASSERT_EQ(device->DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 2, 0, 6, 2, 2), kGfxOk);
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(picture[0], kRed);
    EXPECT_EQ(picture[1], kRed);
    EXPECT_EQ(picture[2], kBlue);
}

// The texture is a single compressed block that covers its whole 4 by 4 level, filled through a
// lock.
TEST_F(GlDeviceTest, ADxt1TextureIsSampledFromItsBlocks)
{
    OpenDevice(4, 4);
    GfxTexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, GfxFormat::Dxt1, GfxPool::Managed, &texture), kGfxOk);
    Own(texture);
    GfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kGfxOk);
    // One block: colour 0 pure red (5:6:5), colour 1 pure blue; top two rows index 0, bottom two index 1.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
    std::memcpy(locked.bits, block, sizeof block);
    texture->UnlockRect(0);
    device->Clear(0, nullptr, kGfxClearZBuffer, 0, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetTexture(0, texture);
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    // The first pixel of the top row and the last of the bottom row, one from each colour of the
    // block.
    EXPECT_EQ(picture[0], kRed);
    EXPECT_EQ(picture[4 * 3 + 3], kBlue);
}

// Repeats one draw under unchanged state and watches the program cache.
TEST_F(GlDeviceTest, TheSameStateDrawsWithTheProgramItMadeFirst)
{
    OpenDevice(4, 4);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    device->SetRenderState(kGfxRsFogEnable, 1);
    device->SetRenderState(kGfxRsFogTableMode, 3);
    // A copy, not a reference: the counters go on changing while the draws below run.
    const GlStatistics before = backend->Statistics();
    for (int i = 0; i < 5; ++i)
        DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, kRed), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    const GlStatistics& after = backend->Statistics();
    // At most one miss: the first draw may have to make the program, or may find it made already.
    // The other four of the five must be hits.
    EXPECT_LE(after.programMisses - before.programMisses, 1u);
    EXPECT_GE(after.programHits - before.programHits, 4u);
    // A skipped draw could make the cache numbers look right while drawing nothing.
    EXPECT_EQ(after.skippedDraws, before.skippedDraws);
}
// Goes from 16 by 8 to 32 by 24, so a target or viewport left at the old size would cut off the
// rectangle.
TEST_F(GlDeviceTest, AfterAResetToALargerWindowTheWholeNewBackBufferIsDrawn)
{
    OpenDevice(16, 8);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    ASSERT_EQ(Picture().size(), 16u * 8u);

    // The window grew: a windowed reset takes its new client size.
    host.SetWindowClientSize(kGlTestWindow, 32, 24);
    // No back buffer size is given, which is what makes the reset take the window's new client
    // size.
    GfxPresentParameters params;
    params.windowed = true;
    params.deviceWindow = kGlTestWindow;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = GfxFormat::D24S8;
    ASSERT_EQ(device->Reset(&params), kGfxOk);
    EXPECT_EQ(device->PresentParameters().backBufferWidth, 32u);
    EXPECT_EQ(device->PresentParameters().backBufferHeight, 24u);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    // Beyond the old picture's right and bottom edges.
    DrawScreen(Rectangle(19.5f, 15.5f, 31.5f, 23.5f, kGreen), GfxPrimitiveType::TriangleList, 2);
    device->EndScene();
    const std::vector<uint32_t> picture = Picture();
    ASSERT_EQ(picture.size(), 32u * 24u);
    // Edges at 19.5 and 15.5 put the first green pixel at column 20, row 16, beyond the old
    // picture in both directions.
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            ASSERT_EQ(picture[y * 32 + x], x >= 20 && y >= 16 ? kGreen : kBlue) << x << ", " << y;
}

// A clear between draws must neither upload the target again nor lose what is on it.
TEST_F(GlDeviceTest, ClearsAreMadeOnTheMirrorAndReadBackWithWhatWasDrawn)
{
    OpenDevice(8, 8);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 7.5f, kRed), GfxPrimitiveType::TriangleList, 2); // the left half
    const uint64_t uploads = backend->Statistics().textureUploads;
    // A part of the target: the bottom right quarter, over what was drawn and what was cleared.
    const GfxRect corner{2, 4, 8, 8};
    // Covers columns 2 to 7 of rows 4 to 7: red is replaced in columns 2 and 3 and blue in columns
    // 4 to 7.
    device->Clear(1, &corner, kGfxClearTarget, kGreen, 1.0f, 0);
    device->EndScene();
    // An unchanged count shows that the clear was not made in memory and sent up as a texture.
    EXPECT_EQ(backend->Statistics().textureUploads, uploads);
    const std::vector<uint32_t> picture = Picture();
    ASSERT_EQ(picture.size(), 64u);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(picture[y * 8 + x], x >= 2 && y >= 4 ? kGreen : x < 4 ? kRed : kBlue) << x << ", " << y;
    // A whole clear with no draw after it is what the next picture shows.
    device->Clear(0, nullptr, kGfxClearTarget, kGreen, 1.0f, 0);
    for (const uint32_t pixel : Picture())
        ASSERT_EQ(pixel, kGreen);
}

// Clears depth through OpenGL and requires the very bytes that EncodeGfxDepth gives for the same
// value, so both ways of clearing round alike.
TEST_F(GlDeviceTest, ADepthClearOnTheMirrorHoldsTheLayersDepthValues)
{
    OpenDevice(4, 4);
    GfxSurface* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(4, 4, GfxFormat::D16Lockable, GfxMultisample::None, 0, false, &depth),
              kGfxOk);
    Own(depth);
    // Bound before the draw, so that the draw uses this surface and not the automatic depth
    // buffer.
    ASSERT_EQ(device->SetDepthStencilSurface(depth), kGfxOk);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    DrawScreen(Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, kRed), GfxPrimitiveType::TriangleList, 2); // makes the mirror
    device->EndScene();
    // Includes both ends and values that 16 bits can't hold exactly: 0.5 * 65535 = 32767.5 lies
    // between two steps, so the rounding has to agree.
    for (const float z : {0.0f, 1.0f / 3.0f, 0.5f, 0.99f, 0.999999f, 1.0f})
    {
        SCOPED_TRACE(z);
        // Read again on each pass, so every clear has to cause a read back of its own.
        const uint64_t readBacks = backend->Statistics().readBacks;
        device->Clear(0, nullptr, kGfxClearZBuffer, 0, z, 0);
        uint8_t expected[8] = {};
        ASSERT_TRUE(EncodeGfxDepth(GfxFormat::D16Lockable, z, 0, expected));
        GfxLockedRect locked;
        ASSERT_EQ(depth->LockRect(&locked, nullptr, kGfxLockReadOnly), kGfxOk);
        EXPECT_GT(backend->Statistics().readBacks, readBacks); // cleared by OpenGL, brought back
        // Two bytes for each pixel, with rows found by the pitch.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(locked.bits) + y * uint32_t(locked.pitch) + 2 * x,
                                      expected, 2),
                          0)
                    << x << ", " << y;
        depth->UnlockRect();
    }
}

// Counts the OpenGL calls of single draws, to prove that state already set is not sent again.
TEST_F(GlDeviceTest, ADrawWhoseStateDidNotChangeSendsOnlyTheDraw)
{
    OpenDevice(4, 4);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kBlue, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(kGfxRsLighting, 0);
    const std::vector<ScreenVertex> quad = Rectangle(-0.5f, -0.5f, 3.5f, 3.5f, kRed);
    GfxVertexBuffer* buffer = Vertices(quad.data(), uint32_t(quad.size() * sizeof(ScreenVertex)));
    // Format and stream are set once, outside the loop, so nothing changes between the repeated
    // draws.
    device->SetFVF(kScreenVertexFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    std::vector<uint64_t> calls;
    for (int i = 0; i < 4; ++i)
    {
        const uint64_t before = backend->Statistics().glCalls;
        ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 2), kGfxOk);
        calls.push_back(backend->Statistics().glCalls - before);
    }
    // A changed state is sent again: the colour write mask, then back.
    device->SetRenderState(kGfxRsColorWriteEnable, 0);
    // Taken after the render state is set, so the count holds what the draw itself sends.
    uint64_t before = backend->Statistics().glCalls;
    ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 2), kGfxOk);
    const uint64_t masked = backend->Statistics().glCalls - before;
    device->SetRenderState(kGfxRsColorWriteEnable, 0xF);
    before = backend->Statistics().glCalls;
    ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 2), kGfxOk);
    const uint64_t unmasked = backend->Statistics().glCalls - before;
    device->EndScene();
    // The first draw builds its program and sets the state; the later ones only draw.
    EXPECT_GT(calls[0], 10u);
    EXPECT_EQ(calls[1], 1u);
    EXPECT_EQ(calls[2], 1u);
    EXPECT_EQ(calls[3], 1u);
    // One call for the changed colour mask and one for the draw; restoring the mask costs the same
    // two.
    EXPECT_EQ(masked, 2u);
    EXPECT_EQ(unmasked, 2u);
    // The masked draw writes no colour, so red from the other draws remains.
    EXPECT_EQ(Picture()[0], kRed);
}
} // namespace
} // namespace Platform

namespace
{
// The sizes a run offers its options: the back end's own four without a display, else the display's, each
// in both display formats; a size without pixels is left out.
TEST(GlDisplayModes, TheFixedFourWithoutADisplayElseTheDisplaysOwnSizes)
{
    // The sizes put in are signed because a display may report nonsense such as -1; the expected
    // ones are unsigned like the mode's fields. An empty list stands for having no display.
    struct tCase
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> sizes;
        std::vector<std::pair<uint32_t, uint32_t>> offered;
    };
    const tCase cases[] = {
        {"no display", {}, {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}}},
        {"a display", {{2560, 1440}, {1024, 768}}, {{2560, 1440}, {1024, 768}}},
        {"a display with an empty mode", {{0, 0}, {1024, 768}, {640, -1}}, {{1024, 768}}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::GfxProfile profile = Platform::GfxProfile::Default();
        Platform::SetProfileDisplayModes(profile, c.sizes);
        // Each offered size gives two modes, one for each format, and sizes left out give none.
        ASSERT_EQ(profile.modes.size(), 2 * c.offered.size());
        for (size_t i = 0; i < c.offered.size(); ++i)
            for (size_t f = 0; f < 2; ++f)
            {
                // The two formats of a size stand next to each other and the sizes keep their
                // order: size 1 with the second format is mode 2 * 1 + 1 = 3.
                const Platform::GfxDisplayMode& mode = profile.modes[2 * i + f];
                EXPECT_EQ(mode.width, c.offered[i].first);
                EXPECT_EQ(mode.height, c.offered[i].second);
                EXPECT_EQ(mode.format, f == 0 ? Platform::GfxFormat::X8R8G8B8 : Platform::GfxFormat::R5G6B5);
            }
    }
}
} // namespace
