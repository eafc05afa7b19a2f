/*
 * Builds the army screen's widgets and keeps its lists, pictures and stat bars in step with the
 * world being prepared. The constructor creates the layouts first, then binds handlers and caches
 * widget pointers in slot tables, so later refreshes index arrays instead of searching by name.
 * Activation either reloads pictures for a world already filled, starts a mission whose army the
 * player does not manage, or fills the screen afresh through ReadMissionUnits. Leaving unloads the
 * pictures but keeps the lists, which is why a return to the same world is cheap. The scroll
 * handlers turn a bar's value into a first row and redraw the grid when that row changes.
 */
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"

#include <memory>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/IngameUI.h"

namespace
{
// The screen's mouse events beside the left press (11); the middle button's as the interface numbers them.
constexpr int32_t kManagementLeftReleased = 12;
constexpr int32_t kManagementDoubleClicked = 17;
constexpr int32_t kManagementMiddleButton = 2;

// The draw listener is registered under this id, and GetDrawListenerCount recognises it by the
// same id, so the two must stay in agreement.
constexpr int32_t kSceneAboutToRender = 258;
constexpr uint32_t kStatGreen = 0xFF00C000u;

// The three layout files' widgets, made on the screen under the name pattern at the offset.
void CreateManagementLayout(cVitrelScreen* screen, const char* file, const cString& pattern, float x, float y)
{
    const cString name(file);
    // A missing screen or layout file is passed over in silence; a file that exists but fails to
    // load is reported below. Either way the constructor carries on, so later lookups must accept
    // null widgets.
    if (screen == nullptr || !FileExists(name))
        return;
    try
    {
        cInfFile layout(name);
        const tVec2 offset(x, y);
        screen->CreateWidgets(layout.GetRoot(), pattern, &offset);
    }
    catch (cException* error)
    {
        // The exception arrives as a pointer, so its text is used before the handler deletes it.
        ReportMissingDialogName(name + ": " + error->GetText());
        delete error;
    }
}

// A doubled percent sign survives the formatting: "%%s_%d" with 3 gives "%s_3", a pattern that
// still has room for the layout's own widget name.
cString ManagementNumbered(const char* format, int32_t n)
{
    cString name;
    name.Format(format, n);
    return name;
}

cString ManagementNumbered2(const char* format, int32_t a, int32_t b)
{
    cString name;
    name.Format(format, a, b);
    return name;
}

tRefPtr<cTTexture> ManagementSeatPicture(const char* name)
{
    return cTTexture::FindOrLoad(cString(name));
}

// The registry's one message window, reached through the interface it belongs to.
cMessageWindow* ManagementMessageWindow()
{
    cQVGame* game = cQVGame::FindInstance();
    auto* root = game != nullptr ? dynamic_cast<cUserInterface*>(game->GetUserInterface()) : nullptr;
    cScreenRegistry* registry = root != nullptr ? root->GetScreenRegistry() : nullptr;
    return registry != nullptr ? registry->GetMessageWindow() : nullptr;
}

// The descriptor passed to FindComponentBase selects the component type, and the static cast
// relies on that. A null base gives null, so callers need one check for both cases.
cManagementBase* ManagementOf(cEntityBase* base)
{
    return base != nullptr ? static_cast<cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor()))
                           : nullptr;
}
} // namespace

// Rounds the records beyond the twenty slots up to whole rows of four, since 17 is 20 less 3. With
// 20 records 3 / 4 gives row 0, with 21 it gives 4 / 4 = 1, and with 25 it gives 8 / 4 = 2.
int32_t LastPoolRow(int32_t shown) { return shown - 17 > 0 ? (shown - 17) / 4 : 0; }
// From 17 records on this is one more than LastPoolRow, as it counts the positions from row 0: 20
// records give 7 / 4 = 1 and 21 give 2. There is no lower bound here, so 9 records give -1.
int32_t PoolScrollSteps(int32_t shown) { return (shown - 13) / 4; }
// The same rounding for nine slots in rows of three: 9 groups give 2 / 3 = 0, and 10 give 3 / 3 =
// 1.
int32_t LastArmyRow(int32_t groups) { return groups - 7 > 0 ? (groups - 7) / 3 : 0; }
// Counts positions as the pool's function does: 9 groups give 5 / 3 = 1 and 10 give 2. Small
// armies can go below zero, for example 1 group gives -1.
int32_t ArmyScrollSteps(int32_t groups) { return (groups - 4) / 3; }

