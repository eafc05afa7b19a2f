/*
 * Builds a level's contents, starts or resumes its entities, switches them on and off, and takes
 * everything down again. Activate is the centre: m_GameStarted and m_EntitiesStarted tell a new
 * game, a game read from a save and a mere return to play apart. Saved state travels as text,
 * which the property setters only store; the ApplyRead and Restore methods parse it later, when
 * the objects and timers it speaks of exist. The walks that start, resume, activate, deactivate or
 * release entities go over a copied list of tracked references, because an entity's handler may
 * create or destroy others.
 */
#include "Libs/Engine/World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Entities/SectorGridState.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/Process.h"

namespace
{
// Second render value bit of the second view.
constexpr uint32_t kSecondViewFlag = 1;
// How often the router is compacted: once per 100 "GameLogic" seconds.
constexpr float kCompactFrequency = 0.01f;
constexpr int32_t kTimerModePerDomainSecond = 2;
} // namespace

// The getters of the saved texts answer an empty string when there is no running game to describe,
// and the readers take empty text as nothing to restore. cWorld's setters for them do no parsing,
// so the order in which the properties are read does not matter to them.
void cWorld::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitBool<&cWorld::IsGameStarted, &cWorld::SetGameStarted>("GameStarted"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&cWorld::GetIdCountersText, &cWorld::SetIdCountersText>("IdCounters"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&cWorld::GetClocksText, &cWorld::SetClocksText>("Clocks"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor
        .AddProperty(cProperty::InitString<&cWorld::GetRandomStatesText, &cWorld::SetRandomStatesText>(
            "RandomStates"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor
        .AddProperty(cProperty::InitString<&cWorld::GetTimerCallsText, &cWorld::SetTimerCallsText>("TimerCalls"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&cWorld::GetSectorsText, &cWorld::SetSectorsText>("Sectors"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectPtr<&cWorld::GetCameraCtrl, &cWorld::SetCameraCtrl>("CameraCtrl"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor
        .AddProperty(cProperty::InitString<&cWorld::GetLevelScriptNameValue, &cWorld::SetLevelScriptName>(
            "LevelScriptName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("Compiled Script files (*.amx)|*.amx||"));
    descriptor.AddProperty(cProperty::InitInt<&cWorld::GetMessageType, &cWorld::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cMessageTypeAttribute({"\"PostGameStart\""}));
}

QV_DEFINE_DESCRIPTOR(cWorld, cIdentifiedObject, Creatable, &cWorld::DescribeClass)

namespace
{
// Entities by their id, which a save keeps, and components by their entity's and their class; an owner that
// names itself by that name; anything else by its class, told apart by its place among those of its name in
// a group.
cString NameTimerOwnerInWorld(const cObject& owner)
{
    // The order of the tests decides the name: an owner that names itself keeps that name even if
    // it is an entity or a component. An entity with id 0x1a becomes "E1a", and a component on it
    // "E1a." followed by its class name. A component without an owner falls through to the bare
    // class name.
    cString name;
    if (const auto* named = dynamic_cast<const cSelfNamedTimerOwner*>(&owner))
        name = named->GetTimerOwnerName();
    else if (const auto* entity = dynamic_cast<const cEntity*>(&owner))
        name.Format("E%x", unsigned(entity->GetId()));
    else if (const auto* component = dynamic_cast<const cComponent*>(&owner); component != nullptr &&
                                                                              component->GetOwner() != nullptr)
        name.Format("E%x.%s", unsigned(component->GetOwner()->GetId()), owner.GetDescriptor()->GetName().GetText());
    else
        name = owner.GetDescriptor()->GetName();
    return name;
}
} // namespace

cWorld::cWorld() : m_Script(CreateScript())
{
    // A save names the timers' owners so that the run loading it knows them again.
    SetTimerOwnerNamer(&NameTimerOwnerInWorld);
}

// Writes only the classes that have given out ids, by their index: counters 0, 5, 0, 2 become "1:5
// 3:2". ApplyReadIdCounters parses this form.
cString cWorld::GetIdCountersText() const
{
    if (IsWritingUnstartedLevel())
        return cString();
    const std::vector<uint32_t> counters = GetIdGenerator().GetCounters();
    cString text;
    for (size_t i = 0; i < counters.size(); ++i)
        if (counters[i] != 0)
        {
            cString pair;
            pair.Format(text.IsEmpty() ? "%u:%u" : " %u:%u", unsigned(i), unsigned(counters[i]));
            text += pair;
        }
    return text;
}

// Reports a part of a save that could not be read, both on the debug output and in the problem
// log. The log entry carries no fatal mark, unlike the one LoadLevelScript makes, so the load goes
// on without that part.
void ReportSavedPartRefused(const char* who, const char* message)
{
    Platform::DebugOutput((cString(who) + ": " + message + "\n").GetText());
    cInfProblemLog::Report(cString(), 0, cString(message));
}

cString cWorld::GetClocksText() const { return m_GameStarted ? WriteSavedClocks() : cString(); }

void cWorld::ApplyReadClocks()
{
    // The old list goes first and the text is emptied before it is parsed, so a refused or missing
    // text leaves no clocks of an earlier load behind and the same text is not applied twice.
    m_SavedClocks.clear();
    const cString text = m_ReadClocks;
    m_ReadClocks = cString();
    if (!m_GameStarted || text.IsEmpty())
        return;
    if (!ReadSavedClocks(text, m_SavedClocks))
    {
        // The game plays on from the clocks it has; its timers fall due otherwise than they would have.
        ReportSavedPartRefused("cWorld", "the saved clocks cannot be read; the game's clocks are kept");
        return;
    }
    // Only the clock times are set here. The list is kept because Activate needs it again for the
    // timer groups, which can be matched only after the entities have registered their timers.
    ApplySavedClockTimes(m_SavedClocks);
}

cString cWorld::GetRandomStatesText() const
{
    return m_GameStarted ? GetRandomSource()->GetStatesText() : cString();
}

// Called near the end of Activate, after the entities have been resumed and activated, so that
// random numbers drawn on the way there do not shift the restored streams.
void cWorld::ApplyReadRandomStates()
{
    const cString text = m_ReadRandomStates;
    m_ReadRandomStates = cString();
    if (!m_GameStarted || text.IsEmpty())
        return;
    if (!GetRandomSource()->SetStatesText(text))
        ReportSavedPartRefused("cWorld", "the saved random states cannot be read; the streams draw on as they are");
}


void cWorld::ApplyReadTimerCalls()
{
    const cString text = m_ReadTimerCalls;
    m_ReadTimerCalls = cString();
    m_SavedTimerCalls.clear();
    if (!m_GameStarted || text.IsEmpty())
        return;
    if (!ReadSavedTimerCalls(text, m_SavedTimerCalls))
    {
        ReportSavedPartRefused("cWorld", "the saved timer calls cannot be read; the timers run from their new start");
        return;
    }
    // The parsed list stays in m_SavedTimerCalls after this first use, for the timers that
    // register only after the activation; RestoreLateTimerCalls applies it once more and then
    // drops it.
    ApplySavedTimerCalls(m_SavedTimerCalls);
}

void cWorld::RestoreLateTimerCalls()
{
    ApplySavedTimerCalls(m_SavedTimerCalls);
    // With the list emptied, a further call has nothing left to apply.
    m_SavedTimerCalls.clear();
}

cString cWorld::GetSectorsText() const
{
    cSectorGrid* grid = GetSectorGrid(kEntityGrid);
    // Saved cells refer to the registered entities, so both the grid and the registry must exist;
    // without either, the level is written with no grid state.
    if (!m_GameStarted || !IsWritingWorldOfLevel() || grid == nullptr || m_Registry == nullptr)
        return cString();
    return WriteSavedSectors(*grid, m_Registry->GetEntities());
}

void cWorld::RestoreSavedSectors()
{
    const cString text = m_ReadSectors;
    m_ReadSectors = cString();
    cSectorGrid* grid = GetSectorGrid(kEntityGrid);
    if (!m_GameStarted || text.IsEmpty() || grid == nullptr || m_Registry == nullptr)
        return;
    sSavedSectors saved;
    // The cell count of the present grid is handed to the reader so that the text is judged
    // against this level's grid. The entities are touched only after the whole text has been read.
    if (!ReadSavedSectors(std::string_view(text.GetText(), size_t(text.GetLength())), grid->GetCellCount(), saved))
    {
        Platform::DebugOutput("cWorld: the saved entity grid cannot be read; the entities keep the order of the load\n");
        return;
    }
    ApplySavedSectors(*grid, saved, *m_Registry);
}

// Sets the saved counters a second time, after resuming and activation have made objects of their
// own. Unlike ApplyReadIdCounters this may lower a counter, since ids taken by objects outside the
// registry are not considered. Classes the save did not name keep their present counters.
void cWorld::RestoreSavedIdCounters()
{
    if (m_SavedIdCounters.empty())
        return;
    // Objects made from now on are numbered as the saving run would have numbered them; a class never goes
    // below an id a registered entity holds, so no two entities share one.
    std::vector<uint32_t> counters = GetIdGenerator().GetCounters();
    std::vector<uint32_t> held(counters.size(), 0);
    if (m_Registry != nullptr)
        for (const tObjectRef<cEntity>& entity : m_Registry->GetEntities())
            if (entity.Get() != nullptr && entity->GetId() != cIdGenerator::kNoId)
            {
                const uint32_t id = entity->GetId();
                const size_t classId = size_t(id >> cIdGenerator::kSerialBits);
                // A counter is the next serial to give out, hence the one added to the highest
                // serial held. If the save says 10 for a class but a registered entity holds
                // serial 12, held is 13 and the counter becomes 13.
                if (classId < held.size())
                    held[classId] = std::max(held[classId], (id & (cIdGenerator::kSerialCount - 1)) + 1);
            }
    // The class numbers index the counters unchecked here; ApplyReadIdCounters kept only those
    // below the number of counters.
    for (const auto& [classId, count] : m_SavedIdCounters)
        counters[classId] = std::max(count, held[classId]);
    GetIdGenerator().SetCounters(counters);
    m_SavedIdCounters.clear();
}

// Parses "class:count" pairs parted by spaces and raises the generator's counters to them at once.
// For a started game the pairs are also kept, so that RestoreSavedIdCounters can set them again
// after the activation. In "3:12 x 5:7" the pairs for classes 3 and 5 are taken and the x is
// skipped.
void cWorld::ApplyReadIdCounters()
{
    m_SavedIdCounters.clear();
    std::vector<uint32_t> counters = GetIdGenerator().GetCounters();
    const char* c = m_ReadIdCounters.GetText();
    // Pairs that do not read whole are passed over; a counter never goes below what is given out already.
    while (*c != 0)
    {
        uint64_t values[2] = {0, 0};
        bool whole = true;
        for (int32_t part = 0; part < 2; ++part)
        {
            const char* start = c;
            // Digits are read only while the value is at most kSerialCount, so a long run of
            // digits cannot overflow. The value then stands above the limit and the pair is turned
            // down by the range test below.
            for (; *c >= '0' && *c <= '9' && values[part] <= cIdGenerator::kSerialCount; ++c)
                values[part] = values[part] * 10 + uint64_t(*c - '0');
            whole = whole && c != start && (part == 1 || *c == ':');
            if (part == 0 && *c == ':')
                ++c;
        }
        if (whole && values[0] < counters.size() && values[1] <= cIdGenerator::kSerialCount)
        {
            if (m_GameStarted)
                m_SavedIdCounters.emplace_back(uint32_t(values[0]), uint32_t(values[1]));
            // Raises only: with a counter at 20 and a saved count of 12, the 20 stays, because
            // those ids are already in use during the load.
            if (counters[size_t(values[0])] < values[1])
                counters[size_t(values[0])] = uint32_t(values[1]);
        }
        // Skips whatever is left of the current word and then the spaces, so each pass moves
        // forward and the loop ends on any text.
        while (*c != 0 && *c != ' ')
            ++c;
        while (*c == ' ')
            ++c;
    }
    GetIdGenerator().SetCounters(counters);
    m_ReadIdCounters = cString();
}

// Inside a destructor virtual calls reach cWorld's own versions, so a derived world's OnDeactivate
// or DestroyContents does not run from here. A derived class that needs them must have
// DestroyContents called before deletion.
cWorld::~cWorld()
{
    // A world deleted without DestroyContents still frees what it owns.
    if (m_Registry != nullptr || m_CameraCtrl != nullptr || m_MainView != nullptr)
        DestroyContents();
    // Grids can be given to a world that never had contents, so they are freed here as well; after
    // DestroyContents the slots are already null and this does nothing.
    for (int32_t i = 0; i < kSectorGridCount; ++i)
        SetSectorGrid(nullptr, i);
    m_Script->Delete();
}

cWorld* cWorld::GetCurrent()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? game->GetWorld() : nullptr;
}

// The number is one more than the highest in use, so gaps are not filled: for template "Tank" with
// entities "tank3" and "tank12" the answer is "Tank13". A rest that does not begin with a number,
// as in "tankman", counts as 0. Nothing is reserved: until the entity carries the new name, a
// second call gives the same one.
cString cWorld::MakeUniqueStringID(cEntity* entity)
{
    cString base;
    if (entity != nullptr && entity->GetEntityBase() != nullptr)
        base = entity->GetEntityBase()->GetStringID();
    const cString prefix = ToLower(base);
    int32_t highest = 0;
    cWorld* world = GetCurrent();
    if (world != nullptr && world->m_Registry != nullptr)
    {
        cClassObjectSet& all = world->m_Registry->GetAll();
        for (tClassSetIterator<cEntity> it(all, all.GetRootClass()); cEntity* other = it.Next();)
        {
            const cString id = other->GetStringID();
            if (!HasProperPrefix(id, prefix))
                continue;
            const int32_t number = std::atoi(id.GetText() + prefix.GetLength());
            if (number > highest)
                highest = number;
        }
    }
    cString result;
    result.Format("%s%d", base.GetText(), highest + 1);
    return result;
}

// Takes ownership of the controller and deletes the one before it; null just ends the current one.
// Setting the same controller again must do nothing, or it would be deleted while still in use.
void cWorld::SetCameraCtrl(cCameraController* controller)
{
    if (controller == m_CameraCtrl)
        return;
    if (m_CameraCtrl != nullptr)
    {
        // The game world runs its logic step from a timer that the controller does not remove itself.
        GetTimeManager()->RemoveTimers(m_CameraCtrl);
        m_CameraCtrl->Delete();
    }
    m_CameraCtrl = controller;
}

// The world owns the grid from here on and deletes the one it replaces. An index out of range
// changes nothing, and the grid then stays with the caller.
void cWorld::SetSectorGrid(cSectorGrid* grid, int32_t index)
{
    if (index < 0 || index >= kSectorGridCount || grid == m_SectorGrids[index])
        return;
    delete m_SectorGrids[index];
    m_SectorGrids[index] = grid;
}

cSectorGrid* cWorld::GetSectorGrid(int32_t index) const
{
    return index >= 0 && index < kSectorGridCount ? m_SectorGrids[index] : nullptr;
}

void cWorld::BuildSectorGrids(float sizeX, float sizeY)
{
    for (int32_t i = 0; i < kSectorGridCount; ++i)
    {
        if (m_SectorGrids[i] == nullptr)
            m_SectorGrids[i] = new cSectorGrid();
    }
    // A level size from a file may be anything: only whole, positive sizes in range build cells.
    const float w = std::trunc(sizeX - 1.0f);
    const float h = std::trunc(sizeY - 1.0f);
    // Written as a negated conjunction so that a NaN size, for which each comparison is false, is
    // turned away too. The upper bound keeps the conversion to int32_t below within range.
    if (!(w > 0.0f && h > 0.0f && w < 1.0e6f && h < 1.0e6f))
        return;
    const int32_t width = int32_t(w);
    const int32_t height = int32_t(h);
    const tVec3 minimum(0.0f, 0.0f, -5000.0f);
    const tVec3 maximum(w, h, 5000.0f);
    // A level of 257 by 257 gives a width and height of 256: 32 by 32 cells in the entity grid and
    // 16 by 16 in each of the other two.
    m_SectorGrids[kEntityGrid]->Init(width / 8, minimum, maximum, height / 8, 1);
    m_SectorGrids[1]->Init(width / 16, minimum, maximum, height / 16, 1);
    m_SectorGrids[kIntersectGrid]->Init(width / 16, minimum, maximum, height / 16, 1);
}

void cWorld::AddInvalidEntity(cEntity* entity)
{
    if (entity != nullptr)
        m_InvalidEntities.Add(tObjectRef<>(entity));
}

// The class id is taken from cWorld's static descriptor, so a derived world posts under the same
// id that ListenToWorldMessages filters on. The parameter is a local object and lives only until
// this call returns.
void cWorld::PostMessage(int32_t number)
{
    tMessageParameter<float> parameter(kDefaultMessageValue);
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), number, cString(), &parameter);
}

void cWorld::PostMessage(int32_t number, int32_t value)
{
    tMessageParameter<int32_t> parameter(value);
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), number, cString(), &parameter);
}

void cWorld::ListenToWorldMessages(bool listen)
{
    struct Listener
    {
        int32_t number;
        tMessageCallback<cWorld> callback;
    };
    // One table serves both adding and removing, so a listener added here is also found again on
    // removal. The handlers are virtual, so a derived world's overrides receive the messages.
    const Listener listeners[] = {
        {kWorldMsgApplyCamera, MessageCallback<&cWorld::OnApplyCamera>()},
        {kWorldMsg7, MessageCallback<&cWorld::OnWorldMessage7>()},
        {kWorldMsg8, MessageCallback<&cWorld::OnWorldMessage8>()},
        {kWorldMsgRenderWorldLines, MessageCallback<&cWorld::OnRenderWorldLines>()},
        {kWorldMsg10, MessageCallback<&cWorld::OnWorldMessage10>()},
        {kWorldMsgRenderScreenLines, MessageCallback<&cWorld::OnRenderScreenLines>()},
    };
    cMessageRouter* router = GetMessageManager();
    const int32_t classId = int32_t(GetClassDescriptor()->GetClassId());
    for (const Listener& entry : listeners)
    {
        if (listen)
        {
            auto* listener = new cMessageListener;
            listener->InitEventCallback<cWorld>(this, entry.callback, cMessageListener::kFilterType, nullptr, classId,
                                                entry.number, cString());
            router->AddListener(listener);
        }
        else
        {
            router->RemoveListeners(this, entry.callback);
        }
    }
}

// Expects a new world or one that DestroyContents has emptied, because the registry, views and
// sounds are assigned without freeing earlier ones. The main view must exist before the camera
// controller, which is given it as its viewport.
void cWorld::CreateContents()
{
    SetStringID(cString());
    m_Registry = new cWorldRegistry(cEntity::GetClassDescriptor());
    m_GameStarted = false;
    m_EntitiesStarted = false;
    m_Active = false;
    SetSynchronised(false);
    m_MainView = new cTextView();
    m_MainView->SetScene(&m_Scene);
    m_SecondView = new cTextView();
    m_SecondView->m_SecondRenderValue |= kSecondViewFlag;
    ListenToWorldMessages(true);
    SetCameraCtrl(cCameraController::Create());
    m_CameraCtrl->SetViewport(m_MainView);
    m_AmbientSounds = new cAmbientSoundManager();
}

// Switching on restarts the id counters and the "GameLogic" clock each time it is called, even
// when the world is synchronised already, so it must not be called in the middle of a game whose
// ids and times matter.
void cWorld::SetSynchronised(bool on)
{
    m_Synchronised = on;
    cScheduler* scheduler = GetTimeManager();
    if (on)
    {
        GetIdGenerator().ResetCounters(cIdentifiedObject::GetClassDescriptor());
        scheduler->FindOrCreateDomain(kGameLogicDomain)->ResetClock();
        scheduler->SetModeKind(kGameLogicDomain, 0, 1);
    }
    else
    {
        scheduler->ResetModeKinds(kGameLogicDomain);
    }
}

void cWorld::StartGame()
{
    if (m_GameStarted)
        return;
    // The hook runs while m_GameStarted is still false; the entities started below already see it
    // as true.
    OnStartGame();
    m_GameStarted = true;
    m_EntitiesStarted = true;
    if (m_Registry != nullptr)
    {
        // A copy of tracked references: entities made by a handler are not started by this walk,
        // and those destroyed by one read as null. The message is still posted for the dead ones,
        // so listeners get exactly as many as the count they are told.
        const tObjectRefArray<cEntity> entities = m_Registry->GetEntities();
        const int32_t count = entities.GetCount();
        for (const tObjectRef<cEntity>& entity : entities)
        {
            PostMessage(kWorldMsgStartEntity, count);
            if (entity.Get() != nullptr)
                entity->OnGameStarted();
        }
    }
}

void cWorld::StartLevelScript()
{
    if (m_LevelScriptName.IsEmpty() || !LoadLevelScript())
        return;
    // The script's own object must be set before Run, as the script starts executing there.
    // Rendering is suspended for the length of the run, so no half-prepared level is drawn.
    m_Script->SetSelf(this);
    cApplication* application = GetApplication();
    if (application != nullptr)
        application->SetRenderingSuspended(true);
    m_Script->Run(cString(), 0);
    if (application != nullptr)
        application->SetRenderingSuspended(false);
}

bool cWorld::LoadLevelScript()
{
    // A level without the script it names plays another battle: a level run refuses it (a fatal problem of
    // its files), any other start tells the person.
    const auto refuse = [this](const std::string& what) {
        // An open problem log means that the caller collects the faults of the level's files, so
        // the refusal goes there, marked as fatal; without one it is shown to the user directly.
        if (cInfProblemLog::IsOpen())
            cInfProblemLog::Report(m_LevelScriptName, 0, cString(what.c_str()), true);
        else
            Platform::ReportToUser(std::string(m_LevelScriptName.GetText()) + ": " + what);
    };
    int32_t result = 0;
    try
    {
        result = m_Script->Load(m_LevelScriptName);
    }
    catch (cException* error)
    {
        refuse("the level script cannot be read (" + std::string(error->GetText().GetText()) + ")");
        // The exception is thrown as a pointer and belongs to whoever catches it, so it is deleted
        // here, after its text has been copied into the message.
        delete error;
        return false;
    }
    if (result != 0)
    {
        refuse("the level script is refused (error " + std::to_string(result) +
               ": cut off, damaged or not a program)");
        return false;
    }
    // Each name once in the process: a level started again does not repeat them.
    static std::set<std::string> reported;
    // A native without a function does not fail the load; the script is still accepted and the
    // name only goes to the debug output.
    for (const cString& name : m_Script->GetUnboundNatives())
        if (reported.insert(name.GetText()).second)
        {
            const std::string text = "Level script " + std::string(m_LevelScriptName.GetText()) +
                                     ": no native function " + name.GetText() + "\n";
            Platform::DebugOutput(text.c_str());
        }
    return true;
}

namespace
{
// True only inside Activate, from before the entities of a loaded game are resumed until they have
// been activated, so entity code can ask whether it is being restored or newly started.
bool g_ResumingSavedGame = false;
} // namespace

bool IsResumingSavedGame() { return g_ResumingSavedGame; }

// Takes one of three paths. A game not started yet goes through StartGame and later its level
// script; a game read as started, whose entities have not run in this process, goes through
// ResumeEntities; a world switched off and on again does neither and only activates.
void cWorld::Activate()
{
    if (m_Active)
        return;
    // Read before StartGame, which sets m_GameStarted; the later steps for a new game depend on
    // the old value.
    const bool wasStarted = m_GameStarted;
    const bool resuming = wasStarted && !m_EntitiesStarted;
    g_ResumingSavedGame = resuming;
    if (!wasStarted)
        StartGame();
    else if (resuming)
        ResumeEntities();
    if (m_CameraCtrl != nullptr)
    {
        m_CameraCtrl->SetActive(true);
        m_CameraCtrl->SetViewport(m_MainView);
    }
    // Set before the entities are activated, so their handlers find the world active and a nested
    // call to Activate returns at once.
    m_Active = true;
    ActivateEntities();
    g_ResumingSavedGame = false;
    m_LevelScriptStartPending = !wasStarted;
    OnActivate();
    m_LevelScriptStartPending = false;
    // The game's logic is under way (reinforcement rules, level behaviours) before the script's start
    // asks anything of it.
    if (!wasStarted)
    {
        StartLevelScript();
        OnLevelScriptStarted();
        PostMessage(kWorldMsgGameStart);
    }
    // Registered before the saved timer groups are applied below, so this timer can take its saved
    // place as well.
    GetTimeManager()->AddTimer(kGameLogicDomain, kCompactFrequency, kTimerModePerDomainSecond, this,
                               &cWorld::OnCompactTimer);
    // A loaded game's timers are registered again: their groups fall due as they did when it was saved.
    ApplySavedTimerGroups(m_SavedClocks);
    // Used up: switching the world off and on later must not put the timers back to the state of
    // the save.
    m_SavedClocks.clear();
    ApplyReadTimerCalls();
    ApplyReadRandomStates();
    if (resuming)
        RestoreSavedIdCounters();
    GetMessageManager()->PurgeDeadListeners();
}

// The counterpart of StartGame for a loaded game: it neither calls OnStartGame nor posts a message
// per entity, as the game's start already happened in the saving run. Setting m_EntitiesStarted
// first makes the next Activate a plain return to play.
void cWorld::ResumeEntities()
{
    m_EntitiesStarted = true;
    if (m_Registry == nullptr)
        return;
    const tObjectRefArray<cEntity> entities = m_Registry->GetEntities();
    for (const tObjectRef<cEntity>& entity : entities)
        if (entity.Get() != nullptr)
            entity->OnGameResumed();
}

void cWorld::ActivateEntities()
{
    if (m_Registry == nullptr)
        return;
    const tObjectRefArray<cEntity> entities = m_Registry->GetEntities();
    const int32_t count = entities.GetCount();
    for (const tObjectRef<cEntity>& entity : entities)
    {
        // Posted before the null check, so the number of messages matches the count even if an
        // earlier entity's activation destroyed this one.
        PostMessage(kWorldMsgActivateEntity, count);
        if (entity.Get() != nullptr)
            entity->Activate();
    }
}

void cWorld::DeactivateEntities()
{
    if (m_Registry == nullptr)
        return;
    const tObjectRefArray<cEntity> entities = m_Registry->GetEntities();
    for (const tObjectRef<cEntity>& entity : entities)
    {
        if (entity.Get() != nullptr)
            entity->Deactivate();
    }
}

// m_Active falls first, so a Deactivate called from one of the handlers returns at once. The
// OnDeactivate hook runs while the entities are still active, and the compacting timer goes last;
// Activate registers it anew.
void cWorld::SwitchOff()
{
    m_Active = false;
    OnDeactivate();
    DeactivateEntities();
    if (m_CameraCtrl != nullptr)
        m_CameraCtrl->SetActive(false);
    GetTimeManager()->RemoveTimer(this, &cWorld::OnCompactTimer);
}

void cWorld::Deactivate()
{
    if (!m_Active)
        return;
    SwitchOff();
}

void cWorld::OnCompactTimer(float)
{
    GetMessageManager()->PurgeDeadListeners();
}

void cWorld::DestroyAllEntities()
{
    if (m_Registry == nullptr)
        return;
    // One round releases a snapshot, newest first (by falling id): each entity is then the last of what
    // it is listed in (its template's referrers, its class's registry bucket), so a level of any size
    // ends in time linear in its entities. Entities made while others die are taken by the next round.
    // An entity still registered after its release is dropped from the registry, so no round meets it
    // again.
    constexpr int32_t kMaxRounds = 64;
    // The bound ends the walk even if dying entities keep making new ones.
    for (int32_t round = 0; round < kMaxRounds && !m_Registry->IsEmpty(); ++round)
    {
        const tObjectRefArray<cEntity> entities = m_Registry->GetEntities();
        std::vector<std::pair<uint32_t, int32_t>> newestFirst;
        newestFirst.reserve(size_t(entities.GetCount()));
        for (int32_t i = 0; i < entities.GetCount(); ++i)
        {
            if (entities[i].Get() != nullptr)
                newestFirst.emplace_back(entities[i]->GetId(), i);
        }
        // Sorts by id and then by index, both falling; the index leads back to the tracked
        // reference, which is tested again before the release because an earlier release may have
        // destroyed that entity.
        std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
        for (const auto& [id, i] : newestFirst)
        {
            if (entities[i].Get() != nullptr)
                entities[i]->Release();
        }
        for (const tObjectRef<cEntity>& entity : entities)
        {
            if (entity.Get() != nullptr)
                m_Registry->Remove(entity.Get());
        }
        m_Registry->PurgeDead();
    }
}

// The list is copied and emptied before the first release, so an entity added by a release lands
// in the emptied list and waits for the next call instead of changing the list being walked.
void cWorld::ReleaseInvalidEntities()
{
    tObjectRefArray<cEntity> invalid;
    for (const tObjectRef<>& entity : m_InvalidEntities)
        invalid.Add(tObjectRef<cEntity>(static_cast<cEntity*>(entity.Get())));
    m_InvalidEntities.SetCount(0);
    // Tracked, so that an entity listed twice, or released by another's release, is released once.
    for (const tObjectRef<cEntity>& entity : invalid)
    {
        if (entity.Get() != nullptr)
            entity->Release();
    }
}

// Compares addresses only. Pass a live entity: a listed entity that has been destroyed reads as
// null, so null would match it.
bool cWorld::IsInvalidEntity(const cEntity* entity) const
{
    for (const tObjectRef<>& invalid : m_InvalidEntities)
    {
        if (invalid.Get() == entity)
            return true;
    }
    return false;
}

// The order matters. Listeners go first, so the world's own handlers do not run during the
// teardown; entities die while registry, scene, views and grids still exist; the registry is
// deleted only after the last message about them. m_Ending is true throughout, for code that asks
// IsEnding.
void cWorld::DestroyContents()
{
    m_Ending = true;
    if (m_Active)
        SwitchOff();
    ListenToWorldMessages(false);
    PostMessage(kWorldMsgDestroyingEntities);
    DestroyAllEntities();
    ReleaseInvalidEntities();
    PostMessage(kWorldMsgEntitiesDestroyed);
    delete m_Registry;
    m_Registry = nullptr;
    delete m_AmbientSounds;
    m_AmbientSounds = nullptr;
    // The controller must let go of the main view before that view is deleted; the controller
    // itself is deleted further down.
    if (m_CameraCtrl != nullptr)
        m_CameraCtrl->SetViewport(nullptr);
    delete m_MainView;
    m_MainView = nullptr;
    delete m_SecondView;
    m_SecondView = nullptr;
    // Cleared only after the main view is gone, since that view was given this scene to draw.
    m_Scene.Clear();
    SetCameraCtrl(nullptr);
    for (int32_t i = 0; i < kSectorGridCount; ++i)
        SetSectorGrid(nullptr, i);
    m_PreloadedTextures.SetCount(0);
    m_Ending = false;
}

void cWorld::OnApplyCamera(cRoutedMessage*)
{
    if (m_CameraCtrl != nullptr)
        m_CameraCtrl->ApplyToCamera(0.0f);
}

// The game holds the lines and draws them, and the world only passes the message on; without a
// game nothing is drawn.
void cWorld::OnRenderWorldLines(cRoutedMessage*)
{
    if (cGame* game = cGame::FindInstance())
        game->RenderWorldLines();
}

void cWorld::OnRenderScreenLines(cRoutedMessage*)
{
    if (cGame* game = cGame::FindInstance())
        game->RenderScreenLines();
}

// The base world takes no sections of its own and leaves the position unchanged, so reading
// continues at the section it was given.
void cWorld::LoadLevelSections(cInfArchive&, cInfSection&, int32_t&)
{
}

void cWorld::SaveLevelSections(cInfArchive&, cInfSection&)
{
}
