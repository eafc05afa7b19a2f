/*
 * Binds the entries of the shortcut screen to member functions and carries out what each key asks
 * for. BindShortcuts walks the shortcut table by name and adds a callback per match; the
 * destructor takes the callbacks off again, since they hold a raw pointer to the object. An action
 * looks up the current game, world or camera when it runs and returns quietly when what it needs
 * is absent. In a multiplayer game, speed and the start of a pause travel as orders through
 * PostGameOrder, while the cheats, the AI toggle and quick save and load are refused. The quick
 * load reads the save descriptions, lets ChooseQuickSave pick one and hands its path to the
 * registered starter or to the default one.
 */
#include "Source/UI/HotKeys.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/World/LevelScriptEntity.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldCamera.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PropertyWindows.h"
#include "Source/UI/SelectionManager.h"

namespace
{
// The camera keys act on this event, so their small steps add up while the key is down; the other
// actions wait for the release event and run once per press.
constexpr int32_t kHotKeyHeld = 18;
constexpr int32_t kHotKeyReleased = 19;
constexpr const char* kDeveloperSection = "debug/";
constexpr const char* kDeveloperKey = "FoldenWicker";

// Looked up at each use instead of being kept in a member, because a quick load can replace the
// world between two key presses.
cQVGame* HotKeyGame() { return cQVGame::FindInstance(); }
cQVWorld* HotKeyWorld() { return cQVWorld::GetCurrentQVWorld(); }

// False also when there is no game at all, so a caller that needs the game must still test it for
// null.
bool InMultiplayerGame()
{
    cQVGame* game = HotKeyGame();
    return game != nullptr && game->IsMultiplayer();
}

cVitrelScreen* HotKeyScreen()
{
    cVitrel* root = FindInterfaceRoot();
    return root != nullptr ? root->FindScreen(cString(kShortcutScreenName)) : nullptr;
}

// Null without a world; the camera keys then do nothing.
cCameraController* HotKeyCamera()
{
    cQVWorld* world = HotKeyWorld();
    return world != nullptr ? world->GetCameraCtrl() : nullptr;
}

// The camera's target while the named modifier exists and is on.
cCameraState* CameraTargetGatedBy(const char* modifier)
{
    // The pointer leads into the controller's own target state, so it is meant for use at once and
    // not for keeping. A modifier that is missing counts the same as one that is switched off: the
    // key has no effect.
    cCameraController* camera = HotKeyCamera();
    if (camera == nullptr)
        return nullptr;
    cCameraModifier* gate = camera->FindNamed(cString(modifier));
    return gate != nullptr && gate->IsActive() ? &camera->GetTargetState() : nullptr;
}

// A float conversion of a printf format from its '%': flags, up to three width digits, a precision of up to
// two digits, then one of "aAeEfFgG". Its length, 0 when it is none.
int32_t FloatConversionLength(const char16_t* at, int32_t left)
{
    // The bound is tested before the character is read. Characters from 0x80 up are refused before
    // the narrowing to char could turn them into something else, and 0 is refused because strchr
    // finds the terminator of any set.
    const auto is = [&](int32_t i, const char* set) {
        return i < left && at[i] < 0x80 && at[i] != 0 && std::strchr(set, char(at[i])) != nullptr;
    };
    // Starts behind the '%', which the caller has already seen. For "%5.1f" the index passes the
    // width to 2, the point to 3 and the precision to 4, finds 'f' there and returns 5; "%d"
    // returns 0.
    int32_t i = 1;
    // The limits on flags, width and precision keep a conversion to 13 characters at most: '%',
    // five flags, three width digits, the point, two precision digits and the letter.
    // FormatSpeedText sizes its buffers by this, so raising a limit here means checking them too.
    for (int32_t n = 0; is(i, "-+ #0") && n < 5; ++n)
        ++i;
    for (int32_t n = 0; is(i, "0123456789") && n < 3; ++n)
        ++i;
    if (is(i, "."))
    {
        ++i;
        for (int32_t n = 0; is(i, "0123456789") && n < 2; ++n)
            ++i;
    }
    return is(i, "aAeEfFgG") ? i + 1 : 0;
}

// A layout without the widget, or with one of another type under that name, simply shows no speed.
void SpeedTextOnWidget(const cWString& text)
{
    if (auto* widget = dynamic_cast<cVitrelText*>(FindExistingInterfaceWidget(cString("InGameUI2"), cString("SpeedText"))))
        widget->SetText(text);
}

// The saving text shows while the save writes.
void DrawHotKeyFrame()
{
    // Renders one frame at once, outside the normal loop, because the caller is about to block. An
    // inactive application is left undrawn.
    cApplication* application = GetApplication();
    if (application != nullptr && application->IsActive())
        application->Render();
}

void ShowHotKeyScreen(const char* name, bool shown) { SetInterfaceScreenActive(cString(name), shown); }

// Marks such as "#iON#" are passed on as they stand; nothing is looked up here.
void AddHotKeyLine(const cString& text) { GetIngameInterface()->AddMessageLine(cWString(text.GetText())); }

// The lock-step order of the whole game: no executors, every machine carries it out.
void PostGameOrder(int32_t command, int32_t param)
{
    // The order is filled in completely before it is posted and not touched afterwards.
    auto* order = new cMultiCommand;
    order->SetCommand(command);
    order->SetSimpleParam(param);
    PostGameMessage(order);
}

// Uses the multiplayer manager without a null test, so call it only after the game has said it is
// multiplayer, as ChangeSpeed and Pause do.
bool MayChangeMultiplayerPace()
{
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    return cQVHotKeys::MayChangePauseAndSpeed(manager->GetSetup().PauseSpeedMode,
                                              manager->GetSessionState() == cMultiplayerManager::kHosting);
}

tSavedGameStarter g_SavedGameStarter = nullptr;

// Loads the save, then activates its world and only after that sets the state to playing. It
// returns true even when the load left no world, which is why QuickLoad checks for the world
// itself.
bool StartQuickSaveByDefault(const cString& descPath)
{
    cQVGame* game = HotKeyGame();
    if (game == nullptr || !game->LoadGame(descPath))
        return false;
    if (cWorld* world = game->GetWorld())
    {
        world->Activate();
        game->SetGameState(kGameStatePlaying);
    }
    return true;
}
} // namespace

