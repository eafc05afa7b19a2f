// The army screen's three lists (pool, army, special units), their costs and their grids.
#include <algorithm>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"

namespace
{
constexpr uint32_t kListDimmed = 0x80808080u;
constexpr uint32_t kListPlain = 0xFFFFFFFFu;
constexpr float kListNameWidth = 75.0f;

// The result is null for a null base as well as for a base without the component, so each use
// below tests it before reading a value or a picture.
cManagementBase* ListManagementOf(const cEntityBase* base)
{
    return base != nullptr ? static_cast<cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor()))
                           : nullptr;
}

const cMountPointBase* ListSeatsOf(const cEntityBase* base)
{
    return base != nullptr ? static_cast<const cMountPointBase*>(base->FindComponentBase(cMountPointBase::GetClassDescriptor()))
                           : nullptr;
}

// A base that is no game base counts as category 0, the same as a real category 0, and so it
// passes filter 0 in PassesFilter.
int32_t ListCategoryOf(const cEntityBase* base)
{
    auto* game = dynamic_cast<const cQVEntityBase*>(base);
    return game != nullptr ? game->GetCategory() : 0;
}

// Only vehicles carry a level; other units count as level 0 and get the first level picture
// without icons.
int32_t ListLevelOf(const cEntity* unit)
{
    auto* vehicle = dynamic_cast<const cVehicle*>(unit);
    return vehicle != nullptr ? vehicle->GetLevel() : 0;
}

// Falls back to team 1 while there is no game or no game world, so callers can use the result
// without a check.
int32_t ListPlayerTeam()
{
    cQVGame* game = cQVGame::FindInstance();
    auto* world = dynamic_cast<cQVWorld*>(game != nullptr ? game->GetWorld() : nullptr);
    return world != nullptr ? world->GetPlayerTeam() : 1;
}

// Calls Show only when the visibility really changes, so the grids can be refreshed over and over
// without touching widgets that are already right. A null widget is skipped.
void ListShow(cVitrelWidget* widget, bool shown)
{
    if (widget != nullptr && widget->IsVisible() != shown)
        widget->Show(shown);
}

// The cast gives null for a null widget and for one that is not an image, so a slot lacking its
// picture is passed over. The two helpers below rely on the same cast.
void ListSetColour(cVitrelWidget* widget, uint32_t colour)
{
    if (auto* image = dynamic_cast<cVitrelImage*>(widget))
        image->SetColor(colour);
}

void ListSetTexture(cVitrelWidget* widget, cTTexture* texture)
{
    if (auto* image = dynamic_cast<cVitrelImage*>(widget))
        image->SetImageTexture(tRefPtr<cTTexture>(texture));
}

void ListSetPicture(cVitrelWidget* widget, const char* picture)
{
    if (auto* image = dynamic_cast<cVitrelImage*>(widget))
        image->SetImageName(cString(picture));
}

// Indexed by the level counted from 0, so level 0 shows "Level1". An index must lie in 0 to 2;
// levels read from units are clamped before they get here.
const char* const kLevelPictures[3] = {"Level1", "Level2", "Level3"};

cString ListNumber(const char* format, int32_t value)
{
    cString text;
    text.Format(format, value);
    return text;
}
} // namespace

// Price of a unit still to be bought: its own value plus, if asked, one default soldier for each
// crew seat. With a value of 50, a soldier worth 5, room for 6, 1 driver and 3 crew members it is
// 50 + 5 * 4 = 70; with room for only 2 it is 60. A base without management data costs 0.
int32_t cManagementDialog::GetTemplateCost(cEntityBase* base, bool withCrew) const
{
    cManagementBase* management = ListManagementOf(base);
    if (management == nullptr)
        return 0;
    int32_t cost = management->GetValue();
    const cMountPointBase* seats = ListSeatsOf(base);
    cManagementBase* soldier = withCrew && seats != nullptr ? ListManagementOf(GetDefaultSoldierTemplate()) : nullptr;
    // A soldier was looked up only when there are seats and a crew is wanted, so this one null
    // test also covers the use of seats.
    if (soldier != nullptr && management->GetType() == kManagementNormal)
        cost += soldier->GetValue() * std::min(seats->GetRoom(), seats->GetNDrivers() + seats->GetNCrewMembers());
    return cost;
}

