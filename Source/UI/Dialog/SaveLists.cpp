/*
 * Reads the save descriptions into a sorted vector and mirrors it row for row in a list box, so
 * one index addresses both. Showing a screen runs FillList; OnFrame then compares the list's
 * cursor with m_ReportedRow, passes a change to the virtual OnSelectionChanged and places the
 * marker. Saving, deleting and loading start in a Pressed method, which may ask a question, and
 * finish in a Do method that looks up the selection or typed name afresh. Both answers to a
 * question withdraw it.
 */
#include "Source/UI/Dialog/SaveLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/DialogQuestion.h"
#include "Source/UI/HotKeys.h"

namespace
{
constexpr const char* kSaveListReallyLoad = "#iREALLY_LOAD#";
constexpr const char* kSaveListCannotOverwrite = "#iCANNOT_OVERWRITE#";
constexpr const char* kSaveListReallyOverwrite = "#iREALLY_OVERWRITE#";
constexpr const char* kSaveListSaving = "#iSAVING#";
constexpr const char* kSaveListSaved = "#iLOADSAVE_SAVEFEEDBACK#";
constexpr const char* kSaveListCannotDelete = "#iCANNOT_DELETE#";
constexpr const char* kSaveListReallyDelete = "#iREALLY_DELETE#";

// A number of the file: anything outside the 32-bit range (or not a number) reads as 0.
int32_t SaveListNumber(float value)
{
    // Written as a negation so that NaN, which fails both comparisons, also gives 0. The upper
    // bound is exclusive because 2147483648 is already past the int32_t range, where the
    // conversion would be undefined.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return 0;
    return int32_t(std::trunc(value));
}

bool SameBytes(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength())) == 0;
}

// Byte-wise over unsigned characters; a name comes before every longer one it begins.
int32_t CompareSaveNames(const cString& a, const cString& b)
{
    // Comparing the shorter length keeps memcmp inside both texts. For "Ab" and "Abc" the two
    // common bytes are equal, so the lengths decide and the result is -1.
    const size_t common = size_t(std::min(a.GetLength(), b.GetLength()));
    if (const int order = std::memcmp(a.GetText(), b.GetText(), common); order != 0)
        return order < 0 ? -1 : 1;
    return a.GetLength() < b.GetLength() ? -1 : a.GetLength() > b.GetLength() ? 1 : 0;
}

// DoLoad falls back on this when no starter is registered. True means the save loaded, even
// without a world; the state is then left for DoLoad to set.
bool StartSavedGameByDefault(const cString& descPath)
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr || !game->LoadGame(descPath))
        return false;
    if (game->GetWorld() != nullptr)
        game->SetGameState(kGameStatePlaying);
    return true;
}
} // namespace

// Fills a local entry and copies it out at the end, so the caller's entry is untouched when
// reading fails. Exceptions are thrown as pointers, so the catch below must delete them.
bool ReadSaveGameEntry(const cString& fileName, tSaveGameEntry& entry)
{
    const cString path = cString(kSaveFolder) + fileName;
    try
    {
        cInfFile file(path);
        cInfSection* info = file.GetRoot().FindSection(kSaveInfoSection);
        if (info == nullptr)
            throw new cFileException(path, "it has no section \"Info\"");
        // Guarantees at least one value, so the GetValue(0) and GetNumber(0) calls below need no
        // check of their own. A missing key abandons the whole description.
        auto value = [&](const char* key) -> const cInfEntry& {
            const cInfEntry* found = info->FindEntry(key);
            if (found == nullptr || found->GetValueCount() < 1)
                throw new cFileException(path, cString("its \"Info\" has no ") + key);
            return *found;
        };
        tSaveGameEntry read;
        read.FileName = fileName;
        read.SaveName = value("SaveName").GetValue(0).Text;
        read.Number = SaveListNumber(value("Number").GetNumber(0));
        read.Type = SaveListNumber(value("Type").GetNumber(0));
        read.Year = SaveListNumber(value("Year").GetNumber(0));
        read.Month = SaveListNumber(value("Month").GetNumber(0));
        read.Day = SaveListNumber(value("Day").GetNumber(0));
        read.Hour = SaveListNumber(value("Hour").GetNumber(0));
        read.Minute = SaveListNumber(value("Minute").GetNumber(0));
        read.RowText = FormatSaveRow(read);
        entry = read;
        return true;
    }
    catch (cException* error)
    {
        std::fprintf(stderr, "Qv: the saved game %s is not listed: %s\n", path.GetText(), error->GetText().GetText());
        delete error;
        return false;
    }
}

