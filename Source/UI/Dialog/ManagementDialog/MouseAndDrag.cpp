// The army screen's mouse: a click focuses a slot's unit and shows it on the card, a double click buys, sells
// or takes a crewman out, a press held longer than 200 ms drags into the army, onto the focused vehicle's
// seats or back to the pool; several units of a kind go through an amount window.
#include <algorithm>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Interface/VitrelImage.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Management.h"
#include "Source/UI/Dialog/DialogQuestion.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"

namespace
{
// The same category that ReadGameModeMemory keeps out of the pool; here it keeps heroes from being
// sold.
constexpr int32_t kDragHeroCategory = 90;
constexpr double kPointsFlashSeconds = 2.0;
// Two seconds of quarter-second steps give eight phases, alternately hidden and shown.
constexpr double kPointsBlinkSeconds = 0.25;
// Null until SetDragSoundPlayer is called; until then drags are silent.
void (*g_DragSoundPlayer)(const cString&) = nullptr;

void PlayDragSound(const char* file)
{
    if (g_DragSoundPlayer != nullptr)
        g_DragSoundPlayer(cString(file));
}

bool DragIsHero(const cEntity* unit)
{
    auto* base = unit != nullptr ? dynamic_cast<const cQVEntityBase*>(unit->GetEntityBase()) : nullptr;
    return base != nullptr && base->GetCategory() == kDragHeroCategory;
}

// Null and units that are no vehicles give level 0, which is also the level under which soldiers
// are counted in the pool.
int32_t DragLevelOf(const cEntity* unit)
{
    auto* vehicle = dynamic_cast<const cVehicle*>(unit);
    return vehicle != nullptr ? vehicle->GetLevel() : 0;
}

bool DragIsSoldierTemplate(const cEntityBase* base) { return dynamic_cast<const cSoldierBase*>(base) != nullptr; }

// The menus' pointer, which carries the dragged unit's picture; null without the interface.
cPointer* ManagementDragPointer()
{
    cQVGame* game = cQVGame::FindInstance();
    auto* root = game != nullptr ? dynamic_cast<cUserInterface*>(game->GetUserInterface()) : nullptr;
    cScreenRegistry* registry = root != nullptr ? root->GetScreenRegistry() : nullptr;
    cPointerManager* pointers = registry != nullptr ? registry->GetPointerManager() : nullptr;
    return pointers != nullptr ? pointers->GetCurrentPointer() : nullptr;
}

const cManagementBase* DragManagementOf(const cEntityBase* base)
{
    return base != nullptr ? static_cast<const cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor()))
                           : nullptr;
}

const cMountPointBase* DragSeatsOf(const cEntityBase* base)
{
    return base != nullptr ? static_cast<const cMountPointBase*>(base->FindComponentBase(cMountPointBase::GetClassDescriptor()))
                           : nullptr;
}

// Without an input query both coordinates are -1, a point outside the army and card areas below.
void PointerAt(int32_t& x, int32_t& y)
{
    IInputQuery* input = GetInputQuery();
    x = input != nullptr ? int32_t(input->ScreenPosition().x) : -1;
    y = input != nullptr ? int32_t(input->ScreenPosition().y) : -1;
}

// The areas used for buying, seating and moving leave out their borders, while the two below that
// protect from selling include them. At x 700, y 505, on the line between card and army, a dragged
// army unit or crewman therefore just stays where it was.
bool InArmyArea(int32_t x, int32_t y) { return x > 610 && x < 970 && y > 505 && y < 720; }
bool InCardArea(int32_t x, int32_t y) { return x > 610 && x < 970 && y > 130 && y < 505; }
bool OnArmyAreaOrBorder(int32_t x, int32_t y) { return x >= 610 && x <= 970 && y >= 505 && y <= 720; }
bool OnCardAreaOrBorder(int32_t x, int32_t y) { return x >= 610 && x <= 970 && y >= 130 && y <= 505; }

// The vehicle's seats when more soldiers fit: the focused unit of Type 0 with a seat free.
// A slot is under the pointer when its area is: its first widget or the tooltip area laid over it.
bool SlotUnderPointer(cVitrelWidget* const* slot)
{
    return (slot[0] != nullptr && slot[0]->IsMouseOver()) || (slot[1] != nullptr && slot[1]->IsMouseOver());
}

