// The army screen's transfers and commands: buying the dragged item, selling a unit back, several units at
// once between the pool, the army and the focused vehicle's seats (MultiTransfer), Clear, Default and Clone,
// and the designers' shortcuts.
#include <algorithm>
#include <cstdio>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/FileSystem.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/UI/Dialog/DialogQuestion.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"

namespace
{
// Moves units between the pool, the special slots, the army groups and the focused vehicle's
// seats, keeping m_CurrentMP in step with each purchase and sale. MultiTransfer repeats one kind
// of move using BuyDraggedItem, SellUnit, SeatAtOnce and RemoveFromArmy, and refreshes the display
// once at the end. A unit has to be taken out of its group or seat before SellUnit deletes it.
// Clear and Default act only after a confirmed question, and SaveDefaultArmy writes the present
// army into the level description.
constexpr int32_t kTransferHeroCategory = 90;

int32_t TransferLevelOf(const cEntity* unit)
{
    auto* vehicle = dynamic_cast<const cVehicle*>(unit);
    return vehicle != nullptr ? vehicle->GetLevel() : 0;
}

// Heroes are recognised by their template's category number. SellUnit relies on this to keep them
// when their vehicle is sold.
bool TransferIsHero(const cEntity* unit)
{
    auto* base = unit != nullptr ? dynamic_cast<const cQVEntityBase*>(unit->GetEntityBase()) : nullptr;
    return base != nullptr && base->GetCategory() == kTransferHeroCategory;
}

// The seated units in mount order.
std::vector<cEntity*> TransferSeated(cEntity* unit)
{
    std::vector<cEntity*> seated;
    cMountPoint* seats = unit != nullptr ? FindEntityComponent<cMountPoint>(unit) : nullptr;
    if (seats == nullptr)
        return seated;
    for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
        if (auto* soldier = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
            seated.push_back(soldier);
    return seated;
}

// Also false for a null unit or one without seats, so callers can pass m_FocusedUnit unchecked.
bool TransferHasFreeSeat(cEntity* unit)
{
    cMountPoint* seats = unit != nullptr ? FindEntityComponent<cMountPoint>(unit) : nullptr;
    return seats != nullptr && seats->CountFreePositions() > 0;
}

// The order out of the vehicle, carried out at once: the screen's world does not play, so an order waiting
// for the next step would leave the seat taken.
void TransferUnmountAtOnce(cEntity* soldier, cEntity* vehicle)
{
    cMountPoint* seats = vehicle != nullptr ? FindEntityComponent<cMountPoint>(vehicle) : nullptr;
    if (seats != nullptr && soldier != nullptr)
        seats->UnmountUnit(soldier, true, false);
}

// Matches by template name rather than by pointer and returns the first in mount order, or null
// when none matches or base is null.
cEntity* TransferFirstSeatedOf(cEntity* vehicle, const cEntityBase* base)
{
    for (cEntity* seated : TransferSeated(vehicle))
        if (base != nullptr && seated->GetEntityBaseName() == base->GetStringID())
            return seated;
    return nullptr;
}
} // namespace

void cManagementDialog::SeatAtOnce(cEntity* soldier, cEntity* vehicle)
{
    cMountPoint* seats = vehicle != nullptr ? FindEntityComponent<cMountPoint>(vehicle) : nullptr;
    if (seats == nullptr || soldier == nullptr)
        return;
    // The mounted count shows whether MountUnit really seated the soldier. If it has not changed,
    // the order to mount is given and carried out at once instead.
    const int32_t before = seats->GetMountedCount();
    seats->MountUnit(soldier, -1, true);
    if (seats->GetMountedCount() == before)
        OrderToMountAtOnce(*soldier, *vehicle);
    // The soldier takes on the vehicle's visibility, so the crew of a hidden vehicle does not stay
    // in view.
    soldier->SetVisible(vehicle->IsVisible());
}

// Buys one unit of whatever is being dragged and returns it, not yet in any group or seat; placing
// it is up to the caller. Null means nothing was bought, and then the points, the pool and the
// slots are unchanged.
cEntity* cManagementDialog::BuyDraggedItem()
{
    cEntityBase* base = nullptr;
    if (m_DragKind == kDragPool && m_DraggedRecord != nullptr)
        base = m_DraggedRecord->Template;
    else if (m_DragKind == kDragSpecial && m_DraggedSlot >= 0 && m_DraggedSlot < kSpecialSlots)
        base = m_Special[m_DraggedSlot].Template;
    if (base == nullptr)
        return nullptr;
    // The check uses the price with the flag set, while the charge below is added up from the unit
    // and the crew it actually received.
    if (m_CurrentMP < GetTemplateCost(base, true))
    {
        FlashPoints();
        return nullptr;
    }
    cEntity* unit = CreateArmyUnit(base, true, true);
    if (unit == nullptr)
        return nullptr;
    if (m_DragKind == kDragSpecial)
        m_Special[m_DraggedSlot].State = kSpecialTaken;
    else
    {
        sPoolRecord& record = *m_DraggedRecord;
        // The level indexes Counts, which has the three entries 0 to 2, so it is clamped first.
        const int32_t level = std::clamp(record.SelectedLevel, 0, 2);
        if (level != 0)
            if (auto* vehicle = dynamic_cast<cVehicle*>(unit))
                vehicle->SetLevel(level);
        TakeFromRecord(record, level, 1);
        // The record goes with its last unit (and the focus on it): it is no longer dragged then.
        if (record.Counts[0] == 0 && record.Counts[1] == 0 && record.Counts[2] == 0)
        {
            // Cleared before the record is removed, so nothing keeps pointing at it. In a
            // MultiTransfer the following passes then find no template and buy nothing, which ends
            // the purchase when the pool runs out. The local record reference must not be used
            // after this.
            m_DraggedRecord = nullptr;
            RemoveRecord(&record);
        }
    }
    // A vehicle priced 300 without its crew and carrying two soldiers at 20 each costs 300 + 20 +
    // 20 = 340.
    int32_t cost = GetTemplateCost(base, false);
    for (cEntity* seated : TransferSeated(unit))
        cost += GetTemplateCost(seated->GetEntityBase(), true);
    m_CurrentMP -= cost;
    return unit;
}

// Returns a unit to where it came from, refunds it and deletes it. The army groups are not touched
// here, so callers first take the unit out of its group, or out of its seat. A null unit is
// ignored.
void cManagementDialog::SellUnit(cEntity* unit)
{
    if (unit == nullptr)
        return;
    cEntityBase* base = unit->GetEntityBase();
    bool special = false;
    // A special unit reopens its slot instead of entering the pool. Only the first slot with this
    // template is reopened, so one sale never frees two.
    for (sSpecialSlot& slot : m_Special)
        if (!special && slot.Template != nullptr && slot.Template == base)
        {
            slot.State = kSpecialAvailable;
            special = true;
        }
    if (!special)
        AddToPool(base, TransferLevelOf(unit), 1, true);
    // The seat list is read again after each soldier, since unmounting changes it. Soldiers are
    // sold by a recursive call, which returns them to the pool with their own refund; heroes join
    // the army instead and are not refunded.
    for (std::vector<cEntity*> seated = TransferSeated(unit); !seated.empty(); seated = TransferSeated(unit))
    {
        cEntity* first = seated[0];
        TransferUnmountAtOnce(first, unit);
        if (TransferIsHero(first))
            AddToArmy(first);
        else
            SellUnit(first);
        // A seat that does not let go would hold the loop.
        if (!TransferSeated(unit).empty() && TransferSeated(unit)[0] == first)
            break;
    }
    // Only the price without crew is refunded, as the crew was paid back in the loop. The vehicle
    // at 300 with two soldiers at 20 returns 340 in all; counting the crew here too would pay for
    // it twice.
    m_CurrentMP += GetTemplateCost(base, false);
    // The card and the focus let go of the unit before it is deleted.
    if (m_CardUnit == unit)
        m_CardUnit = nullptr;
    if (m_FocusedUnit == unit)
        m_FocusedUnit = nullptr;
    unit->Delete();
}

// Takes a unit out of the groups without deleting or refunding it. Only the first unit of each
// group is compared, so the caller should pass the head of a group.
void cManagementDialog::RemoveFromArmy(cEntity* unit)
{
    for (auto at = m_Groups.begin(); at != m_Groups.end(); ++at)
    {
        tGroup& group = **at;
        if (group.empty() || group[0] != unit)
            continue;
        if (group.size() > 1)
        {
            // The last unit fills the gap, so [a, b, c] without a becomes [c, b]. The order within
            // a group is not kept.
            group[0] = group.back();
            group.pop_back();
        }
        else
            m_Groups.erase(at);
        return;
    }
}

// Seat icon n stands for the nth soldier in mount order. The icons are taken to be visible without
// gaps from the first, so the search ends at the first missing or hidden one. An icon over an
// empty seat gives null.
cEntity* cManagementDialog::GetHoveredCrewMember() const
{
    if (m_FocusedUnit == nullptr)
        return nullptr;
    for (int32_t n = 0; n < kCrewSeats; ++n)
    {
        cVitrelWidget* seat = m_MountedSlots[n];
        if (seat == nullptr || !seat->IsVisible())
            return nullptr;
        if (seat->IsMouseOver())
        {
            const std::vector<cEntity*> seated = TransferSeated(m_FocusedUnit);
            return size_t(n) < seated.size() ? seated[size_t(n)] : nullptr;
        }
    }
    return nullptr;
}

// Only counts and prints the error; the transfer that reported it carries on with its next pass.
void cManagementDialog::ReportTransferError(int32_t line, const char* message)
{
    ++m_TransferErrors;
    std::fprintf(stderr, "Error at line %d\nIn file Source/UI/Dialog/ManagementDialog\n\n%s\n", int(line), message);
}

// Repeats the move in m_TransferKind up to count times. A pass that finds no unit, no free seat or
// too few points moves nothing, so fewer units may be moved than asked for. In every case the drag
// is over afterwards.
void cManagementDialog::MultiTransfer(int32_t count)
{
    // Resolved once before the loop, because a pass may remove the dragged record or delete the
    // dragged unit, and later passes still need the template.
    cEntityBase* base = m_DraggedRecord != nullptr ? m_DraggedRecord->Template
                        : m_DraggedUnit != nullptr ? m_DraggedUnit->GetEntityBase()
                        : m_DraggedSlot >= 0       ? m_Special[m_DraggedSlot].Template
                                                   : nullptr;
    const int32_t kind = m_TransferKind;
    // Searched afresh on each pass, as the unit found before has since left the army.
    auto firstArmyUnitOf = [&]() -> cEntity* {
        for (cEntity* unit : GetArmy())
            if (unit->GetEntityBase() == base)
                return unit;
        return nullptr;
    };
    for (int32_t pass = 0; pass < count && base != nullptr; ++pass)
        switch (kind)
        {
        case kPoolToArmy:
            if (cEntity* unit = BuyDraggedItem())
            {
                AddToArmy(unit);
                SetFocus(unit->GetEntityBase(), TransferLevelOf(unit), unit);
            }
            break;
        case kPoolToCrew:
            // The seat is checked before buying, so no points are spent on a soldier who could not
            // be seated. With two free seats and a count of five, at most two are bought.
            if (TransferHasFreeSeat(m_FocusedUnit))
                if (cEntity* unit = BuyDraggedItem())
                    SeatAtOnce(unit, m_FocusedUnit);
            break;
        case kArmyToPool:
            if (cEntity* unit = firstArmyUnitOf())
            {
                // The card and the focus are cleared while the unit still exists, before it is
                // sold.
                if (unit == m_CardUnit)
                {
                    ClearFocus();
                    ClearUnitCard();
                }
                RemoveFromArmy(unit);
                SellUnit(unit);
            }
            else
                ReportTransferError(3493, "cManagementDialog::MultiTransfer : ERROR!!!!");
            break;
        case kCrewToPool:
            if (cEntity* seated = TransferFirstSeatedOf(m_FocusedUnit, base))
            {
                // Unmounting comes first, because SellUnit deletes the soldier and does not free
                // the seat he sits in.
                TransferUnmountAtOnce(seated, m_FocusedUnit);
                SellUnit(seated);
            }
            break;
        case kArmyToCrew:
            if (cEntity* unit = firstArmyUnitOf())
            {
                // With no free seat the unit simply stays in the army; only a missing unit counts
                // as an error.
                if (TransferHasFreeSeat(m_FocusedUnit))
                {
                    SeatAtOnce(unit, m_FocusedUnit);
                    RemoveFromArmy(unit);
                }
            }
            else
                ReportTransferError(3541, "cManagementDialog::MultiTransfer : ERROR2!!!!");
            break;
        case kCrewToArmy:
            if (cEntity* seated = TransferFirstSeatedOf(m_FocusedUnit, base))
            {
                TransferUnmountAtOnce(seated, m_FocusedUnit);
                AddToArmy(seated);
            }
            break;
        default:
            // A break here leaves only the switch, so the counter is moved to the end to stop the
            // loop for an unknown kind.
            pass = count;
            break;
        }
    // The range test depends on the order of the transfer kinds: one declared outside kPoolToArmy
    // to kCrewToArmy would get no seat or army refresh.
    if (count > 0 && base != nullptr && kind >= kPoolToArmy && kind <= kCrewToArmy)
    {
        if (kind == kPoolToCrew || kind == kCrewToPool || kind == kArmyToCrew || kind == kCrewToArmy)
            UpdateSeatIcons(m_FocusedTemplate, m_FocusedUnit);
        if (kind == kArmyToCrew)
        {
            HideCardPages();
            ShowMountedPage(m_CardTemplate, m_CardUnit);
        }
        if (kind == kPoolToArmy || kind == kArmyToPool || kind == kArmyToCrew || kind == kCrewToArmy)
            RefreshArmyGrid();
    }
    if (count > 0)
    {
        ShowPoints();
        RefreshPoolGrid();
    }
    // Runs even when nothing was moved, so no press or drag survives the call.
    m_PressTime = 0;
    ForgetDrag();
}

// Only asks. OnClearConfirmed or OnClearDeclined follows with the answer, and each first withdraws
// the question using the same pair of handlers; a different pair would not match what was
// registered here.
void cManagementDialog::OnClear()
{
    AskYesNo<&cManagementDialog::OnClearConfirmed, &cManagementDialog::OnClearDeclined>(this, "#iMANAGEMENT_REALLYCLEAR#");
}

void cManagementDialog::OnClearDeclined(cRoutedMessage*)
{
    StopAskingYesNo<&cManagementDialog::OnClearConfirmed, &cManagementDialog::OnClearDeclined>(this);
}

void cManagementDialog::OnClearConfirmed(cRoutedMessage*)
{
    StopAskingYesNo<&cManagementDialog::OnClearConfirmed, &cManagementDialog::OnClearDeclined>(this);
    for (size_t g = 0; g < m_Groups.size();)
    {
        tGroup& group = *m_Groups[g];
        // Groups that cost nothing (given with the mission) stay.
        if (group.empty() || GetTemplateCost(group[0]->GetEntityBase(), true) < 1)
        {
            ++g;
            continue;
        }
        // The group is taken out before its units are sold, because SellUnit can add a freed hero
        // to the army and so change m_Groups during the inner loop.
        std::unique_ptr<tGroup> taken = std::move(m_Groups[g]);
        // The last group moves into the gap and g stays put, so that group is examined next. From
        // A, B, C, selling A leaves C, B with C at index 0.
        m_Groups[g] = std::move(m_Groups.back());
        m_Groups.pop_back();
        for (cEntity* unit : *taken)
            SellUnit(unit);
    }
    ShowPoints();
    RefreshPoolGrid();
    RefreshSpecialSlots();
    RefreshArmyGrid();
    ClearFocus();
}

void cManagementDialog::OnDefault()
{
    AskYesNo<&cManagementDialog::OnDefaultConfirmed, &cManagementDialog::OnDefaultDeclined>(this,
                                                                                           "#iMANAGEMENT_REALLYDEFAULT#");
}

void cManagementDialog::OnDefaultDeclined(cRoutedMessage*)
{
    StopAskingYesNo<&cManagementDialog::OnDefaultConfirmed, &cManagementDialog::OnDefaultDeclined>(this);
}

// Throws the present army away and rebuilds the mission's own. Nothing is sold on the way: the
// units are deleted without a refund, since the points go back to m_InitialMP as a whole.
void cManagementDialog::OnDefaultConfirmed(cRoutedMessage*)
{
    StopAskingYesNo<&cManagementDialog::OnDefaultConfirmed, &cManagementDialog::OnDefaultDeclined>(this);
    for (cEntity* unit : GetArmy())
    {
        for (std::vector<cEntity*> seated = TransferSeated(unit); !seated.empty(); seated = TransferSeated(unit))
        {
            TransferUnmountAtOnce(seated[0], unit);
            // Worked out before the soldier is deleted. If the same soldier still heads the seat
            // list, unmounting had no effect and the loop would not end by itself.
            const bool stuck = !TransferSeated(unit).empty() && TransferSeated(unit)[0] == seated[0];
            seated[0]->Delete();
            if (stuck)
                break;
        }
        unit->Delete();
    }
    m_Groups.clear();
    ClearFocus();
    m_CardUnit = nullptr;
    if (cGameMode* mode = GetCurrentGameMode())
        mode->ClearLastManagementUnits();
    m_CurrentMP = m_InitialMP;
    ReadMissionUnits();
}

// Makes a second unit like the focused one, with the same level and the same kinds of crew, takes
// the parts from the pool where it has a record of them, and moves the focus to the copy.
void cManagementDialog::OnClone()
{
    if (m_FocusedUnit == nullptr || m_FocusedTemplate == nullptr)
        return;
    cEntity* clone = CreateArmyUnit(m_FocusedTemplate, false, false);
    if (clone == nullptr)
        return;
    const int32_t level = TransferLevelOf(m_FocusedUnit);
    if (auto* vehicle = dynamic_cast<cVehicle*>(clone))
        vehicle->SetLevel(level);
    const int32_t record = FindPoolRecord(m_FocusedTemplate);
    if (record >= 0)
        TakeFromPool(record, level, 1);
    int32_t cost = GetTemplateCost(m_FocusedTemplate, false);
    // The crew is copied soldier by soldier from the seats of the original. One that cannot be
    // created is left out and not charged; the others are taken from the pool at level 0.
    for (cEntity* seated : TransferSeated(m_FocusedUnit))
    {
        cEntity* crew = CreateArmyUnit(seated->GetEntityBase(), false, false);
        if (crew == nullptr)
            continue;
        if (const int32_t from = FindPoolRecord(seated->GetEntityBase()); from >= 0)
            TakeFromPool(from, 0, 1);
        SeatAtOnce(crew, clone);
        cost += GetTemplateCost(seated->GetEntityBase(), true);
    }
    m_CurrentMP -= cost;
    SetFocus(m_FocusedTemplate, level, clone);
    AddToArmy(clone);
    RefreshArmyGrid();
    RefreshPoolGrid();
    ShowPoints();
    UpdateCloneButton();
}

// Raises only the current points. m_InitialMP stays as it was, so returning to the default army
// drops the extra again.
void cManagementDialog::OnAddExtraMP()
{
    m_CurrentMP += 100;
    ShowPoints();
}

// Fills the pool with every loaded unit template that has a management component and, in a
// mission, opens the special slots of the player's side.
void cManagementDialog::OnAddAllUnits()
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (holder == nullptr)
        return;
    holder->LoadAll();
    // By name: the holder's index is walked in hash order, the pool keeps the order it was filled in.
    std::vector<cEntityBase*> offered;
    for (auto held = holder->GetIterator(); held->NextEntry();)
    {
        cEntityBase* base = *held->EntryValue();
        if (dynamic_cast<cUnitBase*>(base) != nullptr && base->FindComponentBase(cManagementBase::GetClassDescriptor()) != nullptr)
            offered.push_back(base);
    }
    std::sort(offered.begin(), offered.end(), [](cEntityBase* a, cEntityBase* b) {
        return a->GetName().CompareNoCase(b->GetName()) < 0;
    });
    for (cEntityBase* base : offered)
        for (int32_t level = 0; level < (dynamic_cast<cVehicleBase*>(base) != nullptr ? 3 : 1); ++level)
            AddToPool(base, level, 10, true);
    SetFilter(kFilterAll);
    cGameMode* mode = GetCurrentGameMode();
    // Without a game mode there is no side to look up, so the special slots stay as they are.
    if (mode == nullptr)
        return;
    const cSpecialUnitTable& table = cSpecialUnitTable::Get();
    for (int32_t k = 0; k < kSpecialSlots; ++k)
    {
        cString name = table.GetBase(mode->GetSide(), k);
        name.MakeLower();
        // A slot the side has no unit for stays as it was: an open slot without a unit would offer nothing.
        if (cEntityBase* special = name.IsEmpty() ? nullptr : holder->GetBase(name))
        {
            m_Special[k].Template = special;
            m_Special[k].State = kSpecialAvailable;
        }
    }
    RefreshSpecialSlots();
}

