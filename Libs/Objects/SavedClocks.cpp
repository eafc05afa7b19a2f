/*
 * Turns the clocks, timer groups and timer entries of the saved domains into two texts and back.
 * The writers walk the scheduler as it stands. The readers only fill plain structs and leave the
 * scheduler alone, so a text can be refused before anything has changed. The apply functions then
 * go in order: clock times first, because they shift the next firing of every group present; then
 * the shared groups, which overwrite those shifted times; then the timer calls, which look for
 * existing groups and compare next firings with the clock already set.
 */
#include "Libs/Objects/SavedClocks.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"

namespace
{
// "Sound" (the sound system's own domain) too: its timers' turns decide which sounds are served on a frame,
// and so the looks' draws.
constexpr const char* kSavedDomains[] = {kGameLogicDomain, kAnimLogicDomain, kGameLogicConstDomain, "Sound"};

bool IsSavedDomain(std::string_view name)
{
    for (const char* saved : kSavedDomains)
        if (name == saved)
            return true;
    return false;
}

// Each saved domain the scheduler has, in the saved order.
template <typename TVisit>
void VisitSavedDomains(TVisit&& visit)
{
    // FindDomain only looks a name up, so writing a save makes no domain that the game has not
    // used.
    cScheduler* scheduler = GetTimeManager();
    for (const char* name : kSavedDomains)
        if (const cVirtualTimeManager* domain = scheduler->FindDomain(name); domain != nullptr)
            visit(name, *domain);
}
// Groups of modes 0 to 2 are shared and found again by frequency and mode. Groups of this mode can
// be alike in both, so the clock text leaves them out and the timer calls find them by their
// owner.
constexpr int32_t kSavedOwnGroupMode = 3;
// Bounds on what a text can make the readers build. The clock text is held to this number of
// groups in each domain, the timer calls to this number in the whole text.
constexpr size_t kMaxSavedGroups = 4096;
constexpr int32_t kMaxSavedSlices = 65536;
// Counted over all groups of one text, not for each group.
constexpr size_t kMaxSavedTimerEntries = size_t(1) << 20;
constexpr size_t kMaxOwnerNameLength = 256;
// Holds the place of an entry removed but not yet deleted by its group's firings; no owner's name.
constexpr std::string_view kRemovedEntryName = "-";

// Owners of one class get the same name here, so only their order within the group tells them
// apart.
cString OwnerClassName(const cObject& owner) { return owner.GetDescriptor()->GetName(); }

// Never null: SetTimerOwnerNamer puts the default back when it is given null, so NameTimerOwner
// calls it without a test.
TimerOwnerNamer g_TimerOwnerNamer = &OwnerClassName;

float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

void AppendInt(std::string& text, int32_t value) { text += ' ' + std::to_string(value); }

std::vector<std::string_view> Words(std::string_view text) { return SplitSavedWords(text); }

// The whole word must be a number from 0 up: "12x" stops before its end, "-1" reads but is below
// 0, and a number too large for 32 bits sets an error status. `out` may have been written even
// when the result is false.
bool ParseCount(std::string_view word, int32_t& out)
{
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), out);
    return status == std::errc() && end == word.data() + word.size() && out >= 0;
}

// A clock from 0 to kMaxSavedTime; a next firing from the clock's now to that much later, or never (a group
// without rate): one far behind the clock would fire over and over within one update.
constexpr float kMaxSavedTime = 1.0e7f;

// A NaN fails both comparisons and infinity fails the upper one, so neither gets into a clock.
bool ParseTime(std::string_view word, uint32_t& bits)
{
    return ParseHexWord(word, bits) && FromBits(bits) >= 0.0f && FromBits(bits) <= kMaxSavedTime;
}

// With the clock at 100, 99.5 is refused, while 100 and infinity are taken. A NaN is refused,
// since it equals nothing and is not >= now.
bool ParseNextTime(std::string_view word, float now, uint32_t& bits)
{
    if (!ParseHexWord(word, bits))
        return false;
    const float next = FromBits(bits);
    return next == std::numeric_limits<float>::infinity() || (next >= now && next - now <= kMaxSavedTime);
}

