// What every widget owns besides its layout: its named images (screen sprites), the sounds it plays at
// interface moments, its tooltip, its keyboard shortcut with the screen's shortcut table, and its extra
// mouse areas. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Objects/Event.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/TObject.h"
#include "Libs/Scene/TSprite.h"

class cInfEntry;
class cInfSection;
class cTextRenderer;
class cTTexture;
class cVitrelWidget;
class IInputQuery;

// A handler that calls a function; Owner tells whose it is (for withdrawing by owner).
class cVitrelCall : public cEvent::cCallBack
{
public:
    cVitrelCall(const void* owner, std::function<void()> call) : m_Owner(owner), m_Call(std::move(call)) {}
    void Invoke() override
    {
        if (m_Call)
            m_Call();
    }
    const void* GetOwner() const { return m_Owner; }

private:
    const void* m_Owner;
    std::function<void()> m_Call;
};

// Named image slots (251-bucket name index, insertion order) and the current sprite.
class cVitrelImageSet
{
public:
    static constexpr const char* kMaterialName = "FONT.MAT";
    static constexpr int32_t kTextureSlot = 1;

    cVitrelImageSet();
    ~cVitrelImageSet();
    cVitrelImageSet(const cVitrelImageSet&) = delete;
    cVitrelImageSet& operator=(const cVitrelImageSet&) = delete;

    // A new slot with a sprite of the file (no sprite while no engine runs); a repeated name gives a
    // new slot. Answers the slot's index.
    int32_t AddImage(const cString& file, const cString& name, uint8_t flag);
    // The slot of the name (or a new one) gets a new sprite copying the given one's looks.
    int32_t AddSpriteCopy(const cString& name, const tRefPtr<cTSprite>& sprite);
    // A negative index changes nothing.
    void Select(int32_t index);
    void RemoveImage(int32_t index);
    const tRefPtr<cTSprite>& GetCurrent() const;
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    // Null for a name the set does not hold.
    tRefPtr<cTSprite> FindSprite(const cString& name) const;
    int32_t GetCount() const { return int32_t(m_Slots.size()); }
    const cString& GetName(int32_t index) const { return m_Slots[size_t(index)].Name; }
    // Every sprite at the first rectangle, scaled to it by its texture's size.
    void PlaceSprites(const cVitrelLayout& layout);

    // The texture name of an image file: its path without the extension, the dot kept.
    static cString TextureName(const cString& file);

private:
    struct tSlot
    {
        cString Name;
        tRefPtr<cTSprite> Sprite;
        uint8_t Flag = 0;
    };
    int32_t AddSlot(const cString& name);

    std::vector<tSlot> m_Slots;
    tStringHashMap<int32_t> m_Index{251};
    tRefPtr<cTSprite> m_Current;
    int32_t m_CurrentIndex = -1;
};

// The registered texture of an image file (its texture name, see TextureName), or a new one asked to load.
tRefPtr<cTTexture> FindOrLoadVitrelTexture(const cString& file);
// A sprite (registered when asked) with a new registered material of the name holding the file's texture
// in its first slot; null while no engine runs.
tRefPtr<cTSprite> MakeVitrelSprite(const cString& file, const char* materialName, bool registered = true);
// The texture in the first slot of the sprite's material, null when none.
const cTTexture* GetVitrelSpriteTexture(const cTSprite* sprite);

// The interface's sound seam: plays a sound file once (the default plays nothing).
using tVitrelSoundPlayer = void (*)(const cString& file);
void SetVitrelSoundPlayer(tVitrelSoundPlayer player);

class cVitrelSoundList
{
public:
    // When the section has the key: a sound of its first value under the key.
    void AddFromKey(const cString& key, cInfSection& section);
    // The first sound of exactly that key; nothing for a key the list does not hold.
    void Play(const cString& key) const;
    int32_t GetCount() const { return int32_t(m_Sounds.size()); }

private:
    struct tSound
    {
        cString Key;
        cString File;
    };
    std::vector<tSound> m_Sounds;
};

// The root's tooltip look, handed to a tooltip when it draws.
struct tVitrelToolTipStyle
{
    uint32_t TextColor = 0xFFFFFFFFu;
    int32_t Align = 0;
    cString Font{"simple"};
    cString BackgroundImage;
    uint32_t BackgroundColor = 0xFFFFFFFFu;
    tVec2 Offset{10.0f, 10.0f};
};

