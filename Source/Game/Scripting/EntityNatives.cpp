// Game table entries 71-86, 110, 115-117 and 128-131: groups, iterators, entities, computer players,
// squads, damage and areas.
#include "Source/Game/Scripting/EntityNatives.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/Quat.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

using namespace GameNativeArguments;

namespace
{
// Pi divided by 180.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// A handle is slot + 1 plus the generation times this step, so the slot sits in the low 16 bits
// and the generation above them.
constexpr int32_t kHandleGenerationStep = 65536;
// Slots run from 0 to 65534, so slot + 1 stays between 1 and 65535. It is not 0 and does not spill
// into the generation.
constexpr int32_t kMaxIteratorSlots = kHandleGenerationStep - 1;
// The largest value that keeps a handle positive: 32767 * 65536 + 65535 = 2147483647, the top of
// int32_t.
constexpr int32_t kMaxGeneration = 32767;
constexpr float kCleanUpFrequency = 5.0f;
constexpr const char* kCleanUpDomain = "ScriptGC";

// ---- iterators ----

struct sIterator
{
    // A reference and not a bare pointer, so an iterator can outlive its group and find out that
    // it is gone.
    tObjectRef<cSelectorItem> Group;
    const cClassDescriptor* Class = nullptr;
    // Bucket and Entry are the place of the last member returned. Both are -1 until the first
    // Next, and Current gives null until then.
    int32_t Bucket = -1;
    int32_t Entry = -1;
};

// Owns the open iterators and gives scripts numbers instead of pointers. An old or invented number
// fails in Find and reaches no memory. A timer can close all iterators from time to time, for
// scripts that leave one open.
class cIteratorTable : public cReferencedObject
{
public:
    ~cIteratorTable() override
    {
        Clear();
        // The scheduler holds this object's address in its timer, so the timer must not outlast
        // the table.
        GetTimeManager()->RemoveTimers(this);
    }

    // Takes the first free slot and raises its generation. The first iterator in slot 0 has
    // generation 0 and handle 1; once it is closed, the next one there has generation 1 and handle
    // 65537. Returns 0 when all slots are taken, a number no iterator gets.
    int32_t Open(cSelectorItem* group, const cClassDescriptor* descriptor)
    {
        int32_t slot = 0;
        while (slot < m_Slots.GetCount() && m_Slots[slot] != nullptr)
            ++slot;
        if (slot >= kMaxIteratorSlots)
            return 0;
        if (slot == m_Slots.GetCount())
            m_Slots.Add(nullptr);
        // After Clear the generations can outnumber the slots, so only missing ones are added.
        // They start at -1 and the raise below makes the first one 0.
        while (m_Generations.GetCount() <= slot)
            m_Generations.Add(-1);
        // Starts again at 0 after 32767, because one more would overflow the handle.
        m_Generations[slot] = m_Generations[slot] >= kMaxGeneration ? 0 : m_Generations[slot] + 1;
        auto* iterator = new sIterator();
        iterator->Group = group;
        iterator->Class = descriptor;
        m_Slots[slot] = iterator;
        ++m_Open;
        return slot + 1 + m_Generations[slot] * kHandleGenerationStep;
    }

    sIterator* Find(int32_t handle) const
    {
        // Keeps the division below to positive numbers, whose remainder cannot be negative.
        if (handle <= 0)
            return nullptr;
        // Handle 65537 gives slot 0 and generation 1. A low half of 0 gives slot -1, which the
        // next test turns away. The generation must also match, so the handle of an earlier
        // iterator does not reach the one now in its slot.
        const int32_t slot = handle % kHandleGenerationStep - 1;
        if (slot < 0 || slot >= m_Slots.GetCount() || m_Slots[slot] == nullptr ||
            m_Generations[slot] != handle / kHandleGenerationStep)
            return nullptr;
        return m_Slots[slot];
    }