// Price of a unit that exists: here the soldiers actually mounted are counted, each at the value
// of its own template. The result can therefore differ from GetTemplateCost, for instance when
// seats are empty or a dearer soldier sits in one.
int32_t cManagementDialog::GetUnitCost(cEntity* unit) const
{
    cManagementBase* management = unit != nullptr ? ListManagementOf(unit->GetEntityBase()) : nullptr;
    if (management == nullptr)
        return 0;
    int32_t cost = management->GetValue();
    if (cMountPoint* seats = FindEntityComponent<cMountPoint>(unit))
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
                if (cManagementBase* crew = ListManagementOf(seated->GetEntityBase()))
                    cost += crew->GetValue();
    return cost;
}

// The result is null when there is no base holder or the team has no default soldier name.
// GetTemplateCost then leaves the crew out of the price and CreateArmyUnit returns the unit
// without one.
cEntityBase* cManagementDialog::GetDefaultSoldierTemplate() const
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    // Before play the level's own system is not the running one yet: asked directly.
    cQVGame* game = cQVGame::FindInstance();
    cReinforcementSystem* level = GetWorldReinforcements(dynamic_cast<cQVWorld*>(game != nullptr ? game->GetWorld() : nullptr));
    const cString name = level != nullptr ? level->GetDefaultSoldierOfTeam(ListPlayerTeam())
                                          : GetReinforcementSystem().GetDefaultSoldierOfTeam(ListPlayerTeam());
    return holder != nullptr && !name.IsEmpty() ? holder->GetBase(name) : nullptr;
}

// Compares template pointers, and AddToPool relies on it to keep one record per template. The
// index holds only until a record is removed, since later records then move down.
int32_t cManagementDialog::FindPoolRecord(const cEntityBase* base) const
{
    for (size_t i = 0; i < m_Pool.size(); ++i)
        if (m_Pool[i]->Template == base)
            return int32_t(i);
    return -1;
}

// Each side has its own entry in the order list, and a side other than 0 or 1 uses the first.
// Bases without an entry get 1000, which puts them behind all smaller orders.
int32_t cManagementDialog::OrderOf(const cEntityBase* base) const
{
    auto* game = dynamic_cast<const cQVEntityBase*>(base);
    if (game == nullptr)
        return 1000;
    const tArray<int32_t>& order = game->GetManagementOrder();
    const int32_t side = m_Side == 0 || m_Side == 1 ? m_Side : 0;
    return side < order.GetCount() ? order[side] : 1000;
}

// After the records of an equal order: what was added first stays first.
void cManagementDialog::InsertShown(sPoolRecord* record)
{
    // Only a strictly greater order stops the search. With shown orders 10, 20, 20, 30 a new 20
    // goes in just before the 30. m_Shown must already be sorted for this to work.
    const int32_t order = OrderOf(record->Template);
    auto at = std::find_if(m_Shown.begin(), m_Shown.end(),
                           [&](const sPoolRecord* shown) { return OrderOf(shown->Template) > order; });
    m_Shown.insert(at, record);
}