cString FormatSaveRow(const tSaveGameEntry& entry)
{
    cString row;
    // The name is an argument, not part of the format, so a percent sign in it stays plain text.
    // Hour 9 and minute 5 print as 09:05.
    row.Format("%s#t444#%02d:%02d  %02d/%02d/%d", entry.SaveName.GetText(), int(entry.Hour), int(entry.Minute),
               int(entry.Day), int(entry.Month), int(entry.Year));
    return row;
}

bool SaveEntryBefore(const tSaveGameEntry& a, const tSaveGameEntry& b)
{
    // Ordered from the largest unit to the smallest, so the first difference decides. Day 9 at
    // 23:50 comes before day 10 at 00:05 of the same month: the days differ, and the hours are not
    // looked at.
    const int32_t when[2][5] = {{a.Year, a.Month, a.Day, a.Hour, a.Minute}, {b.Year, b.Month, b.Day, b.Hour, b.Minute}};
    for (int32_t i = 0; i < 5; ++i)
        if (when[0][i] != when[1][i])
            return when[0][i] < when[1][i];
    if (const int32_t names = CompareSaveNames(a.SaveName, b.SaveName); names != 0)
        return names < 0;
    if (a.Number != b.Number)
        return a.Number < b.Number;
    // Two copies of one slot's record: the folder's name decides, so the order never depends on the search.
    return CompareSaveNames(a.FileName, b.FileName) < 0;
}

int32_t SaveListMarkerLine(int32_t selectedRow, float barValue, int32_t visibleLines)
{
    if (selectedRow < 0 || !(barValue >= 0.0f && barValue < 2147483647.0f))
        return -1;
    // Rounds the scroll position to the nearest row before subtracting. Row 7 with the bar at 4.6
    // gives 7 - 5 = 2, the third line in view; with only 2 visible lines the result is -1.
    const int32_t line = selectedRow - int32_t(barValue + 0.5f);
    return line >= 0 && line < visibleLines ? line : -1;
}

std::vector<tSaveGameEntry> ReadSaveGameList()
{
    std::vector<tSaveGameEntry> entries;
    cDirIterator it{cString(kSaveFolder), cString(kSaveDescPattern)};
    cString name;
    while (it.Next(name))
    {
        if (it.IsDirectory())
            continue;
        tSaveGameEntry entry;
        if (ReadSaveGameEntry(name, entry))
            entries.push_back(entry);
    }
    // FillList relies on this order when it selects the last row as the newest save.
    std::sort(entries.begin(), entries.end(), SaveEntryBefore);
    return entries;
}

// ---- the list ----

cLoadSaveMenu::cLoadSaveMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cLoadSaveMenu::OnShown>(kDialogShown);
    AddScreenHandler<&cLoadSaveMenu::OnFrame>(kDialogBeforeDraw);
    AddScreenHandler<&cDialog::NotifyWidgetsOfLeave>(kDialogLeft);
    if (auto* marker = dynamic_cast<cVitrelImage*>(FindWidget("Selection")))
    {
        m_MarkerX = marker->GetImagePos().x;
        m_MarkerY = marker->GetImagePos().y;
    }
}

