/*
 * Plays animation sections of the owner's model and carries them through a saved game. PlayTrack
 * records a play with its start on m_Clock, and a timer at 50 a second runs Update, which turns
 * the clock into a position for each play and hands it to the model through Show. Show also
 * remembers the last pose of each section, so the saved text holds poses left standing as well as
 * running plays. The timer exists only while there are plays, and the clock stands still without
 * it. Saved text has to be read before Start to be taken up there.
 */
#include "Source/Game/Controllers/EntityAnimator.h"

#include <bit>
#include <cmath>
#include <string>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

QV_DEFINE_DESCRIPTOR(cEntityAnimatorBase, cControllerBase, Creatable)

void cEntityAnimator::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEntityAnimator;
    descriptor.AddProperty(cProperty::InitString<&C::GetPlaysText, &C::SetPlaysText>("Plays"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cEntityAnimator, cController, Creatable, &cEntityAnimator::DescribeClass)

namespace
{
// Section positions in ticks; a frame is 320 of them.
constexpr float kTicksPerFrame = 320.0f;
// The speed asked for is in sections a tick of 1/4000 second.
constexpr float kRatePerSpeed = 4000.0f;
constexpr int32_t kSampleRefresh = cTNode::kQueueAndUpdate;
// Bounds of saved text: a clock, start or position beyond them is no game's, nor a list longer.
constexpr float kMaxSavedTime = 1.0e7f;
// A rate is a speed times 4000, hence a wider bound than for times.
constexpr float kMaxSavedRate = 1.0e9f;
constexpr uint32_t kMaxSavedSections = 4096;
constexpr char kPlaysTag[] = "plays1";

// Returns -1 for an unknown name; PlayTrack refuses that value, and in StopTrack it matches no
// play.
int32_t FindSection(const cTGroup& group, const cString& name)
{
    const tArray<tAnimSection>& sections = group.GetAnimSections();
    for (int32_t i = 0; i < sections.GetCount(); ++i)
    {
        if (sections[i].name == name)
            return i;
    }
    return -1;
}
} // namespace

void cEntityAnimator::Start()
{
    cController::Start();
    BindToOwner();
    // m_FromSave stays set after loading, so the second flag is what keeps a later Start from
    // queueing the old poses again.
    if (m_FromSave && !m_SavedPosesShown)
        ResumeSaved();
}

void cEntityAnimator::ResumeSaved()
{
    if (!EnsureGroup())
        return;
    // Set only once there is a model, so a Start that comes too early leaves the resuming to the
    // next one.
    m_SavedPosesShown = true;
    const int32_t sections = m_Group->GetAnimSections().GetCount();
    // Saved sections the model does not have are dropped. Counting down keeps a removal from
    // skipping the next entry.
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
        if (m_Plays[i].Section >= sections)
            m_Plays.RemoveAt(i);
    for (int32_t i = m_Shown.GetCount() - 1; i >= 0; --i)
        if (m_Shown[i].Section >= sections)
            m_Shown.RemoveAt(i);
    // In the order last shown, so a node two sections move keeps the later one's pose.
    for (int32_t i = 0; i < m_Shown.GetCount(); ++i)
        m_Group->QueueAnimationRequestOnMembers(0, m_Shown[i].Section, m_Shown[i].Position, 1.0f, kSampleRefresh);
    UpdateTimer();
}

// While a save is read or resumed, start-up code may ask for its animations again; PlayTrack and
// StopTrack ignore such calls so that the restored plays survive.
bool cEntityAnimator::IsReplayAtResume() const
{
    return m_FromSave && (IsReadingSavedGame() || IsResumingSavedGame());
}

// Callers make sure of m_Group. The list holds each section once, ordered by when it was last
// shown: with 1, 2, 3 in it, showing 1 gives 2, 3, 1. ResumeSaved relies on that order.
void cEntityAnimator::Show(int32_t section, float position)
{
    m_Group->QueueAnimationRequestOnMembers(0, section, position, 1.0f, kSampleRefresh);
    int32_t at = 0;
    while (at < m_Shown.GetCount() && m_Shown[at].Section != section)
        ++at;
    if (at == m_Shown.GetCount())
        m_Shown.Add(tSectionShown{section, position});
    else if (at + 1 == m_Shown.GetCount())
        m_Shown[at].Position = position;
    else
    {
        m_Shown.RemoveAt(at);
        m_Shown.Add(tSectionShown{section, position});
    }
}

cString cEntityAnimator::GetPlaysText() const
{
    // Only a running game's poses and plays go on; a level's start plays them anew.
    const cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->IsGameStarted() || (m_Plays.IsEmpty() && m_Shown.IsEmpty()))
        return cString();
    // Layout: tag, clock, number of plays, six words a play, number of poses, two words a pose.
    // One play and one pose make 12 words. SetPlaysText reads the same order, so both have to
    // change together.
    std::string text = kPlaysTag;
    AppendHexWord(text, std::bit_cast<uint32_t>(m_Clock));
    AppendHexWord(text, uint32_t(m_Plays.GetCount()));
    for (const tSectionPlay& play : m_Plays)
    {
        AppendHexWord(text, uint32_t(play.Section));
        for (const float value : {play.Start, play.Length, play.Rate})
            AppendHexWord(text, std::bit_cast<uint32_t>(value));
        AppendHexWord(text, uint32_t(play.Mode));
        AppendHexWord(text, play.Ticks ? 1u : 0u);
    }
    AppendHexWord(text, uint32_t(m_Shown.GetCount()));
    for (const tSectionShown& shown : m_Shown)
    {
        AppendHexWord(text, uint32_t(shown.Section));
        AppendHexWord(text, std::bit_cast<uint32_t>(shown.Position));
    }
    return cString(text.c_str());
}

