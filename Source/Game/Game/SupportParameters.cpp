/*
 * Keeps a player's support: the counts of attacks left, the planes under way, a countdown that
 * disables support and the message lines that count down to an arrival. Changes of the three
 * counts are dispatched to listeners as a message that carries the cSupport. Planes are watched
 * through message listeners, and the end of a plane's queue is passed to a handler set with
 * SetPlaneHandling. The cSupportMessages object has its own timer and is owned by the cSupport,
 * which creates and deletes it.
 */
#include "Source/Game/Game/SupportParameters.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Interface/TextServer.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int32_t g_ExecutorClassId = -1;
cSupport::tPlaneDone g_PlaneDone = nullptr;

// The text of a tag; the tag itself when the table lacks it, so the line still says something.
cWString LocalText(const cString& tag)
{
    cWString text = GetTextServer()->GetText(tag);
    return text.IsEmpty() ? cWString(tag.GetText()) : text;
}

void AppendNarrow(cWString& out, const char* text)
{
    // The step through unsigned char keeps a byte above 127 from being sign-extended: 0xE4 becomes
    // U+00E4 and not U+FFE4.
    for (const char* p = text; *p != 0; ++p)
        out += char16_t(static_cast<unsigned char>(*p));
}
} // namespace

// With the value 5, "%.0f left" gives "5 left", while "%d left" stays as it is and "%%" becomes a
// single percent sign. Since integer and string conversions never reach snprintf, a wrong text
// cannot make it read an argument of another type.
cWString FormatSupportCounter(const cWString& format, double value)
{
    // The texts come from the language file: only floating-point conversions take the value (the first
    // one only); everything else is written as it stands.
    cWString out;
    bool used = false;
    const char16_t* p = format.GetText();
    while (*p != 0)
    {
        if (*p != u'%')
        {
            out += *p++;
            continue;
        }
        if (p[1] == u'%')
        {
            out += u'%';
            p += 2;
            continue;
        }
        const char16_t* start = p++;
        std::string spec = "%";
        // The bound of 128 is needed because the cast drops the upper byte: U+0120 would otherwise
        // pass for a space.
        while (*p != 0 && std::strchr("-+ #0", char(*p)) != nullptr && *p < 128)
            spec += char(*p++);
        // Width and precision take two digits each. In "%123f" the 3 is then read as the
        // conversion, which is not a floating-point one, so the whole text is copied unchanged.
        for (int32_t digits = 0; *p >= u'0' && *p <= u'9' && digits < 2; ++digits)
            spec += char(*p++);
        if (*p == u'.')
        {
            spec += char(*p++);
            for (int32_t digits = 0; *p >= u'0' && *p <= u'9' && digits < 2; ++digits)
                spec += char(*p++);
        }
        const char16_t conversion = *p;
        const bool floating = conversion != 0 && conversion < 128 && std::strchr("fFeEgG", char(conversion)) != nullptr;
        // A format that ends inside a conversion leaves p on the terminator, so the outer loop
        // stops there and "50%" comes out as written.
        if (conversion != 0)
            ++p;
        if (!floating || used)
        {
            for (const char16_t* q = start; q < p; ++q)
                out += *q;
            continue;
        }
        spec += char(conversion);
        char buffer[64];
        // A wide field or long precision can exceed the buffer; snprintf then cuts the number to
        // 63 characters and still terminates it.
        std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
        AppendNarrow(out, buffer);
        used = true;
    }
    return out;
}

void cSupport::cSupportMessage::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cSupportMessage;
    descriptor.AddProperty(cProperty::InitInt<&M::GetCounter, &M::SetCounter>("Counter"));
    descriptor.AddProperty(cProperty::InitString<&M::GetCounterID, &M::SetCounterID>("CounterID"));
    descriptor.AddProperty(cProperty::InitString<&M::GetStartID, &M::SetStartID>("StartID"));
}

QV_DEFINE_DESCRIPTOR(cSupport::cSupportMessage, cObject, Creatable, &cSupport::cSupportMessage::DescribeClass)

