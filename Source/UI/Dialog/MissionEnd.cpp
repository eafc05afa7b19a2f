/*
 * Builds the two screens that follow a mission. For the results screen, ShowResults reads the game
 * mode, the mission and the still loaded world into widget texts and members, then destroys the
 * world, so whatever the buttons need later must be collected before that. The surviving army and
 * the lost special units wait in members until OnNext passes them to the game mode; the other ways
 * out drop them or leave them alone. The smaller objectives dialog fills a fixed set of rows each
 * time it is shown and announces its showing and closing through the message manager.
 */
#include "Source/UI/Dialog/MissionEnd.h"

#include <cmath>
#include <cstdio>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/Medals.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/Terrain/Alliance.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"

QV_DEFINE_DESCRIPTOR(cMissionEndDialog, cDialog, NotCreatable)
QV_DEFINE_DESCRIPTOR(cMissionEndDialog2, cDialog, NotCreatable)

namespace
{
constexpr const char* kObjectiveTextPrefix = "ObjectiveText";
constexpr const char* kObjectiveIconPrefix = "ObjectiveIcon";
constexpr const char* kObjectiveRowPrefix = "Objective";
constexpr const char* kObjectiveResultPrefix = "ObjectiveResult";
// Equal to kObjectiveRows: AddObjectiveLine shows icons 1 to 10 and PlaceResultIcons moves or
// hides the same ten, so the two numbers must change together.
constexpr int32_t kMaxResultIcons = 10;
// Mission states as GetState returns them. ShowResults leaves the title as it was for a state that
// is neither of these two.
constexpr int32_t kMissionWon = 1;
constexpr int32_t kMissionLost = 2;
constexpr int32_t kHeroCategory = 90;
// Used as the limit when a side has no table index for a special unit, so that ordinary point
// totals do not reach it.
constexpr int32_t kNoLimitSide = 999999;
void (*g_ResultsWorldUnloadReport)() = nullptr;

cString NumberedWidgetName(const char* prefix, int32_t number)
{
    cString name;
    name.Format("%s%d", prefix, number);
    return name;
}

// A widget that is absent or no text widget is skipped, so a screen layout may leave out fields
// without breaking the rest.
void SetMissionWidgetText(cDialog& dialog, const char* widget, const cString& text)
{
    if (auto* label = dynamic_cast<cVitrelText*>(dialog.FindWidget(widget)))
        label->SetText(cWString(text.GetText()));
}

cVitrelImage* FindMissionImage(cDialog& dialog, const char* widget)
{
    return dynamic_cast<cVitrelImage*>(dialog.FindWidget(widget));
}

cMission* CurrentMissionOf(cGameMode* mode) { return mode != nullptr ? mode->GetMission() : nullptr; }

// Null gives an empty string, which equals none of the class names the callers compare with, so
// they need no null test of their own.
cString GameModeClassName(const cGameModeSeam* mode)
{
    return mode != nullptr ? mode->GetDescriptor()->GetName() : cString();
}

// Works on a copy. Base names are compared through it on both sides, so a difference in case alone
// does not keep a unit from matching its special unit.
cString LowerCased(const cString& text)
{
    cString lower = text;
    lower.MakeLower();
    return lower;
}

// Null when there is no game or its user interface is not a cUserInterface. Callers then do
// without the message window.
cScreenRegistry* MissionEndRegistry()
{
    cQVGame* game = cQVGame::FindInstance();
    auto* root = game != nullptr ? dynamic_cast<cUserInterface*>(game->GetUserInterface()) : nullptr;
    return root != nullptr ? root->GetScreenRegistry() : nullptr;
}

} // namespace

void SetResultsWorldUnloadReport(void (*report)()) { g_ResultsWorldUnloadReport = report; }

int32_t UnitCategoryRow(int32_t category)
{
    switch (category)
    {
    case 60: return 1;
    case 70: return 2;
    case 20: return 3;
    case 10: return 4;
    case 50: return 5;
    case 40: return 6;
    case 30: return 7;
    case 90: return 8;
    case 80: return 9;
    default: return 10;
    }
}

// Each counted unit goes into its category's row and into the total row, so row 11 stays the sum
// of rows 1 to 10. A dead hostile unit of category 70 raises enemyLosses[2] and enemyLosses[11]. A
// hostile unit still alive is counted nowhere, as the table has no column for it.
bool tMissionLosses::Count(int32_t relation, bool alive, int32_t category)
{
    const int32_t row = UnitCategoryRow(category);
    if (relation == -1 && !alive)
    {
        ++enemyLosses[row];
        ++enemyLosses[kLossTableTotalRow];
    }
    else if (relation == 1 && alive)
    {
        ++ownRemaining[row];
        ++ownRemaining[kLossTableTotalRow];
        return true;
    }
    else if (relation == 1)
    {
        ++ownLosses[row];
        ++ownLosses[kLossTableTotalRow];
    }
    return false;
}