// Everything is read into locals and copied to the members at the very end, so a text refused
// halfway leaves the animator as it was.
void cEntityAnimator::SetPlaysText(const cString& text)
{
    const std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    size_t at = 0;
    const auto next = [&words, &at](uint32_t& out) { return at < words.size() && ParseHexWord(words[at++], out); };
    const auto nextFloat = [&words, &at](float limit, float& out) {
        return at < words.size() && ParseHexFloat(words[at++], limit, out);
    };
    const auto section = [&next](int32_t& out) {
        uint32_t value = 0;
        if (!next(value) || value >= kMaxSavedSections)
            return false;
        out = int32_t(value);
        return true;
    };
    if (words.empty() || words[at++] != kPlaysTag)
        return;
    float clock = 0.0f;
    uint32_t count = 0;
    // The count is bounded before it is multiplied, and the words left must hold that many plays
    // before the loop begins.
    if (!nextFloat(kMaxSavedTime, clock) || clock < 0.0f || !next(count) || count > kMaxSavedSections ||
        count * 6 > words.size() - at)
        return;
    tArray<tSectionPlay> plays;
    for (uint32_t i = 0; i < count; ++i)
    {
        tSectionPlay play;
        uint32_t mode = 0;
        uint32_t ticks = 0;
        // Mode 3 is refused because PlayTrack shows it at once and never records it. A length must
        // be positive, since Update divides and wraps by it.
        if (!section(play.Section) || !nextFloat(kMaxSavedTime, play.Start) ||
            !nextFloat(kMaxSavedTime, play.Length) || !(play.Length > 0.0f) || !nextFloat(kMaxSavedRate, play.Rate) ||
            !next(mode) || mode > 4 || mode == 3 || !next(ticks) || ticks > 1)
            return;
        play.Mode = int32_t(mode);
        play.Ticks = ticks == 1;
        plays.Add(play);
    }
    // The number must match exactly, so words left over at the end make the whole text invalid.
    if (!next(count) || count > kMaxSavedSections || count * 2 != words.size() - at)
        return;
    tArray<tSectionShown> shown;
    for (uint32_t i = 0; i < count; ++i)
    {
        tSectionShown pose;
        if (!section(pose.Section) || !nextFloat(kMaxSavedTime, pose.Position))
            return;
        // Show keeps one pose a section, so a text with a section twice is refused.
        for (const tSectionShown& earlier : shown)
            if (earlier.Section == pose.Section)
                return;
        shown.Add(pose);
    }
    m_Clock = clock;
    m_Plays = plays;
    m_Shown = shown;
    m_FromSave = true;
    m_SavedPosesShown = false;
}

void cEntityAnimator::Stop()
{
    GetTimeManager()->RemoveTimers(this);
    // The plays are kept; the flag has to fall with the timer, or UpdateTimer would never add a
    // new one.
    m_TimerRegistered = false;
}

void cEntityAnimator::BindToOwner()
{
    cEntity* owner = GetOwner();
    m_Group = owner != nullptr ? owner->GetModel() : tRefPtr<cTGroup>();
}

bool cEntityAnimator::EnsureGroup()
{
    // The owner may have had no model at Start, so the binding is tried again when one is needed.
    if (!m_Group)
        BindToOwner();
    return bool(m_Group);
}