// Passing null brings back the default start, since QuickLoad falls back on it whenever no starter
// is set.
void SetSavedGameStarter(tSavedGameStarter starter) { g_SavedGameStarter = starter; }

tSavedGameStarter GetSavedGameStarter() { return g_SavedGameStarter; }

// Walks the format once, copying it character by character except for "%%" and the first float
// conversion. With speed 2, "Speed %.1f (%d%%)" becomes "Speed 2.0 (%d%)": the "%d" stays as text
// because it is no float conversion.
cWString FormatSpeedText(const cWString& format, float speed)
{
    cWString out;
    const char16_t* text = format.GetText();
    const int32_t length = format.GetLength();
    bool taken = false;
    for (int32_t i = 0; i < length;)
    {
        // Tested before the conversion, so the second '%' of a pair cannot be taken for the start
        // of one.
        if (text[i] == u'%' && i + 1 < length && text[i + 1] == u'%')
        {
            out += u'%';
            i += 2;
            continue;
        }
        // Once the speed has been placed, later conversions give length 0 and are copied as text;
        // snprintf never sees a conversion without an argument.
        const int32_t conversion = text[i] == u'%' && !taken ? FloatConversionLength(text + i, length - i) : 0;
        if (conversion == 0)
        {
            out += text[i++];
            continue;
        }
        // The conversion alone goes to the formatter: its width and precision are bounded.
        char spec[16] = {};
        // At most 13 characters go into the 16, and the zero filling leaves the string terminated.
        // The narrowing is harmless because FloatConversionLength has accepted ASCII only.
        for (int32_t k = 0; k < conversion; ++k)
            spec[k] = char(text[i + k]);
        // Room for the widest result: a width of up to 999, or a float's 39 digits before the
        // point with up to 99 behind it.
        char buffer[1200];
        const int written = std::snprintf(buffer, sizeof buffer, spec, double(speed));
        // A negative result, snprintf's sign of an error, adds nothing, and the second bound keeps
        // the loop inside the buffer should the reported length exceed it.
        for (int k = 0; k < written && k < int(sizeof buffer) - 1; ++k)
            out += char16_t(uint8_t(buffer[k]));
        taken = true;
        i += conversion;
    }
    return out;
}

// Normal speed shows no text: the widget is emptied. Without a game the speed counts as 1, so an
// old text is cleared as well.
void cIngameUI::ShowSpeedText()
{
    cQVGame* game = HotKeyGame();
    const float speed = game != nullptr ? game->GetGameSpeed() : 1.0f;
    // The exact comparison works for the speed keys because they only double and halve: 1, 2 and
    // back gives exactly 1 again.
    if (speed == 1.0f)
    {
        SpeedTextOnWidget(cWString());
        return;
    }
    SpeedTextOnWidget(FormatSpeedText(GetTextServer()->GetText(cString("#iSPEED#")), speed));
}

