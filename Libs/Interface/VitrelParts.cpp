/*
 * Implements the parts a widget is composed of. Image sets keep named slots of sprites, built
 * through MakeVitrelSprite with textures shared by name, and only while an engine runs. Sound
 * lists map keys to files and hand them to one process-wide player function. The tooltip measures
 * its text, places itself by the mouse and draws its box before the text. Shortcuts turn key
 * notifications into events, and their table makes sure that of several shortcuts with the same
 * keys only the first active one runs.
 */
#include "Libs/Interface/VitrelParts.h"

#include <algorithm>
#include <cmath>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/WString.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

namespace
{
constexpr uint32_t kImageRequestLoad = 1;
constexpr uint32_t kImageRequestFile = cTTexture::kRequestLoadFile;

// While this is null, Play finds its sound but stays silent.
tVitrelSoundPlayer g_SoundPlayer = nullptr;

bool EngineRuns() { return g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr; }

// The registered texture of the name, or a new one asked to load its file.
tRefPtr<cTTexture> FindOrLoadTexture(const cString& name)
{
    // Needs a running engine: g_Engine is used here without a test, so callers check EngineRuns
    // first.
    tRefPtr<cTObject> found = g_Engine->GetObjectManager()->Find(cTTexture::GetClassDescriptor(), name);
    // The cast gives null both when nothing was found and when the object is no texture; either
    // way a new one is made.
    if (auto* texture = dynamic_cast<cTTexture*>(found.Get()))
        return tRefPtr<cTTexture>(texture);
    tRefPtr<cTTexture> texture(new cTTexture());
    // Registered and named so that a later request for the same name can find this texture instead
    // of loading it again.
    texture->Register();
    texture->SetName(name);
    texture->RequestLoad(kImageRequestFile);
    return texture;
}

tRefPtr<cTSprite> MakeImageSprite(const cString& file) { return MakeVitrelSprite(file, cVitrelImageSet::kMaterialName, false); }
} // namespace

tRefPtr<cTTexture> FindOrLoadVitrelTexture(const cString& file)
{
    // The extension is cut before the lookup, so "a/b.tga" and "a/b.bmp" ask for the same texture.
    return FindOrLoadTexture(cVitrelImageSet::TextureName(file));
}

tRefPtr<cTSprite> MakeVitrelSprite(const cString& file, const char* materialName, bool registered)
{
    if (!EngineRuns())
        return nullptr;
    tRefPtr<cTSprite> sprite(new cTSprite());
    if (registered)
        sprite->Register();
    // The material is new for each sprite, while the texture in its slot may be shared with
    // others.
    tRefPtr<cTMaterial> material(new cTMaterial());
    material->Register();
    material->SetName(materialName);
    material->m_Textures[cVitrelImageSet::kTextureSlot] = FindOrLoadVitrelTexture(file);
    material->RequestLoad(kImageRequestLoad);
    sprite->SetMaterial(material);
    return sprite;
}

const cTTexture* GetVitrelSpriteTexture(const cTSprite* sprite)
{
    const cTMaterial* material = sprite != nullptr ? sprite->GetMaterial().Get() : nullptr;
    return material != nullptr ? material->m_Textures[cVitrelImageSet::kTextureSlot].Get() : nullptr;
}

cVitrelImageSet::cVitrelImageSet() = default;
cVitrelImageSet::~cVitrelImageSet() = default;

cString cVitrelImageSet::TextureName(const cString& file)
{
    const std::string path = file.GetText();
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "art.v2/icon" stays whole, while
    // "art/icon.tga" becomes "art/icon.".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file;
    return cString(path.substr(0, dot + 1).c_str());
}

int32_t cVitrelImageSet::AddSlot(const cString& name)
{
    // Slots are only ever appended, so an index handed out stays valid for the life of the set.
    m_Slots.push_back(tSlot{name, nullptr, 0});
    const int32_t index = int32_t(m_Slots.size()) - 1;
    m_Index.Insert(name, index);
    return index;
}

int32_t cVitrelImageSet::AddImage(const cString& file, const cString& name, uint8_t flag)
{
    const int32_t index = AddSlot(name);
    m_Slots[size_t(index)].Flag = flag;
    // Without an engine the slot is still made, so the indices come out the same.
    if (EngineRuns())
        m_Slots[size_t(index)].Sprite = MakeImageSprite(file);
    return index;
}