    bool Close(int32_t handle)
    {
        sIterator* iterator = Find(handle);
        if (iterator == nullptr)
            return false;
        // The slot is emptied but stays in the array, since removing it would shift the slots
        // behind it and break their handles.
        m_Slots[handle % kHandleGenerationStep - 1] = nullptr;
        delete iterator;
        --m_Open;
        return true;
    }

    // The generations stay: a handle of a closed iterator never comes back to life.
    void Clear()
    {
        // Free slots hold null, which delete accepts.
        for (int32_t i = 0; i < m_Slots.GetCount(); ++i)
            delete m_Slots[i];
        m_Slots.SetCount(0);
        m_Open = 0;
    }

    // Closes iterators that are still in use too: a script that keeps one across a clean-up gets
    // null from its next ItNext.
    void OnCleanUp(float) { Clear(); }
    int32_t GetOpen() const { return m_Open; }

    // Entered anew each time: the scheduler may have been made anew since.
    void ListenForCleanUp()
    {
        m_NativesListen = true;
        EnterCleanUp();
    }
    // The timer has two kinds of users, this flag and the counted holders, and stays while either
    // needs it.
    void StopListeningForCleanUp()
    {
        m_NativesListen = false;
        if (m_Holders == 0)
            GetTimeManager()->RemoveTimer(this, &cIteratorTable::OnCleanUp);
    }
    void HoldCleanUp()
    {
        // Only the first holder enters the timer; later ones just raise the count.
        if (m_Holders++ == 0)
            EnterCleanUp();
    }
    void ReleaseCleanUp()
    {
        // A release without a hold is ignored, so the count cannot fall below 0. After two holds
        // the first release leaves 1 and keeps the timer, and the second removes it unless the
        // natives still listen.
        if (m_Holders > 0 && --m_Holders == 0 && !m_NativesListen)
            GetTimeManager()->RemoveTimer(this, &cIteratorTable::OnCleanUp);
    }

private:
    // One timer, however many hold it.
    void EnterCleanUp()
    {
        // Removing first makes this repeatable: a second entry replaces the timer instead of
        // adding another that would fire as well.
        cScheduler* scheduler = GetTimeManager();
        scheduler->RemoveTimer(this, &cIteratorTable::OnCleanUp);
        scheduler->AddTimer(kCleanUpDomain, kCleanUpFrequency, 0, this, &cIteratorTable::OnCleanUp);
    }

    int32_t m_Holders = 0;
    bool m_NativesListen = false;
    // Indexed by the low half of the handle less 1; null marks a free slot.
    tPtrArray<sIterator*> m_Slots{1};
    // The last generation given out for each slot. It is kept through Clear, so it can be longer
    // than m_Slots.
    tArray<int32_t> m_Generations{1};
    int32_t m_Open = 0;
};

cIteratorTable* g_Iterators = nullptr;

// Made at first use and deleted at exit. The pointer is set back to null there, so a later call
// does not meet a deleted table.
cIteratorTable& Iterators()
{
    if (g_Iterators == nullptr)
    {
        g_Iterators = new cIteratorTable();
        RegisterAtExit([] {
            delete g_Iterators;
            g_Iterators = nullptr;
        });
    }
    return *g_Iterators;
}

// The family of the class's bucket in the group, or null when the group is gone or has no such member.
const tPtrArray<cClassBucket*>* FamilyOf(const sIterator& iterator)
{
    // Looked up anew at each step and not kept in the iterator, since the group or its bucket may
    // have gone between two calls of a script.
    cSelectorItem* group = iterator.Group.Get();
    cClassBucket* bucket = group != nullptr ? group->GetMembers().FindBucket(iterator.Class) : nullptr;
    return bucket != nullptr ? &bucket->GetFamily() : nullptr;
}
} // namespace