// True when the focused unit has a free seat and its management type is normal. Null gives false,
// so callers can pass the focus as it stands.
bool FocusTakesSoldiers(cEntity* focused)
{
    cMountPoint* seats = focused != nullptr ? FindEntityComponent<cMountPoint>(focused) : nullptr;
    const cManagementBase* management = focused != nullptr ? DragManagementOf(focused->GetEntityBase()) : nullptr;
    return seats != nullptr && seats->CountFreePositions() > 0 && management != nullptr &&
           management->GetType() == kManagementNormal;
}

int32_t FreeSeatsOf(cEntity* focused)
{
    cMountPoint* seats = focused != nullptr ? FindEntityComponent<cMountPoint>(focused) : nullptr;
    return seats != nullptr ? seats->CountFreePositions() : 0;
}
} // namespace

void cManagementDialog::SetDragSoundPlayer(void (*play)(const cString&)) { g_DragSoundPlayer = play; }

uint64_t cManagementDialog::NowMs()
{
    // The added 1 keeps the result above zero, because a m_PressTime of 0 means that no button is
    // held. Time 0 gives 1, and 1.5 seconds give 1501.
    const double seconds = GetTimeManager()->GetTime(kAnimLogicDomain);
    return seconds > 0.0 ? uint64_t(seconds * 1000.0) + 1 : 1;
}

// While an amount window is open the drag behind it is still pending, so presses, releases and
// double clicks on the main screen are ignored. A missing or disabled screen blocks them too.
bool cManagementDialog::IsMouseBlocked() const
{
    for (const char* window : {"MultiTransferWindow", "MultiMountWindow"})
        if (cVitrelScreen* screen = FindScreen(window); screen != nullptr && screen->IsActive())
            return true;
    return GetScreen() == nullptr || GetScreen()->IsInputDisabled();
}

// The three fields belong together and are set as one. A null template means no focus; a template
// with a null unit means a pool or special slot is focused, not a unit of the army.
void cManagementDialog::SetFocus(cEntityBase* base, int32_t level, cEntity* unit)
{
    m_FocusedTemplate = base;
    m_FocusedLevel = level;
    m_FocusedUnit = unit;
}

void cManagementDialog::ClearFocus() { SetFocus(nullptr, 0, nullptr); }

// Clears what is being dragged but leaves m_DragKind as it is. The amount windows need these
// fields, so a drop that opens a window must not call this first.
void cManagementDialog::ForgetDrag()
{
    m_DraggedRecord = nullptr;
    m_DraggedSlot = -1;
    m_DraggedUnit = nullptr;
}

// Setting the start time again restarts a flash that is already running.
void cManagementDialog::FlashPoints()
{
    ++m_PointsFlashes;
    m_PointsFlashStart = GetTimeManager()->GetTime(kAnimLogicDomain);
}

void cManagementDialog::StepPointsFlash()
{
    cVitrelWidget* points = m_PointsWidget;
    // A negative start time means that no flash is running.
    if (points == nullptr || m_PointsFlashStart < 0.0)
        return;
    const double since = GetTimeManager()->GetTime(kAnimLogicDomain) - m_PointsFlashStart;
    // A negative span, when the clock has been set back, ends the flash too. The points are shown
    // again explicitly, as the last phase may have left them hidden.
    if (since >= kPointsFlashSeconds || since < 0.0)
    {
        m_PointsFlashStart = -1.0;
        ShowWidgetPtr(points, true);
        return;
    }
    // The first quarter second is hidden and the next shown: at 0.3 seconds the quotient 1.2
    // truncates to 1, which is odd, so the points are visible.
    ShowWidgetPtr(points, int64_t(since / kPointsBlinkSeconds) % 2 == 1);
}

cManagementDialog::sPoolRecord* cManagementDialog::GetHoveredPoolRecord() const
{
    for (int32_t i = 0; i < kPoolSlots; ++i)
    {
        // The grid has four slots in a row and scrolls by rows: with m_FirstRow 2, slot 3 shows
        // entry 11.
        const int32_t index = 4 * m_FirstRow + i;
        if (index >= GetShownCount())
            break;
        ++m_PoolScans;
        // Just the first widget of a slot counts as the record itself; the other two choose a
        // level and are handled in OnClick.
        if (m_PoolSlots[i][0] != nullptr && m_PoolSlots[i][0]->IsMouseOver())
            return m_Shown[size_t(index)];
    }
    return nullptr;
}

int32_t cManagementDialog::GetHoveredSpecialSlot() const
{
    // Locked, taken and absent slots do not answer, so clicking, buying and dragging need no state
    // check of their own.
    for (int32_t k = 0; k < kSpecialSlots; ++k)
        if (m_Special[k].State == kSpecialAvailable && SlotUnderPointer(m_SpecialSlotWidgets[k]))
            return k;
    return -1;
}

