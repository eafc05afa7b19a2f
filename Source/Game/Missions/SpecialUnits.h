// The special units: four named units per side whose template, prestige-point limit and picture shown once
// they are lost come from "Inf/specialunits.inf" (cSpecialUnitTable), and the game mode's record of whether
// each of the player's four is still alive and at which level (cSpecialUnits, saved with the mode). Main
// thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

inline constexpr int32_t kSpecialUnitsPerSide = 4;
inline constexpr const char* kSpecialUnitsFile = "Inf/specialunits.inf";

class cSpecialUnits : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSpecialUnits)

    class cSpecialUnit : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSpecialUnit)

        virtual void SetAlive(bool alive) { m_Alive = alive; }
        virtual void SetLevel(int32_t level) { m_Level = level; }
        bool GetAlive() const { return m_Alive; }
        int32_t GetLevel() const { return m_Level; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        bool m_Alive = true;
        int32_t m_Level = 0;
    };

    // Four fresh records, alive at level 0; record i is unit i + 1 of the player's side.
    cSpecialUnits();
    ~cSpecialUnits() override;
    cSpecialUnits(const cSpecialUnits&) = delete;
    cSpecialUnits& operator=(const cSpecialUnits&) = delete;

    // -1 appends; the list takes the record.
    virtual void InsertUnit(cSpecialUnit* unit, int32_t index);
    virtual void RemoveUnitAt(int32_t index);
    int32_t GetUnitCount() const { return m_Units.GetCount(); }
    cSpecialUnit* GetUnit(int32_t i) const { return m_Units[i]; }
    void SwapUnits(int32_t i, int32_t j) { m_Units.Swap(i, j); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ClearUnits();

    tPtrArray<cSpecialUnit*> m_Units{1};
};

// One unit of the table.
struct sSpecialUnitEntry
{
    cString Base;
    int32_t Limit = 0;
    cString MissingPicture;
};

// Eight entries: "Axis" units 1 to 4, then "Allied" units 1 to 4, from the sections "Axis"/"Allied" (any
// letter case), "Unit1" to "Unit4", entries "Base", "Limit" (the fraction dropped) and "MissingPicture". A
// missing file, section or entry leaves "" and 0 for what it would have given.
class cSpecialUnitTable
{
public:
    static constexpr int32_t kEntryCount = 2 * kSpecialUnitsPerSide;

    // The process's table, read on first use.
    static cSpecialUnitTable& Get();
    // Read now from the file.
    explicit cSpecialUnitTable(const cString& fileName);

    // side x 4 + unit for side 0 or 1 and unit 0 to 3, else -1.
    static int32_t IndexOf(int32_t side, int32_t unit);
    // The entry of the index, an empty one outside 0 to 7.
    const sSpecialUnitEntry& GetEntry(int32_t index) const;
    // The template name of the side's unit; "" for any other side (2, "Undefined") or unit.
    const cString& GetBase(int32_t side, int32_t unit) const { return GetEntry(IndexOf(side, unit)).Base; }

private:
    sSpecialUnitEntry m_Entries[kEntryCount];
};