// Adds to the template's record or creates one. Calls with no amount, no template or a level
// outside 0 to 2 change nothing. The listed flag counts only when the record is created; later
// additions leave it as it was. The grid is not redrawn here.
void cManagementDialog::AddToPool(cEntityBase* base, int32_t level, int32_t amount, bool listed)
{
    if (amount <= 0 || base == nullptr || level < 0 || level > 2)
        return;
    const int32_t index = FindPoolRecord(base);
    sPoolRecord* record = index >= 0 ? m_Pool[size_t(index)].get() : nullptr;
    if (record == nullptr)
    {
        // Records are held by pointer, so their addresses stay the same when m_Pool grows. m_Shown
        // depends on this, as it keeps raw pointers to them.
        m_Pool.push_back(std::make_unique<sPoolRecord>());
        record = m_Pool.back().get();
        record->Template = base;
        record->Listed = listed;
        if (PassesFilter(*record))
            InsertShown(record);
    }
    // Counts stay far from overflow however often a survivor list adds to them.
    record->Counts[level] = int32_t(std::min<int64_t>(int64_t(record->Counts[level]) + amount, 1 << 24));
    // The selection only moves up here: adding level 2 units to a record that has level 0 selected
    // switches it to 2, while adding level 0 units leaves a selected 2 alone.
    record->SelectedLevel = std::max(record->SelectedLevel, level);
    if (cManagementBase* management = ListManagementOf(base))
        management->LoadImages();
}

// Asking for more than there is empties the level without going below zero, and the caller is not
// told. The record itself stays, even with all counts at zero; TakeFromPool does the removal.
void cManagementDialog::TakeFromRecord(sPoolRecord& record, int32_t level, int32_t amount)
{
    if (level < 0 || level > 2)
        return;
    record.Counts[level] = std::max(0, record.Counts[level] - amount);
    // When the selected level runs out, the highest level still in stock takes its place. Counts
    // of 3, 0, 1 with level 2 selected become 3, 0, 0 after taking one, and level 0 is selected.
    // With nothing left the selection is -1, which must not be used as an index.
    if (record.SelectedLevel >= 0 && record.Counts[record.SelectedLevel] == 0)
    {
        record.SelectedLevel = -1;
        for (int32_t l = 2; l >= 0 && record.SelectedLevel < 0; --l)
            if (record.Counts[l] > 0)
                record.SelectedLevel = l;
    }
}

// The record is destroyed at the end, so the pointer passed in is dead afterwards. The focus is
// dropped only if it is on this template and not on a unit in the army.
void cManagementDialog::RemoveRecord(sPoolRecord* record)
{
    if (m_FocusedTemplate == record->Template && m_FocusedUnit == nullptr)
        m_FocusedTemplate = nullptr;
    // The raw pointer has to leave m_Shown before m_Pool frees the record, or the shown list would
    // point at freed memory.
    m_Shown.erase(std::remove(m_Shown.begin(), m_Shown.end(), record), m_Shown.end());
    m_Pool.erase(std::remove_if(m_Pool.begin(), m_Pool.end(), [&](const auto& held) { return held.get() == record; }),
                 m_Pool.end());
}

// May remove the whole record once all three levels are empty. After that the index names another
// record or none, so it must be looked up again before the next use.
void cManagementDialog::TakeFromPool(int32_t index, int32_t level, int32_t amount)
{
    if (index < 0 || index >= GetPoolCount())
        return;
    sPoolRecord* record = m_Pool[size_t(index)].get();
    TakeFromRecord(*record, level, amount);
    if (record->Counts[0] == 0 && record->Counts[1] == 0 && record->Counts[2] == 0)
        RemoveRecord(record);
}

// Decides whether a record belongs in m_Shown. Unlisted records never do. Filter 40 joins
// categories 30 and 40, filter 0 joins 0, 80 and 90, and a value without a case of its own lets
// every listed record through.
bool cManagementDialog::PassesFilter(const sPoolRecord& record) const
{
    if (!record.Listed)
        return false;
    const int32_t category = ListCategoryOf(record.Template);
    switch (m_Filter)
    {
    case 10:
    case 20:
    case 50:
    case 60:
    case 70:
        return category == m_Filter;
    case 40:
        return category == 30 || category == 40;
    case 0:
        return category == 0 || category == 80 || category == 90;
    // New units are known by the string ID of their template, not by category, so this filter can
    // mix categories.
    case kFilterNew:
        for (int32_t i = 0; i < m_NewUnitNames.GetCount(); ++i)
            if (m_NewUnitNames[i] == record.Template->GetStringID())
                return true;
        return false;
    default:
        return true;
    }
}

