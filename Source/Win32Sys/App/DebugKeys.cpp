/*
 * Carries out the designers' debug keys. HandleDesignerKey filters the key, asks IsDebugSwitchOn
 * and then takes a screenshot, swaps the two editors or calls SwitchGameAndEditor. On the way from
 * the level editor into the game, OfferDefaultArmy and then OfferBlitzkriegStart may question the
 * designer and change the entities before the mode changes. Each switch between game and editor
 * sets the application mode first and the game state after it.
 */
#include "Source/Win32Sys/App/DebugKeys.h"

#include <vector>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int32_t kModeGame = 0;
constexpr int32_t kModeLevelEditor = 1;
constexpr int32_t kModeEffectEditor = 2;
constexpr int32_t kDororizireAlways = 0;
constexpr int32_t kDororizireOnlyDororizire = 1;
constexpr int32_t kDororizireOnlyNormal = 2;
constexpr const char* kShortCutsScreen = "ShortCuts";
constexpr const char* kEntitiesGroup = "Entities";

// The level's description file: its name without the extension, then ".desc".
cString DescriptionFileName(const cString& levelFileName)
{
    // The later of the two kinds of slash ends the folder part. "Levels/One.map" gives
    // "Levels/One.desc"; in "Levels.old/One" the dot at 6 lies before the slash at 10, so the
    // result is "Levels.old/One.desc".
    const int32_t dot = levelFileName.ReverseFind('.');
    const int32_t separator = levelFileName.ReverseFind('\\') > levelFileName.ReverseFind('/')
                                  ? levelFileName.ReverseFind('\\')
                                  : levelFileName.ReverseFind('/');
    // A dot in a folder name is no extension.
    if (dot < 0 || dot < separator)
        return levelFileName + ".desc";
    return levelFileName.Left(dot) + ".desc";
}

// The entity's start mode of a blitzkrieg level; entities without the property exist always.
int32_t GetDororizireMode(cEntity& entity)
{
    cProperty* property = entity.GetDescriptor()->FindProperty(kDororizireModeProperty);
    // A property of this name that is not an integer is treated like a missing one: the entity
    // counts as mode 0.
    if (property == nullptr || property->GetKind() != kPropertyInt)
        return kDororizireAlways;
    return property->GetInt(&entity);
}

void TakeScreenshotUnlessShortCutsDo()
{
    // The in-game shortcut screen has its own screenshot key.
    if (cVitrelScreen* shortCuts = GetInterfaceRoot()->FindScreen(kShortCutsScreen))
        if (shortCuts->IsActive() && !shortCuts->IsInputDisabled())
            return;
    cQVGame::GetInstance()->TakeScreenshot();
}

// False when the designer cancelled and the editor stays.
bool OfferDefaultArmy(cWorld& world)
{
    auto* level = dynamic_cast<cQVWorld*>(&world);
    // A world of another class, an army already placed or a missing description file leaves
    // nothing to ask, and the switch goes on.
    if (level == nullptr || level->GetDefaultArmyPlaced() || !FileExists(DescriptionFileName(world.GetLevelFileName())))
        return true;
    const int32_t answer = Platform::ShowMessageBox(Platform::kNoWindow, kDefaultArmyQuestion, kDefaultArmyCaption,
                                                    Platform::kBoxYesNoCancel);
    if (answer == Platform::kAnswerCancel)
        return false;
    if (answer == Platform::kAnswerYes)
        GetEditorFrame()->PlaceDefaultArmy();
    return true;
}

