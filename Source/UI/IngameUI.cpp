/*
 * Runs the in-game interface as one switchable mode: Init builds and wires the owned objects,
 * Activate puts the screens up and starts the per-frame and timed work, Deactivate takes that down
 * again, and the destructor releases what is left. Once Init has registered the object through
 * SetIngameInterface, game calls arrive through cIngameInterfaceSeam and are passed to the panels
 * after a null test. Messages, timers and widget events come back as member callbacks, so a
 * registration needs its matching removal before the object goes. An order's ScheduleGameLogicTick
 * keeps the command panels refreshing for a short run of timer firings.
 */
#include "Source/UI/IngameUI.h"

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/UI/ChatInput.h"
#include "Source/UI/HotKeys.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/LedSelector.h"
#include "Source/UI/MessagePanels.h"
#include "Source/UI/MiniMap.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionPanel.h"
#include "Source/UI/SmartPointerManager.h"

namespace
{
constexpr int32_t kGameTimeMode = 2;
constexpr int32_t kEventSceneDrawn = 259;
constexpr float kQuickSelectRate = 20.0f;
constexpr int32_t kQuickSelectTimeMode = 1;
constexpr const char* kMainScreenName = "InGameUI";
constexpr const char* kChatScreenName = "InGameUI2";

// The in-game menus, all hidden when the mode stops being current.
constexpr const char* kInGameMenuScreens[] = {
    "InGameMenu",       "InGameMenu_Multiplayer", "InGameQuitMenu", "InGameRestartMenu",   "HintsDialog",
    "ObjectivesDialog", "ControlsMenu",           "GameOptionsMenu", "GraphicsOptionsMenu", "SoundOptionsMenu",
};

// Accepts null, so callers can pass a FindScreen result straight in and a layout without that
// screen is skipped.
void SetScreenShown(cVitrelScreen* screen, bool shown)
{
    if (screen == nullptr)
        return;
    screen->SetDraws(shown);
    screen->MarkDirty();
}
} // namespace

void cIngameUI::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cIngameUI;
    // GetCountDown has a const and a non-const overload, so its address alone would be ambiguous
    // here; GetOwnedCountDown has a single signature. Writing the property goes through
    // SetCountDown and so destroys the countdown held before.
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetOwnedCountDown, &T::SetCountDown>("countDown"));
}

QV_DEFINE_DESCRIPTOR(cIngameUI, cUIMode, Creatable, &cIngameUI::DescribeClass)

cIngameUI::cIngameUI()
{
    // The bars exist from construction on, independent of the layout, so GetQuickSelectBar has an
    // object to return before Init has run.
    for (std::unique_ptr<cHPBar2d>& bar : m_QuickSelectBars)
        bar = std::make_unique<cHPBar2d>(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f);
    // Any non-zero profile value counts as on; SetDisplayRanges writes back 1 or 0.
    m_DisplayRanges = ReadProfileInt(ProfileKeys::kDisplayRanges) != 0;
}

// Callbacks into this object are detached as well as the owned objects deleted. Frame messages go
// first because the selectors DeletePanels destroys are named as their senders, and the selection
// panel goes before the selection manager it was given. Each step tolerates an object that was
// never initialised.
cIngameUI::~cIngameUI()
{
    // Unregisters only itself: if another interface has been registered meanwhile, that one stays
    // in place.
    if (GetIngameInterface() == this)
        SetIngameInterface(nullptr);
    ListenToFrameMessages(false);
    AttachQuickSelectHandlers(false);
    GetTimeManager()->RemoveTimer(this, &cIngameUI::UpdateQuickSelect);
    if (m_MiniMap != nullptr)
        m_MiniMap->Delete();
    m_MiniMap = nullptr;
    DeletePanels();
    if (m_HotKeys != nullptr)
        m_HotKeys->Delete();
    m_HotKeys = nullptr;
    m_CommandMenu.reset();
    delete m_SelectionManager;
    m_SelectionManager = nullptr;
    DropTextPanels();
    DetachChatInput();
    if (m_ListensToSupport)
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cIngameUI::OnSupportChanged>());
    SetCountDown(nullptr);
    GetTimeManager()->RemoveTimer(this, &cIngameUI::OnGameLogicTick);
    RemoveFrameHandler();
}