void cSupport::cSupportMessages::DescribeClass(cClassDescriptor& descriptor)
{
    using L = cSupportMessages;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&L::GetMessageCount, &L::GetMessageAt, &L::InsertMessage,
                                                  &L::RemoveMessageAt, &L::SwapMessages>("SupportMessages"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSupport::cSupportMessage"));
}

QV_DEFINE_DESCRIPTOR(cSupport::cSupportMessages, cReferencedObject, Creatable, &cSupport::cSupportMessages::DescribeClass)

cSupport::cSupportMessages::cSupportMessages()
{
    // The timer runs in the constant domain, so Tick itself has to check whether the game logic is
    // paused.
    GetTimeManager()->AddTimer(kGameLogicConstDomain, 1.0f, 2, this, &cSupportMessages::Tick);
}

cSupport::cSupportMessages::~cSupportMessages()
{
    // The timer is removed before the messages go, so that Tick cannot meet destroyed ones.
    GetTimeManager()->RemoveTimers(this);
    for (cSupportMessage* message : m_Messages)
        message->Destroy();
}

void cSupport::cSupportMessages::AddSupportMessage(int32_t counter, const cString& counterId, const cString& startId)
{
    // The index -1 is out of range and therefore appends.
    InsertMessage(new cSupportMessage(counter, counterId, startId), -1);
}

void cSupport::cSupportMessages::InsertMessage(cSupportMessage* message, int32_t index)
{
    if (message == nullptr)
        return;
    if (index < 0 || index > m_Messages.GetCount())
        index = m_Messages.GetCount();
    m_Messages.Insert(message, index);
}

void cSupport::cSupportMessages::RemoveMessageAt(int32_t index)
{
    if (!m_Messages.IsValidIndex(index))
        return;
    cSupportMessage* message = m_Messages[index];
    m_Messages.RemoveAt(index);
    message->Destroy();
}

void cSupport::cSupportMessages::SwapMessages(int32_t i, int32_t j)
{
    if (m_Messages.IsValidIndex(i) && m_Messages.IsValidIndex(j))
        m_Messages.Swap(i, j);
}

void cSupport::cSupportMessages::Tick(float)
{
    ++m_Ticks;
    // While the game logic is paused the counters stand still and no line is written; m_Ticks
    // alone goes on.
    if (GetTimeManager()->IsPaused(kGameLogicDomain))
        return;
    cIngameInterfaceSeam* lines = GetIngameInterface();
    for (int32_t i = 0; i < m_Messages.GetCount();)
    {
        cSupportMessage* message = m_Messages[i];
        // A message added with counter 2 writes its counter line with 2, then with 1, and on the
        // third tick writes its start line and is removed. The counters also run without an
        // interface; just the lines are missing.
        if (message->GetCounter() != 0)
        {
            if (lines != nullptr)
                lines->AddMessageLine(FormatSupportCounter(LocalText(message->GetCounterID()), double(message->GetCounter())));
            message->SetCounter(message->GetCounter() - 1);
            ++i;
            continue;
        }
        if (lines != nullptr)
            lines->AddMessageLine(LocalText(message->GetStartID()));
        // The index stays, because the next message has moved into this slot; advancing would skip
        // it for this tick.
        RemoveMessageAt(i);
    }
}

void cSupport::SetPlaneHandling(int32_t executorClassId, tPlaneDone done)
{
    // To be set before planes are inserted: while the class id is negative, ListenToPlane
    // registers nothing.
    g_ExecutorClassId = executorClassId;
    g_PlaneDone = done;
}

void cSupport::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSupport;
    // Setting any of these three counts by property goes through its setter and so announces a
    // change, just as a direct call does.
    descriptor.AddProperty(cProperty::InitInt<&S::GetNAirStrikes, &S::SetNAirStrikes>("NAirStrikes"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetNRecons, &S::SetNRecons>("NRecons"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetNArtilleryAttacks, &S::SetNArtilleryAttacks>("NArtilleryAttacks"));
    descriptor.AddProperty(
        cProperty::InitString<&S::GetReconPlaneBaseName, &S::SetReconPlaneBaseName>("ReconPlaneBaseName"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetReconDelay, &S::SetReconDelay>("ReconDelay"));
    descriptor.AddProperty(
        cProperty::InitString<&S::GetAirStrikePlaneBaseName, &S::SetAirStrikePlaneBaseName>("AirStrikePlaneBaseName"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetAirStrikeDelay, &S::SetAirStrikeDelay>("AirStrikeDelay"));
    descriptor.AddProperty(cProperty::InitString<&S::GetArtilleryBaseName, &S::SetArtilleryBaseName>("ArtilleryBaseName"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetReconWaitTime, &S::SetReconWaitTime>("ReconWaitTime"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetArtilleryDelay, &S::SetArtilleryDelay>("ArtilleryDelay"));
    descriptor.AddProperty(
        cProperty::InitFloat<&S::GetArtilleryDelayRandom, &S::SetArtilleryDelayRandom>("ArtilleryDelayRandom"));
    descriptor.AddProperty(
        cProperty::InitInt<&S::GetArtilleryShotsPerAttack, &S::SetArtilleryShotsPerAttack>("ArtilleryShotsPerAttack"));
    descriptor.AddProperty(
        cProperty::InitFloat<&S::GetSupportDisableTime, &S::SetSupportDisableTime>("SupportDisableTime"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&S::GetSupportMessages, &S::SetSupportMessages>("SupportMessages"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute)
        ->SetAttribute(kAttributeUnchecked, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitObjectRefList<&S::GetPlaneCount, &S::GetPlane, &S::InsertPlane, &S::RemovePlaneAt, &S::SwapPlanes>(
            "Planes"));
}

QV_DEFINE_DESCRIPTOR(cSupport, cReferencedObject, Creatable, &cSupport::DescribeClass)

cSupport::cSupport() : m_SupportMessages(new cSupportMessages)
{
}

cSupport::~cSupport()
{
    // Timers and listeners go first, so that no callback reaches an object half taken down.
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSupport::OnPlaneQueueEmpty>());
    m_ArtilleryUnits.SetCount(0);
    m_Planes.SetCount(0);
    // Its destructor removes its own timer and destroys the messages still waiting.
    delete m_SupportMessages;
    m_SupportMessages = nullptr;
}

void cSupport::SetNAirStrikes(int32_t count)
{
    m_NAirStrikes = count;
    // Announced even if the count is the same as before; OnDisableTick relies on this.
    AnnounceChange();
}

void cSupport::SetNRecons(int32_t count)
{
    m_NRecons = count;
    AnnounceChange();
}

void cSupport::SetNArtilleryAttacks(int32_t count)
{
    m_NArtilleryAttacks = count;
    AnnounceChange();
}

void cSupport::InsertPlane(cReferencedObject* plane, int32_t index)
{
    if (index < 0 || index > m_Planes.GetCount())
        index = m_Planes.GetCount();
    m_Planes.Insert(tObjectRef<>(plane), index);
    // A null plane gets a place in the list but no listener.
    ListenToPlane(plane);
}

void cSupport::RemovePlaneAt(int32_t index)
{
    if (!m_Planes.IsValidIndex(index))
        return;
    m_Planes.RemoveAt(index);
    // The removal names no plane, so it drops this callback for all of them. The planes still in
    // the list are therefore registered again; otherwise their ends would go unnoticed.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSupport::OnPlaneQueueEmpty>());
    for (int32_t i = 0; i < m_Planes.GetCount(); ++i)
        ListenToPlane(m_Planes[i].Get());
}

void cSupport::ListenToPlane(cReferencedObject* plane)
{
    if (plane == nullptr || g_ExecutorClassId < 0)
        return;
    // The filter is on sender and type, so each listed plane needs a listener of its own.
    GetMessageManager()->AddListener(cMessageListener::Make<&cSupport::OnPlaneQueueEmpty>(
        this, cMessageListener::kFilterSenderAndType, plane, g_ExecutorClassId, 0));
}

void cSupport::OnPlaneQueueEmpty(cRoutedMessage* message)
{
    cReferencedObject* plane = message != nullptr ? message->GetSender() : nullptr;
    if (plane == nullptr)
        return;
    if (g_PlaneDone != nullptr)
        g_PlaneDone(*this, plane);
}

void cSupport::StartDisableCountDown()
{
    // A second timer would take the elapsed time off twice per tick, so a countdown already
    // running is left alone.
    if (m_DisableTimer)
        return;
    m_DisableTimer = true;
    GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f, 2, this, &cSupport::OnDisableTick);
}

void cSupport::OnDisableTick(float elapsed)
{
    // From 2.5 with ticks of 1 the time goes to 1.5, 0.5 and -0.5; the third tick ends the
    // countdown and sets it to exactly 0.
    m_SupportDisableTime -= elapsed;
    if (m_SupportDisableTime > 0.0f)
        return;
    m_SupportDisableTime = 0.0f;
    GetTimeManager()->RemoveTimers(this);
    // Cleared before the announcements below, so that a listener may start a new countdown in
    // answer to them.
    m_DisableTimer = false;
    // The counts are set to their own values purely for the announcement, which tells listeners
    // that the disable time is over.
    SetNAirStrikes(m_NAirStrikes);
    SetNRecons(m_NRecons);
    SetNArtilleryAttacks(m_NArtilleryAttacks);
}

void cSupport::AnnounceChange()
{
    // The message is sent without a sender, so listeners learn from the parameter which cSupport
    // has changed.
    tMessageParameter<cSupport*> parameter(this);
    GetMessageManager()->Dispatch(nullptr, int32_t(GetClassDescriptor()->GetClassId()), kSupportMsgChanged, cString(),
                                  &parameter);
}
