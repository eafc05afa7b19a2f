// One page of the interface, made from one section of the root layout file: its widgets in creation order
// under their names, the hit index of their mouse areas, a shortcut table and the screen's own event
// handlers (one live handler per event). Only active screens are drawn and take input. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Interface/VitrelMouseMap.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/Event.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cInfSection;
class cInterfaceViewport;
class cTextRenderer;
class cVitrel;
class cVitrelRadioButton;

enum eVitrelScreenEvent : int32_t
{
    kVitrelScreenMouseMoved = 2,
    kVitrelScreenWheel = 3,
    kVitrelScreenMouseDown = 4,
    kVitrelScreenMousePressed = 5,
    kVitrelScreenMouseReleased = 6,
    kVitrelScreenDoubleClick = 17,
    kVitrelScreenKeyDown = 18,
    kVitrelScreenKeyReleased = 19,
    kVitrelScreenKeyPressed = 20,
    kVitrelScreenBeforeDraw = 23,
    kVitrelScreenAfterDraw = 24,
    kVitrelScreenActivating = 25,
    kVitrelScreenActivated = 26,
    kVitrelScreenDeactivating = 27,
};

// The widgets in creation order with a 251-bucket index of their names (exact comparison).
class cVitrelWidgetRegistry
{
public:
    void Add(const cString& name, std::unique_ptr<cVitrelWidget> widget);
    // The first widget of the name, null when none.
    cVitrelWidget* Find(const cString& name) const;
    int32_t GetCount() const { return int32_t(m_Widgets.size()); }
    bool IsEmpty() const { return m_Widgets.empty(); }
    cVitrelWidget* GetAt(int32_t i) const { return m_Widgets[size_t(i)].second.get(); }
    void Clear();

private:
    std::vector<std::pair<cString, std::unique_ptr<cVitrelWidget>>> m_Widgets;
    tStringHashMap<int32_t> m_Index{251};
};

class cVitrelScreen
{
public:
    cVitrelScreen(cInfSection& section, int32_t position);
    virtual ~cVitrelScreen();
    cVitrelScreen(const cVitrelScreen&) = delete;
    cVitrelScreen& operator=(const cVitrelScreen&) = delete;

    virtual void SetUserInputDisabled(bool disabled) { m_UserInputDisabled = disabled; }
    virtual bool* GetUserInputDisabled() { return &m_UserInputDisabled; }
    virtual void SetFloatValue(float value) { m_FloatValue = value; }
    virtual float* GetFloatValue() { return &m_FloatValue; }
    virtual bool* GetJustActivated() { return &m_JustActivated; }
    // Fires the screen events of the message.
    virtual void HandleMessage(tVitrelMessage message);
    // True but for a wheel message without a live handler of event 3.
    virtual bool WantsMessage(tVitrelMessage message);

    // Creates the widgets of the section's sub-sections that have a known "type", names them by the
    // format ("%s" keeps the section names), moves their rectangles by the offset and registers them;
    // then finishes loading each of them in creation order.
    void CreateWidgets(cInfSection& section, const cString& nameFormat, const tVec2* offset);
    cVitrelWidget* FindWidget(const cString& name) const { return m_Widgets.Find(name); }
    // Every other radio button of the group in table order is unchecked (no events).
    void UncheckRadioGroup(int32_t group, cVitrelRadioButton* button);
    // Registers a widget made by the caller with the screen's next serial number (see GetWidgetCounter).
    cVitrelWidget* AdoptWidget(std::unique_ptr<cVitrelWidget> widget);
    // Null while user input is disabled; else the widget whose area covers the point.
    cVitrelWidget* WidgetAt(int32_t x, int32_t y);
    void Draw();
    void RebuildHitIndex();
    void ActivateScreen();
    void DeactivateScreen();
    void ReleaseWidgetResources();

