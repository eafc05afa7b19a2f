// cManagementDialog: the army screen ("Management") on which the player composes the army of the next
// mission: the mission's pool of units on offer (twenty slots, filtered by category), the army (nine slots),
// the side's four special units, the mission points and a card of the focused unit. It is filled from the
// mission's description and the game mode's memory (ReadMissionUnits), and Start checks the army, places it
// on the level's start locations and begins the mission. The pool and the army belong to one world: a second
// activation for the same world only reloads their pictures. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TTexture.h"
#include "Source/UI/Dialog/Dialog.h"

class cEntity;
class cEntityBase;
class cHPBar2d;
class cInfSection;
class cUnit;
class cVitrelWidget;

// The category filters of the buttons: "All" -1, "New" -2, the others a unit category.
enum eManagementFilter : int32_t
{
    kFilterAll = -1,
    kFilterNew = -2,
    kFilterSpecial = 0,
    kFilterArtillery = 10,
    kFilterATGun = 20,
    kFilterInfantry = 40,
    kFilterTransporter = 50,
    kFilterRecon = 60,
    kFilterTank = 70,
};

// A special slot: locked, its unit available, already in the army, its unit lost (hidden).
enum eSpecialSlotState : int32_t
{
    kSpecialLocked = 0,
    kSpecialAvailable = 1,
    kSpecialTaken = 2,
    kSpecialAbsent = 3,
};

inline constexpr int32_t kPoolSlots = 20;
inline constexpr int32_t kArmySlots = 9;
inline constexpr int32_t kSpecialSlots = 4;
inline constexpr int32_t kCrewSeats = 15;
inline constexpr int32_t kStatRows = 7;
// A description's amount of one template and level is held to this.
inline constexpr int32_t kMostPoolAmount = 999;
// The music track of the screen, cross-faded in by the sound over a second.
inline constexpr int32_t kMusicStateManagement = 5;

// The widths of the two grids' scroll bars: the first row that leaves no empty row below the records, and
// the bars' step counts (integer division toward zero, as the grids count).
int32_t LastPoolRow(int32_t shown);
int32_t PoolScrollSteps(int32_t shown);
int32_t LastArmyRow(int32_t groups);
int32_t ArmyScrollSteps(int32_t groups);

// The widget of the "Pointer" screen that carries the dragged unit's picture.
inline constexpr const char* kManagementDragImage = "ManagementDragImage";

class cManagementDialog : public cDialog
{
public:
    struct sPoolRecord
    {
        cEntityBase* Template = nullptr;
        int32_t Counts[3] = {0, 0, 0};
        int32_t SelectedLevel = -1;
        bool Listed = true;
    };
    using tGroup = std::vector<cEntity*>;
    struct sSpecialSlot
    {
        cEntityBase* Template = nullptr;
        int32_t State = kSpecialLocked;
    };
    // One bar of the card: the previous unit's value, this one's, the bar's height, its two bars.
    struct sStatRow
    {
        float Shown = 0.0f;
        float Target = 0.0f;
        int32_t Height = 10;
        float Exponent = 1.0f;
        cHPBar2d* Main = nullptr;
        cHPBar2d* Change = nullptr;
        int32_t X = 0;
        int32_t Y = 0;
        bool Visible = true;
    };

    explicit cManagementDialog(const cString& name);
    ~cManagementDialog() override;

    virtual void SetFrameFlag(uint8_t flag) { m_FrameFlag = flag; }

    void OnActivate();
    void OnLeave();
    void OnStart();
    void OnBack();
    void CloseForSetup();
    // The chat of a network game.
    void OnChatEntered();
    void AddMessage(const cString& line);
    void TakeChatRecipients(bool toTeamMates, bool toAll);
    void OnFilter(uint32_t value);
    void OnPoolScroll();
    void OnArmyScroll();

    // The mission's pool, army, special slots and points, from its description and the game mode.
    void ReadMissionUnits();

    // The lists.
    int32_t GetTemplateCost(cEntityBase* base, bool withCrew) const;
    int32_t GetUnitCost(cEntity* unit) const;
    cEntityBase* GetDefaultSoldierTemplate() const;
    void AddToPool(cEntityBase* base, int32_t level, int32_t amount, bool listed);
    void TakeFromPool(int32_t index, int32_t level, int32_t amount);
    void TakeFromRecord(sPoolRecord& record, int32_t level, int32_t amount);
    bool PassesFilter(const sPoolRecord& record) const;
    void SetFilter(int32_t value);
    void AddToArmy(cEntity* unit);
    // The unit made for the player, with the template's default crew seated when asked (taken from the
    // pool's default soldiers when asked); the third argument of the army's reading is always false.
    cEntity* CreateArmyUnit(cEntityBase* base, bool withCrew, bool crewFromPool);
    void RefreshPoolGrid();
    void RefreshArmyGrid();
    void RefreshSpecialSlots();
    void ShowPoints();
    void DimUnaffordable();
    cString FitName(const cString& name) const;