// Writes the army into the DefaultUnits section of the level description, which is emptied first
// so that units no longer in the army vanish. Returns true only after the file is written; any
// failure prints its reason and returns false.
bool cManagementDialog::SaveDefaultArmy()
{
    cGameMode* mode = GetCurrentGameMode();
    const cString path = mode != nullptr ? LevelDescriptionFileName(mode->GetLevelFileName()) : cString();
    cString reason;
    if (mode == nullptr)
        reason = "there is no mission";
    try
    {
        // With no mission the path is empty, and the reason set above keeps it from being opened.
        if (reason.IsEmpty())
        {
            cInfFile file(path);
            cInfSection* info = file.GetRoot().FindSection(cString("Info"));
            if (info == nullptr)
                throw new cFileException(path, "it has no section \"Info\"");
            cInfSection* units = info->FindSection(cString("DefaultUnits"));
            if (units == nullptr)
                units = info->AddSection(cString("DefaultUnits"), &file);
            units->Clear();
            cEntityBase* soldier = GetDefaultSoldierTemplate();
            for (cEntity* unit : GetArmy())
            {
                cEntityBase* base = unit->GetEntityBase();
                const cMountPointBase* room = base != nullptr ? static_cast<const cMountPointBase*>(
                                                                    base->FindComponentBase(cMountPointBase::GetClassDescriptor()))
                                                              : nullptr;
                const std::vector<cEntity*> seated = TransferSeated(unit);
                const int32_t crew = room != nullptr ? room->GetNDrivers() + room->GetNCrewMembers() : 0;
                // Decides how the unit is written. One without crew places, or with every place
                // filled by the default soldier, is just counted; any other crew has to be listed
                // by name.
                bool defaultCrew = crew <= 0;
                if (!defaultCrew)
                {
                    defaultCrew = int32_t(seated.size()) == crew;
                    for (cEntity* member : seated)
                        defaultCrew = defaultCrew && soldier != nullptr && member->GetEntityBase() == soldier;
                }
                cInfSection* kind = units->FindSection(unit->GetEntityBaseName());
                if (kind == nullptr)
                    kind = units->AddSection(unit->GetEntityBaseName(), &file);
                // Levels count from 1 in the file and from 0 in the game, so a level 0 unit goes
                // under Level1Amount.
                const int32_t level = TransferLevelOf(unit) + 1;
                if (defaultCrew)
                {
                    cString key;
                    key.Format("Level%dAmount", int(level));
                    const cInfEntry* held = kind->FindEntry(key);
                    // Units of the same kind and level share one entry: three alike write 1, then
                    // 2, then 3. A missing or empty entry starts at 1.
                    const int32_t amount = held != nullptr && held->GetValueCount() > 0 ? held->GetValueAsInt(0) + 1 : 1;
                    // An entry holds one number: the old one goes, the new one is written in its place.
                    if (cInfEntry* entry = kind->FindEntry(key))
                    {
                        entry->HasValue = false;
                        entry->More.SetCount(0);
                        entry->AddValue(float(amount));
                    }
                    else
                        kind->AddEntry(key)->AddValue(float(amount));
                    continue;
                }
                // Added without looking for an existing one, so each unit with a special crew gets
                // a section of its own. A vehicle with nobody seated has a Level there and no
                // Mounted entry.
                cInfSection* instance = kind->AddSection(cString("Instance"), &file);
                instance->AddEntry(cString("Level"))->AddValue(float(level));
                for (cEntity* member : seated)
                    instance->AddEntry(cString("Mounted"))->AddValue(member->GetEntityBaseName());
            }
            // Whole or as it was: a write that fails throws and leaves the old description.
            file.WriteFile(path);
            return true;
        }
    }
    catch (cException* error)
    {
        reason = error->GetText();
        // Exceptions are thrown here as pointers made with new, so the handler has to delete them.
        // The text is copied into reason first.
        delete error;
    }
    std::fprintf(stderr, "Qv: the default army is not written: %s\n", reason.GetText());
    return false;
}
