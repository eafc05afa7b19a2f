// Save games: numbered slots in the folder "Save/". A slot is the description "SaveNN.desc" (NN the slot
// number as "%02d" gives it: Save01 ... Save99, Save100) with the companions of the same base name:
// ".res", ".save", ".maps" and ".inp" of the level (only when there is a world), ".game" with the game mode.
// The description holds one section "Info" with SaveName, Number (a running count over all slots), Type
// (0 player, 1 automatic, 2 quick save), Year, Month, Day, Hour, Minute and the mission's Name, in this
// order. A slot counts as taken only while its description exists.
//
// Writing is all or nothing: the files go to the folder "Save/~SaveNN/" first, each written, flushed and
// closed whole (a full disk fails the close). Then what the slot held goes aside into "Save/~SaveNN.old/",
// its description first, and the new files move into "Save/", the description last, so a description
// never stands beside another save's files; the older files and the saves the new one replaces are deleted
// only then. A move that fails moves everything back, so a save that fails leaves every slot as it was and
// the older save loadable. Reading is strict: the files of a slot come from outside, so a description
// without "Info" (an emptied slot), a ".game" or ".save" that holds an unknown section, a class that is not
// an entity or a game mode, an object of the wrong kind, a ".save" without its world, its level script or a
// size a level has, one that was cut off, or a slot with a world's files but no ".save", is refused before the running game is touched. The level is loaded into a new world that replaces the running one only once it has
// loaded. The cQVGame members SaveGame, LoadGame, DeleteSave and QuickLoad (QVGame.h) are built here.
// Main thread only, between frames.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cGameModeSeam;
class cInfFile;
class cObject;

inline constexpr const char* kSaveFolder = "Save/";
inline constexpr const char* kSaveDescPattern = "*.desc";
inline constexpr const char* kSaveInfoSection = "Info";
// The section of a saved level that holds the interface's selection and groups, right after the world and its
// random source, and the classes of its records (SavedSelection.h), spelt as the files are.
inline constexpr const char* kSavedSelectionSection = "Selection";
inline constexpr const char* kSavedSelectionClass = "cSelectionManager::cSelectonsForSave";
inline constexpr const char* kSavedSelectionRecordClass = "cSelectionManager::cSelectonForSave";

enum eSaveType : int32_t
{
    kSavePlayer = 0,
    kSaveAutomatic = 1,
    kSaveQuick = 2,
};
// Saves of an automatic kind kept before a new one is added.
inline constexpr int32_t kKeptAutomaticSaves = 3;

// One existing slot as the scan of the descriptions found it.
struct sSaveRecord
{
    cString FileName; // "Save03.desc", without the folder
    int32_t Type = 0;
    int32_t Number = 0;
    cString SaveName;
};

// The descriptions in "Save/" in the folder's order. A description that cannot be read, or lacks the
// section "Info" or one of its entries "Type", "Number" and "SaveName", is left out (its slot stays taken).
tArray<sSaveRecord> ScanSaveGames();
// "Save%02d.desc" of the number.
cString MakeSaveDescName(int32_t slot);

// Why the last save or load of a game failed.
const cString& GetLastSaveGameError();

// The game modes a save holds, as the missions library will give them: the four kinds "Campaign", "Story",
// "Scenario" and "Tutorial", each a reflected object the archive writes and reads. Until that library
// installs its own, the default knows no kind, so no game mode is written and a ".game" that names one is
// refused.
class cSaveGameModes
{
public:
    virtual ~cSaveGameModes() = default;
    // The section name of the mode's kind, tested in the order Campaign, Story, Scenario, Tutorial; empty for
    // any other mode (the multiplayer one) and for none.
    virtual cString GetKindName(cGameModeSeam* mode);
    // The reflected object that stands for the mode in the file; null when it has none.
    virtual cObject* GetSavedObject(cGameModeSeam* mode);
    // A new game mode of the kind whose name the section name begins with ("Campaign", "Story", "Scenario",
    // "Tutorial", in this order); null for any other name.
    virtual cGameModeSeam* CreateMode(const cString& sectionName);
    // The display name of the current mission (the "Name" of the "Info" section of its description).
    virtual cString GetMissionName(cGameModeSeam* mode);
};

// Not owned; null goes back to the default.
void SetSaveGameModes(cSaveGameModes* modes);
cSaveGameModes* GetSaveGameModes();

// The checks of the reading, also for the fuzz target: each throws cFileException* naming the file and the
// fault, and makes nothing. A level tree may hold the sections "World" and "Random" first, then entities
// and the level script; every object inside any of them must be of a registered class that the property it
// fills takes.
void CheckSavedLevelTree(cInfFile& file);
// A saved game's level: the checks of CheckSavedLevelTree, then its world first with a size of two numbers
// from 2 to 1025 (a map's sides), and its level script as the last section (a save cut between two sections
// ends before it).
void CheckSavedGameLevel(cInfFile& file);
// The game-mode tree: no section (no game mode) or a first section of a kind the installed game modes
// know, holding that kind's object. Answers the kind's new game mode (null for none), which the caller owns.
cGameModeSeam* ReadSavedGameMode(cInfFile& file);
// Throws when the text file was cut off inside a section.
void CheckComplete(cInfFile& file);