    // The card.
    void ShowUnitCard(cEntityBase* base, int32_t level, cEntity* unit, bool focused);
    void ClearUnitCard();
    void HideCardPages();
    void ShowStatsPage(cEntityBase* base, int32_t level);
    void ShowMountedPage(cEntityBase* base, cEntity* unit);
    // A hero's medals from the game mode's medal database (the set owned by his template's name); a hero of
    // the pool, without a unit yet, shows his template's.
    void ShowMedalsPage(cEntity* unit);
    // The template's "#i<NAME>_DESC#" text when the language has it, else an empty page.
    void ShowDescriptionPage(cEntityBase* base);
    // The page buttons: the card's own page, the other three hidden.
    void OnStatsButton();
    void OnMountedButton();
    void OnMedalsButton();
    void OnDescriptionButton();
    enum eCardPage : int32_t
    {
        kCardStats = 0,
        kCardMounted = 1,
        kCardMedals = 2,
        kCardDescription = 3,
    };
    int32_t GetCardPage() const { return m_CardPage; }
    void UpdateSeatIcons(cEntityBase* base, cEntity* unit);
    void ShowCardValue(cEntityBase* base, cEntity* unit);
    void DrawStatBars();

    // The mouse (MouseAndDrag.cpp): a press held longer than kDragDelayMs drags, a shorter one clicks; the
    // handlers do nothing while an amount window shows or the screen takes no input.
    static constexpr uint64_t kDragDelayMs = 200;
    enum eDragKind : int32_t
    {
        kDragPool = 0,
        kDragSpecial = 1,
        kDragArmy = 2,
        kDragCrew = 3,
    };
    enum eTransferKind : int32_t
    {
        kPoolToArmy = 0,
        kPoolToCrew = 1,
        kArmyToPool = 2,
        kCrewToPool = 3,
        kArmyToCrew = 4,
        kCrewToArmy = 5,
    };
    void UpdateFrame();
    void OnLeftPress() { RecordPress(true); }
    void OnLeftRelease();
    void OnMiddlePress() { RecordPress(false); }
    void OnMiddleRelease();
    void OnDoubleClick();
    void OnClick();
    void StartDrag();
    void Drop();
    void UpdateCloneButton();
    bool IsMouseBlocked() const;
    // The hovered pool record, special slot (0-3, -1 none) and army unit, in slot order.
    sPoolRecord* GetHoveredPoolRecord() const;
    int32_t GetHoveredSpecialSlot() const;
    cEntity* GetHoveredArmyUnit() const;
    // The interface's clock in milliseconds ("AnimLogic": real time in play, the frame clock in a fixed run).
    static uint64_t NowMs();
    // The sound a drag or a drop plays ("Sounds/Interface/Drag&Drop-Drag.wav", "-Drop.wav"); none by default.
    static void SetDragSoundPlayer(void (*play)(const cString& file));
    int32_t GetDragKind() const { return m_DragKind; }
    bool IsDragging() const { return m_DraggedRecord != nullptr || m_DraggedSlot >= 0 || m_DraggedUnit != nullptr; }
    int32_t GetTransferKind() const { return m_TransferKind; }
    uint64_t GetPressTime() const { return m_PressTime; }
    cEntityBase* GetFocusedTemplate() const { return m_FocusedTemplate; }
    int32_t GetFocusedLevel() const { return m_FocusedLevel; }
    // How often the points display was made to flash (2 s, 0.25 s a blink) and whether it shows now.
    int32_t GetPointsFlashCount() const { return m_PointsFlashes; }
    void FlashPoints();

