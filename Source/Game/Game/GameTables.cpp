#include "Source/Game/Game/GameTables.h"

#include <cstring>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"

namespace
{
struct tTables
{
    cDamageTable damage;
    cHitEffectTable hitEffects;
    cNationalityTable nationalities;
};
tTables* g_Tables = nullptr;

tTables& Tables()
{
    if (g_Tables == nullptr)
    {
        g_Tables = new tTables();
        RegisterAtExit([] {
            delete g_Tables;
            g_Tables = nullptr;
        });
    }
    return *g_Tables;
}

uint32_t LoadU32(const uint8_t* in)
{
    return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}
} // namespace

QV_DEFINE_DESCRIPTOR(cDamageTable, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cHitEffectTable, cObject, Creatable)

cDamageTable::cDamageTable() : m_Cells(size_t(kLevels) * kLevels, 0.0f) {}

void cDamageTable::Serialize(cFile& file)
{
    uint8_t bytes[kByteSize];
    if (!file.IsReadOnly())
    {
        for (size_t i = 0; i < m_Cells.size(); ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &m_Cells[i], 4);
            for (int b = 0; b < 4; ++b)
                bytes[4 * i + size_t(b)] = uint8_t(bits >> (8 * b));
        }
        file.Write(bytes, kByteSize);
        m_Modified = false;
        return;
    }
    // Read whole before any cell changes; a longer file is no table of ours either.
    if (file.GetSize() - file.GetPosition() != kByteSize || file.Read(bytes, kByteSize) != kByteSize)
        throw new cFileException(file.GetName(), "the damage table needs exactly 2500 values");
    for (size_t i = 0; i < m_Cells.size(); ++i)
    {
        const uint32_t bits = LoadU32(bytes + 4 * i);
        std::memcpy(&m_Cells[i], &bits, 4);
    }
    m_Modified = false;
}

float cDamageTable::GetValue(int32_t damageLevel, int32_t armourLevel) const
{
    return m_Cells[size_t(kLevels * damageLevel + armourLevel)];
}

void cDamageTable::SetValue(int32_t damageLevel, int32_t armourLevel, float value)
{
    m_Cells[size_t(kLevels * damageLevel + armourLevel)] = value;
    m_Modified = true;
}

cHitEffectTable::cHitEffectTable() : m_Cells(kCells) {}

void cHitEffectTable::Serialize(cFile& file)
{
    if (!file.IsReadOnly())
    {
        for (const cString& cell : m_Cells)
            file.WriteString(cell);
        m_Modified = false;
        return;
    }
    for (cString& cell : m_Cells)
        cell = file.IsEof() ? cString() : file.ReadString();
    m_Modified = false;
}

void cNationalityTable::Read(cInfSection& root)
{
    std::vector<tNationalityItem> items;
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        tNationalityItem item;
        const auto text = [section](const char* key, cString& out) {
            if (cInfEntry* entry = section->FindEntry(key))
                if (entry->GetValueCount() > 0)
                    out = entry->GetValue(0).Text;
        };
        text("Name", item.Name);
        text("Country", item.Country);
        text("Flag", item.Flag);
        text("DisplayedName", item.DisplayedName);
        if (cInfEntry* entry = section->FindEntry("Race"))
            if (entry->GetValueCount() > 0)
                item.Race = entry->GetValueAsInt(0);
        items.push_back(item);
    }
    m_Items = std::move(items);
}

const tNationalityItem* cNationalityTable::FindItem(const cString& name) const
{
    for (const tNationalityItem& item : m_Items)
        if (item.Name == name)
            return &item;
    return nullptr;
}

cDamageTable& GetDamageTable() { return Tables().damage; }
cHitEffectTable& GetHitEffectTable() { return Tables().hitEffects; }
cNationalityTable& GetNationalityTable() { return Tables().nationalities; }
