// The panels of the in-game interface on the screen "InGameUI2": the panel base cHUDPanel, the item panel (interface
// items refreshed whenever the unit selection changes), the message panel with its table of messages read from
// "Inf/messages.inf", and the countdown, which shows the world's CountDownSecondsF as "%02d:%02d" (white above 60
// seconds, red from 60 down), counts it down ten times per real second on "GameLogic" while it runs, and at the end
// posts its message (class id of cCountDown, type 0, a float 666.666) and flashes 00:00 four times per second of
// "AnimLogic". The countdown keeps no time of its own: it reads and writes the world's value through the world's
// property, whose setter has the interface's countdown refresh its text. Pausing the game stops both timers.
// Panels remove their timers, listeners and widget handlers when they die. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Runtime/Vector.h"

class cRoutedMessage;
class cVitrelText;
class cVitrelWidget;

inline constexpr const char* kHudScreen = "InGameUI2";
inline constexpr const char* kMessagesFile = "Inf/messages.inf";
inline constexpr const char* kCountDownWidget = "CountDown";
inline constexpr const char* kCountDownSecondsProperty = "CountDownSecondsF";
// Posted by the message panel (class id of cHUDPanel): its button was pressed, its message's speech has finished.
inline constexpr int32_t kHUDPanelMsgOkPressed = 0;
inline constexpr int32_t kHUDPanelMsgSpeechFinished = 1;
inline constexpr int32_t kCountDownMsgEnded = 0;
// The widget events the message panel answers: the button released with the left button, and the text's repeat.
inline constexpr int32_t kWidgetEventReleasedLeft = 12;
inline constexpr int32_t kWidgetEventRepeat = 33;
inline constexpr uint32_t kCountDownColor = 0xFFFFFFFFu;
inline constexpr uint32_t kCountDownLowColor = 0xFFFF0000u;

// "%02d:%02d" of the whole seconds (truncated toward zero) as minutes and seconds.
cString FormatCountDown(float seconds);

class cHUDPanel : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHUDPanel)

    cHUDPanel() = default;
    cHUDPanel(const cHUDPanel&) = delete;
    cHUDPanel& operator=(const cHUDPanel&) = delete;

    virtual void SetVisible(bool visible) { m_Visible = visible; }
    bool GetVisible() const { return m_Visible; }
    // The interface's per-frame call of a panel.
    virtual void OnFrame() = 0;
    // Hooks of the interface; the countdown answers Start and Stop.
    virtual void Reset() {}
    virtual void Start() {}
    virtual void Stop() {}

protected:
    bool m_Visible = true;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// An item of the in-game interface (its buttons): shown and hidden with its panel, brought up to date on request.
class cHUDItem
{
public:
    explicit cHUDItem(int32_t id = 0) : m_Id(id) {}
    virtual ~cHUDItem() = default;
    cHUDItem(const cHUDItem&) = delete;
    cHUDItem& operator=(const cHUDItem&) = delete;

    virtual void SetVisible(bool visible) { m_Visible = visible; }
    virtual void Show() { ++shows; }
    virtual void Update() { ++updates; }
    virtual int32_t GetId() const { return m_Id; }
    bool IsVisible() const { return m_Visible; }

    int32_t shows = 0;
    int32_t updates = 0;

private:
    int32_t m_Id;
    bool m_Visible = false;
};

// A panel of items that refreshes them whenever the selection changes while it is open.
class cHUDItemPanel : public cHUDPanel
{
public:
    cHUDItemPanel() = default;
    ~cHUDItemPanel() override;

    void OnFrame() override {}
    // Also every item, in order.
    void SetVisible(bool visible) override;

    // Not owned; refreshed when the panel is closed with notification.
    virtual void SetOwnerItem(cHUDItem* item) { m_OwnerItem = item; }
    virtual cHUDItem** GetOwnerItemAddress() { return &m_OwnerItem; }
    // Owned from now on.
    virtual void AddItem(cHUDItem* item);
    // Opens the panel: visible, listening to selection changes, refreshed now.
    virtual void Activate();
    virtual void Deactivate(bool notifyOwner);
    // Update on every item, in order.
    virtual void Refresh();
    virtual bool IsActive() const { return m_Active; }
    virtual void ShowItem(int32_t id);
    // The first item of the identifier, or null.
    virtual cHUDItem* FindItem(int32_t id);
    int32_t GetItemCount() const { return m_Items.GetCount(); }

private:
    void OnSelectionChanged(cRoutedMessage* message);

    cHUDItem* m_OwnerItem = nullptr;
    tPtrArray<cHUDItem*> m_Items{1};
    bool m_Active = false;
};

