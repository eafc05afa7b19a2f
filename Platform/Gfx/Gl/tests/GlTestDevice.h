// One OpenGL back end for the whole test program (one EGL context per process) and a device on it.
// Tests that need it skip when this machine cannot make the context.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"

namespace Platform
{
// Lets tests draw through a real device and compare the resulting pixels. The GL back end is made
// once and shared, while each test gets its own host, system and device. SetUp attaches the back
// end to the host, and a test then calls OpenDevice before using the resource and drawing helpers.
// Picture presents the frame and reads it back through a system-memory surface. Resources made by
// the helpers collect in one list, which TearDown releases.
constexpr uintptr_t kGlTestWindow = 0x4321;

// Null when no context can be made here.
inline GlBackend* SharedGlBackend()
{
    // Kept to the end of the process: the driver stays loaded, so what it holds stays reachable.
    static GlBackend* backend = [] {
        auto* instance = new GlBackend;
        std::string error;
        // A failed Open is remembered as null, because the static initialiser runs once: later
        // tests skip without trying again.
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}

// What the device's last Present showed, as 0xAARRGGBB, rows top first.
inline std::vector<uint32_t> FrontBufferPixels(GfxDevice& device)
{
    const GfxPresentParameters& params = device.PresentParameters();
    GfxSurface* surface = nullptr;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(params.backBufferWidth, params.backBufferHeight, GfxFormat::A8R8G8B8,
                                                 GfxPool::SystemMemory, &surface),
              kGfxOk);
    std::vector<uint32_t> pixels(size_t(params.backBufferWidth) * params.backBufferHeight);
    // Without a surface the result is still full size, all zeros, so a caller can index it after
    // the recorded failure.
    if (!surface)
        return pixels;
    EXPECT_EQ(device.GetFrontBufferData(0, surface), kGfxOk);
    // Copies the surface as one block, which relies on rows of exactly width * 4 bytes with no
    // padding.
    std::memcpy(pixels.data(), surface->Bytes(), pixels.size() * 4);
    surface->Release();
    return pixels;
}

struct ScreenVertex
{
    // Field order must match kScreenVertexFvf: position at byte 0, colour at 16, u and v at 20,
    // giving a 28-byte stride.
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kScreenVertexFvf = 0x004 | 0x040 | 0x100; // position with 1 / w, diffuse, one set

class GlDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        backend = SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        host.SetBackend(backend);
        host.EnableCallLog(false);
    }

    void TearDown() override
    {
        // Runs after a skipped test too, hence the null checks below. Resources go first, then the
        // device that made them, then the system.
        for (GfxObject* object : owned)
            object->Release();
        if (device)
            device->Release();
        if (system)
            system->Release();
    }

    void OpenDevice(uint32_t width, uint32_t height)
    {
        // Must come before CreateDevice: the parameters below assign no back buffer size, so width
        // and height are passed on only through the host.
        host.SetWindowClientSize(kGlTestWindow, width, height);
        system = CreateGfxSystem();
        ASSERT_NE(system, nullptr);
        GfxPresentParameters params;
        params.backBufferFormat = GfxFormat::X8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kGlTestWindow;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = GfxFormat::D24S8;
        ASSERT_EQ(system->CreateDevice(0, kGlTestWindow, kGfxCreateHardwareVertexProcessing, &params, &device), kGfxOk);
    }

    template <typename T>
    T* Own(T* object)
    {
        // Takes over the caller's reference, so a test must not also release an object it hands
        // in.
        owned.push_back(object);
        return object;
    }

    GfxVertexBuffer* Vertices(const void* data, uint32_t bytes, uint32_t fvf = 0)
    {
        GfxVertexBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(bytes, kGfxUsageWriteOnly, fvf, GfxPool::Managed, &buffer), kGfxOk);
        void* target = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &target, 0), kGfxOk);
        std::memcpy(target, data, bytes);
        buffer->Unlock();
        return Own(buffer);
    }

    GfxIndexBuffer* Indices(const std::vector<uint16_t>& indices)
    {
        GfxIndexBuffer* buffer = nullptr;
        // Two bytes per index, matching Index16: six indices make a 12-byte buffer.
        const uint32_t bytes = uint32_t(indices.size() * 2);
        EXPECT_EQ(device->CreateIndexBuffer(bytes, kGfxUsageWriteOnly, GfxFormat::Index16, GfxPool::Managed, &buffer),
                  kGfxOk);
        void* target = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &target, 0), kGfxOk);
        std::memcpy(target, indices.data(), bytes);
        buffer->Unlock();
        return Own(buffer);
    }

    // A texture of A8R8G8B8 pixels, rows top first.
    GfxTexture* Texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
    {
        GfxTexture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &texture), kGfxOk);
        GfxLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kGfxOk);
        // Goes row by row because the pitch may exceed width * 4. At width 3, row 2 starts at
        // argb[6] and copies 12 bytes to offset 2 * pitch. argb needs width * height entries.
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch), &argb[y * width], width * 4);
        texture->UnlockRect(0);
        return Own(texture);
    }

    void DrawScreen(const std::vector<ScreenVertex>& vertices, GfxPrimitiveType type, uint32_t primitives)
    {
        // Each call makes a new buffer that lives until TearDown, so earlier draws keep their
        // data. The vertices must cover the primitive count: two triangles as a list need six.
        GfxVertexBuffer* buffer = Vertices(vertices.data(), uint32_t(vertices.size() * sizeof(ScreenVertex)));
        device->SetFVF(kScreenVertexFvf);
        device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
        ASSERT_EQ(device->DrawPrimitive(type, 0, primitives), kGfxOk);
    }

    // The presented picture as 0xAARRGGBB, rows top first.
    std::vector<uint32_t> Picture()
    {
        EXPECT_EQ(device->Present(), kGfxOk);
        return FrontBufferPixels(*device);
    }

    // As a member, it is destroyed only after TearDown has released the device and system.
    GfxHost host;
    GlBackend* backend = nullptr;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    std::vector<GfxObject*> owned;
};
} // namespace Platform