cLoadSaveMenu::~cLoadSaveMenu()
{
    // A question still open names this object's methods as its answers, so both pairs are
    // withdrawn before the object goes.
    StopAskingYesNo<&cLoadSaveMenu::DoSave, &cLoadSaveMenu::OnSaveCancelled>(this);
    StopAskingYesNo<&cLoadSaveMenu::DoDelete, &cLoadSaveMenu::OnDeleteCancelled>(this);
}

cVitrelListBox* cLoadSaveMenu::GetList() const { return dynamic_cast<cVitrelListBox*>(FindWidget("List")); }

const tSaveGameEntry* cLoadSaveMenu::GetSelectedEntry() const
{
    cVitrelListBox* list = GetList();
    const int32_t row = list != nullptr ? list->GetCursor() : -1;
    // The row must lie inside both the entries and the list's rows; otherwise the result is null.
    // The pointer leads into m_Entries and is no longer valid once the vector is refilled or an
    // entry erased.
    return row >= 0 && size_t(row) < m_Entries.size() && row < list->GetItemCount() ? &m_Entries[size_t(row)] : nullptr;
}

void cLoadSaveMenu::TellFailure(const char* what, const cString& reason)
{
    std::fprintf(stderr, "Qv: %s: %s\n", what, reason.IsEmpty() ? "no reason was given" : reason.GetText());
    TellInMessageWindow(kFailedText, kMessageButtonsOk);
}

// Adds rows in the order of m_Entries, which keeps row i and entry i the same save;
// GetSelectedEntry and DoDelete rely on it. Resetting m_ReportedRow makes OnFrame report the
// selection even if its number is unchanged.
void cLoadSaveMenu::RebuildRows()
{
    cVitrelListBox* list = GetList();
    if (list == nullptr)
        return;
    list->Clear();
    for (const tSaveGameEntry& entry : m_Entries)
        list->AddItem(entry.RowText, 0);
    m_ReportedRow = -1;
}

void cLoadSaveMenu::FillList()
{
    m_Entries = ReadSaveGameList();
    RebuildRows();
    cVitrelListBox* list = GetList();
    if (list != nullptr && list->GetItemCount() > 0)
    {
        // The newest save, at the end, is chosen and in view.
        list->SetCursor(list->GetItemCount() - 1);
        // The bar is updated for the new rows before its step count is read: with 5 steps it is
        // set to 4, the last position. OnScrollBarChanged then passes that position to the list.
        list->UpdateScrollBar();
        if (cVitrelScrollBar* bar = list->GetScrollBar())
        {
            bar->SetValue(float(bar->GetSteps() - 1));
            list->OnScrollBarChanged();
        }
    }
    m_ReportedRow = -1;
    // The next frame reports the chosen row, as refilled.
    m_Refilled = true;
}

void cLoadSaveMenu::OnSelectionChanged(const cString&, bool) {}

void cLoadSaveMenu::OnFrame()
{
    cVitrelListBox* list = GetList();
    auto* marker = dynamic_cast<cVitrelImage*>(FindWidget("Selection"));
    if (list == nullptr || list->GetItemCount() == 0)
    {
        if (marker != nullptr)
            marker->Show(false);
        return;
    }
    const int32_t selected = list->GetCursor();
    if (selected != m_ReportedRow)
    {
        // Stored even when the row has no entry, so an invalid cursor is not handled again on each
        // frame. m_Refilled lasts for one report: the first after a refill passes true, later
        // moves pass false.
        m_ReportedRow = selected;
        if (selected >= 0 && size_t(selected) < m_Entries.size())
            OnSelectionChanged(m_Entries[size_t(selected)].SaveName, m_Refilled);
        m_Refilled = false;
    }
    if (marker == nullptr)
        return;
    cVitrelScrollBar* bar = list->GetScrollBar();
    const int32_t row = SaveListMarkerLine(m_ReportedRow, bar != nullptr ? bar->GetValue() : float(list->GetTopLine()),
                                           list->GetVisibleLines());
    if (row >= 0)
    {
        marker->Show(true);
        marker->SetWidgetPos(m_MarkerX, m_MarkerY + float(row) * list->GetRowHeight());
    }
    else
        marker->Show(false);
}

