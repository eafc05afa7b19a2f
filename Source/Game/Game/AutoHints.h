// Automatic hints: short help texts shown to the player once, the first time a situation arises (a kind of unit
// selected, a command or behaviour button used, the management screen opened, the blitzkrieg choice offered).
// cAutoHints is the hint state of one game mode: the hints already shown (in the order shown, each kept as its
// shown key "<first text>,<second text>") and whether hints are offered at all. Only campaign, story and tutorial
// runs activate it; the player switches hints off with "Options"/"Hints". The state is stored with the game mode,
// so a loaded game remembers what it has shown (Archive). The table of all hints is read once per process from
// "Inf/autohints.inf" on the first activation: every top-level entry with exactly two values is one hint, named by
// its key in lower case. A hint name that is not in the table shows nothing and is reported once on the debugger
// output. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cRoutedMessage;

inline constexpr const char* kAutoHintsFile = "Inf/autohints.inf";
inline constexpr const char* kHintManagement = "Management";
inline constexpr const char* kHintCommandPrefix = "Command_";
inline constexpr const char* kHintBehaviourMovement = "Behaviour_Movement";
inline constexpr const char* kHintBehaviourFiring = "Behaviour_Firing";
inline constexpr const char* kHintBlitzkrieg = "Dororizire";
inline constexpr const char* kHintEntityPrefix = "Entity_";

// The two texts of one hint, as the hint window shows them.
struct sHintRecord
{
    cString First;
    cString Second;
};

// Every hint of "Inf/autohints.inf", read once per process; made on first use, its deletion in the exit list.
class cHintTable
{
public:
    static cHintTable* GetInstance();

    cHintTable() = default;
    cHintTable(const cHintTable&) = delete;
    cHintTable& operator=(const cHintTable&) = delete;

    // Reads the file into the table; a missing or unreadable file leaves it empty (reported on the debugger
    // output). Marks the table loaded either way.
    void Load(const cString& fileName);
    bool IsLoaded() const { return m_Loaded; }
    // The hint of the name (any case), or null.
    const sHintRecord* Find(const cString& name) const;
    int32_t GetCount() const { return m_Hints.GetCount(); }
    // True the first time it is asked about the name: the caller reports the missing hint then.
    bool FirstMissOf(const cString& name);

private:
    struct sNamedHint
    {
        cString Name;
        sHintRecord Record;
    };

    tArray<sNamedHint> m_Hints{1};
    // Name to index + 1 (a zero value reads as absent).
    tStringHashMap<int32_t> m_Index{251};
    tStringHashMap<int32_t> m_Missed{31};
    bool m_Loaded = false;
};

// The hint window of the in-game interface, until the screens come: the two texts it was given and whether its
// screen is active. The default keeps what it was asked.
class cHintWindowSeam
{
public:
    virtual ~cHintWindowSeam() = default;
    // Gives the window the texts and activates its screen.
    virtual void ShowHint(const cString& first, const cString& second)
    {
        shown.Add(first + "|" + second);
        screenActive = true;
    }
    virtual bool IsScreenActive() { return screenActive; }
    // The hint the next showing of the screen shows (the "Hints" key: two empty names, the first hint).
    virtual void SelectHint(const cString& first, const cString& second) { selected = first + "|" + second; }

    tStringArray shown{1};
    bool screenActive = false;
    cString selected;
};
cHintWindowSeam* GetHintWindow();
// Not owned; null goes back to the default.
void SetHintWindow(cHintWindowSeam* window);

class cAutoHints : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAutoHints)

    // Listens to the selection manager's "selection changed" message.
    cAutoHints();
    ~cAutoHints() override;
    cAutoHints(const cAutoHints&) = delete;
    cAutoHints& operator=(const cAutoHints&) = delete;

    // Offers hints from now on; the first call in the process reads the hint table.
    void Activate();
    // Shows the named hint unless hints are off (the player's option does not count when forced), the name is
    // not in the table, or the hint was shown before.
    void ShowHint(const cString& name, bool force);
    // At most one hint per change: that of the first selected entity whose template's hint was not shown yet.
    void OnSelectionChanged(cRoutedMessage* message);
    // Forgets every shown hint.
    void ResetShownHints();
    bool WasShown(const cString& shownKey) const { return m_ShownIndex.Find(shownKey) != nullptr; }

    // Reads (or writes, by the context's direction) the state in the context's section, as the game mode's
    // save does.
    void Archive(cInfArchiveContext& context);

    virtual void SetActive(bool active) { m_Active = active; }
    bool GetActive() const { return m_Active; }
    // The list accessors of ShownHints: -1 appends; the key enters and leaves the lookup with its element.
    virtual void InsertShownHint(cStringo* hint, int32_t index);
    virtual void RemoveShownHintAt(int32_t index);
    int32_t GetShownHintCount() const { return m_ShownHints.GetCount(); }
    cStringo* GetShownHint(int32_t index) const { return m_ShownHints[index]; }
    void SwapShownHints(int32_t i, int32_t j) { m_ShownHints.Swap(i, j); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    static cString ShownKey(const sHintRecord& record) { return record.First + "," + record.Second; }
    void Present(const sHintRecord& record);

    tPtrArray<cStringo*> m_ShownHints{1};
    bool m_Active = false;
    tStringHashMap<cStringo*> m_ShownIndex{31};
};

// ShowHint on the hints of the game's current game mode; nothing without one.
void ShowAutoHint(const cString& name, bool force);