cEntity* cManagementDialog::GetHoveredArmyUnit() const
{
    for (int32_t i = 0; i < kArmySlots; ++i)
    {
        // Three slots in a row here: with m_FirstArmyRow 1, slot 2 shows group 5. The group is
        // represented by its first unit, which is the focused one if PlaceSelection has moved it
        // there.
        const int32_t index = 3 * m_FirstArmyRow + i;
        if (index >= GetGroupCount())
            break;
        if (SlotUnderPointer(m_ArmySlots[i]) && !m_Groups[size_t(index)]->empty())
            return (*m_Groups[size_t(index)])[0];
    }
    return nullptr;
}

// Begins what may become a click or a drag. A second press is ignored while the first is still
// open, so the button, time and position recorded belong to one press.
void cManagementDialog::RecordPress(bool left)
{
    if (IsDragging() || m_PressTime != 0 || IsMouseBlocked())
        return;
    m_PressTime = NowMs();
    PointerAt(m_PressX, m_PressY);
    m_PressLeft = left;
    ForgetDrag();
}

void cManagementDialog::OnLeftRelease()
{
    // A press made with the other button is not ended by this release.
    if (!m_PressLeft || IsMouseBlocked())
        return;
    // By now UpdateFrame has started a drag if the press was held long enough. If StartDrag found
    // nothing to drag, it has also cleared the press time, and the release does nothing.
    if (IsDragging())
        Drop();
    else if (m_PressTime != 0)
        OnClick();
}

// The middle button has no click of its own: a short press is simply forgotten. Its drags ask for
// an amount instead of moving one unit directly, see the tests of m_PressLeft in the drop methods.
void cManagementDialog::OnMiddleRelease()
{
    if (m_PressLeft || IsMouseBlocked())
        return;
    if (IsDragging())
        Drop();
    else
        m_PressTime = 0;
}

// The first hit wins, in the order army, special slots, pool records and level areas. Clicking
// what is already focused takes the focus away.
void cManagementDialog::OnClick()
{
    m_PressTime = 0;
    // The flag swallows this one click and is used up by it; UpdateFrame clears it as well if a
    // frame comes first.
    if (m_FrameFlag != 0)
    {
        m_FrameFlag = 0;
        return;
    }
    if (cEntity* unit = GetHoveredArmyUnit())
    {
        if (unit == m_FocusedUnit)
            ClearFocus();
        else
            SetFocus(unit->GetEntityBase(), DragLevelOf(unit), unit);
        return;
    }
    if (const int32_t k = GetHoveredSpecialSlot(); k >= 0)
    {
        // The unit must be null too: if an army unit of the same template has the focus, the click
        // moves the focus to the slot instead of clearing it.
        if (m_FocusedUnit == nullptr && m_FocusedTemplate == m_Special[k].Template)
            ClearFocus();
        else
            SetFocus(m_Special[k].Template, 0, nullptr);
        return;
    }
    if (sPoolRecord* record = GetHoveredPoolRecord())
    {
        if (m_FocusedUnit == nullptr && m_FocusedTemplate == record->Template)
            ClearFocus();
        else
            SetFocus(record->Template, std::max(0, record->SelectedLevel), nullptr);
        return;
    }
    // The second and third level areas of a pool slot choose another level of its record.
    for (int32_t i = 0; i < kPoolSlots; ++i)
    {
        const int32_t index = 4 * m_FirstRow + i;
        if (index >= GetShownCount())
            break;
        sPoolRecord& record = *m_Shown[size_t(index)];
        const int32_t selected = std::max(0, record.SelectedLevel);
        int32_t level = -1;
        // The two areas stand for the levels that are not selected. With level 0 selected and
        // counts 1, 0, 2 the first area skips the empty level 1 and chooses 2. With level 1
        // selected and counts 0, 3, 2 it skips level 0 and chooses 2 as well.
        if (m_PoolSlots[i][1] != nullptr && m_PoolSlots[i][1]->IsMouseOver())
            level = selected == 0 ? (record.Counts[1] > 0 ? 1 : 2) : (record.Counts[0] > 0 ? 0 : (selected == 1 ? 2 : 1));
        else if (m_PoolSlots[i][2] != nullptr && m_PoolSlots[i][2]->IsMouseOver())
            level = selected == 2 ? 1 : 2;
        if (level < 0)
            continue;
        record.SelectedLevel = level;
        SetFocus(record.Template, level, nullptr);
        // The areas mean different levels now that the selection has changed, so the slots are
        // redrawn.
        RefreshPoolGrid();
        return;
    }
}

