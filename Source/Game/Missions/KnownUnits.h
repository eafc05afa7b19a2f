// The unit types the player has been offered on the army screen, kept with the game mode from mission to
// mission, so the screen can announce the ones offered for the first time. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cStringo;

// The message-window text that announces newly offered units.
inline constexpr const char* kNewUnitsText = "#iMANAGEMENT_NEWUNITS#";

class cKnownUnits : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cKnownUnits)

    cKnownUnits() = default;
    ~cKnownUnits() override;
    cKnownUnits(const cKnownUnits&) = delete;
    cKnownUnits& operator=(const cKnownUnits&) = delete;

    // -1 appends, another index moves the later elements up; the list takes the element.
    virtual void InsertUnit(cStringo* unit, int32_t index);
    virtual void RemoveUnitAt(int32_t index);
    int32_t GetUnitCount() const { return m_Units.GetCount(); }
    cStringo* GetUnit(int32_t i) const { return m_Units[i]; }
    void SwapUnits(int32_t i, int32_t j) { m_Units.Swap(i, j); }

    // Some element holds exactly the name (same bytes, letter case counts).
    bool IsKnown(const cString& name) const;
    // The offered names the list lacks are appended in order (no check for repeats among them); answers
    // them, so the caller announces them with kNewUnitsText when there are any.
    tArray<cString> LearnOffered(const tArray<cString>& offered);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tPtrArray<cStringo*> m_Units{1};
};
