/*
 * Drives the in-game panels, which find their widgets by name, do not own them and go on without
 * those that are missing. The item panel listens for selection changes between Activate and
 * Deactivate and passes each on to its items. The message panel hooks its button and text widgets,
 * fills its table during construction and turns widget events into routed messages. The
 * countdown's time lives in the world: Tick only writes a smaller value there, and Refresh,
 * reached through the world's setter, draws the text and handles the end. Visibility and timers
 * are tied together, as hiding the countdown removes its timers.
 */
#include "Source/Game/Game/HudPanels.h"

#include <cmath>
#include <cstdio>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameInterface.h"

namespace
{
constexpr float kCountDownTicksPerSecond = 10.0f;
constexpr float kCountDownBlinksPerSecond = 4.0f;
// Below this the countdown has run out.
constexpr float kCountDownEnd = 0.1f;
// From this down a countdown is shown.
constexpr float kCountDownShownFrom = -0.5f;
constexpr float kCountDownLowFrom = 60.0f;

// Whole seconds of a time, truncated toward zero; times no integer holds are clamped.
int32_t WholeSeconds(float seconds)
{
    // Converting a float outside the integer's range is undefined, so both ends are clamped first;
    // 2147483520 is the largest float below 2^31. The negated comparison also catches NaN, which
    // then gives 0.
    if (!(seconds > -2147483520.0f))
        return seconds != seconds ? 0 : INT32_MIN;
    if (seconds >= 2147483520.0f)
        return INT32_MAX;
    return int32_t(seconds);
}

const cProperty* CountDownProperty(cWorld* world)
{
    // The kind is checked so that the float accessors are never used on a property of another
    // type; a missing or different property counts as no countdown.
    const cProperty* property = world->GetDescriptor()->FindProperty(kCountDownSecondsProperty);
    return property != nullptr && property->GetKind() == kPropertyFloat ? property : nullptr;
}

cWorld* GameWorld()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? game->GetWorld() : nullptr;
}

cVitrelWidget* FindHudWidget(const cString& name)
{
    if (name.IsEmpty())
        return nullptr;
    return GetInterfaceRoot()->FindWidget(kHudScreen, name);
}

cWString Widened(const cString& text)
{
    return cWString(text.GetText());
}

// Withdraws the widget's entries of the event whose callback calls the target.
void DetachFrom(cVitrelWidget* widget, int32_t eventId, const cObject* target)
{
    if (widget == nullptr)
        return;
    // Matching both the event and the target leaves other listeners on the same widget alone. The
    // purge waits until after the loop so that it cannot shift the entries being indexed.
    cEventListenerList& events = widget->GetEvents();
    for (int32_t i = 0; i < events.GetCount(); ++i)
    {
        cEventListener* entry = events.GetAt(i);
        if (entry->GetEventId() == eventId && entry->GetCallback() != nullptr && entry->GetCallback()->GetTarget() == target)
            entry->Remove();
    }
    events.PurgeRemovedEntries();
}

void ReportOnce(tStringHashMap<int32_t>& reported, const cString& name, const char* what)
{
    // Find answers 0 for an absent name, so the stored 1 serves as the mark that this name was
    // reported.
    if (reported.Find(name) != 0)
        return;
    reported.Insert(name, 1);
    const cString report = cString("HUDMessagePanel: no ") + what + " \"" + name + "\" in " + kMessagesFile;
    Platform::DebugOutput(report.GetText());
}
} // namespace

cString FormatCountDown(float seconds)
{
    // Minutes are not carried into hours: 125.9 gives "02:05" and 5400 gives "90:00".
    const int32_t whole = WholeSeconds(seconds);
    cString text;
    text.Format("%02d:%02d", int(whole / 60), int(whole % 60));
    return text;
}

float GetWorldCountDownSeconds()
{
    cWorld* world = GameWorld();
    const cProperty* property = world != nullptr ? CountDownProperty(world) : nullptr;
    // The -1 for a missing world or property lies below kCountDownShownFrom, so ApplyVisibility
    // treats it as no countdown and hides the text.
    return property != nullptr ? property->GetFloat(world) : -1.0f;
}

void SetWorldCountDownSeconds(float seconds)
{
    cWorld* world = GameWorld();
    if (const cProperty* property = world != nullptr ? CountDownProperty(world) : nullptr)
        property->SetFloat(world, seconds);
}

// cHUDPanel

void cHUDPanel::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitBool<&cHUDPanel::GetVisible, &cHUDPanel::SetVisible>("Visible"));
}