bool IsDeveloperSwitchOn()
{
    // The cast yields null both for a missing setting and for one that is not a number; either
    // leaves the switch off.
    auto* setting =
        dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(cString(kDeveloperSection), cString(kDeveloperKey)));
    return setting != nullptr && setting->GetValue() != 0.0f;
}

// Returns an index into the given array, not a slot number. Quick saves numbered 3, 7 and 7 give
// index 2, because an equal number replaces the earlier choice.
int32_t ChooseQuickSave(const tArray<sQuickSaveCandidate>& candidates)
{
    int32_t chosen = -1;
    int32_t chosenNumber = -1;
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
    {
        const sQuickSaveCandidate& candidate = candidates[i];
        try
        {
            // Strict: a description the parser had anything to say about is no save's.
            cInfProblemLog problems(candidate.FileName);
            // The problem log is made first so that it is already there when the parser runs;
            // dropped problems count as much as kept ones.
            cInfFile file(candidate.FileName, candidate.Text);
            if (!problems.GetProblems().empty() || problems.GetDroppedCount() > 0)
                continue;
            cInfSection* info = file.GetRoot().FindSection(cString(kSaveInfoSection));
            cInfEntry* type = info != nullptr ? info->FindEntry("Type") : nullptr;
            cInfEntry* number = info != nullptr ? info->FindEntry("Number") : nullptr;
            // Both entries need a first value that is a number; a quoted or missing one rules the
            // description out before anything is converted.
            if (type == nullptr || number == nullptr || type->GetValueCount() < 1 || number->GetValueCount() < 1 ||
                !type->GetValue(0).IsNumber || !number->GetValue(0).IsNumber)
                continue;
            const float typeValue = type->GetNumber(0);
            // The range is tested on the float, before the cast, because converting a value
            // outside int32_t is undefined. The upper bound is exclusive since 2147483647 has no
            // exact float; a NaN fails both comparisons.
            const float numberValue = number->GetNumber(0);
            // Beyond 32 bits (or no number at all) is no slot number: never 0, never the newest.
            const auto fits = [](float value) { return value >= -2147483648.0f && value < 2147483648.0f; };
            if (!fits(typeValue) || !fits(numberValue) || int32_t(std::trunc(typeValue)) != kSaveQuick)
                continue;
            const int32_t slot = int32_t(std::trunc(numberValue));
            // The first test keeps negative slots out; it is needed because chosenNumber starts at
            // -1 and would otherwise let a slot of -1 through.
            if (slot >= 0 && slot >= chosenNumber)
            {
                chosen = i;
                chosenNumber = slot;
            }
        }
        catch (cException* error)
        {
            // Exceptions are thrown as pointers, so the handler must delete them. Catching inside
            // the loop lets one unreadable description drop out while the rest are still
            // considered.
            delete error;
        }
    }
    return chosen;
}

// Keeps the folder's own order, which matters because ChooseQuickSave settles equal numbers by
// position. Nothing is parsed yet.
tArray<sQuickSaveCandidate> ReadQuickSaveCandidates(const cString& folder)
{
    tArray<sQuickSaveCandidate> candidates{1};
    cDirIterator it(folder, cString(kSaveDescPattern));
    cString name;
    while (it.Next(name))
    {
        if (it.IsDirectory())
            continue;
        try
        {
            cFile file(folder + name, cFile::kAccessRead);
            std::vector<char> bytes(size_t(file.GetSize()));
            // A short read drops the file, so a description cut off in the middle is not offered
            // as a candidate.
            if (file.Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
                continue;
            sQuickSaveCandidate candidate;
            // Only the name is stored; QuickLoad puts the save folder in front again to build the
            // path.
            candidate.FileName = name;
            candidate.Text = cString(bytes.data(), int32_t(bytes.size()));
            candidates.Add(candidate);
        }
        catch (cException* error)
        {
            delete error;
        }
    }
    return candidates;
}

void cQVHotKeys::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cQVHotKeys;
    descriptor.AddProperty(cProperty::InitBool<&T::GetEnabled, &T::SetEnabled>("Enabled"));
}

QV_DEFINE_DESCRIPTOR(cQVHotKeys, cReferencedObject, Creatable, &cQVHotKeys::DescribeClass)

cQVHotKeys::cQVHotKeys(cIngameUI* ui) : m_UI(ui) {}

cQVHotKeys::~cQVHotKeys() { DetachHandlers(); }

