/*
 * Connects the game's state changes to the two interface modes, and the calls of the game and its
 * missions to the menu screens. InstallUserInterface registers a maker and two static seam
 * objects; the seams look the root up through the game at each call, so they work before a root
 * exists and after it is gone. Once Init has run, a leaving message clears the current mode and an
 * entered message picks the next one from the game's state. The root owns both modes and the main
 * viewport, while the current mode is only a pointer to one of the two and must be cleared before
 * that one is deleted.
 */
#include "Source/UI/Dialog/UserInterface.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "Source/UI/Dialog/MainViewportDialog.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/MultiplayerMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/UIMode.h"

namespace
{
int32_t GameClassId() { return int32_t(cQVGame::GetClassDescriptor()->GetClassId()); }

// Init is virtual and so is called on the finished object, not from the constructor. The game gets
// the root only on return, so FindUserInterface cannot be counted on to find it during Init.
cObject* MakeUserInterface()
{
    auto* ui = new cUserInterface();
    ui->Init();
    return ui;
}

cScreenRegistry* InstalledScreenRegistry()
{
    cUserInterface* root = FindUserInterface();
    return root != nullptr ? root->GetScreenRegistry() : nullptr;
}

// The mission's end through the registry's screens; without a root, what the default keeps.
class cRegistryMissionScreens final : public cMissionScreensSeam
{
public:
    // The leading :: picks the free function; without it the method would call itself without end.
    int32_t GetMessageWindowClassId() override { return ::GetMessageWindowClassId(); }
    void SetMessageButtons(int32_t count) override
    {
        // Either the window or the inherited default takes the value, not both; SetMessageText
        // works the same way.
        if (cMessageWindow* window = Window())
            window->SetButtons(count);
        else
            cMissionScreensSeam::SetMessageButtons(count);
    }
    void SetMessageText(const cString& text) override
    {
        if (cMessageWindow* window = Window())
            window->SetText(text);
        else
            cMissionScreensSeam::SetMessageText(text);
    }
    void ActivateMessageWindow() override
    {
        // Unlike the two setters above, this runs the default as well as showing the screen.
        cMissionScreensSeam::ActivateMessageWindow();
        cDialog::ShowScreen("MessageWindow");
    }
    void FlashBlankScreen() override
    {
        cMissionScreensSeam::FlashBlankScreen();
        cDialog::ShowScreen("BlankScreen");
        cDialog::HideScreen("BlankScreen");
    }
    bool PrepareResults(cMission& mission) override
    {
        cScreenRegistry* registry = InstalledScreenRegistry();
        if (registry == nullptr || registry->GetMissionEndDialog2() == nullptr)
            return cMissionScreensSeam::PrepareResults(mission);
        // The inherited method is not called on this path, so the count is raised here.
        ++resultPreparations;
        return registry->GetMissionEndDialog2()->ShowResults();
    }

private:
    static cMessageWindow* Window()
    {
        cScreenRegistry* registry = InstalledScreenRegistry();
        return registry != nullptr ? registry->GetMessageWindow() : nullptr;
    }
};

// The root's leave of its mode when the game's mode is left.
class cRegistryMenuScreens final : public cMenuScreensSeam
{
public:
    void LeaveInterfaceMode() override
    {
        cMenuScreensSeam::LeaveInterfaceMode();
        if (cUserInterface* root = FindUserInterface())
            root->LeaveMode();
    }
    // "/host" hosts the start dialog's game; "/client" searches and joins the address of the join list.
    void StartServer() override
    {
        cMenuScreensSeam::StartServer();
        cScreenRegistry* registry = InstalledScreenRegistry();
        if (auto* start = registry != nullptr ? dynamic_cast<cStartServerDialog*>(registry->GetReference("StartServerDialog")) : nullptr)
            start->StartHosting();
    }
    void JoinGame() override
    {
        cMenuScreensSeam::JoinGame();
        cScreenRegistry* registry = InstalledScreenRegistry();
        auto* join = registry != nullptr ? dynamic_cast<cJoinGameDialog*>(registry->GetReference("JoinGameDialog")) : nullptr;
        // Tested before the search starts, so without the join dialog no search is left running
        // for nothing.
        if (join == nullptr)
            return;
        cMultiplayerManager::GetInstance()->StartSearch(ReadProfileText(ProfileKeys::kUserName));
        join->JoinByAddress();
    }
};

// InstallUserInterface hands out the addresses of these two, so they must outlive any use of the
// seams; at namespace scope they last as long as the program.
cRegistryMissionScreens g_RegistryMissionScreens;
cRegistryMenuScreens g_RegistryMenuScreens;
} // namespace

