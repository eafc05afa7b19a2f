/*
 * Rebuilds the displayed selection from scratch when a message arrives: the selected entities are
 * gathered, sorted, packed into groups and handed to the slots. These steps share m_List and the
 * parallel m_Keys, which m_Groups cuts into runs of neighbours and which are emptied again when
 * the rebuild ends; m_Listed carries the result beyond it. Plain entries are appended unsorted, so
 * SortPending has to run before the list is read by position. Init must have made the slots and
 * listeners before a selection can show, and SuspendRefresh holds rebuilds back with a timer.
 */
#include "Source/UI/SelectionPanel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/LedSelector.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionSlot.h"

namespace
{
constexpr const char* kPanelSelectionGroup = "Selection";
constexpr int32_t kSoldierMountedMessage = 0;
constexpr int32_t kPanelResumeMode = 2;

int32_t PanelClassId(const cClassDescriptor* descriptor)
{
    return int32_t(descriptor->GetClassId());
}

// Without a game instance the mode counts as off.
bool PanelEmperorMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSelectionPanel, cHUDPanel, Creatable)

cSelectionPanel::cSelectionPanel()
{
    for (cHPBar2d*& bar : m_SheetBars)
        bar = new cHPBar2d(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f);
    m_Visible = true;
    m_Compass = new cCompassGadget(cString("Compass"));
    PlaceSheetBars();
    m_SheetShown = true;
    ShowUnitSheet(false);
    m_Enabled = true;
}

cSelectionPanel::~cSelectionPanel()
{
    // The timer and the listeners hold a pointer to this panel, so they go before the members
    // their callbacks would use.
    GetTimeManager()->RemoveTimer(this, &cSelectionPanel::OnRefreshResumed);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSelectionPanel::OnSelectionChanged>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSelectionPanel::OnSheetRefresh>());
    for (cSelectionSlot* slot : m_Slots)
        delete slot;
    m_Slots.clear();
    delete m_Compass;
    m_Compass = nullptr;
    for (cHPBar2d*& bar : m_SheetBars)
    {
        delete bar;
        bar = nullptr;
    }
}

void cSelectionPanel::SetVisible(bool visible)
{
    m_Visible = visible;
    for (cSelectionSlot* slot : m_Slots)
        slot->SetVisible(visible);
}

void cSelectionPanel::Init(int32_t slotCount, const cString&)
{
    for (cSelectionSlot* slot : m_Slots)
        delete slot;
    m_Slots.clear();
    for (int32_t i = 0; i < slotCount; ++i)
        m_Slots.push_back(new cSelectionSlot(this, i));
    // Listeners of an earlier Init are removed first; otherwise a second call would register them
    // twice and one message would rebuild the panel twice.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSelectionPanel::OnSelectionChanged>());
    const int32_t types[][2] = {
        {PanelClassId(cSelectionManager::GetClassDescriptor()), cSelectionManager::kMsgSelectionChanged},
        {PanelClassId(cSoldier::GetClassDescriptor()), kSoldierMountedMessage},
        {PanelClassId(cMountPoint::GetClassDescriptor()), kMountMsgUnmount},
    };
    for (const auto& type : types)
        GetMessageManager()->AddListener(cMessageListener::Make<&cSelectionPanel::OnSelectionChanged>(
            this, cMessageListener::kFilterType, nullptr, type[0], type[1]));
}

void cSelectionPanel::SuspendRefresh(float seconds)
{
    // No time (or no number) to wait: a frequency of 1 / seconds would be infinite or negative.
    const float frequency = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    // Zero, negative and NaN seconds give frequency 0 and end here, as do an infinite wait (1 /
    // infinity is 0) and one so short that its reciprocal overflows. A wait of 2 seconds passes as
    // 0.5.
    if (!(frequency > 0.0f) || !std::isfinite(frequency))
    {
        // A suspension already running is not cut short by a call without a usable time; its own
        // timer ends it.
        if (!m_Suspended)
            m_Enabled = true;
        return;
    }
    m_Enabled = false;
    m_Suspended = true;
    // Dropping the earlier timer makes a repeated call start the wait anew, so the old timer
    // cannot end it early.
    GetTimeManager()->RemoveTimer(this, &cSelectionPanel::OnRefreshResumed);
    GetTimeManager()->AddTimer(kAnimLogicDomain, frequency, kPanelResumeMode, this, &cSelectionPanel::OnRefreshResumed);
}