namespace ScriptIterators
{
// An empty class name means actors. An unknown one gives 0 and opens nothing, so a script can tell
// it from a group without members, which still gets a handle.
int32_t Iterate(const cString& groupName, const cString& className)
{
    const cClassDescriptor* descriptor =
        className.IsEmpty() ? cActorEntity::GetClassDescriptor() : cClassRegistry::FindClass(className);
    if (descriptor == nullptr)
        return 0;
    return Iterators().Open(cObjectGroups::GetInstance()->GetGroup(groupName), descriptor);
}

// Moves to the next living member and returns it. With buckets of two and one members the places
// are (0,0), (0,1) and (1,0), and the fourth call closes the iterator and returns null. A script
// that runs to the end therefore needs no ItStop.
cReferencedObject* Next(int32_t handle)
{
    cIteratorTable& table = Iterators();
    sIterator* iterator = table.Find(handle);
    if (iterator == nullptr)
        return nullptr;
    if (const tPtrArray<cClassBucket*>* family = FamilyOf(*iterator))
    {
        if (iterator->Bucket < 0)
            iterator->Bucket = 0;
        // From the initial -1 this gives entry 0, and later the one after the last returned.
        ++iterator->Entry;
        // Entry goes back to 0 only when the bucket changes, so the first bucket is resumed where
        // it was left.
        for (; iterator->Bucket < family->GetCount(); ++iterator->Bucket, iterator->Entry = 0)
        {
            const tRecordArray<cBucketRef>& members = (*family)[iterator->Bucket]->GetMembers();
            // A reference whose object is gone gives null and is passed over.
            for (; iterator->Entry < members.GetCount(); ++iterator->Entry)
                if (cReferencedObject* member = members[iterator->Entry].Get())
                    return member;
        }
    }
    // Reached at the end of the family and also when the group or bucket is gone. Later calls with
    // this handle find nothing and return null.
    table.Close(handle);
    return nullptr;
}

// Does not move the iterator. The place is checked again because the group may have shrunk since
// Next; if it no longer exists, or its object is gone, the result is null.
cReferencedObject* Current(int32_t handle)
{
    sIterator* iterator = Iterators().Find(handle);
    if (iterator == nullptr || iterator->Bucket < 0 || iterator->Entry < 0)
        return nullptr;
    const tPtrArray<cClassBucket*>* family = FamilyOf(*iterator);
    if (family == nullptr || iterator->Bucket >= family->GetCount())
        return nullptr;
    const tRecordArray<cBucketRef>& members = (*family)[iterator->Bucket]->GetMembers();
    return iterator->Entry < members.GetCount() ? members[iterator->Entry].Get() : nullptr;
}

// False for a handle that is already closed, including one that Next closed at the end.
bool Stop(int32_t handle) { return Iterators().Close(handle); }
void ListenForCleanUp() { Iterators().ListenForCleanUp(); }
void StopListeningForCleanUp() { Iterators().StopListeningForCleanUp(); }
void HoldCleanUp() { Iterators().HoldCleanUp(); }
void ReleaseCleanUp() { Iterators().ReleaseCleanUp(); }
void ClearIterators() { Iterators().Clear(); }
int32_t GetOpenCount() { return Iterators().GetOpen(); }
} // namespace ScriptIterators