void cManagementDialog::OnDoubleClick()
{
    if (IsDragging() || m_PressTime != 0 || IsMouseBlocked())
        return;
    // All four targets are read before anything changes, since the branches below rebuild the
    // grids under the pointer.
    sPoolRecord* record = GetHoveredPoolRecord();
    cEntity* armyUnit = GetHoveredArmyUnit();
    const int32_t special = GetHoveredSpecialSlot();
    cEntity* crew = GetHoveredCrewMember();
    if (armyUnit != nullptr)
    {
        // Heroes stay.
        if (!DragIsHero(armyUnit))
        {
            // The unit leaves the army before it is sold, and focus and card are cleared after it,
            // so that none of them goes on pointing to a sold unit.
            RemoveFromArmy(armyUnit);
            SellUnit(armyUnit);
            ClearFocus();
            ClearUnitCard();
            ShowPoints();
            RefreshPoolGrid();
            RefreshSpecialSlots();
            RefreshArmyGrid();
        }
    }
    else if (crew != nullptr)
    {
        // The man has to leave his seat before he can be put into the army or sold. A hero goes
        // into the army, as heroes are not sold.
        if (cMountPoint* seats = FindEntityComponent<cMountPoint>(m_FocusedUnit))
            seats->UnmountUnit(crew, true, false);
        if (DragIsHero(crew))
        {
            AddToArmy(crew);
            RefreshArmyGrid();
        }
        else
        {
            SellUnit(crew);
            RefreshPoolGrid();
            ShowPoints();
        }
        UpdateSeatIcons(m_FocusedTemplate, m_FocusedUnit);
    }
    else if (special >= 0 || record != nullptr)
    {
        cEntityBase* base = special >= 0 ? m_Special[special].Template : record->Template;
        // The price is checked before buying; too few points make the points display flash and
        // change nothing else.
        if (GetTemplateCost(base, true) > m_CurrentMP)
            FlashPoints();
        else
        {
            // BuyDraggedItem takes its item from the drag fields, so a double click fills them as
            // a drag would. They are cleared again at the end of this method.
            m_DragKind = special >= 0 ? kDragSpecial : kDragPool;
            m_DraggedSlot = special;
            m_DraggedRecord = special >= 0 ? nullptr : record;
            if (cEntity* unit = BuyDraggedItem())
            {
                AddToArmy(unit);
                ShowPoints();
                if (special >= 0)
                    RefreshSpecialSlots();
                else
                    RefreshPoolGrid();
                RefreshArmyGrid();
                SetFocus(unit->GetEntityBase(), DragLevelOf(unit), unit);
            }
        }
    }
    m_PressTime = 0;
    ForgetDrag();
}

// Picks up what is under the pointer with the same precedence as a double click: army, crew,
// special slot, pool. Nothing is bought or removed yet; that waits for the drop.
void cManagementDialog::StartDrag()
{
    sPoolRecord* record = GetHoveredPoolRecord();
    cEntity* armyUnit = GetHoveredArmyUnit();
    const int32_t special = GetHoveredSpecialSlot();
    cEntity* crew = GetHoveredCrewMember();
    cEntityBase* base = nullptr;
    if (armyUnit != nullptr)
    {
        m_DragKind = kDragArmy;
        m_DraggedUnit = armyUnit;
        base = armyUnit->GetEntityBase();
    }
    else if (crew != nullptr)
    {
        m_DragKind = kDragCrew;
        m_DraggedUnit = crew;
        base = crew->GetEntityBase();
    }
    else if (special >= 0 || record != nullptr)
    {
        cEntityBase* offered = special >= 0 ? m_Special[special].Template : record->Template;
        // What the player can't pay for is not picked up at all. The price is checked again when
        // the drop buys.
        if (GetTemplateCost(offered, true) > m_CurrentMP)
            FlashPoints();
        else
        {
            m_DragKind = special >= 0 ? kDragSpecial : kDragPool;
            m_DraggedSlot = special;
            m_DraggedRecord = special >= 0 ? nullptr : record;
            base = offered;
        }
    }
    // base is null when nothing was picked up, so neither the picture nor the sound appears then.
    if (const cManagementBase* management = base != nullptr ? DragManagementOf(base) : nullptr)
    {
        if (cPointer* pointer = ManagementDragPointer())
            pointer->AttachImage(cString(kManagementDragImage), management->GetPicture());
        PlayDragSound("Sounds/Interface/Drag&Drop-Drag.wav");
    }
    // Cleared even if nothing was picked up; otherwise UpdateFrame would try again every frame
    // until the button is released.
    m_PressTime = 0;
}

