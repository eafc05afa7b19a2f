// The two mission-end screens. cMissionEndDialog2 ("MissionEndDialog2") closes every single-player mission:
// won or lost, the time, the mission's name, the objectives with their results, the losses by unit
// category, the medal earned and the points; "Replay", "Load", "Next" and "Menu" lead on. ShowResults fills
// it (and collects the army that survives, the special units lost and the heroes' medals) before the game
// state 3 shows it; the world is unloaded at its end. cMissionEndDialog ("MissionEndDialog") lists up to
// eight objectives with their pictures and announces its showing (0) and closing (1). Both are reflected:
// their class ids are the senders of their messages. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

class cAlliance;
class cGameMode;
class cInfSection;
class cMission;
class cObjective;
class cRoutedMessage;
class cVitrelWidget;

// The row of the loss table for a template's Category: 1 Recon (60), 2 Tank (70), 3 AT Gun (20), 4 Artillery
// (10), 5 Transporter (50), 6 Infantry (40), 7 Spec. Infantry (30), 8 Hero (90), 9 Building (80), 10 any other.
int32_t UnitCategoryRow(int32_t category);
inline constexpr int32_t kLossTableTotalRow = 11;

// Losses by row 1..11 (11 the total).
struct tMissionLosses
{
    int32_t enemyLosses[kLossTableTotalRow + 1] = {};
    int32_t ownLosses[kLossTableTotalRow + 1] = {};
    int32_t ownRemaining[kLossTableTotalRow + 1] = {};

    // One unit: relation -1 hostile, 1 friendly (anything else not counted). True for a friendly unit alive.
    bool Count(int32_t relation, bool alive, int32_t category);
    // A unit of the world: alive while its body is and it has a team; a unit whose team was taken (0) counts
    // by its last team, as the player's team regards that team.
    bool CountUnit(const cAlliance& alliances, int32_t playerTeam, int32_t team, int32_t lastTeam, bool bodyAlive,
                   int32_t category);
};

// The "Medal" section of the description's "Info" with the greatest "Limit" not above the points (the first
// of equal ones); null when none.
cInfSection* ChooseMissionMedal(cInfSection& info, int32_t points);

// "%02d:%02d" of whole seconds.
cString FormatMissionTime(float seconds);

class cMissionEndDialog : public cDialog
{
public:
    QV_DECLARE_DESCRIPTOR(cMissionEndDialog)

    static constexpr int32_t kRowCount = 8;

    explicit cMissionEndDialog(const cString& name);

    void OnShow();
    void OnLeave() {}
    void OnOk();
    // The objectives listed: primary, then secondary, then completed hidden ones, at most eight.
    void FillRows(const cMission* mission);

private:
    void Announce(int32_t message);

    cVitrelWidget* m_TextRows[kRowCount] = {};
    cVitrelWidget* m_IconRows[kRowCount] = {};
};

class cMissionEndDialog2 : public cDialog
{
public:
    QV_DECLARE_DESCRIPTOR(cMissionEndDialog2)

    static constexpr int32_t kObjectiveRows = 10;

    explicit cMissionEndDialog2(const cString& name);
    ~cMissionEndDialog2() override;

    // Fills the screen from the game's mode and world, then unloads the world. False for the tutorial
    // (which goes straight on) and without a game mode (nothing read).
    bool ShowResults();
    void UpdateResultIcons();
    void OnReplay();
    void OnLoad();
    void OnNext();
    void OnMenu();
    void LeaveToMenu(cRoutedMessage* message);
    void CancelLeave(cRoutedMessage* message);

    const cString& GetObjectiveText() const { return m_ObjectiveText; }
    const std::vector<std::pair<int32_t, int32_t>>& GetResultLines() const { return m_ResultLines; }
    const tMissionLosses& GetLosses() const { return m_Losses; }
    int32_t GetArmyRecordCount() const { return int32_t(m_ArmyRecords.size()); }
    const cObject* GetArmyRecord(int32_t i) const { return m_ArmyRecords[size_t(i)]; }
    const std::vector<cString>& GetLostSpecialUnits() const { return m_LostSpecialUnits; }
    int32_t GetLineHeight() const { return m_LineHeight; }
    // The objectives of a mission into the text and the result lines (exposed for the objectives tests).
    void BuildObjectives(const cMission& mission);

private:
    void ClearArmy();
    void AddObjectiveLine(const cObjective& objective, int32_t row);
    void CountUnits(cGameMode& mode, bool won);
    void ReadDescription(cGameMode& mode, bool won);
    void AnnounceSpecialUnit(cGameMode& mode, bool won);
    void RemoveLeaveListeners();

    cString m_ObjectiveText;
    float m_IconOriginX = 0.0f;
    float m_IconOriginY = 0.0f;
    int32_t m_LineHeight = 0;
    std::vector<std::pair<int32_t, int32_t>> m_ResultLines;
    std::vector<cObject*> m_ArmyRecords;
    std::vector<cString> m_LostSpecialUnits;
    std::vector<cString> m_Heroes;
    tMissionLosses m_Losses;
};

// Told just before the results screen unloads the world it read (the program prints the world's checksum line
// then, as a run's last frame does); null: nobody.
void SetResultsWorldUnloadReport(void (*report)());

// The icons beside the visible lines of a long text: icon prefix + k (k from 1) for each result line in the visible
// window, placed line height x (line - first visible) below the origin; the rest up to ten hidden.
void PlaceResultIcons(cDialog& dialog, const char* scrollBar, const char* text, const char* iconPrefix,
                      const std::vector<std::pair<int32_t, int32_t>>& lines, float originX, float originY,
                      int32_t lineHeight);
// The height of "A" in the widget's font plus 1, truncated (0 without a renderer).
int32_t MeasureDialogLineHeight(cDialog& dialog, const char* widget);