void cIngameUI::DeletePanels()
{
    if (m_SelectionPanel != nullptr)
        m_SelectionPanel->Delete();
    m_SelectionPanel = nullptr;
    delete m_MovementBehaviourGadget;
    m_MovementBehaviourGadget = nullptr;
    delete m_FiringBehaviourGadget;
    m_FiringBehaviourGadget = nullptr;
}

void cIngameUI::InitSelectionManager()
{
    // The manager is always replaced, so pointers obtained earlier from GetSelectionManager are
    // dead after this call.
    delete m_SelectionManager;
    m_SelectionManager = new cSelectionManager(cString("Selection"));
    // The lambda reads m_SelectionPanel when it is called, not now. Init creates the panel after
    // the manager, and DeletePanels sets the member to null, so the switch reaches the current
    // panel or does nothing.
    m_SelectionManager->SetPanelSwitch([this](bool enabled) {
        if (m_SelectionPanel != nullptr)
            m_SelectionPanel->SetEnabled(enabled);
    });
    // A panel that already exists would otherwise keep pointing at the manager just deleted.
    if (m_SelectionPanel != nullptr)
        m_SelectionPanel->SetSelectionManager(m_SelectionManager);
}

cSelectionManager* cIngameUI::GetSelectionManager()
{
    if (m_SelectionManager == nullptr)
        InitSelectionManager();
    return m_SelectionManager;
}

void cIngameUI::ResetSelection() { GetSelectionManager()->ClearSelection(); }

void cIngameUI::SetCountDown(cCountDown* countDown)
{
    // Without this test, setting the countdown already held would delete it and then keep the dead
    // pointer.
    if (countDown == m_CountDown)
        return;
    if (m_CountDown != nullptr)
        m_CountDown->Delete();
    m_CountDown = countDown;
}

void cIngameUI::Init()
{
    cUIMode::Init();
    m_MainScreen = FindInterfaceScreen(kMainScreenName);
    m_ChatScreen = FindInterfaceScreen(kChatScreenName);
    InitSelectionManager();
    // Clears what an earlier Init made. The deleted selectors may still be named in message
    // listeners, which ListenToFrameMessages replaces further down.
    DeletePanels();
    m_SelectionPanel = new cSelectionPanel();
    // Needed although InitSelectionManager does the same: when that ran, this panel did not exist
    // yet.
    m_SelectionPanel->SetSelectionManager(m_SelectionManager);
    m_SelectionPanel->Init(cSelectionPanel::kSlotCount, cString("SelectionSlot"));
    // What a choice does to the selected units comes with the interface's frame.
    m_MovementBehaviourGadget = new cLedSelector(cString("MovementBehaviour"), 3);
    m_FiringBehaviourGadget = new cLedSelector(cString("FiringBehaviour"), 3);
    ListenToFrameMessages(true);
    MakeQuickSelectBars();
    AttachQuickSelectHandlers(true);
    // Has to be in place before MakeCommandMenu, whose targeted buttons take their pointers from
    // it.
    auto* manager = new cSmartPointerManager();
    SetPointerManager(manager);
    manager->Init();
    // Starts at -1, the same value Reset puts back.
    SetCountDown(new cCountDown(cString("CountDown"), -1));
    MakeTextPanels();
    AttachChatInput();
    // The flag keeps a repeated Init from registering the listener twice, and tells the destructor
    // whether there is one to remove.
    if (!m_ListensToSupport)
        GetMessageManager()->AddListener(cMessageListener::Make<&cIngameUI::OnSupportChanged>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cSupport::GetClassDescriptor()->GetClassId()),
            kSupportMsgChanged));
    m_ListensToSupport = true;
    if (m_HotKeys != nullptr)
        m_HotKeys->Delete();
    m_HotKeys = new cQVHotKeys(this);
    m_HotKeys->BindShortcuts();
    MakeCommandMenu();
    if (m_MiniMap != nullptr)
        m_MiniMap->Delete();
    m_MiniMap = new cMiniMap(cString("MapBGImage"), cString("MapImage"), cString("MapButton"));
    m_MiniMap->SetPointerSource(this);
    // Comes last, so the game is handed this interface when the objects above have been made.
    SetIngameInterface(this);
}