int32_t cVitrelImageSet::AddSpriteCopy(const cString& name, const tRefPtr<cTSprite>& sprite)
{
    int32_t bucket = 0;
    // A negative answer means the name is unknown; otherwise bucket and position together lead to
    // the stored slot index.
    const int32_t at = m_Index.FindInBucket(name, bucket);
    const int32_t index = at >= 0 ? m_Index.GetEntry(bucket, at).value : AddSlot(name);
    // With no sprite given or no engine, an existing slot keeps the sprite it had.
    if (sprite && EngineRuns())
    {
        // The copy has its own position, size and colour, so placing it does not move the
        // original; only the material is shared.
        tRefPtr<cTSprite> copy(new cTSprite());
        copy->m_Color = sprite->m_Color;
        copy->m_Position = sprite->m_Position;
        copy->m_Size = sprite->m_Size;
        copy->m_RenderParam = sprite->m_RenderParam;
        copy->SetMaterial(sprite->GetMaterial());
        m_Slots[size_t(index)].Sprite = copy;
    }
    return index;
}

void cVitrelImageSet::Select(int32_t index)
{
    if (index < 0 || size_t(index) >= m_Slots.size())
        return;
    // The slot may hold no sprite; then the current sprite becomes null although the index is set.
    m_Current = m_Slots[size_t(index)].Sprite;
    m_CurrentIndex = index;
}

void cVitrelImageSet::RemoveImage(int32_t index)
{
    if (index < 0 || size_t(index) >= m_Slots.size())
        return;
    // Only the sprite goes. Erasing the slot would shift the later indices that m_Index holds. If
    // the image was selected, m_Current keeps its own reference to it.
    m_Slots[size_t(index)].Sprite = nullptr;
}

const tRefPtr<cTSprite>& cVitrelImageSet::GetCurrent() const { return m_Current; }

tRefPtr<cTSprite> cVitrelImageSet::FindSprite(const cString& name) const
{
    int32_t bucket = 0;
    const int32_t at = m_Index.FindInBucket(name, bucket);
    // The result is also null for a known name whose slot has no sprite, so null does not prove
    // the name is missing.
    return at >= 0 ? m_Slots[size_t(m_Index.GetEntry(bucket, at).value)].Sprite : tRefPtr<cTSprite>();
}

void cVitrelImageSet::PlaceSprites(const cVitrelLayout& layout)
{
    const tVitrelRect* rect = layout.GetMainRect();
    if (rect == nullptr)
        return;
    for (tSlot& slot : m_Slots)
    {
        if (!slot.Sprite)
            continue;
        slot.Sprite->m_Position = tVec2(rect->x, rect->y);
        const cTMaterial* material = slot.Sprite->GetMaterial().Get();
        const cTTexture* texture = material != nullptr ? material->m_Textures[kTextureSlot].Get() : nullptr;
        // A texture whose size is not known yet counts one pixel: the sprite's size is then the rectangle's.
        const float tw = texture != nullptr && texture->GetWidth() > 0 ? float(texture->GetWidth()) : 1.0f;
        const float th = texture != nullptr && texture->GetHeight() > 0 ? float(texture->GetHeight()) : 1.0f;
        // The size is a factor on the texture's pixels: a rectangle 200 wide over a texture 64
        // wide gives 3.125.
        slot.Sprite->m_Size = tVec2(rect->w / tw, rect->h / th);
    }
}

void SetVitrelSoundPlayer(tVitrelSoundPlayer player) { g_SoundPlayer = player; }

void cVitrelSoundList::AddFromKey(const cString& key, cInfSection& section)
{
    // A section without the key adds nothing, so a later Play of that key does nothing.
    if (cInfEntry* entry = section.FindEntry(key))
        m_Sounds.push_back(tSound{key, entry->GetValue(0).Text});
}

void cVitrelSoundList::Play(const cString& key) const
{
    // The search stops at the first match, so a second sound added under the same key is never
    // reached.
    for (const tSound& sound : m_Sounds)
        if (sound.Key == key)
        {
            if (g_SoundPlayer != nullptr)
                g_SoundPlayer(sound.File);
            return;
        }
}

void cVitrelToolTip::SetItemString(const cString& text, bool enabled)
{
    // With an unchanged text the enabled argument is ignored too, and the flips survive repeated
    // calls. A new text has another size, so its side is chosen afresh.
    if (text == m_Text)
        return;
    m_Text = text;
    m_Enabled = enabled;
    m_FlipLeft = false;
    m_FlipUp = false;
}

