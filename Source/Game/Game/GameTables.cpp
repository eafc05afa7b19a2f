/*
 * Reads, writes and looks up the game-wide tables, which live together in one holder. The public
 * getters go through Tables(), which builds the holder on the first call and hands its deletion to
 * the exit list. The damage and hit-effect tables each use one Serialize for both directions,
 * chosen by the file's read-only state, and read into local storage first so that their cells
 * change only once the reading is done. The editor's enumeration texts are also the source of the
 * weapon kind and material names.
 */
#include "Source/Game/Game/GameTables.h"

#include <cstring>
#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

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
        // Clearing the pointer after the delete keeps a later call from handing out freed tables;
        // it would build new ones.
        RegisterAtExit([] {
            delete g_Tables;
            g_Tables = nullptr;
        });
    }
    return *g_Tables;
}

// Takes the least significant byte first on any host: 00 00 80 3F gives 0x3F800000, the bits of
// 1.0f.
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
            // The shifts write the low byte first whatever the host's order, which LoadU32 undoes
            // when reading. The memcpy takes the float's bits without an aliasing violation.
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
    // Each damage level is a row of 50 armour levels: damage 2, armour 3 is cell 103. Nothing is
    // checked here, and armour 50 would land in the next row.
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
    // Read by bytes, so that a name without its zero or longer than a cell keeps is cut, not lost with
    // the names after it.
    std::vector<cString> cells(kCells);
    // These outlive one chunk, so a name that straddles two reads is still joined.
    std::string current;
    int32_t filled = 0;
    int32_t cut = 0;
    bool overlong = false;
    char chunk[4096];
    while (filled < kCells)
    {
        const int32_t count = file.Read(chunk, int32_t(sizeof(chunk)));
        if (count <= 0)
            break;
        for (int32_t i = 0; i < count && filled < kCells; ++i)
        {
            // A zero closes a cell even when the name is empty, so later names keep their index. A
            // name of 300 bytes has kept its first 255 by now and counts as one cut.
            if (chunk[i] == 0)
            {
                cells[size_t(filled++)] = cString(current.c_str());
                current.clear();
                cut += overlong ? 1 : 0;
                overlong = false;
            }
            else if (int32_t(current.size()) < kMaxNameLength)
                current.push_back(chunk[i]);
            else
                overlong = true;
        }
    }
    // Bytes after the last zero still fill a cell, but count as cut even when none was dropped.
    if (filled < kCells && (!current.empty() || overlong))
    {
        cells[size_t(filled)] = cString(current.c_str());
        ++cut;
    }
    if (cut > 0)
        Platform::DebugOutput((std::string(file.GetName().GetText()) + ": " + std::to_string(cut) +
                               " hit-effect names were too long or unterminated and are cut\n")
                                  .c_str());
    m_Cells = std::move(cells);
    m_CutNames = cut;
    m_Modified = false;
}

namespace
{
const char* const kHitWeaponKinds[] = {"SmallBlast", "BigBlast", "Bullet", "Flame", "Anti-aircraft"};
const char* const kHitMaterials[] = {"Human", "Metal", "Building", "Plant", "Air", "Sand", "Stone", "Water", "Wood"};

template <size_t N>
cString EnumTextOf(const char* const (&names)[N])
{
    // The closing bar is needed after the last item too: EnumItemName finds an item's end by it.
    std::string text;
    for (size_t i = 0; i < N; ++i)
        text += "#" + std::to_string(i) + ";" + std::to_string(i) + " - " + names[i] + "|";
    return cString(text.c_str());
}

// What follows " - " in the n-th "|"-separated item of the text.
cString EnumItemName(const cString& enumText, int32_t index)
{
    // Index 1 skips past the first bar, isolates "#1;1 - BigBlast" and returns "BigBlast". An
    // index past the last item finds no further bar and gives an empty string.
    const std::string text = enumText.GetText();
    size_t start = 0;
    for (int32_t i = 0; i < index; ++i)
    {
        start = text.find('|', start);
        if (start == std::string::npos)
            return cString();
        ++start;
    }
    const size_t end = text.find('|', start);
    if (end == std::string::npos)
        return cString();
    const std::string item = text.substr(start, end - start);
    const size_t dash = item.find(" - ");
    return dash == std::string::npos ? cString() : cString(item.substr(dash + 3).c_str());
}

// Each material has ten slots, more than there are named kinds: kind 2 on material 3 is cell 32.
int32_t HitCellIndex(int32_t kind, int32_t material) { return kind + material * cHitEffectTable::kKinds; }
} // namespace

cString cHitEffectTable::GetEffect(int32_t kind, int32_t material) const
{
    const int32_t index = HitCellIndex(kind, material);
    return index >= 0 && index < kCells ? m_Cells[size_t(index)] : cString();
}

void cHitEffectTable::SetEffect(int32_t kind, int32_t material, const cString& name)
{
    const int32_t index = HitCellIndex(kind, material);
    if (index >= 0 && index < kCells)
        SetCell(index, name);
}

cString cHitEffectTable::GetWeaponKindEnumText() { return EnumTextOf(kHitWeaponKinds); }
cString cHitEffectTable::GetMaterialEnumText() { return EnumTextOf(kHitMaterials); }
cString cHitEffectTable::GetWeaponKindName(int32_t index) const { return EnumItemName(GetWeaponKindEnumText(), index); }
cString cHitEffectTable::GetMaterialName(int32_t index) const { return EnumItemName(GetMaterialEnumText(), index); }

cDamageTable& GetDamageTable() { return Tables().damage; }
cHitEffectTable& GetHitEffectTable() { return Tables().hitEffects; }
cNationalityTable& GetNationalityTable() { return Tables().nationalities; }