// Asks how many units to move. The drops pass sign -1 for buying and 1 for selling, and they leave
// the drag fields set while the window is open. If the window cannot be found, the transfer is
// answered at once with 0.
void cManagementDialog::OpenTransferWindow(cEntityBase* base, int32_t maximum, int32_t cost, int32_t sign)
{
    m_OfferedMaximum = maximum;
    if (auto* window = dynamic_cast<cMultiTransferWindow*>(FindManagementAmountWindow("MultiTransferWindow")))
        window->Open(this, base, maximum, cost, sign, m_CurrentMP);
    else
        MultiTransfer(0);
}

// Moves units the player already owns between army and seats, so no price is passed, unlike
// OpenTransferWindow.
void cManagementDialog::OpenMountWindow(cEntityBase* base, int32_t maximum)
{
    m_OfferedMaximum = maximum;
    if (auto* window = dynamic_cast<cMultiMountWindow*>(FindManagementAmountWindow("MultiMountWindow")))
        window->Open(this, base, maximum);
    else
        MultiTransfer(0);
}

// Buys from the pool into the army or straight onto the focused vehicle's seats. Each path ends in
// a direct purchase, an amount window or a forgotten drag.
void cManagementDialog::DropPoolRecord(int32_t x, int32_t y)
{
    sPoolRecord& record = *m_DraggedRecord;
    cEntityBase* base = record.Template;
    const int32_t cost = GetTemplateCost(base, true);
    const int32_t level = std::clamp(record.SelectedLevel, 0, 2);
    const int32_t count = record.Counts[level];
    if (InArmyArea(x, y))
    {
        // The window appears for the middle button, or for soldiers if at least two are in stock
        // and can be paid for. With 50 points and a price of 30 one soldier is bought without
        // asking.
        const bool window = !m_PressLeft || (DragIsSoldierTemplate(base) && count > 1 && m_CurrentMP >= 2 * cost);
        if (!window)
        {
            if (cEntity* unit = BuyDraggedItem())
            {
                AddToArmy(unit);
                ShowPoints();
                RefreshPoolGrid();
                RefreshArmyGrid();
                SetFocus(unit->GetEntityBase(), DragLevelOf(unit), unit);
            }
            ForgetDrag();
            return;
        }
        m_TransferKind = kPoolToArmy;
        // A template that costs nothing is bounded by its count alone.
        int32_t maximum = cost > 0 ? std::min(m_CurrentMP / cost, count) : count;
        bool crewShort = false;
        // A vehicle also needs its drivers and crew from the pool's default soldiers. The sum is
        // tested for being above zero because it is the divisor below: 7 soldiers and a crew of 3
        // allow 2 vehicles.
        if (const cMountPointBase* seats = DragSeatsOf(base); seats != nullptr && seats->GetNDrivers() + seats->GetNCrewMembers() > 0)
        {
            const int32_t soldiers = FindPoolRecord(GetDefaultSoldierTemplate());
            const int32_t have = soldiers >= 0 ? m_Pool[size_t(soldiers)]->Counts[0] : 0;
            const int32_t crews = have / (seats->GetNDrivers() + seats->GetNCrewMembers());
            // The message is for the case where points and stock would allow a vehicle but not a
            // single crew can be filled. If points or stock are what is missing, the drop just
            // ends.
            crewShort = crews < maximum && crews == 0;
            maximum = std::min(maximum, crews);
        }
        if (maximum <= 0)
        {
            if (crewShort)
                TellInMessageWindow("#iMANAGEMENT_NOTENOUGHRM#", kMessageButtonsOk);
            ForgetDrag();
            return;
        }
        OpenTransferWindow(base, maximum, cost, -1);
        return;
    }
    if (InCardArea(x, y) && m_FocusedUnit != nullptr && FocusTakesSoldiers(m_FocusedUnit) && DragIsSoldierTemplate(base))
    {
        const int32_t free = FreeSeatsOf(m_FocusedUnit);
        const bool window = !m_PressLeft || (count > 1 && m_CurrentMP >= 2 * cost && free > 1);
        // The card is switched to the page with the seats before the purchase, so it is in view
        // whether one man is seated or the window opens.
        HideCardPages();
        ShowMountedPage(m_CardTemplate, m_CardUnit);
        if (!window)
        {
            if (cEntity* unit = BuyDraggedItem(); unit != nullptr && FreeSeatsOf(m_FocusedUnit) > 0)
            {
                SeatAtOnce(unit, m_FocusedUnit);
                UpdateSeatIcons(m_FocusedTemplate, m_FocusedUnit);
                ShowPoints();
                RefreshPoolGrid();
            }
            ForgetDrag();
            return;
        }
        m_TransferKind = kPoolToCrew;
        // Bounded by points, stock and seats: 100 points at 20 each, 8 in the pool and 3 free
        // seats allow 3.
        const int32_t maximum = std::min({cost > 0 ? m_CurrentMP / cost : count, count, free});
        if (maximum <= 0)
        {
            ForgetDrag();
            return;
        }
        OpenTransferWindow(base, maximum, cost, -1);
        return;
    }
    ForgetDrag();
}