// Builds m_Shown anew from the pool, so records of equal order follow their pool order. The view
// goes back to the first row, because the old row means nothing in the new list.
void cManagementDialog::SetFilter(int32_t value)
{
    m_Filter = value;
    m_Shown.clear();
    for (const auto& record : m_Pool)
        if (PassesFilter(*record))
            InsertShown(record.get());
    m_FirstRow = 0;
    RefreshPoolGrid();
    const char* images[] = {"AllImage",         "TankImage",     "ReconImage",   "ATGunImage", "ArtilleryImage",
                            "TransporterImage", "InfantryImage", "SpecialImage", "NewImage"};
    cVitrelScreen* screen = GetScreen();
    // All filter pictures are switched off first and a single one is switched on below, so the
    // previous filter need not be remembered.
    for (const char* image : images)
        ListSetPicture(screen != nullptr ? screen->FindWidget(cString(image)) : nullptr, "Inactive");
    const char* active = "AllImage";
    switch (value)
    {
    case kFilterNew: active = "NewImage"; break;
    case 0:
    case 80:
    case 90: active = "SpecialImage"; break;
    case 10: active = "ArtilleryImage"; break;
    case 20: active = "ATGunImage"; break;
    case 30:
    case 40: active = "InfantryImage"; break;
    case 50: active = "TransporterImage"; break;
    case 60: active = "ReconImage"; break;
    case 70: active = "TankImage"; break;
    default: break;
    }
    ListSetPicture(screen != nullptr ? screen->FindWidget(cString(active)) : nullptr, "Active");
}

// Sorts by template order first, then puts higher vehicle levels in front. For order 5, vehicles
// of level 2, 1 and 0 get 16, 17 and 18, and order 6 starts its vehicles at 19. A unit that is no
// vehicle gets the plain 15 and comes before them.
int32_t cManagementDialog::ArmyKey(cEntity* unit) const
{
    int32_t key = 3 * OrderOf(unit->GetEntityBase());
    if (auto* vehicle = dynamic_cast<cVehicle*>(unit))
        key += 3 - vehicle->GetLevel();
    return key;
}

// Keeps m_Groups sorted by ArmyKey. Units without seats share a group with others of their
// template, while a unit with seats always gets a group of its own, since its crew may differ from
// that of its neighbours.
void cManagementDialog::AddToArmy(cEntity* unit)
{
    if (unit == nullptr)
        return;
    const int32_t key = ArmyKey(unit);
    cMountPoint* seats = FindEntityComponent<cMountPoint>(unit);
    const bool seatless = seats == nullptr || seats->GetRoom() == 0;
    auto at = m_Groups.begin();
    for (; at != m_Groups.end(); ++at)
    {
        cEntity* first = (*at)->empty() ? nullptr : (**at)[0];
        if (first == nullptr)
            continue;
        // The search ends at a group the unit can join or at the first group with a greater key.
        // Groups with an equal key are passed, so the newcomer lands behind them.
        if ((first->GetEntityBase() == unit->GetEntityBase() && seatless) || ArmyKey(first) > key)
            break;
    }
    // The loop may have stopped for either reason, so the joining condition is tested again before
    // the unit is added to the group.
    if (at != m_Groups.end() && !(*at)->empty() && (**at)[0]->GetEntityBase() == unit->GetEntityBase() && seatless)
        (*at)->push_back(unit);
    else
    {
        auto group = std::make_unique<tGroup>();
        group->push_back(unit);
        m_Groups.insert(at, std::move(group));
    }
    if (cManagementBase* management = ListManagementOf(unit->GetEntityBase()))
        management->LoadImages();
    if (seats != nullptr)
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
                if (cManagementBase* crew = ListManagementOf(seated->GetEntityBase()))
                    crew->LoadImages();
}

void cManagementDialog::OrderIntoUnit(cEntity* soldier, cEntity* unit)
{
    if (soldier != nullptr && unit != nullptr)
        OrderToMountAtOnce(*soldier, *unit);
}

