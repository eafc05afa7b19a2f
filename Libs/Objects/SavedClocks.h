// The clocks of a saved game: the game's time domains ("GameLogic", "AnimLogic", "GameLogicConst") with their
// clocks and the next firings and slice plans of their shared timer groups, as a line of text in which every
// float is written by its bits. A loaded game set to them has its clocks read what they read when it was
// saved, and its timers of a shared group fall due when they would have. Timers of a group of their own
// (mode 3) and each timer's previous call and place in its group come back through the timer calls below.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"

class cObject;

struct sSavedTimerGroup
{
    uint32_t frequencyBits = 0;
    int32_t mode = 0;
    uint32_t nextTimeBits = 0;
    int32_t sliceStart = 0;
    int32_t slicesDone = 0;
    int32_t sliceCount = 0;
};

struct sSavedClock
{
    cString domain;
    uint32_t nowBits = 0;
    uint32_t previousBits = 0;
    uint32_t targetBits = 0;
    std::vector<sSavedTimerGroup> groups;
};

// The domains of the game's clocks, as the scheduler has them now (a missing domain is left out).
cString WriteSavedClocks();
// False (and `clocks` empty) for text that is not such a line: an unknown or repeated domain, a field that is
// no number of its kind, a clock below 0 or above 10^7 s, a next firing before the clock or further on than
// that (other than never), a slice plan that does not hold, more than 4096 groups.
bool ReadSavedClocks(const cString& text, std::vector<sSavedClock>& clocks);
// Sets each domain's clock; the timers already registered move with it, staying as far from due as they were.
void ApplySavedClockTimes(const std::vector<sSavedClock>& clocks);
// Sets the next firing and slice plan of every shared group that was saved, making those not registered now.
void ApplySavedTimerGroups(const std::vector<sSavedClock>& clocks);

// The timers of a saved game: for every group of the saved domains (groups of their own too) its entries in
// the order they are called, each by its owner's name and the domain time of its previous call.
struct sSavedTimerCall
{
    cString owner;
    uint32_t lastCallBits = 0;
};

struct sSavedTimerCalls
{
    cString domain;
    uint32_t frequencyBits = 0;
    int32_t mode = 0;
    uint32_t nextTimeBits = 0;
    std::vector<sSavedTimerCall> entries;
};

// Names a timer's owner alike in the run that saves and in the run that loads, without blanks or ";". The
// default names it by its class; the engine names entities and their components by the entity's id.
using TimerOwnerNamer = cString (*)(const cObject& owner);
// An owner the namer cannot tell apart by its class alone (many of a class, made in an order a load does not
// keep) names itself, after the entity it belongs to; the engine's namer asks it first.
class cSelfNamedTimerOwner
{
public:
    virtual cString GetTimerOwnerName() const = 0;

protected:
    ~cSelfNamedTimerOwner() = default;
};
void SetTimerOwnerNamer(TimerOwnerNamer namer);
cString NameTimerOwner(const cObject& owner);

// Groups separated by ";": the domain, the frequency's and the next firing's bits in hex, the mode, then for
// each entry its owner's name and its previous call's bits; a removed entry not deleted yet is "-" 0.
cString WriteSavedTimerCalls();
// False (and `groups` empty) for text that is not such a list: an unknown domain, a field that is no number
// of its kind, a time below 0 or above 10^7 s, a name that is empty or longer than 256 bytes, more than 4096
// groups or 2^20 entries.
bool ReadSavedTimerCalls(const cString& text, std::vector<sSavedTimerCalls>& groups);
// Every registered group that was saved gets its entries' previous calls and order back (an entry is known
// by its owner's name and how many entries of that name come before it in the group); a group of its own
// is found by its one entry and gets its next firing back too.
void ApplySavedTimerCalls(const std::vector<sSavedTimerCalls>& groups);