// Cancel here keeps all units and still lets the game start, unlike Cancel in OfferDefaultArmy,
// which stops the switch. With units of modes 0, 1 and 2, Yes removes mode 2 and No removes mode
// 1; mode 0 stays either way.
void OfferBlitzkriegStart()
{
    cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(kEntitiesGroup);
    if (group == nullptr)
        return;
    // Holds references rather than plain pointers, since an entity may be gone by the time it is
    // used; Get() is therefore checked again in both loops below.
    std::vector<tObjectRef<cEntity>> members;
    bool blitzkriegLevel = false;
    tClassSetIterator<cEntity> entities(group->GetMembers(), cEntity::GetClassDescriptor());
    while (cEntity* entity = entities.Next())
        if (entity->GetDescriptor()->FindProperty(kDororizireModeProperty) != nullptr)
        {
            members.emplace_back(entity);
            blitzkriegLevel = blitzkriegLevel || GetDororizireMode(*entity) != kDororizireAlways;
        }
    // A single entity with a mode other than 0 makes it a blitzkrieg level; if all have 0, no
    // question appears.
    if (!blitzkriegLevel)
        return;
    const int32_t answer = Platform::ShowMessageBox(Platform::kNoWindow, kBlitzkriegQuestion, kBlitzkriegCaption,
                                                    Platform::kBoxYesNoCancel);
    int32_t dropped = kDororizireAlways;
    // Yes starts in blitzkrieg mode, No without it.
    if (answer == Platform::kAnswerYes)
        dropped = kDororizireOnlyNormal;
    else if (answer == Platform::kAnswerNo)
        dropped = kDororizireOnlyDororizire;
    else
        return;
    // Collected first: destroying an entity changes the group.
    std::vector<tObjectRef<cEntity>> doomed;
    for (const tObjectRef<cEntity>& member : members)
        if (member.Get() != nullptr && GetDororizireMode(*member.Get()) == dropped)
            doomed.push_back(member);
    for (const tObjectRef<cEntity>& entity : doomed)
        if (cEntity* alive = entity.Get())
        {
            alive->Deactivate();
            alive->Release();
        }
}

void SwitchGameAndEditor(cApplication& application)
{
    cQVGame* game = cQVGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    switch (application.GetCurrentModeIndex())
    {
    case kModeGame:
        application.SetAppMode(kModeLevelEditor, cString());
        game->SetGameState(kGameStateEditing);
        break;
    // This way into the game skips both questions, which belong to the level editor's case.
    case kModeEffectEditor:
        application.SetAppMode(kModeGame, cString());
        game->SetGameState(kGameStatePlaying);
        break;
    case kModeLevelEditor:
        // Comes before the other steps, so that Cancel leaves the mode, the game state and the
        // entities as they are.
        if (!OfferDefaultArmy(*world))
            return;
        OfferBlitzkriegStart();
        application.SetAppMode(kModeGame, cString());
        game->SetGameState(kGameStatePlaying);
        break;
    default:
        break;
    }
}
} // namespace

bool IsDebugSwitchOn()
{
    // The cast gives null for a missing setting and for one of another type; both count as off.
    auto* setting = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kDebugSwitchSection, kDebugSwitchKey));
    return setting != nullptr && setting->GetValue() != 0.0f;
}

void HandleDesignerKey(int32_t key)
{
    // Other keys leave before the settings lookup, which would otherwise run for them too.
    if (key != kDebugKeyGameEditor && key != kDebugKeyEditors && key != kDebugKeyScreenshot)
        return;
    if (!IsDebugSwitchOn())
        return;
    cApplication* application = GetApplication();
    // Handled before the null check because this path does not use the application object.
    if (key == kDebugKeyScreenshot)
    {
        TakeScreenshotUnlessShortCutsDo();
        return;
    }
    if (application == nullptr)
        return;
    if (key == kDebugKeyEditors)
    {
        if (application->GetCurrentModeIndex() == kModeLevelEditor)
            application->SetAppMode(kModeEffectEditor, cString());
        else if (application->GetCurrentModeIndex() == kModeEffectEditor)
            application->SetAppMode(kModeLevelEditor, cString());
        return;
    }
    // Only the game and editor key is left at this point, and the application is known to exist.
    SwitchGameAndEditor(*application);
}
