/*
 * Draws one current sprite, chosen from the pictures listed in the layout section or handed in at
 * run time. The constructor only records names and files; OnActivate builds a sprite for each
 * picture and deactivation drops them, with m_Loaded telling the two states apart. m_PictureIndex
 * says where the current sprite comes from: 0 or more stands for a listed picture, which is
 * selected again on activation, and -1 for one given directly, which outlives deactivation.
 */
#include "Libs/Interface/VitrelImage.h"

#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

namespace
{
constexpr uint32_t kRequestLoad = 1;

int32_t FindName(const tStringHashMap<int32_t>& index, const cString& name)
{
    // FindInBucket reports the bucket through this variable, and GetEntry needs it together with
    // the position.
    int32_t bucket = 0;
    const int32_t at = index.FindInBucket(name, bucket);
    return at >= 0 ? index.GetEntry(bucket, at).value : -1;
}
} // namespace

template <typename TValue>
void cVitrelImage::tNamedList<TValue>::Add(const cString& name, TValue value)
{
    // Repeated names are appended too, so a position in the sprite cache equals the position in
    // m_Pictures, which SetImageIndex relies on.
    Items.emplace_back(name, std::move(value));
    // The first pair of a name stays the one found.
    if (FindName(Index, name) < 0)
        Index.Insert(name, int32_t(Items.size()) - 1);
}

template <typename TValue>
int32_t cVitrelImage::tNamedList<TValue>::Find(const cString& name) const
{
    return FindName(Index, name);
}

template <typename TValue>
void cVitrelImage::tNamedList<TValue>::Clear()
{
    // Both parts are emptied together, since the index holds positions into Items.
    Items.clear();
    Index.Clear();
}

cVitrelImage::cVitrelImage(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    cString first;
    bool any = false;
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        if (!(entry->Name == "Filename") || entry->GetValueCount() < 1)
            continue;
        // Exactly two values mean file, then name; with any other count the picture is called
        // "Default".
        const cString name = entry->GetValueCount() == 2 ? entry->GetValue(1).Text : cString("Default");
        m_Pictures.emplace_back(name, entry->GetValue(0).Text);
        if (FindName(m_PictureIndexByName, name) < 0)
            m_PictureIndexByName.Insert(name, int32_t(m_Pictures.size()) - 1);
        // The flag marks the first picture because a listed name may itself be empty.
        if (!any)
            first = name;
        any = true;
    }
    m_PictureCount = int32_t(m_Pictures.size());
    tVec2 pos = tVec2::Zero;
    if (cInfEntry* entry = section.FindEntry("Pos"))
        pos = tVec2(entry->GetNumber(0), entry->GetNumber(1));
    SetWidgetPos(pos.x, pos.y);
    m_PictureIndex = -1;
    m_Loaded = false;
    // Nothing is loaded yet, so this only stores the index. It is 0 even without pictures, which
    // is why OnActivate also checks that the list is not empty.
    SetImageName(first);
    m_Color = 0xFFFFFFFFu;
}

cVitrelImage::~cVitrelImage()
{
    m_CurrentSprite = nullptr;
    m_SpriteCache.Clear();
}

void cVitrelImage::SetWidgetPos(float x, float y)
{
    const tVitrelRect converted = GetLayout().Convert(x, y, 0.0f, 0.0f);
    m_ImagePos = tVec2(converted.x, converted.y);
}

void cVitrelImage::SetImageName(const cString& name)
{
    const int32_t at = FindName(m_PictureIndexByName, name);
    m_PictureIndex = at >= 0 ? at : 0;
    // Sprites exist only after activation. Before it the current sprite is cleared, because
    // OnActivate selects by index only when there is none.
    if (m_Loaded)
    {
        const int32_t cached = m_SpriteCache.Find(name);
        m_CurrentSprite = cached >= 0 ? m_SpriteCache.Items[size_t(cached)].second : tRefPtr<cTSprite>();
    }
    else
        m_CurrentSprite = nullptr;
}

// The index is stored unchecked; one outside the cache leaves no current sprite, and Draw then
// shows no picture.
void cVitrelImage::SetImageIndex(int32_t index)
{
    m_PictureIndex = index;
    if (m_Loaded && index >= 0 && size_t(index) < m_SpriteCache.Items.size())
        m_CurrentSprite = m_SpriteCache.Items[size_t(index)].second;
    else
        m_CurrentSprite = nullptr;
}

void cVitrelImage::SetImageSprite(const tRefPtr<cTSprite>& sprite)
{
    m_CurrentSprite = sprite;
    // With -1, OnDeactivate keeps this sprite and the next activation does not replace it.
    m_PictureIndex = -1;
}