void cIngameUI::MakeTextPanels()
{
    DropTextPanels();
    m_ShortMessages = new cShortMessagePanel(cString("ShortMsgPanel"));
    // Made without its widgets too: a script waiting for the end of its reading time still hears it.
    m_MessagePanel = new cMessagePanel(cString("MsgPanel_BackGround"), cString("MsgPanel_Image"),
                                       cString("MsgPanel_Text"), cString("MsgPanel_Button"));
}

void cIngameUI::DropTextPanels()
{
    if (m_MessagePanel != nullptr)
        m_MessagePanel->Delete();
    m_MessagePanel = nullptr;
    if (m_ShortMessages != nullptr)
        m_ShortMessages->Delete();
    m_ShortMessages = nullptr;
}

void cIngameUI::AddMessageLine(const cWString& line)
{
    if (m_ShortMessages != nullptr)
        m_ShortMessages->AddMessageLine(line);
}

void cIngameUI::ShowObjectiveText(const cString& text)
{
    if (m_MessagePanel != nullptr)
        m_MessagePanel->ShowMessage(text);
}

tArray<cWString> cIngameUI::GetShownMessageLines()
{
    tArray<cWString> lines{1};
    // The null test sits in the loop condition, so without a short-message list no line is added.
    for (int32_t i = 0; m_ShortMessages != nullptr && i < m_ShortMessages->GetCount(); ++i)
        lines.Add(m_ShortMessages->GetLine(i).Text);
    return lines;
}

void cIngameUI::Activate()
{
    // A second call would attach the frame handler twice.
    if (IsActive())
        return;
    cUIMode::Activate();
    cVitrel* root = GetInterfaceRoot();
    root->ActivateScreen(m_MainScreen);
    root->ActivateScreen(m_ChatScreen);
    SetInterfaceScreenActive("ShortCuts", true);
    SetInterfaceScreenActive("MainViewport", true);
    // The minimap, the countdown and the chat screen may all be missing here, as Activate does not
    // require that Init made or found them.
    if (m_MiniMap != nullptr)
        m_MiniMap->Show();
    if (m_CountDown != nullptr)
        m_CountDown->Start();
    SetInterfaceScreenActive("SoundMessage", true);
    SetInterfaceScreenActive("InGameMenuBackground", false);
    CloseChat();
    PlaceSoundMessage(-1);
    // Null stands for "no message": the counters are filled from the player's support record,
    // since OnSupportChanged reports only later changes.
    UpdateSupportAmounts(nullptr);
    GetGameSound()->SetEnabled(true);
    if (m_ChatScreen != nullptr)
        if (cVitrelWidget* scene = FindInterfaceWidget(kChatScreenName, "MainScene2d"))
            scene->GetEvents().AddListener(kEventSceneDrawn, cEventListener::kAnySubId,
                                           new cEvent::cCallBackVoid(this, cEvent::Function<&cIngameUI::Update>()));
    if (cVitrelWidget* waiting = FindInterfaceWidget(kChatScreenName, "WaitingOthersText"))
        waiting->Show(false);
    // At a rate of 20 the slots are brought up to date every 0.05 s. Deactivate removes the timer
    // again.
    GetTimeManager()->AddTimer(kAnimLogicDomain, kQuickSelectRate, kQuickSelectTimeMode, this, &cIngameUI::UpdateQuickSelect);
    // The first firing shows the slots in use.
    for (auto& parts : m_QuickSelectWidgets)
        for (cVitrelWidget* widget : parts)
            if (widget != nullptr)
                widget->Show(false);
}