namespace
{
// ---- groups ----

// A game entity, or null: another object is told on the debugger output.
cQVEntity* GroupEntity(const Cell* params, int32_t n, const char* native)
{
    // Fetched as the general object first, so that a missing object, which passes silently, can be
    // told from one of the wrong class, which is reported.
    cReferencedObject* object = ObjectArg<cReferencedObject>(params, n);
    auto* entity = dynamic_cast<cQVEntity*>(object);
    if (object != nullptr && entity == nullptr)
        Platform::DebugOutput((std::string("script native ") + native + ": the object is no game entity\n").c_str());
    return entity;
}

Cell Add2Group(Machine& machine, const Cell* params)
{
    cQVEntity* entity = GroupEntity(params, 2, "Add2Group");
    const cString name = TextArg(machine, params, 1);
    if (entity == nullptr)
        return 0;
    // Each name in the group text is followed by a comma: adding "b" to "a," gives "a,b,". An
    // empty name, or one already found, changes nothing and still returns 1.
    if (!name.IsEmpty() && entity->GetGroup().Find(name.GetText()) < 0)
        entity->SetGroup(entity->GetGroup() + name + ",");
    return 1;
}

Cell RemoveFromGroup(Machine& machine, const Cell* params)
{
    cQVEntity* entity = GroupEntity(params, 2, "RemoveFromGroup");
    const cString name = TextArg(machine, params, 1);
    if (entity == nullptr)
        return 0;
    // Has to leave before the loop: an empty text is found at every position and erasing it
    // removes nothing, so the loop would not end.
    if (name.IsEmpty())
        return 1;
    std::string groups = entity->GetGroup().GetText();
    const std::string removed = name.GetText();
    // The search goes on from where the text was erased, and the entity gets the new text once,
    // after the last match.
    for (size_t at = groups.find(removed); at != std::string::npos; at = groups.find(removed, at))
        groups.erase(at, removed.size());
    entity->SetGroup(cString(groups.c_str()));
    return 1;
}

// The entity comes first and the group second, the reverse of Add2Group and RemoveFromGroup.
Cell IsInSelector(Machine& machine, const Cell* params)
{
    auto* entity = ObjectArg<cQVEntity>(params, 1);
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(TextArg(machine, params, 2));
    return entity != nullptr && group->GetMembers().Contains(entity) ? 1 : 0;
}

Cell Iterate(Machine& machine, const Cell* params)
{
    return ScriptIterators::Iterate(TextArg(machine, params, 1), TextArg(machine, params, 2));
}

// Returns the next member's handle. The iterator closes itself at the end, so ItStop is needed
// only to leave a loop early.
Cell ItNext(Machine&, const Cell* params) { return HandleOf(ScriptIterators::Next(Arg(params, 1))); }
Cell ItEntity(Machine&, const Cell* params) { return HandleOf(ScriptIterators::Current(Arg(params, 1))); }
Cell ItStop(Machine&, const Cell* params) { return ScriptIterators::Stop(Arg(params, 1)) ? 1 : 0; }

// ---- entities ----

template <bool Invisible>
Cell SetHidden(Machine&, const Cell* params)
{
    // One body serves two table entries: 78 hides with true and 79 shows with false.
    auto* entity = ObjectArg<cQVEntity>(params, 1);
    if (entity == nullptr)
        return 0;
    entity->SetInvisible(Invisible);
    return 1;
}

Cell IsEntityHidden(Machine&, const Cell* params)
{
    auto* entity = ObjectArg<cQVEntity>(params, 1);
    // An entity that does not exist counts as hidden.
    return entity == nullptr || entity->GetInvisible() ? 1 : 0;
}

// "<template><n>" with n one above the largest number that a world entity of the class already carries
// after the template's name.
cString UniqueName(const cString& templateName, const cClassDescriptor* descriptor)
{
    // Both names are put in lower case, so letter case does not matter in the comparison. The cast
    // is needed because tolower is undefined for negative char values.
    std::string prefix = templateName.GetText();
    for (char& c : prefix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Stays 0 without a world, a registry or a bucket of the class, and the first name then ends
    // in 1.
    long largest = 0;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cClassBucket* bucket = world != nullptr && world->GetRegistry() != nullptr
                               ? world->GetRegistry()->GetAll().FindBucket(descriptor)
                               : nullptr;
    if (bucket != nullptr)
        for (int32_t b = 0; b < bucket->GetFamily().GetCount(); ++b)
        {
            const tRecordArray<cBucketRef>& members = bucket->GetFamily()[b]->GetMembers();
            for (int32_t i = 0; i < members.GetCount(); ++i)
            {
                auto* entity = dynamic_cast<cEntity*>(members[i].Get());
                if (entity == nullptr)
                    continue;
                std::string name = entity->GetStringID().GetText();
                for (char& c : name)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                // Something must follow the template's name, so an entity called exactly like the
                // template does not count.
                if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
                    continue;
                // Reads the digits right behind the prefix and gives 0 if there are none. For
                // "Tank", the names "tank3", "TANK12" and "tankman" give 3, 12 and 0, so the new
                // name is "Tank13".
                const long number = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
                // The upper bound keeps largest + 1 within a 32-bit long.
                if (number > largest && number < 2000000000L)
                    largest = number;
            }
        }
    cString name;
    // Uses the name as the script wrote it and not the lower-case copy.
    name.Format("%s%ld", templateName.GetText(), largest + 1);
    return name;
}

Cell CreateEntity(Machine& machine, const Cell* params)
{
    const cString templateName = TextArg(machine, params, 1);
    const tVec3 position = VectorArg(machine, params, 2);
    // The script gives degrees. The rotation below is a quarter turn less this angle, so heading 0
    // turns by 90 degrees and heading 90 by none.
    const double heading = double(FloatArg(params, 3)) * kRadiansPerDegree;
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    // Without a holder, a name or a matching base, nothing is made and the native returns 0.
    cEntityBase* base = holder != nullptr && !templateName.IsEmpty() ? holder->GetBase(templateName) : nullptr;
    cEntity* entity = base != nullptr ? base->CreateEntity(false) : nullptr;
    if (entity == nullptr)
        return 0;
    // Name, place and id are set before EnterWorld, so the world receives a finished entity.
    entity->SetStringID(UniqueName(templateName, entity->GetDescriptor()));
    entity->SetPos(position);
    // The heading is the direction of the model's y axis on the ground (the quaternion turns clockwise).
    entity->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(1.5707963267948966 - heading)));
    entity->AssignId();
    entity->EnterWorld();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // Before the game has started the entity is only placed, and this native does not activate it.
    if (world != nullptr && world->IsGameStarted())
        entity->Activate();
    // A soldier's pose is brought up to date at once, so that it fits the position and rotation
    // just set.
    if (auto* soldier = dynamic_cast<cSoldier*>(entity))
        if (auto* controller = soldier->GetComponent<cHumanController>())
            controller->RefreshPoseNow();
    return HandleOf(entity);
}