// Creates the unit in the world and, if wanted, a crew of default soldiers ordered into it. Null
// means the unit itself could not be made. The pool pays only for the crew, and only with
// crewFromPool; taking the unit itself out of the pool is left to the caller.
cEntity* cManagementDialog::CreateArmyUnit(cEntityBase* base, bool withCrew, bool crewFromPool)
{
    auto make = [](cEntityBase& from) -> cEntity* {
        cEntity* made = from.CreateEntity(false);
        auto* unit = dynamic_cast<cQVEntity*>(made);
        if (unit == nullptr)
        {
            // An entity that is not a game entity is of no use here and is deleted before it has
            // entered the world.
            if (made != nullptr)
                made->Delete();
            return nullptr;
        }
        unit->SetStringID(cWorld::MakeUniqueStringID(unit));
        unit->AssignId();
        unit->EnterWorld();
        // Started at once: a crew is seated by its order before the army is placed.
        unit->Start();
        unit->SetTeam(ListPlayerTeam());
        unit->SetGroup(cString(kStartingPlayerUnitsGroup));
        return unit;
    };
    cEntity* unit = base != nullptr ? make(*base) : nullptr;
    if (unit == nullptr)
        return nullptr;
    cManagementBase* management = ListManagementOf(base);
    const cMountPointBase* seats = ListSeatsOf(base);
    cEntityBase* soldierBase = GetDefaultSoldierTemplate();
    if (!withCrew || management == nullptr || seats == nullptr || management->GetType() != kManagementNormal ||
        ListManagementOf(soldierBase) == nullptr)
        return unit;
    // The same head count that GetTemplateCost charges for, so price and crew agree. A negative
    // sum becomes 0.
    int32_t crew = std::max(0, std::min(seats->GetRoom(), seats->GetNDrivers() + seats->GetNCrewMembers()));
    // Only level 0 soldiers are drawn. If 4 are needed and 2 are left, the message is shown, both
    // are taken and the unit gets a crew of 2. TakeFromPool may remove the soldier record, so its
    // index is not used again.
    if (crewFromPool)
    {
        const int32_t record = FindPoolRecord(soldierBase);
        const int32_t have = record >= 0 ? m_Pool[size_t(record)]->Counts[0] : 0;
        if (have < crew)
        {
            crew = have;
            ShowMessage("#iMANAGEMENT_NOTENOUGHRM#");
        }
        if (record >= 0 && crew > 0)
            TakeFromPool(record, 0, crew);
    }
    for (int32_t i = 0; i < crew; ++i)
        if (cEntity* soldier = make(*soldierBase))
            OrderIntoUnit(soldier, unit);
    return unit;
}

// The dimming depends on the points left, so it is renewed whenever the number is shown.
void cManagementDialog::ShowPoints()
{
    cString text;
    text.Format("%d/%d", m_CurrentMP, m_MaxMP);
    SetWidgetText(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("MP")) : nullptr, text);
    DimUnaffordable();
}

// Dims what costs more than the points left, crew included. A unit that costs exactly the
// remaining points stays plain.
void cManagementDialog::DimUnaffordable()
{
    const int32_t n = GetShownCount();
    for (int32_t i = 0; i < kPoolSlots; ++i)
    {
        // The grid has four columns: with the view at row 2, slot 5 shows record 4 * 2 + 5 = 13.
        const int32_t index = 4 * m_FirstRow + i;
        if (index >= n)
            break;
        const bool dear = GetTemplateCost(m_Shown[size_t(index)]->Template, true) > m_CurrentMP;
        ListSetColour(m_PoolSlots[i][3], dear ? kListDimmed : kListPlain);
    }
    for (int32_t k = 0; k < kSpecialSlots; ++k)
    {
        // Only available special units can be dimmed; locked, taken and absent ones keep the plain
        // colour whatever they cost.
        const bool dear = m_Special[k].State == kSpecialAvailable && GetTemplateCost(m_Special[k].Template, true) > m_CurrentMP;
        ListSetColour(m_SpecialSlotWidgets[k][2], dear ? kListDimmed : kListPlain);
    }
}