// Changes the texture of the current sprite in place and creates a sprite only when there is none.
// The sprite then counts as given directly.
void cVitrelImage::PutTexture(const tRefPtr<cTTexture>& texture)
{
    if (!m_CurrentSprite)
        CreateOwnSprite();
    // CreateOwnSprite makes nothing without an object manager, and a sprite given by a screen may
    // have no material; the texture is then ignored.
    if (!m_CurrentSprite || !m_CurrentSprite->GetMaterial())
        return;
    cTMaterial* material = m_CurrentSprite->GetMaterial().Get();
    material->m_Textures[cVitrelImageSet::kTextureSlot] = texture;
    material->RequestLoad(kRequestLoad);
    m_PictureIndex = -1;
}

void cVitrelImage::SetImageTexture(const tRefPtr<cTTexture>& texture) { PutTexture(texture); }

void cVitrelImage::SetImageFile(const cString& file)
{
    if (g_Engine == nullptr || g_Engine->GetObjectManager() == nullptr)
        return;
    PutTexture(FindOrLoadVitrelTexture(file));
}

void cVitrelImage::CreateOwnSprite()
{
    if (g_Engine == nullptr || g_Engine->GetObjectManager() == nullptr)
        return;
    tRefPtr<cTSprite> sprite(new cTSprite());
    sprite->Register();
    tRefPtr<cTMaterial> material(new cTMaterial());
    material->Register();
    material->SetName(kOwnMaterialName);
    material->RequestLoad(kRequestLoad);
    sprite->SetMaterial(material);
    m_CurrentSprite = sprite;
    m_PictureIndex = -1;
}

tRefPtr<cTSprite> cVitrelImage::GetSprite(const cString& name) const
{
    const int32_t at = m_SpriteCache.Find(name);
    return at >= 0 ? m_SpriteCache.Items[size_t(at)].second : tRefPtr<cTSprite>();
}

void cVitrelImage::OnActivate()
{
    // No base call: an image fires no activation event and plays no activation sound.
    if (m_Loaded)
        return;
    m_Loaded = true;
    m_SpriteCache.Clear();
    for (const auto& [name, file] : m_Pictures)
        m_SpriteCache.Add(name, MakeVitrelSprite(file, kPictureMaterialName));
    // A sprite that is already current, such as one given before activation, takes precedence over
    // the listed pictures.
    if (!m_CurrentSprite && !m_Pictures.empty() && m_PictureIndex >= 0)
        SetImageIndex(m_PictureIndex);
}

// Releases only the cache's references. m_CurrentSprite may still hold one of the sprites, so each
// caller decides whether to clear it.
void cVitrelImage::DropPictures()
{
    if (!m_Loaded)
        return;
    m_SpriteCache.Clear();
    m_Loaded = false;
}

void cVitrelImage::OnDeactivate()
{
    cVitrelWidget::OnDeactivate();
    DropPictures();
    // A sprite given directly stays for the next activation.
    if (m_PictureIndex >= 0)
        m_CurrentSprite = nullptr;
}

// Unlike deactivation, this also lets go of a sprite given directly. The index stays, so a listed
// picture comes back on the next activation.
void cVitrelImage::ReleaseResources()
{
    DropPictures();
    m_CurrentSprite = nullptr;
}

void cVitrelImage::Draw()
{
    cVitrelWidget::Draw();
    const float opacity = GetScreen() != nullptr ? GetScreen()->GetOpacity() : 1.0f;
    // Only the alpha byte follows the screen's opacity: 0xFF at opacity 0.5 gives 127.5, cut to
    // 127 (0x7F).
    const uint32_t alpha = uint32_t(float(m_Color >> 24) * opacity);
    const uint32_t color = (m_Color & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
    if (m_CurrentSprite)
    {
        m_CurrentSprite->m_Position = m_ImagePos;
        m_CurrentSprite->m_Color = color;
        // The sprite's size is a factor on its texture: a rectangle 256 wide over a texture 128
        // wide gives 2.0.
        const tVitrelRect* rect = GetLayout().GetMainRect();
        const cTTexture* texture = GetVitrelSpriteTexture(m_CurrentSprite.Get());
        // A texture without a size yet keeps the factors (a division by 0 would make them infinite).
        if (rect != nullptr && texture != nullptr && texture->GetWidth() > 0 && texture->GetHeight() > 0)
            m_CurrentSprite->m_Size = tVec2(rect->w / float(texture->GetWidth()), rect->h / float(texture->GetHeight()));
        m_CurrentSprite->Draw();
    }
    FireEvent(kVitrelEventAfterDraw);
}