// Clears the flag first, so a second call returns at once and the keys could be bound anew. It
// goes through every entry, not just the names bound here, since handlers are removed by their
// target object. A screen that is already gone leaves nothing to do.
void cQVHotKeys::DetachHandlers()
{
    if (!m_Bound)
        return;
    m_Bound = false;
    cVitrelScreen* screen = HotKeyScreen();
    if (screen == nullptr)
        return;
    cVitrelShortcutTable& table = screen->GetShortcuts();
    for (int32_t i = 0; i < table.GetCount(); ++i)
        RemoveInterfaceHandlersOf(table.GetAt(i)->GetHandlers(), this);
}

// A host in mode 2 gets false, and so does a client in mode 0. It depends on its arguments alone
// and can be asked without a session.
bool cQVHotKeys::MayChangePauseAndSpeed(int32_t mode, bool hosting) { return mode == 1 || (mode == 0 && hosting); }

namespace
{
// Every entry of the name on the shortcut screen gets its own handler for the event.
template <typename TMake>
void BindHotKey(const cString& name, int32_t event, TMake make)
{
    // A name that no entry carries binds nothing and raises no error, so a layout may leave
    // actions out. The comparison is exact, which keeps "Pause" from matching "Pause2".
    cVitrelScreen* screen = HotKeyScreen();
    if (screen == nullptr)
        return;
    cVitrelShortcutTable& table = screen->GetShortcuts();
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i)->GetName() == name)
            table.GetAt(i)->GetHandlers().AddListener(event, cEventListener::kAnySubId, make());
}

// The member is a template argument, so each action gets a callback of its own without a wrapper;
// the event defaults to the key's release.
template <auto Member>
void BindVoid(cQVHotKeys* keys, const char* name, int32_t event = kHotKeyReleased)
{
    BindHotKey(cString(name), event, [keys] { return new cEvent::cCallBackVoid(keys, cEvent::Function<Member>()); });
}

// Binds one entry of a numbered family: pattern "CommandButton%d" with n = 11 looks for
// "CommandButton11". The number is captured by value and handed to the member at each press, so
// one member serves the whole family.
template <auto Member>
void BindFamily(cQVHotKeys* keys, const char* pattern, uint32_t n)
{
    cString name;
    name.Format(pattern, int(n));
    BindHotKey(name, kHotKeyReleased,
               [keys, n] { return new cEvent::cCallBackDWord(keys, cEvent::Function<Member>(), n); });
}
} // namespace