// Seats an army unit in the focused vehicle, leaves it in place, or sells it when it is dropped
// outside both areas.
void cManagementDialog::DropArmyUnit(int32_t x, int32_t y)
{
    cEntity* unit = m_DraggedUnit;
    cEntityBase* base = unit->GetEntityBase();
    int32_t same = 0;
    // Counts the units of this template in the whole army, including the dragged one; the count
    // becomes the maximum offered in the windows.
    for (cEntity* member : GetArmy())
        same += member->GetEntityBase() == base ? 1 : 0;
    if (InCardArea(x, y))
    {
        if (m_FocusedUnit == nullptr || !FocusTakesSoldiers(m_FocusedUnit) || dynamic_cast<cSoldier*>(unit) == nullptr)
        {
            ForgetDrag();
            return;
        }
        // No more can be offered than there are free seats: 5 soldiers in the army and 2 seats
        // give 2.
        same = std::min(same, FreeSeatsOf(m_FocusedUnit));
        if (same > 1 || !m_PressLeft)
        {
            m_TransferKind = kArmyToCrew;
            if (same > 0)
                OpenMountWindow(base, same);
            else
                ForgetDrag();
            return;
        }
        if (FreeSeatsOf(m_FocusedUnit) > 0)
        {
            // The man is seated and then taken off the army's list, so he is not shown in both
            // places. No points change hands.
            SeatAtOnce(unit, m_FocusedUnit);
            RemoveFromArmy(unit);
            UpdateSeatIcons(m_FocusedTemplate, m_FocusedUnit);
            RefreshArmyGrid();
            HideCardPages();
            ShowMountedPage(m_CardTemplate, m_CardUnit);
        }
        ForgetDrag();
        return;
    }
    // Dropping a unit back where it came from is no sale, and a hero cannot be sold wherever he is
    // dropped.
    if (OnArmyAreaOrBorder(x, y) || DragIsHero(unit))
    {
        ForgetDrag();
        return;
    }
    // Vehicles dragged with the left button are sold one at a time, even if there are several of a
    // kind; the middle button asks for an amount for any kind.
    if ((DragIsSoldierTemplate(base) && same > 1) || !m_PressLeft)
    {
        m_TransferKind = kArmyToPool;
        if (same > 0)
            OpenTransferWindow(base, same, GetTemplateCost(base, true), 1);
        else
            ForgetDrag();
        return;
    }
    // Noted before the sale, while the unit can still be compared with the one on the card. Focus
    // and card are cleared just in that case, so selling another unit leaves them alone.
    const bool carded = unit == m_CardUnit;
    RemoveFromArmy(unit);
    SellUnit(unit);
    if (carded)
    {
        ClearFocus();
        ClearUnitCard();
    }
    ShowPoints();
    RefreshPoolGrid();
    RefreshSpecialSlots();
    RefreshArmyGrid();
    ForgetDrag();
}