// The order matters: handlers are bound only to widgets that already exist, and BuildSlots stores
// the pointers it finds at that moment. A layout created after those steps would be left without
// handlers or slots.
cManagementDialog::cManagementDialog(const cString& name) : cDialog(name)
{
    // Pool slots are numbered from 1 along the rows. Row 1, column 2 is slot 1 + 4 + 2 = 7, placed
    // at x 71 + 234 = 305 and y 150 + 85 = 235.
    cVitrelScreen* screen = GetScreen();
    // Twenty pool slots in rows of four, nine army slots in rows of three, four special slots, then the rest.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 4; ++c)
            CreateManagementLayout(screen, "Inf/Vitrel/AvailableUnit.inf", ManagementNumbered("%%s_%d", 1 + 4 * r + c),
                                   float(71 + 117 * c), float(150 + 85 * r));
    // Row 2, column 1 is army slot 1 + 6 + 1 = 8, at x 616 + 108 = 724 and y 538 + 116 = 654.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            CreateManagementLayout(screen, "Inf/Vitrel/Unit.inf", ManagementNumbered("%%s_%d", 1 + 3 * r + c),
                                   float(616 + 108 * c), float(538 + 58 * r));
    // These reuse the army slot's layout file, so the "Special_" part of the name is what keeps
    // their widgets apart from army slots 1 to 4.
    for (int32_t k = 1; k <= kSpecialSlots; ++k)
        CreateManagementLayout(screen, "Inf/Vitrel/Unit.inf", ManagementNumbered("%%s_Special_%d", k),
                               float(82 + 118 * (k - 1)), 650.0f);
    // The bare "%s" pattern and zero offset leave this layout's widget names and positions as the
    // file gives them.
    CreateManagementLayout(screen, "Inf/Vitrel/ManagementDialogEnd.inf", cString("%s"), 0.0f, 0.0f);

    AddScreenHandler<&cManagementDialog::OnActivate>(kDialogShown);
    AddScreenHandler<&cManagementDialog::OnLeave>(kDialogLeft);
    const struct
    {
        const char* button;
        int32_t filter;
    } filters[] = {{"All", kFilterAll},         {"Tank", kFilterTank},         {"Recon", kFilterRecon},
                   {"ATGun", kFilterATGun},     {"Artillery", kFilterArtillery}, {"Transporter", kFilterTransporter},
                   {"Infantry", kFilterInfantry}, {"Special", kFilterSpecial},  {"New", kFilterNew}};
    // A button that the layouts do not provide is skipped, so its filter simply has no button.
    for (const auto& filter : filters)
        if (screen != nullptr && screen->FindWidget(cString(filter.button)) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnFilter>(filter.button, kDialogLeftPressed, uint32_t(filter.filter));
    for (const char* widget : {"AvailableUnitsScrollBar"})
        if (screen != nullptr && screen->FindWidget(cString(widget)) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnPoolScroll>(widget, kDialogValueChanged);
    for (const char* widget : {"UnitsScrollBar"})
        if (screen != nullptr && screen->FindWidget(cString(widget)) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnArmyScroll>(widget, kDialogValueChanged);
    // Start and Done share one handler, as Back and Cancel do below. OnActivate shows Start and
    // Back when there is a game mode, and Done and Cancel when there is none.
    for (const char* widget : {"Start", "Done"})
        if (screen != nullptr && screen->FindWidget(cString(widget)) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnStart>(widget, kDialogLeftPressed);
    for (const char* widget : {"Back", "Cancel"})
        if (screen != nullptr && screen->FindWidget(cString(widget)) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnBack>(widget, kDialogLeftPressed);
    if (screen != nullptr)
    {
        AddShortcutHandler<&cManagementDialog::OnBack>("Back");
        AddShortcutHandler<&cManagementDialog::OnStart>("Start");
        // The mouse and the commands (MouseAndDrag.cpp, Transfers.cpp).
        AddScreenHandler<&cManagementDialog::UpdateFrame>(kDialogBeforeDraw);
        AddScreenHandler<&cManagementDialog::OnLeftPress>(kDialogLeftPressed);
        AddScreenHandler<&cManagementDialog::OnLeftRelease>(kManagementLeftReleased);
        AddScreenHandler<&cManagementDialog::OnMiddlePress>(VitrelButtonEvent(kVitrelMousePressed, kManagementMiddleButton));
        AddScreenHandler<&cManagementDialog::OnMiddleRelease>(VitrelButtonEvent(kVitrelMouseReleased, kManagementMiddleButton));
        AddScreenHandler<&cManagementDialog::OnDoubleClick>(kManagementDoubleClicked);
        if (screen->FindWidget(cString("MessageInput")) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnChatEntered>("MessageInput", kDialogValueChanged);
        if (screen->FindWidget(cString("Clear")) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnClear>("Clear", kDialogLeftPressed);
        if (screen->FindWidget(cString("Default")) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnDefault>("Default", kDialogLeftPressed);
        if (screen->FindWidget(cString("Clone")) != nullptr)
            AddWidgetHandler<&cManagementDialog::OnClone>("Clone", kDialogLeftPressed);
        // The designers' shortcuts come only with the debug switch.
        auto* debugSwitch = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting("debug/", "FoldenWicker"));
        // Both an absent setting and a value of zero leave these shortcuts unbound.
        if (debugSwitch != nullptr && debugSwitch->GetValue() != 0.0f)
        {
            AddShortcutHandler<&cManagementDialog::OnAddExtraMP>("AddExtraMP");
            AddShortcutHandler<&cManagementDialog::OnAddAllUnits>("AddAllUnits");
            AddShortcutHandler<&cManagementDialog::OnSaveDefaultArmy>("SaveDefaultArmy");
        }
    }

    // Has to follow the layout creation above, because a widget not found now stays null in the
    // tables.
    BuildSlots();
    BuildStatRows();
    if (screen != nullptr)
    {
        m_SelectionWidget = screen->FindWidget(cString("Selection"));
        m_CloneWidget = screen->FindWidget(cString("Clone"));
        m_PointsWidget = screen->FindWidget(cString("MP"));
        for (int32_t i = 1; i <= kCrewSeats; ++i)
            m_MountedSlots[i - 1] = screen->FindWidget(ManagementNumbered("Mounted_%d", i));
        // The order matches eCardPage, so a page value also indexes the button and colour arrays.
        const char* const pages[4] = {"StatsButton", "MountedButton", "MedalsButton", "DescriptionButton"};
        // The label colours are read here, before any page is highlighted, so that the layout's
        // own colour can be put back later.
        for (int32_t i = 0; i < 4; ++i)
        {
            m_CardButtons[i] = screen->FindWidget(cString(pages[i]));
            if (auto* button = dynamic_cast<cVitrelTextButton*>(m_CardButtons[i]))
                m_CardButtonColors[i] = button->GetTextWidget().GetTextColor();
        }
        if (m_CardButtons[0] != nullptr)
            AddWidgetHandler<&cManagementDialog::OnStatsButton>(pages[0], kDialogLeftPressed);
        if (m_CardButtons[1] != nullptr)
            AddWidgetHandler<&cManagementDialog::OnMountedButton>(pages[1], kDialogLeftPressed);
        if (m_CardButtons[2] != nullptr)
            AddWidgetHandler<&cManagementDialog::OnMedalsButton>(pages[2], kDialogLeftPressed);
        if (m_CardButtons[3] != nullptr)
            AddWidgetHandler<&cManagementDialog::OnDescriptionButton>(pages[3], kDialogLeftPressed);
    }
    m_CardMarker = true;
    m_CardTemplate = nullptr;
    m_CardUnit = nullptr;
    m_MountedHero = ManagementSeatPicture("Gfx/Interface/Management/mounted_hero.tga");
    m_MountedSoldier = ManagementSeatPicture("Gfx/Interface/Management/mounted_soldier.tga");
    m_MountedSoldierGrey = ManagementSeatPicture("Gfx/Interface/Management/mounted_soldier_grey.tga");
}

// m_Shown points into m_Pool's records and therefore goes first. The stat rows hold their bars as
// raw pointers, so these need deleting by hand; the army's units are left alone.
cManagementDialog::~cManagementDialog()
{
    m_Shown.clear();
    m_Pool.clear();
    m_Groups.clear();
    for (sStatRow& row : m_StatRows)
    {
        delete row.Main;
        delete row.Change;
    }
    m_StatRows.clear();
}

// Fills the tables that the refreshes and OnActivate address by fixed index, so a change to the
// order here must be followed there.
void cManagementDialog::BuildSlots()
{
    cVitrelScreen* screen = GetScreen();
    if (screen == nullptr)
        return;
    auto find = [screen](const cString& name) { return screen->FindWidget(name); };
    for (const char* bar : {"AvailableUnitsScrollBar", "UnitsScrollBar"})
        if (auto* scroll = dynamic_cast<cVitrelScrollBar*>(find(cString(bar))))
            scroll->SetPageSize(1);
    for (int32_t n = 1; n <= kPoolSlots; ++n)
    {
        // The fifteen entries per pool slot are 0 to 2 for the numbered parts, 3 for the slot
        // itself, 4 to 12 for the level icons, 13 for the name and 14 for the amount.
        cVitrelWidget** slot = m_PoolSlots[n - 1];
        for (int32_t j = 1; j <= 3; ++j)
            slot[j - 1] = find(ManagementNumbered2("AvailableUnit_%d_%d", j, n));
        slot[3] = find(ManagementNumbered("AvailableUnit_%d", n));
        for (int32_t i = 1; i <= 9; ++i)
            slot[3 + i] = find(ManagementNumbered2("AvailableUnitLevel%d_%d", i, n));
        slot[13] = find(ManagementNumbered("AvailableUnitName_%d", n));
        slot[14] = find(ManagementNumbered("AvailableUnitAmount_%d", n));
    }
    // The name's position in this list is its index in the slot tables: 3 to 5 are level icons, 7
    // the amount and 8 the mounted hero. Entry 4 with "" and 5 gives "UnitLevel_2_5"; with
    // "Special_" and 3 it gives "UnitLevel_2_Special_3".
    const char* const armyNames[9] = {"Unit_%s%d",       "UnitToolTipArea_%s%d", "UnitPicture_%s%d",
                                      "UnitLevel_1_%s%d", "UnitLevel_2_%s%d",     "UnitLevel_3_%s%d",
                                      "UnitName_%s%d",   "UnitAmount_%s%d",      "UnitMountedHero_%s%d"};
    for (int32_t n = 1; n <= kArmySlots; ++n)
        for (int32_t i = 0; i < 9; ++i)
        {
            cString name;
            name.Format(armyNames[i], "", n);
            m_ArmySlots[n - 1][i] = find(name);
        }
    for (int32_t k = 1; k <= kSpecialSlots; ++k)
    {
        for (int32_t i = 0; i < 9; ++i)
        {
            cString name;
            name.Format(armyNames[i], "Special_", k);
            m_SpecialSlotWidgets[k - 1][i] = find(name);
        }
        // A special slot stands for a single unit, so the amount and mounted hero widgets that
        // come with the shared layout are hidden.
        ShowWidgetPtr(m_SpecialSlotWidgets[k - 1][7], false);
        ShowWidgetPtr(m_SpecialSlotWidgets[k - 1][8], false);
    }
    for (int32_t i = 1; i <= kCrewSeats; ++i)
        m_CrewSeats[i - 1] = find(ManagementNumbered("FocusedMount_%d", i));
}

void cManagementDialog::BuildStatRows()
{
    // The bars stand in two columns, at x 705 and 885, and their order here is the row index that
    // GetStatRow takes.
    const int32_t points[kStatRows][2] = {{705, 377}, {705, 393}, {885, 377}, {705, 433},
                                          {705, 449}, {885, 433}, {885, 449}};
    for (const auto& point : points)
    {
        sStatRow row;
        row.X = point[0];
        row.Y = point[1];
        row.Height = 10;
        // The row is copied into the vector with its raw pointers. The vector's copy is the one
        // whose bars the destructor deletes, so a row must not be duplicated or erased without
        // minding that.
        row.Main = new cHPBar2d(80.0f, 10.0f, kStatGreen, 1.0f, 1.0f);
        // Centres the bar in a ten pixel line: height 10 adds nothing, while a height of 6 would
        // move it down by 2.
        row.Main->SetPosition(float(row.X), float(row.Y + (10 - row.Height) / 2));
        row.Main->SetDirection(cHPBar2d::kFromLeft);
        row.Change = new cHPBar2d(80.0f, 10.0f, kStatGreen, 1.0f, 1.0f);
        row.Change->SetDirection(cHPBar2d::kFromLeft);
        row.Visible = true;
        row.Exponent = 1.0f;
        m_StatRows.push_back(row);
    }
}

// Show is called only when the state really changes, and a null widget is ignored, so refreshes
// can call this freely on the slot tables.
void cManagementDialog::ShowWidgetPtr(cVitrelWidget* widget, bool shown)
{
    if (widget != nullptr && widget->IsVisible() != shown)
        widget->Show(shown);
}

// Accepts a plain label or a text button, whose inner label is then changed. A null widget or one
// of another type is left untouched.
void cManagementDialog::SetWidgetText(cVitrelWidget* widget, const cString& text) const
{
    if (auto* label = dynamic_cast<cVitrelText*>(widget))
        label->SetText(cWString(text.GetText()));
    else if (auto* button = dynamic_cast<cVitrelTextButton*>(widget))
        button->GetTextWidget().SetText(cWString(text.GetText()));
}

void cManagementDialog::SetToolTip(cVitrelWidget* widget, const cString& text) const
{
    if (widget != nullptr && widget->GetToolTip() != nullptr)
        widget->GetToolTip()->SetItemString(text, true);
}

void cManagementDialog::SetImagePicture(const char* widget, const cString& picture) const
{
    cVitrelScreen* screen = GetScreen();
    if (auto* image = dynamic_cast<cVitrelImage*>(screen != nullptr ? screen->FindWidget(cString(widget)) : nullptr))
        image->SetImageName(picture);
}

// The shown list goes before the pool because it holds plain pointers to records that the pool
// owns.
void cManagementDialog::ClearLists()
{
    m_Shown.clear();
    m_Pool.clear();
    DeleteGroups();
}

// The groups are the lists only: their units belong to the world.
void cManagementDialog::DeleteGroups() { m_Groups.clear(); }

// Flattens the groups in order, units within a group staying together. The result is a snapshot of
// pointers, so later changes to the groups do not reach it.
std::vector<cEntity*> cManagementDialog::GetArmy() const
{
    std::vector<cEntity*> army;
    for (const auto& group : m_Groups)
        army.insert(army.end(), group->begin(), group->end());
    return army;
}

void cManagementDialog::OnActivate()
{
    // Cleared on entry, so the flag is true only after an activation that started the mission by
    // itself.
    m_AutoStart = false;
    cQVGame* game = cQVGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    // A null world never matches, so without a world the screen is filled again on each
    // activation.
    if (world != nullptr && m_FilledWorld.Get() == world)
    {
        // Back from a window over the screen: the lists stay, their pictures come back.
        for (const auto& record : m_Pool)
            if (cManagementBase* management = ManagementOf(record->Template))
                management->LoadImages();
        // One unit per group is asked for its template's pictures, and the empty check keeps index
        // 0 valid.
        for (const auto& group : m_Groups)
            if (!group->empty())
                if (cManagementBase* management = ManagementOf((*group)[0]->GetEntityBase()))
                    management->LoadImages();
        KeepDrawListener();
        return;
    }
    // Noted before the branches, so a world whose mission starts by itself also counts as filled
    // and a second activation does not create the survivors again.
    m_FilledWorld = world;
    cGameMode* mode = GetCurrentGameMode();
    if (mode != nullptr && mode->GetDororizire())
    {
        // The player does not manage this army: the survivors fight it.
        DeleteGroups();
        // The survivors share one group, whatever their templates, since this path returns before
        // the grids are prepared.
        m_Groups.push_back(std::make_unique<tGroup>());
        for (int32_t i = 0; i < mode->GetSurvivorUnitCount(); ++i)
        {
            cEntity* unit = mode->GetSurvivorUnit(i)->CreateEntity();
            if (unit == nullptr)
                continue;
            // An entity of another type cannot join the army. It was created just above and
            // nothing here keeps it, so it is deleted at once.
            if (dynamic_cast<cActorEntity*>(unit) != nullptr)
                m_Groups[0]->push_back(unit);
            else
                unit->Delete();
        }
        // Set ahead of OnStart so that GetAutoStart already answers true while the start runs.
        m_AutoStart = true;
        OnStart();
        return;
    }
    if (mode != nullptr)
    {
        // Done before ReadMissionUnits below, which draws on the game mode's memory.
        mode->MoveRemainingXPUnitsToSurvivors();
        ShowWidget("Default", true);
        ShowWidget("Start", true);
        ShowWidget("Back", true);
        ShowWidget("Done", false);
        ShowWidget("Cancel", false);
        m_Side = mode->GetSide();
        // Single player begins from zero points. The other branch leaves m_InitialMP alone, so a
        // value given through SetInitialPoints carries over.
        m_InitialMP = 0;
    }
    else
    {
        ShowWidget("Default", false);
        ShowWidget("Start", false);
        ShowWidget("Back", false);
        ShowWidget("Done", true);
        ShowWidget("Cancel", true);
        // The multiplayer side comes with the player's client information; without a session: undefined.
        m_Side = MultiplayerSide();
    }
    SetImagePicture("Background", cString(GetSideName(m_Side)));
    // The balance is reset before the mission's units are read, so points left from an earlier
    // world do not carry over.
    m_CurrentMP = m_InitialMP;
    ReadMissionUnits();
    // Only over the screen itself: a mission that started by itself plays its own music.
    if (mode != nullptr && IsShown())
        GetGameSound()->SetMusicState(kMusicStateManagement);
    // The notice is skipped when the message window is already active, so it does not replace a
    // message the player has yet to read.
    if (IsShown() && m_NewUnitNames.GetCount() > 0)
    {
        cVitrelScreen* window = FindScreen("MessageWindow");
        if (window != nullptr && !window->IsActive())
            ShowMessage(kNewUnitsText);
    }
    // Kept after ReadMissionUnits, which has taken what it needs from the mode's memory by then.
    if (mode != nullptr)
        mode->ClearLastManagementUnits();
    const cString sidePicture(GetSideName(m_Side));
    cVitrelScreen* screen = GetScreen();
    // Indices 4 to 12 are the nine level icons of a pool slot; in the army and special slots below
    // they are 3 to 5. They show the side's picture, so this waits until m_Side is known.
    for (int32_t n = 0; screen != nullptr && n < kPoolSlots; ++n)
        for (int32_t i = 4; i < 13; ++i)
            if (auto* image = dynamic_cast<cVitrelImage*>(m_PoolSlots[n][i]))
                image->SetImageName(sidePicture);
    for (int32_t n = 0; n < kArmySlots; ++n)
        for (int32_t i = 3; i < 6; ++i)
            if (auto* image = dynamic_cast<cVitrelImage*>(m_ArmySlots[n][i]))
                image->SetImageName(sidePicture);
    for (int32_t k = 0; k < kSpecialSlots; ++k)
        for (int32_t i = 3; i < 6; ++i)
            if (auto* image = dynamic_cast<cVitrelImage*>(m_SpecialSlotWidgets[k][i]))
                image->SetImageName(sidePicture);
    m_FrameFlag = 0;
    // The special units' heading belongs to single player and the chat widgets to multiplayer, so
    // they are switched in opposite directions.
    const bool single = mode != nullptr;
    ShowWidget("SpecialUnitsText", single);
    for (const char* chat : {"Messages", "MessageLine", "MessageInput", "MessagesToTeamMates", "MessagesToAll"})
        ShowWidget(chat, !single);
    KeepDrawListener();
}

// One listener, kept across activations: a new one each time would draw the bars once more per visit.
void cManagementDialog::KeepDrawListener()
{
    cVitrelScreen* screen = GetScreen();
    cVitrelWidget* scene = screen != nullptr ? screen->FindWidget(cString("MainScene2d")) : nullptr;
    // The listener stays on the scene when the screen is left, so counting the existing ones makes
    // repeated calls harmless.
    if (scene == nullptr || GetDrawListenerCount() > 0)
        return;
    scene->GetEvents().AddListener(kSceneAboutToRender, cEventListener::kAnySubId,
                                   new cEvent::cCallBackVoid(this, cEvent::Function<&cManagementDialog::OnDrawScene>()));
}

int32_t cManagementDialog::GetDrawListenerCount() const
{
    cVitrelScreen* screen = GetScreen();
    cVitrelWidget* scene = screen != nullptr ? screen->FindWidget(cString("MainScene2d")) : nullptr;
    if (scene == nullptr)
        return 0;
    int32_t count = 0;
    cEventListenerList& events = scene->GetEvents();
    for (int32_t i = 0; i < events.GetCount(); ++i)
    {
        cEventListener* listener = events.GetAt(i);
        // Other objects may listen on the same scene, so an entry counts only if it is not marked
        // removed, has the draw event's id and calls back to this dialog.
        if (listener != nullptr && !listener->IsRemoved() && listener->GetEventId() == kSceneAboutToRender &&
            listener->GetCallback() != nullptr && listener->GetCallback()->GetTarget() == this)
            ++count;
    }
    return count;
}

void cManagementDialog::OnDrawScene()
{
    // The listener outlives a visit to the screen, so this check keeps the bars from being drawn
    // while the dialog is hidden.
    if (IsShown())
        DrawStatBars();
}

void cManagementDialog::OnLeave()
{
    // Goes through the whole current holder rather than m_Pool, so templates that are in the army
    // or special slots but not in the pool are unloaded too. OnActivate loads the pictures again
    // on a return.
    if (cBaseHolder* holder = cBaseHolder::GetCurrent())
        for (auto held = holder->GetIterator(); held->NextEntry();)
            if (cManagementBase* management = ManagementOf(*held->EntryValue()))
                management->UnloadImages();
    // The amount windows belong to a transfer on this screen and would otherwise stay open after
    // it.
    HideScreen("MultiTransferWindow");
    HideScreen("MultiMountWindow");
    // The mission begins, or the menus come back: neither keeps the last mission's selection and messages.
    cUserInterface* root = FindUserInterface();
    if (cIngameUI* ingame = root != nullptr ? root->GetInGameUI() : nullptr)
        ingame->Reset();
}

// The filter travels as an unsigned handler value. kFilterAll, -1, arrives as 0xFFFFFFFF and the
// cast turns it back into -1.
void cManagementDialog::OnFilter(uint32_t value) { SetFilter(int32_t(value)); }

void cManagementDialog::OnPoolScroll()
{
    auto* scroll = dynamic_cast<cVitrelScrollBar*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("AvailableUnitsScrollBar")) : nullptr);
    if (scroll == nullptr)
        return;
    // Adding a half before the cut rounds to the nearest row: 1.6 becomes 2.1 and then 2, while
    // 1.4 becomes 1.9 and then 1.
    const int32_t row = int32_t(scroll->GetValue() + 0.5f);
    // The bar can report many values within one row while it is dragged; the grid is rebuilt only
    // when the whole row number differs.
    if (row != m_FirstRow)
    {
        m_FirstRow = row;
        RefreshPoolGrid();
    }
}

void cManagementDialog::OnArmyScroll()
{
    auto* scroll = dynamic_cast<cVitrelScrollBar*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("UnitsScrollBar")) : nullptr);
    if (scroll == nullptr)
        return;
    const int32_t row = int32_t(scroll->GetValue() + 0.5f);
    // The row is stored before the refresh, so that the grid is rebuilt from the new position.
    if (row != m_FirstArmyRow)
    {
        m_FirstArmyRow = row;
        RefreshArmyGrid();
    }
}

void cManagementDialog::ShowMessage(const char* text)
{
    cVitrelScreen* window = FindScreen("MessageWindow");
    if (window == nullptr)
        return;
    // Text and buttons are set before the window is activated, so it does not open with an earlier
    // message. If the registry has no message window, the screen is still activated with its
    // contents unchanged.
    if (cMessageWindow* message = ManagementMessageWindow())
    {
        message->SetButtons(kMessageButtonsOk);
        message->SetText(cString(text));
    }
    window->ActivateScreen();
}
