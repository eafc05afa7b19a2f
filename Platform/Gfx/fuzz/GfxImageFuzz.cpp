// libFuzzer target of the image reader: any bytes go through the header reading, the decoding of every
// level, the pixel conversion of each level and the DDS writing; a refusal is a result code, never a fault.
// The same bytes go through the TGA codec in both row orders (the texture loader's and the terrain's), and
// what it decodes is written again and must read back as it was. Last, the bytes make a texture on the
// headless device, as the renderer's texture loader makes one.
// Built with clang -fsanitize=fuzzer against PlatformGfx by the fuzzing set-up; seeds lie in corpus/GfxImageFuzz/.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/GfxImageDds.h"
#include "Platform/Gfx/GfxTga.h"

namespace
{
constexpr uintptr_t kFuzzWindow = 0x1234;

// One headless device for the process, kept to its end with what made it.
struct HeadlessGfx
{
    Platform::GfxHost host;
    Platform::GfxSystem* system = nullptr;
    Platform::GfxDevice* device = nullptr;
};

Platform::GfxDevice* HeadlessDevice()
{
    static HeadlessGfx* gfx = [] {
        auto* made = new HeadlessGfx;
        made->host.EnableCallLog(false);
        made->host.SetWindowClientSize(kFuzzWindow, 64, 64);
        made->system = Platform::CreateGfxSystem();
        Platform::GfxPresentParameters params;
        params.backBufferFormat = Platform::GfxFormat::X8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kFuzzWindow;
        if (made->system != nullptr &&
            !Platform::GfxSucceeded(made->system->CreateDevice(0, kFuzzWindow, Platform::kGfxCreateHardwareVertexProcessing,
                                                               &params, &made->device)))
            made->device = nullptr;
        return made;
    }();
    return gfx->device;
}

void FuzzTexture(const uint8_t* data, size_t size)
{
    Platform::GfxDevice* device = HeadlessDevice();
    if (device == nullptr)
        return;
    Platform::GfxTexture* texture = nullptr;
    if (Platform::GfxSucceeded(Platform::CreateTextureFromMemory(
            *device, data, size, 0, 0, 0, 0, Platform::GfxFormat::Unknown, Platform::GfxPool::Managed,
            Platform::GfxImageFilter::Default, nullptr, &texture)) &&
        texture != nullptr)
        texture->Release();
}

void FuzzTga(const uint8_t* data, size_t size)
{
    for (Platform::TgaRowOrder order : {Platform::TgaRowOrder::FromHeader, Platform::TgaRowOrder::BottomUp})
    {
        Platform::TgaImage image;
        if (!Platform::DecodeTga(data, size, order, image))
            continue;
        if (image.argb.size() != size_t(image.width) * image.height)
            std::abort();
        const std::vector<uint8_t> file =
            Platform::EncodeTga(image.argb.data(), uint16_t(image.width), uint16_t(image.height), 32);
        Platform::TgaImage again;
        if (!Platform::DecodeTga(file.data(), file.size(), Platform::TgaRowOrder::FromHeader, again) ||
            again.argb != image.argb)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTga(data, size);
    FuzzTexture(data, size);
    Platform::GfxImageInfo info;
    Platform::GetImageInfoFromMemory(data, size, &info);
    Platform::GfxImageData image;
    if (!Platform::GfxSucceeded(Platform::DecodeImage(data, size, &image)))
        return 0;
    for (size_t i = 0; i < image.levels.size(); ++i)
    {
        const uint32_t width = image.info.width >> i ? image.info.width >> i : 1;
        const uint32_t height = image.info.height >> i ? image.info.height >> i : 1;
        std::vector<uint32_t> argb;
        Platform::DecodeLevelPixels(image.info.format, image.levels[i].data(),
                                    Platform::GfxRowPitch(image.info.format, width), width, height, argb);
    }
    std::vector<uint8_t> file;
    Platform::EncodeDds(image, file);
    return 0;
}