// Measures with the font of the first pool slot's name, also for the names of the army and the
// special units. It leaves that font selected in the renderer.
cString cManagementDialog::FitName(const cString& name) const
{
    auto* text = dynamic_cast<cVitrelText*>(m_PoolSlots[0][13]);
    cTextRenderer* renderer = text != nullptr && GetScreen() != nullptr ? GetScreen()->GetTextRenderer() : nullptr;
    // Without a renderer nothing can be measured: the name stays whole.
    if (renderer == nullptr)
        return name;
    renderer->SelectFont(text->GetFont());
    auto width = [renderer](const cString& s) { return renderer->MeasureTextSize(cWString(s.GetText())).Width; };
    if (width(name) <= kListNameWidth)
        return name;
    cString shortened = name;
    // Cuts one character at a time until the rest fits together with the dots. If letters were 6
    // wide and dots 2, a name of 14 letters would measure 84 and be cut to 11 letters, 66 + 6 =
    // 72. An empty rest ends the loop.
    while (!shortened.IsEmpty() && width(shortened + "...") > kListNameWidth)
        shortened = shortened.Left(shortened.GetLength() - 1);
    return shortened + "...";
}

// Level 0 shows no icon, level 1 one and level 2 two; the third stays hidden. The pointer must
// lead to three widgets in a row.
void cManagementDialog::ShowLevelIcons(cVitrelWidget* const* icons, int32_t level) const
{
    ListShow(icons[0], level >= 1);
    ListShow(icons[1], level >= 2);
    ListShow(icons[2], false);
}

void cManagementDialog::RefreshPoolGrid()
{
    const int32_t n = GetShownCount();
    // The list may have shrunk since the last refresh, so the row is pulled back into range before
    // any index is worked out from it.
    m_FirstRow = std::clamp(m_FirstRow, 0, LastPoolRow(n));
    cTextServer* texts = FindTextServer();
    for (int32_t i = 0; i < kPoolSlots; ++i)
    {
        cVitrelWidget** slot = m_PoolSlots[i];
        const int32_t index = 4 * m_FirstRow + i;
        if (index >= n)
        {
            for (int32_t w = 0; w < 15; ++w)
                ListShow(slot[w], false);
            continue;
        }
        const sPoolRecord& record = *m_Shown[size_t(index)];
        // The selected level comes first, the others in stock follow in rising order. Counts of 2,
        // 1, 4 with level 1 selected give 1, 0, 2.
        int32_t levels[3];
        int32_t shownLevels = 0;
        if (record.SelectedLevel >= 0 && record.Counts[record.SelectedLevel] > 0)
            levels[shownLevels++] = record.SelectedLevel;
        for (int32_t l = 0; l < 3; ++l)
            if (record.Counts[l] > 0 && l != record.SelectedLevel)
                levels[shownLevels++] = l;
        // Areas use widgets 0 to 2 of the slot, and area n has its icons at 4 + 3 * n, so 4 to 6,
        // 7 to 9 and 10 to 12. Widget 3 is the picture, 13 the name and 14 the number.
        for (int32_t area = 0; area < 3; ++area)
        {
            const bool used = area < shownLevels;
            ListShow(slot[area], used);
            if (!used)
            {
                for (int32_t k = 0; k < 3; ++k)
                    ListShow(slot[4 + 3 * area + k], false);
                continue;
            }
            if (area == 0)
                SetToolTip(slot[area], ListNumber("#iMANAGEMENT_TOOLTIP_MP#: %d", GetTemplateCost(record.Template, true)));
            ListSetPicture(slot[area], kLevelPictures[levels[area]]);
            ShowLevelIcons(&slot[4 + 3 * area], levels[area]);
        }
        cManagementBase* management = ListManagementOf(record.Template);
        ListSetTexture(slot[3], management != nullptr ? management->GetPictureTexture() : nullptr);
        ListShow(slot[3], true);
        cString shownName = record.Template->GetStringID();
        if (auto* game = dynamic_cast<cQVEntityBase*>(record.Template))
            shownName = game->GetName();
        if (texts != nullptr)
            shownName = cString(texts->ExpandTags(cWString(shownName.GetText())));
        SetWidgetText(slot[13], FitName(shownName));
        ListShow(slot[13], true);
        // The number is the stock of the selected level alone, not the sum over all levels.
        SetWidgetText(slot[14], ListNumber("%d", record.SelectedLevel >= 0 ? record.Counts[record.SelectedLevel] : 0));
        ListShow(slot[14], true);
    }
    auto* scroll = dynamic_cast<cVitrelScrollBar*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("AvailableUnitsScrollBar")) : nullptr);
    if (scroll != nullptr)
    {
        if (n < 21)
            ListShow(scroll, false);
        else
        {
            // The bar's value is rounded to the nearest row first: at 2.4 it already stands for
            // row 2 and is left where it is.
            if (int32_t(scroll->GetValue() + 0.5f) != m_FirstRow)
                scroll->SetValue(float(m_FirstRow));
            scroll->SetSteps(PoolScrollSteps(n));
            // Fewer steps can leave the value past the end; with 3 steps a value of 5 is set back
            // to 2.
            if (scroll->GetSteps() <= int32_t(scroll->GetValue()))
                scroll->SetValue(float(scroll->GetSteps() - 1));
            ListShow(scroll, true);
        }
    }
    DimUnaffordable();
}

