/*
 * Looks textures up by file name or starts loading new ones, and manages the optional in-memory
 * pixel array, whose dimensions are kept apart from the texture's reported size.
 */
#include "Libs/Scene/TTexture.h"

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"

QV_DEFINE_DESCRIPTOR(cTTexture, cTObject, NotCreatable)

tRefPtr<cTTexture> cTTexture::FindOrLoad(const cString& fileName)
{
    cTObjectManager* manager = g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr;
    if (manager != nullptr)
    {
        tRefPtr<cTObject> found = manager->Find(GetClassDescriptor(), fileName);
        if (auto* texture = dynamic_cast<cTTexture*>(found.Get()))
            return texture;
    }
    tRefPtr<cTTexture> texture = new cTTexture();
    texture->Register();
    texture->SetName(fileName);
    texture->RequestLoad(kRequestLoadFile);
    return texture;
}

cString cTTexture::GetInfoText()
{
    // Multiplied in 64 bits so that large sizes do not overflow; the division truncates, so 256 x
    // 128 gives 32 and fewer than 1024 pixels give 0.
    const int64_t size = int64_t(m_Width) * int64_t(m_Height) / 1024;
    cString text;
    text.Format("<cTTexture> Size: %4d Width:%4d  Height:%4d Name: %-50s ", int32_t(size), m_Width, m_Height,
                GetName().GetText());
    return text;
}

uint32_t* cTTexture::AllocatePixels(int32_t width, int32_t height)
{
    // Pointers from an earlier GetPixels end here, even when the new size is refused.
    m_Pixels.reset();
    if (width <= 0 || height <= 0)
    {
        SetSize(0, 0);
        return nullptr;
    }
    SetSize(width, height);
    m_Pixels.reset(new uint32_t[size_t(width) * size_t(height)]());
    m_PixelsWidth = width;
    m_PixelsHeight = height;
    return m_Pixels.get();
}
