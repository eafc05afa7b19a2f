// The clocks of a saved game: the game's time domains ("GameLogic", "AnimLogic", "GameLogicConst") with their
// clocks and the next firings and slice plans of their shared timer groups, as a line of text in which every
// float is written by its bits. A loaded game set to them has its clocks read what they read when it was
// saved, and its timers of a shared group fall due when they would have. Timers of a group of their own
// (mode 3) and each timer's previous call are not kept. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"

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
// Sets the next firing and slice plan of every shared group that is registered now and was saved.
void ApplySavedTimerGroups(const std::vector<sSavedClock>& clocks);