void ShowCurrentPointer(bool shown)
{
    cUserInterface* root = FindUserInterface();
    cUIMode* mode = root != nullptr ? root->GetCurrentMode() : nullptr;
    cPointer* pointer = mode != nullptr ? mode->GetCurrentPointer() : nullptr;
    if (pointer == nullptr)
        return;
    if (shown)
        pointer->ShowPointer();
    else
        pointer->HidePointer();
}

cUserInterface* FindUserInterface()
{
    // FindInstance may give null, and the cast gives null for an empty or different interface
    // object, so callers have one null test to make.
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cUserInterface*>(game->GetUserInterface()) : nullptr;
}

void cUserInterface::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cUserInterface;
    // Setting the property goes through SetInGameUI, so a new value also deletes the interface
    // held before.
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetInGameUI, &T::SetInGameUI>("InGameUI"));
}

QV_DEFINE_DESCRIPTOR(cUserInterface, cReferencedObject, Creatable, &cUserInterface::DescribeClass)

cUserInterface::cUserInterface()
    : m_MainViewport(new cMainViewportDialog()), m_InGameUI(new cIngameUI()), m_ScreenRegistry(new cScreenRegistry())
{
    // The lambda holds a bare this, which is valid because the root deletes this in-game interface
    // no later than its own destructor.
    m_InGameUI->SetCutSceneSwitch([this](bool on, bool immediately) {
        if (m_ScreenRegistry != nullptr)
            m_ScreenRegistry->SetCutSceneMode(on, immediately);
    });
}

cUserInterface::~cUserInterface()
{
    // The listeners go first, so that no state message reaches a root already being taken apart.
    // After Shutdown the flag is false and this is skipped.
    if (m_Listening)
    {
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cUserInterface::OnGameStateEntered>());
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cUserInterface::OnGameStateLeaving>());
    }
    if (m_CurrentMode != nullptr)
        m_CurrentMode->Deactivate();
    m_CurrentMode = nullptr;
    // The casts give the braced list one element type. If Shutdown ran earlier, both modes get
    // this call a second time, so their Shutdown must bear a repeat.
    for (cUIMode* mode : {static_cast<cUIMode*>(m_InGameUI), static_cast<cUIMode*>(m_ScreenRegistry)})
        if (mode != nullptr)
            mode->Shutdown();
    // In a destructor this virtual call runs this class's own version. The registry is deleted
    // only afterwards, so the cut-scene switch still has its target while the in-game interface
    // goes.
    SetInGameUI(nullptr);
    if (m_ScreenRegistry != nullptr)
        m_ScreenRegistry->Delete();
    m_ScreenRegistry = nullptr;
    if (m_MainViewport != nullptr)
        m_MainViewport->Delete();
    m_MainViewport = nullptr;
}

void cUserInterface::SetInGameUI(cIngameUI* ui)
{
    // Setting the held interface again must do nothing: going on would delete it and then keep the
    // dead pointer.
    if (ui == m_InGameUI)
        return;
    // The current mode must not point at a deleted object. The new interface is not made current
    // here; that waits for the next state entry.
    if (m_CurrentMode != nullptr && m_CurrentMode == m_InGameUI)
    {
        m_CurrentMode->Deactivate();
        m_CurrentMode = nullptr;
    }
    if (m_InGameUI != nullptr)
        m_InGameUI->Delete();
    m_InGameUI = ui;
}