// Works like the pool grid, but with three columns, and each slot stands for a whole group.
// Picture, level and name come from the group's first unit.
void cManagementDialog::RefreshArmyGrid()
{
    const int32_t g = GetGroupCount();
    m_FirstArmyRow = std::clamp(m_FirstArmyRow, 0, LastArmyRow(g));
    cTextServer* texts = FindTextServer();
    for (int32_t i = 0; i < kArmySlots; ++i)
    {
        cVitrelWidget** slot = m_ArmySlots[i];
        const int32_t index = 3 * m_FirstArmyRow + i;
        if (index >= g || m_Groups[size_t(index)]->empty())
        {
            for (int32_t w = 0; w < 9; ++w)
                ListShow(slot[w], false);
            continue;
        }
        const tGroup& group = *m_Groups[size_t(index)];
        cEntity* first = group[0];
        const int32_t level = std::clamp(ListLevelOf(first), 0, 2);
        ListSetPicture(slot[0], kLevelPictures[level]);
        ListShow(slot[0], true);
        cManagementBase* management = ListManagementOf(first->GetEntityBase());
        ListSetTexture(slot[2], management != nullptr ? management->GetPictureTexture() : nullptr);
        ListShow(slot[2], true);
        ShowLevelIcons(&slot[3], level);
        cString shownName = first->GetEntityBaseName();
        if (auto* game = dynamic_cast<cQVEntityBase*>(first->GetEntityBase()))
            shownName = game->GetName();
        if (texts != nullptr)
            shownName = cString(texts->ExpandTags(cWString(shownName.GetText())));
        SetWidgetText(slot[6], FitName(shownName));
        ListShow(slot[6], true);
        // Groups of several units show their size. A single unit shows the mark in widget 8
        // instead if a soldier of category 90 is mounted in it.
        if (group.size() > 1)
        {
            SetWidgetText(slot[7], ListNumber("%d", int32_t(group.size())));
            ListShow(slot[7], true);
            ListShow(slot[8], false);
        }
        else
        {
            SetWidgetText(slot[7], cString());
            ListShow(slot[7], false);
            bool hero = false;
            if (cMountPoint* seats = FindEntityComponent<cMountPoint>(first))
                for (int32_t s = 0; s < seats->GetMountedCount(); ++s)
                    if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(s)->GetSoldierRef().Get()))
                        hero = hero || ListCategoryOf(seated->GetEntityBase()) == 90;
            ListShow(slot[8], hero);
        }
    }
    auto* scroll = dynamic_cast<cVitrelScrollBar*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("UnitsScrollBar")) : nullptr);
    if (scroll != nullptr)
    {
        if (g <= 9)
            ListShow(scroll, false);
        else
        {
            if (int32_t(scroll->GetValue() + 0.5f) != m_FirstArmyRow)
                scroll->SetValue(float(m_FirstArmyRow));
            scroll->SetSteps(ArmyScrollSteps(g));
            if (scroll->GetSteps() <= int32_t(scroll->GetValue()))
                scroll->SetValue(float(scroll->GetSteps() - 1));
            ListShow(scroll, true);
        }
    }
}