bool tMissionLosses::CountUnit(const cAlliance& alliances, int32_t playerTeam, int32_t team, int32_t lastTeam,
                               bool bodyAlive, int32_t category)
{
    // With team 0 the last team decides the side and the unit counts as lost even if its body
    // lives. Team 0, last team friendly, body alive: relation 1 with alive false, so it lands in
    // ownLosses and the result is false.
    const int32_t counted = team != 0 ? team : lastTeam;
    return Count(alliances.Get(playerTeam, counted), bodyAlive && team != 0, category);
}

// Walks the sections once and keeps the best so far. With limits 0, 50 and 100 and 70 points, 0 is
// taken first, 50 replaces it and 100 is passed over.
cInfSection* ChooseMissionMedal(cInfSection& info, int32_t points)
{
    cInfSection* chosen = nullptr;
    int32_t chosenLimit = 0;
    for (int32_t i = 0; i < info.GetSectionCount(); ++i)
    {
        cInfSection* medal = info.GetSection(i);
        if (medal == nullptr || !(medal->Name == "Medal"))
            continue;
        cInfEntry* limitEntry = medal->FindEntry("Limit");
        const float number = limitEntry != nullptr && limitEntry->GetValueCount() > 0 ? limitEntry->GetNumber(0) : 0.0f;
        // A limit that is no number or beyond the integers is read as none.
        const int32_t limit = std::isfinite(number) && std::fabs(number) < 2.0e9f ? int32_t(number) : 0;
        // The null test lets the first fitting medal in whatever its limit, even one of 0 or
        // below. The strict comparison after it keeps the earlier of two equal limits.
        if (limit <= points && (chosen == nullptr || limit > chosenLimit))
        {
            chosen = medal;
            chosenLimit = limit;
        }
    }
    return chosen;
}

cString FormatMissionTime(float seconds)
{
    // The bounds are tested before the cast, since converting a NaN or a float beyond the integer
    // range is undefined. Such values and negative times show as 00:00.
    const int32_t whole = std::isfinite(seconds) && seconds > 0.0f && seconds < 2.0e9f ? int32_t(seconds) : 0;
    cString text;
    // Minutes are not split into hours: 3725 seconds give 62:05.
    text.Format("%02d:%02d", whole / 60, whole % 60);
    return text;
}

int32_t MeasureDialogLineHeight(cDialog& dialog, const char* widget)
{
    auto* text = dynamic_cast<cVitrelText*>(dialog.FindWidget(widget));
    cTextRenderer* renderer = dialog.GetScreen() != nullptr ? dialog.GetScreen()->GetTextRenderer() : nullptr;
    // 0 also stands for a missing text widget or a font the renderer does not know.
    // PlaceResultIcons would then put all its icons at the same height.
    if (text == nullptr || renderer == nullptr || renderer->FindFont(text->GetFont()) < 0)
        return 0;
    return int32_t(renderer->GetFontSize(text->GetFont()) + 1.0f);
}

void PlaceResultIcons(cDialog& dialog, const char* scrollBar, const char* text, const char* iconPrefix,
                      const std::vector<std::pair<int32_t, int32_t>>& lines, float originX, float originY,
                      int32_t lineHeight)
{
    cVitrelScreen* screen = dialog.GetScreen();
    if (screen == nullptr)
        return;
    auto* bar = dynamic_cast<cVitrelScrollBar*>(screen->FindWidget(cString(scrollBar)));
    auto* longText = dynamic_cast<cVitrelLongText*>(screen->FindWidget(cString(text)));
    const int32_t first = bar != nullptr ? int32_t(std::lround(bar->GetValue())) : 0;
    const int32_t visible = longText != nullptr ? longText->GetVisibleLines() : kMaxResultIcons;
    int32_t icon = 1;
    for (const auto& [line, picture] : lines)
    {
        if (icon > kMaxResultIcons)
            break;
        // Passed over without using up an icon, so the numbers stay without gaps and the loop
        // below can hide everything from the next number on.
        if (line - first < 0 || line - first >= visible)
            continue;
        const cString name = NumberedWidgetName(iconPrefix, icon);
        if (auto* image = dynamic_cast<cVitrelImage*>(screen->FindWidget(name)))
        {
            image->Show(true);
            image->SetImageIndex(picture);
            image->SetWidgetPos(originX, originY + float(lineHeight * (line - first)));
        }
        ++icon;
    }
    // Hides what an earlier call may have shown, for instance before the text was scrolled.
    for (; icon <= kMaxResultIcons; ++icon)
    {
        const cString name = NumberedWidgetName(iconPrefix, icon);
        if (cVitrelWidget* image = screen->FindWidget(name))
            image->Show(false);
    }
}

