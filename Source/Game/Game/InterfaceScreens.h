// The least of the interface library that the game's frame needs until the library comes: screens of named
// widgets, text widgets with a shown flag, and scene widgets that raise their events while they draw their
// view (0x101 before their viewport becomes the renderer's, 0x102 once the view has begun, 0x103 after the
// scene has been submitted, before the view ends). The root holds the screens in list order and draws the
// active ones each frame. The default layout has the screens the game draws through: "MainViewport" (scene
// widget "MainScene", text widgets "Text" and "TimerCounter"), "InGameUI2" (scene widget "MainScene2d",
// text widgets "ShortInfo", "PauseText", "SpeedText", "CountDown", the message panel's "MsgPanel_BackGround",
// "MsgPanel_Image", "MsgPanel_Text" and "MsgPanel_Button"), "InGameUI", "ShortCuts", "MiniMap", "MainMenu" and
// the two dialogs, inactive until shown: "StartServerDialog" (fields "GameName", "Password") and
// "JoinGameDialog" (field "IPAddress"). It draws the same with or without a display: the renderer in charge
// does the drawing. Each screen has an interface viewport, made with the first drawing once the engine
// runs: the shown widgets lay their texts out at their rectangles through its text renderer while the
// screen draws, and the root renders every active screen's viewport after all screens drew, so that
// texts the game lays out in a later screen's handlers (the floating texts) are drawn in the same frame.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/Event.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

class cInterfaceViewport;
class cTextRenderer;
class cTViewport;

enum eSceneWidgetEvent : int32_t
{
    kSceneEventPrepare = 0x101,
    kSceneEventViewBegun = 0x102,
    kSceneEventSceneDrawn = 0x103,
};

class cWidget
{
public:
    explicit cWidget(const cString& name) : m_Name(name) {}
    virtual ~cWidget() = default;
    cWidget(const cWidget&) = delete;
    cWidget& operator=(const cWidget&) = delete;

    virtual void Draw() {}

    const cString& GetName() const { return m_Name; }
    void SetText(const cWString& text) { m_Text = text; }
    const cWString& GetText() const { return m_Text; }
    void Show(bool shown) { m_Shown = shown; }
    bool IsShown() const { return m_Shown; }
    // ARGB of the widget's text.
    void SetTextColor(uint32_t argb) { m_TextColor = argb; }
    uint32_t GetTextColor() const { return m_TextColor; }
    // The widget's place on its screen, in interface coordinates.
    void SetRect(float left, float top, float width, float height)
    {
        m_Left = left;
        m_Top = top;
        m_Width = width;
        m_Height = height;
    }
    float GetLeft() const { return m_Left; }
    float GetTop() const { return m_Top; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    // Listeners of the widget's events.
    cEventListenerList& GetEvents() { return m_Events; }

protected:
    cString m_Name;
    cWString m_Text;
    bool m_Shown = true;
    uint32_t m_TextColor = 0xFFFFFFFFu;
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    cEventListenerList m_Events;
};

// Draws its viewport's view through the renderer in charge, raising its three events on the way.
class cSceneWidget : public cWidget
{
public:
    using cWidget::cWidget;
    void Draw() override;
    // Not owned; null draws no view but still raises the events.
    void SetViewport(cTViewport* viewport) { m_Viewport = viewport; }
    cTViewport* GetViewport() const { return m_Viewport; }

private:
    cTViewport* m_Viewport = nullptr;
};

// The events a screen raises while it draws: before its own drawing and after it.
enum eScreenDrawEvent : int32_t
{
    kScreenEventBeforeDraw = 23,
    kScreenEventAfterDraw = 24,
};

// One handler of a screen's list: {flags, id -1, event code, delegate}; Target says whose it is.
struct tScreenHandler
{
    static constexpr uint32_t kRemoved = 1;
    uint32_t Flags = 0;
    int32_t Id = -1;
    int32_t Event = 0;
    const void* Target = nullptr;
    std::function<void()> Call;
};

class cScreen
{
public:
    explicit cScreen(const cString& name);
    ~cScreen();
    cScreen(const cScreen&) = delete;
    cScreen& operator=(const cScreen&) = delete;

    // The screen owns the widget; answers it.
    cWidget* AddWidget(std::unique_ptr<cWidget> widget);
    // The first widget of the name, or null.
    cWidget* FindWidget(const cString& name) const;
    // Handlers of event 23, the shown widgets in order, handlers of event 24; handlers removed meanwhile
    // are deleted afterwards.
    void Draw();
    void AddHandler(int32_t event, const void* target, std::function<void()> call);
    // Marks the target's handlers of the event removed, and deletes them unless the list is being called.
    void RemoveHandlers(int32_t event, const void* target);
    // Handlers not marked removed.
    int32_t GetHandlerCount() const;

    const cString& GetName() const { return m_Name; }
    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }
    bool IsInputDisabled() const { return m_InputDisabled; }
    void SetInputDisabled(bool disabled) { m_InputDisabled = disabled; }
    int32_t GetWidgetCount() const { return int32_t(m_Widgets.size()); }

    // Made on first use while an engine runs; null without one.
    cInterfaceViewport* GetViewport();
    cTextRenderer* GetTextRenderer();
    // The viewport's view of the texts laid out since the last frame.
    void RenderViewport();

private:
    cString m_Name;
    bool m_Active = true;
    bool m_InputDisabled = false;
    std::vector<std::unique_ptr<cWidget>> m_Widgets;
    std::vector<tScreenHandler> m_Handlers;
    int32_t m_Dispatching = 0;
    std::unique_ptr<cInterfaceViewport> m_Viewport;

    void CallHandlers(int32_t event);
    void DrawWidgetText(const cWidget& widget);
    void DeleteRemovedHandlers();
};

class cInterfaceRoot
{
public:
    // With the default layout.
    cInterfaceRoot();
    cInterfaceRoot(const cInterfaceRoot&) = delete;
    cInterfaceRoot& operator=(const cInterfaceRoot&) = delete;

    cScreen* AddScreen(const cString& name);
    cScreen* FindScreen(const cString& name) const;
    cWidget* FindWidget(const cString& screen, const cString& widget) const;
    // The frame: input (none yet), then every active screen in list order.
    void Frame();
    int32_t GetFrameCount() const { return m_Frames; }

private:
    std::vector<std::unique_ptr<cScreen>> m_Screens;
    int32_t m_Frames = 0;
};

// The game's interface root, made on first use (its deletion in the exit list).
cInterfaceRoot* GetInterfaceRoot();
// The root when it exists; makes nothing (for code that may run after the exit list took it).
cInterfaceRoot* FindInterfaceRoot();
// Sets the widget's text when screen and widget exist; the narrow text widened byte by byte.
void SetWidgetText(const char* screen, const char* widget, const cString& text);
void ShowWidget(const char* screen, const char* widget, bool shown);
