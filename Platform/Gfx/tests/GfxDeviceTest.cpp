/*
 * Drives the graphics device through its own calls against a host object that stands in for
 * window, adapter and driver. The fixture announces a 2 x 2 window and makes the system; a test
 * then adjusts the profile, the window size or the back end where it needs to, and calls Open,
 * because these settings are meant to be in place when the device is made. Outcomes are read from
 * result codes, from surface bytes in memory and from the host's call log. Surfaces are tiny so
 * that expected bytes can be written out in full.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxBackend.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImageFile.h"
#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"

namespace Platform
{
namespace
{
// The number under which the host is told a client size and which the present parameters name
// again. No window is created here; the two uses just have to agree.
constexpr uintptr_t kWindow = 0x1234;

// Leaves the back buffer size unset, so the device takes it from the window's client size, 2 x 2
// unless a test changes it before Open.
GfxPresentParameters Windowed()
{
    GfxPresentParameters params;
    params.backBufferFormat = GfxFormat::A8R8G8B8;
    params.windowed = true;
    params.deviceWindow = kWindow;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = GfxFormat::D24S8;
    params.presentationInterval = kGfxPresentIntervalImmediate;
    return params;
}

class GfxDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.SetWindowClientSize(kWindow, 2, 2);
        system = CreateGfxSystem();
        ASSERT_NE(system, nullptr);
    }

    // A test that releases the device itself must set device to nullptr afterwards, or it would be
    // released a second time here.
    void TearDown() override
    {
        if (device)
            device->Release();
        system->Release();
    }

    // Takes the parameters by value, so sizes that CreateDevice writes back do not reach the
    // caller. A test that wants to see them calls CreateDevice directly.
    GfxResult Open(GfxPresentParameters params = Windowed())
    {
        return system->CreateDevice(0, kWindow, kGfxCreateHardwareVertexProcessing, &params, &device);
    }

    // As a fixture member the host is built before SetUp and destroyed after TearDown, so it
    // outlives the device and the system.
    GfxHost host;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
};

TEST_F(GfxDeviceTest, ListsModesPerFormatAndChecksFormatsAgainstTheProfile)
{
    host.Profile().modes = {{640, 480, 60, GfxFormat::X8R8G8B8},
                            {640, 480, 75, GfxFormat::X8R8G8B8},
                            {800, 600, 60, GfxFormat::R5G6B5},
                            {1024, 768, 60, GfxFormat::X8R8G8B8}};
    EXPECT_EQ(system->GetAdapterModeCount(0, GfxFormat::X8R8G8B8), 3u);
    EXPECT_EQ(system->GetAdapterModeCount(0, GfxFormat::R5G6B5), 1u);
    EXPECT_EQ(system->GetAdapterModeCount(1, GfxFormat::X8R8G8B8), 0u); // no second adapter
    GfxDisplayMode mode;
    // The index counts within the asked format: the R5G6B5 mode is skipped, so index 2 is the
    // fourth entry of the list, 1024 x 768. With three matching modes, index 3 is the first one
    // out of range.
    ASSERT_EQ(system->EnumAdapterModes(0, GfxFormat::X8R8G8B8, 2, &mode), kGfxOk);
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(system->EnumAdapterModes(0, GfxFormat::X8R8G8B8, 3, &mode), kGfxInvalidCall);
    EXPECT_EQ(system->EnumAdapterModes(1, GfxFormat::X8R8G8B8, 0, &mode), kGfxInvalidCall);

    // A card without depth textures but with floating-point render targets.
    host.Profile().formats = {{kGfxUsageRenderTarget, GfxResourceType::Texture, GfxFormat::R16F},
                              {0, GfxResourceType::Texture, GfxFormat::Dxt1}};
    // An entry with a usage also answers for the plain format: R16F is listed as a render target
    // and is accepted with usage 0. The reverse does not hold, so Dxt1, listed with usage 0, is
    // refused as a render target.
    struct Case
    {
        uint32_t usage;
        GfxFormat format;
        GfxResult expected;
    } const cases[] = {
        {kGfxUsageDepthStencil, GfxFormat::D16, kGfxNotAvailable},
        {kGfxUsageRenderTarget, GfxFormat::R16F, kGfxOk},
        {0, GfxFormat::R16F, kGfxOk},
        {0, GfxFormat::Dxt1, kGfxOk},
        {0, GfxFormat::Dxt5, kGfxNotAvailable},
        {kGfxUsageRenderTarget, GfxFormat::Dxt1, kGfxNotAvailable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system->CheckDeviceFormat(0, GfxFormat::X8R8G8B8, c.usage, GfxResourceType::Texture, c.format),
                  c.expected)
            << uint32_t(c.format);

    // Multisampling is listed per format. D24S8 reports its 4 quality levels, while A8R8G8B8 has
    // no entry and is not available.
    host.Profile().multisample = {{GfxFormat::D24S8, GfxMultisample::NonMaskable, 4}};
    uint32_t levels = 0;
    EXPECT_EQ(system->CheckDeviceMultiSampleType(0, GfxFormat::D24S8, true, GfxMultisample::NonMaskable, &levels),
              kGfxOk);
    EXPECT_EQ(levels, 4u);
    EXPECT_EQ(system->CheckDeviceMultiSampleType(0, GfxFormat::A8R8G8B8, true, GfxMultisample::NonMaskable, &levels),
              kGfxNotAvailable);
}

TEST_F(GfxDeviceTest, CreatesWindowedAndFullScreenDevicesFromThePresentParameters)
{
    GfxPresentParameters params = Windowed();
    // Called directly and not through Open, because the sizes written back into params are what is
    // checked next.
    ASSERT_EQ(system->CreateDevice(0, kWindow, kGfxCreateHardwareVertexProcessing, &params, &device), kGfxOk);
    EXPECT_EQ(params.backBufferWidth, 2u); // the window's client size, written back
    EXPECT_EQ(params.backBufferHeight, 2u);
    GfxViewport viewport;
    ASSERT_EQ(device->GetViewport(&viewport), kGfxOk);
    EXPECT_EQ(viewport.width, 2u);
    // The first device has to go before Open stores another pointer in the same member, or its
    // reference would be lost.
    device->Release();
    device = nullptr;

    GfxPresentParameters full = Windowed();
    full.windowed = false;
    full.backBufferFormat = GfxFormat::X8R8G8B8;
    full.backBufferWidth = 1024;
    full.backBufferHeight = 768;
    full.fullScreenRefreshRate = 85; // not a listed rate
    EXPECT_EQ(Open(full), kGfxInvalidCall);
    EXPECT_EQ(device, nullptr);
    // Size and format are the same in both attempts, so the refresh rate alone decides between
    // refusal and success.
    full.fullScreenRefreshRate = 75;
    EXPECT_EQ(Open(full), kGfxOk);
}

TEST_F(GfxDeviceTest, InjectedCreationFailuresHitTheNthAttempt)
{
    // Attempts are counted from this call on, so 1 means the very next CreateDevice. One failure
    // is scripted, and the second Open goes through.
    host.FailOperation(GfxOperation::CreateDevice, 1, kGfxNotAvailable);
    EXPECT_EQ(Open(), kGfxNotAvailable);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(Open(), kGfxOk);

    // Starts at the second attempt and lasts for two, so four creations give success, failure,
    // failure, success.
    host.FailOperation(GfxOperation::CreateVertexBuffer, 2, kGfxOutOfMemory, 2);
    std::vector<GfxResult> results;
    for (int i = 0; i < 4; ++i)
    {
        GfxVertexBuffer* buffer = nullptr;
        results.push_back(device->CreateVertexBuffer(64, 0, 0, GfxPool::Managed, &buffer));
        if (buffer)
            buffer->Release();
    }
    EXPECT_EQ(results, (std::vector<GfxResult>{kGfxOk, kGfxOutOfMemory, kGfxOutOfMemory, kGfxOk}));
}

TEST_F(GfxDeviceTest, VideoMemoryBoundsDefaultPoolCreation)
{
    host.Profile().videoMemoryBytes = 80ull << 20;
    ASSERT_EQ(Open(), kGfxOk);
    std::vector<GfxSurface*> probes;
    GfxSurface* surface = nullptr;
    // One target takes 2048 * 2048 * 4 bytes = 16 MB. Five fill the 80 MB of the profile and the
    // sixth is refused, which ends the loop; the budget must therefore be finite for the loop to
    // stop.
    while (GfxSucceeded(
        device->CreateRenderTarget(2048, 2048, GfxFormat::X8R8G8B8, GfxMultisample::None, 0, false, &surface)))
        probes.push_back(surface);
    EXPECT_EQ(probes.size(), 5u); // 16 MB each
    EXPECT_EQ(host.LastCall("CreateRenderTarget")->result, kGfxOutOfVideoMemory);
    EXPECT_EQ(device->GetAvailableTextureMem(), 0u);
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Default), 5);
    for (GfxSurface* probe : probes)
        probe->Release();
    // The whole 80 MB is back although the device still has its back buffer and depth surface.
    // Those two are neither charged to the budget nor counted as live resources.
    EXPECT_EQ(device->GetAvailableTextureMem(), 80u << 20);
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Default), 0);
}

TEST_F(GfxDeviceTest, ResetFailsWhileDefaultPoolResourcesLive)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxPresentParameters params = Windowed();
    GfxTexture* managed = nullptr;
    GfxIndexBuffer* quads = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &managed), kGfxOk);
    ASSERT_EQ(device->CreateIndexBuffer(12, kGfxUsageWriteOnly, GfxFormat::Index16, GfxPool::Default, &quads), kGfxOk);
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Default), 1);
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Managed), 1);

    // The device keeps a bound buffer alive after the caller let go of it.
    ASSERT_EQ(device->SetIndices(quads), kGfxOk);
    // The count of 1 left over is the device's own reference from SetIndices. The pointer stays
    // usable just as long as that binding does.
    EXPECT_EQ(quads->Release(), 1u);
    EXPECT_EQ(device->Reset(&params), kGfxInvalidCall);
    EXPECT_EQ(host.LastCall("Reset")->arguments, "0x0 windowed, format 21, live default 1, swap chain held 0");
    // A failed reset leaves the device lost until a reset succeeds.
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDeviceNotReset);
    // Two answers for one state: the poll says that a reset is possible, while Present keeps
    // reporting the loss until the reset has succeeded.
    EXPECT_EQ(device->Present(), kGfxDeviceLost);

    // Unbinding drops the last reference, which frees the buffer and takes the live count from 1
    // to 0.
    ASSERT_EQ(device->SetIndices(nullptr), kGfxOk);
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Default), 0);
    // Holding the back buffer blocks the reset as well.
    GfxSurface* backBuffer = nullptr;
    // The call hands out a reference of its own. Swap-chain surfaces are not part of the live
    // count, which is 0 here, so the device has to check for held ones separately.
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), kGfxOk);
    EXPECT_EQ(device->Reset(&params), kGfxInvalidCall);
    backBuffer->Release();

    EXPECT_EQ(device->Reset(&params), kGfxOk);
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxOk);
    EXPECT_EQ(device->Present(), kGfxOk);
    // Managed resources survive.
    GfxLockedRect locked;
    // A lock that succeeds shows that the managed texture is still usable after the failed resets
    // and the good one.
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), kGfxOk);
    EXPECT_EQ(managed->UnlockRect(0), kGfxOk);
    managed->Release();
}

TEST_F(GfxDeviceTest, DeviceLostAtPresentFollowsTheScriptedCooperativeLevels)
{
    ASSERT_EQ(Open(), kGfxOk);
    // The count starts here: the first Present succeeds and the second one loses the device.
    host.LoseDeviceAtPresent(2);
    // One answer is used up per TestCooperativeLevel call. Present and Reset take none, which is
    // why the three polls below see lost, lost and not reset in that order, whatever is called
    // between them.
    host.ScriptCooperativeLevel({kGfxDeviceLost, kGfxDeviceLost, kGfxDeviceNotReset});
    GfxPresentParameters params = Windowed();

    EXPECT_EQ(device->Present(), kGfxOk);
    EXPECT_EQ(device->Present(), kGfxDeviceLost);
    EXPECT_TRUE(device->IsLost());
    EXPECT_EQ(device->Present(), kGfxDeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDeviceLost);
    // Reset is refused until a poll has answered kGfxDeviceNotReset. A caller therefore has to
    // poll first and reset after that answer.
    EXPECT_EQ(device->Reset(&params), kGfxDeviceLost); // not resettable yet
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDeviceNotReset);
    EXPECT_EQ(device->Reset(&params), kGfxOk);
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxOk);
    EXPECT_EQ(device->Present(), kGfxOk);

    // Without a script the loss is over at the first poll.
    host.LoseDeviceAtPresent(1);
    EXPECT_EQ(device->Present(), kGfxDeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDeviceNotReset);
    // Answers the device never gives otherwise come through as scripted.
    host.ScriptCooperativeLevel({kGfxDriverInternalError});
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDriverInternalError);
    // The scripted answer was used once. The device has not been reset since its last loss, so the
    // poll falls back to kGfxDeviceNotReset.
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxDeviceNotReset);
}

TEST_F(GfxDeviceTest, LocksStayInsideTheirResource)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxVertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, kGfxUsageDynamic | kGfxUsageWriteOnly, 0, GfxPool::Default, &buffer),
              kGfxOk);
    // Size 0 means everything from the offset to the end, so 60+0 is valid, but 64+0 starts at the
    // end of the 64 bytes and is refused. In the last case 0xFFFFFFF0 + 32 wraps to 16 in 32 bits,
    // so a range check that simply adds the two would let it through.
    struct Case
    {
        uint32_t offset;
        uint32_t size;
        GfxResult expected;
    } const cases[] = {
        {0, 0, kGfxOk},      {0, 64, kGfxOk},          {60, 4, kGfxOk},          {60, 0, kGfxOk},
        {60, 5, kGfxInvalidCall}, {64, 0, kGfxInvalidCall}, {0xFFFFFFF0u, 32, kGfxInvalidCall},
    };
    for (const Case& c : cases)
    {
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, kGfxLockNoOverwrite), c.expected) << c.offset << "+" << c.size;
        if (GfxSucceeded(c.expected))
        {
            EXPECT_EQ(data, buffer->Bytes() + c.offset);
            EXPECT_EQ(buffer->Unlock(), kGfxOk);
        }
        else
            EXPECT_EQ(data, nullptr);
    }
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, kGfxLockDiscard), kGfxOk);
    EXPECT_EQ(buffer->LastLockFlags(), kGfxLockDiscard);
    // A second lock is refused while the first is open, even with no flags. The refused attempt
    // does not count, so one Unlock closes the buffer and the next finds nothing to unlock.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), kGfxInvalidCall); // already locked
    EXPECT_EQ(buffer->Unlock(), kGfxOk);
    EXPECT_EQ(buffer->Unlock(), kGfxInvalidCall);
    buffer->Release();

    GfxTexture* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &texture), kGfxInvalidCall);
    // An 8 x 8 texture has four levels, 8, 4, 2 and 1, so asking for five is refused.
    EXPECT_EQ(device->CreateTexture(8, 8, 5, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &texture), kGfxInvalidCall);
    ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, GfxFormat::Dxt1, GfxPool::Managed, &texture), kGfxOk);
    ASSERT_EQ(texture->GetLevelCount(), 4u); // 8x4, 4x2, 2x1, 1x1
    GfxSurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), kGfxOk);
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(texture->GetLevelDesc(4, &desc), kGfxInvalidCall);
    // Dxt1 stores 4 x 4 pixels in 8 bytes, and a level smaller than a block still takes a whole
    // one.
    EXPECT_EQ(texture->Level(3)->ByteCount(), 8u); // one compressed block
    GfxLockedRect locked;
    // The rectangle covers the second of the two blocks in the only block row. The pitch is that
    // of the whole level, 2 * 8 = 16 bytes, and the returned pointer is one block, 8 bytes, into
    // it.
    const GfxRect inside{4, 0, 8, 4};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), kGfxOk);
    EXPECT_EQ(locked.pitch, 16);
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits), texture->Level(0)->Bytes() + 8);
    EXPECT_EQ(texture->UnlockRect(0), kGfxOk);
    // In order: past the right edge, not on block borders, empty in height, and starting left of
    // the surface.
    const GfxRect badRects[] = {{0, 0, 9, 4}, {2, 0, 6, 4}, {4, 4, 8, 4}, {-4, 0, 4, 4}};
    for (const GfxRect& rect : badRects)
        EXPECT_EQ(texture->LockRect(0, &locked, &rect, 0), kGfxInvalidCall) << rect.left << "," << rect.right;
    EXPECT_EQ(texture->LockRect(4, &locked, nullptr, 0), kGfxInvalidCall);
    texture->Release();

    // Render targets made not lockable, and default-pool textures, refuse locks.
    GfxSurface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(4, 4, GfxFormat::X8R8G8B8, GfxMultisample::None, 0, false, &target), kGfxOk);
    EXPECT_EQ(target->LockRect(&locked, nullptr, 0), kGfxInvalidCall);
    target->Release();
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Default, &texture), kGfxOk);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kGfxInvalidCall);
    texture->Release();
}

TEST_F(GfxDeviceTest, ClearFillsTargetAndDepthWithinTheViewport)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxSurface* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), kGfxOk);
    ASSERT_EQ(device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer | kGfxClearStencil, 0xFF102030u, 1.0f, 0x5A),
              kGfxOk);
    // Clears the stencil alone. In D24S8 the stencil is the lowest byte and the depth the upper 24
    // bits, so the pixel must read 07 and then three bytes of FF, the depth 1.0 from the clear
    // before.
    EXPECT_EQ(device->Clear(0, nullptr, kGfxClearStencil, 0, 1.0f, 0x07), kGfxOk); // keeps the depth
    const uint8_t expectedDepth[] = {0x07, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(depth->Bytes() + 4, expectedDepth, 4), 0);
    depth->Release();

    // The viewport covers the right column of the 2 x 2 target and the rectangle below its bottom
    // row. A clear fills where the two overlap, here the one pixel (1, 1).
    GfxViewport right{1, 0, 1, 2, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(right), kGfxOk);
    const GfxRect bottom{0, 1, 2, 2};
    ASSERT_EQ(device->Clear(1, &bottom, kGfxClearTarget, 0x80FF0000u, 1.0f, 0), kGfxOk);
    // A count of 1 without rectangles is refused, and so is a depth outside 0 to 1 even when just
    // the colour is to be cleared.
    EXPECT_EQ(device->Clear(1, nullptr, kGfxClearTarget, 0, 1.0f, 0), kGfxInvalidCall);
    EXPECT_EQ(device->Clear(0, nullptr, kGfxClearTarget, 0, 1.5f, 0), kGfxInvalidCall);
    // Starting at x = 1, a width of 2 would end at 3 in a target 2 wide.
    right.width = 2; // past the target
    EXPECT_EQ(device->SetViewport(right), kGfxInvalidCall);

    GfxSurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), kGfxOk);
    // Rows of blue, green, red, alpha; only the bottom right pixel is red.
    const uint8_t expected[] = {0x30, 0x20, 0x10, 0xFF, 0x30, 0x20, 0x10, 0xFF,
                                0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0xFF, 0x80};
    ASSERT_EQ(back->ByteCount(), sizeof expected);
    EXPECT_EQ(std::memcmp(back->Bytes(), expected, sizeof expected), 0);
    back->Release();
}

// The pixel (x, y) of a 32-bit surface as ARGB.
uint32_t PixelAt(GfxSurface& surface, uint32_t x, uint32_t y)
{
    // Builds the value by shifts from the lowest byte up, so the result does not depend on the
    // machine's byte order. Works for D24S8 as well, where the stencil ends up in the low byte.
    uint32_t value = 0;
    const uint8_t* pixel = surface.Bytes() + size_t(y) * surface.Pitch() + size_t(x) * 4;
    for (uint32_t i = 0; i < 4; ++i)
        value |= uint32_t(pixel[i]) << (8 * i);
    return value;
}

TEST_F(GfxDeviceTest, ClearOfARectInsideAWideTargetFillsExactlyThatRect)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxSurface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(7, 3, GfxFormat::A8R8G8B8, GfxMultisample::None, 0, false, &target), kGfxOk);
    ASSERT_EQ(device->SetRenderTarget(0, target), kGfxOk);
    ASSERT_EQ(device->Clear(0, nullptr, kGfxClearTarget, 0xFFFFFFFFu, 1.0f, 0), kGfxOk);
    // An odd width and a colour whose bytes differ: the row pattern must not shift.
    const GfxRect rect{2, 1, 7, 3};
    ASSERT_EQ(device->Clear(1, &rect, kGfxClearTarget, 0x11223344u, 1.0f, 0), kGfxOk);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            EXPECT_EQ(PixelAt(*target, x, y), x >= 2 && y >= 1 ? 0x11223344u : 0xFFFFFFFFu) << x << "," << y;

    GfxSurface* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), kGfxOk);
    ASSERT_EQ(device->Clear(0, nullptr, kGfxClearZBuffer | kGfxClearStencil, 0, 1.0f, 0x5A), kGfxOk);
    ASSERT_EQ(device->Clear(0, nullptr, kGfxClearZBuffer, 0, 0.0f, 0), kGfxOk); // keeps the stencil
    // Depth 0.0 leaves the upper 24 bits zero and the stencil 0x5A from the clear before in the
    // low byte. Pixel (1, 1) is the last one of this 2 x 2 surface.
    EXPECT_EQ(PixelAt(*depth, 1, 1), 0x0000005Au);
    depth->Release();
    GfxSurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), kGfxOk);
    // Making the back buffer the target again drops the device's reference to the 7 x 3 surface,
    // so the Release at the end is its last.
    ASSERT_EQ(device->SetRenderTarget(0, back), kGfxOk);
    back->Release();
    target->Release();
}

TEST_F(GfxDeviceTest, StretchRectScalesByTheFilterItIsGiven)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxSurface* source = nullptr;
    GfxSurface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(2, 1, GfxFormat::A8R8G8B8, GfxMultisample::None, 0, false, &source), kGfxOk);
    ASSERT_EQ(device->CreateRenderTarget(1, 1, GfxFormat::A8R8G8B8, GfxMultisample::None, 0, false, &target), kGfxOk);
    GfxSurface* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), kGfxOk);
    ASSERT_EQ(device->SetRenderTarget(0, source), kGfxOk);
    const GfxRect left{0, 0, 1, 1};
    const GfxRect right{1, 0, 2, 1};
    // The two source pixels are painted by clears with rectangles, because the surface is created
    // not lockable.
    ASSERT_EQ(device->Clear(1, &left, kGfxClearTarget, 0x00000000u, 1.0f, 0), kGfxOk);
    ASSERT_EQ(device->Clear(1, &right, kGfxClearTarget, 0xFF804020u, 1.0f, 0), kGfxOk);
    ASSERT_EQ(device->SetRenderTarget(0, back), kGfxOk);
    back->Release();

    // Point and none take the nearest pixel, linear the mean of both (rounded half up).
    struct
    {
        GfxTextureFilter filter;
        GfxResult result;
        uint32_t pixel;
    } const cases[] = {{GfxTextureFilter::None, kGfxOk, 0x00000000u},
                       {GfxTextureFilter::Point, kGfxOk, 0x00000000u},
                       {GfxTextureFilter::Linear, kGfxOk, 0x80402010u},
                       {GfxTextureFilter::Anisotropic, kGfxInvalidCall, 0x12345678u}};
    for (const auto& test : cases)
    {
        const GfxRect whole{0, 0, 1, 1};
        ASSERT_EQ(device->SetRenderTarget(0, target), kGfxOk);
        // Refills the target with a marker colour before each case. A refused stretch must leave
        // it as it is, and a copy that did nothing would not go unnoticed.
        ASSERT_EQ(device->Clear(1, &whole, kGfxClearTarget, 0x12345678u, 1.0f, 0), kGfxOk);
        EXPECT_EQ(device->StretchRect(source, nullptr, target, nullptr, test.filter), test.result);
        EXPECT_EQ(PixelAt(*target, 0, 0), test.pixel) << uint32_t(test.filter);
    }
    // The same size is an exact copy whatever the filter.
    const GfxRect one{1, 0, 2, 1};
    EXPECT_EQ(device->StretchRect(source, &one, target, nullptr, GfxTextureFilter::Linear), kGfxOk);
    EXPECT_EQ(PixelAt(*target, 0, 0), 0xFF804020u);
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), kGfxOk);
    ASSERT_EQ(device->SetRenderTarget(0, back), kGfxOk);
    back->Release();
    source->Release();
    target->Release();
}

TEST_F(GfxDeviceTest, ScreenshotOfTheFrontBufferIsWrittenAsBmp)
{
    ASSERT_EQ(Open(), kGfxOk);
    const GfxRect topLeft{0, 0, 1, 1};
    const GfxRect bottomRight{1, 1, 2, 2};
    // The screen gets red at the top left, 0x112233 at the bottom right and blue in the other two
    // pixels. Four pixels that are not symmetric reveal swapped rows, columns or channels in the
    // file.
    ASSERT_EQ(device->Clear(0, nullptr, kGfxClearTarget, 0xFF0000FFu, 1.0f, 0), kGfxOk);
    ASSERT_EQ(device->Clear(1, &topLeft, kGfxClearTarget, 0xFFFF0000u, 1.0f, 0), kGfxOk);
    ASSERT_EQ(device->Clear(1, &bottomRight, kGfxClearTarget, 0x00112233u, 1.0f, 0), kGfxOk);
    ASSERT_EQ(device->Present(), kGfxOk);
    // Drawing after the present does not reach the screen.
    ASSERT_EQ(device->Clear(0, nullptr, kGfxClearTarget, 0, 1.0f, 0), kGfxOk);

    GfxSurface* shot = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 2, GfxFormat::A8R8G8B8, GfxPool::Scratch, &shot), kGfxOk);
    ASSERT_EQ(device->GetFrontBufferData(0, shot), kGfxOk);
    TemporaryDirectory folder;
    const std::string path = folder.GetPath() + "/ScreenShot_000.bmp";
    ASSERT_EQ(SaveSurfaceToFile(path, GfxImageFileFormat::Bmp, shot, nullptr), kGfxOk);
    // Saving a surface as DDS is refused. It uses the same path, so the byte comparison below also
    // shows that the refusal left the finished BMP alone.
    EXPECT_EQ(SaveSurfaceToFile(path, GfxImageFileFormat::Dds, shot, nullptr), kGfxNotAvailable);
    shot->Release();

    // The file has 70 bytes: 54 of headers and 16 of pixels. A row of two 24-bit pixels takes 6
    // bytes and is padded to 8, rows run from bottom to top, and alpha is dropped, so 0x00112233
    // is stored as 33 22 11.
    const uint8_t expected[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // info header
        0xFF, 0x00, 0x00, 0x33, 0x22, 0x11, 0, 0,       // bottom row: blue, then the bottom right pixel
        0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0,       // top row: red, blue
    };
    FileStream file;
    ASSERT_TRUE(file.Open(path, FileAccess::Read));
    // The buffer is larger than the 70 bytes expected, so surplus data in the file would be read
    // and fail the comparison.
    std::vector<uint8_t> bytes(128);
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

TEST_F(GfxDeviceTest, FrontBufferCopyNeedsAMatchingMemorySurface)
{
    ASSERT_EQ(Open(), kGfxOk);
    // The first case matches the 2 x 2 A8R8G8B8 front buffer. Each of the others departs from what
    // is required in one way: the width, the format, or the pool, since a default-pool surface is
    // not memory the copy may go to.
    struct Case
    {
        uint32_t width;
        GfxFormat format;
        GfxPool pool;
        GfxResult expected;
    } const cases[] = {
        {2, GfxFormat::A8R8G8B8, GfxPool::SystemMemory, kGfxOk},
        {4, GfxFormat::A8R8G8B8, GfxPool::Scratch, kGfxInvalidCall},
        {2, GfxFormat::X8R8G8B8, GfxPool::Scratch, kGfxInvalidCall},
        {2, GfxFormat::A8R8G8B8, GfxPool::Default, kGfxInvalidCall},
    };
    for (const Case& c : cases)
    {
        GfxSurface* surface = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(c.width, 2, c.format, c.pool, &surface), kGfxOk);
        EXPECT_EQ(device->GetFrontBufferData(0, surface), c.expected) << c.width << " " << uint32_t(c.pool);
        surface->Release();
    }
    GfxSurface* surface = nullptr;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(0, 2, GfxFormat::A8R8G8B8, GfxPool::Scratch, &surface),
              kGfxInvalidCall);
    EXPECT_EQ(surface, nullptr);
}

TEST_F(GfxDeviceTest, CallLogRecordsEachCallWithItsArguments)
{
    ASSERT_EQ(Open(), kGfxOk);
    // Drops the records of the device creation, so that the indices into Calls() below start at
    // BeginScene.
    host.ClearCalls();
    device->BeginScene();
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->EndScene();
    // The second EndScene has no scene to end. It fails, yet it is recorded like the others, with
    // its result.
    device->EndScene();
    device->Present();
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"BeginScene", "Clear", "EndScene", "EndScene", "Present"}));
    const GfxCall& clear = host.Calls()[1];
    // Depth is logged in thousandths, so 1.0 shows as 1000/1000, and the flags 0x3 are target and
    // depth buffer together.
    EXPECT_EQ(clear.arguments, "count 0, flags 0x3, colour 0xff000000, z 1000/1000, stencil 0");
    EXPECT_EQ(host.Calls()[3].result, kGfxInvalidCall);
    EXPECT_EQ(host.CountCalls("EndScene"), 2);
    EXPECT_EQ(host.LastCall("Present")->arguments, "frame 1");
}

// The scissor rectangle is the device's to keep: inside the target or refused, the whole target again at
// a reset and at a new target, each setting a record of the call log, and a draw sees the one set.
TEST_F(GfxDeviceTest, TheScissorRectangleIsKeptCheckedAndRecorded)
{
    // Replaces the fixture's 2 x 2 size and has to come before Open, which takes the back buffer
    // size from it.
    host.SetWindowClientSize(kWindow, 64, 32);
    ASSERT_EQ(Open(), kGfxOk);
    GfxRect rect;
    ASSERT_EQ(device->GetScissorRect(&rect), kGfxOk);
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int32_t>{0, 0, 64, 32}));
    struct Case
    {
        GfxRect rect;
        GfxResult result;
    };
    const Case cases[] = {
        {{1, 2, 30, 20}, kGfxOk},
        {{0, 0, 64, 32}, kGfxOk},
        {{5, 5, 5, 5}, kGfxOk}, // empty: nothing is drawn
        {{-1, 0, 10, 10}, kGfxInvalidCall},
        {{0, 0, 65, 10}, kGfxInvalidCall},
        {{0, 0, 10, 33}, kGfxInvalidCall},
        {{10, 0, 9, 10}, kGfxInvalidCall},
        {{0, 10, 10, 9}, kGfxInvalidCall},
    };
    for (const Case& c : cases)
    {
        // Puts a known rectangle in place before each case. After a refusal the device must still
        // hold this one, not the refused one and not the whole target.
        ASSERT_EQ(device->SetScissorRect(GfxRect{7, 7, 9, 9}), kGfxOk);
        EXPECT_EQ(device->SetScissorRect(c.rect), c.result) << c.rect.left << " " << c.rect.top << " " << c.rect.right;
        const GfxRect kept = device->State().scissor;
        // One branch is a temporary, so the conditional yields a temporary copy in either case,
        // and binding it to the const reference keeps it alive to the end of the loop body.
        const GfxRect& expected = c.result == kGfxOk ? c.rect : GfxRect{7, 7, 9, 9};
        EXPECT_EQ((std::vector<int32_t>{kept.left, kept.top, kept.right, kept.bottom}),
                  (std::vector<int32_t>{expected.left, expected.top, expected.right, expected.bottom}));
    }
    ASSERT_EQ(device->SetScissorRect(GfxRect{1, 2, 30, 20}), kGfxOk);
    EXPECT_EQ(host.LastCall("SetScissorRect")->arguments, "1 2 30 20");
    // Switched on so that the check after the reset at the end can see it return to 0.
    EXPECT_EQ(device->SetRenderState(kGfxRsScissorTestEnable, 1), kGfxOk);

    GfxSurface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(16, 8, GfxFormat::A8R8G8B8, GfxMultisample::None, 0, false, &target), kGfxOk);
    ASSERT_EQ(device->SetRenderTarget(0, target), kGfxOk);
    // Setting the target replaced the rectangle 1 2 30 20 with the full 16 x 8. Without that, the
    // old one would reach past the new target.
    EXPECT_EQ(device->State().scissor.right, 16);
    EXPECT_EQ(device->State().scissor.bottom, 8);
    EXPECT_EQ(device->SetScissorRect(GfxRect{0, 0, 17, 8}), kGfxInvalidCall);
    GfxSurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), kGfxOk);
    device->SetRenderTarget(0, back);
    back->Release();
    target->Release();

    // A rectangle smaller than the target, so that its return to 64 x 32 can be put down to the
    // reset.
    ASSERT_EQ(device->SetScissorRect(GfxRect{1, 2, 3, 4}), kGfxOk);
    GfxPresentParameters params = Windowed();
    ASSERT_EQ(device->Reset(&params), kGfxOk);
    EXPECT_EQ(device->State().scissor.right, 64);
    EXPECT_EQ(device->State().scissor.bottom, 32);
    EXPECT_EQ(device->State().renderStates[kGfxRsScissorTestEnable], 0u);
}

TEST_F(GfxDeviceTest, ReferencesKeepObjectsAliveAsLongAsTheyAreHeld)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxTexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 3, kGfxUsageRenderTarget, GfxFormat::A8R8G8B8, GfxPool::Default, &texture),
              kGfxOk);
    GfxSurface* level = nullptr;
    // Level 1 of the 4 x 4 texture, 2 x 2 pixels. Level and texture share one count, so the
    // texture lives on through the level after its own pointer has been released.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), kGfxOk);
    EXPECT_EQ(texture->RefCount(), 2u); // a level counts on its texture
    EXPECT_EQ(texture->Release(), 1u);
    ASSERT_EQ(device->SetRenderTarget(0, level), kGfxOk);
    EXPECT_EQ(level->Release(), 1u); // the device holds it as its target
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Default), 1);
    GfxViewport viewport;
    // Setting a render target also sets the viewport to its size, here the 2 x 2 of the level.
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 2u);

    GfxSurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), kGfxOk);
    // Replacing the target drops the last reference to the level and so frees the whole texture.
    ASSERT_EQ(device->SetRenderTarget(0, back), kGfxOk);
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Default), 0);

    // A resource outliving its device still works and is freed by its last release.
    GfxVertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, GfxPool::Managed, &buffer), kGfxOk);
    // Returns 0 although buffer and back are still held. The device pointer must not be used from
    // here on, and it is cleared so that TearDown leaves it alone.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), kGfxOk);
    EXPECT_EQ(buffer->Unlock(), kGfxOk);
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(back->Release(), 0u); // the last object of the device: frees the device too
}

// What a pixel back end is told.
class RecordingBackend final : public GfxBackend
{
  public:
    GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
    void CloseSwapChain() override {}
    void ReadBack(GfxSurface&) override {}
    // Keeps the type and not the resource, so the list stays valid after a resource is gone.
    void ContentsChanged(GfxResource& resource) override { changed.push_back(resource.GetType()); }
    void ResourceDestroyed(GfxResource&) override { ++destroyed; }
    void Draw(const GfxDeviceState& state, const GfxDrawCall& call) override
    {
        drawnFrom = state.streams[0].buffer;
        draws.push_back(call);
    }
    void Present(GfxSurface&) override { ++presents; }

    std::vector<GfxResourceType> changed;
    std::vector<GfxDrawCall> draws;
    // The buffer bound to stream 0 at the last draw. It is compared by address and not read
    // through.
    const GfxVertexBuffer* drawnFrom = nullptr;
    int destroyed = 0;
    int presents = 0;
};

TEST_F(GfxDeviceTest, DrawsAreCheckedAgainstTheBoundBuffersAndReachTheBackend)
{
    RecordingBackend backend;
    // Set before Open, so the back end is known from the creation of the device. It is local to
    // the test while the device belongs to the fixture, so the device has to be released before
    // the test ends: destroying its resources still calls the back end.
    host.SetBackend(&backend);
    ASSERT_EQ(Open(), kGfxOk);
    GfxVertexBuffer* vertices = nullptr;
    GfxIndexBuffer* indices = nullptr;
    // Room for four vertices of 16 bytes and six 16-bit indices, which is exactly two triangles.
    // The draws below overstep one of these limits at a time.
    ASSERT_EQ(device->CreateVertexBuffer(4 * 16, kGfxUsageWriteOnly, 0, GfxPool::Managed, &vertices), kGfxOk);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, kGfxUsageWriteOnly, GfxFormat::Index16, GfxPool::Managed, &indices),
              kGfxOk);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), kGfxOk);
    ASSERT_EQ(indices->Unlock(), kGfxOk);
    // One lock and unlock gives one report. The vertex buffer is bound but not locked, and does
    // not show up.
    EXPECT_EQ(backend.changed, std::vector<GfxResourceType>{GfxResourceType::IndexBuffer});
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 16), kGfxOk);
    ASSERT_EQ(device->SetIndices(indices), kGfxOk);
    ASSERT_EQ(device->SetFVF(0x142), kGfxOk);

    const auto draw = [&](uint32_t vertexCount, uint32_t startIndex, uint32_t primitives) {
        return device->DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 0, vertexCount, startIndex, primitives);
    };
    EXPECT_EQ(draw(4, 0, 2), kGfxInvalidCall); // outside a scene
    ASSERT_EQ(device->BeginScene(), kGfxOk);
    EXPECT_EQ(draw(4, 0, 2), kGfxOk);
    // Two triangles read six indices, so starting at 3 would need nine where there are six.
    EXPECT_EQ(draw(4, 3, 2), kGfxInvalidCall); // past the indices
    EXPECT_EQ(draw(5, 0, 2), kGfxInvalidCall); // past the vertices
    EXPECT_EQ(draw(4, 0, 0), kGfxInvalidCall);
    // A strip of two triangles reads four vertices. From vertex 2 that is 2 to 5, past the last
    // one, 3; from vertex 0 it fits.
    EXPECT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, 2, 2), kGfxInvalidCall);
    EXPECT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2), kGfxOk);
    ASSERT_EQ(device->EndScene(), kGfxOk);
    // Of the seven draws tried, the two accepted ones arrive. Refused draws are stopped in the
    // device and the back end does not see them.
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_TRUE(backend.draws[0].indexed);
    EXPECT_EQ(backend.draws[0].primitiveCount, 2u);
    EXPECT_EQ(backend.drawnFrom, vertices);
    EXPECT_EQ(device->Present(), kGfxOk);
    EXPECT_EQ(backend.presents, 1);

    vertices->Release();
    indices->Release();
    EXPECT_EQ(backend.destroyed, 0); // still bound
    // Lets go of the two bindings and the swap chain while backend still exists, so that their
    // destruction can be counted.
    device->Release();
    device = nullptr;
    EXPECT_EQ(backend.destroyed, 4); // both buffers and the two swap-chain surfaces
}
TEST_F(GfxDeviceTest, IntegerAndBooleanShaderConstantsReachTheBackendInsideTheirSixteenRegisters)
{
    // Copies single constants out of the state during the draw, since the state is handed over by
    // reference and the checks run afterwards. The registers picked include 0 and 15, the two ends
    // of the range.
    struct ConstantBackend final : public GfxBackend
    {
        GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
        void CloseSwapChain() override {}
        void ReadBack(GfxSurface&) override {}
        void ContentsChanged(GfxResource&) override {}
        void ResourceDestroyed(GfxResource&) override {}
        void Draw(const GfxDeviceState& state, const GfxDrawCall&) override
        {
            std::memcpy(vertexInts, state.vertexIntConstants[15], sizeof vertexInts);
            pixelInt = state.pixelIntConstants[0][2];
            vertexBool = state.vertexBoolConstants[3];
            pixelBool = state.pixelBoolConstants[15];
        }
        void Present(GfxSurface&) override {}
        int32_t vertexInts[4] = {};
        int32_t pixelInt = 0, vertexBool = 0, pixelBool = 0;
    } backend;
    host.SetBackend(&backend);
    ASSERT_EQ(Open(), kGfxOk);
    const int32_t values[8] = {1, -2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(device->SetVertexShaderConstantI(15, values, 1), kGfxOk);
    // Two registers from 15 would need a register 16. The draw below still finds 1, -2, 3, 4 in
    // register 15, so a refused call writes nothing, not even the part that would fit.
    EXPECT_EQ(device->SetVertexShaderConstantI(15, values + 4, 2), kGfxInvalidCall); // past register 15
    EXPECT_EQ(device->SetPixelShaderConstantI(0, values, 2), kGfxOk);
    // An integer register takes four values but a boolean one takes a single value. It is passed
    // on as given: values[2] is 3 and the back end sees 3, not 1.
    EXPECT_EQ(device->SetVertexShaderConstantB(3, values + 2, 1), kGfxOk);
    EXPECT_EQ(device->SetPixelShaderConstantB(15, values + 4, 1), kGfxOk);
    EXPECT_EQ(device->SetPixelShaderConstantB(16, values, 1), kGfxInvalidCall);
    EXPECT_EQ(device->SetPixelShaderConstantB(0, nullptr, 1), kGfxInvalidCall);
    // The refused call was the last of its kind, so the log records refusals with their arguments
    // too.
    EXPECT_EQ(host.LastCall("SetVertexShaderConstantI")->arguments, "start 15, registers 2");
    GfxVertexBuffer* vertices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(3 * 16, kGfxUsageWriteOnly, 0, GfxPool::Managed, &vertices), kGfxOk);
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 16), kGfxOk);
    ASSERT_EQ(device->SetFVF(0x142), kGfxOk);
    ASSERT_EQ(device->BeginScene(), kGfxOk);
    ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 1), kGfxOk);
    device->EndScene();
    EXPECT_EQ(std::vector<int32_t>(backend.vertexInts, backend.vertexInts + 4), (std::vector<int32_t>{1, -2, 3, 4}));
    EXPECT_EQ(backend.pixelInt, 3);
    EXPECT_EQ(backend.vertexBool, 3);
    EXPECT_EQ(backend.pixelBool, 5);
    vertices->Release();
    // The device must go before the local back end does, for the same reason as in the previous
    // test.
    device->Release();
    device = nullptr;
}

TEST_F(GfxDeviceTest, ShadersAreCheckedWordByWordBeforeTheyAreMade)
{
    // With 96 constants the valid registers are c0 to c95. The limit is set before Open, and the
    // second shader below names c96, the first one beyond it.
    host.Profile().caps.maxVertexShaderConstants = 96;
    ASSERT_EQ(Open(), kGfxOk);
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(AssembleShader("vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\n", tokens, error)) << error;
    std::vector<uint8_t> bytes = ShaderTokenBytes(tokens);
    GfxShader* shader = nullptr;
    ASSERT_EQ(device->CreateVertexShader(bytes.data(), bytes.size(), &shader), kGfxOk);
    ASSERT_NE(shader, nullptr);
    shader->Release();

    // Version and end word stay intact; the instruction in between names a constant past this device's limit.
    ASSERT_TRUE(AssembleShader("vs_1_1\ndcl_position v0\nmov oPos, c96\n", tokens, error)) << error;
    bytes = ShaderTokenBytes(tokens);
    // A pointer that is not null and must not be followed. It makes visible that a failed creation
    // writes null instead of leaving the variable untouched.
    shader = reinterpret_cast<GfxShader*>(1);
    EXPECT_EQ(device->CreateVertexShader(bytes.data(), bytes.size(), &shader), kGfxInvalidCall);
    EXPECT_EQ(shader, nullptr);
}


TEST_F(GfxDeviceTest, NoOverwriteLocksMustMissWhatDrawsReadSinceTheLastDiscard)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxVertexBuffer* dynamic = nullptr;
    GfxVertexBuffer* managed = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16 * 24, kGfxUsageDynamic | kGfxUsageWriteOnly, 0, GfxPool::Default, &dynamic),
              kGfxOk);
    ASSERT_EQ(device->CreateVertexBuffer(16 * 24, kGfxUsageWriteOnly, 0, GfxPool::Managed, &managed), kGfxOk);
    void* data = nullptr;
    // Only dynamic buffers take the two hints.
    EXPECT_EQ(managed->Lock(0, 24, &data, kGfxLockDiscard), kGfxInvalidCall);
    EXPECT_EQ(managed->Lock(0, 24, &data, kGfxLockNoOverwrite), kGfxInvalidCall);
    // A discard declares the old contents dead, so this first fill starts with no range read by
    // draws.
    ASSERT_EQ(dynamic->Lock(0, 4 * 24, &data, kGfxLockDiscard), kGfxOk);
    ASSERT_EQ(dynamic->Unlock(), kGfxOk);

    ASSERT_EQ(device->SetStreamSource(0, dynamic, 0, 24), kGfxOk);
    ASSERT_EQ(device->SetFVF(0x142), kGfxOk);
    ASSERT_EQ(device->BeginScene(), kGfxOk);
    ASSERT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2), kGfxOk); // vertices 0 to 3
    // The buffer remembers which bytes draws have read. Two strip triangles use four vertices of
    // 24 bytes, so the range is 0 to 96.
    EXPECT_EQ(dynamic->ReadBegin(), 0u);
    EXPECT_EQ(dynamic->ReadEnd(), 4u * 24);
    // The first lock starts at byte 96, right where the range read ends, and is allowed. The
    // second covers bytes 72 to 96, the last vertex drawn, and the third the first vertex, so both
    // are refused.
    struct Case
    {
        uint32_t offset;
        uint32_t size;
        GfxResult expected;
    } const cases[] = {{4 * 24, 4 * 24, kGfxOk}, {3 * 24, 24, kGfxInvalidCall}, {0, 24, kGfxInvalidCall}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(dynamic->Lock(c.offset, c.size, &data, kGfxLockNoOverwrite), c.expected) << c.offset;
        if (GfxSucceeded(c.expected))
        {
            EXPECT_EQ(dynamic->Unlock(), kGfxOk);
        }
    }
    EXPECT_GT(host.CountCalls("LockVertexBuffer"), 0);
    // Holds because the last case of the table is a refused one, so the order of the cases matters
    // here.
    EXPECT_EQ(host.LastCall("LockVertexBuffer")->result, kGfxInvalidCall);
    // A discard starts over: the front may be written again.
    ASSERT_EQ(dynamic->Lock(0, 24, &data, kGfxLockDiscard), kGfxOk);
    ASSERT_EQ(dynamic->Unlock(), kGfxOk);
    // Bytes 24 to 48 were read by the draw above, but the discard emptied the range, so the lock
    // is allowed while the scene is still open.
    EXPECT_EQ(dynamic->Lock(24, 24, &data, kGfxLockNoOverwrite), kGfxOk);
    EXPECT_EQ(dynamic->Unlock(), kGfxOk);
    ASSERT_EQ(device->EndScene(), kGfxOk);
    dynamic->Release();
    managed->Release();
}

TEST_F(GfxDeviceTest, ADrawRefusesDeclarationElementsThatReachPastTheirStreamsVertex)
{
    ASSERT_EQ(Open(), kGfxOk);
    GfxVertexBuffer* vertices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * 24, kGfxUsageWriteOnly, 0, GfxPool::Managed, &vertices), kGfxOk);
    // Position (12 bytes) at 0, colour at 12, texture coordinates (8 bytes) at 16.
    const GfxVertexElement elements[] = {{0, 0, 2, 0, 0, 0}, {0, 12, 4, 0, 10, 0}, {0, 16, 1, 0, 5, 0},
                                         kGfxDeclarationEnd};
    GfxVertexDeclaration* declaration = nullptr;
    // The count of 4 includes the end marker.
    ASSERT_EQ(device->CreateVertexDeclaration(elements, 4, &declaration), kGfxOk);
    ASSERT_EQ(device->SetVertexDeclaration(declaration), kGfxOk);
    ASSERT_EQ(device->BeginScene(), kGfxOk);
    // Setting a stride of 20 is accepted on its own, because the check needs stream and
    // declaration together and so happens at the draw. The texture coordinates end at 16 + 8 = 24,
    // past 20. Four vertices at that stride take 80 of the 96 bytes, so the buffer size is not
    // what causes the refusal.
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 20), kGfxOk);
    EXPECT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2), kGfxInvalidCall);
    // At 24 the last element ends exactly at the end of the vertex, which is allowed.
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 24), kGfxOk);
    EXPECT_EQ(device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2), kGfxOk);
    ASSERT_EQ(device->EndScene(), kGfxOk);
    declaration->Release();
    vertices->Release();
}
} // namespace
} // namespace Platform
