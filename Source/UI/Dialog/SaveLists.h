// The lists of saved games. cLoadSaveMenu lists the descriptions of "Save/" (one row each, oldest first,
// the newest selected and in view), keeps the marker "Selection" on the selected row and tells the screen
// when the selection changes; it saves, overwrites and deletes after asking. cLoadGameMenu ("LoadGameMenu")
// loads the selected save (started as the quick load starts its saves, SetSavedGameStarter of HotKeys.h)
// and returns on Back to the screen that opened it; cSaveGameMenu ("SaveGameMenu")
// saves the running mission under the typed name, "- n -" proposed. A save, load or delete that fails
// says "#iLOADSAVE_FAILED#" (the reason on stderr) and leaves the running game and the list as they were;
// a description that cannot be read is not listed. Main thread only, between frames.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

class cVitrelListBox;

// One saved game as the list shows it.
struct tSaveGameEntry
{
    cString FileName; // within "Save/", as the folder search gives it
    cString RowText;
    cString SaveName;
    int32_t Number = 0;
    int32_t Type = 0;
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    int32_t Hour = 0;
    int32_t Minute = 0;
};

// The description "Save/" + file name read into the entry; false (and a line on stderr) for a file that
// cannot be read or lacks "Info" or one of its nine entries.
bool ReadSaveGameEntry(const cString& fileName, tSaveGameEntry& entry);
// "%s#t444#%02d:%02d  %02d/%02d/%d" of the name, time and date.
cString FormatSaveRow(const tSaveGameEntry& entry);
// Oldest first; at the same minute by save name (bytes unsigned, a prefix first), then by number.
bool SaveEntryBefore(const tSaveGameEntry& a, const tSaveGameEntry& b);
// The line in view the marker stands on for the selected row, the scroll bar's value (the first row in view,
// rounded) and the rows in view; -1 hides it.
int32_t SaveListMarkerLine(int32_t selectedRow, float barValue, int32_t visibleLines);
// Every readable description of "Save/", in list order.
std::vector<tSaveGameEntry> ReadSaveGameList();

class cLoadSaveMenu : public cDialog
{
public:
    static constexpr const char* kFailedText = "#iLOADSAVE_FAILED#";

    explicit cLoadSaveMenu(const cString& name);
    ~cLoadSaveMenu() override;

    // Rebuilds the entries and the rows; runs each time the screen shows.
    virtual void FillList();
    virtual void OnSelectionChanged(const cString& saveName, bool refilled);

    void OnShown() { FillList(); }
    void OnFrame();
    bool HasSaveName(const cString& name) const;
    void OnSavePressed();
    void OnDeletePressed();
    void DoSave(cRoutedMessage* message);
    void OnSaveCancelled(cRoutedMessage* message);
    void DoDelete(cRoutedMessage* message);
    void OnDeleteCancelled(cRoutedMessage* message);

    const std::vector<tSaveGameEntry>& GetEntries() const { return m_Entries; }
    int32_t GetReportedRow() const { return m_ReportedRow; }
    // The entry of the list's selected row; null for none.
    const tSaveGameEntry* GetSelectedEntry() const;

protected:
    cVitrelListBox* GetList() const;
    // The window's note that the work failed; the reason goes to stderr.
    static void TellFailure(const char* what, const cString& reason);

private:
    void RebuildRows();

    bool m_Refilled = false;
    float m_MarkerX = 0.0f;
    float m_MarkerY = 0.0f;
    int32_t m_ReportedRow = -1;
    std::vector<tSaveGameEntry> m_Entries;
};

class cLoadGameMenu : public cLoadSaveMenu
{
public:
    enum eReturnScreen : int32_t
    {
        kReturnMainMenu = 0,
        kReturnInGameMenu = 1,
        kReturnMissionEnd = 2,
    };

    explicit cLoadGameMenu(const cString& name);
    ~cLoadGameMenu() override;

    void OnSelectionChanged(const cString& saveName, bool refilled) override;
    virtual void SetReturnScreen(int32_t screen) { m_ReturnScreen = screen; }
    int32_t GetReturnScreen() const { return m_ReturnScreen; }

    bool OnLoadPressed();
    void OnLoadButton() { OnLoadPressed(); }
    void DoLoad(cRoutedMessage* message);
    void OnLoadCancelled(cRoutedMessage* message);
    void OnBack();

private:
    int32_t m_ReturnScreen = kReturnMainMenu;
};

// Shows "LoadGameMenu", its Back leading to the screen (a cLoadGameMenu return screen).
void ShowLoadGameMenu(int32_t returnScreen);

class cSaveGameMenu : public cLoadSaveMenu
{
public:
    explicit cSaveGameMenu(const cString& name);

    void FillList() override;
    void OnSelectionChanged(const cString& saveName, bool refilled) override;
    void OnBack();
    // "- %d -" of the running world's save count + 1.
    static cString ProposedName();
};