    // The screen's handler of the event replaces the one it had (id -1).
    void AddEventHandler(int32_t event, cEvent::cCallBack* callback);
    // Withdraws the event's handlers made by cVitrelCall for that owner.
    void RemoveEventHandlers(int32_t event, const void* owner);
    // Handlers not withdrawn.
    int32_t GetHandlerCount() const;
    cEventListenerList& GetEvents() { return m_Handlers; }

    const cString& GetName() const { return m_Name; }
    bool IsActive() const { return m_Active; }
    // For callers that switch the screen on or off: ActivateScreen or DeactivateScreen.
    void SetActive(bool active)
    {
        if (active)
            ActivateScreen();
        else
            DeactivateScreen();
    }
    bool IsInputDisabled() const { return m_UserInputDisabled; }
    void SetInputDisabled(bool disabled) { SetUserInputDisabled(disabled); }
    bool Draws() const { return m_Draws; }
    // The display flag: a screen that does not draw stays active (its widgets keep their state).
    void SetDraws(bool draws) { m_Draws = draws; }
    bool IsJustActivated() const { return m_JustActivated; }
    int32_t GetPosition() const { return m_Position; }
    // The root that lists the screen among its active ones while it is active (none for a screen of its own).
    void SetRoot(cVitrel* root) { m_Root = root; }
    int32_t GetWidgetCount() const { return m_Widgets.GetCount(); }
    cVitrelWidget* GetWidget(int32_t i) const { return m_Widgets.GetAt(i); }
    int32_t GetWidgetCounter() const { return m_WidgetCounter; }
    const tVec2& GetGeneralMessagePos() const { return m_GeneralMessagePos; }
    const tVec2& GetGeneralMessageSize() const { return m_GeneralMessageSize; }
    cVitrelShortcutTable& GetShortcuts() { return *m_Shortcuts; }
    const cVitrelMouseMap& GetHitIndex() const { return *m_HitIndex; }
    int32_t GetHitIndexBuilds() const { return m_HitIndexBuilds; }
    // The two redraw flags (a widget was shown or hidden).
    void MarkDirty()
    {
        m_HitIndexDirty = true;
        m_LayoutDirty = true;
    }
    // The change flag and the forced rebuild: the hit index is made anew at the next draw.
    void ForceHitIndexRebuild()
    {
        MarkDirty();
        m_FullRebuild = true;
    }

    // Made on first use while an engine runs; null without one.
    cInterfaceViewport* GetViewport();
    cTextRenderer* GetTextRenderer();
    // The viewport's view of what was laid out since the last frame.
    void RenderViewport();
    // Widgets draw their pictures inside the screen's own renderer view (the renderer drops sprites
    // outside a view); a widget that draws a view of its own closes the screen's around it. Suspending
    // tells whether a view was open.
    bool SuspendRendererView();
    void ResumeRendererView();
    // The factor (0 invisible .. 1) by which widgets multiply the alpha they draw: the float value.
    float GetOpacity() const { return m_FloatValue; }
    void SetOpacity(float opacity) { m_FloatValue = opacity; }

private:
    cVitrelWidgetRegistry m_Widgets;
    std::unique_ptr<cVitrelMouseMap> m_HitIndex;
    cString m_Name;
    bool m_Active = false;
    bool m_HitIndexDirty = true;
    bool m_LayoutDirty = false;
    bool m_FullRebuild = true;
    bool m_UserInputDisabled = false;
    float m_FloatValue = 1.0f;
    std::unique_ptr<cVitrelShortcutTable> m_Shortcuts;
    cEventListenerList m_Handlers;
    int32_t m_Position = 0;
    cVitrel* m_Root = nullptr;
    int32_t m_WidgetCounter = 1;
    tVec2 m_GeneralMessagePos = tVec2::Zero;
    tVec2 m_GeneralMessageSize = tVec2::Zero;
    bool m_JustActivated = false;
    bool m_Draws = true;
    int32_t m_HitIndexBuilds = 0;
    std::unique_ptr<cInterfaceViewport> m_Viewport;
    bool m_ViewOpen = false;
};