// Fills the special slots from their state and the table entry for the player's side. Without a
// game mode there is no side to look up, and the slots stay as they are.
void cManagementDialog::RefreshSpecialSlots()
{
    cGameMode* mode = GetCurrentGameMode();
    if (mode == nullptr)
        return;
    const cSpecialUnitTable& table = cSpecialUnitTable::Get();
    cTextServer* texts = FindTextServer();
    for (int32_t k = 0; k < kSpecialSlots; ++k)
    {
        cVitrelWidget** slot = m_SpecialSlotWidgets[k];
        const sSpecialUnitEntry& entry = table.GetEntry(cSpecialUnitTable::IndexOf(mode->GetSide(), k));
        const int32_t state = m_Special[k].State;
        const bool available = state == kSpecialAvailable;
        ListShow(slot[0], available);
        ListShow(slot[6], available);
        for (int32_t i = 3; i < 6; ++i)
            ListShow(slot[i], false);
        ListShow(slot[2], state != kSpecialAbsent);
        // The missing picture is set first; for an available or taken unit with management data
        // the template's own picture replaces it further down.
        if (auto* image = dynamic_cast<cVitrelImage*>(slot[2]); image != nullptr && !entry.MissingPicture.IsEmpty())
            image->SetImageFile(entry.MissingPicture);
        ListShow(slot[1], state == kSpecialLocked || (available && m_Special[k].Template != nullptr));
        if (state == kSpecialLocked)
        {
            cString tip;
            tip.Format("#iMANAGEMENT_TOOLTIP_PPLIMIT#: %d\r\n#iMANAGEMENT_TOOLTIP_ACTPP#: %d", entry.Limit,
                       mode->GetActLevelPP());
            SetToolTip(slot[1], tip);
        }
        if ((available || state == kSpecialTaken) && m_Special[k].Template != nullptr)
        {
            cEntityBase* base = m_Special[k].Template;
            cManagementBase* management = ListManagementOf(base);
            if (management != nullptr)
            {
                // The images are loaded before the texture is asked for.
                management->LoadImages();
                ListSetTexture(slot[2], management->GetPictureTexture());
            }
            if (available)
            {
                cSpecialUnits* specials = mode->GetSpecialUnits();
                // The level comes from the mode's own list of special units, which may be absent
                // or shorter than the slots; level 0 is used then.
                const int32_t level =
                    specials != nullptr && k < specials->GetUnitCount() ? std::clamp(specials->GetUnit(k)->GetLevel(), 0, 2) : 0;
                ListSetPicture(slot[0], kLevelPictures[level]);
                ShowLevelIcons(&slot[3], level);
                const cString tip = ListNumber("#iMANAGEMENT_TOOLTIP_MP#: %d", GetTemplateCost(base, true));
                SetToolTip(slot[1], tip);
                SetToolTip(slot[0], tip);
                cString shownName = base->GetStringID();
                if (auto* game = dynamic_cast<cQVEntityBase*>(base))
                    shownName = game->GetName();
                if (texts != nullptr)
                    shownName = cString(texts->ExpandTags(cWString(shownName.GetText())));
                SetWidgetText(slot[6], FitName(shownName));
            }
        }
    }
    DimUnaffordable();
}
