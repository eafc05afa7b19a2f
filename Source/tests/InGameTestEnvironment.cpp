// The in-game tests' classes: every game library's in the program's order, then the sounds' (engine sound
// sets, then the game's), so that the sample's templates make their sound components as in the program,
// with the game modes' and scripts' before the game's sounds and the mission rules' last, as there. The
// network's and the multiplayer game's come after all of them, so the other classes keep their ids.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Net/NetClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/AI/AIClassRegistration.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Missions/MissionsClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Multiplayer/MultiplayerClassRegistration.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerClassRegistration.h"
#include "Source/Game/Scripting/ScriptingClassRegistration.h"
#include "Source/Game/Sound/SoundClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        RegisterObjectsClasses,
        RegisterSceneClasses,
        RegisterEngineClasses,
        RegisterTerrainClasses,
        RegisterGameClasses,
        RegisterQVWorldClasses,
        RegisterEntitiesClasses,
        RegisterControllersClasses,
        RegisterCommandsClasses,
        RegisterMovementClasses,
        RegisterWeaponsClasses,
        RegisterAIClasses,
        RegisterEngineSoundClasses,
        RegisterMissionsClasses,
        RegisterScriptingClasses,
        RegisterSoundClasses,
        RegisterMissionRulesClasses,
        RegisterScriptDebuggerClasses,
        RegisterGameModeClasses,
        RegisterMultiplayerModeAndMedalClasses,
        RegisterScriptEntityClasses,
        RegisterReinforcementClasses,
        RegisterNetClasses,
        RegisterMultiplayerClasses,
        RegisterMultiplayerGameClasses,
    });
} // namespace
