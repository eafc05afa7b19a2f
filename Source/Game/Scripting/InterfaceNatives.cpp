// Game table entries 87-109, 111-114, 118-127, 132 and 133: interface, cut scenes, input, pause and speed,
// camera, prestige points, map marks and icons, the log, alliances, reinforcements and arithmetic.
#include <climits>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/LogChannel.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldCamera.h"

using namespace GameNativeArguments;

namespace
{
// Multiplied together with an angle, kPi and kOneOver180 turn degrees into radians: 90 * kPi *
// kOneOver180 is about 1.5708.
constexpr double kPi = 3.141592653589793;
constexpr double kOneOver180 = 0.005555555555555556;

// The natives below use this pointer without a test, so a game instance must exist before a script
// calls them. World() is different: its callers test for null and fall back.
cQVGame* Game() { return cQVGame::GetInstance(); }
cQVWorld* World() { return cQVWorld::GetCurrentQVWorld(); }

// ---- interface ----

template <int32_t Mode>
Cell ShowInterface(Machine&, const Cell*)
{
    // Mode is a template argument because a native has a fixed signature; one body thus fills two
    // slots, 87 with mode 1 and 88 with mode 0.
    Game()->ShowInterface(Mode, true, false);
    return 1;
}

Cell IsUIVisible(Machine&, const Cell*) { return Game()->GetInterfaceVisible() ? 1 : 0; }

// The screen keeps the mode; without an interface the default seam only keeps what it was asked.
Cell SetCutScene(Machine&, const Cell* params)
{
    GetCutScene()->SetCutSceneMode(Arg(params, 1) != 0, Arg(params, 2) != 0);
    return 1;
}

Cell SetCSProgressSteps(Machine&, const Cell* params)
{
    // The step count arrives as a whole number and is converted by value, so 4 becomes 4.0f.
    // FloatArg is for arguments that the script passes as floats.
    GetCutScene()->SetProgressSteps(float(Arg(params, 1)));
    return 1;
}

Cell CSProgressStep(Machine&, const Cell* params)
{
    GetCutScene()->AddProgressStep(float(Arg(params, 1)));
    return 1;
}

// The flag means disabled, not enabled: slot 93 uses true to take control away and slot 94 uses
// false to give it back. Screens are looked up by name on each call, and a missing root or screen
// is skipped while the script still gets 1.
template <bool Disabled>
Cell SetUserControl(Machine&, const Cell*)
{
    if (cVitrel* root = FindInterfaceRoot())
        for (const char* name : {"InGameUI", "InGameUI2", "ShortCuts", "MiniMap", "MainViewport"})
            if (cVitrelScreen* screen = root->FindScreen(name))
                screen->SetInputDisabled(Disabled);
    return 1;
}

// ---- pause and speed ----

Cell PauseGame(Machine&, const Cell* params)
{
    Game()->ScriptPauseGame(Arg(params, 1), Arg(params, 2));
    return 1;
}

Cell ResumeGame(Machine&, const Cell*)
{
    Game()->ScriptResumeGame();
    return 1;
}

Cell SetGameSpeed(Machine&, const Cell* params)
{
    Game()->SetGameSpeed(FloatArg(params, 1));
    // The speed the game took: a refused one leaves it, an outlying one is held.
    GetIngameInterface()->ShowSpeedText();
    return 1;
}

// The cell carries the float's bits, not a rounded number, so the script has to treat the result
// as a float.
Cell GetGameSpeed(Machine&, const Cell*) { return FloatCell(Game()->GetGameSpeed()); }

// ---- camera ----

cCameraModifier* CameraModifier(const char* name)
{
    // Looks the modifier up anew on each call instead of keeping a pointer. Null covers three
    // cases at once: no world, no controller, or no modifier of that name.
    cQVWorld* world = World();
    cCameraController* controller = world != nullptr ? world->GetCameraCtrl() : nullptr;
    return controller != nullptr ? controller->FindNamed(name) : nullptr;
}

template <bool Active>
Cell SetCameraControl(Machine&, const Cell*)
{
    // The "Script" modifier is not in this list, so switching these off leaves the one that
    // CameraFollow sets active or inactive as it was.
    for (const char* name : {"Zoom", "Roll", "Scroll", "KBScroll", "PitchBlock", "ZoomBlock", "ScrollBlock"})
        if (cCameraModifier* modifier = CameraModifier(name))
            modifier->SetActive(Active);
    return 1;
}

Cell CameraFollow(Machine&, const Cell* params)
{
    // dynamic_cast of a null pointer gives null, so this one test handles both a missing modifier
    // and one of another type.
    if (auto* script = dynamic_cast<cScriptCameraModifier*>(CameraModifier("Script")))
        script->Follow = ObjectArg<cEntity>(params, 1);
    return 1;
}

Cell GetCameraFollow(Machine&, const Cell*)
{
    auto* script = dynamic_cast<cScriptCameraModifier*>(CameraModifier("Script"));
    return script != nullptr ? HandleOf(script->Follow.Get()) : 0;
}

// ---- prestige points ----

Cell AddPP(Machine&, const Cell* params)
{
    // Without a game mode the points are dropped, yet the script still gets 1.
    if (cGameMode* mode = GetCurrentGameMode())
        mode->AddPrestigePoints(Arg(params, 1));
    return 1;
}

Cell SetMaxPP(Machine&, const Cell* params)
{
    if (cGameMode* mode = GetCurrentGameMode())
        mode->SetActLevelMaxPP(Arg(params, 1));
    return 1;
}

Cell IsDororizire(Machine&, const Cell*)
{
    cGameMode* mode = GetCurrentGameMode();
    return mode != nullptr && mode->GetDororizire() ? 1 : 0;
}

// ---- marks ----

Cell AddMapTick(Machine& machine, const Cell* params)
{
    // The vector takes up a single argument, so the float after it is argument 2, not 4.
    const tVec3 at = VectorArg(machine, params, 1);
    return GetIngameInterface()->AddMapTick(at.x, at.y, at.z, FloatArg(params, 2));
}

Cell RemoveMapTick(Machine&, const Cell* params)
{
    GetIngameInterface()->RemoveMapTick(Arg(params, 1));
    return 1;
}

Cell Add3DIcon(Machine& machine, const Cell* params)
{
    auto* entity = ObjectArg<cQVEntity>(params, 1);
    // A handle that gives no cQVEntity returns 0, which lets the script tell this case from
    // success.
    if (entity == nullptr)
        return 0;
    entity->ShowThreeDIcon(TextArg(machine, params, 2), FloatArg(params, 3), TextArg(machine, params, 4), false);
    return 1;
}

Cell Remove3DIcon(Machine& machine, const Cell* params)
{
    auto* entity = ObjectArg<cQVEntity>(params, 1);
    if (entity == nullptr)
        return 0;
    const cString name = TextArg(machine, params, 2);
    // An empty name is passed on as "ALL", so a script can leave the name blank.
    entity->HideThreeDIcon(name.IsEmpty() ? cString("ALL") : name);
    return 1;
}

// The text goes to the channel when there is one.
Cell Log(Machine& machine, const Cell* params)
{
    const cString text = TextArg(machine, params, 1);
    cString channelName = TextArg(machine, params, 2);
    // Lower case before the lookup makes "Combat" and "combat" ask for the same channel.
    channelName.MakeLower();
    // The script's text is an argument to "%s" and never the format itself, so a percent sign in
    // it is printed as it stands.
    if (cLogChannel* channel = GetLogManager()->FindChannel(channelName))
        LogPrintf(channel, "%s", text.GetText());
    return 1;
}

// ---- alliances ----

// Entry (b, a): how team b regards team a.
Cell GetAlliance(Machine&, const Cell* params)
{
    cQVWorld* world = World();
    return world != nullptr ? world->GetAlliances().Get(Arg(params, 2), Arg(params, 1)) : 0;
}

// Swaps the teams just as GetAlliance does: SetAlliance(1, 2, v) writes entry (2, 1), the one
// GetAlliance(1, 2) reads. Change the order in both or in neither.
Cell SetAlliance(Machine&, const Cell* params)
{
    if (cQVWorld* world = World())
        world->GetAlliancesForEdit().Set(Arg(params, 2), Arg(params, 1), Arg(params, 3));
    return 1;
}

Cell GetNorthDir(Machine&, const Cell*)
{
    cQVWorld* world = World();
    return FloatCell(CompassDegrees(world != nullptr ? world->GetCompassAngle() : 0.0, 0.0));
}

Cell SetShortInfo(Machine& machine, const Cell* params)
{
    if (cQVWorld* world = World())
        world->SetShortInfo(TextArg(machine, params, 1));
    return 1;
}

Cell TriggerReinforce(Machine& machine, const Cell* params)
{
    // The recount runs over every team, 0 to kTeamCount - 1, and comes before the trigger so that
    // the used supply is up to date when the reinforcements are called.
    cScriptStageSeam* stage = GetScriptStage();
    for (int32_t team = 0; team < cAlliance::kTeamCount; ++team)
        stage->RecountUsedSupply(team);
    stage->TriggerScriptedReinforcements(TextArg(machine, params, 1), VectorArg(machine, params, 2), VectorArg(machine, params, 3),
                                         Arg(params, 4) != 0);
    return 1;
}

Cell GetGameTime(Machine&, const Cell*)
{
    cQVWorld* world = World();
    // Without a world the result is 0.0, which a script cannot tell from a game time of zero.
    return FloatCell(world != nullptr ? world->GetGameLogicTime() : 0.0f);
}

// ---- arithmetic ----

template <float (*F)(float)>
Cell Maths(Machine&, const Cell* params)
{
    return FloatCell(F(FloatArg(params, 1)));
}

// These wrappers give Maths plain float functions to take as template arguments, as the std ones
// are overloaded. Sine and Cosine take radians, unlike RotateVec2: Sine(90.0) is about 0.894, not
// 1.
float Sine(float x) { return std::sin(x); }
float Cosine(float x) { return std::cos(x); }
float ArcSine(float x) { return std::asin(x); }
// Outside -1 to 1 the arc functions give NaN, as SquareRoot does below zero, and that goes back to
// the script unchanged.
float ArcCosine(float x) { return std::acos(x); }
float SquareRoot(float x) { return std::sqrt(x); }

// Writes back the three cells it read; nothing when the three are not all the script's.
Cell RotateVec2(Machine& machine, const Cell* params)
{
    // This is an address in the script's memory, counted in bytes; cells are 4 bytes wide, hence
    // the step of 4 * i. All three reads come before the first write, so a failed read leaves the
    // array untouched.
    const Cell address = Arg(params, 1);
    Cell cells[3];
    for (int32_t i = 0; i < 3; ++i)
        if (machine.ReadCell(address + 4 * i, cells[i]) != Platform::Amx::Error::None)
            return 1;
    const double angle = double(FloatArg(params, 2)) * kPi * kOneOver180;
    // The cells hold float bits, so they are reinterpreted, not converted. Copying x and y out
    // first matters: cells[0] is overwritten before the second formula, which still needs the old
    // x. With 90 degrees, (1, 0) becomes (0, 1), apart from rounding.
    const double x = std::bit_cast<float>(cells[0]);
    const double y = std::bit_cast<float>(cells[1]);
    cells[0] = FloatCell(float(x * std::cos(angle) - y * std::sin(angle)));
    cells[1] = FloatCell(float(x * std::sin(angle) + y * std::cos(angle)));
    // The third cell goes back exactly as it was read.
    for (int32_t i = 0; i < 3; ++i)
        machine.WriteCell(address + 4 * i, cells[i]);
    return 1;
}

// The decimal number the text begins with (after blanks, with a sign); 0 when none, limits when too large.
Cell Str2Int(Machine& machine, const Cell* params)
{
    const cString text = TextArg(machine, params, 1);
    // Parsing in 64 bits lets the tests below see values that do not fit a cell: "3000000000"
    // gives 2147483647. Longer numbers saturate inside strtoll and end at the same limits. Parsing
    // stops at the first non-digit, so " -12abc" gives -12.
    const long long value = std::strtoll(text.GetText(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return Cell(value);
}

Cell RefreshFOW(Machine&, const Cell*)
{
    cQVWorld* world = World();
    if (world == nullptr)
        return 0;
    if (cFOWManager* fog = world->GetFOWManager())
        fog->Update(1.0f, true);
    // The sight server is run only while it is active. The result is 0 on every path, so the
    // script cannot learn whether anything was refreshed.
    if (cSightServer* sight = world->GetSightServer(); sight != nullptr && sight->GetActive())
        sight->OnTimer(1.0f);
    return 0;
}

Cell GodModeOff(Machine&, const Cell*)
{
    Game()->SetGodMode(false);
    Game()->SetNoDamageMode(false);
    return 0;
}
} // namespace

void FillInterfaceNatives(std::span<Platform::Amx::NativeEntry> table)
{
    // The number is the slot a native lands in, so changing one changes which function a script
    // reaches. Slots 110, 115 to 117 and 128 to 131 are not set here. Note the opposite flags:
    // true in 93 disables input, while false in 99 turns the camera modifiers off.
    FillSlots(table, {{87, &ShowInterface<1>},       {88, &ShowInterface<0>},       {89, &IsUIVisible},
                      {90, &SetCutScene},            {91, &SetCSProgressSteps},     {92, &CSProgressStep},
                      {93, &SetUserControl<true>},   {94, &SetUserControl<false>},  {95, &PauseGame},
                      {96, &ResumeGame},             {97, &SetGameSpeed},           {98, &GetGameSpeed},
                      {99, &SetCameraControl<false>}, {100, &SetCameraControl<true>}, {101, &CameraFollow},
                      {102, &GetCameraFollow},       {103, &AddPP},                 {104, &SetMaxPP},
                      {105, &IsDororizire},          {106, &AddMapTick},            {107, &RemoveMapTick},
                      {108, &Add3DIcon},             {109, &Remove3DIcon},          {111, &Log},
                      {112, &GetAlliance},           {113, &SetAlliance},           {114, &GetNorthDir},
                      {118, &SetShortInfo},          {119, &TriggerReinforce},      {120, &GetGameTime},
                      {121, &Maths<&Sine>},          {122, &Maths<&Cosine>},        {123, &Maths<&ArcSine>},
                      {124, &Maths<&ArcCosine>},     {125, &Maths<&SquareRoot>},    {126, &RotateVec2},
                      {127, &Str2Int},               {132, &RefreshFOW},            {133, &GodModeOff}});
}