void cSelectionPanel::OnRefreshResumed(float)
{
    m_Enabled = true;
    m_Suspended = false;
    // The timer was registered by frequency and is wanted for one tick only. Nothing is rebuilt
    // here: messages dropped meanwhile are not made up for, and the next one refreshes the panel.
    GetTimeManager()->RemoveTimer(this, &cSelectionPanel::OnRefreshResumed);
}

void cSelectionPanel::Update()
{
    if (!m_Visible)
        return;
    for (cSelectionSlot* slot : m_Slots)
        slot->DrawBars();
    if (m_SheetShown)
    {
        // Bars 0 and 1 belong to the weapons and 2 and 3 to health, so the bound of 2 keeps a
        // larger weapon count from drawing the health bars.
        for (int32_t n = 0; n < m_SheetWeaponsShown && n < 2; ++n)
            m_SheetBars[n]->Draw();
        if (m_SheetHealthShown)
        {
            m_SheetBars[2]->Draw();
            m_SheetBars[3]->Draw();
        }
    }
    if (m_Compass != nullptr)
        m_Compass->Update();
}

std::vector<cQVEntity*> cSelectionPanel::GetListed() const
{
    std::vector<cQVEntity*> alive;
    for (const tObjectRef<cQVEntity>& entity : m_Listed)
        if (entity.Get() != nullptr)
            alive.push_back(entity.Get());
    return alive;
}

// Null when nothing is listed, and also when the first entity has died; the next survivor does not
// take its place.
cQVEntity* cSelectionPanel::SheetEntity() const
{
    return m_Listed.empty() ? nullptr : m_Listed.front().Get();
}

// ---- the order of the list ----

cSelectionPanel::sSortKey cSelectionPanel::KeyOf(cQVEntity* entity)
{
    sSortKey key;
    if (auto* soldier = dynamic_cast<cSoldier*>(entity))
    {
        key.Soldier = true;
        key.Driver = soldier->IsDriver();
        key.Crew = soldier->IsCrewMember();
    }
    key.Template = entity->GetEntityBase();
    // An entity whose template is not a cQVEntityBase keeps the default Category and Name, so
    // Place can still compare it.
    if (auto* base = dynamic_cast<cQVEntityBase*>(entity->GetEntityBase()))
    {
        key.Category = base->GetCategory();
        key.Name = base->GetName().GetText();
    }
    return key;
}

// Duty separates soldiers of one template: a driver and a plain rifleman made from it never share
// a group. Entities that are not soldiers match by template alone.
bool cSelectionPanel::SameKind(const sSortKey& a, const sSortKey& b)
{
    if (a.Template != b.Template)
        return false;
    return !a.Soldier || !b.Soldier || (a.Driver == b.Driver && a.Crew == b.Crew);
}

// The duty tests only ever move n forward; a plain soldier compared with a driver falls through to
// Category and name. With drivers or crew present the answers are therefore no consistent ordering
// for std::stable_sort, and such entries are placed by a walk instead. Among plain entries a
// higher Category goes first, and an equal name answers kPlaceAfter, which keeps equals in order
// of insertion.
cSelectionPanel::ePlacement cSelectionPanel::Place(const sSortKey& n, const sSortKey& l, bool soldiersOnly)
{
    if (n.Soldier && l.Soldier)
    {
        if (n.Driver && !l.Driver)
            return kPlaceBefore;
        if (!n.Driver && n.Crew && !l.Driver && !l.Crew)
            return kPlaceBefore;
    }
    // A mounted unit never stops at an entry that is no soldier, so a vehicle at the head of the
    // list stays ahead of its occupants.
    if (soldiersOnly && !l.Soldier)
        return kSkip;
    if (n.Category != l.Category)
        return n.Category > l.Category ? kPlaceBefore : kPlaceAfter;
    return std::strcmp(n.Name, l.Name) < 0 ? kPlaceBefore : kPlaceAfter;
}

