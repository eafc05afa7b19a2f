// cGameSetupDialog ("GameSetupDialog"): where the players of a network game meet before it starts. The
// host picks the map (the list of "levels/multiplayer/" levels with a description) and the options, which
// travel to the others as one state; every player edits his own row (name, side, nationality) and says he
// is ready; a chat box runs below. The rows are rewritten from the session's client records whenever the
// manager reports a change, never from the player's own edits. Made once by the screen registry; main
// thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "Source/UI/Dialog/Dialog.h"

class cMsgState;
class cRoutedMessage;
class cNationalityTable;
class cQVClientInfo;

inline constexpr const char* kMultiplayerMapFolder = "levels/multiplayer/";
// The message box keeps its last lines only: a peer's chat cannot grow it without end.
inline constexpr int32_t kMessageBoxLines = 500;
inline constexpr int32_t kSetupPlayerRows = 4;
// A field lost the focus after its text changed; the middle mouse button went down over a button.
inline constexpr int32_t kSetupFieldLeft = 34;
inline constexpr int32_t kSetupMiddlePressed = 15;

struct tMultiplayerMapEntry
{
    cString FileName; // "Hill.level"
    cString Name;
    int32_t Type = 0;
    int32_t MP = 0;
    int32_t MaxMP = 0;
    int32_t HQLimit = 5;
    int32_t TimeLimit = 5;
    int32_t Players = 0;
    int32_t SizeX = 0;
    int32_t SizeY = 0;
};

// The entry of one level from its description's text ("Info": "Name", "Type" and "Players" required; the
// rest defaulted; "MaxMP" capped; type 2 takes two headquarters). False, with the reason, for a description
// the list leaves out.
bool ReadMultiplayerMapEntry(const cString& fileName, const cString& descriptionText, int32_t mpCap,
                             tMultiplayerMapEntry& out, cString& reason);
// Every level of the folder with a usable description, sorted by name byte by byte; each level left out
// for a damaged description is reported once.
std::vector<tMultiplayerMapEntry> ReadMultiplayerMaps(const cString& folder, int32_t mpCap);
void SortMultiplayerMaps(std::vector<tMultiplayerMapEntry>& entries);
const char* MapTypeText(int32_t type);
cString MapRowText(const tMultiplayerMapEntry& entry);
// The first visible row after selecting a row: the row itself above the visible ones, the last visible one
// below them, else -1 (no scrolling).
int32_t MapListScrollTarget(int32_t row, int32_t topRow, int32_t visibleRows);
// The setting "Multiplayer/" "MPLimit" (300 when new).
int32_t MultiplayerMissionPointCap();

// The message box's text with one line more (CR LF between lines), its first lines dropped beyond the limit.
cString AppendMessageLine(const cString& box, const cString& line, int32_t keptLines = kMessageBoxLines);
// One line more in a screen's "Messages" box (its last kMessageBoxLines kept), scrolled to the end (a box
// without a bar of its own shows its last lines too) and the screen's "MessagesScrollBar" at its end. A long
// text takes the line alone; any other text is given the joined text.
void AddMessageBoxLine(const char* screen, const cString& line);
// Leading blanks, a sign and digits; anything after ignored; no digits 0; saturated at 32 bits.
int32_t ParseMissionPoints(const cString& text);
// A language text used as a format: its first "%d" takes the value, everything else stays as written.
cString FormatFirstNumber(const cString& format, int32_t value);
// "#iAXIS_DISPLAY#", "#iALLIED_DISPLAY#", "#iUNDEFINED_DISPLAY#" (any side outside 0-1).
cString SideDisplayText(int32_t side);
// The label of a victory condition; one outside 0-4 has none (empty).
cString VictoryConditionText(int32_t mode, int32_t hqLimit, int32_t timeLimit);
// The flag's picture name: the item's "Flag" up to its last "." and a ".".
cString FlagPictureName(const cString& flag);

// Freezing: the first refusal of the host's freeze ("" when it may freeze), from the selected map (null:
// none) and the sides of the session's players. Sides outside 0-1 count to the total only.
cString FreezeRefusal(const tMultiplayerMapEntry* map, const std::vector<int32_t>& sides);
// "WxH" of the map's size, empty when the size's product is 0.
cString MapSizeText(const tMultiplayerMapEntry& map);
// The common mission points a new map leaves: its own when it fixes them, else the typed ones under its maximum.
int32_t TakenOverMissionPoints(const tMultiplayerMapEntry& map, int32_t typed);
// The action buttons for the player's state.
struct tSetupButtons
{
    bool Freeze = false;
    bool Defrost = false;
    bool SetupArmy = false;
    bool Done = false;
    bool Cancel = false;
};
tSetupButtons SetupActionButtons(bool host, bool frozen, bool ready, bool armyEmpty);

// Mission points: a player's budget, his side's share of the common points (mates 0 taken as 1) plus his
// extra points, saturated at 32 bits.
int32_t OwnMissionPointBudget(int32_t missionPoints, int32_t sideMates, int32_t extraMP);
// One row of the setup as the limit sees it.
struct tExtraPointsRow
{
    cString Name;
    int32_t Points = 0;
    bool Axis = false;
};
// Holds each side's common plus extra points at or below the limit: the common points first, then the
// side's extras taken back from its last row up, the edited row (-1: none) last. Answers the common points.
int32_t LimitExtraMissionPoints(int32_t limit, int32_t missionPoints, std::vector<tExtraPointsRow>& rows,
                                int32_t changedRow);
