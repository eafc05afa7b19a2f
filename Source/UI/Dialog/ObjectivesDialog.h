// cObjectivesDialog ("ObjectivesDialog"): the running mission's objectives during play, each short
// description in white and its long one in grey under the primary, secondary and completed hidden
// headers, with a state picture beside each that follows the text when it scrolls. Opened from the
// in-game menu (its "Back" returns there, the game staying blocked) or directly (its "Back" resumes the
// game). Reflected: its class id names it. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

class cMission;
class cObjective;

class cObjectivesDialog : public cDialog
{
public:
    QV_DECLARE_DESCRIPTOR(cObjectivesDialog)

    explicit cObjectivesDialog(const cString& name);

    virtual void SetOpenedFromMenu(bool fromMenu) { m_OpenedFromMenu = fromMenu; }
    bool IsOpenedFromMenu() const { return m_OpenedFromMenu; }

    void OnShow();
    void UpdateResultIcons();
    void OnBack();
    // The objectives of the mission into the text and the result lines.
    void BuildObjectives(const cMission& mission);

    const cString& GetObjectiveText() const { return m_ObjectiveText; }
    const std::vector<std::pair<int32_t, int32_t>>& GetResultLines() const { return m_ResultLines; }

private:
    void AddObjective(const cObjective& objective);

    bool m_OpenedFromMenu = false;
    cString m_ObjectiveText;
    float m_IconOriginX = 0.0f;
    float m_IconOriginY = 0.0f;
    int32_t m_LineHeight = 0;
    std::vector<std::pair<int32_t, int32_t>> m_ResultLines;
};
