// The seam between the graphics layer and what shows its pixels. The layer keeps every resource's
// bytes, the device state, the pool rules, the faults and the call log; a back end only mirrors the
// bytes it is told about, draws what it is handed and shows the back buffer. The headless back end
// does nothing; a back end that draws elsewhere (OpenGL) brings its pixels into a surface's bytes
// when ReadBack asks for them.
#pragma once

#include "Platform/Gfx/GfxDevice.h"

namespace Platform
{
class GfxBackend
{
  public:
    virtual ~GfxBackend() = default;

    // The device's swap chain is made (creation) or made again (reset); a failure refuses it.
    virtual GfxResult OpenSwapChain(const GfxPresentParameters& params) = 0;
    virtual void CloseSwapChain() = 0;
    // The layer is about to read a render target's bytes (lock, copy, present, screenshot).
    virtual void ReadBack(GfxSurface& surface) = 0;
    // The layer changed a resource's bytes (unlock, clear, copy).
    virtual void ContentsChanged(GfxResource& resource) = 0;
    // The layer is to fill an area of a surface with one pixel value (little-endian, every bit of it: a
    // clear). A back end that fills its mirror instead says so; its mirror then holds the newer pixels,
    // brought back by ReadBack as after a draw, and the bytes are not written. Otherwise the layer fills
    // the bytes and reports ContentsChanged.
    virtual bool Filled(GfxSurface&, const GfxRect&, uint64_t) { return false; }
    // The layer is to copy a rectangle of one surface into one of another (StretchRect, already checked;
    // a scaled copy without filtering takes source pixel left + x * width / target width). A back end
    // that copies its mirrors pixel for pixel the same says so; the target's mirror is then the newer side.
    virtual bool Copied(GfxSurface&, const GfxRect&, GfxSurface&, const GfxRect&, GfxTextureFilter) { return false; }
    virtual void ResourceDestroyed(GfxResource& resource) = 0;
    virtual void Draw(const GfxDeviceState& state, const GfxDrawCall& call) = 0;
    virtual void Present(GfxSurface& backBuffer) = 0;
    // The layer is about to present the back buffer and keep it as the front buffer. A back end whose
    // mirror holds the newer pixels may keep a copy of them itself and say so: the pixels then come back
    // only through ReadFront, when something reads the front buffer. Otherwise the layer reads the back
    // buffer back and copies its bytes.
    virtual bool KeptFront(GfxSurface&) { return false; }
    // The front buffer kept at the last present into bytes laid out as the back buffer's; false when it
    // is gone.
    virtual bool ReadFront(GfxSurface&, uint8_t*) { return false; }
};

class HeadlessGfxBackend final : public GfxBackend
{
  public:
    GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
    void CloseSwapChain() override {}
    void ReadBack(GfxSurface&) override {}
    void ContentsChanged(GfxResource&) override {}
    void ResourceDestroyed(GfxResource&) override {}
    void Draw(const GfxDeviceState&, const GfxDrawCall&) override {}
    void Present(GfxSurface&) override {}
};
} // namespace Platform
