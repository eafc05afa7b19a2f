// The base of every widget: name, enable and visibility, handlers of numbered events, the layout with its
// rectangles, mouse areas, named images drawn as sprites, sounds, a tooltip, a shortcut and the children
// shown and hidden with it. Kinds not built yet are made as this base; the least text kind draws its
// text at its rectangle and the scene kind draws a viewport's view between its events. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

class cInfSection;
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
    virtual void SpareHook1() {}
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void ReleaseResources() {}
    virtual void Deactivate();
    virtual void Activate();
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
    std::unique_ptr<cVitrelToolTip> m_ToolTip;
    cVitrelImageSet m_Images;
    int32_t m_MouseOverImage = -1;
    int32_t m_BackgroundImage = -1;
    int32_t m_DisableImage = -1;
};

// The least text kind ("Text", "LongText"): its text, from "Text", laid out at its first rectangle in font
// 0 with no alignment and its "Color", through its screen's text renderer.
class cVitrelText : public cVitrelWidget
{
public:
    cVitrelText(cInfSection& section, cVitrelScreen* screen, int32_t index);
    void Draw() override;

    virtual void SetText(const cWString& text) { m_Text = text; }
    const cWString& GetText() const { return m_Text; }
    // ARGB.
    void SetTextColor(uint32_t argb) { m_TextColor = argb; }
    uint32_t GetTextColor() const { return m_TextColor; }
    // "Font" (default "simple") and "Align" (0).
    const cString& GetFont() const { return m_Font; }
    int32_t GetAlign() const { return m_Align; }

private:
    cWString m_Text;
    uint32_t m_TextColor = 0xFFFFFFFFu;
    cString m_Font{"simple"};
    int32_t m_Align = 0;
};

enum eVitrelSceneEvent : int32_t
{
    kVitrelSceneEventSceneBegins = 256,
    kVitrelSceneEventPrepare = 257,
    kVitrelSceneEventViewBegun = 258,
    kVitrelSceneEventSceneDrawn = 259,
};

// The least scene kind ("Scene"): 257, the view of its viewport begins, 258, 256, the scene, 259, the
// view ends; without a viewport the events still fire.
class cVitrelScene : public cVitrelWidget
{
public:
    using cVitrelWidget::cVitrelWidget;
    void Draw() override;
    // Not owned; null draws no view.
    void SetViewport(cTViewport* viewport) { m_Viewport = viewport; }
    cTViewport* GetViewport() const { return m_Viewport; }

private:
    cTViewport* m_Viewport = nullptr;
};

// A layout colour: red, green, blue, alpha 0..255 (255 for each missing one) as ARGB.
uint32_t ReadVitrelColor(const cInfEntry* entry, uint32_t fallback = 0xFFFFFFFFu);
