/*
 * Shows a film as a sprite inside a widget. Open gets a handle from the player, checks the
 * picture's size, has Place work out position and scale once, and builds texture, material and
 * sprite. Each Draw decodes into the texture's pixels and draws the sprite, until the player
 * reports the end and the end event fires. A non-null m_Movie is the shared mark that a film is
 * open.
 */
#include "Libs/Interface/VitrelMovie.h"

#include <algorithm>

#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/VideoPlayer.h"

namespace
{
constexpr uint32_t kRequestLoad = 1;
// A film's picture larger than this on a side is refused: its texture would not be made.
constexpr int32_t kMaxSide = 8192;

cVideoPlayer* g_Player = nullptr;

cVideoPlayer& Player()
{
    return g_Player != nullptr ? *g_Player : GetVideoPlayer();
}

tVec2 ReadPair(cInfSection& section, const char* key)
{
    // A missing key reads as zero, which for "Size" means the film's own size.
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr ? tVec2(entry->GetNumber(0), entry->GetNumber(1)) : tVec2::Zero;
}
} // namespace

void cVitrelMovie::SetPlayer(cVideoPlayer* player)
{
    // Swap players only while no film is open: Stop and Draw hand m_Movie to the player set at
    // that moment, not to the one that opened it.
    g_Player = player;
}

int32_t cVitrelMovie::PowerOfTwoAtLeast(int32_t size)
{
    // 640 gives 1024 and 512 stays 512. The bound at 2^30 ends the loop before the shift could
    // overflow.
    int32_t power = 1;
    while (power < size && power < (1 << 30))
        power <<= 1;
    return power;
}

cVitrelMovie::cVitrelMovie(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index), m_Position(ReadPair(section, "Pos")), m_Size(ReadPair(section, "Size"))
{
}

cVitrelMovie::~cVitrelMovie()
{
    Stop();
}

void cVitrelMovie::Stop()
{
    if (m_Movie != nullptr)
    {
        Player().Close(m_Movie);
        delete m_Movie;
        m_Movie = nullptr;
    }
    m_Sprite = nullptr;
    m_Texture = nullptr;
}

void cVitrelMovie::Place(int32_t mode, float w, float h)
{
    // Only a size of zero on both axes falls back to the film's own.
    tVec2 target = m_Size.x == 0.0f && m_Size.y == 0.0f ? tVec2(w, h) : m_Size;
    tVec2 base;
    switch (mode)
    {
    case 0: base = m_Position; break;
    case 2:
        // One factor for both axes keeps the proportions. Without a "Size", a 640 x 272 film gets
        // min(1.6, 2.82) = 1.6, so 1024 x 435.2, and the case below centres it at y = 166.4.
        target = target * std::min(kVitrelInterfaceWidth / w, kVitrelInterfaceHeight / h);
        [[fallthrough]];
    case 1: base = tVec2((kVitrelInterfaceWidth - target.x) * 0.5f, (kVitrelInterfaceHeight - target.y) * 0.5f); break;
    case 3:
        // Each axis gets its own factor, so the picture may be distorted; the layout's conversion
        // is skipped.
        m_ScreenPosition = tVec2::Zero;
        m_Scale = tVec2(kVitrelInterfaceWidth / w, kVitrelInterfaceHeight / h);
        return;
    default: return;
    }
    m_Scale = tVec2(target.x / w, target.y / h);
    // The area's offset, and its own rule when it does not scale.
    const tVitrelRect placed = GetLayout().Convert(base.x, base.y, 0.0f, 0.0f);
    m_ScreenPosition = tVec2(placed.x, placed.y);
}

bool cVitrelMovie::Open(const cString& file, int32_t mode)
{
    // The running film ends even if the new one then fails to open.
    Stop();
    tVideoHandle* movie = Player().Open(file);
    if (movie == nullptr)
        return false;
    const tVideoSize size = Player().GetSize(movie);
    // A picture without size would divide by zero below.
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxSide || size.height > kMaxSide)
    {
        Player().Close(movie);
        delete movie;
        return false;
    }
    m_Movie = movie;
    m_MovieWidth = size.width;
    m_MovieHeight = size.height;
    m_TextureWidth = PowerOfTwoAtLeast(size.width);
    m_TextureHeight = PowerOfTwoAtLeast(size.height);
    // Four bytes a pixel, counted over the texture's width and not the film's: 640 columns in a
    // 1024 texture step 4096 bytes a row.
    m_Pitch = m_TextureWidth * 4;
    Place(mode, float(size.width), float(size.height));

    m_Sprite = new cTSprite();
    m_Sprite->Register();
    m_Texture = new cTTexture();
    m_Texture->Register();
    m_Texture->SetName(kTextureName);
    m_Texture->AllocatePixels(m_TextureWidth, m_TextureHeight);
    tRefPtr<cTMaterial> material(new cTMaterial());
    material->Register();
    material->SetName(kMaterialName);
    material->RequestLoad(kRequestLoad);
    material->m_Textures[1] = m_Texture;
    m_Sprite->SetMaterial(material);
    // The film fills the top left of its texture.
    m_Sprite->m_SourceRect = {0.0f, 0.0f, float(size.width) / float(m_TextureWidth),
                              float(size.height) / float(m_TextureHeight)};
    return true;
}

void cVitrelMovie::Draw()
{
    cVitrelWidget::Draw();
    if (m_Movie != nullptr && m_Texture && m_Texture->GetPixels() != nullptr)
    {
        const bool more =
            Player().Update(m_Movie, reinterpret_cast<uint8_t*>(m_Texture->GetPixels()), m_Pitch);
        m_Texture->RequestLoad(kRequestLoad);
        m_Sprite->m_Position = m_ScreenPosition;
        // The sprite's size counts in the texture's pixels, the scale in the film's.
        m_Sprite->m_Size = tVec2(m_Scale.x * float(m_MovieWidth) / float(m_TextureWidth),
                                 m_Scale.y * float(m_MovieHeight) / float(m_TextureHeight));
        m_Sprite->Draw();
        // Tested after drawing, so the picture of the last update is still shown once.
        if (!more)
        {
            delete m_Movie;
            m_Movie = nullptr;
            m_Sprite = nullptr;
            m_Texture = nullptr;
            // The members are cleared first, so a handler sees IsPlaying as false and can open the
            // next film from here.
            FireEvent(kVitrelMovieEnded);
        }
    }
    FireEvent(kVitrelEventAfterDraw);
}