class cVitrelToolTip
{
public:
    cVitrelToolTip(const cString& text, cVitrelWidget* owner);
    virtual ~cVitrelToolTip();

    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual bool IsEnabled() const { return m_Enabled; }
    // Only a different text changes anything: then also the flag and both flips.
    void SetItemString(const cString& text, bool enabled);
    const cString& GetText() const { return m_Text; }
    cVitrelWidget* GetOwner() const { return m_Owner; }
    bool GetFlipLeft() const { return m_FlipLeft; }
    bool GetFlipUp() const { return m_FlipUp; }

    // Where a box of w x h goes for the mouse at (mx, my) (truncated) and the offset; sets the flips.
    tVec2 Place(float w, float h, float mx, float my, const tVec2& offset);
    // Measures, places and lays the text out through the renderer (nothing for an empty text), over its
    // box: the root's background picture stretched to the text, in the background colour, behind it.
    void Draw(cTextRenderer& renderer, const tVitrelToolTipStyle& style, float mx, float my);
    // The box drawn last, null before (or without a background picture, or without an engine).
    const cTSprite* GetBox() const { return m_Box.Get(); }

private:
    tRefPtr<cTSprite> m_Box;
    cString m_BoxImage;
    cString m_Text;
    bool m_Enabled = true;
    cVitrelWidget* m_Owner;
    bool m_FlipLeft = false;
    bool m_FlipUp = false;
};

class cVitrelShortcut
{
public:
    // From one "shortcut" entry: the first value the name, every further value a key code (a byte).
    explicit cVitrelShortcut(const cInfEntry& entry);
    cVitrelShortcut(const cString& name, std::vector<uint8_t> keys) : m_Keys(std::move(keys)), m_Name(name) {}
    virtual ~cVitrelShortcut() = default;

    virtual void SetActive(bool active) { m_Active = active; }
    virtual bool IsActive() const { return m_Active; }
    virtual void SetName(const cString& name) { m_Name = name; }
    virtual const cString& GetName() const { return m_Name; }

    // Notification 1 (held) fires 18; 2 (pressed) fires 20 and arms; 3 (released) fires 19 when armed
    // and disarms. Each needs exactly the shortcut's keys down.
    void Process(int32_t notification, const IInputQuery& input);

    const std::vector<uint8_t>& GetKeys() const { return m_Keys; }
    bool IsArmed() const { return m_Armed; }
    cEventListenerList& GetHandlers() { return m_Handlers; }
    // Same number of keys, every one of them among this one's.
    bool HasSameKeys(const cVitrelShortcut& other) const;

private:
    std::vector<uint8_t> m_Keys;
    bool m_Armed = false;
    bool m_Active = true;
    cString m_Name;
    cEventListenerList m_Handlers;
};

enum eVitrelShortcutEvent : int32_t
{
    kVitrelShortcutHeld = 18,
    kVitrelShortcutReleased = 19,
    kVitrelShortcutPressed = 20,
};

class cVitrelShortcutTable
{
public:
    // Makes a handler for one shortcut (each shortcut owns its own).
    using tHandlerMaker = std::function<cEvent::cCallBack*()>;

    cVitrelShortcutTable() = default;
    // One shortcut per entry named exactly "shortcut", in order.
    explicit cVitrelShortcutTable(cInfSection& section);

    // Appends; with a handler, attaches it (event 19) to every shortcut of the shortcut's name.
    void Register(std::unique_ptr<cVitrelShortcut> shortcut, const tHandlerMaker& handler);
    void AddHandler(const cString& name, const tHandlerMaker& handler);
    void ClearHandlers(const cString& name);
    // Every active shortcut whose key set is not yet among the processed ones runs and joins them.
    void Process(int32_t notification, std::vector<cVitrelShortcut*>& processed, const IInputQuery& input);

    int32_t GetCount() const { return int32_t(m_Shortcuts.size()); }
    cVitrelShortcut* GetAt(int32_t i) const { return m_Shortcuts[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<cVitrelShortcut>> m_Shortcuts;
};

// The widget's mouse-area objects: the names of "MouseAreaObjects" are read and none is kept.
class cVitrelMouseAreas
{
public:
    cVitrelMouseAreas(cInfSection& section, int32_t index);
    void AddToMouseMap(cVitrelMouseMap&) const {}
    int32_t GetIndex() const { return m_Index; }

private:
    int32_t m_Index;
};
