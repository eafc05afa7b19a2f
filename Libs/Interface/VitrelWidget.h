// The base of every widget: name, enable and visibility, handlers of numbered events, the layout with its
// rectangles, mouse areas, named images drawn as sprites, sounds, a tooltip, a shortcut and the children
// shown and hidden with it. Kinds not built yet are made as this base. Main thread only. The text and
// scene kinds have headers of their own (VitrelText.h, VitrelScene.h).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

class cInfSection;
class cTextRenderer;
class cTViewport;
class cVitrelMouseMap;
class cVitrelScreen;

// One input message to a widget or a screen; -666 marks a field it does not carry.
struct cVitrelInputEvent
{
    static constexpr int32_t kUnset = -666;
    int32_t Kind = 0;
    int32_t Key = kUnset;
    int32_t X = kUnset;
    int32_t Y = kUnset;
    int32_t Button = 0;
};
using tVitrelMessage = cVitrelInputEvent;

// The event a click (5), press (9) or release (10) fires for its button (1 left, 2 middle, 4 right) after
// the general one: 8/10/9, 11/13/15, 12/14/16; -1 for other messages and buttons.
int32_t VitrelButtonEvent(int32_t kind, int32_t button);

enum eVitrelMessage : int32_t
{
    kVitrelKeyDown = 1,
    kVitrelKeyPressed = 2,
    kVitrelKeyReleased = 3,
    kVitrelWheel = 4,
    kVitrelMouseDown = 5,
    kVitrelMouseMoved = 6,
    kVitrelMouseEntered = 7,
    kVitrelMouseLeft = 8,
    kVitrelMousePressed = 9,
    kVitrelMouseReleased = 10,
    kVitrelFocusLost = 11,
    kVitrelFocusGained = 12,
    kVitrelDoubleClick = 13,
    kVitrelCharacter = 14,
    kVitrelControlCharacter = 15,
};

enum eVitrelWidgetEvent : int32_t
{
    kVitrelEventMouseEntered = 0,
    kVitrelEventMouseLeft = 1,
    kVitrelEventMouseMoved = 2,
    kVitrelEventShortcut = 19,
    kVitrelEventBeforeDraw = 23,
    kVitrelEventAfterDraw = 24,
    kVitrelEventActivated = 25,
    kVitrelEventDeactivated = 27,
};

class cVitrelWidget : public cObject
{
public:
    // The reminder that stands for a tooltip written as "*".
    static cString PlaceholderToolTip(const cString& name);

    cVitrelWidget(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelWidget() override;
    cVitrelWidget(const cVitrelWidget&) = delete;
    cVitrelWidget& operator=(const cVitrelWidget&) = delete;

    // Called by the factory once every widget of its call exists.
    virtual void UpdateSprites();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void SpareHook1() {}
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void ReleaseResources() {}
    virtual void Deactivate();
    virtual void Activate();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void SpareHook2() {}
    virtual void OnMouseEvent(cVitrelInputEvent event);
    virtual void UpdateStateImage();
    virtual void Draw();
    virtual void AddToMouseMap(cVitrelMouseMap& map);
    virtual void Click() {}

    // Activate or Deactivate.
    void Show(bool shown)
    {
        if (shown)
            Activate();
        else
            Deactivate();
    }
    void ReplaceEventHandler(int32_t event, cEvent::cCallBack* callback);
    int32_t AddImageCopy(const cString& name, const tRefPtr<cTSprite>& sprite);
    int32_t AddImageFromKey(cInfSection& section, const cString& key);
    void SaveState()
    {
        m_WasEnabled = m_Enabled;
        m_WasVisible = m_Visible;
    }
    bool IsStateUnchanged() const { return m_WasEnabled == m_Enabled && m_WasVisible == m_Visible; }
    void ActivateChildren();
    void DeactivateChildren();
    void AddChild(const cString& name) { m_Children.push_back(name); }

    const cString& GetName() const { return m_Name; }
    void SetName(const cString& name) { m_Name = name; }
    cVitrelScreen* GetScreen() const { return m_Screen; }
    int32_t GetIndex() const { return m_Index; }
    bool CapturesMouse() const { return m_CapturesMouse; }
    bool IsTransparent() const { return m_Transparent; }
    int32_t GetTabOrder() const { return m_TabOrder; }
    float GetStaticPressTime() const { return m_StaticPressTime; }
    bool IsMouseOver() const { return m_MouseOver; }
    bool IsVisible() const { return m_Visible; }
    bool IsShown() const { return m_Visible; }
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    const std::vector<cString>& GetChildren() const { return m_Children; }
    // The layout's entries in file order as (name, first value) pairs; a pointer's cursors are listed so.
    int32_t GetListItemCount() const { return int32_t(m_KeyList.size()); }
    const cString& GetListItemName(int32_t i) const { return m_KeyList[size_t(i)].first; }
    const cString& GetListItemValue(int32_t i) const { return m_KeyList[size_t(i)].second; }
    cEventListenerList& GetEvents() { return m_Handlers; }
    cVitrelLayout& GetLayout() { return *m_Layout; }
    const cVitrelLayout& GetLayout() const { return *m_Layout; }
    cVitrelImageSet& GetImages() { return m_Images; }
    const cVitrelSoundList& GetSounds() const { return *m_Sounds; }
    cVitrelToolTip* GetToolTip() const { return m_ToolTip.get(); }
    int32_t GetMouseOverImage() const { return m_MouseOverImage; }
    int32_t GetBackgroundImage() const { return m_BackgroundImage; }
    int32_t GetDisableImage() const { return m_DisableImage; }
    // The first rectangle's corner, (0, 0) without one.
    float GetLeft() const;
    float GetTop() const;
    float GetWidth() const;
    float GetHeight() const;
    // Sets the first rectangle, making it when the layout has none (the game places texts this way).
    void SetRect(float left, float top, float width, float height);

protected:
    void FireEvent(int32_t event) { m_Handlers.FireEventToListeners(event); }
    cVitrelSoundList& GetSoundList() { return *m_Sounds; }
    // The screen's two redraw flags.
    void MarkScreenDirty();
    void SetTransparent(bool transparent) { m_Transparent = transparent; }

private:
    cString m_Name;
    bool m_CapturesMouse = true;
    bool m_Transparent = false;
    int32_t m_TabOrder = -1;
    float m_StaticPressTime = -1.0f;
    cVitrelScreen* m_Screen;
    int32_t m_Index;
    bool m_MouseOver = false;
    cEventListenerList m_Handlers;
    std::unique_ptr<cVitrelMouseAreas> m_MouseAreas;
    std::unique_ptr<cVitrelLayout> m_Layout;
    std::unique_ptr<cVitrelSoundList> m_Sounds;
    bool m_WasEnabled = true;
    bool m_WasVisible = true;
    bool m_Enabled = true;
    bool m_Visible = true;
    std::vector<cString> m_Children;
    std::vector<std::pair<cString, cString>> m_KeyList;
    std::unique_ptr<cVitrelToolTip> m_ToolTip;
    cVitrelImageSet m_Images;
    int32_t m_MouseOverImage = -1;
    int32_t m_BackgroundImage = -1;
    int32_t m_DisableImage = -1;
};

// A layout colour: red, green, blue, alpha 0..255 (255 for each missing one) as ARGB.
uint32_t ReadVitrelColor(const cInfEntry* entry, uint32_t fallback = 0xFFFFFFFFu);
