/*
 * Plays a soldier's vertex animations by walking a graph of movements. Commands wait in a queue
 * owned by the status; as the clock is moved on, the step lets the current movement run or picks
 * the next one from the node just reached, and the apply pass then turns two threads, one fading
 * in and one fading out, into weighted track requests on the model group. Both passes share the
 * status, whose two thread pointers aim at its own members. Movements must be added and the
 * animator initialised with a model before commands have any effect on the pose.
 */
#include "Source/Game/Controllers/HumanAnimator.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/HumanMovement.h"

void cCommandEntry::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cCommandEntry;
    descriptor.AddProperty(cProperty::InitString<&C::GetCommand, &C::SetCommand>("Command"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeed, &C::SetSpeed>("Speed"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInterruptable, &C::SetInterruptable>("Interruptable"));
}

// Entries are creatable because a saved status reads its queue back as objects. Threads are not:
// they point at movements of the animator, so they are saved as list places in the animator's
// "Threads" text instead.
QV_DEFINE_DESCRIPTOR(cCommandEntry, cObject, Creatable, &cCommandEntry::DescribeClass)
QV_DEFINE_DESCRIPTOR(cAnimatorThread, cObject, NotCreatable)

void cAnimatorThread::Clear()
{
    // Only the reference goes; the movement belongs to the animator's list. An empty thread counts
    // as fully faded in, so the next movement can push it aside without waiting.
    Movement = nullptr;
    StartTime = FadeReference = TrackPosition = 0.0f;
}

void cAnimatorStatus::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cAnimatorStatus;
    descriptor.AddProperty(cProperty::InitBool<&C::GetInterruptable, &C::SetInterruptable>("Interruptable"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetCurrenttime, &C::SetCurrenttime>("Currenttime"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetCurrentNode, &C::SetCurrentNode>("CurrentNode"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNextNode, &C::SetNextNode>("NextNode"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInterruptMovement, &C::SetInterruptMovement>("InterruptMovement"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInstantMovement, &C::SetInstantMovement>("InstantMovement"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetSetLastFrame, &C::SetSetLastFrame>("SetLastFrame"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetStopped, &C::SetStopped>("Stopped"));
    // SetStopped(false) clears NoMoreSetFrame, so this property is described after "Stopped". Set
    // in the other order, a saved "not stopped, but no more frames" would lose its second half.
    descriptor.AddProperty(cProperty::InitBool<&C::GetNoMoreSetFrame, &C::SetNoMoreSetFrame>("NoMoreSetFrame"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&C::GetLastMovementName, &C::SetLastMovementName>("LastMovementName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetLastCommand, &C::SetLastCommand>("LastCommand"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetCommandCount, &C::GetCommandAt, &C::InsertCommand,
                                                        &C::RemoveCommandEntry, &C::SwapCommands>("CommandQueue"));
}

QV_DEFINE_DESCRIPTOR(cAnimatorStatus, cObject, Creatable, &cAnimatorStatus::DescribeClass)

cAnimatorStatus::~cAnimatorStatus()
{
    // The queue owns its entries, so they go with the status.
    ClearCommandQueue();
}

void cAnimatorStatus::AddCommandEntry(cCommandEntry* entry, int32_t index)
{
    OwnedList::Insert(m_CommandQueue, entry, index);
}

void cAnimatorStatus::InsertCommand(cObject* entry, int32_t index)
{
    // Takes over whatever it is handed: a command entry passes to the queue, any other object is
    // deleted here, and null is ignored.
    auto* command = dynamic_cast<cCommandEntry*>(entry);
    if (command == nullptr)
    {
        // The queue holds command entries only; anything else read into it is dropped.
        if (entry != nullptr)
            entry->Delete();
        return;
    }
    AddCommandEntry(command, index);
}

void cAnimatorStatus::RemoveCommandEntry(int32_t index)
{
    OwnedList::RemoveAt(m_CommandQueue, index);
}

void cAnimatorStatus::SwapCommands(int32_t i, int32_t j)
{
    OwnedList::Swap(m_CommandQueue, i, j);
}

void cAnimatorStatus::ClearCommandQueue()
{
    OwnedList::DestroyAll(m_CommandQueue);
}

void cAnimatorStatus::SetStopped(bool value)
{
    // Clearing the stop also lets Apply set frames again. Setting it leaves NoMoreSetFrame alone,
    // so that Apply can still show the final pose once before it freezes.
    m_Stopped = value;
    if (!value)
        m_NoMoreSetFrame = false;
}

void cHumanAnimator::DescribeClass(cClassDescriptor& descriptor)
{
    // The status is a member of the animator and Current and Other point into it, so a load has to
    // write into this object; another one put in its place would leave those pointers behind.
    descriptor
        .AddProperty(
            cProperty::InitObjectPtr<&cHumanAnimator::GetAnimatorStatus, &cHumanAnimator::SetAnimatorStatus>("AnimatorStatus"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor
        .AddProperty(
            cProperty::InitString<&cHumanAnimator::GetSavedThreadsText, &cHumanAnimator::SetSavedThreadsText>("Threads"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

namespace
{
// Beyond this a saved thread's time is no moment of a battle.
constexpr float kMaxSavedThreadValue = 1.0e9f;

bool ReadThreadFloat(std::string_view word, float& out)
{
    return ParseHexFloat(word, kMaxSavedThreadValue, out);
}
} // namespace

cString cHumanAnimator::GetSavedThreadsText() const
{
    // Writes seven words: which thread is current ("0" for A, "1" for B), then for A and for B the
    // movement's place, start time and fade reference. With both threads empty there is nothing to
    // play on from and the text stays empty.
    if (m_Status.ThreadA.Movement == nullptr && m_Status.ThreadB.Movement == nullptr)
        return cString();
    std::string text = m_Status.Current == &m_Status.ThreadB ? "1" : "0";
    for (const cAnimatorThread* thread : {&m_Status.ThreadA, &m_Status.ThreadB})
    {
        // A place is an index into the movement list, -1 for an empty thread, so the text fits
        // only a list built in the same order.
        int32_t place = -1;
        for (int32_t i = 0; i < m_Movements.GetCount() && place < 0; ++i)
            if (m_Movements[i] == thread->Movement)
                place = i;
        text += ' ';
        text += std::to_string(place);
        // Times are stored as the bits of the float, 1.0 as 0x3F800000, so that they come back
        // exactly and the pose does not jump after a load.
        for (const float value : {thread->StartTime, thread->FadeReference})
            AppendHexWord(text, std::bit_cast<uint32_t>(value));
    }
    return cString(text.c_str());
}

void cHumanAnimator::SetSavedThreadsText(const cString& text)
{
    // Nothing is applied here, since the movements may not be bound yet; the values wait for
    // TakeSavedThreads. Any text that fails a check leaves the flag false, and Init then falls
    // back on the last movement's name.
    m_HasSavedThreads = false;
    const std::string_view line(text.GetText(), size_t(text.GetLength()));
    std::vector<std::string_view> words;
    // The bound includes the end of the line, so a trailing or doubled space yields an empty word.
    // That spoils the count of seven and the text is refused.
    for (size_t at = 0; at <= line.size();)
    {
        const size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    if (words.size() != 7 || (words[0] != "0" && words[0] != "1"))
        return;
    // Parsed into a local copy first: a bad word in thread B must not leave thread A half taken
    // over.
    std::array<tSavedThread, 2> threads{};
    for (size_t i = 0; i < threads.size(); ++i)
    {
        const std::string_view place = words[1 + i * 3];
        const auto [stop, status] = std::from_chars(place.data(), place.data() + place.size(), threads[i].Movement);
        // The whole word has to be a number: "3x" stops early and is refused. -1 is the lowest
        // place allowed; the upper bound is checked only in TakeSavedThreads, when the list is
        // known.
        if (status != std::errc() || stop != place.data() + place.size() || threads[i].Movement < -1 ||
            !ReadThreadFloat(words[2 + i * 3], threads[i].StartTime) ||
            !ReadThreadFloat(words[3 + i * 3], threads[i].FadeReference))
            return;
    }
    m_SavedThreads = threads;
    m_SavedCurrentIsB = words[0] == "1";
    m_HasSavedThreads = true;
}

bool cHumanAnimator::TakeSavedThreads()
{
    if (!m_HasSavedThreads)
        return false;
    // Saved threads are good for one Init, even when they are refused below; a later Init must not
    // jump back to the moment of the save.
    m_HasSavedThreads = false;
    // Both places are checked before either thread is written, so a shorter movement list leaves
    // the threads as they were.
    for (const tSavedThread& saved : m_SavedThreads)
        if (saved.Movement >= m_Movements.GetCount())
            return false;
    cAnimatorThread* threads[] = {&m_Status.ThreadA, &m_Status.ThreadB};
    for (size_t i = 0; i < m_SavedThreads.size(); ++i)
    {
        const tSavedThread& saved = m_SavedThreads[i];
        cAnimatorThread& thread = *threads[i];
        thread.Movement = saved.Movement >= 0 ? m_Movements[saved.Movement] : nullptr;
        thread.StartTime = saved.StartTime;
        thread.FadeReference = saved.FadeReference;
        // A track is found when a movement first plays; one playing on from a save plays now.
        if (thread.Movement != nullptr && thread.Movement->GetAnimTrackID() < 0 && m_Group &&
            thread.Movement->GetBaseMovement() != nullptr)
            thread.Movement->SetAnimTrackID(FindTrack(thread.Movement->GetBaseMovement()->GetMovementName()));
    }
    m_Status.Current = m_SavedCurrentIsB ? &m_Status.ThreadB : &m_Status.ThreadA;
    m_Status.Other = m_SavedCurrentIsB ? &m_Status.ThreadA : &m_Status.ThreadB;
    return true;
}

QV_DEFINE_DESCRIPTOR(cHumanAnimator, cObject, Creatable, &cHumanAnimator::DescribeClass)

cHumanAnimator::cHumanAnimator()
{
    // Besides the defaults this sets Current and Other, which Step and PlayMovement dereference
    // without a check.
    Reset();
}

cHumanAnimator::~cHumanAnimator()
{
    // Threads and graph go before the movements they refer to, as in ClearMovements.
    m_Status.ThreadA.Clear();
    m_Status.ThreadB.Clear();
    DeleteNodes();
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
        m_Movements[i]->Delete();
    m_Movements.Reserve(0);
}

void cHumanAnimator::AddMovement(cHumanMovement* movement, int32_t /*index*/)
{
    // The list takes ownership and deletes the movement later. The index is ignored, so a movement
    // lands at the end.
    if (movement != nullptr)
        m_Movements.Add(movement);
}

void cHumanAnimator::RemoveMovementAt(int32_t index)
{
    if (!m_Movements.IsValidIndex(index))
        return;
    // The last movement fills the gap, so the order is not kept: removing index 1 from A, B, C, D
    // leaves A, D, C. Places already saved as text may then mean another movement. The removed one
    // is not deleted.
    const int32_t last = m_Movements.GetCount() - 1;
    m_Movements[index] = m_Movements[last];
    m_Movements.RemoveAt(last);
}

void cHumanAnimator::SetModel(cTGroup* group)
{
    m_Group = tRefPtr<cTGroup>(group);
}

void cHumanAnimator::Reset()
{
    // Puts the status back to its start and lets go of the model, so Init needs a group again
    // afterwards. The movement list and the command queue are kept.
    m_Status.SetCurrenttime(0.0f);
    m_Status.SetCurrentNode(0);
    m_Status.SetNextNode(0);
    m_Status.SetInterruptMovement(false);
    m_Status.SetInstantMovement(false);
    m_Status.SetSetLastFrame(false);
    m_Status.SetStopped(false);
    m_Status.SetNoMoreSetFrame(false);
    m_Status.SetInterruptable(true);
    m_Status.ThreadA.Clear();
    m_Status.ThreadB.Clear();
    m_Status.Current = &m_Status.ThreadA;
    m_Status.Other = &m_Status.ThreadB;
    m_SearchStamp = 0;
    m_Group = nullptr;
}

void cHumanAnimator::ClearMovements()
{
    // Nothing may point at a destroyed movement: not the threads, not the graph.
    m_Status.ThreadA.Clear();
    m_Status.ThreadB.Clear();
    DeleteNodes();
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
        m_Movements[i]->Delete();
    m_Movements.SetCount(0);
}

void cHumanAnimator::AddMovementFromDefinition(cBaseHumanMovement* definition)
{
    if (definition == nullptr)
        return;
    auto* movement = new cHumanMovement;
    movement->SetBaseMovement(definition);
    AddMovement(movement, -1);
}

// ---- Tracks and durations

namespace
{
// The vertex animation of the group's first child, whose track count numbers the tracks.
cTVertexanimExtension* FirstChildAnimation(cTGroup* group)
{
    if (group == nullptr || group->GetChildren().IsEmpty())
        return nullptr;
    cTNode* first = group->GetChildren()[0];
    if (first == nullptr)
        return nullptr;
    const tRefPtr<cTExtension> extension = first->GetExtension(cTVertexanimExtension::GetClassDescriptor());
    return dynamic_cast<cTVertexanimExtension*>(extension.Get());
}

tRefPtr<cTGroup> LoadAnimationSource(const cString& name)
{
    // Without a loader, with a file that holds no group, or after a load error the result is null,
    // and the movement simply goes without a track.
    if (g_FileLoader == nullptr)
        return nullptr;
    try
    {
        const tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(name, 0);
        return tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        Platform::DebugOutput(
            (cString("cHumanAnimator: cannot load ") + name + ": " + exception->GetText() + "\n").GetText());
        // The exception is thrown by pointer, so the handler has to delete it.
        delete exception;
    }
    return nullptr;
}

// At least one frame, so that a movement always takes time; NaN counts as too short.
float SaneAnimTime(float time)
{
    return time >= cHumanAnimator::kFrameTime ? time : cHumanAnimator::kFrameTime;
}

// Below the movement's duration by at least a frame, so that every pass moves the clock on.
float SaneNextMovementTime(float next, float animTime)
{
    // An animTime from SaneAnimTime is at least a frame, so the limit is never negative: a
    // movement of a single frame gets 0. NaN fails the comparison and also gives the limit.
    const float limit = animTime - cHumanAnimator::kFrameTime;
    return next < limit ? next : limit;
}
} // namespace

int32_t cHumanAnimator::FindTrack(const cString& name) const
{
    // -1 means either an unknown name or a file that gave no track; Init asks the table itself to
    // tell the two apart.
    int32_t bucket = 0;
    const int32_t index = m_TrackNames.FindInBucket(name, bucket);
    return index < 0 ? -1 : m_TrackNames.GetEntry(bucket, index).value;
}

int32_t cHumanAnimator::LoadTrack(const cString& name)
{
    const tRefPtr<cTGroup> source = LoadAnimationSource(name);
    int32_t track = -1;
    if (source && m_Group)
    {
        // The models' streams are requested before the append, which takes its tracks from this
        // source.
        for (int32_t i = 0; i < source->GetModels().GetCount(); ++i)
            if (cTModel* model = source->GetModels()[i].Get())
                model->RequestLoad(kRequestModelStreams);
        m_Group->AppendAnimationTracks(*source);
        // The new track's number is the last index in the first child, which relies on each file
        // adding its track at the end.
        if (const cTVertexanimExtension* animation = FirstChildAnimation(m_Group.Get()))
            track = animation->m_Tracks.GetCount() - 1;
    }
    // A file that gives nothing is not tried again.
    m_TrackNames.Insert(name, track);
    return track;
}

void cHumanAnimator::Init(cTGroup* group)
{
    // A null group keeps the model set before; with none at all nothing is bound.
    if (group != nullptr)
        SetModel(group);
    if (!m_Group)
        return;
    // Node ids, tracks and durations are all worked out again for this model; the graph is built
    // after the durations are set.
    m_NodeNames.Clear();
    m_TrackNames.Clear();
    AssignNodeIds();
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
    {
        cHumanMovement* movement = m_Movements[i];
        const cBaseHumanMovement* definition = movement->GetBaseMovement();
        if (definition == nullptr || definition->GetMovementName().IsEmpty())
        {
            movement->SetAnimTime(SaneAnimTime(movement->GetAnimTime()));
            continue;
        }
        int32_t track = FindTrack(definition->GetMovementName());
        int32_t bucket = 0;
        // Asks whether the name is known, not whether it has a track, so movements sharing a file
        // load it once and a failed file is not loaded again for each of them.
        if (m_TrackNames.FindInBucket(definition->GetMovementName(), bucket) < 0)
            track = LoadTrack(definition->GetMovementName());
        const cTVertexanimExtension* animation = FirstChildAnimation(m_Group.Get());
        cTVertexTrack* frames =
            animation != nullptr && animation->m_Tracks.IsValidIndex(track) ? animation->m_Tracks[track] : nullptr;
        if (frames == nullptr)
        {
            // No track: the movement keeps its duration.
            movement->SetAnimTime(SaneAnimTime(movement->GetAnimTime()));
            continue;
        }
        // A frame is 320 ticks, so 30 frames are 9600 ticks, divided by the tick rate to get
        // seconds. StartFrame is subtracted from seconds and so is itself a time, despite its
        // name. Length can only shorten the result; 0 means no limit.
        float duration = float(frames->GetFrameCount()) * 320.0f / kTrackTicksPerSecond - definition->GetStartFrame();
        if (definition->GetLength() != 0.0f && definition->GetLength() < duration)
            duration = definition->GetLength();
        movement->SetAnimTime(SaneAnimTime(duration));
    }
    BuildNodeGraph();
    // A loaded battle's soldier goes on with the movements he was playing; without them the last one
    // starts again.
    if (!TakeSavedThreads() && m_Status.GetCurrenttime() != 0.0f && !m_Status.GetLastMovementName().IsEmpty())
    {
        // The name is all that is left to go by here, so the first movement with it is played.
        for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
        {
            const cBaseHumanMovement* definition = m_Movements[i]->GetBaseMovement();
            if (definition == nullptr || definition->GetMovementName() != m_Status.GetLastMovementName())
                continue;
            PlayMovement(m_Movements[i], true);
            if (m_Status.GetNoMoreSetFrame())
            {
                // Places the clock one frame before the movement's end, so a soldier saved frozen
                // shows his last pose and not the first. The flag is lifted so that the Apply
                // below can set that pose; if the status is stopped, Apply freezes it again at
                // once.
                m_Status.Current->SetStartTime(m_Status.GetCurrenttime() - (m_Movements[i]->GetAnimTime() - kFrameTime));
                m_Status.SetNoMoreSetFrame(false);
            }
            break;
        }
    }
    // The clock already stands at this time, so Step starts something only if an interrupting
    // command is waiting.
    Step(m_Status.GetCurrenttime());
    Apply(m_Status.GetCurrenttime());
}

// ---- Playing

namespace
{
float FadeProgress(const cAnimatorThread& thread, float now)
{
    // Runs up to 1. A thread with no movement or no fade time counts as done; the negated
    // comparison takes a NaN fade time the same way.
    const cBaseHumanMovement* definition = thread.Movement != nullptr ? thread.Movement->GetBaseMovement() : nullptr;
    if (definition == nullptr || !(definition->GetFadeInTime() > 0.0f))
        return 1.0f;
    return std::min(1.0f, (now - thread.FadeReference) / definition->GetFadeInTime());
}
} // namespace

void cHumanAnimator::PlayMovement(cHumanMovement* movement, bool interruptable)
{
    cAnimatorStatus& status = m_Status;
    const cBaseHumanMovement* definition = movement != nullptr ? movement->GetBaseMovement() : nullptr;
    if (definition == nullptr)
        return;
    // Starts and fades are dated by the animator's clock, which may lag behind the time Step is
    // catching up to.
    const float now = status.GetCurrenttime();
    // A movement already on the current thread runs on and is not started again, so AlwaysRestart
    // matters only between different movements that share a track.
    if (status.Current->Movement != movement)
    {
        status.SetInterruptable(interruptable);
        status.SetNextNode(movement->GetEndNodeID());
        if (movement->GetAnimTrackID() < 0 && m_Group)
            movement->SetAnimTrackID(FindTrack(definition->GetMovementName()));
        float lacking = 0.0f;
        const bool restart = definition->GetAlwaysRestart();
        const cHumanMovement* current = status.Current->Movement;
        const cHumanMovement* other = status.Other->Movement;
        if (current != nullptr && current->GetAnimTrackID() == movement->GetAnimTrackID() && !restart)
        {
            // The same track goes on unbroken.
            status.Other->Clear();
        }
        else
        {
            bool general = true;
            if (other != nullptr && other->GetAnimTrackID() == movement->GetAnimTrackID() && !restart)
            {
                // The wanted track is still fading out on the other thread, so the fade is turned
                // round. With fades of 0.4 s and the current one begun 0.1 s ago, 0.3 s is
                // lacking: the threads swap and the fade reference becomes now - 0.3, which gives
                // weight 0.75, just what the track had left.
                const cBaseHumanMovement* fading = current != nullptr ? current->GetBaseMovement() : nullptr;
                lacking = (fading != nullptr ? fading->GetFadeInTime() : 0.0f) - (now - status.Current->FadeReference);
                if (lacking > 0.0f)
                {
                    std::swap(status.Current, status.Other);
                    general = false;
                }
                else
                {
                    lacking = 0.0f;
                }
            }
            if (general)
            {
                // Past halfway the current movement is worth fading out, so it becomes the other
                // thread. Before that it is overwritten and the other thread emptied, and the new
                // movement then shows at full weight, as there is nothing to fade from.
                if (FadeProgress(*status.Current, now) > 0.5f)
                    std::swap(status.Current, status.Other);
                else
                    status.Other->Clear();
            }
            status.Current->SetStartTime(now);
        }
        status.Current->Movement = movement;
        status.SetLastMovementName(definition->GetMovementName());
        // An instant movement has its fade dated back by the full fade time, so its weight is 1
        // from the first frame.
        status.Current->SetFadeReference(now - (status.GetInstantMovement() ? definition->GetFadeInTime() : lacking));
    }
    // Stands outside the test above, so it also moves a movement that was already playing to one
    // frame before its end.
    if (status.GetSetLastFrame() && status.Current->Movement != nullptr)
        status.Current->SetStartTime(now - (status.Current->Movement->GetAnimTime() - kFrameTime));
    status.SetSetLastFrame(false);
}

void cHumanAnimator::Step(float time)
{
    cAnimatorStatus& status = m_Status;
    // A stopped animator or one without a graph still keeps its clock, so that it need not catch
    // up on a long gap later.
    if (status.GetStopped() || m_Nodes.IsEmpty())
    {
        status.SetCurrenttime(time);
        return;
    }
    for (int32_t pass = 0;; ++pass)
    {
        // An interrupt is handled even when the clock has already arrived; otherwise a command
        // queued at this same moment would wait for a later time.
        if (status.GetCurrenttime() >= time && !status.GetInterruptMovement())
            return;
        if (pass == kMaxStepPasses)
        {
            // Whatever the data, one update ends here.
            status.SetCurrenttime(time);
            return;
        }
        cHumanMovement* playing = status.Current->Movement;
        const float animTime = playing != nullptr ? playing->GetAnimTime() : 0.0f;
        const cBaseHumanMovement* definition = playing != nullptr ? playing->GetBaseMovement() : nullptr;
        const float next =
            definition != nullptr ? SaneNextMovementTime(definition->GetNextMovementTime(), animTime) : 0.0f;
        const float remembered = status.GetCurrenttime();
        // The successor is due NextMovementTime before the end. Started at 10.0 with a duration of
        // 2.0 and a next time of 0.5, a movement runs on at 11.4 and gives way at 11.5. An
        // interrupt ends it at once.
        const bool running = playing != nullptr && !status.GetInterruptMovement() &&
                             status.Current->StartTime + animTime - next > time;
        if (!running)
        {
            // An interrupted movement counts as completed too: the search goes on from its end
            // node.
            if (playing != nullptr)
                status.SetCurrentNode(playing->GetEndNodeID());
            if (!status.GetSetLastFrame())
            {
                // A node with no way out ends the animation there; Step then only keeps the clock
                // until SetStopped(false). A command that asks for the last frame gets past this
                // check.
                const tMovementNode* node = GetNode(status.GetCurrentNode());
                if (node == nullptr || node->movements.IsEmpty())
                {
                    status.SetStopped(true);
                    return;
                }
            }
            if (status.GetCommandCount() > 0)
            {
                const cString command = status.GetCommandAt(0)->GetCommand();
                // Looks for a movement from the node reached that answers the command or leads
                // towards it.
                cHumanMovement* chosen = ChooseMovement(command, status.GetCurrentNode(), status.GetInstantMovement());
                if (chosen != nullptr)
                    PlayMovement(chosen, status.GetCommandAt(0)->GetInterruptable());
                const cHumanMovement* now = status.Current->Movement;
                // If the movement chosen is only a step on the way, the command stays at the head
                // of the queue and is asked again from the next node. Once it is answered, or no
                // movement can be found, the entry goes, so that it cannot block those behind it.
                const bool underWay = chosen != nullptr && now != nullptr && now->GetBaseMovement() != nullptr &&
                                      !now->GetBaseMovement()->Answers(command);
                if (status.GetCommandCount() > 0 && !underWay)
                    status.RemoveCommandEntry(0);
            }
            else
            {
                // With the queue empty nothing is left to protect, so unforced commands are
                // accepted again.
                status.SetInterruptable(true);
                if (status.Current->Movement != nullptr)
                {
                    // Moving the start by a whole duration, and not to now, keeps a loop in phase:
                    // from 10.0 with duration 2.0 it goes to 12.0. If the next time is above 0
                    // this can lie ahead of the clock.
                    status.Current->SetStartTime(status.Current->StartTime + animTime);
                    status.SetCurrenttime(time);
                }
            }
            if (status.Current->Movement != nullptr)
                status.SetCurrenttime(std::min(status.GetCurrenttime() + animTime - next, time));
            // Both flags belong to the change just made; left set, they would cut the following
            // movement as well.
            status.SetInterruptMovement(false);
            status.SetInstantMovement(false);
        }
        // Nothing moved the clock, because the movement runs on or the thread was empty and its
        // duration counted as 0. The clock jumps to the target, and the next pass ends the loop.
        if (status.GetCurrenttime() == remembered)
            status.SetCurrenttime(time);
    }
}

void cHumanAnimator::ApplyThread(float time, cAnimatorThread& thread, bool useFadeIn, float& remaining)
{
    const cBaseHumanMovement* definition = thread.Movement != nullptr ? thread.Movement->GetBaseMovement() : nullptr;
    if (!m_Group || definition == nullptr)
        return;
    const float animTime = thread.Movement->GetAnimTime();
    const float rate = definition->GetSpeed() * kTrackTicksPerSecond;
    float position = 0.0f;
    // Unlooped, the position stops at the last frame and holds there. Looped, the elapsed time
    // wraps at the duration, which SaneAnimTime keeps above 0; a remainder by 0 would be NaN.
    if (!definition->GetLooped())
        position = std::min(((time - thread.StartTime) + definition->GetStartFrame()) * rate,
                            (animTime + definition->GetStartFrame()) * kTrackTicksPerSecond - 320.0f);
    else
        position = std::fmod(time - thread.StartTime, animTime) * rate + definition->GetStartFrame() * rate;
    thread.SetTrackPosition(position);
    float weight = remaining;
    // With a fade of 0.25 s begun 0.1 s ago the current thread takes 0.4 and leaves 0.6 in
    // remaining for the other. Without a fade the thread takes all that remains.
    if (useFadeIn)
        weight = definition->GetFadeInTime() > 0.0f
                     ? std::min(1.0f, (time - thread.FadeReference) / definition->GetFadeInTime())
                     : 1.0f;
    // The position can be negative while the start lies ahead of the clock, so it is held at frame
    // 0.
    m_Group->QueueAnimationRequestOnMembers(0, thread.Movement->GetAnimTrackID(), std::max(0.0f, position / 320.0f),
                                            weight, 0);
    remaining -= weight;
}

void cHumanAnimator::Apply(float time)
{
    cAnimatorStatus& status = m_Status;
    if (status.GetNoMoreSetFrame())
        return;
    // The flag is set before the pose but tested above it, so a stopped animator sets its final
    // pose this once and later calls return early.
    if (status.GetStopped())
        status.SetNoMoreSetFrame(true);
    // Clears the requests queued earlier, so that the weights of this pass are not added to old
    // ones.
    if (m_Group)
        m_Group->QueueAnimationRequestOnMembers(0, 0, 0.0f, 0.0f, cTNode::kQueueClear);
    float remaining = 1.0f;
    // The current thread fades in only against another movement; alone it gets the full weight.
    ApplyThread(time, *status.Current, status.Other->Movement != nullptr, remaining);
    if (remaining != 0.0f)
        ApplyThread(time, *status.Other, false, remaining);
    if (status.GetNoMoreSetFrame() && m_Group)
        m_Group->UpdateExtensionsOfClass(cTVertexanimExtension::GetClassDescriptor());
}

void cHumanAnimator::Update(float time, float visible)
{
    // A clock at 0 has not started yet; it begins at the present time and does not play through
    // everything since 0.
    if (m_Status.GetCurrenttime() == 0.0f)
        m_Status.SetCurrenttime(time);
    Step(time);
    // Out of sight only the pose is skipped; commands and nodes still move on.
    if (visible != 0.0f)
        Apply(time);
}

void cHumanAnimator::QueueCommand(const cString& command, float speed, bool force, bool interruptMovement,
                                  bool instantMovement, bool interruptable, bool setLastFrame)
{
    cAnimatorStatus& status = m_Status;
    const int32_t count = status.GetCommandCount();
    cCommandEntry* last = count > 0 ? status.GetCommandAt(count - 1) : nullptr;
    if (!force)
    {
        // Callers repeat commands, as the human controller does with " RUN " whenever it
        // accelerates. A repeat is dropped both while the first one waits and after the queue has
        // emptied, since the last command is remembered.
        if (last != nullptr && last->GetCommand() == command)
            return;
        if (last == nullptr && status.GetLastCommand() == command)
            return;
        // A movement that may not be interrupted turns unforced commands away, and so does a
        // waiting interrupt whose last entry is protected.
        if (!status.GetInterruptable())
            return;
        if (status.GetInterruptMovement() && last != nullptr && !last->GetInterruptable())
            return;
    }
    if (interruptMovement)
        status.ClearCommandQueue();
    // Only the first command in the queue sets the status flags. " CRAWLDOWN " interrupts and is
    // protected; " CRAWLIDLE ", queued right after it, must be forced to get past that protection,
    // and is then appended without cancelling the interrupt.
    if (status.GetCommandCount() == 0)
    {
        status.SetInterruptMovement(interruptMovement);
        status.SetInstantMovement(instantMovement);
        status.SetSetLastFrame(setLastFrame);
        status.SetInterruptable(interruptable);
    }
    status.SetLastCommand(command);
    auto* entry = new cCommandEntry;
    entry->SetCommand(command);
    entry->SetSpeed(speed);
    entry->SetInterruptable(interruptable);
    status.AddCommandEntry(entry, -1);
}