// Only infinity and NaN are refused; zero and negative frequencies pass.
bool ParseFrequency(std::string_view word, uint32_t& bits) { return ParseHexWord(word, bits) && std::isfinite(FromBits(bits)); }

bool ParseDomain(std::string_view text, sSavedClock& clock)
{
    const std::vector<std::string_view> words = Words(text);
    // Four words for the domain and its clock, then six for each group: 16 words are two groups,
    // 15 are refused. The size is tested first because the unsigned subtraction would wrap below
    // four.
    if (words.size() < 4 || (words.size() - 4) % 6 != 0 || (words.size() - 4) / 6 > kMaxSavedGroups)
        return false;
    // The clock is read before the groups, whose next firings are measured from nowBits.
    if (!IsSavedDomain(words[0]) || !ParseTime(words[1], clock.nowBits) || !ParseTime(words[2], clock.previousBits) ||
        !ParseTime(words[3], clock.targetBits))
        return false;
    // The word is a view into the longer text with no terminator of its own, so a std::string copy
    // supplies one.
    clock.domain = cString(std::string(words[0]).c_str());
    for (size_t at = 4; at < words.size(); at += 6)
    {
        sSavedTimerGroup group;
        // The mode must be one of a shared group, and no more slices may be done than the plan
        // has.
        if (!ParseFrequency(words[at], group.frequencyBits) || !ParseCount(words[at + 1], group.mode) ||
            group.mode >= kSavedOwnGroupMode || !ParseNextTime(words[at + 2], FromBits(clock.nowBits), group.nextTimeBits) ||
            !ParseCount(words[at + 3], group.sliceStart) || !ParseCount(words[at + 4], group.slicesDone) ||
            !ParseCount(words[at + 5], group.sliceCount) || group.slicesDone > group.sliceCount ||
            group.sliceCount > kMaxSavedSlices)
            return false;
        clock.groups.push_back(group);
    }
    return true;
}

// Each ";"-separated part of the text read into a new element, in order; false (and `out` empty) once one
// does not read.
template <typename T, typename TRead>
bool ReadParts(const cString& text, std::vector<T>& out, TRead&& read)
{
    out.clear();
    const std::string_view all(text.GetText(), size_t(text.GetLength()));
    size_t at = 0;
    // The test is <= so that an empty last part is still read: "a;" gives "a" and then "", and an
    // empty text gives one empty part. After the last part, `at` is one past the size and the loop
    // ends.
    while (at <= all.size())
    {
        size_t end = all.find(';', at);
        if (end == std::string_view::npos)
            end = all.size();
        T element;
        if (!read(all.substr(at, end - at), element))
        {
            out.clear();
            return false;
        }
        // Added only after it has read, so while `read` runs, `out` holds just the earlier
        // elements; both callers look at it for their own checks.
        out.push_back(std::move(element));
        at = end + 1;
    }
    return true;
}
} // namespace

cString WriteSavedClocks()
{
    std::string text;
    VisitSavedDomains([&](const char* name, const cVirtualTimeManager& domain) {
        if (!text.empty())
            text += ";";
        text += name;
        AppendHexWord(text, std::bit_cast<uint32_t>(domain.GetNow()));
        AppendHexWord(text, std::bit_cast<uint32_t>(domain.GetPrevious()));
        AppendHexWord(text, std::bit_cast<uint32_t>(domain.GetTarget()));
        for (const cTimerGroup* group = domain.GetFirstGroup(); group != nullptr; group = group->GetNext())
        {
            // Groups of their own are written by WriteSavedTimerCalls instead.
            if (group->GetMode() >= kSavedOwnGroupMode || group->GetMode() < 0)
                continue;
            AppendHexWord(text, std::bit_cast<uint32_t>(group->GetFrequency()));
            AppendInt(text, group->GetMode());
            AppendHexWord(text, std::bit_cast<uint32_t>(group->GetNextTime()));
            AppendInt(text, group->GetSliceStart());
            AppendInt(text, group->GetSlicesDone());
            AppendInt(text, group->GetSliceCount());
        }
    });
    return cString(text.c_str());
}