tVec2 cVitrelToolTip::Place(float w, float h, float mouseX, float mouseY, const tVec2& offset)
{
    const float mx = std::trunc(mouseX);
    const float my = std::trunc(mouseY);
    float left = mx + offset.x;
    // The flip sticks until the text changes, which keeps the box from jumping sides near the
    // edge. With the mouse at 1000, offset 10 and width 100, 1110 passes 1024 and left becomes
    // 900; back at 500 the box still lies to the left, at 400.
    if (left + w >= kVitrelInterfaceWidth)
        m_FlipLeft = true;
    if (m_FlipLeft)
        left = mx - w;
    if (left < 0.0f)
        left = 0.0f;
    float top = my;
    if (top + h >= kVitrelInterfaceHeight)
        m_FlipUp = true;
    if (m_FlipUp)
    {
        top = my - h;
        // No room above: the box returns below the mouse, this time with the offset. At mouse 50
        // and height 100, top would be -50 and becomes 60 with an offset of 10.
        if (top < 0.0f)
        {
            m_FlipUp = false;
            top = my + offset.y;
        }
    }
    return tVec2(left, top);
}

cVitrelToolTip::cVitrelToolTip(const cString& text, cVitrelWidget* owner) : m_Text(text), m_Owner(owner) {}
cVitrelToolTip::~cVitrelToolTip() = default;

void cVitrelToolTip::Draw(cTextRenderer& renderer, const tVitrelToolTipStyle& style, float mx, float my)
{
    if (m_Text.IsEmpty())
        return;
    const cWString text(m_Text.GetText());
    const int32_t font = renderer.FindFont(style.Font);
    // An unknown font name falls back to font 0.
    renderer.SetFont(font >= 0 ? font : 0);
    renderer.SetColor(style.TextColor);
    renderer.SetAlignment(style.Align);
    // Far wider than the interface, so the width does not wrap the text. Font, alignment and wrap
    // width are set before measuring because placement and box rely on that size.
    renderer.SetWrapWidth(10000.0f);
    const tTextSize size = renderer.MeasureTextSize(text);
    const tVec2 at = Place(size.Width, size.Height, mx, my, style.Offset);
    if (!style.BackgroundImage.IsEmpty())
    {
        // The sprite is kept between frames and rebuilt only for another picture, or when no box
        // could be made before.
        if (!m_Box || !(m_BoxImage == style.BackgroundImage))
        {
            m_Box = MakeVitrelSprite(style.BackgroundImage, cVitrelImageSet::kMaterialName, false);
            m_BoxImage = style.BackgroundImage;
        }
        if (m_Box)
        {
            // The sprite's size counts in its texture's pixels.
            const cTTexture* texture = GetVitrelSpriteTexture(m_Box.Get());
            const float tw = texture != nullptr && texture->GetWidth() > 0 ? float(texture->GetWidth()) : 1.0f;
            const float th = texture != nullptr && texture->GetHeight() > 0 ? float(texture->GetHeight()) : 1.0f;
            m_Box->m_Position = at;
            m_Box->m_Size = tVec2(size.Width / tw, size.Height / th);
            m_Box->m_Color = style.BackgroundColor;
            m_Box->m_RenderParam = -1.0f; // behind the text
            m_Box->Draw();
        }
    }
    renderer.LayoutMarkedUpText(text, at.x, at.y);
}

cVitrelShortcut::cVitrelShortcut(const cInfEntry& entry) : m_Name(entry.GetValue(0).Text)
{
    // Value 0 is the name, so the keys start at 1. A code is cut to its low eight bits: 300 would
    // be stored as 44.
    for (int32_t i = 1; i < entry.GetValueCount(); ++i)
        m_Keys.push_back(uint8_t(entry.GetValueAsInt(i)));
}

// The order of the keys does not matter: {29, 46} equals {46, 29}. The test relies on no key being
// listed twice.
bool cVitrelShortcut::HasSameKeys(const cVitrelShortcut& other) const
{
    if (other.m_Keys.size() != m_Keys.size())
        return false;
    for (uint8_t key : other.m_Keys)
        if (std::find(m_Keys.begin(), m_Keys.end(), key) == m_Keys.end())
            return false;
    return true;
}