void cIngameUI::ListenToFrameMessages(bool listen)
{
    // Existing listeners are dropped even when listen is true, so a repeated call renews them
    // instead of doubling them. After a second Init this moves them from the deleted selectors to
    // the new ones.
    if (m_ListensToFrame)
    {
        // Removal goes by receiver and callback, without the sender, so it works even when the
        // selector is already deleted.
        for (auto callback : {MessageCallback<&cIngameUI::OnMovementBehaviourChanged>(),
                              MessageCallback<&cIngameUI::OnFiringBehaviourChanged>(),
                              MessageCallback<&cIngameUI::OnPointerSelected>()})
            GetMessageManager()->RemoveListeners(this, callback);
        m_ListensToFrame = false;
    }
    if (!listen)
        return;
    // The selectors' choices are listened for under the class id of cReferencedObject, combined
    // with kMsgValueChosen.
    const int32_t chosen = int32_t(cReferencedObject::GetClassDescriptor()->GetClassId());
    // Both selectors use the same message type, so the sender filter is what keeps a movement
    // choice out of the firing handler and the reverse.
    if (m_MovementBehaviourGadget != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cIngameUI::OnMovementBehaviourChanged>(
            this, cMessageListener::kFilterSenderAndType, m_MovementBehaviourGadget, chosen,
            cLedSelector::kMsgValueChosen));
    if (m_FiringBehaviourGadget != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cIngameUI::OnFiringBehaviourChanged>(
            this, cMessageListener::kFilterSenderAndType, m_FiringBehaviourGadget, chosen,
            cLedSelector::kMsgValueChosen));
    // Filtered by type with no sender named, so it is not tied to one particular pointer.
    GetMessageManager()->AddListener(cMessageListener::Make<&cIngameUI::OnPointerSelected>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cPointer::GetClassDescriptor()->GetClassId()),
        kPointerMsgLeftDown));
    m_ListensToFrame = true;
}

void cIngameUI::Deactivate()
{
    if (!IsActive())
        return;
    cUIMode::Deactivate();
    cVitrel* root = GetInterfaceRoot();
    root->DeactivateScreen(m_MainScreen);
    root->DeactivateScreen(m_ChatScreen);
    for (const char* screen : {"ShortCuts", "MainViewport", "SoundMessage"})
        SetInterfaceScreenActive(screen, false);
    if (m_MiniMap != nullptr)
        m_MiniMap->Hide();
    if (m_CountDown != nullptr)
        m_CountDown->Stop();
    // The switch is handed in from outside and may be unset; an empty std::function would throw
    // when called.
    if (m_CutSceneSwitch)
        m_CutSceneSwitch(false, true);
    for (const char* screen : kInGameMenuScreens)
        SetInterfaceScreenActive(screen, false);
    GetTimeManager()->RemoveTimer(this, &cIngameUI::UpdateQuickSelect);
    RemoveFrameHandler();
}

void cIngameUI::RemoveFrameHandler()
{
    // Uses the lookup that can return null, because the destructor also comes through here and the
    // root or the layout may be absent by then.
    cVitrel* root = FindInterfaceRoot();
    cVitrelWidget* scene = root != nullptr ? root->FindWidget(kChatScreenName, "MainScene2d") : nullptr;
    if (scene == nullptr)
        return;
    RemoveInterfaceHandlers<&cIngameUI::Update>(scene->GetEvents(), kEventSceneDrawn, this);
}

void cIngameUI::RedrawMinimap()
{
    cIngameInterfaceSeam::RedrawMinimap();
    if (m_MiniMap != nullptr)
        m_MiniMap->Refresh();
}