// An empty text is refused here, as its single part has too few words.
bool ReadSavedClocks(const cString& text, std::vector<sSavedClock>& clocks)
{
    return ReadParts(text, clocks, [&](std::string_view part, sSavedClock& clock) {
        bool read = ParseDomain(part, clock);
        // `clocks` holds the domains read so far, so a second part for the same domain fails the
        // whole text.
        for (const sSavedClock& earlier : clocks)
            read = read && earlier.domain != clock.domain;
        return read;
    });
}

void ApplySavedClockTimes(const std::vector<sSavedClock>& clocks)
{
    cScheduler* scheduler = GetTimeManager();
    for (const sSavedClock& clock : clocks)
    {
        cVirtualTimeManager* domain = scheduler->FindOrCreateDomain(clock.domain);
        // Taken before SetClock, while the domain still shows its old time. With the clock at 5
        // and a saved 120 the offset is 115, and a timer due at 7 moves to 122, still 2 away.
        // Unshifted, it would lie 113 behind the new clock.
        const float offset = FromBits(clock.nowBits) - domain->GetNow();
        for (cTimerGroup* group = domain->GetFirstGroup(); group != nullptr; group = group->GetNext())
            group->ShiftTimes(offset);
        domain->SetClock(FromBits(clock.nowBits), FromBits(clock.previousBits), FromBits(clock.targetBits));
    }
}

void ApplySavedTimerGroups(const std::vector<sSavedClock>& clocks)
{
    cScheduler* scheduler = GetTimeManager();
    for (const sSavedClock& clock : clocks)
    {
        // Only looked up: ApplySavedClockTimes has made the domain if it ran first.
        cVirtualTimeManager* domain = scheduler->FindDomain(clock.domain);
        if (domain == nullptr)
            continue;
        for (const sSavedTimerGroup& saved : clock.groups)
        {
            // A group no timer has joined again yet is made as well: its timers' places (removed ones too) come
            // back into it, and a timer joining later falls due with it as in the saving run.
            cTimerGroup* group = domain->FindOrCreateGroup(FromBits(saved.frequencyBits), saved.mode);
            if (group == nullptr)
                continue;
            group->SetNextTime(FromBits(saved.nextTimeBits));
            group->SetSlicePlan(saved.sliceStart, saved.slicesDone, saved.sliceCount);
            // The next firing has changed, so the domain has to place the group anew, as in
            // cScheduler::SetGroupTime.
            domain->PlaceGroup(group);
        }
    }
}

void SetTimerOwnerNamer(TimerOwnerNamer namer) { g_TimerOwnerNamer = namer != nullptr ? namer : &OwnerClassName; }

cString NameTimerOwner(const cObject& owner) { return g_TimerOwnerNamer(owner); }

namespace
{
// The entries in the order the next firings call them: the active ones, then the new ones, which a firing
// appends.
template <typename TVisit>
void VisitLiveEntries(const cTimerGroup& group, TVisit&& visit)
{
    // Removed entries and those without an object are passed over, so `visit` may use the object
    // without a test.
    for (const tArray<cTimerEntry*>* entries : {&group.GetActiveEntries(), &group.GetNewEntries()})
        for (const cTimerEntry* entry : *entries)
            if (!entry->IsRemoved() && entry->GetObject() != nullptr)
                visit(*entry);
}

// A name the reader takes back: not empty, not too long, no blank or ";".
bool IsOwnerName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxOwnerNameLength && name.find_first_of(" ;") == std::string_view::npos;
}