// The counterpart of DropArmyUnit for men on the focused vehicle's seats: into the army without
// cost, back to the pool as a sale, or nothing when dropped on the card again.
void cManagementDialog::DropCrewMember(int32_t x, int32_t y)
{
    cEntity* crew = m_DraggedUnit;
    cEntityBase* base = crew->GetEntityBase();
    int32_t same = 0;
    // Counts the seated men of the same template. A seat whose reference no longer gives an entity
    // is passed over.
    if (cMountPoint* seats = m_FocusedUnit != nullptr ? FindEntityComponent<cMountPoint>(m_FocusedUnit) : nullptr)
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
                same += seated->GetEntityBaseName() == base->GetStringID() ? 1 : 0;
    cMountPoint* seats = m_FocusedUnit != nullptr ? FindEntityComponent<cMountPoint>(m_FocusedUnit) : nullptr;
    // Unlike in DropArmyUnit, several of a kind are enough to open the window, whatever the
    // template is.
    const bool window = same > 1 || !m_PressLeft;
    if (InArmyArea(x, y))
    {
        if (window)
        {
            m_TransferKind = kCrewToArmy;
            if (same > 0)
                OpenMountWindow(base, same);
            else
                ForgetDrag();
            return;
        }
        if (seats != nullptr)
            seats->UnmountUnit(crew, true, false);
        AddToArmy(crew);
        UpdateSeatIcons(m_FocusedTemplate, m_FocusedUnit);
        RefreshArmyGrid();
        ForgetDrag();
        return;
    }
    if (OnCardAreaOrBorder(x, y) || DragIsHero(crew))
    {
        ForgetDrag();
        return;
    }
    if (window)
    {
        m_TransferKind = kCrewToPool;
        if (same > 0)
            OpenTransferWindow(base, same, GetTemplateCost(base, true), 1);
        else
            ForgetDrag();
        return;
    }
    // Freed from the seat first, so that the vehicle does not keep a man who has been sold.
    if (seats != nullptr)
        seats->UnmountUnit(crew, true, false);
    SellUnit(crew);
    ShowPoints();
    RefreshPoolGrid();
    UpdateSeatIcons(m_FocusedTemplate, m_FocusedUnit);
    ForgetDrag();
}

// Ends a drag with either button. The picture is taken off the pointer first, whatever the drop
// turns out to do. Pool, army and crew drops leave clearing the drag to the method they call,
// because an amount window may still need it.
void cManagementDialog::Drop()
{
    if (cPointer* pointer = ManagementDragPointer())
        pointer->DetachImage();
    PlayDragSound("Sounds/Interface/Drag&Drop-Drop.wav");
    int32_t x = 0;
    int32_t y = 0;
    PointerAt(x, y);
    switch (m_DragKind)
    {
    case kDragPool:
        // Army and card lie in the same column, so x is checked here and y decides between them in
        // DropPoolRecord.
        if (m_DraggedRecord != nullptr && x > 610 && x < 970)
            DropPoolRecord(x, y);
        else
            ForgetDrag();
        break;
    case kDragSpecial:
        // A special unit can be dropped on the army area and nowhere else. The drag is cleared
        // after the purchase, because BuyDraggedItem still needs it.
        if (InArmyArea(x, y))
            if (cEntity* unit = BuyDraggedItem())
            {
                AddToArmy(unit);
                ShowPoints();
                RefreshSpecialSlots();
                RefreshArmyGrid();
            }
        ForgetDrag();
        break;
    case kDragArmy:
        if (m_DraggedUnit != nullptr)
            DropArmyUnit(x, y);
        else
            ForgetDrag();
        break;
    case kDragCrew:
        if (m_DraggedUnit != nullptr)
            DropCrewMember(x, y);
        else
            ForgetDrag();
        break;
    default:
        ForgetDrag();
        break;
    }
}

// Puts the selection frame on the slot that shows the focus, searching the army first, then the
// special slots, then the visible part of the pool.
void cManagementDialog::PlaceSelection()
{
    auto* selection = dynamic_cast<cVitrelImage*>(m_SelectionWidget);
    if (selection == nullptr)
        return;
    cVitrelWidget* slot = nullptr;
    // Set once the focused unit is found in the army, even if its row is scrolled out of view. The
    // frame is then hidden instead of jumping to a pool slot with the same template.
    bool searched = false;
    for (size_t g = 0; g < m_Groups.size() && !searched; ++g)
    {
        tGroup& group = *m_Groups[g];
        auto at = std::find(group.begin(), group.end(), m_FocusedUnit);
        if (m_FocusedUnit == nullptr || at == group.end())
            continue;
        // The focused unit goes first in its group.
        std::iter_swap(group.begin(), at);
        searched = true;
        // Group 7 with m_FirstArmyRow 1 lies in slot 4; a negative result or one past the last
        // slot is out of view.
        const int32_t row = int32_t(g) - 3 * m_FirstArmyRow;
        if (row >= 0 && row < kArmySlots)
            slot = m_ArmySlots[row][0];
    }
    for (int32_t k = 0; k < kSpecialSlots && !searched && slot == nullptr; ++k)
        if (m_Special[k].Template == m_FocusedTemplate)
            slot = m_SpecialSlotWidgets[k][0];
    for (int32_t i = 0; i < kPoolSlots && !searched && slot == nullptr; ++i)
    {
        const int32_t index = 4 * m_FirstRow + i;
        if (index >= GetShownCount())
            break;
        if (m_Shown[size_t(index)]->Template == m_FocusedTemplate)
            slot = m_PoolSlots[i][0];
    }
    ShowWidgetPtr(selection, slot != nullptr);
    if (slot == nullptr)
        return;
    // An image is framed at its picture's position, which can differ from the widget's own corner;
    // other widgets fall back to left and top.
    auto* picture = dynamic_cast<cVitrelImage*>(slot);
    const float x = picture != nullptr ? picture->GetImagePos().x : slot->GetLeft();
    const float y = picture != nullptr ? picture->GetImagePos().y : slot->GetTop();
    selection->SetWidgetPos(x + 1.0f, y - 1.0f);
}