Cell DestructEntity(Machine&, const Cell* params)
{
    cEntity* entity = ObjectArg<cEntity>(params, 1);
    if (entity == nullptr)
        return 0;
    // With a world the entity goes on its list of pending releases, so it is not released in the
    // middle of the script's call. Without one there is no such list, and it is released here.
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
        world->AddPendingRelease(entity);
    else
        entity->Release();
    return 1;
}

Cell GetLastKilledEntity(Machine&, const Cell*) { return HandleOf(cDamageableEntityBase::GetLatestDeath()); }

// Takes the entity, the animation's name, a float, a whole number and a flag. Returns 0 when the
// entity is missing or has no animator, and 1 once the request is passed on.
Cell PlayAnim(Machine& machine, const Cell* params)
{
    cEntity* entity = ObjectArg<cEntity>(params, 1);
    cEntityAnimator* animator = entity != nullptr ? entity->GetComponent<cEntityAnimator>() : nullptr;
    if (animator == nullptr)
        return 0;
    animator->PlayAnimation(TextArg(machine, params, 2), FloatArg(params, 3), Arg(params, 4), Arg(params, 5) != 0);
    return 1;
}

Cell StopAnim(Machine& machine, const Cell* params)
{
    cEntity* entity = ObjectArg<cEntity>(params, 1);
    cEntityAnimator* animator = entity != nullptr ? entity->GetComponent<cEntityAnimator>() : nullptr;
    if (animator == nullptr)
        return 0;
    animator->StopAnimation(TextArg(machine, params, 2));
    return 1;
}