void cVitrelShortcut::Process(int32_t notification, const IInputQuery& input)
{
    const int32_t count = int32_t(m_Keys.size());
    if (count == 0)
        return;
    if (notification == 1 || notification == 2)
    {
        for (uint8_t key : m_Keys)
        {
            const bool down = notification == 1 ? input.IsKeyHeld(key) : (input.GetKeyState(key) == 1 || input.GetKeyState(key) == 2);
            if (!down)
                return;
        }
        // Further keys held beside the shortcut's own block it, so a two-key shortcut stays quiet
        // while a third key is down.
        if (input.HeldKeyCount() != count)
            return;
        if (notification == 1)
            m_Handlers.FireEventToListeners(kVitrelShortcutHeld);
        else
        {
            m_Handlers.FireEventToListeners(kVitrelShortcutPressed);
            m_Armed = true;
        }
        return;
    }
    if (notification != 3)
        return;
    const int32_t released = input.ReleasedKey();
    // The second test rejects values outside a byte: -1 would otherwise be cut to 255 and pass for
    // that key.
    if (std::find(m_Keys.begin(), m_Keys.end(), uint8_t(released)) == m_Keys.end() || released != int32_t(uint8_t(released)))
        return;
    for (uint8_t key : m_Keys)
        if (key != uint8_t(released) && !input.IsKeyHeld(key))
            return;
    // The first key let go makes the release: with two keys, one must still be held and nothing
    // else. Letting go of the second no longer matches.
    if (input.HeldKeyCount() != count - 1)
        return;
    const bool armed = m_Armed;
    // Disarmed before the event fires, so a handler that comes back into Process cannot set off a
    // second release for one press.
    m_Armed = false;
    if (armed)
        m_Handlers.FireEventToListeners(kVitrelShortcutReleased);
}

cVitrelShortcutTable::cVitrelShortcutTable(cInfSection& section)
{
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        if (entry->Name == "shortcut")
            m_Shortcuts.push_back(std::make_unique<cVitrelShortcut>(*entry));
    }
}

void cVitrelShortcutTable::Register(std::unique_ptr<cVitrelShortcut> shortcut, const tHandlerMaker& handler)
{
    // Copied before the move, after which the shortcut pointer is null.
    const cString name = shortcut->GetName();
    m_Shortcuts.push_back(std::move(shortcut));
    if (handler)
        AddHandler(name, handler);
}

void cVitrelShortcutTable::AddHandler(const cString& name, const tHandlerMaker& handler)
{
    // The maker is called anew for every match, so no two lists share a callback. It must not be
    // empty, as calling an empty std::function throws; Register tests for that.
    for (const auto& shortcut : m_Shortcuts)
        if (shortcut->GetName() == name)
            shortcut->GetHandlers().AddListener(kVitrelShortcutReleased, cEventListener::kAnySubId, handler());
}

void cVitrelShortcutTable::ClearHandlers(const cString& name)
{
    for (const auto& shortcut : m_Shortcuts)
        if (shortcut->GetName() == name)
        {
            cEventListenerList& handlers = shortcut->GetHandlers();
            // Removes every listener, whatever its event, and purges after the loop so that
            // positions are not disturbed while it runs.
            for (int32_t i = 0; i < handlers.GetCount(); ++i)
                handlers.GetAt(i)->Remove();
            handlers.PurgeRemovedEntries();
        }
}

void cVitrelShortcutTable::Process(int32_t notification, std::vector<cVitrelShortcut*>& processed,
                                   const IInputQuery& input)
{
    // By index: a handler may register further shortcuts.
    for (size_t i = 0; i < m_Shortcuts.size(); ++i)
    {
        // The plain pointer stays good if a handler's Register makes the vector grow, since only
        // the owning pointers move.
        cVitrelShortcut* shortcut = m_Shortcuts[i].get();
        // An inactive shortcut does not join the processed ones, so another with the same keys can
        // still run.
        if (!shortcut->IsActive())
            continue;
        // The list belongs to the caller: passed on from table to table, it lets a shortcut of an
        // earlier table hide those with the same keys in later ones.
        const bool seen = std::any_of(processed.begin(), processed.end(),
                                      [shortcut](const cVitrelShortcut* other) { return shortcut->HasSameKeys(*other); });
        if (seen)
            continue;
        shortcut->Process(notification, input);
        // Joins even when no event fired. The list holds plain pointers, so it must not be used
        // after the table is gone.
        processed.push_back(shortcut);
    }
}

// Only the index is kept, so a section with the key and one without it give the same object.
cVitrelMouseAreas::cVitrelMouseAreas(cInfSection& section, int32_t index) : m_Index(index)
{
    // The names are read and dropped: nothing they could stand for is known.
    (void)section.FindEntry("MouseAreaObjects");
}