// ---- the objectives dialog of the mission's end

cMissionEndDialog::cMissionEndDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cMissionEndDialog::OnShow>(kDialogShown);
    AddScreenHandler<&cMissionEndDialog::OnLeave>(kDialogLeft);
    AddWidgetHandler<&cMissionEndDialog::OnOk>("OK", kDialogLeftPressed);
    // Rows are numbered from 0 here, while the results screen numbers its icons from 1. The
    // widgets are looked up once and kept; one that is missing stays null, which FillRows allows
    // for.
    for (int32_t row = 0; row < kRowCount; ++row)
    {
        m_TextRows[row] = FindWidget(NumberedWidgetName(kObjectiveTextPrefix, row).GetText());
        m_IconRows[row] = FindWidget(NumberedWidgetName(kObjectiveIconPrefix, row).GetText());
    }
}

void cMissionEndDialog::Announce(int32_t message)
{
    cMessageParameter parameter;
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), message, cString(), &parameter);
}

void cMissionEndDialog::OnShow()
{
    Announce(0);
    FillRows(CurrentMissionOf(GetCurrentGameMode()));
}

void cMissionEndDialog::OnOk()
{
    CloseDialog();
    Announce(1);
}

void cMissionEndDialog::FillRows(const cMission* mission)
{
    int32_t row = 0;
    const cObjectives* objectives = mission != nullptr ? mission->GetObjectives() : nullptr;
    // One walk per objective type, 0 to 2, sorts the rows by type while keeping the mission's
    // order within a type. The row number runs on across the walks, so the rows fill without gaps.
    // A null mission or objective list skips the walks and leaves every row hidden.
    for (int32_t walk = 0; walk < 3 && objectives != nullptr; ++walk)
        for (int32_t i = 0; i < objectives->GetCount() && row < kRowCount; ++i)
        {
            const cObjective* objective = objectives->GetAt(i);
            // Hidden objectives appear only once completed. Primary and secondary ones appear in
            // any state, unlike on the results screen, which leaves out those not given or
            // cancelled.
            if (objective == nullptr || objective->GetType() != walk ||
                (walk == kObjectiveHidden && objective->GetState() != kObjectiveCompleted))
                continue;
            if (auto* text = dynamic_cast<cVitrelText*>(m_TextRows[row]))
            {
                text->Show(true);
                text->SetText(cWString(objective->GetShortDescription().GetText()));
            }
            if (auto* icon = dynamic_cast<cVitrelImage*>(m_IconRows[row]))
            {
                icon->Show(true);
                // The state itself is the picture number, so the pictures in the icon must follow
                // the order of the objective states.
                icon->SetImageIndex(objective->GetState());
            }
            ++row;
        }
    // Clears the rows left over from an earlier showing that had more objectives.
    for (; row < kRowCount; ++row)
    {
        if (m_TextRows[row] != nullptr)
            m_TextRows[row]->Show(false);
        if (m_IconRows[row] != nullptr)
            m_IconRows[row]->Show(false);
    }
}

// ---- the results screen

cMissionEndDialog2::cMissionEndDialog2(const cString& name) : cDialog(name)
{
    // Runs before each draw, so the icons follow the scroll bar without a handler of its own.
    AddScreenHandler<&cMissionEndDialog2::UpdateResultIcons>(kDialogBeforeDraw);
    AddWidgetHandler<&cMissionEndDialog2::OnReplay>("Replay", kDialogLeftPressed);
    AddWidgetHandler<&cMissionEndDialog2::OnLoad>("Load", kDialogLeftPressed);
    AddWidgetHandler<&cMissionEndDialog2::OnNext>("Next", kDialogLeftPressed);
    AddShortcutHandler<&cMissionEndDialog2::OnNext>("Next");
    AddWidgetHandler<&cMissionEndDialog2::OnMenu>("Menu", kDialogLeftPressed);
    // The place of the first icon is read once, before UpdateResultIcons moves any. Read later, it
    // could be the place of a scrolled icon and the whole column would shift.
    if (auto* first = FindMissionImage(*this, "ObjectiveResult1"))
    {
        m_IconOriginX = first->GetImagePos().x;
        m_IconOriginY = first->GetImagePos().y;
    }
    m_LineHeight = MeasureDialogLineHeight(*this, "Objective");
}