void cQVHotKeys::BindShortcuts()
{
    // A second pass would add a second handler to every entry, and one press would then run its
    // action twice: a toggle would undo itself.
    if (m_Bound)
        return;
    m_Bound = true;
    // Read once so that both groups of developer actions below follow the same answer; changing
    // the setting later has no effect on keys already bound.
    const bool debug = IsDeveloperSwitchOn();
    m_DebugBound = debug;
    using T = cQVHotKeys;
    BindVoid<&T::InGameMenu>(this, "InGameMenu");
    if (debug)
    {
        BindVoid<&T::SaveResources>(this, "SaveResources");
        BindVoid<&T::DebugMode>(this, "DebugMode");
        BindVoid<&T::ToggleEmperorMode>(this, "ToggleEmperorMode");
        BindVoid<&T::ToggleNoDamageMode>(this, "ToggleNoDamageMode");
        BindVoid<&T::ToggleGodMode>(this, "ToggleGodMode");
        BindVoid<&T::ToggleShowWaypoints>(this, "ToggleShowWaypoints");
    }
    BindVoid<&T::IncreaseSpeed>(this, "IncreaseSpeed");
    BindVoid<&T::DecreaseSpeed>(this, "DecreaseSpeed");
    BindVoid<&T::Pause>(this, "Pause");
    // Second names such as this one and the "...2" camera entries lead to the same member, which
    // gives the layout two entries for one action.
    BindVoid<&T::Pause>(this, "Pause2");
    BindVoid<&T::Objectives>(this, "Objectives");
    BindVoid<&T::Hints>(this, "Hints");
    BindVoid<&T::MessageFocus>(this, "MessageFocus");
    BindVoid<&T::ShowControls>(this, "ShowControls");
    if (debug)
    {
        BindVoid<&T::ScreenShotMode>(this, "ScreenShotMode");
        BindVoid<&T::ToggleScript>(this, "ToggleScript");
        BindVoid<&T::WindowsPointer>(this, "WindowsPointer");
        BindVoid<&T::ToggleAI>(this, "ToggleAI");
        BindVoid<&T::TestEvent>(this, "TestEvent");
        BindVoid<&T::TestEvent2>(this, "TestEvent2");
        BindVoid<&T::PropertyWindow>(this, "PropertyWindow");
        BindVoid<&T::TimerDebugWindow>(this, "TimerDebugWindow");
    }
    BindVoid<&T::ToggleShowVisionRange>(this, "ToggleShowVisionRange");
    BindVoid<&T::QuickSave>(this, "QuickSave");
    BindVoid<&T::QuickLoad>(this, "QuickLoad");
    BindVoid<&T::MultiChatAll>(this, "MultiChatAll");
    BindVoid<&T::MultiChatTeam>(this, "MultiChatTeam");
    BindVoid<&T::SelectAll>(this, "SelectAll");
    BindVoid<&T::SelectVisible>(this, "SelectVisible");
    BindVoid<&T::ScreenShot>(this, "ScreenShot");
    BindVoid<&T::CameraRotateLeft>(this, "CameraRotateLeft", kHotKeyHeld);
    BindVoid<&T::CameraRotateRight>(this, "CameraRotateRight", kHotKeyHeld);
    BindVoid<&T::CameraPitchUp>(this, "CameraPitchUp", kHotKeyHeld);
    BindVoid<&T::CameraPitchDown>(this, "CameraPitchDown", kHotKeyHeld);
    BindVoid<&T::CameraZoomIn>(this, "CameraZoomIn", kHotKeyHeld);
    BindVoid<&T::CameraZoomOut>(this, "CameraZoomOut", kHotKeyHeld);
    BindVoid<&T::CameraRotateLeft>(this, "CameraRotateLeft2", kHotKeyHeld);
    BindVoid<&T::CameraRotateRight>(this, "CameraRotateRight2", kHotKeyHeld);
    BindVoid<&T::CameraPitchUp>(this, "CameraPitchUp2", kHotKeyHeld);
    BindVoid<&T::CameraPitchDown>(this, "CameraPitchDown2", kHotKeyHeld);
    // The families count from 0, so the names run from 0 to 9 for the groups and from 0 to 11 for
    // the command buttons.
    for (uint32_t n = 0; n < uint32_t(kGroupCount); ++n)
    {
        BindFamily<&T::SetSelectionGroup>(this, "SetSelectionGroup%d", n);
        BindFamily<&T::RecallSelectionGroup>(this, "RecallSelectionGroup%d", n);
        BindFamily<&T::AddSelectionGroup>(this, "AddSelectionGroup%d", n);
    }
    for (uint32_t n = 0; n < uint32_t(kCommandButtonCount); ++n)
        BindFamily<&T::CommandButton>(this, "CommandButton%d", n);
}

void cQVHotKeys::InGameMenu()
{
    ShowHotKeyScreen(InMultiplayerGame() ? "InGameMenu_Multiplayer" : "InGameMenu", true);
    ShowHotKeyScreen("InGameMenuBackground", true);
}

void cQVHotKeys::SaveResources()
{
    if (cQVWorld* world = HotKeyWorld())
        world->WriteResourceList(world->GetLevelFileName());
}

void cQVHotKeys::DebugMode()
{
    if (cQVGame* game = HotKeyGame())
        game->SetDebugMode(!game->GetDebugMode());
}

// Reads the flag, sets its opposite and reports the new state as a message line. The get and set
// functions use the game without a null test, so the test made here is their precondition.
void cQVHotKeys::ToggleCheat(bool (*get)(), void (*set)(bool), const char* tag)
{
    // The flags change what every machine computes: a key on one machine alone would split the game.
    if (HotKeyGame() == nullptr || InMultiplayerGame())
        return;
    const bool on = !get();
    set(on);
    AddHotKeyLine(cString(tag) + (on ? "#iON#" : "#iOFF#"));
}

void cQVHotKeys::ToggleEmperorMode()
{
    ToggleCheat([] { return HotKeyGame()->GetEmperorMode(); }, [](bool on) { HotKeyGame()->SetEmperorMode(on); },
                "#iEMPEROR_MODE#");
    // Null in a multiplayer game, where ToggleCheat has refused as well, so the fog is not
    // restarted there for a flag that did not change.
    cQVWorld* world = InMultiplayerGame() ? nullptr : HotKeyWorld();
    if (cFOWManager* fog = world != nullptr ? world->GetFOWManager() : nullptr)
    {
        // Visibility again under the new flag.
        fog->Stop();
        fog->Start();
    }
}

void cQVHotKeys::ToggleNoDamageMode()
{
    ToggleCheat([] { return HotKeyGame()->GetNoDamageMode(); }, [](bool on) { HotKeyGame()->SetNoDamageMode(on); },
                "#iNO_DAMAGE_MODE#");
}

