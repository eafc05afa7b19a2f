/*
 * Calls public functions of compiled scripts when messages arrive or timers tick. The holder owns
 * named setups that serve as templates; MakeInstance clones one for an owner. Starting a clone
 * loads the program of the template of the same name, runs its "main" and gives the script to the
 * elements, which look up their function and then listen or tick. A message goes through an
 * element's event table, and the function is called once the condition holds. Setups own their
 * script and elements merely borrow it, so elements must be stopped before the script goes.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"

#include <cstdio>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupLists.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Script/ScriptComponent.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"

namespace
{
constexpr const char* kSetupProgramSuffix = "_SETUP";
// The second cell of every call a setup makes.
constexpr int32_t kSetupSecondCell = -1;

// A plain attribute without a value, for flags such as hidden and transient where being present is
// what counts.
cAttribute* Mark()
{
    return new cAttribute;
}

// The object of the StringID in the current world, or null.
cEntity* FindWorldObject(const cString& stringId)
{
    // An empty name means that no object was named, so the registry is not asked. A missing game,
    // world or registry gives null in the same way.
    if (stringId.IsEmpty())
        return nullptr;
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    return world != nullptr && world->GetRegistry() != nullptr ? world->GetRegistry()->FindByStringID(stringId)
                                                               : nullptr;
}

// The text after ";" of the entry whose value is the number, or empty.
cString ShownEntryText(const cString& list, int32_t value)
{
    const std::string text = list.GetText();
    // The "#" and the ";" make the match exact. In "#1;Open|#12;Close|" the number 1 looks for
    // "#1;" and cannot hit the entry of 12.
    const std::string wanted = "#" + std::to_string(value) + ";";
    for (size_t at = 0; at < text.size();)
    {
        const size_t bar = text.find('|', at);
        const std::string entry = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (entry.compare(0, wanted.size(), wanted) == 0)
        {
            const std::string shown = entry.substr(wanted.size());
            return cString(shown.c_str(), static_cast<int32_t>(shown.size()));
        }
        if (bar == std::string::npos)
            break;
        at = bar + 1;
    }
    return cString();
}

void SetGroupName(cClassDescriptor& descriptor, const char* name)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(cString(name)));
}

// A program that cannot be opened is no program: the script host's own load would throw.
bool ProgramExists(const cString& path)
{
    return FileExists(path);
}
} // namespace

// ---- events ----

void cScriptSetupEventBase::DescribeClass(cClassDescriptor& descriptor)
{
    SetGroupName(descriptor, "ScriptEventBase");
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute(cString("DisplayString")));
    descriptor
        .AddProperty(cProperty::InitString<&cScriptSetupEventBase::GetClassName, &cScriptSetupEventBase::SetClassName>(
            "ClassName"))
        ->SetAttribute(kAttributeEnumeration, new cMessageClassEnumAttribute);
    // GetDisplayString and cScriptSetupUserEvent look this property up by its name, so a change of
    // the name has to be made there too.
    descriptor
        .AddProperty(cProperty::InitInt<&cScriptSetupEventBase::GetClassMessageType,
                                        &cScriptSetupEventBase::SetClassMessageType>("ClassMessageType"))
        ->SetAttribute(kAttributeEnumeration, new cMessageTypeEnumAttribute);
    descriptor
        .AddProperty(cProperty::InitString<&cScriptSetupEventBase::GetSenderStringID,
                                           &cScriptSetupEventBase::SetSenderStringID>("SenderStringID"))
        ->SetAttribute(kAttributeEnumeration, new cSenderEnumAttribute);
    descriptor.AddProperty(
        cProperty::InitString<&cScriptSetupEventBase::GetFilterString, &cScriptSetupEventBase::SetFilterString>(
            "FilterString"));
    descriptor.AddProperty(
        cProperty::InitString<&cScriptSetupEventBase::GetNote, &cScriptSetupEventBase::SetNote>("Note"));
    // Put together from the other properties by GetDisplayString, hence the hidden and transient
    // marks.
    descriptor
        .AddProperty(cProperty::InitString<&cScriptSetupEventBase::GetDisplayString,
                                           &cScriptSetupEventBase::SetDisplayString>("DisplayString"))
        ->SetAttribute(kAttributeHidden, Mark())
        ->SetAttribute(kAttributeTransient, Mark());
}

// The base cannot be created itself; code events and user events are the creatable kinds.
QV_DEFINE_DESCRIPTOR(cScriptSetupEventBase, cReferencedObject, NotCreatable, &cScriptSetupEventBase::DescribeClass)

void cScriptSetupEventBase::SetResolvedType(int32_t classId, int32_t messageType)
{
    // Called by cScriptSetupElement::Start once the class name has been found in the registry, so
    // these values date from the last start.
    m_ResolvedClassId = classId;
    m_ResolvedMessageType = messageType;
}

cString cScriptSetupEventBase::GetDisplayString() const
{
    // The number's name comes from the list this class offers for it (code events and user events differ).
    const cProperty* property = GetDescriptor()->FindProperty(cString("ClassMessageType"));
    auto* enumeration =
        property != nullptr ? dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration)) : nullptr;
    // The cast is needed because the list depends on the event: ScriptSetupListText::MessageTypes
    // reads the class name from it. A number missing from the list leaves its place in the text
    // blank.
    const cString shown =
        enumeration != nullptr
            ? ShownEntryText(enumeration->GetEnumText(const_cast<cScriptSetupEventBase*>(this)), m_ClassMessageType)
            : cString();
    return m_ClassName + " , " + shown + " , " + m_SenderStringID + " , " + m_FilterString + m_Note;
}

QV_DEFINE_DESCRIPTOR(cScriptSetupCodeEvent, cScriptSetupEventBase, Creatable, [](cClassDescriptor& descriptor) {
    // Inheriting comes first so that the display name set next is the one that stands, not the
    // base's.
    descriptor.InheritClassData(cScriptSetupEventBase::GetClassDescriptor());
    SetGroupName(descriptor, "ScriptCodeEvent");
})

void cScriptSetupUserEvent::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.InheritClassData(cScriptSetupEventBase::GetClassDescriptor());
    SetGroupName(descriptor, "ScriptUserEvent");
    // The constructor fixes the class name, so there is nothing to choose and it is hidden and
    // transient. The filter string is treated the same way.
    descriptor.OverrideProperty(cString("ClassName"))
        ->SetAttribute(kAttributeHidden, Mark())
        ->SetAttribute(kAttributeTransient, Mark());
    // Replaces the base's list for the same property. GetDisplayString asks the object's own
    // descriptor and so shows user event names here.
    descriptor.OverrideProperty(cString("ClassMessageType"))
        ->SetAttribute(kAttributeEnumeration, new cUserEventEnumAttribute);
    descriptor.OverrideProperty(cString("FilterString"))
        ->SetAttribute(kAttributeHidden, Mark())
        ->SetAttribute(kAttributeTransient, Mark());
}

QV_DEFINE_DESCRIPTOR(cScriptSetupUserEvent, cScriptSetupEventBase, Creatable, &cScriptSetupUserEvent::DescribeClass)

cScriptSetupUserEvent::cScriptSetupUserEvent()
{
    // Has to be set on construction: the property is transient, and without a class name Start
    // would find no message class to listen for.
    SetClassName(cString("cScript"));
}

// ---- elements ----

void cScriptSetupElementBase::DescribeClass(cClassDescriptor& descriptor)
{
    SetGroupName(descriptor, "ScriptSetupElementBase");
    descriptor
        .AddProperty(cProperty::InitString<&cScriptSetupElementBase::GetScriptName,
                                           &cScriptSetupElementBase::SetScriptName>("ScriptName"))
        ->SetAttribute(kAttributeEnumeration, new cScriptFileEnumAttribute);
    descriptor
        .AddProperty(cProperty::InitString<&cScriptSetupElementBase::GetFunctionName,
                                           &cScriptSetupElementBase::SetFunctionName>("FunctionName"))
        ->SetAttribute(kAttributeEnumeration, new cPublicFunctionEnumAttribute);
    // Names the entity handed to the function as its argument. Which senders set an event off is
    // decided by the SenderStringID of the event.
    descriptor
        .AddProperty(cProperty::InitString<&cScriptSetupElementBase::GetSenderName,
                                           &cScriptSetupElementBase::SetSenderName>("SenderName"))
        ->SetAttribute(kAttributeEnumeration, new cSenderEnumAttribute);
    descriptor
        .AddProperty(cProperty::InitInt<&cScriptSetupElementBase::GetCondition, &cScriptSetupElementBase::SetCondition>(
            "Condition"))
        ->SetAttribute(kAttributeEnumeration, new cConditionEnumAttribute);
}

QV_DEFINE_DESCRIPTOR(cScriptSetupElementBase, cReferencedObject, NotCreatable,
                     &cScriptSetupElementBase::DescribeClass)

void cScriptSetupElementBase::Start()
{
    if (m_Script == nullptr)
        return;
    // The function is looked up by name at each start, because a reloaded program may number its
    // public functions differently. The map has to be built before the lookup.
    m_Script->BuildPublicMap();
    const int32_t index = m_Script->FindPublicIndex(m_FunctionName);
    if (index != kScriptSetupNoFunction)
        m_FunctionIndex = index;
}

void cScriptSetupElementBase::CallFunction(cReferencedObject* argument, cRoutedMessage* message)
{
    // An element without a script or with an unknown function stays silent: its events and timer
    // still run, but nothing is called.
    if (m_Script == nullptr || m_FunctionIndex == kScriptSetupNoFunction)
        return;
    // The script receives objects as integer handles, and 0 stands for no object.
    const int32_t first = argument != nullptr ? cScriptObjectHandles::GetInstance()->GetHandle(argument) : 0;
    m_Script->ExecPublic(m_FunctionIndex, first, kSetupSecondCell, message);
}

void cScriptSetupElement::DescribeClass(cClassDescriptor& descriptor)
{
    SetGroupName(descriptor, "ScriptEvent");
    descriptor.AddProperty(
        cProperty::InitBool<&cScriptSetupElement::GetRunOnce, &cScriptSetupElement::SetRunOnce>("RunOnce"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cScriptSetupElement::GetEventCount, &cScriptSetupElement::GetEventAt,
                                                  &cScriptSetupElement::InsertEvent, &cScriptSetupElement::RemoveEvent,
                                                  &cScriptSetupElement::SwapEvents>("Events"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cScriptSetupEventBase")));
}

QV_DEFINE_DESCRIPTOR(cScriptSetupElement, cScriptSetupElementBase, Creatable, &cScriptSetupElement::DescribeClass)

cScriptSetupElement::~cScriptSetupElement()
{
    // The listeners refer to this element, so they are removed before its events are destroyed.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cScriptSetupElement::OnMessage>());
    OwnedList::DestroyAll(m_Events);
}

cScriptSetupEventBase* cScriptSetupElement::GetEventAt(int32_t index) const
{
    return m_Events.IsValidIndex(index) ? m_Events[index] : nullptr;
}

void cScriptSetupElement::InsertEvent(cScriptSetupEventBase* event, int32_t index)
{
    OwnedList::Insert(m_Events, event, index);
}

void cScriptSetupElement::RemoveEvent(int32_t index)
{
    OwnedList::RemoveAt(m_Events, index);
}

void cScriptSetupElement::SwapEvents(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Events, i, j);
}

// The table decides whether the condition holds and the flags on the events mirror it, so both are
// cleared together.
void cScriptSetupElement::ClearFired()
{
    m_Table.ClearFired();
    for (cScriptSetupEventBase* event : m_Events)
        event->SetFired(false);
}

void cScriptSetupElement::Start()
{
    cScriptSetupElementBase::Start();
    // An element that has had its one run does not listen again when the setup is stopped and
    // started. The flag belongs to this object.
    if (m_RunOnce && m_Done)
        return;
    // A second start without a stop between would listen twice.
    Stop();
    ClearFired();
    for (cScriptSetupEventBase* event : m_Events)
    {
        const cClassDescriptor* messageClass = cClassRegistry::FindClass(event->GetClassName());
        if (messageClass == nullptr)
        {
            // Never fires: under AND the element can then never run.
            m_Table.AddUnknownEvent();
            continue;
        }
        const auto classId = static_cast<int32_t>(messageClass->GetClassId());
        event->SetResolvedType(classId, event->GetClassMessageType());
        m_Table.AddEvent(classId, event->GetClassMessageType(), event->GetFilterString(), event->GetSenderStringID());
        cEntity* sender = FindWorldObject(event->GetSenderStringID());
        // If the named sender exists now, the listener is bound to it. Otherwise it listens to the
        // message type from any sender, and the table compares the StringID when a message
        // arrives, so an entity created later can still match.
        GetMessageManager()->AddListener(cMessageListener::Make<&cScriptSetupElement::OnMessage>(
            this, sender != nullptr ? cMessageListener::kFilterSenderAndType : cMessageListener::kFilterType, sender,
            classId, event->GetClassMessageType()));
    }
}

void cScriptSetupElement::Stop()
{
    // Removes all listeners of this element at once, however many events it has. The table is
    // rebuilt from the events by the next Start.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cScriptSetupElement::OnMessage>());
    m_Table.Clear();
}

void cScriptSetupElement::OnMessage(cRoutedMessage* message)
{
    cReferencedObject* sender = message->GetSender();
    cString senderId;
    // The sender's name is looked up only when some entry asks for one. A null sender or one
    // without a StringID leaves the name empty.
    if (m_Table.NamesSenders())
        if (const auto* identified = dynamic_cast<const cIdentifiedObject*>(sender))
            senderId = identified->GetStringID();
    const cString& text = message->GetName();
    const int32_t fired = m_Table.Match(message->GetClassId(), message->GetMessageNumber(),
                                        std::string_view(text.GetText(), size_t(text.GetLength())),
                                        std::string_view(senderId.GetText(), size_t(senderId.GetLength())));
    if (fired > 0)
        for (const int32_t index : m_Table.GetBucket(message->GetClassId()))
            m_Events[index]->SetFired(m_Table.IsFired(index));
    // Fired entries are kept when the condition does not hold yet. Under AND with events A and B,
    // the message for A just marks A; the one for B then completes the condition and leads to the
    // call.
    if (!m_Table.Holds(GetCondition()))
        return;
    cReferencedObject* argument = FindWorldObject(GetSenderName());
    // Falls back to the message's sender only when the element has a single event. With several
    // events the argument stays null, and the script gets 0.
    if (argument == nullptr && m_Events.GetCount() == 1)
        argument = sender;
    // The call may end this element (its entity destroyed by the script).
    const tObjectRef<> alive(this);
    if (m_RunOnce)
    {
        if (m_Done)
            return;
        CallFunction(argument, message);
        // The reference reads null once the element is destroyed. Setting m_Done or calling Stop
        // after that would touch freed memory.
        if (alive.Get() == nullptr)
            return;
        m_Done = true;
        Stop();
        return;
    }
    CallFunction(argument, message);
    // Clearing after the call makes the events count afresh: under AND all of them must fire again
    // before the next call.
    if (alive.Get() != nullptr)
        ClearFired();
}

void cScriptSetupElementTimer::DescribeClass(cClassDescriptor& descriptor)
{
    SetGroupName(descriptor, "ScriptTimer");
    // With these limits SetPropertyFromVariant turns an entry of 0 into 1 and one of 900 into 600.
    descriptor
        .AddProperty(cProperty::InitInt<&cScriptSetupElementTimer::GetCallingTime,
                                        &cScriptSetupElementTimer::SetCallingTime>("CallingTime"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, 600.0f));
}

QV_DEFINE_DESCRIPTOR(cScriptSetupElementTimer, cScriptSetupElementBase, Creatable,
                     &cScriptSetupElementTimer::DescribeClass)

cScriptSetupElementTimer::~cScriptSetupElementTimer()
{
    // The timer calls back into this object and must not outlive it.
    GetTimeManager()->RemoveTimers(this);
}

void cScriptSetupElementTimer::Start()
{
    cScriptSetupElementBase::Start();
    // Removing first keeps a second start from leaving two timers that would count twice as fast.
    GetTimeManager()->RemoveTimers(this);
    GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f, 1, this, &cScriptSetupElementTimer::OnTimer);
    m_Ticks.Restart();
}

void cScriptSetupElementTimer::Stop()
{
    GetTimeManager()->RemoveTimers(this);
}

void cScriptSetupElementTimer::OnTimer(float)
{
    // The calling time is passed at each tick, so a change takes effect without a restart. There
    // is no sender or message here; the script gets 0 as its first argument.
    if (m_Ticks.Tick(m_CallingTime))
        CallFunction(nullptr, nullptr);
}

// ---- setups ----

void cScriptSetup::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cScriptSetup::GetElementCount, &cScriptSetup::GetElementAt,
                                                  &cScriptSetup::InsertElement, &cScriptSetup::RemoveElement,
                                                  &cScriptSetup::SwapElements>("Element"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cScriptSetupElementBase")));
}

QV_DEFINE_DESCRIPTOR(cScriptSetup, cIdentifiedObject, Creatable, &cScriptSetup::DescribeClass)

cScriptSetup::~cScriptSetup()
{
    // The order matters: the elements let go of the script and their listeners, then they are
    // destroyed, and the script that they borrowed goes last.
    Stop();
    OwnedList::DestroyAll(m_Elements);
    SetScript(nullptr);
}

cScriptSetupElementBase* cScriptSetup::GetElementAt(int32_t index) const
{
    return m_Elements.IsValidIndex(index) ? m_Elements[index] : nullptr;
}

void cScriptSetup::InsertElement(cScriptSetupElementBase* element, int32_t index)
{
    OwnedList::Insert(m_Elements, element, index);
}

void cScriptSetup::RemoveElement(int32_t index)
{
    OwnedList::RemoveAt(m_Elements, index);
}

void cScriptSetup::SwapElements(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Elements, i, j);
}

// Takes ownership of the script and deletes the one held before. Setting the same script again
// does nothing, as it would otherwise delete the one being kept.
void cScriptSetup::SetScript(cScript* script)
{
    if (script == m_Script)
        return;
    if (m_Script != nullptr)
        m_Script->Delete();
    m_Script = script;
}

// Hands ownership to the caller. The pointer is cleared so that the destructor of this setup does
// not delete the script as well.
cScript* cScriptSetup::TakeScript()
{
    cScript* script = m_Script;
    m_Script = nullptr;
    return script;
}

cString cScriptSetup::GetProgramPath() const
{
    // A setup named "door" gives "door_SETUP.amx" behind the folder setting. No separator is
    // added, so the setting must end with one.
    return kScriptSetupBinPathSetting.Get() + GetStringID() + kSetupProgramSuffix + ".amx";
}

bool cScriptSetup::Build()
{
    std::vector<cString> names;
    for (const cScriptSetupElementBase* element : m_Elements)
        names.push_back(element->GetScriptName());
    return BuildSetupProgram(GetStringID(), names);
}

bool cScriptSetup::LoadProgram(const cString& path)
{
    // The script object is made before the load, so it is there even when loading fails;
    // StartScript relies on that when it uses m_Script afterwards.
    if (m_Script == nullptr)
        m_Script = CreateScript();
    try
    {
        return m_Script->Load(path) == 0;
    }
    catch (cException* failure)
    {
        // Gone between the look and the load: the script stays without a program.
        std::fprintf(stderr, "Qv: %s: %s\n", path.GetText(), failure->GetText().GetText());
        // The exception is thrown as a pointer, so whoever catches it has to delete it.
        delete failure;
        return false;
    }
}

void cScriptSetup::Load()
{
    const cString path = GetProgramPath();
    if (!ProgramExists(path))
    {
        // Builds only when the program is missing; one that exists is loaded as it is, even if its
        // sources have changed. The second look at the file, not the result of Build, decides
        // whether to go on.
        Build();
        if (!ProgramExists(path))
        {
            ShowScriptSetupMessage("Cannot Create " + GetStringID() + kSetupProgramSuffix + ".amx Name Script!",
                                   cString("ERROR"));
            return;
        }
    }
    // Without a script this is the first load, and no running copy is touched. Later calls take
    // the reload path below.
    if (m_Script == nullptr)
    {
        LoadProgram(path);
        return;
    }
    // A reload: the running copies of this setup get the new program. Matched by the name each component
    // actually runs, so an override is rebuilt and a template name overridden elsewhere is not.
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    std::vector<cCpScript*> running;
    if (world != nullptr && world->GetRegistry() != nullptr)
    {
        const tObjectRefArray<cEntity> entities = world->GetRegistry()->GetEntities();
        for (int32_t i = 0; i < entities.GetCount(); ++i)
        {
            cEntity* entity = entities[i].Get();
            cCpScript* component = entity != nullptr ? entity->GetComponent<cCpScript>() : nullptr;
            auto* instance = component != nullptr ? dynamic_cast<cScriptSetup*>(component->GetScriptSetup()) : nullptr;
            if (instance == nullptr || instance->GetStringID() != GetStringID())
                continue;
            // Has to happen while the old program is still loaded. StartScript restores the
            // bindings on the same script object once it has the new program.
            if (instance->GetScript() != nullptr)
                instance->GetScript()->SaveEventBindings();
            running.push_back(component);
        }
    }
    LoadProgram(path);
    for (cCpScript* component : running)
    {
        auto* old = static_cast<cScriptSetup*>(component->GetScriptSetup());
        // Read before Stop, which clears the flag. A copy that was not running gets the new
        // program but is not started.
        const bool started = old->IsStarted();
        old->Stop();
        auto* copy = static_cast<cScriptSetup*>(Clone(0));
        // The clone is given its name and owner by hand, as in MakeInstance; StartScript needs
        // both.
        copy->SetStringID(GetStringID());
        copy->SetOwner(old->GetOwner());
        // Moving the old script over, instead of making a new one, is what lets StartScript see a
        // reload and restore the event bindings. The old setup was stopped above, so its elements
        // no longer point to the script.
        copy->SetScript(old->TakeScript());
        copy->StartScript();
        component->SetScriptSetup(copy);
        if (started)
            copy->Start();
    }
}

void cScriptSetup::StartScript()
{
    cScriptSetupHolderSeam* holder = GetGameScriptSetupHolder();
    // The program's path is taken from the holder's setup of the same name, not from this copy.
    cScriptSetup* setup = holder != nullptr ? holder->GetHolder()->FindSetup(GetStringID()) : nullptr;
    // The setup left the holder: there is no program to name (the component tells it).
    if (setup == nullptr)
        return;
    // Must be noted before LoadProgram, which creates a script where there is none and would make
    // a first start look like a reload.
    const bool reloaded = m_Script != nullptr;
    LoadProgram(setup->GetProgramPath());
    // The owner is set before "main" runs, so the script can already refer to it there. "main"
    // also gets the owner's handle as its argument.
    m_Script->SetSelf(GetOwner());
    if (reloaded)
        m_Script->RestoreEventBindings();
    m_Script->Run(cString("main"), cScriptObjectHandles::GetInstance()->GetHandle(GetOwner()));
}

void cScriptSetup::Start()
{
    // A script handed over by a reload is kept and its "main" is not run again. If the setup has
    // left the holder there is still no script, and the elements cope with the null they are
    // given.
    if (m_Script == nullptr)
        StartScript();
    m_Started = true;
    for (cScriptSetupElementBase* element : m_Elements)
    {
        // The script comes first, since the element's Start looks up its function in it.
        element->SetScript(m_Script);
        element->Start();
    }
}

void cScriptSetup::Stop()
{
    m_Started = false;
    for (cScriptSetupElementBase* element : m_Elements)
    {
        // Each element removes its listeners or timer before it loses the script, in the reverse
        // order of Start.
        element->Stop();
        element->SetScript(nullptr);
    }
}

// ---- the holder ----

void cScriptSetupHolder::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cScriptSetupHolder::GetSetupCount, &cScriptSetupHolder::GetSetupAt,
                                                  &cScriptSetupHolder::InsertSetup, &cScriptSetupHolder::RemoveSetupAt,
                                                  &cScriptSetupHolder::SwapSetups>("Holder"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cScriptSetup")));
}

QV_DEFINE_DESCRIPTOR(cScriptSetupHolder, cObject, Creatable, &cScriptSetupHolder::DescribeClass)

cScriptSetupHolder::cScriptSetupHolder()
{
    try
    {
        m_Log = std::make_unique<cLogChannel>(cString("ProgLog\\ScriptLog"), cString("ProgLog"));
        // Just a plain pointer is shared here; the holder keeps the channel alive and withdraws
        // the pointer in its destructor.
        SetScriptSetupLog(m_Log.get());
    }
    catch (cException* failure)
    {
        // An unreadable log property file costs the channel, not the game.
        std::fprintf(stderr, "Qv: the script setups log nowhere: %s\n", failure->GetText().GetText());
        delete failure;
    }
    EnsureScriptDebugger();
    // The three folders are settings a designer sees and changes in the editor.
    kScriptSetupBasePathSetting.Provide();
    kScriptSourcePathSetting.Provide();
    kScriptSetupBinPathSetting.Provide();
}

cScriptSetupHolder::~cScriptSetupHolder()
{
    Clear();
    // Withdrawn only if it is still this holder's channel, so a log set by someone else in the
    // meantime stays in place.
    if (m_Log != nullptr && GetScriptSetupLog() == m_Log.get())
        SetScriptSetupLog(nullptr);
}

// Takes ownership in any case: a setup without a name or with a name already taken is reported and
// deleted, so the caller must not use the pointer afterwards.
void cScriptSetupHolder::InsertSetup(cScriptSetup* setup, int32_t index)
{
    if (setup == nullptr)
        return;
    const cString& id = setup->GetStringID();
    if (id.IsEmpty() || FindSetup(id) != nullptr)
    {
        OwnedList::Report("cScriptSetupHolder: the setup \"" + id + "\" has no name or one taken already; left out");
        setup->Delete();
        return;
    }
    m_Setups.Insert(setup, index);
    // The key is in lower case, so "Door" and "door" count as the same name.
    m_Index.Insert(ToLower(id), setup);
}

bool cScriptSetupHolder::AddSetup(cScriptSetup* setup)
{
    // Unlike InsertSetup, a refusal here leaves the setup alive and with the caller. The tests are
    // the same, so InsertSetup cannot refuse what gets past them.
    if (setup == nullptr || setup->GetStringID().IsEmpty() || FindSetup(setup->GetStringID()) != nullptr)
        return false;
    InsertSetup(setup, -1);
    return true;
}

bool cScriptSetupHolder::RemoveSetup(const cString& name)
{
    cScriptSetup* setup = FindSetup(name);
    if (setup == nullptr)
        return false;
    for (int32_t i = 0; i < m_Setups.GetCount(); ++i)
    {
        if (m_Setups[i] == setup)
        {
            RemoveSetupAt(i);
            break;
        }
    }
    return true;
}

void cScriptSetupHolder::RemoveSetupAt(int32_t index)
{
    if (!m_Setups.IsValidIndex(index) || m_Setups[index] == nullptr)
        return;
    cScriptSetup* setup = m_Setups[index];
    m_Setups.RemoveAt(index);
    // The setup leaves the list and the index before it is deleted, so that no lookup can return a
    // dead pointer.
    RebuildIndex();
    setup->Delete();
}

void cScriptSetupHolder::SwapSetups(int32_t i, int32_t j)
{
    // The index maps names to setups and not to positions, so a swap leaves it valid.
    OwnedList::Swap(m_Setups, i, j);
}

void cScriptSetupHolder::RebuildIndex()
{
    // Built again from the list: a setup renamed since it was entered must leave no pointer under its old name.
    m_Index.Clear();
    for (cScriptSetup* kept : m_Setups)
        m_Index.Insert(ToLower(kept->GetStringID()), kept);
}

void cScriptSetupHolder::Clear()
{
    // The index is emptied first because its pointers would dangle as soon as the setups are
    // destroyed.
    m_Index.Clear();
    OwnedList::DestroyAll(m_Setups);
}

cScriptSetup* cScriptSetupHolder::FindSetup(const cString& name) const
{
    return name.IsEmpty() ? nullptr : m_Index.Find(ToLower(name));
}

cScriptSetup* cScriptSetupHolder::GetSetupAt(int32_t index) const
{
    return m_Setups.IsValidIndex(index) ? m_Setups[index] : nullptr;
}

// Gives a copy so that each owner has its own script and fired state, while the template stays as
// it was edited. The name goes along because StartScript uses it to find the template again. An
// unknown name gives null.
cScriptSetupSeam* cScriptSetupHolder::MakeInstance(const cString& name, cReferencedObject* owner)
{
    cScriptSetup* setup = FindSetup(name);
    if (setup == nullptr)
        return nullptr;
    auto* copy = static_cast<cScriptSetup*>(setup->Clone(0));
    copy->SetStringID(setup->GetStringID());
    copy->SetOwner(owner);
    return copy;
}

cString cScriptSetupHolder::GetEnumText() const
{
    cString text;
    for (const cScriptSetup* setup : m_Setups)
        text += "#" + setup->GetStringID() + ";" + setup->GetStringID() + "|";
    return text;
}

void cScriptSetupHolder::LoadAll()
{
    LoadScriptSetups(*this);
}

void InstallScriptSetups()
{
    // Only registers how a holder is made; none exists until the registered function is called.
    SetScriptSetupHolderMaker([]() -> cScriptSetupHolderSeam* { return new cScriptSetupHolder(); });
}

// ---- choice lists ----

cString ScriptSetupListText::MessageClasses(cObject*)
{
    // This list is the same for all objects; the parameter is there for the signature shared with
    // the lists that depend on one.
    return GetMessageClassList();
}

cString ScriptSetupListText::MessageTypes(cObject* event)
{
    const auto* setupEvent = dynamic_cast<const cScriptSetupEventBase*>(event);
    // The types offered depend on the class chosen in the event. An object that is no setup event
    // is treated as having an empty class name.
    return GetMessageTypeList(setupEvent != nullptr ? setupEvent->GetClassName() : cString(), event);
}

cString ScriptSetupListText::Senders(cObject*)
{
    return GetSenderList();
}

cString ScriptSetupListText::UserEvents(cObject*)
{
    return GetUserEventList();
}

cString ScriptSetupListText::Conditions(cObject*)
{
    return GetConditionList();
}

cString ScriptSetupListText::ScriptFiles(cObject*)
{
    return GetScriptFileList();
}

cString ScriptSetupListText::PublicFunctions(cObject* element)
{
    const auto* setupElement = dynamic_cast<const cScriptSetupElementBase*>(element);
    // Offers the functions of the element's own script, so the script name has to be chosen first.
    // Any other object gets an empty list.
    return setupElement != nullptr ? GetPublicFunctionList(setupElement->GetScriptName()) : cString();
}
