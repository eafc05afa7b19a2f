// The one root of the interface: reads the root layout file into screens (file order is drawing order,
// reversed it is input order), holds the tooltip look, and turns the application's input state into
// messages: the widget under the mouse, the keyboard focus, the widget holding the mouse, shortcuts and
// the tooltip delay (two "GUI" timers, so they run while the game is paused). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class IInputQuery;
class cInfSection;

class cVitrel : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cVitrel)

    static constexpr const char* kLayoutFile = "inf/vitrel/vitrel.inf";
    static constexpr float kTickRate = 10.0f;

    // The root, made from the file on the first call (its destruction in the exit list).
    static cVitrel* GetOrCreate(const cString& fileName);
    static cVitrel* Instance();
    static void DestroyInstance();

    // With no screens.
    cVitrel();
    // Reads the file; one that cannot be read is reported and gives no screens.
    explicit cVitrel(const cString& fileName);
    // From a layout tree already read.
    explicit cVitrel(cInfSection& layout);
    ~cVitrel() override;

    virtual void SetToolTipsEnabled(bool enabled) { m_ToolTipsEnabled = enabled; }
    virtual bool* GetToolTipsEnabled() { return &m_ToolTipsEnabled; }
    virtual void SetToolTipOffset(const tVec2& offset) { m_Style.Offset = offset; }
    virtual tVec2* GetToolTipOffset() { return &m_Style.Offset; }
    virtual void SetShortcutRate(float rate) { m_ShortcutRate = rate; }
    virtual void SetToolTipDelay(int32_t delay) { m_ToolTipDelay = delay; }
    virtual int32_t* GetToolTipDelay() { return &m_ToolTipDelay; }

    // The first screen of exactly that name, null when none.
    cVitrelScreen* FindScreen(const cString& name) const;
    cVitrelWidget* FindWidget(const cString& screen, const cString& widget) const;
    // Every active screen in order, then every active screen's viewport (texts laid out by later screens'
    // handlers are drawn in the same frame).
    void DrawScreens();
    void ActivateScreen(cVitrelScreen* screen);
    void DeactivateScreen(cVitrelScreen* screen);

    // Input routing.
    void UpdateHover();
    cVitrelScreen* FindScreenUnderMouse();
    void SetInputFocus(cVitrelWidget* widget);
    void SetFocusedWidget(cVitrelWidget* widget) { m_Focus = widget; }
    void ClearFocusReferences(cVitrelWidget* widget);
    void ClearScreenReferences(cVitrelScreen* screen);
    void OnKey(int32_t kind);
    void OnChar(int32_t kind);
    void OnInputValue(int32_t kind);
    // Routes the wheel to the topmost screen that wants it; true when a scroll bar of an active screen
    // holds the wheel and so took the turn (the camera then leaves it alone).
    bool OnWheel(int32_t value);
    void OnDoubleClick(int32_t index);
    void DispatchShortcuts(int32_t code);
    void CountHoverTick(float);
    void OnShortcutTick(float);
    void CheckToolTip();
    static int32_t MapMouseButton(int32_t key);

    cVitrelWidget* GetFocus() const { return m_Focus; }
    cVitrelWidget* GetHovered() const { return m_Hovered; }
    cVitrelWidget* GetHeld() const { return m_Held; }
    cVitrelWidget* GetCapture() const { return m_Capture; }
    void SetCapture(cVitrelWidget* widget) { m_Capture = widget; }
    int32_t GetHoverTicks() const { return m_HoverTicks; }
    // The wheel movement being dispatched.
    int32_t GetLastWheel() const { return m_LastWheel; }
    // The scroll bar that takes the wheel's steps (not owned; scroll bars set and clear it).
    cVitrelWidget* GetWheelTarget() const { return m_WheelTarget; }
    void SetWheelTarget(cVitrelWidget* target) { m_WheelTarget = target; }
    // The open pop-up menu (not owned, null when none): it takes every mouse message while set.
    cVitrelWidget* GetOpenPopupMenu() const { return m_OpenPopupMenu; }
    void SetOpenPopupMenu(cVitrelWidget* menu) { m_OpenPopupMenu = menu; }
    const tVitrelToolTipStyle& GetToolTipStyle() const { return m_Style; }
    cEventListenerList& GetEvents() { return m_Handlers; }
    std::vector<cVitrelShortcut*>& ProcessedShortcuts() { return m_ProcessedShortcuts; }
    int32_t GetScreenCount() const { return int32_t(m_Screens.size()); }
    cVitrelScreen* GetScreen(int32_t i) const { return m_Screens[size_t(i)].get(); }
    cVitrelScreen* GetScreenBeingDrawn() const { return m_ScreenBeingDrawn; }
    // The active screens in file order: a frame walks only these. Kept by the screens as they are activated
    // and deactivated; walking by position sees a screen switched on or off on the way as the file order would.
    const std::vector<cVitrelScreen*>& GetActiveScreens() const { return m_ActiveScreens; }
    void OnScreenActiveChanged(cVitrelScreen* screen);
    // The first active screen after the position, the last before it (null when none).
    cVitrelScreen* ActiveScreenAfter(int32_t position) const;
    cVitrelScreen* ActiveScreenBefore(int32_t position) const;
    // The widget whose tooltip the last check drew (null: none).
    cVitrelWidget* GetShownToolTip() const { return m_ShownToolTip; }
    int32_t GetToolTipFrame() const { return m_ToolTipFrames; }

private:
    void Start();
    void Load(cInfSection& layout);
    void Finish();
    void ReadToolTip(cInfSection& section);
    void SendTo(cVitrelWidget* widget, const tVitrelMessage& message);
    void SendTo(cVitrelScreen* screen, const tVitrelMessage& message);
    tVitrelMessage MouseMessage(int32_t code) const;
    bool AnyButtonDown() const;
    // The hover brought up to the mouse; with held buttons a capturing widget keeps it.
    void Hover(bool buttonsHeld);
    void ResetTicksOnPress();
    void Unhook();

    tVitrelToolTipStyle m_Style;
    bool m_ToolTipsEnabled = true;
    cEventListenerList m_Handlers;
    float m_ShortcutRate = kTickRate;
    tVec2 m_LastMouse = tVec2::Zero;
    std::vector<std::unique_ptr<cVitrelScreen>> m_Screens;
    std::vector<cVitrelScreen*> m_ActiveScreens;
    cVitrelWidget* m_Focus = nullptr;
    cVitrelWidget* m_Hovered = nullptr;
    cVitrelWidget* m_Held = nullptr;
    bool m_LeftDown = false;
    bool m_MiddleDown = false;
    bool m_RightDown = false;
    cVitrelWidget* m_Capture = nullptr;
    cVitrelWidget* m_WheelTarget = nullptr;
    cVitrelWidget* m_OpenPopupMenu = nullptr;
    int32_t m_HoverTicks = 0;
    int32_t m_ToolTipDelay = 5;
    int32_t m_LastWheel = 0;
    cVitrelScreen* m_ScreenBeingDrawn = nullptr;
    std::vector<cVitrelShortcut*> m_ProcessedShortcuts;
    IInputQuery* m_Input = nullptr;
    bool m_Timers = false;
    cVitrelWidget* m_ShownToolTip = nullptr;
    int32_t m_ToolTipFrames = 0;
};
