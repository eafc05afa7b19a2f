// cTTexture: a texture named by its image file. It carries no pixels: the renderer loads and keeps
// them in its render item and fills in the size. Textures are indexed by their normalised file name,
// so one file gives one texture object whatever the case or slashes of the name asked for.
#pragma once

#include <cstdint>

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

    // The renderer's own values.
    uint32_t m_RendererValue = 0;
    uint32_t m_RendererValue2 = 0;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