// A speech sample of a message, streamed when played; shared by count until the sound library holds it.
struct sSampleResource
{
    cString FileName;
    bool Streamed = true;
};

// One message of the message panel.
struct sHUDMessage
{
    // Commonly a text id tag, resolved when shown.
    cString Text;
    // None when the message has no speech.
    std::shared_ptr<const sSampleResource> Speech;
};

// The message panel: four widgets of "InGameUI2" and the messages of "Inf/messages.inf" by name. A missing file
// raises the file exception out of the constructor, which then leaves no handler on the widgets.
class cHUDMessagePanel : public cHUDPanel
{
public:
    cHUDMessagePanel(const cString& background, const cString& image, const cString& text, const cString& button);
    ~cHUDMessagePanel() override;

    void OnFrame() override {}
    // Shows or hides the background, the text and the button.
    void SetVisible(bool visible) override;

    // The message of the name (as written in the file), or null. A name beyond the table is reported once on the
    // debugger output.
    const sHUDMessage* FindMessage(const cString& name);
    // Shows the message's text on the panel; a name beyond the table shows nothing and answers false.
    virtual bool ShowMessage(const cString& name);
    int32_t GetMessageCount() const { return m_Messages.GetCount(); }

    // The widgets' events: the button posts "OK pressed"; the interface reports the end of the speech.
    virtual void OnButtonReleased();
    virtual void OnTextRepeat() {}
    virtual void OnSpeechFinished();

    cVitrelWidget* GetBackground() const { return m_Background; }
    cVitrelWidget* GetImage() const { return m_Image; }
    cVitrelText* GetText() const { return m_Text; }
    cVitrelWidget* GetButton() const { return m_Button; }
    const tVec2& GetImageCentre() const { return m_ImageCentre; }

protected:
    // The same widgets without the table: for a panel that is given its texts.
    struct tWithoutTable
    {
    };
    cHUDMessagePanel(const cString& background, const cString& image, const cString& text, const cString& button,
                     tWithoutTable);

private:
    void FindWidgets(const cString& background, const cString& image, const cString& text, const cString& button);
    void ReadMessages(const cString& fileName);
    void DetachHandlers();
    void PostPanelMessage(int32_t number);

    cString m_ButtonName;
    cString m_TextName;
    cVitrelWidget* m_Background = nullptr;
    cVitrelWidget* m_Image = nullptr;
    cVitrelText* m_Text = nullptr;
    cVitrelWidget* m_Button = nullptr;
    tVec2 m_ImageCentre;
    tArray<sHUDMessage> m_Messages{1};
    // Name to index + 1 (a zero value reads as absent).
    tStringHashMap<int32_t> m_Index{31};
    tStringHashMap<int32_t> m_Missed{7};
    cString m_Shown;
};

class cCountDown : public cHUDPanel
{
public:
    QV_DECLARE_DESCRIPTOR(cCountDown)

    // As made by name: no widget and no countdown.
    cCountDown();
    cCountDown(const cString& textWidgetName, int32_t seconds);
    ~cCountDown() override;

    void OnFrame() override {}
    // Shown (when there is a countdown) or hidden; a shown countdown is set again to its whole seconds.
    void SetVisible(bool visible) override;
    // Registers the tick when there is time left; the countdown runs from now on.
    void Start() override;
    void Stop() override;

    // Sets the world's countdown (negative: none) and, while running, restarts the tick.
    void SetCountDown(int32_t seconds);
    // The world's CountDownSecondsF truncated toward zero (-1 without a world).
    int32_t GetCountDown() const;
    // Rewrites the text; at the end (|time| < 0.1) posts the end message and starts the blinking.
    void Refresh();
    void Tick(float elapsed);
    void Blink(float elapsed);

    virtual void SetActive(bool active) { m_Active = active; }
    // Looks the widget up again on "InGameUI2".
    virtual void SetVitrelTextName(cString name);
    bool GetActive() const { return m_Active; }
    cString GetVitrelTextName() const { return m_VitrelTextName; }
    cVitrelText* GetTextWidget() const { return m_TextWidget; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void Construct(const cString& textWidgetName, int32_t seconds);
    void ApplyVisibility();
    void RemoveTimers();
    void StartTick();

    bool m_Active = false;
    cString m_VitrelTextName;
    cVitrelText* m_TextWidget = nullptr;
    // The world's setter refreshes the interface's countdown: a refresh that sets the world stops the echo here.
    bool m_Refreshing = false;
};

// The world's countdown in seconds, -1 without a world; and its setting through the world's property setter.
float GetWorldCountDownSeconds();
void SetWorldCountDownSeconds(float seconds);