cMissionEndDialog2::~cMissionEndDialog2()
{
    // Records that OnNext has not passed on still belong to the dialog and are deleted here. The
    // listeners hold a pointer to this dialog and must not outlive it.
    ClearArmy();
    RemoveLeaveListeners();
}

// Deletes the records, so it may run only while the dialog still owns them. OnNext, which hands
// them on, empties the list itself instead.
void cMissionEndDialog2::ClearArmy()
{
    for (cObject* record : m_ArmyRecords)
        record->Delete();
    m_ArmyRecords.clear();
    m_LostSpecialUnits.clear();
}

// Appends one description to the text and notes its line and picture for PlaceResultIcons. Rows
// beyond ten are dropped whole, text included, so no listed objective lacks an icon.
void cMissionEndDialog2::AddObjectiveLine(const cObjective& objective, int32_t row)
{
    if (row > kObjectiveRows)
        return;
    // Must come before the description is appended: the number returned is stored as the text line
    // beside which this objective's icon is placed.
    const int32_t linesSoFar = StartTextRow(FindWidget("Objective"), m_ObjectiveText);
    m_ObjectiveText += "#c192,192,192#";
    m_ObjectiveText += objective.GetShortDescription();
    // A hidden objective not completed gets here only after a won mission, and is shown as failed
    // whatever its real state.
    const bool hiddenOpen = objective.GetType() == kObjectiveHidden && objective.GetState() != kObjectiveCompleted;
    const int32_t picture = hiddenOpen ? kObjectiveFailed : objective.GetState();
    if (auto* icon = FindMissionImage(*this, NumberedWidgetName(kObjectiveResultPrefix, row).GetText()))
    {
        icon->Show(true);
        icon->SetImageIndex(picture);
    }
    m_ResultLines.emplace_back(linesSoFar, picture);
}

// Makes one pass per objective type and starts the text and result lines afresh, so it can be
// called again. Takes nothing from the world, only from the mission.
void cMissionEndDialog2::BuildObjectives(const cMission& mission)
{
    m_ObjectiveText = cString();
    m_ResultLines.clear();
    const bool won = mission.GetState() == kMissionWon;
    int32_t row = 1;
    bool headerWritten = false;
    // Indexed by the pass, which is also the objective type, so the order must match the type
    // values.
    const char* headers[] = {"#c255,255,255##iOBJECTIVES_PRIMARY#:", "#c255,255,255##iOBJECTIVES_SECONDARY#:",
                             "#c255,255,255##iOBJECTIVES_HIDDEN#:"};
    const cObjectives* objectives = mission.GetObjectives();
    for (int32_t pass = 0; pass < 3 && objectives != nullptr; ++pass)
    {
        bool passHeader = false;
        for (int32_t i = 0; i < objectives->GetCount(); ++i)
        {
            const cObjective* objective = objectives->GetAt(i);
            if (objective == nullptr || objective->GetType() != pass)
                continue;
            const int32_t state = objective->GetState();
            // Winning reveals the hidden objectives that were missed; after a defeat only the
            // completed ones are given away. Primary and secondary ones are left out if they were
            // never given or were cancelled.
            const bool listed = pass == kObjectiveHidden ? (state == kObjectiveCompleted || won)
                                                         : (state != kObjectiveNotGiven && state != kObjectiveCancelled);
            if (!listed)
                continue;
            // The header is written with the first listed objective of its type, so a type with
            // nothing to list leaves no empty heading. The blank line goes between groups and not
            // before the first.
            if (!passHeader)
            {
                if (headerWritten)
                    m_ObjectiveText += "\r\n\r\n";
                m_ObjectiveText += headers[pass];
                passHeader = headerWritten = true;
            }
            AddObjectiveLine(*objective, row);
            ++row;
        }
    }
    for (; row <= kObjectiveRows; ++row)
    {
        ShowWidget(NumberedWidgetName(kObjectiveRowPrefix, row).GetText(), false);
        ShowWidget(NumberedWidgetName(kObjectiveResultPrefix, row).GetText(), false);
    }
    SetMissionWidgetText(*this, "Objective", m_ObjectiveText);
}