bool cLoadSaveMenu::HasSaveName(const cString& name) const
{
    for (const tSaveGameEntry& entry : m_Entries)
        if (SameBytes(entry.SaveName, name))
            return true;
    return false;
}

void cLoadSaveMenu::OnSavePressed()
{
    auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("SaveName"));
    const cString name = field != nullptr ? field->GetText() : cString();
    const tSaveGameEntry* same = nullptr;
    for (const tSaveGameEntry& entry : m_Entries)
        if (same == nullptr && SameBytes(entry.SaveName, name))
            same = &entry;
    // With no save of that name, saving starts at once. An existing one can be replaced only if
    // its type is kSavePlayer, and then DoSave runs as the answer to the question.
    if (same == nullptr)
        DoSave(nullptr);
    else if (same->Type != kSavePlayer)
        TellInMessageWindow(kSaveListCannotOverwrite, kMessageButtonsOk);
    else
        AskYesNo<&cLoadSaveMenu::DoSave, &cLoadSaveMenu::OnSaveCancelled>(this, kSaveListReallyOverwrite);
}

void cLoadSaveMenu::DoSave(cRoutedMessage*)
{
    // DoSave runs either directly, with a null message, or as an answer, so an open question is
    // withdrawn first. The name is read from the field again.
    StopAskingYesNo<&cLoadSaveMenu::DoSave, &cLoadSaveMenu::OnSaveCancelled>(this);
    auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("SaveName"));
    const cString name = field != nullptr ? field->GetText() : cString();
    // The save runs to its end inside this method, so the notice needs a frame drawn now to be
    // seen beforehand. It has no buttons; the saved or failed text follows it.
    TellInMessageWindow(kSaveListSaving, kMessageButtonsNone);
    DrawFrameAtOnce();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr || !game->SaveGame(name, kSavePlayer))
    {
        TellFailure("the game could not be saved", game != nullptr ? GetLastSaveGameError() : cString("there is no game"));
        return;
    }
    TellInMessageWindow(kSaveListSaved, kMessageButtonsOk);
    // Shown again, the screen lists the new save.
    CloseDialog();
    ShowScreen(GetScreenName().GetText());
}

void cLoadSaveMenu::OnSaveCancelled(cRoutedMessage*)
{
    StopAskingYesNo<&cLoadSaveMenu::DoSave, &cLoadSaveMenu::OnSaveCancelled>(this);
}

void cLoadSaveMenu::OnDeletePressed()
{
    const tSaveGameEntry* entry = GetSelectedEntry();
    if (entry == nullptr)
        return;
    // Deletion is refused for kSaveAutomatic alone, whereas overwriting demands kSavePlayer. A
    // save of any other type can be deleted but not overwritten.
    if (entry->Type == kSaveAutomatic)
        TellInMessageWindow(kSaveListCannotDelete, kMessageButtonsOk);
    else
        AskYesNo<&cLoadSaveMenu::DoDelete, &cLoadSaveMenu::OnDeleteCancelled>(this, kSaveListReallyDelete);
}