void cQVHotKeys::ToggleGodMode()
{
    ToggleCheat([] { return HotKeyGame()->GetGodMode(); }, [](bool on) { HotKeyGame()->SetGodMode(on); },
                "#iGOD_MODE#");
}

void cQVHotKeys::ToggleShowWaypoints()
{
    cQVGame* game = HotKeyGame();
    if (game == nullptr)
        return;
    game->SetShowWaypoints(!game->GetShowWaypoints());
    // A look only: the areas' models, which an active area hides, shown or hidden on this machine.
    const bool shown = game->GetShowWaypoints();
    // The group holds entities of many kinds; the iterator picks out the areas by their class
    // descriptor.
    if (const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities")))
        for (tClassSetIterator<cArea> it(entities->GetMembers(), cArea::GetClassDescriptor()); cArea* area = it.Next();)
            SetSceneModelsHidden(*area, !shown, false);
}

// The factor's side of 1 selects the limit to test. From 1 the up key gives 2, 4 and 8 and then
// stops; the down key gives 0.5 and 0.25 and then stops. Written as negated comparisons, the tests
// also refuse a speed that is not a number.
void cQVHotKeys::ChangeSpeed(float factor)
{
    cQVGame* game = HotKeyGame();
    if (game == nullptr)
        return;
    const float speed = game->GetGameSpeed();
    if (factor > 1.0f ? !(speed < kMostSpeed) : !(speed > kLeastSpeed))
        return;
    const float next = speed * factor;
    if (game->IsMultiplayer())
    {
        // Carried out on every machine by the lock step, which shows the text there.
        if (MayChangeMultiplayerPace())
            PostGameOrder(kOrderGameSpeed, int32_t(std::trunc(next * 4.0f)));
        return;
    }
    game->SetGameSpeed(next);
    GetIngameInterface()->ShowSpeedText();
}

void cQVHotKeys::IncreaseSpeed() { ChangeSpeed(2.0f); }

void cQVHotKeys::DecreaseSpeed() { ChangeSpeed(0.5f); }

void cQVHotKeys::Pause()
{
    cQVGame* game = HotKeyGame();
    if (game == nullptr)
        return;
    // Either kind of pause counts as paused, so the key then asks to go on.
    const bool paused = game->GetPaused() || game->GetGUIPaused();
    if (game->IsMultiplayer())
    {
        if (!MayChangeMultiplayerPace())
            return;
        cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
        // The noted request covers the time between posting the pause order and its being carried
        // out: a second press in that gap takes the pause back instead of posting another.
        if (paused || manager->IsPauseAsked())
            manager->SendPauseOff();
        else
        {
            PostGameOrder(kOrderPause, 0);
            manager->NotePauseAsked();
        }
        return;
    }
    // Chosen before the toggle: a script's pause lock keeps the game paused, the key still sounds.
    GetUnitWarningSeam().PlaySample(cString(paused ? kUnpauseSound : kPauseSound));
    game->TogglePause();
}

void cQVHotKeys::Objectives() { ShowHotKeyScreen("ObjectivesDialog", true); }

void cQVHotKeys::Hints()
{
    // The selection is set with two empty names before the dialog is shown.
    GetHintWindow()->SelectHint(cString(), cString());
    ShowHotKeyScreen("HintsDialog", true);
}

void cQVHotKeys::MessageFocus()
{
    // The last alert's unit while the alert lasts: the camera goes to look at it.
    cQVWorld* world = HotKeyWorld();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    // Validity is tested at the press, because the alert's target may have gone since the alert.
    if (camera == nullptr || !world->GetAlertTarget().IsValid())
        return;
    camera->GetTargetState().SetTarget(world->GetAlertTarget().GetPosition());
}

void cQVHotKeys::ShowControls()
{
    // Differs from ScreenShotMode only in the last argument.
    if (cQVGame* game = HotKeyGame())
        game->ShowInterface(-1, false, false);
}

void cQVHotKeys::ScreenShotMode()
{
    if (cQVGame* game = HotKeyGame())
        game->ShowInterface(-1, false, true);
}

void cQVHotKeys::ToggleScript()
{
    if (cQVWorld* world = HotKeyWorld())
        ToggleLevelScriptEntity(*world);
}

void cQVHotKeys::WindowsPointer()
{
    // Switches the system arrow on and has no way back: pressing the key again changes nothing.
    UseWindowsArrowCursor(true);
}

void cQVHotKeys::ToggleAI()
{
    cQVWorld* world = HotKeyWorld();
    if (world == nullptr || InMultiplayerGame())
        return;
    // Each side is toggled by its own state, so if one AI runs and the other is stopped, a press
    // swaps them. A side without an AI is passed over.
    for (int32_t side : {1, 2})
        if (cAIPlayer* ai = world->FindAIOfTeam(side))
        {
            if (ai->IsRunning())
                ai->Stop();
            else
                ai->ListenToGame();
        }
}

void cQVHotKeys::TestEvent()
{
    // A world without a level script entity gets no test; TestEvent2 differs only in the flag it
    // sends.
    if (cQVWorld* world = HotKeyWorld(); world != nullptr && GetLevelScriptEntity(*world) != nullptr)
        SendLevelScriptTest(*world, false);
}

void cQVHotKeys::TestEvent2()
{
    if (cQVWorld* world = HotKeyWorld(); world != nullptr && GetLevelScriptEntity(*world) != nullptr)
        SendLevelScriptTest(*world, true);
}

void cQVHotKeys::PropertyWindow() { OpenSelectionPropertyWindow(); }

void cQVHotKeys::TimerDebugWindow() { ShowTimersWindow(); }

void cQVHotKeys::ToggleShowVisionRange()
{
    // The state lives in the interface, not here, so the key flips whatever was set last by any
    // route.
    if (m_UI != nullptr)
        m_UI->SetDisplayRanges(!m_UI->GetDisplayRanges());
}

// Refused without a world, as there would be nothing to save, and in a multiplayer game. The
// window's buttons and text are set before it is activated, and the frame is drawn before
// SaveGame, which keeps the normal loop from drawing until it returns.
void cQVHotKeys::QuickSave()
{
    cQVGame* game = HotKeyGame();
    if (game == nullptr || game->IsMultiplayer() || game->GetWorld() == nullptr)
        return;
    cMissionScreensSeam* screens = GetMissionScreens();
    screens->SetMessageButtons(0);
    screens->SetMessageText(cString("#iSAVING#"));
    screens->ActivateMessageWindow();
    DrawHotKeyFrame();
    auto* mode = dynamic_cast<cGameMode*>(game->GetGameMode());
    // With a game mode of another type the name stays empty and the save's title ends after the
    // dash.
    const cString modeName = mode != nullptr ? mode->ReadDescInfo(cString("Name")) : cString();
    game->SaveGame(cString("#iLOADSAVE_QUICKSAVE# - ") + modeName, kSaveQuick);
    ShowHotKeyScreen("MessageWindow", false);
    // Switches the playing screens on explicitly once the message window is closed, so play
    // resumes with the interface and its shortcut entries active.
    for (const char* screen : {"InGameUI", "InGameUI2", kShortcutScreenName})
        ShowHotKeyScreen(screen, true);
    AddHotKeyLine(cString("#iGAME_QUICKSAVED#"));
}

void cQVHotKeys::QuickLoad()
{
    cQVGame* game = HotKeyGame();
    if (game == nullptr || game->IsMultiplayer())
        return;
    const tArray<sQuickSaveCandidate> candidates = ReadQuickSaveCandidates(cString(kSaveFolder));
    const int32_t chosen = ChooseQuickSave(candidates);
    // Decided before anything is changed: with no quick save to load, the current game goes on
    // untouched.
    if (chosen < 0)
        return;
    game->SetGameState(0);
    ShowHotKeyScreen("MainMenu", false);
    ShowHotKeyScreen("LoadingScreen", true);
    const cString path = cString(kSaveFolder) + candidates[chosen].FileName;
    // The program's own starter takes precedence; either one receives the full path, the save
    // folder followed by the description's file name.
    const bool started = (g_SavedGameStarter != nullptr ? g_SavedGameStarter : &StartQuickSaveByDefault)(path);
    ShowHotKeyScreen("LoadingScreen", false);
    // Success needs both the starter's word and a world that exists. Otherwise the player lands in
    // the main menu with the game paused; the loading screen has been closed in both cases.
    if (started && game->GetWorld() != nullptr)
    {
        AddHotKeyLine(cString("#iGAME_QUICKLOADED#"));
        return;
    }
    ShowHotKeyScreen("MainMenu", true);
    game->PauseGame(true, true);
}

void cQVHotKeys::MultiChatAll()
{
    if (m_UI != nullptr && InMultiplayerGame())
        m_UI->OpenChat();
}

void cQVHotKeys::MultiChatTeam()
{
    if (m_UI != nullptr && InMultiplayerGame())
        m_UI->OpenTeamChat();
}

void cQVHotKeys::SelectOwn(bool visibleOnly)
{
    cQVWorld* world = HotKeyWorld();
    if (m_UI == nullptr || world == nullptr)
        return;
    cSelectionManager* selection = m_UI->GetSelectionManager();
    // The old selection goes before the groups are searched, so the key leaves nothing selected
    // when no unit qualifies.
    selection->ClearSelection();
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (entities == nullptr)
        return;
    const int32_t player = world->GetPlayerTeam();
    // Collected first: each selection changes the groups being walked.
    std::vector<cActorEntity*> own;
    for (tClassSetIterator<cActorEntity> it(entities->GetMembers(), cActorEntity::GetClassDescriptor());
         cActorEntity* actor = it.Next();)
    {
        if (actor->GetTeam() != player)
            continue;
        // Mounted soldiers are passed over and do not enter the selection on their own.
        if (auto* soldier = dynamic_cast<cSoldier*>(actor); soldier != nullptr && soldier->IsMounted())
            continue;
        if (visibleOnly)
        {
            const cTGroup* model = actor->GetModel().Get();
            const uint32_t seen = model != nullptr ? model->GetVisibilityValue() : 0u;
            // The untested value is refused as a whole before the in-view bit is read, so a model
            // whose visibility has not been determined does not count as seen. A unit without a
            // model is left out too.
            if (model == nullptr || seen == kVisibleUntested || (seen & kVisibilityInView) == 0)
                continue;
        }
        own.push_back(actor);
    }
    for (cActorEntity* actor : own)
        selection->Select(actor, true);
}

void cQVHotKeys::SelectAll() { SelectOwn(false); }

void cQVHotKeys::SelectVisible() { SelectOwn(true); }

void cQVHotKeys::ScreenShot()
{
    if (cQVGame* game = HotKeyGame())
        game->TakeScreenshot();
}

void cQVHotKeys::CameraRotateLeft()
{
    // Works on the camera's target state, by a fixed step for each held event; rotation and pitch
    // share the "Roll" gate, while zoom has its own.
    if (cCameraState* target = CameraTargetGatedBy("Roll"))
        target->SetRotate(target->GetRotate() - kRotateStep);
}

void cQVHotKeys::CameraRotateRight()
{
    if (cCameraState* target = CameraTargetGatedBy("Roll"))
        target->SetRotate(target->GetRotate() + kRotateStep);
}

void cQVHotKeys::CameraPitchUp()
{
    if (cCameraState* target = CameraTargetGatedBy("Roll"))
        target->SetPitch(target->GetPitch() + kPitchStep);
}

void cQVHotKeys::CameraPitchDown()
{
    if (cCameraState* target = CameraTargetGatedBy("Roll"))
        target->SetPitch(target->GetPitch() - kPitchStep);
}

void cQVHotKeys::CameraZoomIn()
{
    if (cCameraState* target = CameraTargetGatedBy("Zoom"))
        target->SetDistance(target->GetDistance() * kZoomInFactor);
}

void cQVHotKeys::CameraZoomOut()
{
    if (cCameraState* target = CameraTargetGatedBy("Zoom"))
        target->SetDistance(target->GetDistance() * kZoomOutFactor);
}

void cQVHotKeys::SetSelectionGroup(uint32_t n)
{
    // The number is unsigned, so one test covers both ends of the range and makes the cast to
    // int32_t lossless.
    if (m_UI != nullptr && n < uint32_t(kGroupCount))
        m_UI->GetSelectionManager()->SetSelectionGroup(int32_t(n));
}

void cQVHotKeys::RecallSelectionGroup(uint32_t n)
{
    if (m_UI != nullptr && n < uint32_t(kGroupCount))
        m_UI->GetSelectionManager()->RecallSelectionGroup(int32_t(n), true);
}

void cQVHotKeys::AddSelectionGroup(uint32_t n)
{
    // The same call as for the recall key, with the flag false where that one passes true.
    if (m_UI != nullptr && n < uint32_t(kGroupCount))
        m_UI->GetSelectionManager()->RecallSelectionGroup(int32_t(n), false);
}

void cQVHotKeys::CommandButton(uint32_t n)
{
    if (m_UI == nullptr || n >= uint32_t(kCommandButtonCount))
        return;
    // Only the first panel shown gets the key, in the order command, attack, abilities; the return
    // keeps one press from reaching two panels. With none shown the key does nothing.
    for (cCommandPanel* panel : {m_UI->GetCommandPanel(), m_UI->GetAttackPanel(), m_UI->GetAbilitiesPanel()})
        if (panel != nullptr && panel->IsShown())
        {
            panel->PressItemByKey(int32_t(n));
            return;
        }
}