// Goes over the units twice: first for the loss table and the living heroes, whatever the outcome,
// then, only after a win, for the special units lost and the army to keep. ReadDescription gives
// medals to the heroes found here, so this must run before it, and while the world is loaded.
void cMissionEndDialog2::CountUnits(cGameMode& mode, bool won)
{
    m_Losses = tMissionLosses();
    m_Heroes.clear();
    cQVGame* game = cQVGame::FindInstance();
    auto* world = game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (world == nullptr || group == nullptr)
        return;
    const int32_t playerTeam = world->GetPlayerTeam();
    const cAlliance& alliances = world->GetAlliances();
    for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
    {
        // Inactive units are passed over unless GetSurvivor is set for them. The second walk uses
        // the same test, so both work on the same units.
        if (!unit->IsActive() && !unit->GetSurvivor())
            continue;
        cEntityBase* base = unit->GetEntityBase();
        auto* management = base != nullptr ? dynamic_cast<cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor())) : nullptr;
        // Units whose base has a management component of a type other than 0 stay out of the
        // table, except airplanes. The second walk makes no such exception, so a managed airplane
        // is counted but not carried over.
        if (management != nullptr && management->GetType() != 0 && dynamic_cast<cAirplane*>(unit) == nullptr)
            continue;
        cDRSimple* receiver = unit->GetDamageReceiver();
        if (receiver == nullptr)
            continue;
        auto* qvBase = dynamic_cast<cQVEntityBase*>(base);
        // A base of another class gives category 0, which UnitCategoryRow puts in row 10.
        const int32_t category = qvBase != nullptr ? qvBase->GetCategory() : 0;
        if (m_Losses.CountUnit(alliances, playerTeam, unit->GetTeam(), unit->GetLastTeam(), receiver->IsAlive(), category) &&
            category == kHeroCategory)
            m_Heroes.push_back(unit->GetEntityBaseName());
    }
    // Starts at 1 because row 0 of the tables is unused; the last row is the total.
    for (int32_t row = 1; row <= kLossTableTotalRow; ++row)
    {
        cString value;
        value.Format("%d", m_Losses.enemyLosses[row]);
        SetMissionWidgetText(*this, NumberedWidgetName("UnitEnemyLosses", row).GetText(), value);
        value.Format("%d", m_Losses.ownLosses[row]);
        SetMissionWidgetText(*this, NumberedWidgetName("UnitOwnLosses", row).GetText(), value);
        value.Format("%d", m_Losses.ownRemaining[row]);
        SetMissionWidgetText(*this, NumberedWidgetName("UnitOwnRemain", row).GetText(), value);
    }
    if (!won)
        return;
    const cSpecialUnitTable& specials = cSpecialUnitTable::Get();
    for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
    {
        if (!unit->IsActive() && !unit->GetSurvivor())
            continue;
        cDRSimple* receiver = unit->GetDamageReceiver();
        const bool alive = receiver != nullptr && receiver->IsAlive();
        const cString baseName = unit->GetEntityBaseName();
        // A unit that is not both alive and friendly cannot join the army. If its base is one of
        // the side's special units, the name is noted so that OnNext can mark that unit as dead.
        // This stands before the filters below, so those do not hide a loss.
        if (!alive || alliances.Get(playerTeam, unit->GetTeam()) != 1)
        {
            for (int32_t i = 0; i < kSpecialUnitsPerSide; ++i)
                if (!specials.GetBase(mode.GetSide(), i).IsEmpty() &&
                    LowerCased(specials.GetBase(mode.GetSide(), i)) == LowerCased(baseName))
                {
                    m_LostSpecialUnits.push_back(baseName);
                    break;
                }
            continue;
        }
        // Friendly units of other teams count in the table as remaining but do not go along with
        // the player.
        if (unit->GetTeam() != playerTeam)
            continue;
        auto* soldier = dynamic_cast<cSoldier*>(unit);
        // A mounted soldier gets no record of his own when his carrier is of the player's team, or
        // when the mount is no cQVEntity. One mounted on another team's carrier is recorded.
        if (soldier != nullptr && soldier->IsMounted())
        {
            auto* carrier = dynamic_cast<cQVEntity*>(soldier->GetMount().Get());
            if (carrier == nullptr || carrier->GetTeam() == playerTeam)
                continue;
        }
        cEntityBase* base = unit->GetEntityBase();
        auto* management = base != nullptr ? dynamic_cast<cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor())) : nullptr;
        if (management != nullptr && management->GetType() != 0)
            continue;
        auto* vehicle = dynamic_cast<cVehicle*>(unit);
        auto* actorBase = dynamic_cast<cActorEntityBase*>(base);
        if (vehicle != nullptr && actorBase != nullptr && actorBase->GetStaticBehavior())
            continue;
        auto* record = cGameMode::cSurvivorUnit::FromEntity(unit);
        // A surviving vehicle gains one level up to 2: 0 becomes 1, 1 becomes 2, and 2 stays. The
        // record is changed, not the unit, which goes with the world.
        if (vehicle != nullptr && vehicle->GetLevel() < 2)
            record->SetLevel(vehicle->GetLevel() + 1);
        m_ArmyRecords.push_back(record);
    }
}

