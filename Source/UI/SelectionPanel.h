// cSelectionPanel: the head-up panel of "InGameUI" that shows the selection. Each selection change (the
// selection manager's message 0, a soldier's mounting, a carrier's "Unmount") rebuilds it: the selected
// entities sorted (drivers, then crew, then Category from Hero down, then template name), runs of one kind
// packed into groups until at most 18 remain (7 beside a single carrier's units), one group a slot; a single
// own carrier also lists the units inside it in slots 12 to 17 with their driver and crew frames, and a
// single actor opens the unit sheet (template name, level insignia, two weapons, health, armour, turret and
// tracks, free room and firing positions), kept current by the entity's messages. The panel also turns the
// compass. What it lists is held by tracked references: an entity that dies before the next rebuild is
// skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Game/HudPanels.h"

class cCompassGadget;
class cHPBar2d;
class cQVEntity;
class cRoutedMessage;
class cSelectionManager;
class cSelectionSlot;

class cSelectionPanel : public cHUDPanel
{
public:
    QV_DECLARE_DESCRIPTOR(cSelectionPanel)

    static constexpr int32_t kSlotCount = 18;
    static constexpr int32_t kMountedGroupLimit = 7;
    static constexpr int32_t kFirstCrewSlot = 12;
    static constexpr int32_t kLastCrewSlot = 17;
    static constexpr int32_t kMergeRunsOfFive = 1;
    static constexpr int32_t kMergeWhole = 2;
    static constexpr int32_t kRunLimit = 5;

    // The sort key of one listed entity, worked out once as it is inserted; the name is its template's, which
    // outlives the rebuild.
    struct sSortKey
    {
        bool Soldier = false;
        bool Driver = false;
        bool Crew = false;
        int32_t Category = 0;
        const void* Template = nullptr;
        const char* Name = "";
    };

    cSelectionPanel();
    ~cSelectionPanel() override;

    void SetVisible(bool visible) override;
    void OnFrame() override { Update(); }
    // Every frame while the interface shows: the slots' bars and the compass.
    virtual void Update();
    virtual void ShowUnitSheet(bool show);
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual void OnSelectionChanged(cRoutedMessage* message);
    // The slots, and the three listeners of selection changes. The name is not used.
    virtual void Init(int32_t slotCount, const cString& name);
    // Selection messages are dropped for that many seconds of "AnimLogic" time; none or less is none at all.
    virtual void SuspendRefresh(float seconds);

    void CollectSelection();
    void InsertSorted(cQVEntity* entity, bool soldiersOnly);
    bool AddMountedUnits();
    bool MergeGroups(int32_t mode);
    // One group an entry, then runs of one kind packed until the slots can show them.
    void GroupList();
    // A list sorted elsewhere, with its keys, taken over as the working list (the order's benchmark).
    void AdoptList(std::vector<cQVEntity*> list, std::vector<sSortKey> keys)
    {
        m_List = std::move(list);
        m_Keys = std::move(keys);
        m_Unsorted = false;
    }
    void FillSlots();
    void FillUnitSheet(bool firstFill);

    // Not owned: the interface's manager, through which the slots select.
    void SetSelectionManager(cSelectionManager* manager) { m_SelectionManager = manager; }
    cSelectionManager* GetSelectionManager() const { return m_SelectionManager; }

    // The list a rebuild works on (empty between rebuilds), and a fresh start of it.
    const std::vector<cQVEntity*>& GetList()
    {
        SortPending();
        return m_List;
    }
    void ClearList()
    {
        m_List.clear();
        m_Keys.clear();
        m_RankedCount = 0;
        m_Comparisons = 0;
        m_Unsorted = false;
    }
    bool IsEnabled() const { return m_Enabled; }
    bool IsSheetShown() const { return m_SheetShown; }
    bool ShowsMounted() const { return m_ShowsMounted; }
    int32_t GetSlotCount() const { return int32_t(m_Slots.size()); }
    cSelectionSlot* GetSlot(int32_t i) const { return m_Slots[size_t(i)]; }
    // The entities of the last rebuild still alive, in display order.
    std::vector<cQVEntity*> GetListed() const;
    const std::vector<int32_t>& GetGroups() const { return m_Groups; }
    cCompassGadget* GetCompass() const { return m_Compass; }
    // Sheet bars: the two weapons' damage, the maximum health and the health.
    cHPBar2d* GetSheetBar(int32_t i) const { return m_SheetBars[i]; }
    int32_t GetSheetBarY() const { return m_SheetBarY; }
    // The driver (0) and crew (1) frames the slots share, made by the first slot.
    tRefPtr<cTTexture>& GetCrewFrameTexture(int32_t role) { return m_CrewFrames[role == 0 ? 0 : 1]; }
    // Comparisons of the sorting since the list was last cleared.
    int64_t GetComparisons() const { return m_Comparisons; }

    // Whether n goes before l in the display order (the rule's steps; soldiersOnly skips non-soldiers).
    enum ePlacement
    {
        kPlaceBefore,
        kPlaceAfter,
        kSkip,
    };
    static ePlacement Place(const sSortKey& n, const sSortKey& l, bool soldiersOnly);
    static sSortKey KeyOf(cQVEntity* entity);
    static bool SameKind(const sSortKey& a, const sSortKey& b);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnSheetRefresh(cRoutedMessage* message);
    void OnRefreshResumed(float elapsed);
    void BindSheetListeners(cQVEntity* entity);
    // The weapon rows and the refresh listeners for the first listed entity.
    void ShowSheetRows(bool show);
    void PlaceSheetBars();
    // The entries inserted without a walk, sorted into their places.
    void SortPending();
    void SetCrewFrames(cQVEntity* carrier, bool mountSlots);
    bool SameKindAt(int32_t a, int32_t b) const { return SameKind(m_Keys[size_t(a)], m_Keys[size_t(b)]); }
    // The first listed entity while it lives.
    cQVEntity* SheetEntity() const;

    bool m_SheetShown = false;
    bool m_Enabled = true;
    std::vector<cSelectionSlot*> m_Slots;
    // The working list of a rebuild, then the tracked copy that outlives it.
    std::vector<cQVEntity*> m_List;
    std::vector<sSortKey> m_Keys;
    // How many listed entries rank as drivers or crew: while none do, the order is a plain one.
    int32_t m_RankedCount = 0;
    bool m_Unsorted = false;
    // Kept between rebuilds, so that a steady selection allocates nothing.
    std::vector<uint32_t> m_SortOrder;
    std::vector<cQVEntity*> m_SortedList;
    std::vector<sSortKey> m_SortedKeys;
    std::vector<tObjectRef<cQVEntity>> m_Listed;
    std::vector<int32_t> m_Groups;
    std::vector<int32_t> m_GroupStarts;
    bool m_ShowsMounted = false;
    cCompassGadget* m_Compass = nullptr;
    cHPBar2d* m_SheetBars[4] = {};
    int32_t m_SheetBarY = 0;
    bool m_SheetHealthShown = false;
    int32_t m_SheetWeaponsShown = 0;
    cSelectionManager* m_SelectionManager = nullptr;
    int64_t m_Comparisons = 0;
    bool m_Suspended = false;
    tRefPtr<cTTexture> m_CrewFrames[2];
};