void cSelectionPanel::InsertSorted(cQVEntity* entity, bool soldiersOnly)
{
    const sSortKey key = KeyOf(entity);
    const bool ranked = key.Driver || key.Crew;
    // m_RankedCount rises with each walked insertion, whatever the entity's duty, so after the
    // first walk this shortcut stays closed until ClearList.
    if (!soldiersOnly && !ranked && m_RankedCount == 0)
    {
        // Without drivers and crew the rule is Category, then name, and each entity goes after its equals:
        // the list inserted so is the list sorted stably at once, which waits until it is read.
        m_List.push_back(entity);
        m_Keys.push_back(key);
        m_Unsorted = true;
        return;
    }
    // The walk stops at the first entry the new one precedes, which means something only if the
    // entries appended so far are already in order.
    SortPending();
    // If no entry has to follow the new one, or the list is empty, it goes to the end.
    size_t at = m_List.size();
    for (size_t i = 0; i < m_List.size(); ++i)
    {
        ++m_Comparisons;
        if (Place(key, m_Keys[i], soldiersOnly) == kPlaceBefore)
        {
            at = i;
            break;
        }
    }
    // A list holding drivers or crew, or one whose order a soldiers-only pass bent, is walked from now on.
    ++m_RankedCount;
    m_List.insert(m_List.begin() + std::ptrdiff_t(at), entity);
    m_Keys.insert(m_Keys.begin() + std::ptrdiff_t(at), key);
}

void cSelectionPanel::SortPending()
{
    if (!m_Unsorted)
        return;
    m_Unsorted = false;
    const size_t n = m_List.size();
    m_SortOrder.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_SortOrder[i] = uint32_t(i);
    // Indices are sorted rather than entries, so that one permutation can be applied to both the
    // list and its keys. Categories 1, 3, 2 give the order 1, 2, 0: the entity with 3 comes first,
    // then 2, then 1.
    std::stable_sort(m_SortOrder.begin(), m_SortOrder.end(), [this](uint32_t a, uint32_t b) {
        ++m_Comparisons;
        return Place(m_Keys[a], m_Keys[b], false) == kPlaceBefore;
    });
    m_SortedList.resize(n);
    m_SortedKeys.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        m_SortedList[i] = m_List[m_SortOrder[i]];
        m_SortedKeys[i] = m_Keys[m_SortOrder[i]];
    }
    // Swapping leaves the old buffers as scratch space for the next sort.
    m_List.swap(m_SortedList);
    m_Keys.swap(m_SortedKeys);
}

void cSelectionPanel::CollectSelection()
{
    ClearList();
    const cSelectorItem* selection = cObjectGroups::GetInstance()->FindGroup(cString(kPanelSelectionGroup));
    if (selection == nullptr)
        return;
    // Taken first: nothing below changes the group, but the walk must not depend on that.
    std::vector<cQVEntity*> members;
    for (tClassSetIterator<cQVEntity> it(selection->GetMembers(), cQVEntity::GetClassDescriptor());
         cQVEntity* e = it.Next();)
        members.push_back(e);
    m_List.reserve(members.size());
    m_Keys.reserve(members.size());
    for (cQVEntity* entity : members)
        InsertSorted(entity, false);
    SortPending();
}