// Fills in the mission's name and, after a win, the medal with its picture and its award to the
// heroes. A missing file or section, or no fitting medal, ends it early and the rest of the screen
// still works.
void cMissionEndDialog2::ReadDescription(cGameMode& mode, bool won)
{
    // Hidden first, so that each early return below leaves no medal on show from the mission
    // before.
    ShowWidget("Medal", false);
    const cString file = LevelDescriptionFileName(mode.GetLevelFileName());
    if (!FileExists(file))
        return;
    try
    {
        cInfFile description(file);
        cInfSection* info = description.GetRoot().FindSection("Info");
        if (info == nullptr)
            return;
        SetMissionWidgetText(*this, "MissionName", ReadDescValue(file, cString("Name")));
        cInfSection* medal = won ? ChooseMissionMedal(*info, mode.GetActLevelPP()) : nullptr;
        if (medal == nullptr)
            return;
        // A key that is missing or has no value reads as an empty string.
        auto entryText = [medal](const char* key) {
            cInfEntry* entry = medal->FindEntry(key);
            return entry != nullptr && entry->GetValueCount() > 0 ? entry->GetValue(0).Text : cString();
        };
        const cString large = entryText("Large");
        const cString small = entryText("Small");
        if (cVitrelImage* image = FindMissionImage(*this, "Medal"))
        {
            image->SetImageFile(large);
            image->Show(true);
        }
        // The database is made with the first medal earned and then stays with the mode, so later
        // missions add to the same one.
        auto* medals = dynamic_cast<cMedalDatabase*>(mode.GetMedals());
        if (medals == nullptr)
        {
            medals = new cMedalDatabase();
            mode.SetMedals(medals);
        }
        cQVGame* game = cQVGame::FindInstance();
        const cString level = game != nullptr && game->GetWorld() != nullptr ? game->GetWorld()->GetLevelFileName() : cString();
        for (const cString& hero : m_Heroes)
            medals->Award(hero, level, large, small);
    }
    catch (cException* error)
    {
        // The exception arrives as a pointer, so the handler has to delete it. Whatever was filled
        // in before the error stays on the screen.
        delete error;
    }
}

// Tells the player when this mission's points have carried the total over a special unit's limit.
// Nothing is said after a defeat, outside campaign and story, or on the last level.
void cMissionEndDialog2::AnnounceSpecialUnit(cGameMode& mode, bool won)
{
    if (!won || !mode.IsCampaignOrStory() || mode.IsLastLevel())
        return;
    const cSpecialUnitTable& specials = cSpecialUnitTable::Get();
    for (int32_t i = 0; i < kSpecialUnitsPerSide; ++i)
    {
        const int32_t index = cSpecialUnitTable::IndexOf(mode.GetSide(), i);
        const int32_t limit = index >= 0 ? specials.GetEntry(index).Limit : kNoLimitSide;
        // The points before the mission must lie below the limit and those after it at or above.
        // With a total of 120, 30 of them from this mission, a limit of 100 is announced (90 < 100
        // <= 120), while one of 80 was reached earlier. The first match ends the search, so one
        // message at most appears.
        if (mode.GetPP() - mode.GetActLevelPP() < limit && limit <= mode.GetPP())
        {
            cScreenRegistry* registry = MissionEndRegistry();
            cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr;
            if (window != nullptr)
            {
                window->SetButtons(kMessageButtonsOk);
                window->SetText(cString("#iSPECIAL_UNIT#"));
                ShowScreen("MessageWindow");
            }
            return;
        }
    }
}