    // The transfers and commands (Transfers.cpp).
    cEntity* BuyDraggedItem();
    void SellUnit(cEntity* unit);
    void RemoveFromArmy(cEntity* unit);
    cEntity* GetHoveredCrewMember() const;
    void MultiTransfer(int32_t count);
    void OnClear();
    void OnClearConfirmed(cRoutedMessage* message);
    void OnClearDeclined(cRoutedMessage* message);
    void OnDefault();
    void OnDefaultConfirmed(cRoutedMessage* message);
    void OnDefaultDeclined(cRoutedMessage* message);
    void OnClone();
    // The designers' shortcuts (with the debug switch): 100 points more; ten of every managed unit template
    // at each of its levels in the pool, and the side's special units open; the army written into the
    // mission's description as its default army, whole or not at all (false, and a line on stderr, when
    // nothing was written: no description, no "Info", a write that failed).
    void OnAddExtraMP();
    void OnAddAllUnits();
    void OnSaveDefaultArmy() { SaveDefaultArmy(); }
    bool SaveDefaultArmy();
    // The amounts a transfer offers when a window opens for it (the window's maximum).
    int32_t GetOfferedMaximum() const { return m_OfferedMaximum; }
    // What the frames did so far: pool slots looked at for the pointer, cards built anew (an unchanged card
    // is not).
    int64_t GetPoolScans() const { return m_PoolScans; }
    int64_t GetCardRebuilds() const { return m_CardRebuilds; }
    // The transfers' internal errors reported so far ("cManagementDialog::MultiTransfer : ERROR!!!!" ...).
    int32_t GetTransferErrorCount() const { return m_TransferErrors; }

    // The start.
    bool CheckArmy();
    void RecordLastArmy();

    // What the screen holds, for its callers and tests.
    int32_t GetPoolCount() const { return int32_t(m_Pool.size()); }
    const sPoolRecord& GetPoolRecord(int32_t i) const { return *m_Pool[size_t(i)]; }
    int32_t FindPoolRecord(const cEntityBase* base) const;
    int32_t GetShownCount() const { return int32_t(m_Shown.size()); }
    const sPoolRecord& GetShownRecord(int32_t i) const { return *m_Shown[size_t(i)]; }
    int32_t GetGroupCount() const { return int32_t(m_Groups.size()); }
    const tGroup& GetGroup(int32_t i) const { return *m_Groups[size_t(i)]; }
    // Every unit of the army in army order.
    std::vector<cEntity*> GetArmy() const;
    const sSpecialSlot& GetSpecialSlot(int32_t k) const { return m_Special[k]; }
    int32_t GetCurrentPoints() const { return m_CurrentMP; }
    int32_t GetMaximumPoints() const { return m_MaxMP; }
    void SetInitialPoints(int32_t points) { m_InitialMP = points; }
    void SetCurrentPoints(int32_t points) { m_CurrentMP = points; }
    int32_t GetSide() const { return m_Side; }
    const tArray<cString>& GetNewUnitNames() const { return m_NewUnitNames; }
    bool GetAutoStart() const { return m_AutoStart; }
    int32_t GetFirstVisibleRow() const { return m_FirstRow; }
    void SetFirstVisibleRow(int32_t row) { m_FirstRow = row; }
    int32_t GetFirstVisibleArmyRow() const { return m_FirstArmyRow; }
    void SetFirstVisibleArmyRow(int32_t row) { m_FirstArmyRow = row; }
    int32_t GetFilter() const { return m_Filter; }
    const sStatRow& GetStatRow(int32_t i) const { return m_StatRows[size_t(i)]; }
    cEntityBase* GetCardTemplate() const { return m_CardTemplate; }
    cEntity* GetCardUnit() const { return m_CardUnit; }
    cEntity* GetFocusedUnit() const { return m_FocusedUnit; }
    // The draw listeners the activation keeps on "MainScene2d" (one at most).
    int32_t GetDrawListenerCount() const;
    // The description's amounts held to kMostPoolAmount since the screen was made (each reported once).
    int32_t GetHeldAmountReports() const { return m_HeldAmountReports; }

private:
    void BuildSlots();
    void BuildStatRows();
    void ClearLists();
    void DeleteGroups();
    int32_t ArmyKey(cEntity* unit) const;
    int32_t OrderOf(const cEntityBase* base) const;
    void InsertShown(sPoolRecord* record);
    void RemoveRecord(sPoolRecord* record);
    cEntityBase* MissionTemplateOf(const cInfSection& child);
    void ReadPoolSection(cInfSection& units, bool multiplayer);
    void ReadDefaultUnits(cInfSection& units);
    void ReadGameModeMemory();
    int32_t ReadAmount(cInfSection& section, int32_t level, const cString& fileName);
    void DispatchProgress(int32_t code, int32_t children);
    void NoteNewUnits();
    void OrderIntoUnit(cEntity* soldier, cEntity* unit);
    void ShowMessage(const char* text);
    void HandOverSinglePlayer(bool dororizire);
    // The army into the local player's record, which the session gives every peer.
    void HandOverMultiplayer();
    // The local player's side in the session, undefined without one.
    static int32_t MultiplayerSide();
    void CleanUpAfterStart();
    void CopyChatRecipients();
    void KeepDrawListener();
    void OnDrawScene();
    void SetImagePicture(const char* widget, const cString& picture) const;
    void SetWidgetText(cVitrelWidget* widget, const cString& text) const;
    void SetToolTip(cVitrelWidget* widget, const cString& text) const;
    void ShowLevelIcons(cVitrelWidget* const* icons, int32_t level) const;
    static void ShowWidgetPtr(cVitrelWidget* widget, bool shown);
    void RecordPress(bool left);
    void SetFocus(cEntityBase* base, int32_t level, cEntity* unit);
    void ClearFocus();
    void ForgetDrag();
    void PlaceSelection();
    void StepPointsFlash();
    void OpenTransferWindow(cEntityBase* base, int32_t maximum, int32_t cost, int32_t sign);
    void OpenMountWindow(cEntityBase* base, int32_t maximum);
    void DropPoolRecord(int32_t x, int32_t y);
    void DropArmyUnit(int32_t x, int32_t y);
    void DropCrewMember(int32_t x, int32_t y);
    void ReportTransferError(int32_t line, const char* message);
    // Seated at once (the screen's world does not play), with the vehicle's visibility.
    static void SeatAtOnce(cEntity* soldier, cEntity* vehicle);