QV_DEFINE_DESCRIPTOR(cHUDPanel, cReferencedObject, NotCreatable, &cHUDPanel::DescribeClass)

// cHUDItemPanel

cHUDItemPanel::~cHUDItemPanel()
{
    for (cHUDItem* item : m_Items)
        delete item;
    m_Items.SetCount(0);
}

void cHUDItemPanel::SetVisible(bool visible)
{
    cHUDPanel::SetVisible(visible);
    for (cHUDItem* item : m_Items)
        item->SetVisible(visible);
}

void cHUDItemPanel::AddItem(cHUDItem* item)
{
    if (item != nullptr)
        m_Items.Add(item);
}

void cHUDItemPanel::Activate()
{
    // The refresh at the end is needed because selection changes made while the panel was closed
    // were not heard.
    m_Active = true;
    SetVisible(true);
    GetMessageManager()->AddListener(cMessageListener::Make<&cHUDItemPanel::OnSelectionChanged>(
        this, cMessageListener::kFilterType, nullptr, GetSelectionMessageClassId(), kSelectionMsgChanged));
    Refresh();
}

void cHUDItemPanel::Deactivate(bool notifyOwner)
{
    // The flag is cleared before the owner's Update, so an owner item that asks IsActive there
    // already sees the panel closed.
    m_Active = false;
    SetVisible(false);
    if (notifyOwner && m_OwnerItem != nullptr)
        m_OwnerItem->Update();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHUDItemPanel::OnSelectionChanged>());
}

void cHUDItemPanel::Refresh()
{
    for (cHUDItem* item : m_Items)
        item->Update();
}

void cHUDItemPanel::ShowItem(int32_t id)
{
    if (cHUDItem* item = FindItem(id))
        item->Show();
}

cHUDItem* cHUDItemPanel::FindItem(int32_t id)
{
    for (cHUDItem* item : m_Items)
        if (item->GetId() == id)
            return item;
    return nullptr;
}

void cHUDItemPanel::OnSelectionChanged(cRoutedMessage*)
{
    Refresh();
}

// cHUDMessagePanel

cHUDMessagePanel::cHUDMessagePanel(const cString& background, const cString& image, const cString& text,
                                   const cString& button)
    : m_ButtonName(button), m_TextName(text)
{
    FindWidgets(background, image, text, button);
    // When a constructor throws, the destructor of its class does not run, so the handlers that
    // FindWidgets attached must be withdrawn here before the exception goes on. DetachHandlers
    // relies on the two names set in the initializer list.
    try
    {
        ReadMessages(kMessagesFile);
    }
    catch (...)
    {
        // The widgets outlive a panel that was never made.
        DetachHandlers();
        throw;
    }
}

cHUDMessagePanel::cHUDMessagePanel(const cString& background, const cString& image, const cString& text,
                                   const cString& button, tWithoutTable)
    : m_ButtonName(button), m_TextName(text)
{
    FindWidgets(background, image, text, button);
}

void cHUDMessagePanel::FindWidgets(const cString& background, const cString& image, const cString& text,
                                   const cString& button)
{
    m_Background = FindHudWidget(background);
    m_Image = FindHudWidget(image);
    // A widget of this name that is not a text counts as missing.
    m_Text = dynamic_cast<cVitrelText*>(FindHudWidget(text));
    m_Button = FindHudWidget(button);
    if (m_Image != nullptr)
    {
        // The centre is taken once, from the layout at construction: left 100 and width 64 give
        // 132. The image is then hidden, and SetVisible does not bring it back.
        m_ImageCentre = tVec2(m_Image->GetLeft() + m_Image->GetWidth() * 0.5f,
                              m_Image->GetTop() + m_Image->GetHeight() * 0.5f);
        m_Image->Show(false);
    }
    if (m_Button != nullptr)
        m_Button->GetEvents().AddListener(
            kWidgetEventReleasedLeft, -1,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cHUDMessagePanel::OnButtonReleased>()));
    if (m_Text != nullptr)
        m_Text->GetEvents().AddListener(
            kWidgetEventRepeat, -1, new cEvent::cCallBackVoid(this, cEvent::Function<&cHUDMessagePanel::OnTextRepeat>()));
    // Not the virtual one: a derived panel is not made yet.
    cHUDMessagePanel::SetVisible(false);
}

cHUDMessagePanel::~cHUDMessagePanel()
{
    DetachHandlers();
}