// The order matters: the old army goes first, the units are counted before the description awards
// its medals, and the world is destroyed last, because the time, the units, the level name and the
// save count are all read from it.
bool cMissionEndDialog2::ShowResults()
{
    ClearArmy();
    cQVGame* game = cQVGame::FindInstance();
    cGameMode* mode = GetCurrentGameMode();
    cMission* mission = CurrentMissionOf(mode);
    // Without a game mode or mission there is nothing to show: the front end follows.
    if (game == nullptr || mode == nullptr || mission == nullptr)
    {
        if (game != nullptr)
            game->SetGameState(kRegistryStateFrontEnd);
        return false;
    }
    // The tutorial has no results to show. The world is unloaded and OnNext moves the mode on; the
    // army was just cleared, so no survivors are passed along.
    if (GameModeClassName(mode) == "cTutorial")
    {
        if (g_ResultsWorldUnloadReport != nullptr && game->GetWorld() != nullptr)
            g_ResultsWorldUnloadReport();
        game->DestroyWorld();
        OnNext();
        return false;
    }
    auto* world = dynamic_cast<cQVWorld*>(game->GetWorld());
    SetMissionWidgetText(*this, "Time", FormatMissionTime(world != nullptr ? world->GetElapsedTime() : 0.0f));
    if (cVitrelImage* background = FindMissionImage(*this, "Background"))
        background->SetImageName(cString(GetSideName(mode->GetSide())));
    const int32_t state = mission->GetState();
    const bool won = state == kMissionWon;
    if (state == kMissionWon)
        SetMissionWidgetText(*this, "Title", cString("#iMISSION_SUCCESSFUL#"));
    else if (state == kMissionLost)
        SetMissionWidgetText(*this, "Title", cString("#iMISSION_FAILED_CAPS#"));
    BuildObjectives(*mission);
    CountUnits(*mode, won);
    ReadDescription(*mode, won);
    AnnounceSpecialUnit(*mode, won);
    cString value;
    value.Format("%d", world != nullptr ? world->GetSaveCounter() : 0);
    SetMissionWidgetText(*this, "Saves", value);
    value.Format("%d/%d", mode->GetActLevelPP(), mode->GetActLevelMaxPP());
    SetMissionWidgetText(*this, "GainedPP", value);
    // GetPP already contains this mission's points. After a defeat they are taken off for display
    // only: 120 with 30 gained shows 90. The mode's own total changes in OnReplay.
    value.Format("%d", won ? mode->GetPP() : mode->GetPP() - mode->GetActLevelPP());
    SetMissionWidgetText(*this, "TotalPP", value);
    ShowWidget("Load", !won);
    // Next appears only for a won campaign or story mission, and Load only after a mission not
    // won.
    ShowWidget("Next", won && mode->IsCampaignOrStory());
    ShowWidget("Replay", true);
    ShowWidget("Menu", true);
    // The report has to come before DestroyWorld, while there is still a world to report on.
    if (g_ResultsWorldUnloadReport != nullptr && game->GetWorld() != nullptr)
        g_ResultsWorldUnloadReport();
    game->DestroyWorld();
    return true;
}

void cMissionEndDialog2::UpdateResultIcons()
{
    PlaceResultIcons(*this, "ObjectivesScrollBar", "Objective", "ObjectiveResult", m_ResultLines, m_IconOriginX,
                     m_IconOriginY, m_LineHeight);
}

// Goes back to the diary for the same level and undoes what the mission gave: the collected army
// is deleted and its points leave the total.
void cMissionEndDialog2::OnReplay()
{
    CloseDialog();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    game->SetGameState(kRegistryStateFrontEnd);
    HideScreen("MainMenu");
    ShowScreen("Diary");
    ClearArmy();
    if (cGameMode* mode = GetCurrentGameMode())
    {
        mode->ClearRemainingXPUnits();
        // Must come before the level's points are set to 0, since it subtracts them: 120 less 30
        // leaves 90. With the 0 below, a second call would take nothing more off.
        mode->SetPP(mode->GetPP() - mode->GetActLevelPP());
        mode->SetActLevelPP(0);
    }
}

// Unlike OnReplay, leaves the army records and the mode's points as they are.
void cMissionEndDialog2::OnLoad()
{
    CloseDialog();
    ShowLoadGameMenu(cLoadGameMenu::kReturnMissionEnd);
}