// Has to follow each change in the number of plays. The flag keeps a second timer from being
// added.
void cEntityAnimator::UpdateTimer()
{
    if (m_Plays.GetCount() > 0 && !m_TimerRegistered)
    {
        GetTimeManager()->AddTimer(kGameLogicDomain, 50.0f, 0, this, &cEntityAnimator::Update);
        m_TimerRegistered = true;
    }
    else if (m_Plays.GetCount() == 0 && m_TimerRegistered)
    {
        GetTimeManager()->RemoveTimers(this);
        m_TimerRegistered = false;
    }
}

void cEntityAnimator::Update(float elapsed)
{
    if (!m_Group)
        return;
    m_Clock += elapsed;
    // Counting down suits RemoveAtSwap: the entry that fills the gap comes from the end and has
    // already been handled.
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
    {
        tSectionPlay& play = m_Plays[i];
        // Position is time since the start times rate: half a second at a rate of 1000 gives 500.
        // A negative rate is played by its absolute value.
        float t = (m_Clock - play.Start) * play.Rate;
        const bool negative = t < 0.0f;
        if (negative)
            t = -t;
        if (t > play.Length && play.Rate != 0.0f)
        {
            const float period = play.Length / play.Rate;
            if (play.Mode == 0)
            {
                m_Plays.RemoveAtSwap(i);
                UpdateTimer();
                continue;
            }
            if (play.Mode == 1)
            {
                // Whole lengths only, so that a loop never drifts from the clock.
                if (period != 0.0f)
                    play.Start += std::trunc((m_Clock - play.Start) / period) * period;
                // With a length of 2000, a rate of 1000 and 5 seconds gone, the period is 2
                // seconds, Start moves on by 4 and the position becomes 1000.
                t = std::fabs((m_Clock - play.Start) * play.Rate);
            }
            else if (play.Mode == 2)
            {
                // A negative rate also makes the period negative, so either sign moves Start
                // forward by the time of one length.
                play.Start += negative ? -period : period;
            }
        }
        // Mode 4 runs from the end: 300 into a length of 1000 shows 700.
        if (play.Mode == 4)
            t = play.Length - t;
        float position = t;
        // For a play in ticks the position is wrapped into the length and turned into frames: 800
        // of 1600 ticks is frame 2.5.
        if (play.Ticks)
            position = play.Length != 0.0f ? std::fmod(t, play.Length) / kTicksPerFrame : 0.0f;
        Show(play.Section, position);
    }
}

// PlayTrack calls this for a play it replaces, so a mode 0 play that is cut short still reaches
// its end pose before the new one begins.
void cEntityAnimator::ApplyEndFrame(tSectionPlay& record)
{
    if (record.Mode == 0 && m_Group)
        Show(record.Section, record.Length);
}

void cEntityAnimator::StopAnimation(const cString& name)
{
    if (!m_Group)
        return;
    StopTrack(FindSection(*m_Group, name));
}

// Ends the play but keeps the section's last pose in m_Shown, so the model stays as it is and the
// pose is still saved.
void cEntityAnimator::StopTrack(int32_t section)
{
    if (IsReplayAtResume())
        return;
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
    {
        if (m_Plays[i].Section == section)
            m_Plays.RemoveAtSwap(i);
    }
    UpdateTimer();
}

void cEntityAnimator::PlayAnimation(const cString& name, float speed, int32_t mode, bool ticks)
{
    if (!EnsureGroup())
        return;
    PlayTrack(FindSection(*m_Group, name), speed, mode, ticks);
}

void cEntityAnimator::PlayTrack(int32_t section, float speed, int32_t mode, bool ticks)
{
    if (section < 0 || IsReplayAtResume() || !EnsureGroup())
        return;
    const tAnimSection* info = m_Group->GetAnimSection(section);
    if (info == nullptr)
        return;
    const float length = info->length;
    // A section without length has nothing to show and nothing to wrap by.
    if (!(length > 0.0f))
        return;
    // Mode 3 sets the end pose once and needs no play or timer. In ticks a length of 640 is frame
    // 2.
    if (mode == 3)
    {
        Show(section, ticks ? length / kTicksPerFrame : length);
        return;
    }
    tSectionPlay play;
    play.Section = section;
    play.Start = m_Clock;
    play.Length = length;
    // A speed of 0.25 becomes a rate of 1000 a second on the clock.
    play.Rate = speed * kRatePerSpeed;
    play.Mode = mode;
    play.Ticks = ticks;
    // A section has one play at most, so an earlier one is finished and removed before the new one
    // is added.
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
    {
        if (m_Plays[i].Section != section)
            continue;
        ApplyEndFrame(m_Plays[i]);
        m_Plays.RemoveAtSwap(i);
    }
    m_Plays.Add(play);
    UpdateTimer();
}