bool cSelectionPanel::AddMountedUnits()
{
    // The carrier is taken from the head of the list before the insertions below, so this must be
    // called while the carrier is the only entry.
    auto* carrier = m_List.empty() ? nullptr : dynamic_cast<cActorEntity*>(m_List.front());
    cMountPoint* mountPoint = carrier != nullptr ? carrier->GetMountPoint<cMountPoint>() : nullptr;
    if (mountPoint == nullptr)
        return false;
    bool inserted = false;
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
    {
        cMountPoint::cMounted* record = mountPoint->GetMountedRecord(i);
        auto* unit = record != nullptr ? dynamic_cast<cDamageableEntity*>(record->GetSoldierRef().Get()) : nullptr;
        if (unit == nullptr || !unit->GetAlive())
            continue;
        InsertSorted(unit, true);
        inserted = true;
    }
    return inserted;
}

// Merges within one run of equal groups and returns true, or returns false when nothing is left to
// merge; the caller repeats it. Runs are tried from the end of the list backwards. Seven single
// entries of one kind become 5, 1, 1 and then 5, 2 in mode kMergeRunsOfFive, whose third call
// returns false; kMergeWhole then joins them into 7.
bool cSelectionPanel::MergeGroups(int32_t mode)
{
    int32_t last = int32_t(m_Groups.size()) - 1;
    if (last <= 0)
        return false;
    // Kept between calls: a rebuild merges many times and should not allocate each time.
    std::vector<int32_t>& starts = m_GroupStarts;
    // starts[g] is the list index of the first entry of group g. Groups hold one kind only, so
    // comparing first entries compares whole groups.
    starts.assign(m_Groups.size(), 0);
    for (size_t g = 1; g < m_Groups.size(); ++g)
        starts[g] = starts[g - 1] + m_Groups[g - 1];
    const int32_t listSize = int32_t(m_List.size());
    int32_t limit = last;
    for (;;)
    {
        int32_t s = limit;
        while (s > 0 && SameKindAt(starts[size_t(s)], starts[size_t(s - 1)]))
            --s;
        for (int32_t g = s; g <= limit; ++g)
        {
            const int32_t curStart = starts[size_t(g)];
            int32_t next = curStart + m_Groups[size_t(g)];
            bool merged = false;
            // The group sizes add up to the list size, so next < listSize also guarantees that
            // group g + 1 exists to be absorbed.
            while (next < listSize && (mode != kMergeRunsOfFive || m_Groups[size_t(g)] < kRunLimit) &&
                   SameKindAt(next, curStart))
            {
                m_Groups[size_t(g)] += m_Groups[size_t(g) + 1];
                m_Groups.erase(m_Groups.begin() + g + 1);
                starts.erase(starts.begin() + g + 1);
                next = curStart + m_Groups[size_t(g)];
                merged = true;
                if (next >= listSize)
                    return true;
            }
            if (merged)
                return true;
        }
        // This run is exhausted, so go on with the groups before it. A limit of 0 leaves only the
        // first group, which has no equal neighbour.
        limit = s - 1;
        if (limit <= 0)
            return false;
    }
}

void cSelectionPanel::GroupList()
{
    SortPending();
    m_Groups.assign(m_List.size(), 1);
    // With a carrier the usable places are slot 0 and slots 12 to 17, hence seven groups.
    const size_t maxGroups = m_ShowsMounted ? size_t(kMountedGroupLimit) : m_Slots.size();
    // Merging stops as soon as the groups fit. With 18 slots, ten entries of kind A followed by
    // ten of kind B need one pass: five of B join, 16 groups remain, and A keeps ten single slots.
    while (m_Groups.size() > maxGroups && MergeGroups(kMergeRunsOfFive))
    {
    }
    // Full merging is the last resort. If there are still more runs than places, the loop ends
    // anyway and FillSlots leaves out the tail.
    while (m_Groups.size() > maxGroups && MergeGroups(kMergeWhole))
    {
    }
}