void cUserInterface::Init()
{
    if (m_InGameUI != nullptr)
        m_InGameUI->Init();
    m_ScreenRegistry->Init();
    // A repeated Init initialises the modes again but must not add the listeners twice, or each
    // state message would be handled twice.
    if (m_Listening)
        return;
    m_Listening = true;
    GetMessageManager()->AddListener(cMessageListener::Make<&cUserInterface::OnGameStateLeaving>(
        this, cMessageListener::kFilterType, nullptr, GameClassId(), kQVGameMsgStateLeaving));
    GetMessageManager()->AddListener(cMessageListener::Make<&cUserInterface::OnGameStateEntered>(
        this, cMessageListener::kFilterType, nullptr, GameClassId(), kQVGameMsgStateEntered));
}

cUIMode* cUserInterface::ModeForState(int32_t state) const
{
    if (state == kGameStatePlaying)
        return m_InGameUI;
    // For example, state 3 gives the registry, while state 5 gives null, which MakeCurrent
    // ignores.
    if (state == 0 || (state >= 2 && state <= 4))
        return m_ScreenRegistry;
    return nullptr;
}

void cUserInterface::MakeCurrent(cUIMode* mode)
{
    // The same mode is not restarted. From state 2 to 3 the menus still activate afresh if the
    // leaving message came first, since it clears the current mode.
    if (mode == nullptr || mode == m_CurrentMode)
        return;
    if (m_CurrentMode != nullptr)
        m_CurrentMode->Deactivate();
    // Set before Activate, so that code run from there, such as ShowCurrentPointer, finds the new
    // mode.
    m_CurrentMode = mode;
    mode->Activate();
}

void cUserInterface::OnGameStateEntered(cRoutedMessage*)
{
    // The state is read from the game, not from the message, so it must already be the new one
    // when the message arrives.
    if (cQVGame* game = cQVGame::FindInstance())
        EnterGameState(game->GetGameState());
}

void cUserInterface::OnGameStateLeaving(cRoutedMessage*) { LeaveGameState(); }

void cUserInterface::Shutdown()
{
    if (m_Listening)
    {
        // Clearing the flag keeps the destructor from removing the listeners again and lets a
        // later Init add them anew. The current mode is neither deactivated nor cleared here.
        m_Listening = false;
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cUserInterface::OnGameStateEntered>());
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cUserInterface::OnGameStateLeaving>());
    }
    for (cUIMode* mode : {static_cast<cUIMode*>(m_InGameUI), static_cast<cUIMode*>(m_ScreenRegistry)})
        if (mode != nullptr)
            mode->Shutdown();
}

void cUserInterface::LeaveMode()
{
    // As the pointer stays, entering a state of the same mode does not activate it again until
    // LeaveGameState has cleared it.
    if (m_CurrentMode != nullptr)
        m_CurrentMode->Deactivate();
}

void cUserInterface::LeaveGameState()
{
    // The pointer is cleared only afterwards, so code run from Deactivate still finds the mode it
    // is leaving.
    if (m_CurrentMode != nullptr)
        m_CurrentMode->Deactivate();
    m_CurrentMode = nullptr;
}

void InstallUserInterface()
{
    // Only stores the function: no root is made here, so this must run before the game makes its
    // interface.
    SetUserInterfaceMaker(&MakeUserInterface);
    SetScreenStartsHidden(&IsRegistryScreenName);
    SetMissionScreens(&g_RegistryMissionScreens);
    SetMenuScreens(&g_RegistryMenuScreens);
    // The world's hooks save and restore the selection of the in-game interface this root holds.
    SetIngameUIOf([](cObject* userInterface) -> cIngameUI* {
        // A null object or a root of another class gives null.
        auto* root = dynamic_cast<cUserInterface*>(userInterface);
        return root != nullptr ? root->GetInGameUI() : nullptr;
    });
}
