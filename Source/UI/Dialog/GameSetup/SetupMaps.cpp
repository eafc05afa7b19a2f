/*
 * Builds the multiplayer map list from the level files in a folder and answers questions about the
 * selected map. A level counts when a description file of the same base name lies beside it and
 * has a usable "Info" section; the entries are then sorted by name and turned into list rows. Row
 * number and index into m_MapEntries are the same thing, so the list must be refilled whenever the
 * entries change. The getters all go through GetSelectedMapIndex, which turns a stale or missing
 * cursor into -1.
 */
#include <cmath>
#include <cstdio>
#include <set>

#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"

namespace
{
constexpr const char* kMapLimitSection = "Multiplayer/";
constexpr const char* kMapLimitKey = "MPLimit";
constexpr float kDefaultMapLimit = 300.0f;
// A level without "Info" is simply not a multiplayer map: left out without a word.
constexpr const char* kNoInfoReason = "no section \"Info\"";

// A number of the description as a whole number, truncated; beyond 32 bits saturated.
int32_t MapNumber(const cInfEntry* entry, int32_t index, int32_t fallback)
{
    // An absent entry and one with too few values are treated alike: a "Size" holding one number
    // gives that number for X and the fallback 0 for Y.
    if (entry == nullptr || entry->GetValueCount() <= index)
        return fallback;
    const float value = entry->GetNumber(index);
    if (std::isnan(value))
        return 0;
    // As a float this limit is 2147483648, the first value that no longer fits, so the test must
    // be "greater or equal". Converting such a value straight to int32_t would be undefined.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

cVitrelListBox* MapListOf(const cDialog& dialog)
{
    return dynamic_cast<cVitrelListBox*>(dialog.FindWidget("MapList"));
}

// Each damaged description is told once a run.
void ReportLeftOutMap(const cString& path, const cString& reason)
{
    // The set lives as long as the process, so rebuilding the list does not repeat a message for
    // the same path.
    static std::set<std::string> told;
    if (told.insert(path.GetText()).second)
        std::fprintf(stderr, "Qv: the multiplayer map %s is not listed: %s\n", path.GetText(), reason.GetText());
}
} // namespace

int32_t MultiplayerMissionPointCap()
{
    cSetting* setting = GetSettings()->AddNumberSetting(cString(kMapLimitSection), cString(kMapLimitKey),
                                                        kDefaultMapLimit, kSettingUser, kSettingGlobal);
    auto* number = dynamic_cast<cNumberSetting*>(setting);
    const float value = number != nullptr ? number->GetValue() : kDefaultMapLimit;
    // The same saturation as in MapNumber: the setting is a float and may hold anything a user
    // wrote.
    return std::isnan(value) ? 0 : value >= 2147483647.0f ? INT32_MAX : value <= -2147483648.0f ? INT32_MIN : int32_t(value);
}

namespace
{
// Checks everything required before it touches the output, so a false return leaves the entry as
// it was and gives the reason. The optional entries fall back to defaults.
bool MapEntryFromDescription(cInfFile& file, const cString& fileName, int32_t mpCap, tMultiplayerMapEntry& out,
                             cString& reason)
{
    cInfSection* info = file.GetRoot().FindSection(cString("Info"));
    if (info == nullptr)
    {
        reason = kNoInfoReason;
        return false;
    }
    const cInfEntry* name = info->FindEntry(cString("Name"));
    const cInfEntry* type = info->FindEntry(cString("Type"));
    const cInfEntry* players = info->FindEntry(cString("Players"));
    if (name == nullptr || type == nullptr || players == nullptr)
    {
        reason = "its \"Info\" lacks \"Name\", \"Type\" or \"Players\"";
        return false;
    }
    out = tMultiplayerMapEntry();
    out.FileName = fileName;
    out.Name = name->GetValue(0).Text;
    out.Type = MapNumber(type, 0, 0);
    out.Players = MapNumber(players, 0, 0);
    out.MP = MapNumber(info->FindEntry(cString("MP")), 0, 0);
    const int32_t maxMP = MapNumber(info->FindEntry(cString("MaxMP")), 0, mpCap);
    // The cap bounds what a map may ask for, and a map without "MaxMP" gets the cap itself. With a
    // cap of 300, 500 becomes 300 and 200 stays.
    out.MaxMP = maxMP < mpCap ? maxMP : mpCap;
    out.HQLimit = MapNumber(info->FindEntry(cString("HQLimit")), 0, 5);
    out.TimeLimit = MapNumber(info->FindEntry(cString("TimeLimit")), 0, 5);
    const cInfEntry* size = info->FindEntry(cString("Size"));
    out.SizeX = MapNumber(size, 0, 0);
    out.SizeY = MapNumber(size, 1, 0);
    // For this type the limit is fixed at 2, whatever "HQLimit" says, so this has to follow the
    // read above.
    if (out.Type == 2)
        out.HQLimit = 2;
    return true;
}
} // namespace

bool ReadMultiplayerMapEntry(const cString& fileName, const cString& descriptionText, int32_t mpCap,
                             tMultiplayerMapEntry& out, cString& reason)
{
    try
    {
        cInfFile file(fileName, descriptionText);
        return MapEntryFromDescription(file, fileName, mpCap, out, reason);
    }
    catch (cException* error)
    {
        // The exception arrives as a pointer, and the handler that ends its journey has to delete
        // it.
        delete error;
        reason = "the description cannot be read";
        return false;
    }
}

void SortMultiplayerMaps(std::vector<tMultiplayerMapEntry>& entries)
{
    // Compares bytes as unsigned, so characters above 127 sort after plain ASCII whether or not
    // char is signed. When one name begins the other, the shorter comes first: "Alps" before
    // "Alpsee".
    const auto greater = [](const cString& a, const cString& b) {
        const int32_t length = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
        for (int32_t i = 0; i < length; ++i)
            if (uint8_t(a[i]) != uint8_t(b[i]))
                return uint8_t(a[i]) > uint8_t(b[i]);
        return a.GetLength() > b.GetLength();
    };
    // Ascending exchange sort. Equal names can change their order: B1, B2, A becomes A, B2, B1,
    // because the first swap carries B1 to the end.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (greater(entries[i].Name, entries[j].Name))
                std::swap(entries[i], entries[j]);
}

std::vector<tMultiplayerMapEntry> ReadMultiplayerMaps(const cString& folder, int32_t mpCap)
{
    std::vector<tMultiplayerMapEntry> entries;
    cDirIterator it(folder, cString("*.level"));
    cString name;
    while (it.Next(name))
    {
        if (it.IsDirectory())
            continue;
        const cString description = folder + ChangeExtension(name, cString("desc"));
        // A level without a description file is passed over silently, like one without "Info".
        if (!FileExists(description))
            continue;
        tMultiplayerMapEntry entry;
        cString reason;
        bool read = false;
        // The handler sits inside the loop, so one unreadable description costs only its own map
        // and the scan goes on.
        try
        {
            cInfFile file(description);
            read = MapEntryFromDescription(file, name, mpCap, entry, reason);
        }
        catch (cException* error)
        {
            delete error;
            reason = "the description cannot be read";
        }
        // The reason text doubles as the signal here: only a reason other than kNoInfoReason is
        // reported, so that constant must stay the exact text MapEntryFromDescription sets.
        if (read)
            entries.push_back(entry);
        else if (reason != kNoInfoReason)
            ReportLeftOutMap(description, reason);
    }
    SortMultiplayerMaps(entries);
    return entries;
}

const char* MapTypeText(int32_t type)
{
    switch (type)
    {
    case 0: return "#iGAMESETUP_TYPE_DEATHMATCH#";
    case 1: return "#iGAMESETUP_TYPE_CONQUER#";
    case 2: return "#iGAMESETUP_TYPE_T2EA#";
    default: return "#iGAMESETUP_TYPE_UNKNOWN#";
    }
}

cString MapRowText(const tMultiplayerMapEntry& entry)
{
    cString row;
    // An entry "Alps" for 4 players of type 1 gives "Alps(4)#t245##iGAMESETUP_TYPE_CONQUER#".
    row.Format("%s(%d)#t245#%s", entry.Name.GetText(), int(entry.Players), MapTypeText(entry.Type));
    return row;
}

void cGameSetupDialog::BuildMapList()
{
    // The entries are read even if the list widget is missing, since the selection getters then
    // fall back to the first entry. Pointers from an earlier GetSelectedMap are invalid after this
    // assignment.
    m_MapEntries = ReadMultiplayerMaps(cString(kMultiplayerMapFolder), MultiplayerMissionPointCap());
    cVitrelListBox* list = MapListOf(*this);
    if (list == nullptr)
        return;
    list->Clear();
    for (const tMultiplayerMapEntry& entry : m_MapEntries)
        list->AddItem(MapRowText(entry), 0);
    // A fresh list starts on its first row; -1 means no selection.
    list->SetCursor(m_MapEntries.empty() ? -1 : 0);
}

int32_t cGameSetupDialog::GetSelectedMapIndex() const
{
    cVitrelListBox* list = MapListOf(*this);
    const int32_t row = list != nullptr ? list->GetCursor() : (m_MapEntries.empty() ? -1 : 0);
    // The bounds check keeps a cursor that does not match the entries from indexing past the
    // vector.
    return row >= 0 && size_t(row) < m_MapEntries.size() ? row : -1;
}

const tMultiplayerMapEntry* cGameSetupDialog::GetSelectedMap() const
{
    const int32_t row = GetSelectedMapIndex();
    // Points into m_MapEntries, so it holds only until the next BuildMapList.
    return row >= 0 ? &m_MapEntries[size_t(row)] : nullptr;
}

int32_t cGameSetupDialog::GetSelectedHQLimit() const
{
    const tMultiplayerMapEntry* map = GetSelectedMap();
    return map != nullptr ? map->HQLimit : 0;
}

int32_t cGameSetupDialog::GetSelectedTimeLimit() const
{
    const tMultiplayerMapEntry* map = GetSelectedMap();
    return map != nullptr ? map->TimeLimit : 0;
}

int32_t cGameSetupDialog::GetSelectedMapType() const
{
    const tMultiplayerMapEntry* map = GetSelectedMap();
    return map != nullptr ? map->Type : 0;
}

cString cGameSetupDialog::GetSelectedMapPath(bool folder) const
{
    const tMultiplayerMapEntry* map = GetSelectedMap();
    if (map == nullptr)
        return cString();
    return folder ? cString(kMultiplayerMapFolder) + map->FileName : map->FileName;
}

// Gives the top row that brings a row into view with the least scrolling, or -1 when it is visible
// already. With top row 0 and 10 visible rows, row 12 gives 3, so rows 3 to 12 show, while row 4
// gives -1. The sums are done in 64 bits so large row numbers cannot overflow.
int32_t MapListScrollTarget(int32_t row, int32_t topRow, int32_t visibleRows)
{
    // A list without visible rows (no font) still counts its top row as shown.
    const int64_t shown = visibleRows < 1 ? 1 : visibleRows;
    if (row < topRow)
        return row;
    if (int64_t(row) >= int64_t(topRow) + shown)
        return int32_t(int64_t(row) - shown + 1);
    return -1;
}

void cGameSetupDialog::SelectMap(const cString& fileName)
{
    int32_t found = -1;
    for (size_t i = 0; i < m_MapEntries.size() && found < 0; ++i)
        if (m_MapEntries[i].FileName.GetLength() == fileName.GetLength() && m_MapEntries[i].FileName == fileName)
            found = int32_t(i);
    cVitrelListBox* list = MapListOf(*this);
    // A map that is not installed here leaves the selection alone, and one already selected causes
    // no redraw. This matters because every state from the host comes through here.
    if (found < 0 || list == nullptr || list->GetCursor() == found)
        return;
    list->SetCursor(found);
    const int32_t scroll = MapListScrollTarget(found, list->GetTopLine(), list->GetVisibleLines());
    if (scroll >= 0)
    {
        // The scroll bar is preferred as the place to set the position; the list is moved directly
        // only when there is no bar.
        if (cVitrelScrollBar* bar = dynamic_cast<cVitrelScrollBar*>(FindWidget("MapListScrollBar")))
            bar->SetValue(float(scroll));
        else
            list->SetTopLine(scroll);
    }
    ShowBasicOptions();
}