    uint8_t m_FrameFlag = 0;
    // Looked up once: a frame of the screen makes no names.
    cVitrelWidget* m_SelectionWidget = nullptr;
    cVitrelWidget* m_CloneWidget = nullptr;
    cVitrelWidget* m_PointsWidget = nullptr;
    // The card's page buttons: stats, mounted, medals, description.
    cVitrelWidget* m_CardButtons[4] = {};
    // The page shown, whose button's label is lit; the others keep their layout's colour, since the label
    // of colour 0 would vanish.
    int32_t m_CardPage = kCardStats;
    uint32_t m_CardButtonColors[4] = {};
    void HighlightCardPage(int32_t page);
    // The mounted page's slots ("Mounted_%d"), whose hover names a crewman.
    cVitrelWidget* m_MountedSlots[kCrewSeats] = {};
    uint64_t m_PressTime = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    bool m_PressLeft = true;
    int32_t m_DragKind = kDragPool;
    sPoolRecord* m_DraggedRecord = nullptr;
    int32_t m_DraggedSlot = -1;
    cEntity* m_DraggedUnit = nullptr;
    int32_t m_TransferKind = kPoolToArmy;
    int32_t m_OfferedMaximum = 0;
    int32_t m_TransferErrors = 0;
    int32_t m_PointsFlashes = 0;
    mutable int64_t m_PoolScans = 0;
    int64_t m_CardRebuilds = 0;
    double m_PointsFlashStart = -1.0;
    tObjectRef<cWorld> m_FilledWorld;
    tRefPtr<cTTexture> m_MountedHero;
    tRefPtr<cTTexture> m_MountedSoldier;
    tRefPtr<cTTexture> m_MountedSoldierGrey;
    bool m_AutoStart = false;
    int32_t m_Side = 2;
    int32_t m_InitialMP = 0;
    int32_t m_MaxMP = 0;
    int32_t m_CurrentMP = 0;
    tArray<cString> m_NewUnitNames{1};
    cVitrelWidget* m_PoolSlots[kPoolSlots][15] = {};
    cVitrelWidget* m_CrewSeats[kCrewSeats] = {};
    std::vector<std::unique_ptr<sPoolRecord>> m_Pool;
    std::vector<sPoolRecord*> m_Shown;
    int32_t m_FirstRow = 0;
    cEntityBase* m_FocusedTemplate = nullptr;
    int32_t m_FocusedLevel = 0;
    cEntity* m_FocusedUnit = nullptr;
    cEntityBase* m_CardTemplate = nullptr;
    bool m_CardMarker = true;
    int32_t m_CardLevel = 0;
    cEntity* m_CardUnit = nullptr;
    int32_t m_Filter = kFilterAll;
    std::vector<sStatRow> m_StatRows;
    uint64_t m_StatsShownMs = 0;
    cVitrelWidget* m_ArmySlots[kArmySlots][9] = {};
    std::vector<std::unique_ptr<tGroup>> m_Groups;
    int32_t m_FirstArmyRow = 0;
    cVitrelWidget* m_SpecialSlotWidgets[kSpecialSlots][9] = {};
    sSpecialSlot m_Special[kSpecialSlots];
    int32_t m_HeldAmountReports = 0;
    std::vector<cString> m_HeldAmountsSeen;
    std::vector<cEntityBase*> m_MissionTemplates;
    cString m_DescriptionFile;
};