void cHUDMessagePanel::DetachHandlers()
{
    // The interface may have gone first (the exit list): the widgets are looked up again.
    cVitrel* root = FindInterfaceRoot();
    if (root == nullptr)
        return;
    if (!m_ButtonName.IsEmpty())
        DetachFrom(root->FindWidget(kHudScreen, m_ButtonName), kWidgetEventReleasedLeft, this);
    if (!m_TextName.IsEmpty())
        DetachFrom(root->FindWidget(kHudScreen, m_TextName), kWidgetEventRepeat, this);
}

void cHUDMessagePanel::ReadMessages(const cString& fileName)
{
    cInfFile file(fileName);
    cInfSection& root = file.GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        const cInfEntry* text = section->FindEntry("Text");
        // A section without a text is skipped and takes up no place, so table positions count
        // messages, not sections of the file.
        if (text == nullptr)
            continue;
        sHUDMessage message;
        message.Text = text->GetValue(0).Text;
        if (const cInfEntry* speech = section->FindEntry("Speech"))
        {
            const cString path = speech->GetValue(0).Text;
            // An empty path is treated like a missing entry: Speech stays null.
            if (!path.IsEmpty())
                message.Speech = std::make_shared<const sSampleResource>(sSampleResource{path, true});
        }
        m_Messages.Add(message);
        // The count after the Add is the new element's index plus one, so the first message is
        // stored as 1 and never looks absent.
        m_Index.Insert(section->Name, m_Messages.GetCount());
    }
}

void cHUDMessagePanel::SetVisible(bool visible)
{
    cHUDPanel::SetVisible(visible);
    // The cast gives the braced list one common element type, without which the loop does not
    // compile.
    for (cVitrelWidget* widget : {m_Background, static_cast<cVitrelWidget*>(m_Text), m_Button})
        if (widget != nullptr)
            widget->Show(visible);
}

const sHUDMessage* cHUDMessagePanel::FindMessage(const cString& name)
{
    // A stored 3 means element 2. The table is filled only during construction, so the returned
    // pointer holds for the panel's life.
    const int32_t index = m_Index.Find(name);
    if (index <= 0 || index > m_Messages.GetCount())
    {
        ReportOnce(m_Missed, name, "message");
        return nullptr;
    }
    return &m_Messages[index - 1];
}

bool cHUDMessagePanel::ShowMessage(const cString& name)
{
    const sHUDMessage* message = FindMessage(name);
    if (message == nullptr)
        return false;
    m_Shown = name;
    if (m_Text != nullptr)
        m_Text->SetText(Widened(message->Text));
    SetVisible(true);
    return true;
}

void cHUDMessagePanel::OnButtonReleased()
{
    PostPanelMessage(kHUDPanelMsgOkPressed);
}

void cHUDMessagePanel::OnSpeechFinished()
{
    PostPanelMessage(kHUDPanelMsgSpeechFinished);
}

void cHUDMessagePanel::PostPanelMessage(int32_t number)
{
    // The message goes out under the class id of cHUDPanel, not that of a derived panel, so
    // listeners filter on the base class and the number. The parameter is a local, and its address
    // must not be kept after the call.
    tMessageParameter<float> value(kDefaultMessageValue);
    GetMessageManager()->Dispatch(this, int32_t(cHUDPanel::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &value);
}

// cCountDown

void cCountDown::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cCountDown;
    // Setting this property only changes the flag; no timer starts or stops with it.
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"));
    descriptor.AddProperty(cProperty::InitString<&C::GetVitrelTextName, &C::SetVitrelTextName>("VitrelTextName"));
}

QV_DEFINE_DESCRIPTOR(cCountDown, cHUDPanel, Creatable, &cCountDown::DescribeClass)

cCountDown::cCountDown()
{
    // With a world present this also writes -1 there, so making a countdown by name withdraws one
    // that was already set.
    Construct(cString(), -1);
}

cCountDown::cCountDown(const cString& textWidgetName, int32_t seconds)
{
    Construct(textWidgetName, seconds);
}

cCountDown::~cCountDown()
{
    GetTimeManager()->RemoveTimers(this);
}

void cCountDown::Construct(const cString& textWidgetName, int32_t seconds)
{
    // Time does not run from construction: the tick depends on this flag, which Start sets.
    m_Active = false;
    m_Visible = true;
    if (!textWidgetName.IsEmpty())
    {
        m_VitrelTextName = textWidgetName;
        m_TextWidget = dynamic_cast<cVitrelText*>(FindHudWidget(textWidgetName));
    }
    if (GameWorld() == nullptr)
        return;
    // The value has to be in the world before ApplyVisibility, which decides by reading it back.
    SetWorldCountDownSeconds(float(seconds));
    ApplyVisibility();
    if (GetWorldCountDownSeconds() > 0.0f && m_Active)
    {
        RemoveTimers();
        StartTick();
    }
}