void cLoadSaveMenu::DoDelete(cRoutedMessage*)
{
    StopAskingYesNo<&cLoadSaveMenu::DoDelete, &cLoadSaveMenu::OnDeleteCancelled>(this);
    // Looked up again because time has passed since the question was asked. Without a selection or
    // a game, nothing is deleted.
    const tSaveGameEntry* entry = GetSelectedEntry();
    cQVGame* game = cQVGame::FindInstance();
    if (entry == nullptr || game == nullptr)
        return;
    const cString fileName = entry->FileName;
    game->DeleteSave(fileName);
    // The slot is gone only once its description is.
    if (FileExists(cString(kSaveFolder) + fileName))
    {
        TellFailure("the saved game could not be deleted", cString(kSaveFolder) + fileName + " is still there");
        return;
    }
    cVitrelListBox* list = GetList();
    // A non-null entry proves that the list exists and that its cursor is a valid index for both
    // containers. Entry and row are removed together to keep the indexes aligned.
    const int32_t row = list->GetCursor();
    m_Entries.erase(m_Entries.begin() + row);
    list->RemoveItem(row);
    list->UpdateScrollBar();
    // After deleting row 3, the cursor may still be 3 but mean another save; the reset makes the
    // next frame report it. m_Refilled is not set, so this counts as an ordinary change.
    m_ReportedRow = -1;
}

void cLoadSaveMenu::OnDeleteCancelled(cRoutedMessage*)
{
    StopAskingYesNo<&cLoadSaveMenu::DoDelete, &cLoadSaveMenu::OnDeleteCancelled>(this);
}

// ---- loading ----

cLoadGameMenu::cLoadGameMenu(const cString& name) : cLoadSaveMenu(name)
{
    AddWidgetHandler<&cLoadGameMenu::OnLoadButton>("List", kVitrelListDoubleClicked);
    AddWidgetHandler<&cLoadGameMenu::OnLoadButton>("Load", kDialogLeftPressed);
    AddWidgetHandler<&cLoadSaveMenu::OnDeletePressed>("Delete", kDialogLeftPressed);
    AddWidgetHandler<&cLoadGameMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cLoadGameMenu::OnBack>("Back");
    AddShortcutHandler<&cLoadSaveMenu::OnDeletePressed>("Delete");
}

// The base destructor withdraws the save and delete questions; the load question belongs to this
// class and must be withdrawn here.
cLoadGameMenu::~cLoadGameMenu() { StopAskingYesNo<&cLoadGameMenu::DoLoad, &cLoadGameMenu::OnLoadCancelled>(this); }

void cLoadGameMenu::OnSelectionChanged(const cString& saveName, bool)
{
    if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("LoadName")))
        text->SetText(cWString(saveName.GetText()));
}

// True means a save was selected and the request was taken up, not that it loaded. The question is
// asked only while a world exists, which the load would replace.
bool cLoadGameMenu::OnLoadPressed()
{
    if (GetSelectedEntry() == nullptr)
        return false;
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetWorld() != nullptr)
        AskYesNo<&cLoadGameMenu::DoLoad, &cLoadGameMenu::OnLoadCancelled>(this, kSaveListReallyLoad);
    else
        DoLoad(nullptr);
    return true;
}

void cLoadGameMenu::DoLoad(cRoutedMessage*)
{
    StopAskingYesNo<&cLoadGameMenu::DoLoad, &cLoadGameMenu::OnLoadCancelled>(this);
    const tSaveGameEntry* entry = GetSelectedEntry();
    cQVGame* game = cQVGame::FindInstance();
    if (entry == nullptr || game == nullptr)
        return;
    const cString path = cString(kSaveFolder) + entry->FileName;
    // The screen stays behind the loading screen until the save has loaded: one that does not load leaves
    // the running game, this screen and its list as they were.
    ShowScreen("LoadingScreen");
    const tSavedGameStarter start = GetSavedGameStarter();
    // Either starter gets the description's path and reports success. The loading screen is hidden
    // whatever the result, before a failure is told.
    const bool loaded = start != nullptr ? start(path) : StartSavedGameByDefault(path);
    HideScreen("LoadingScreen");
    if (!loaded)
    {
        TellFailure(("the saved game " + path + " could not be loaded").GetText(), GetLastSaveGameError());
        return;
    }
    CloseDialog();
    HideScreen("MainMenu");
    HideScreen("InGameMenuBackground");
    // The menu's block goes with the game it blocked; the loaded one waits for the player's pause control.
    game->PauseForInterface(false);
    if (game->GetWorld() != nullptr)
    {
        // The starter may have set the playing state already, as StartSavedGameByDefault does when
        // there is a world.
        if (game->GetGameState() != kGameStatePlaying)
            game->SetGameState(kGameStatePlaying);
        game->PauseGame(true, true);
        return;
    }
    // A save made at a briefing, before its level was loaded.
    game->SetGameState(0);
    HideScreen("MainMenu");
    ShowScreen("Briefing");
}