Cell SetAILevel(Machine&, const Cell* params)
{
    // The level counts only as on or off: any value but 0 starts the computer players.
    const bool on = Arg(params, 1) != 0;
    for (int32_t team : {1, 2})
        if (cAI* ai = GetComputerPlayer(team))
        {
            // Acts only on a change, so setting the same level twice does not start a running
            // player again. A team without a computer player is skipped, and the native returns 1
            // all the same.
            if (on && !ai->IsRunning())
                ai->Start();
            else if (!on && ai->IsRunning())
                ai->Stop();
        }
    return 1;
}

Cell IsMoving(Machine&, const Cell* params)
{
    cEntity* entity = ObjectArg<cEntity>(params, 1);
    cCommandExecutor* executor = entity != nullptr ? entity->GetComponent<cCommandExecutor>() : nullptr;
    tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    if (state == nullptr)
        return 0;
    // Moving and moving while attacking both count. Any other state gives 0, as does an entity
    // without an executor or a current state.
    return dynamic_cast<cSTATE_Move*>(state) != nullptr || dynamic_cast<cSTATE_MoveAttack*>(state) != nullptr ? 1 : 0;
}

Cell GetEntityDir(Machine&, const Cell* params)
{
    auto* entity = ObjectArg<cQVEntity>(params, 1);
    if (entity == nullptr)
        return FloatCell(0.0f);
    double compass = 0.0;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // A 0 in the fourth argument brings in the world's compass angle, turned from radians into
    // degrees. Any other value, or no world, leaves it at 0.
    if (Arg(params, 4) == 0 && world != nullptr)
        compass = double(world->GetCompassAngle()) * kDegreesPerRadian;
    return FloatCell(CompassDegrees(entity->GetHeading(), compass));
}

Cell DamageEntity(Machine&, const Cell* params)
{
    cEntity* entity = ObjectArg<cEntity>(params, 1);
    if (entity == nullptr)
        return 0;
    // An entity without this receiver takes no damage, yet the native returns 1; 0 means only that
    // the entity is missing.
    if (cDRSimple* receiver = entity->GetComponent<cDRSimple>())
    {
        cDamageValue value(FloatArg(params, 2), Arg(params, 3));
        // The damage has no origin: both pointers are null and the vector is zero.
        receiver->ReceiveDamage(value, false, nullptr, nullptr, tVec3{}, false);
    }
    return 1;
}

Cell IsVisible4Enemy(Machine&, const Cell* params)
{
    cEntity* entity = ObjectArg<cEntity>(params, 1);
    if (entity == nullptr)
        return 0;
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    // Only actors have a detection state. Another entity counts as visible, and a missing one has
    // already returned 0.
    return actor != nullptr ? actor->GetDetectionState()->GetVisible() : 1;
}

Cell IsAreaClear(Machine& machine, const Cell* params)
{
    // The area is given by name and the registry's answer goes back to the script unchanged.
    return GetCompositeAreaRegistry().IsAreaClear(TextArg(machine, params, 1).GetText(), Arg(params, 2));
}

Cell GetAreaUnitCount(Machine& machine, const Cell* params)
{
    return GetCompositeAreaRegistry().GetAreaUnitCount(TextArg(machine, params, 1).GetText());
}
} // namespace

// Each number is a place in the native table, so a function must stay with its number or scripts
// would call another one. The ranges have gaps, and this function names only its own entries.
void FillEntityNatives(std::span<Platform::Amx::NativeEntry> table)
{
    FillSlots(table, {{71, &Add2Group},          {72, &RemoveFromGroup},    {73, &IsInSelector},
                      {74, &Iterate},            {75, &ItNext},             {76, &ItEntity},
                      {77, &ItStop},             {78, &SetHidden<true>},    {79, &SetHidden<false>},
                      {80, &IsEntityHidden},     {81, &CreateEntity},       {82, &DestructEntity},
                      {83, &GetLastKilledEntity}, {84, &PlayAnim},          {85, &StopAnim},
                      {86, &SetAILevel},         {110, &IsMoving},          {115, &GetEntityDir},
                      {128, &DamageEntity},      {129, &IsVisible4Enemy},   {130, &IsAreaClear},
                      {131, &GetAreaUnitCount}});
}