// A stepped option: below 0 to the highest, above it to 0.
int32_t StepWrapped(int32_t value, int32_t count, int32_t step);
// The tab widgets' visibility.
struct tOptionTabView
{
    bool MapList = false;
    bool Support = false;       // "Artillery", "AirStrike", "Recon"
    bool MissionPoints = false; // and its text
    bool GameSpeed = false;     // and its text
    bool ConquerMode = false;
    bool ConquerModePull = false;
    bool PauseSpeedMode = false;
    bool TypeOneOptions = false; // reinforcements, supply, headquarters capture
};
tOptionTabView OptionTabView(bool basic, int32_t shownMapType, int32_t selectedMapType, bool host);
inline constexpr uint32_t kChosenTabCaption = 0xFFFFFFC0u;

// The nationality the record may keep or take, stepping through the table from its own: of its side's race
// and held by no other player (by name). None: the side's default item. An empty table keeps it.
struct tTakenNationality
{
    cString Name;
    cString Nationality;
};
void EnsureFreeNationality(cQVClientInfo& info, int32_t step, const cNationalityTable& table,
                           const std::vector<tTakenNationality>& others);
// The same over the running session's records and the game's table.
void EnsureFreeNationality(cQVClientInfo& info, int32_t step);

class cGameSetupDialog : public cDialog
{
public:
    explicit cGameSetupDialog(const cString& name);
    ~cGameSetupDialog() override;

    virtual bool& GetFrozen() { return m_Frozen; }

    void OnActivate();
    void OnLeave();
    void OnFrame();
    void AddMessage(const cString& text);
    cString GetSelectedMapPath(bool folder) const;

    // Maps.
    void BuildMapList();
    void SelectMap(const cString& fileName);
    int32_t GetSelectedMapIndex() const;
    const tMultiplayerMapEntry* GetSelectedMap() const;
    int32_t GetSelectedHQLimit() const;
    int32_t GetSelectedTimeLimit() const;
    int32_t GetSelectedMapType() const;
    const std::vector<tMultiplayerMapEntry>& GetMapEntries() const { return m_MapEntries; }
    int32_t GetShownMapIndex() const { return m_ShownMapIndex; }

    // Options.
    int32_t GetConquerMode() const { return m_ConquerMode; }
    void SetConquerMode(int32_t mode);
    bool GetArtillery() const;
    bool GetAirStrike() const;
    bool GetRecon() const;
    void SetArtillery(bool on);
    void SetAirStrike(bool on);
    void SetRecon(bool on);
    int32_t GetMissionPoints() const;
    void SetMissionPoints(int32_t points);
    int32_t GetGameSpeed() const;
    void SetGameSpeed(int32_t step);
    void SetPauseSpeedMode(int32_t mode);
    void SetReinforcementLevel(int32_t level);
    void SetSupplyLimit(int32_t limit);
    void SetCaptureHQ(int32_t rule);
    // A joiner's screen takes the host's state: the map, the ten options, then the freeze.
    void ApplyState(const cMsgState& state);
    void SetFrozen(bool frozen);
    void ShowBasicOptions();
    void ShowAdvancedOptions();
    bool IsBasicTabShown() const { return m_BasicShown; }
    void OnOptionChanged();
    void OnConquerModePull();
    void StepPauseSpeedMode(uint32_t step);
    void StepReinforcementLevel(uint32_t step);
    void StepSupplyLimit(uint32_t step);
    void StepCaptureHQ(uint32_t step);

    // Players.
    void RefreshPlayers();
    // The rows from the session's records (the local player's first); true when the own copy had to give
    // way to a player of lower id holding its nationality (the caller publishes it then).
    bool ShowPlayers(const std::deque<cQVClientInfo>& infos, cQVClientInfo* own);
    void PrepareSession();
    void UpdateRoleWidgets();
    void OnPlayerNameEdited();
    void OnSideClicked();
    void OnNationalityStep(uint32_t step);
    void OnDone() { PublishReady(true); }
    void OnCancel() { PublishReady(false); }
    void OnChatEntered();
    void OnExtraMissionPointsEdited(uint32_t row);
    void OnFreeze();
    void OnDefrost();
    void OnStart();
    void OnBack();
    void OnLeaveConfirmed(cRoutedMessage* message);
    void OnLeaveDeclined(cRoutedMessage* message);
    void OnSetupArmy();
    void UpdateOwnMissionPoints();
    void EnforceMissionPointLimit(int32_t changedRow);
    bool IsReadyWarningShown() const { return m_ReadyWarningShown; }
    // The rows as last shown: "name side nationality[ ready]" each, for a run's log.
    const cString& GetRowsText() const { return m_RowsText; }

private:
    void PublishReady(bool ready);
    // A setting the manager keeps: stored when it differs, its label from the texts when it has one.
    void SetManagerOption(int32_t& kept, int32_t value, const char* widget, const char* const* texts, int32_t count);
    void SetLabel(const char* widget, const cString& text);
    void SetLabelWide(const char* widget, const cWString& text);
    void SetChecked(const char* widget, bool on);
    bool IsChecked(const char* widget) const;
    void SetEnabled(const char* widget, bool on);
    bool HasFocus(const char* widget) const;
    void ShowMiniMap();
    // The host's change goes out as the whole state.
    void SendStateIfHosting();
    void StepOption(int32_t value, int32_t count, uint32_t step, void (cGameSetupDialog::*setter)(int32_t));
    void ApplyOptionTab();
    static int32_t SessionRole();
    void TakeOverMap(int32_t selected);
    void PublishOwnReset();

    bool m_Frozen = false;
    int32_t m_ShownMapIndex = -1;
    int32_t m_ConquerMode = 2;
    bool m_ReadyWarningShown = false;
    bool m_BasicShown = true;
    // The tab captions' own colours, which the tab not chosen keeps.
    uint32_t m_TabCaptionColors[2] = {};
    bool m_TabCaptionColorsKept = false;
    std::vector<tMultiplayerMapEntry> m_MapEntries;
    cString m_RowsText;
};