void cIngameUI::SetMinimapAxes(bool flip, bool negX, bool negY)
{
    cIngameInterfaceSeam::SetMinimapAxes(flip, negX, negY);
    if (m_MiniMap != nullptr)
        m_MiniMap->SetAxes(tMiniMapAxes{flip, negX, negY});
}

int32_t cIngameUI::AddMapTick(float x, float y, float z, float seconds)
{
    // 0 is the answer when there is no minimap to hold the tick.
    return m_MiniMap != nullptr ? m_MiniMap->AddTick(x, y, z, seconds) : 0;
}

void cIngameUI::RemoveMapTick(int32_t id)
{
    cIngameInterfaceSeam::RemoveMapTick(id);
    if (m_MiniMap != nullptr)
        m_MiniMap->RemoveTick(id);
}

void cIngameUI::SetDisplayRanges(bool display)
{
    m_DisplayRanges = display;
    WriteProfileInt(ProfileKeys::kDisplayRanges, display ? 1 : 0);
}

// Showing brings back every group whatever the flags say; the flags matter only when hiding. For
// example (false, false, true) hides the chat and pointer screens, the minimap and the main screen
// but leaves "ShortCuts" as it was, while (false, false, false) hides just the minimap and main
// screens.
void cIngameUI::SetInterfaceVisible(bool visible, bool alsoShortCuts, bool alsoPointer)
{
    m_InterfaceVisible = visible;
    cVitrel* root = GetInterfaceRoot();
    if (visible || alsoShortCuts)
        SetScreenShown(root->FindScreen("ShortCuts"), visible);
    if (visible || alsoShortCuts || alsoPointer)
    {
        SetScreenShown(m_ChatScreen, visible);
        SetScreenShown(root->FindScreen("Pointer"), visible);
        SetScreenShown(root->FindScreen("PointerBack"), visible);
    }
    for (const char* screen : {"MiniMap", "MiniMapClip", "MiniMapButtonScreen"})
        SetScreenShown(root->FindScreen(screen), visible);
    SetScreenShown(m_MainScreen, visible);
}

void cIngameUI::ShowScreens(bool visible, bool withShortCuts, bool withPointer)
{
    cIngameInterfaceSeam::ShowScreens(visible, withShortCuts, withPointer);
    SetInterfaceVisible(visible, withShortCuts, withPointer);
}

void cIngameUI::Reset()
{
    // Goes through GetSelectionManager, so a manager is created if there is none yet.
    ResetSelection();
    if (m_CountDown != nullptr)
        m_CountDown->SetCountDown(-1);
    if (m_MessagePanel != nullptr)
        m_MessagePanel->Reset();
    if (m_ShortMessages != nullptr)
        m_ShortMessages->Clear();
}

void cIngameUI::ScheduleGameLogicTick()
{
    cIngameInterfaceSeam::ScheduleGameLogicTick();
    // Zero means no timer is running, so the test must come before the counter is set. A call
    // while refreshes are pending only restarts the count: with 6 of 10 left it goes back to 10,
    // making 14 refreshes in all on one timer.
    if (m_RefreshTicksLeft == 0)
        GetTimeManager()->AddTimer(kGameLogicDomain, kRefreshRate, kGameTimeMode, this, &cIngameUI::OnGameLogicTick);
    m_RefreshTicksLeft = kRefreshTicks;
}

void cIngameUI::OnGameLogicTick(float)
{
    --m_RefreshTicksLeft;
    // The firing that brings the counter from 1 to 0 removes the timer but still refreshes below,
    // so one request gives exactly 10 refreshes, at 10 a second.
    if (m_RefreshTicksLeft <= 0)
    {
        m_RefreshTicksLeft = 0;
        GetTimeManager()->RemoveTimer(this, &cIngameUI::OnGameLogicTick);
    }
    if (m_CommandMenu != nullptr)
    {
        m_CommandMenu->commandPanel.RefreshItems();
        m_CommandMenu->attackPanel.RefreshItems();
    }
    // Counts firings, even when there is no command menu to refresh.
    ++m_PanelRefreshes;
}