void cSelectionPanel::FillSlots()
{
    for (cSelectionSlot* slot : m_Slots)
        slot->Clear();
    int32_t slot = 0;
    int32_t position = 0;
    for (size_t g = 0; g < m_Groups.size() && slot < int32_t(m_Slots.size()); ++g)
    {
        cSelectionSlot* target = m_Slots[size_t(slot)];
        for (int32_t i = 0; i < m_Groups[g]; ++i)
            target->AddEntity(m_List[size_t(position + i)]);
        position += m_Groups[g];
        if (m_ShowsMounted && slot > 0)
            target->SetMounted();
        // The carrier fills slot 0 and its occupants continue at 12; without mounted units the
        // slots are filled one after another.
        slot = m_ShowsMounted && slot == 0 ? kFirstCrewSlot : slot + 1;
    }
}

// ---- a rebuild ----

void cSelectionPanel::OnSelectionChanged(cRoutedMessage*)
{
    if (!m_Enabled)
        return;
    m_ShowsMounted = false;
    bool mountSlots = false;
    bool singleActor = false;
    CollectSelection();
    // Decided before AddMountedUnits lengthens the list, so a carrier with occupants still counts
    // as a single selection.
    cQVEntity* single = m_List.size() == 1 ? m_List.front() : nullptr;
    if (single != nullptr)
    {
        auto* actor = dynamic_cast<cActorEntity*>(single);
        singleActor = actor != nullptr;
        const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        if ((world != nullptr && world->IsHumanTeam(single->GetTeam())) || PanelEmperorMode())
        {
            m_ShowsMounted = AddMountedUnits();
            // Kept apart from m_ShowsMounted, which is false for an empty carrier: its seats still
            // get their frames.
            mountSlots = actor != nullptr && actor->GetMountPoint<cMountPoint>() != nullptr;
        }
    }
    if (!m_Slots.empty())
        m_Slots.front()->SetVisible(single == nullptr);
    GroupList();
    FillSlots();
    // What was shown stays known only while it lives.
    m_Listed.assign(m_List.begin(), m_List.end());
    if (singleActor)
    {
        if (m_SheetShown)
            ShowSheetRows(true);
        else
            ShowUnitSheet(true);
        FillUnitSheet(true);
    }
    else
        ShowUnitSheet(false);
    SetCrewFrames(single, mountSlots);
    // The working list holds raw pointers, which must not outlast the rebuild.
    ClearList();
}

// Frames follow the seats, not who sits in them. With 4 active positions, 1 driver and 5 crew
// members, slot 12 gets the driver frame, 13 to 15 crew frames, and 16 and 17 none.
void cSelectionPanel::SetCrewFrames(cQVEntity* carrier, bool mountSlots)
{
    const int32_t lastSlot = std::min(kLastCrewSlot, int32_t(m_Slots.size()) - 1);
    int32_t slot = kFirstCrewSlot;
    auto* actor = dynamic_cast<cActorEntity*>(carrier);
    cMountPoint* mountPoint = mountSlots && actor != nullptr ? actor->GetMountPoint<cMountPoint>() : nullptr;
    cMountPointBase* seats = actor != nullptr ? actor->GetMountPointBase<cMountPointBase>() : nullptr;
    if (mountPoint != nullptr && seats != nullptr)
    {
        const int32_t active = mountPoint->CountActivePositions();
        const int32_t drivers = std::min(seats->GetNDrivers(), active);
        // This can turn negative when fewer positions are active than there are drivers; the crew
        // loop then does not run.
        const int32_t crew = std::min(seats->GetNCrewMembers(), active - seats->GetNDrivers());
        for (int32_t k = 0; k < drivers && slot <= lastSlot; ++k)
            m_Slots[size_t(slot++)]->SetCrewRole(cSelectionSlot::kRoleDriver);
        for (int32_t k = 0; k < crew && slot <= lastSlot; ++k)
            m_Slots[size_t(slot++)]->SetCrewRole(cSelectionSlot::kRoleCrew);
    }
    // Also clears frames left by an earlier carrier; without mountSlots it resets the whole crew
    // range.
    for (; slot <= lastSlot; ++slot)
        m_Slots[size_t(slot)]->SetCrewRole(cSelectionSlot::kRoleNone);
}