void cCountDown::ApplyVisibility()
{
    // Zero passes this test, so 00:00 stays on screen while it blinks; -1 does not. Failing it
    // also removes both timers, so a hidden countdown stands still.
    if (m_Visible && GetWorldCountDownSeconds() >= kCountDownShownFrom)
    {
        if (m_TextWidget != nullptr)
            m_TextWidget->Show(true);
        return;
    }
    if (m_TextWidget != nullptr)
        m_TextWidget->Show(false);
    RemoveTimers();
}

void cCountDown::RemoveTimers()
{
    GetTimeManager()->RemoveTimer(this, &cCountDown::Tick);
    GetTimeManager()->RemoveTimer(this, &cCountDown::Blink);
}

void cCountDown::StartTick()
{
    GetTimeManager()->AddTimer(kGameLogicDomain, kCountDownTicksPerSecond, 1, this, &cCountDown::Tick);
}

void cCountDown::SetCountDown(int32_t seconds)
{
    SetWorldCountDownSeconds(float(seconds));
    ApplyVisibility();
    // The removal clears a tick already running and a blink left from an earlier end. Zero does
    // not get here, so the blinking that its refresh started goes on.
    if (GetWorldCountDownSeconds() > 0.0f && m_Active)
    {
        RemoveTimers();
        StartTick();
    }
}

int32_t cCountDown::GetCountDown() const
{
    return WholeSeconds(GetWorldCountDownSeconds());
}

void cCountDown::Start()
{
    // With no time left only the flag is set; a later SetCountDown with a positive value then
    // registers the tick.
    if (GetWorldCountDownSeconds() > 0.0f)
        StartTick();
    m_Active = true;
}

void cCountDown::Stop()
{
    // The world keeps the remaining time, so a later Start goes on from there.
    RemoveTimers();
    m_Active = false;
}

void cCountDown::Tick(float elapsed)
{
    // The clamp matters when a step is longer than the time left: 0.2 less 1.0 would be -0.8,
    // which reads as no countdown and would hide the text instead of ending it.
    const float left = GetWorldCountDownSeconds() - elapsed;
    SetWorldCountDownSeconds(left < 0.0f ? 0.0f : left);
}

void cCountDown::Refresh()
{
    // The write of zero below comes back here through the world's setter. Without the guard, that
    // zero would count as a new end and recurse without limit.
    if (m_TextWidget == nullptr || m_Refreshing)
        return;
    m_Refreshing = true;
    const float seconds = GetWorldCountDownSeconds();
    m_TextWidget->SetTextColor(seconds > kCountDownLowFrom ? kCountDownColor : kCountDownLowColor);
    // A value of -1 writes "00:-1", but ApplyVisibility below hides it.
    m_TextWidget->SetText(Widened(FormatCountDown(seconds)));
    if (std::fabs(seconds) < kCountDownEnd)
    {
        // The tick must go before the blink is added, since RemoveTimers takes both away. The
        // blink and the zero are in place before the message is dispatched, so a listener that
        // answers with a new countdown does not have its time overwritten.
        RemoveTimers();
        GetTimeManager()->AddTimer(kAnimLogicDomain, kCountDownBlinksPerSecond, 2, this, &cCountDown::Blink);
        SetWorldCountDownSeconds(0.0f);
        tMessageParameter<float> value(kDefaultMessageValue);
        GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), kCountDownMsgEnded, cString(),
                                      &value);
    }
    ApplyVisibility();
    m_Refreshing = false;
}

void cCountDown::Blink(float)
{
    // Flips the widget's present state and leaves m_Visible alone, so the blinking does not change
    // what the panel was asked to show.
    if (m_TextWidget != nullptr)
        m_TextWidget->Show(!m_TextWidget->IsShown());
}

void cCountDown::SetVisible(bool visible)
{
    m_Visible = visible;
    ApplyVisibility();
    if (visible)
    {
        if (m_TextWidget != nullptr)
            m_TextWidget->Show(true);
        // Hiding removed the timers, so setting the countdown again brings the tick back if it was
        // active. The fraction is lost on the way: 12.7 becomes 12. A negative value hides the
        // text again.
        SetCountDown(GetCountDown());
    }
    else if (m_TextWidget != nullptr)
        m_TextWidget->Show(false);
}

void cCountDown::SetVitrelTextName(cString name)
{
    m_VitrelTextName = name;
    // An empty or unknown name leaves no widget, and Refresh then does nothing.
    m_TextWidget = dynamic_cast<cVitrelText*>(FindHudWidget(name));
}
