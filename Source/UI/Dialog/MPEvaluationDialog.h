// cMPEvaluationDialog ("MPEvaluationDialog") closes every multiplayer game: the local player's result, the
// time played, the victory condition, one row of statistics per team (four rows at most), the players' chat,
// and the way on: "Next" to the front end, "ReplayGame" to the same game again (the host offers it, a joiner
// takes it up once the offer arrived). The manager fills it at the game's end (SetResult, ShowEvaluation)
// before state 3 shows it; shown, it unloads the world. It is the manager's evaluation while it lives.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/Dialog.h"

// The result codes the screen shows.
enum eMPEvaluationResult : int32_t
{
    kEvaluationWon = 0,
    kEvaluationLost = 1,
    kEvaluationSessionLost = 2,
    kEvaluationDraw = 3,
};

inline constexpr int32_t kEvaluationRows = 4;
// The row layout's offsets below the screen's top, rows 1 to 4.
inline constexpr int32_t kEvaluationRowOffsets[kEvaluationRows] = {270, 310, 350, 390};

struct tMPEvaluationRow
{
    int32_t Team = 0;
    cString Name;
    int32_t StartingUnits = 0;
    int32_t MPSpent = 0;
    int32_t Reinforcements = 0;
    int32_t LargestArmy = 0;
    int32_t KilledUnits = 0;
    int32_t LostUnits = 0;
    int32_t HQs = 0;
    int32_t MaxHQs = 0;
};

// The rows of teams 1 to 6 that take part (a record other than team 0's), in team order, at most four.
// records[team] for team 0 .. 6 (null: none); hqs[team] the headquarters the team holds now.
std::vector<tMPEvaluationRow> CollectEvaluationRows(const cMultiplayerManager::cPlayerRecord* const (&records)[7],
                                                    const int32_t (&hqs)[7]);
// "#iMPEVALUATION_WON#", "..._LOST#" (1 and 2), "..._DRAW#"; empty for any other code.
const char* EvaluationResultText(int32_t result);
// The sound state of the result: 9 won, 10 lost, 1 draw; -1 for any other code.
int32_t EvaluationSoundState(int32_t result);
// "%02d:%02d" of the whole seconds; a negative or not finite time is 00:00.
cString FormatEvaluationTime(float seconds);

class cMPEvaluationDialog : public cDialog, public cMultiplayerEvaluationSeam
{
public:
    explicit cMPEvaluationDialog(const cString& name);
    ~cMPEvaluationDialog() override;

    void SetResult(int32_t result) override { m_Result = result; }
    int32_t GetResult() const { return m_Result; }
    void ShowEvaluation() override;
    void SetReplayAvailable(bool available) override;
    bool IsReplayAvailable() const { return m_ReplayAvailable; }
    void AddChatLine(const cString& line) override;
    bool IsEvaluationShown() const override { return IsShown(); }
    // The rows written into the first row widgets (four at most), the rows below hidden.
    void ShowRows(std::vector<tMPEvaluationRow> rows);
    // The rows ShowEvaluation filled.
    const std::vector<tMPEvaluationRow>& GetRows() const { return m_Rows; }

    void OnShow();
    void OnFrame();
    void SendChat();
    void OnNext();
    void OnReplayGame();

private:
    void SetText(const char* widget, const cString& text) const;
    void FillRow(int32_t row, const tMPEvaluationRow& values);
    void ShowRow(int32_t row, bool shown) const;

    int32_t m_Result = kEvaluationDraw;
    bool m_ReplayAvailable = false;
    bool m_Hosted = false;
    std::vector<tMPEvaluationRow> m_Rows;
};
