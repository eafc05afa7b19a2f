/*
 * Builds one colour-tagged text of the objectives together with a list of pairs, each holding the
 * line an objective starts on and its state. OnShow pauses the game and fills both, then
 * UpdateResultIcons places the state pictures from the pairs before each draw. The picture origin
 * and the line height are measured once, in the constructor. Text and pairs must be rebuilt
 * together, because a line number is only right for the text it was counted in.
 */
#include "Source/UI/Dialog/ObjectivesDialog.h"

#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/UI/Dialog/MissionEnd.h"

QV_DEFINE_DESCRIPTOR(cObjectivesDialog, cDialog, NotCreatable)

namespace
{
// The picture widgets are numbered from 1, so OnShow hides ObjectiveResult1 to ObjectiveResult10.
constexpr int32_t kObjectivesIconCount = 10;

} // namespace

cObjectivesDialog::cObjectivesDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cObjectivesDialog::OnShow>(kDialogShown);
    AddScreenHandler<&cObjectivesDialog::UpdateResultIcons>(kDialogBeforeDraw);
    AddWidgetHandler<&cObjectivesDialog::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cObjectivesDialog::OnBack>("Back");
    // The position of the first picture is the origin for placing the pictures. Without that
    // widget the origin stays at 0, 0.
    if (auto* first = dynamic_cast<cVitrelImage*>(FindWidget("ObjectiveResult1")))
    {
        m_IconOriginX = first->GetImagePos().x;
        m_IconOriginY = first->GetImagePos().y;
    }
    m_LineHeight = MeasureDialogLineHeight(*this, "Objectives");
}

void cObjectivesDialog::OnShow()
{
    cQVGame* game = cQVGame::FindInstance();
    cGameMode* mode = GetCurrentGameMode();
    if (game != nullptr)
        game->PauseForInterface(true);
    // BuildObjectives clears these as well, but it is not reached without a mode or a mission, and
    // the objectives of an earlier showing would then remain.
    m_ObjectiveText = cString();
    m_ResultLines.clear();
    // Without a game mode nothing is read: the list stays empty.
    if (mode != nullptr)
    {
        if (auto* name = dynamic_cast<cVitrelText*>(FindWidget("MissionName")))
            name->SetText(cWString(ReadDescValue(LevelDescriptionFileName(mode->GetLevelFileName()), cString("Name")).GetText()));
        if (const cMission* mission = mode->GetMission())
            BuildObjectives(*mission);
    }
    if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("Objectives")))
        text->SetText(cWString(m_ObjectiveText.GetText()));
    // Hidden on each showing, so that a picture left visible by an earlier, longer list does not
    // linger beside the new text.
    for (int32_t icon = 1; icon <= kObjectivesIconCount; ++icon)
    {
        cString name;
        name.Format("ObjectiveResult%d", icon);
        ShowWidget(name.GetText(), false);
    }
    ShowScreen("InGameMenuBackground");
}

void cObjectivesDialog::AddObjective(const cObjective& objective)
{
    // Taken before the objective's own text is appended, so the number covers only what stands
    // above it. Taken afterwards, it would include the descriptions and put the picture too low.
    const int32_t linesSoFar = StartTextRow(FindWidget("Objectives"), m_ObjectiveText);
    m_ObjectiveText += "#c255,255,255#";
    m_ObjectiveText += objective.GetShortDescription();
    m_ObjectiveText += "\r\n#c128,128,128#";
    m_ObjectiveText += objective.GetLongDescription();
    m_ResultLines.emplace_back(linesSoFar, objective.GetState());
}

void cObjectivesDialog::BuildObjectives(const cMission& mission)
{
    m_ObjectiveText = cString();
    m_ResultLines.clear();
    const cObjectives* objectives = mission.GetObjectives();
    const char* headers[] = {"#iOBJECTIVES_PRIMARY#:\r\n", "#iOBJECTIVES_SECONDARY#:\r\n", "#iOBJECTIVES_HIDDEN#:\r\n"};
    bool headerWritten = false;
    // The pass number serves both as the objective type and as the index into the headers, so
    // their order must match the type values. Objectives of one type keep the mission's order, and
    // a mission without objectives leaves the text empty.
    for (int32_t pass = 0; pass < 3 && objectives != nullptr; ++pass)
    {
        bool passHeader = false;
        for (int32_t i = 0; i < objectives->GetCount(); ++i)
        {
            const cObjective* objective = objectives->GetAt(i);
            if (objective == nullptr || objective->GetType() != pass)
                continue;
            const int32_t state = objective->GetState();
            // A hidden objective appears only once it is completed, so the list does not give it
            // away earlier. The other types appear in every state except not given and cancelled.
            const bool listed = pass == kObjectiveHidden ? state == kObjectiveCompleted
                                                         : (state != kObjectiveNotGiven && state != kObjectiveCancelled);
            if (!listed)
                continue;
            // The header waits for the first listed objective, so a group with nothing to show
            // gets none. headerWritten spans the passes: with no primary objectives listed, the
            // secondary header opens the text without blank lines, and a hidden header after it
            // gets the separator.
            if (!passHeader)
            {
                if (headerWritten)
                    m_ObjectiveText += "\r\n\r\n";
                m_ObjectiveText += headers[pass];
                passHeader = headerWritten = true;
            }
            AddObjective(*objective);
        }
    }
}

void cObjectivesDialog::UpdateResultIcons()
{
    PlaceResultIcons(*this, "ObjectivesScrollBar", "Objectives", "ObjectiveResult", m_ResultLines, m_IconOriginX,
                     m_IconOriginY, m_LineHeight);
}

void cObjectivesDialog::OnBack()
{
    CloseDialog();
    cQVGame* game = cQVGame::FindInstance();
    // The early return leaves the pause and the background screen in place, so both carry over to
    // the menu. Only the direct way out releases them.
    if (m_OpenedFromMenu)
    {
        ShowScreen(game != nullptr && game->IsMultiplayer() ? "InGameMenu_Multiplayer" : "InGameMenu");
        return;
    }
    if (game != nullptr)
        game->PauseForInterface(false);
    HideScreen("InGameMenuBackground");
}