bool ParseTimerCalls(std::string_view text, sSavedTimerCalls& group, size_t& entryCount)
{
    const std::vector<std::string_view> words = Words(text);
    if (words.size() < 4 || (words.size() - 4) % 2 != 0)
        return false;
    // This text carries no clock, so the next firing is held only to the general range;
    // ApplySavedTimerCalls compares it with the domain's clock.
    if (!IsSavedDomain(words[0]) || !ParseFrequency(words[1], group.frequencyBits) || !ParseCount(words[2], group.mode) ||
        !ParseHexWord(words[3], group.nextTimeBits) ||
        !(FromBits(group.nextTimeBits) == std::numeric_limits<float>::infinity() ||
          (FromBits(group.nextTimeBits) >= 0.0f && FromBits(group.nextTimeBits) <= kMaxSavedTime)))
        return false;
    group.domain = cString(std::string(words[0]).c_str());
    // The count runs on from the groups before and is tested before this group's entries are
    // built.
    entryCount += (words.size() - 4) / 2;
    if (entryCount > kMaxSavedTimerEntries)
        return false;
    for (size_t at = 4; at < words.size(); at += 2)
    {
        sSavedTimerCall call;
        if (!IsOwnerName(words[at]) || !ParseTime(words[at + 1], call.lastCallBits))
            return false;
        call.owner = cString(std::string(words[at]).c_str());
        group.entries.push_back(std::move(call));
    }
    return true;
}

// An entry's key within its group: the owner's name and how many entries of that name come before it.
std::string GroupEntryKey(const cString& owner, std::unordered_map<std::string, int32_t>& seen)
{
    // Owners A, B, A give "A#0", "B#0", "A#1". The count follows the last "#", so a name that
    // contains "#" still gives a key of its own. `seen` must start empty for each walk over a
    // group.
    std::string key(owner.GetText());
    const int32_t occurrence = seen[key]++;
    return key + "#" + std::to_string(occurrence);
}

void RestoreGroup(cTimerGroup& group, const sSavedTimerCalls& saved)
{
    std::unordered_map<std::string, std::pair<int32_t, uint32_t>> places;
    std::unordered_map<std::string, int32_t> seen;
    tArray<int32_t> removedPlaces{1};
    // An entry's place is its index in the saved list, removed ones included: for A, -, B, A the
    // keys "A#0", "B#0" and "A#1" get places 0, 2 and 3, and place 1 goes to removedPlaces.
    for (size_t i = 0; i < saved.entries.size(); ++i)
    {
        if (std::string_view(saved.entries[i].owner.GetText()) == kRemovedEntryName)
            removedPlaces.Add(int32_t(i));
        else
            places.emplace(GroupEntryKey(saved.entries[i].owner, seen), std::make_pair(int32_t(i), saved.entries[i].lastCallBits));
    }
    // The count starts again for the live entries. Without this, after two saved entries named A,
    // the first live A would ask for "A#2" and find nothing.
    seen.clear();
    // The keys are taken in the group's present order, as the saving run took them in its own.
    group.RestoreEntries([&](const cTimerEntry& entry, int32_t& place, float& lastCall) {
        const auto found = places.find(GroupEntryKey(NameTimerOwner(*entry.GetObject()), seen));
        // This entry had no counterpart in the save, so it is given neither a place nor a previous
        // call.
        if (found == places.end())
            return false;
        place = found->second.first;
        lastCall = FromBits(found->second.second);
        return true;
    }, removedPlaces);
}
} // namespace