void cLoadGameMenu::OnLoadCancelled(cRoutedMessage*)
{
    StopAskingYesNo<&cLoadGameMenu::DoLoad, &cLoadGameMenu::OnLoadCancelled>(this);
}

void cLoadGameMenu::OnBack()
{
    CloseDialog();
    switch (m_ReturnScreen)
    {
    case kReturnInGameMenu:
        ShowScreen("InGameMenu");
        break;
    case kReturnMissionEnd:
        ShowScreen("MissionEndDialog2");
        break;
    // Covers kReturnMainMenu and any value outside the enum.
    default:
        ShowScreen("MainMenu");
        break;
    }
}

void ShowLoadGameMenu(int32_t returnScreen)
{
    cScreenRegistry* registry = FrontEndRegistry();
    // The target of Back is stored before the screen shows and stays until it is set again. If the
    // dialog is not found, the request to show it is still made.
    if (auto* load = dynamic_cast<cLoadGameMenu*>(registry != nullptr ? registry->GetReference("LoadGameMenu") : nullptr))
        load->SetReturnScreen(returnScreen);
    cDialog::ShowScreen("LoadGameMenu");
}

// ---- saving ----

cSaveGameMenu::cSaveGameMenu(const cString& name) : cLoadSaveMenu(name)
{
    // Double click, field and button all save under the text in the name field, because
    // OnSavePressed reads the field and not the selected row.
    AddWidgetHandler<&cLoadSaveMenu::OnSavePressed>("List", kVitrelListDoubleClicked);
    AddWidgetHandler<&cLoadSaveMenu::OnSavePressed>("SaveName", kDialogValueChanged);
    AddWidgetHandler<&cLoadSaveMenu::OnSavePressed>("Save", kDialogLeftPressed);
    AddWidgetHandler<&cLoadSaveMenu::OnDeletePressed>("Delete", kDialogLeftPressed);
    AddShortcutHandler<&cLoadSaveMenu::OnDeletePressed>("Delete");
    AddWidgetHandler<&cSaveGameMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cSaveGameMenu::OnBack>("Back");
}

cString cSaveGameMenu::ProposedName()
{
    cQVGame* game = cQVGame::FindInstance();
    auto* world = game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
    // Without a cQVWorld the count is 0 and the proposal is "- 1 -"; a counter of 4 gives "- 5 -".
    // Adding in 64 bits lets a 32-bit counter at its maximum still count up.
    const int64_t count = world != nullptr ? int64_t(world->GetSaveCounter()) : 0;
    cString name;
    name.Format("- %lld -", static_cast<long long>(count + 1));
    return name;
}

void cSaveGameMenu::FillList()
{
    // Must come first: it selects the newest save and sets m_Refilled. The name written afterwards
    // survives the next frame's report, because that report passes refilled as true.
    cLoadSaveMenu::FillList();
    if (auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("SaveName")))
        field->SetWidgetText(ProposedName());
}

void cSaveGameMenu::OnSelectionChanged(const cString& saveName, bool refilled)
{
    // The report that follows a refill keeps the proposed name.
    if (refilled)
        return;
    if (auto* field = dynamic_cast<cVitrelEditField*>(FindWidget("SaveName")))
        field->SetWidgetText(NarrowText(GetTextServer()->ExpandTags(cWString(saveName.GetText()))));
}

void cSaveGameMenu::OnBack()
{
    CloseDialog();
    ShowScreen("InGameMenu");
}
