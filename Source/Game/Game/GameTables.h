// The game-wide tables that the game's start loads, as far as their owners (weapons, missions) will need
// them until those come: the damage table (50 by 50 factors), the hit-effect table (100 effect names) and
// the nationality table (NationalityTable.h). Each reads untrusted files: a short damage file
// is refused with a cFileException* and leaves the table as it was. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Game/NationalityTable.h"

class cFile;
class cInfSection;

class cDamageTable : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cDamageTable)

    static constexpr int32_t kLevels = 50;
    static constexpr int32_t kByteSize = kLevels * kLevels * 4;

    cDamageTable();
    virtual void SetModified(bool value) { m_Modified = value; }
    virtual bool* GetModified() { return &m_Modified; }
    using cObject::Serialize;
    // Reads the 10 000 bytes of a file open for reading, else writes them; clears the modified flag.
    virtual void Serialize(cFile& file);
    // Both levels in 0 to 49 (the callers clamp).
    float GetValue(int32_t damageLevel, int32_t armourLevel) const;
    void SetValue(int32_t damageLevel, int32_t armourLevel, float value);
    void GetSize(int32_t& rows, int32_t& columns) const
    {
        rows = kLevels;
        columns = kLevels;
    }
    bool IsModified() const { return m_Modified; }

private:
    std::vector<float> m_Cells;
    bool m_Modified = false;
};

class cHitEffectTable : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHitEffectTable)

    static constexpr int32_t kCells = 100;
    // The longest effect name a cell keeps; a longer one in a file is cut with a report.
    static constexpr int32_t kMaxNameLength = 255;
    static constexpr int32_t kKinds = 10;

    cHitEffectTable();
    virtual void SetModified(bool value) { m_Modified = value; }
    virtual bool* GetModified() { return &m_Modified; }
    using cObject::Serialize;
    // Reads the cells in order from a file open for reading (a missing cell reads empty), else writes them;
    // clears the modified flag.
    virtual void Serialize(cFile& file);
    const cString& GetCell(int32_t index) const { return m_Cells[size_t(index)]; }
    void SetCell(int32_t index, const cString& name)
    {
        m_Cells[size_t(index)] = name;
        m_Modified = true;
    }
    // The cell of weapon kind + 10 x material; empty outside 0..99.
    cString GetEffect(int32_t kind, int32_t material) const;
    // Nothing outside 0..99.
    void SetEffect(int32_t kind, int32_t material, const cString& name);
    // The n-th weapon kind ("SmallBlast" ...) or material ("Human" ...) name; empty past the end.
    cString GetWeaponKindName(int32_t index) const;
    cString GetMaterialName(int32_t index) const;
    // The editor's enumerations, "#%d;%d - %s|" per value.
    static cString GetWeaponKindEnumText();
    static cString GetMaterialEnumText();
    // The reports of the last read: names cut because they were too long or ran to the end of the file.
    int32_t GetCutNameCount() const { return m_CutNames; }

private:
    std::vector<cString> m_Cells;
    bool m_Modified = false;
    int32_t m_CutNames = 0;
};

// The game's three tables, made empty on first use (their deletion in the exit list).
cDamageTable& GetDamageTable();
cHitEffectTable& GetHitEffectTable();
cNationalityTable& GetNationalityTable();