cString WriteSavedTimerCalls()
{
    std::string text;
    VisitSavedDomains([&](const char* name, const cVirtualTimeManager& domain) {
        for (const cTimerGroup* group = domain.GetFirstGroup(); group != nullptr; group = group->GetNext())
        {
            // Unlike in WriteSavedClocks, groups of their own are kept here.
            if (group->GetMode() < 0 || group->GetMode() > kSavedOwnGroupMode)
                continue;
            if (!text.empty())
                text += ";";
            text += name;
            AppendHexWord(text, std::bit_cast<uint32_t>(group->GetFrequency()));
            AppendInt(text, group->GetMode());
            AppendHexWord(text, std::bit_cast<uint32_t>(group->GetNextTime()));
            // Removed entries too: until a firing deletes them they count in the group's slices.
            for (const tArray<cTimerEntry*>* entries : {&group->GetActiveEntries(), &group->GetNewEntries()})
                for (const cTimerEntry* entry : *entries)
                {
                    text += ' ';
                    if (entry->IsRemoved() || entry->GetObject() == nullptr)
                    {
                        text += kRemovedEntryName;
                        // The reader expects a name and a time for each entry, so a removed one
                        // gets a zero time to keep the pairs whole.
                        AppendHexWord(text, 0);
                        continue;
                    }
                    const cString owner = NameTimerOwner(*entry->GetObject());
                    // A name the reader would refuse is written as "?", since one bad word would
                    // make it reject the whole text. An owner really named "-" gets "?" too, or it
                    // would be taken for a removed entry.
                    text += IsOwnerName(std::string_view(owner.GetText(), size_t(owner.GetLength()))) &&
                                    std::string_view(owner.GetText()) != kRemovedEntryName
                                ? owner.GetText()
                                : "?";
                    AppendHexWord(text, std::bit_cast<uint32_t>(entry->GetLastCall()));
                }
        }
    });
    return cString(text.c_str());
}

bool ReadSavedTimerCalls(const cString& text, std::vector<sSavedTimerCalls>& groups)
{
    groups.clear();
    // WriteSavedTimerCalls gives an empty text when there are no groups, and ReadParts would
    // refuse it as one empty part.
    if (text.IsEmpty())
        return true;
    size_t entryCount = 0;
    return ReadParts(text, groups, [&](std::string_view part, sSavedTimerCalls& group) {
        // `groups` holds those already read, so the 4096th group is still taken and the next one
        // fails the text.
        return groups.size() < kMaxSavedGroups && ParseTimerCalls(part, group, entryCount);
    });
}

void ApplySavedTimerCalls(const std::vector<sSavedTimerCalls>& groups)
{
    cScheduler* scheduler = GetTimeManager();
    // Two groups of their own may share frequency and owner name; remembering those already
    // matched gives each saved one a different live group, in the order of the walk.
    std::vector<cTimerGroup*> ownGroupsTaken;
    for (const sSavedTimerCalls& saved : groups)
    {
        cVirtualTimeManager* domain = scheduler->FindDomain(saved.domain);
        if (domain == nullptr)
            continue;
        if (saved.mode != kSavedOwnGroupMode)
        {
            // A shared group is only looked up, not made, and its next firing is left alone, as
            // that comes from ApplySavedTimerGroups.
            if (cTimerGroup* group = domain->FindGroup(FromBits(saved.frequencyBits), saved.mode))
                RestoreGroup(*group, saved);
            continue;
        }
        if (saved.entries.size() != 1)
            continue;
        // A group of its own: the first one of that frequency not taken yet whose entry's owner has the name.
        for (cTimerGroup* group = domain->GetFirstGroup(); group != nullptr; group = group->GetNext())
        {
            // The frequency is compared by its bits, the form it was saved in, so no rounding
            // margin is involved.
            if (group->GetMode() != kSavedOwnGroupMode ||
                std::bit_cast<uint32_t>(group->GetFrequency()) != saved.frequencyBits ||
                std::find(ownGroupsTaken.begin(), ownGroupsTaken.end(), group) != ownGroupsTaken.end())
                continue;
            bool named = false;
            VisitLiveEntries(*group, [&](const cTimerEntry& entry) {
                named = named || NameTimerOwner(*entry.GetObject()) == saved.entries[0].owner;
            });
            if (!named)
                continue;
            ownGroupsTaken.push_back(group);
            RestoreGroup(*group, saved);
            // A firing behind the clock would fire over and over within one update.
            const float next = FromBits(saved.nextTimeBits);
            // With the clock at 50, a saved 60 is taken, while for 49 the group keeps the next
            // firing it has. The entries are restored in either case.
            if (next >= domain->GetNow() && next - domain->GetNow() <= kMaxSavedTime)
            {
                group->SetNextTime(next);
                domain->PlaceGroup(group);
            }
            break;
        }
    }
}
