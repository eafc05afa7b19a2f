// cTTexture: a texture named by its image file (the name ends with a dot; the renderer appends the
// extension), or one filled from memory through its pixel array. The renderer loads and keeps the
// device's copy in its render item and fills in the size. Textures are indexed by their normalised file name,
// so one file gives one texture object whatever the case or slashes of the name asked for.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Runtime/String.h"
#include "Libs/Scene/TObject.h"

class cTTexture : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTTexture)

    // Asks the renderer to read the texture from its file.
    static constexpr uint32_t kRequestLoadFile = 2;

    // The texture of that file: found in the manager, else made, registered, named and asked to load.
    static tRefPtr<cTTexture> FindOrLoad(const cString& fileName);

    // "<cTTexture> Size: ... Width: ... Height: ... Name: ..." with the size in kilopixels.
    cString GetInfoText() override;

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }

    // The pixels of a texture filled from memory: width x height A8R8G8B8 values, rows top to bottom;
    // null for a texture read from a file.
    uint32_t* GetPixels() const { return m_Pixels.get(); }
    // The array's own size, which SetSize does not change: whoever reads the array goes by these.
    int32_t GetPixelsWidth() const { return m_Pixels ? m_PixelsWidth : 0; }
    int32_t GetPixelsHeight() const { return m_Pixels ? m_PixelsHeight : 0; }
    // A new pixel array of width x height values (all 0) in place of the old one; the size becomes
    // width x height. Null, with size 0 x 0, for a size that is not positive.
    uint32_t* AllocatePixels(int32_t width, int32_t height);
    void FreePixels() { m_Pixels.reset(); }

    // Set by the renderer when the texture was read from a bump-map file.
    uint32_t m_BumpMap = 0;
    // The renderer's own value.
    uint32_t m_RendererValue = 0;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::unique_ptr<uint32_t[]> m_Pixels;
    int32_t m_PixelsWidth = 0;
    int32_t m_PixelsHeight = 0;
};