void cManagementDialog::UpdateFrame()
{
    // The screen's hint, once, in a single player's game.
    if (cGameMode* mode = GetCurrentGameMode())
        if (cAutoHints* hints = mode->GetAutoHints())
        {
            static const cString kManagementHint("Management");
            hints->ShowHint(kManagementHint, false);
        }
    // Drops a press that is still pending, so that it cannot grow into a drag in this frame.
    if (m_FrameFlag != 0)
    {
        m_PressTime = 0;
        m_FrameFlag = 0;
    }
    // Checked every frame, so a drag starts while the button is still held and without the mouse
    // having to move.
    if (m_PressTime != 0 && NowMs() - m_PressTime > kDragDelayMs)
        StartDrag();
    // A focus outranks hovering: the card stays with the focused unit wherever the pointer goes.
    if (m_FocusedTemplate != nullptr)
    {
        ShowUnitCard(m_FocusedTemplate, m_FocusedLevel, m_FocusedUnit, true);
        PlaceSelection();
    }
    else
    {
        cEntityBase* base = nullptr;
        int32_t level = 0;
        cEntity* unit = nullptr;
        if (sPoolRecord* record = GetHoveredPoolRecord())
        {
            base = record->Template;
            level = std::max(0, record->SelectedLevel);
        }
        else if (const int32_t k = GetHoveredSpecialSlot(); k >= 0)
            base = m_Special[k].Template;
        else if ((unit = GetHoveredArmyUnit()) != nullptr)
        {
            base = unit->GetEntityBase();
            level = DragLevelOf(unit);
        }
        // With nothing under the pointer the card keeps showing what it showed last.
        if (base != nullptr)
            ShowUnitCard(base, level, unit, false);
        ShowWidgetPtr(m_SelectionWidget, false);
    }
    UpdateCloneButton();
    StepPointsFlash();
}

// Shows the clone button while the pool and the points could supply a second unit like the focused
// one, with the same level and the same crew.
void cManagementDialog::UpdateCloneButton()
{
    cVitrelWidget* clone = m_CloneWidget;
    if (clone == nullptr)
        return;
    bool shown = m_FocusedUnit != nullptr && m_FocusedTemplate != nullptr;
    if (shown)
    {
        const int32_t level = std::clamp(DragLevelOf(m_FocusedUnit), 0, 2);
        const int32_t record = FindPoolRecord(m_FocusedTemplate);
        shown = record >= 0 && m_Pool[size_t(record)]->Counts[level] > 0;
        // The price is the unit alone plus each seated man: 100 for the vehicle and two men at 10
        // make 120, which must not exceed m_CurrentMP.
        int32_t cost = GetTemplateCost(m_FocusedTemplate, false);
        // Each crew template's seated count against the pool's level-0 count; no list made (a frame's check).
        if (cMountPoint* seats = FindEntityComponent<cMountPoint>(m_FocusedUnit))
            for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            {
                auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get());
                if (seated == nullptr)
                    continue;
                cost += GetTemplateCost(seated->GetEntityBase(), true);
                // With three men of one template seated, each of them counts 3 here, and the pool
                // must hold at least 3. Repeating the count gives the same answer, so duplicates
                // do no harm.
                int32_t needed = 0;
                for (int32_t j = 0; j < seats->GetMountedCount(); ++j)
                    if (auto* other = dynamic_cast<cEntity*>(seats->GetMountedRecord(j)->GetSoldierRef().Get()))
                        needed += other->GetEntityBase() == seated->GetEntityBase() ? 1 : 0;
                const int32_t from = FindPoolRecord(seated->GetEntityBase());
                shown = shown && from >= 0 && m_Pool[size_t(from)]->Counts[0] >= needed;
            }
        shown = shown && cost <= m_CurrentMP;
    }
    ShowWidgetPtr(clone, shown);
}