// Asks first in story and campaign mode; other modes, or a missing message window, lead straight
// to LeaveToMenu.
void cMissionEndDialog2::OnMenu()
{
    cGameMode* mode = GetCurrentGameMode();
    const cString kind = GameModeClassName(mode);
    cScreenRegistry* registry = MissionEndRegistry();
    cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr;
    if ((kind == "cStoryMode" || kind == "cCampaign") && window != nullptr)
    {
        window->SetButtons(kMessageButtonsYesNo);
        window->SetText(cString("#iAREYOUSURE#"));
        const int32_t windowClass = GetMessageWindowClassId();
        // Both listeners are in place before the window is shown, so no answer can be missed. Each
        // accepts just one answer from this window, and whichever comes first removes both.
        GetMessageManager()->AddListener(cMessageListener::Make<&cMissionEndDialog2::LeaveToMenu>(
            this, cMessageListener::kFilterType, window, windowClass, kMessageAnswerYes));
        GetMessageManager()->AddListener(cMessageListener::Make<&cMissionEndDialog2::CancelLeave>(
            this, cMessageListener::kFilterType, window, windowClass, kMessageAnswerNo));
        ShowScreen("MessageWindow");
        return;
    }
    LeaveToMenu(nullptr);
}

// Takes both away together. A listener left behind would react to the Yes or No of a later
// question asked through the same window.
void cMissionEndDialog2::RemoveLeaveListeners()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMissionEndDialog2::LeaveToMenu>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMissionEndDialog2::CancelLeave>());
}

void cMissionEndDialog2::CancelLeave(cRoutedMessage*) { RemoveLeaveListeners(); }

// The message is not used, which is why OnMenu may pass null.
void cMissionEndDialog2::LeaveToMenu(cRoutedMessage*)
{
    RemoveLeaveListeners();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    // Read while the mode is still set; once SetGameMode(nullptr) has run, its class name is gone.
    const bool scenario = GameModeClassName(game->GetGameMode()) == "cScenario";
    game->SetGameState(kRegistryStateFrontEnd);
    if (scenario)
    {
        HideScreen("MainMenu");
        ShowScreen("ScenarioMenu");
    }
    game->SetGameMode(nullptr);
    ClearArmy();
}

// Moves the mode to the next level: the mode's old survivors are cleared, the special units
// updated from this mission, the remaining records added as new survivors, and then the level
// advanced. Without a game mode it drops the army and returns to the main menu.
void cMissionEndDialog2::OnNext()
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    game->SetGameState(kRegistryStateFrontEnd);
    HideScreen("MainMenu");
    cGameMode* mode = GetCurrentGameMode();
    if (mode == nullptr)
    {
        ClearArmy();
        ShowScreen("MainMenu");
        return;
    }
    // Must come before the records are inserted below, or it would clear the new survivors as
    // well.
    mode->ClearSurvivorUnits();
    const cSpecialUnitTable& specials = cSpecialUnitTable::Get();
    cSpecialUnits* units = mode->GetSpecialUnits();
    // Gives the slot of the side's special unit with that base name, or -1. Empty slots are
    // skipped, so that a record without a name does not match one.
    auto matchSpecial = [&](const cString& name) -> int32_t {
        for (int32_t i = 0; i < kSpecialUnitsPerSide; ++i)
        {
            const cString& base = specials.GetBase(mode->GetSide(), i);
            if (!base.IsEmpty() && LowerCased(base) == LowerCased(name))
                return i;
        }
        return -1;
    };
    for (const cString& lost : m_LostSpecialUnits)
        if (const int32_t i = matchSpecial(lost); i >= 0 && units != nullptr && i < units->GetUnitCount())
            units->GetUnit(i)->SetAlive(false);
    for (cObject* object : m_ArmyRecords)
    {
        auto* record = static_cast<cGameMode::cSurvivorUnit*>(object);
        // With GetDororizire set no record is matched, and all of them become ordinary survivors.
        const int32_t i = mode->GetDororizire() ? -1 : matchSpecial(record->GetBase());
        if (i >= 0 && units != nullptr && i < units->GetUnitCount())
        {
            // A special unit is kept in its own slot, so only the level is taken over and the
            // record is deleted. It must not be inserted as well, or the unit would be there
            // twice.
            units->GetUnit(i)->SetLevel(record->GetLevel());
            record->Delete();
            continue;
        }
        mode->InsertSurvivorUnit(record, -1);
    }
    // Emptied without deleting: each record has by now been deleted or passed to the mode. Calling
    // ClearArmy here would delete the ones the mode was given.
    m_ArmyRecords.clear();
    m_LostSpecialUnits.clear();
    mode->ClearLastManagementUnits();
    // The film screen is not built yet: the diary follows at once where a film would play first.
    if (mode->AdvanceLevel())
    {
        ShowScreen("Diary");
        return;
    }
    // No level is left. The choice of screen still asks the mode, so the mode is removed only
    // afterwards.
    ShowScreen(mode->IsCampaignOrStory() ? "CreditsScreen" : "MainMenu");
    game->SetGameMode(nullptr);
}
