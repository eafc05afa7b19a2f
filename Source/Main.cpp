// The program Qv: the framework application, the game application and the program's own application object
// (made in this order, as static objects of this file), then the settings, the registration lists and the
// framework's run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Tools/PlaceEntityTool.h"
#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/Properties/EditorAttributeDialogs.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Editor/Viewport/EditorModeSelect.h"
#include "Libs/Editor/Views/EditorModePlace.h"
#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Source/Editor/Frame/EditorNetworkDialog.h"
#include "Source/Editor/Frame/LevelEditorFrame.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Engine/Shell/GameApplication.h"
#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/Sdl/SdlSoundDevice.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/Input/HeadlessInput.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/StopSignals.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Sdl/SdlCursors.h"
#include "Platform/Ui/Sdl/SdlDesktop.h"
#include "Platform/Ui/DesktopInputHost.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "Platform/Ui/ImGui/ImGuiModalHost.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/InputReplay.h"
#include "Platform/Ui/UiDriver.h"
#include "Platform/Video/FrameFolderDecoder.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Terrain/TerrainEditorTool.h"
#include "Source/Game/Missions/ConquerFacts.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/Game/Missions/SaveGameModes.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/Entities/SavedMovement.h"
#include "Source/Game/Entities/SavedSight.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/ShotFright.h"
#include "Source/Game/AI/UnitChecksum.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/Sound/QVSound.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Source/UI/ActorOverlays.h"
#include "Source/UI/Dialog/GameSetup/MultiplayerScreens.h"
#include "Source/UI/Dialog/LoadingScreen.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/HudReport.h"
#include "Source/UI/GadgetManager.h"
#include "Source/UI/HotKeys.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/Win32Sys/App/QVApplication.h"
#include "Source/Win32Sys/App/EffectEditorMode.h"
#include "Source/Win32Sys/App/RunOptions.h"

namespace
{
cMFCApplication g_MFCApplication("Qv");
cGameApplication g_GameApplication;
cQVApplication g_QVApplication;

// A command line the program cannot follow.
constexpr int kExitCodeBadCommandLine = 2;
// The sound capture of -soundcapture could not be started or written whole.
constexpr int kExitCodeSoundCaptureFailed = 9;
// The record of -record-input could not be written whole.
constexpr int kExitCodeInputRecordFailed = 10;

// Where QV_GL_STATISTICS asks for what OpenGL drew, and over which frames.
struct tGlStatisticsRequest
{
    const char* path = nullptr;
    int32_t from = 0; // the span's frames follow this one; 0: the whole run
    bool pixels = true;
};

// False with the reason when the variables ask for something the run cannot give.
bool ReadGlStatisticsRequest(int32_t frames, tGlStatisticsRequest& request, std::string& error)
{
    request.path = std::getenv("QV_GL_STATISTICS");
    if (request.path == nullptr)
        return true;
    if (const char* pixels = std::getenv("QV_GL_STATISTICS_PIXELS"))
        request.pixels = std::string(pixels) != "0";
    const char* from = std::getenv("QV_GL_STATISTICS_FROM");
    if (from == nullptr)
        return true;
    char* end = nullptr;
    const long value = std::strtol(from, &end, 10);
    if (end == from || *end != 0 || value < 1 || frames <= 0 || value >= frames)
    {
        error = "QV_GL_STATISTICS_FROM must be a frame before the last of -frames, not \"" + std::string(from) + "\"";
        return false;
    }
    request.from = int32_t(value);
    return true;
}

// The developer's measurements go through the whole-or-nothing writer too: a half-written file would be
// read as a figure.
void WriteDeveloperFile(const char* path, const std::string& text)
{
    if (!Platform::WriteWholeFile(path, text.data(), text.size()))
        std::fprintf(stderr, "Qv: %s could not be written\n", path);
}

void WriteGlStatistics(const char* path, const Platform::GlStatistics& counts, const double* processorSeconds)
{
    char line[256];
    std::snprintf(line, sizeof line, "presents %llu\ndraws %llu\ntriangles %llu\npixels %llu\n",
                  static_cast<unsigned long long>(counts.presents), static_cast<unsigned long long>(counts.draws),
                  static_cast<unsigned long long>(counts.triangles), static_cast<unsigned long long>(counts.pixels));
    std::string text = line;
    if (processorSeconds != nullptr)
    {
        std::snprintf(line, sizeof line, "processor_seconds %.9f\n", *processorSeconds);
        text += line;
    }
    WriteDeveloperFile(path, text);
}
// A replay's wait ends once the screen shows (wait-screen), the screen's list holds the rows (wait-rows) or
// the screen's widget shows (wait-widget).
bool ReplayWaitEnded(const Platform::InputEvent& wait)
{
    cVitrel* root = cVitrel::Instance();
    cVitrelScreen* screen = root != nullptr ? root->FindScreen(cString(wait.screen.c_str())) : nullptr;
    if (screen == nullptr || !screen->IsActive())
        return false;
    if (wait.kind == Platform::InputEventKind::WaitScreen)
        return true;
    if (wait.kind == Platform::InputEventKind::WaitWidget)
    {
        const cVitrelWidget* widget = screen->FindWidget(cString(wait.list.c_str()));
        return widget != nullptr && widget->IsShown();
    }
    auto* list = dynamic_cast<cVitrelListBox*>(screen->FindWidget(cString(wait.list.c_str())));
    return list != nullptr && uint32_t(list->GetItemCount()) >= wait.code;
}

// QV_GL_DRAWS names a file for the draws of one frame, each with its own pixels: that after the frame
// QV_GL_DRAWS_FRAME says (the first without it). 0 with no file asked for, -1 for a frame not to be had.
int32_t ReadGlDrawsFrame(int32_t frames)
{
    if (std::getenv("QV_GL_DRAWS") == nullptr)
        return 0;
    const char* from = std::getenv("QV_GL_DRAWS_FRAME");
    if (from == nullptr)
        return 1;
    char* end = nullptr;
    const long value = std::strtol(from, &end, 10);
    return end == from || *end != 0 || value < 1 || frames <= 0 || value >= frames ? -1 : int32_t(value);
}

void WriteGlDraws(const char* path, const std::vector<Platform::GlDrawRecord>& records)
{
    std::string text;
    char line[256];
    for (const Platform::GlDrawRecord& r : records)
    {
        std::snprintf(line, sizeof line, "target %ux%u triangles %u pixels %llu texture %ux%u levels %u shaders %d "
                      "blended %d depth_written %d\n",
                      r.targetWidth, r.targetHeight, r.triangles, static_cast<unsigned long long>(r.pixels),
                      r.textureWidth, r.textureHeight, r.textureLevels, r.shaders ? 1 : 0, r.blended ? 1 : 0,
                      r.depthWritten ? 1 : 0);
        text += line;
    }
    WriteDeveloperFile(path, text);
}
// Made once and kept to the end of the process, as the devices it draws on are.
Platform::ImGuiFrontEnd* g_FrontEnd = nullptr;
Platform::ImGuiModalHost* g_ModalHost = nullptr;
// Frames drawn inside modal loops (menus, boxes): the idle frames stand still there, and a replayed click
// on a menu's item must come frames after the click that opened it, as the person's did.
int32_t g_NestedInputFrames = 0;

// The front end drawn into each frame's back buffer, whose window is the renderer's device window.
class cFrontEndOverlay final : public cFrameOverlay
{
public:
    void DrawOverlay(Platform::GfxDevice& device, uintptr_t deviceWindow) override
    {
        g_FrontEnd->SetSurfaceWindow(deviceWindow);
        g_FrontEnd->DrawFrame(device);
    }
};

// The level editor's network game: its statuses and its start; once started, the ids the level gave its
// entities and the world's checksum, so a person's script can compare the peers'.
void ReportEditorNetwork(const char* what, const char* detail)
{
    std::fprintf(stderr, "Qv: editor: network: %s: %s\n", what, detail);
    if (std::strncmp(what, "game started", 12) != 0)
        return;
    cWorld* world = cWorld::GetCurrent();
    const cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (registry == nullptr)
        return;
    const tObjectRefArray<cEntity> entities = registry->GetEntities();
    uint64_t sum = 0;
    uint32_t highest = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < entities.GetCount(); ++i)
        if (const cEntity* entity = entities[i].Get())
        {
            sum += entity->GetId();
            highest = std::max(highest, entity->GetId());
            ++count;
        }
    std::fprintf(stderr, "Qv: editor: network game ids: %d entities, highest %u, sum %llu\n", count, unsigned(highest),
                 static_cast<unsigned long long>(sum));
    // The world as every peer loaded it, before the first frame.
    g_QVApplication.ReportWorldChecksum();
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    cRunOptions options;
    std::string error;
    if (!ParseRunOptions(arguments, options, error))
    {
        std::fprintf(stderr, "Qv: %s\n", error.c_str());
        return kExitCodeBadCommandLine;
    }

    // The replay is read whole before anything starts: a bad line ends the run before it begins.
    Platform::InputReplay* replay = nullptr;
    if (!options.inputReplay.empty())
    {
        std::vector<Platform::InputEvent> events;
        if (!Platform::ReadInputReplayFile(options.inputReplay, events, error))
        {
            std::fprintf(stderr, "Qv: %s\n", error.c_str());
            return kExitCodeBadCommandLine;
        }
        replay = new Platform::InputReplay(std::move(events), options.inputReplay);
        // A wait holds the replay until the program's screens show what it names; one that outlasts its
        // time ends the run, as a bad line would.
        replay->SetWaitCheck(&ReplayWaitEnded);
        replay->SetWaitTimeout(Platform::kReplayWaitTimeoutMs, [](const std::string& what) {
            std::fprintf(stderr, "Qv: %s\n", what.c_str());
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(kExitCodeBadCommandLine);
        });
    }
    Platform::InputRecorder recorder;
    if (!options.recordInput.empty() && !recorder.Open(options.recordInput, error))
    {
        std::fprintf(stderr, "Qv: %s\n", error.c_str());
        return kExitCodeBadCommandLine;
    }
    // Input comes "after F frames": the framework's idle steps and the modal loops' frames.
    const auto frameClock = [] { return g_MFCApplication.GetFrameCount() + g_NestedInputFrames; };
    const auto record = [&recorder](const Platform::InputEvent& event) { recorder.Record(event); };

    // Films are folders of PNG frames ("Movie/X.bik/"), 25 a second; a run of set frames times them by its
    // frames, so every run shows the same film frames at the same frames.
    static Platform::FrameFolderDecoder filmDecoder(25);
    if (options.frames > 0)
        filmDecoder.SetTimeSource([] { return double(g_MFCApplication.GetFrameCount()) / 25.0; });
    Platform::SetMovieDecoder(&filmDecoder);
    // Replayed input comes by frames: the devices are read at every frame, so a pointer's move and the
    // press after it reach the editors in their order, however fast the frames run.
    if (options.frames > 0)
        InputSystem::Get()->SetPollEveryStep(true);

    // Ctrl+C and SIGTERM end the run through its frame, with the settings saved.
    Platform::CatchStopSignals();
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    // The settings store is loaded before any list registers a setting (loading would retire those), after
    // the setting classes that its files hold.
    // The player's road is the front end; a settings file may still start the editor ("StartAppMode" 1).
    g_GameApplication.SetStartAppMode(0);
    g_GameApplication.LoadSettings();
    QvClassLists::RegisterAfter<QvClassLists::eCut::Objects, QvClassLists::eCut::Reinforcement>();
    InstallGameSound();
    InstallActorOverlays();
    InstallGadgetManager();
    InstallInterfaceWorldHooks();
    InstallInterfaceAutoplay();
    RegisterSceneDrivers();
    RegisterRenderDrivers();
    // The game table first, then the engine's level variables; level scripts get the game's host.
    InstallGameScripts();
    // The missions' reinforcement rules and support calls behind the natives.
    InstallMissionScriptStage();
    InstallLevelBehaviours();
    InstallMovementService();
    InstallSavedMovement();
    InstallSavedSight();
    InstallUnitOrders();
    InstallComputerPlayers();
    InstallUnitChecksum();
    InstallConquerFacts();
    InstallShotFright();
    InstallHitManager();
    InstallHumanMovements();
    InstallDestructionReceiverSeam();
    // The effects' and the kinds of play's classes after the installs, as they always were. The effect
    // classes exist with -effects off too, so no later class changes id with the switch; the effect system
    // alone is installed by choice.
    QvClassLists::RegisterAfter<QvClassLists::eCut::Reinforcement, QvClassLists::eCut::Effects>();
    if (options.effects)
        InstallEffectSystem();
    QvClassLists::RegisterAfter<QvClassLists::eCut::Effects, QvClassLists::eCut::Everything>();
    InstallGameModes();
    InstallUserInterface();
    // The quick-load key starts its save as the load menu does.
    SetSavedGameStarter(&StartSavedGameFile);
    // The army screen's drag and drop sounds: samples of their own, not streamed, in the unnamed group.
    cManagementDialog::SetDragSoundPlayer([](const cString& file) {
        tCountedRef<cSampleResource> sample(new cSampleResource(file, false));
        cSoundSystem::GetInstance()->Play(sample.Get(), cSoundGroup(""), false);
    });
    // The level editor's frame and the frame base, made by whichever accessor runs first.
    InstallLevelEditorFrame();
    InstallTerrainEditorTool();
    InstallObjectListBar();
    InstallPropertyWindows();
    InstallScriptSetups();
    // The file, folder, colour and template choosers of the property rows' buttons.
    InstallEditorAttributeDialogs();
    // The special-effect editor is the program's mode 2.
    SetEffectEditorHooks({[]() -> IAppMode* { return cEffectAppMode::GetInstance(); },
                          [](const cString& name) { cEffectAppMode::GetInstance()->ShowTemplate(name); }});
    // A run of set frames plays the preview 1/25 s a frame, so that its pictures are the same on every machine.
    if (!options.effect.empty() && options.frames > 0)
        cEffectAppMode::GetInstance()->SetFrameClock(true);

    // Whether -report-desktop has shown the window tree yet: at the last frame or at a close request.
    // Shared with the window's event report, which may outlive this frame.
    const auto desktopReported = std::make_shared<bool>(false);
    // Made once and kept to the end of the process: devices and windows may outlive main's frame, and
    // the drivers stay loaded until exit.
    Platform::GlBackend* backend = nullptr;
    if (options.openGl)
    {
        // Without a context the device cannot open and the program takes its video-error path.
        backend = new Platform::GlBackend;
        backend->SetFailureReport([](const std::string& reason) {
            std::fprintf(stderr, "Qv: OpenGL cannot start: %s\n", reason.c_str());
        });
        Platform::GfxHost::Current().SetBackend(backend);
        Platform::AdaptProfileToGl(Platform::GfxHost::Current().Profile());
        // Without a display the back end's own sizes; a window's display replaces them below.
        Platform::SetProfileDisplayModes(Platform::GfxHost::Current().Profile());
        // The context comes first: SDL's display set-up must not be the first to load the drivers.
        std::string reason;
        backend->Open(reason);
    }
    bool windowOpen = false;
    if (options.window)
    {
        auto* input = new Platform::HeadlessInput;
        auto* window = new Platform::SdlDesktop(Platform::GetDesktop(), input);
        std::string reason;
        if (window->Open(reason))
        {
            windowOpen = true;
            // The options offer the display's sizes.
            if (const auto modes = window->GetDisplayModes(); !modes.empty())
                Platform::SetProfileDisplayModes(Platform::GfxHost::Current().Profile(), modes);
            if (replay != nullptr)
                window->SetReplay(replay, frameClock);
            if (!options.recordInput.empty())
                window->SetRecorder(record, frameClock);
            Platform::GetDesktop().SetBackEnd(window);
            Platform::GetCursors().SetBackEnd(new Platform::SdlCursors);
            // The input driver reads the window's keys and mouse as its devices.
            Platform::SetInputService(input);
            if (backend)
                backend->SetPresenter([window](const uint8_t* pixels, uint32_t pitch, uint32_t width,
                                               uint32_t height) { window->Show(pixels, pitch, width, height); });
            if (options.reportInput || options.reportDesktop)
                window->SetEventReport([reportInput = options.reportInput, reportDesktop = options.reportDesktop,
                                        desktopReported](const std::string& line) {
                    if (reportInput)
                        std::fprintf(stderr, "Qv: input: %s\n", line.c_str());
                    // By the end of the run its windows are gone: a run ended by a close request shows
                    // them as they were when it came.
                    if (line == "close" && reportDesktop && !*desktopReported)
                    {
                        *desktopReported = true;
                        std::printf("Qv: desktop at the close request:\n%s", Platform::UiDriver().Dump().c_str());
                        std::fflush(stdout);
                    }
                });
        }
        else
        {
            std::fprintf(stderr, "Qv: no window (%s): the program runs without one\n", reason.c_str());
            delete window;
            delete input;
        }
    }
    // What the level editor's Place default army made.
    if (options.reportInput)
        cQVEditorFunc::SetDefaultArmyReport([](int32_t made) {
            if (made < 0)
                std::fprintf(stderr, "Qv: editor: no default army description\n");
            else
                std::fprintf(stderr, "Qv: editor: default army of %d placed\n", made);
        });
    // The level editor's exports, camera commands and orders, each once it went through.
    if (options.reportInput)
        cQVEditorFunc::SetExportReport(
            [](const char* what, const char* outcome) { std::fprintf(stderr, "Qv: editor: %s: %s\n", what, outcome); });
    // The level editor's network dialog and the game it starts.
    if (options.reportInput)
        cEditorNetworkDialog::SetReport(&ReportEditorNetwork);
    // Each whole write of the level from the editor.
    if (options.reportInput)
        cQVEditorFunc::SetLevelSavedReport(
            [](const cString& path) { std::fprintf(stderr, "Qv: editor: level saved: %s\n", path.GetText()); });
    // What the editor's select mode made of the person's clicks and bands.
    if (options.reportInput)
        cEditorModeSelect::SetSelectionReport([](int32_t count) {
            std::fprintf(stderr, "Qv: editor: %d selected\n", count);
            // Which entity a click took, for a person's script to check.
            cEditorCtrl* control = cEditorCtrl::GetActive();
            cWorld* world = cWorld::GetCurrent();
            if (count > 0 && control != nullptr && world != nullptr && world->GetRegistry() != nullptr)
                if (cEntity* entity = world->GetRegistry()->FindByModel(control->GetSelection().front().Get()))
                    std::fprintf(stderr, "Qv: editor: first selected %s\n", entity->GetStringID().GetText());
        });
    // Where the (first) reported entity shows while the editor idles, at each change, for a person's script to click.
    if (options.reportInput && !options.reportEntities.empty())
        cEditorModePlace::SetFrameReport([name = cString(options.reportEntities.front().c_str())](cEditorCtrl& control) {
            static int32_t lastX = -1;
            static int32_t lastY = -1;
            cWorld* world = cWorld::GetCurrent();
            cEntity* entity = world != nullptr && world->GetRegistry() != nullptr
                                  ? world->GetRegistry()->FindByStringID(name)
                                  : nullptr;
            tVec2 pixels;
            if (entity == nullptr || !control.WorldToWindowPixels(entity->GetPosition(), pixels))
                return;
            if (int32_t(pixels.x) == lastX && int32_t(pixels.y) == lastY)
                return;
            lastX = int32_t(pixels.x);
            lastY = int32_t(pixels.y);
            std::fprintf(stderr, "Qv: editor: %s shows at %d %d\n", name.GetText(), lastX, lastY);
        });
    // Each entity step of the editor's undo history as it is done, undone and redone, with the entities' places.
    if (options.reportInput)
        cUndoStack::SetReport([](const char* what, const cUndoStep& step) {
            // A stroke is pushed before its applications: only its undo and redo tell the ground.
            float ground = 0.0f;
            if (const auto* stroke = dynamic_cast<const cTerrainEditStep*>(&step))
            {
                if (std::strcmp(what, "done") != 0 && GetValueUnderBrush(stroke->GetPainter(), ground))
                    std::fprintf(stderr, "Qv: editor: %s %s: ground %.2f\n", step.GetName().GetText(), what,
                                 double(ground));
                return;
            }
            // A placed entity (a copy of an Alt-drag too), while it is there.
            if (const auto* placed = dynamic_cast<const cPlaceEntityStep*>(&step))
            {
                if (cEntity* entity = placed->GetEntity())
                {
                    const tVec3 at = entity->GetPosition();
                    std::fprintf(stderr, "Qv: editor: %s %s: %s at %.2f %.2f %.2f\n", step.GetName().GetText(), what,
                                 entity->GetStringID().GetText(), double(at.x), double(at.y), double(at.z));
                }
                else // Undone, the entity is gone: its saved name tells which.
                    std::fprintf(stderr, "Qv: editor: %s %s: %s\n", step.GetName().GetText(), what,
                                 placed->GetPlacedName().GetText());
                return;
            }
            const auto* entities = dynamic_cast<const cEntitiesUndoStep*>(&step);
            if (entities == nullptr)
            {
                // Any other step by its name alone, so that a person's script can wait for it.
                std::fprintf(stderr, "Qv: undo step: %s %s\n", step.GetName().GetText(), what);
                return;
            }
            // A turn tells the entities' rotations as well, so that a script sees them turn and come back.
            const bool turned = dynamic_cast<const cRotateEntityStep*>(&step) != nullptr;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
                if (cEntity* entity = ResolveEntityRef(entities->GetEntityRef(i)))
                {
                    const tVec3 at = entity->GetPosition();
                    const tQuat rotation = entity->GetRot();
                    char turn[80] = "";
                    if (turned)
                        std::snprintf(turn, sizeof turn, " rotation %.4f %.4f %.4f %.4f", double(rotation.x),
                                      double(rotation.y), double(rotation.z), double(rotation.w));
                    std::fprintf(stderr, "Qv: editor: %s %s: %s at %.2f %.2f %.2f%s\n", step.GetName().GetText(), what,
                                 entity->GetStringID().GetText(), double(at.x), double(at.y), double(at.z), turn);
                }
        });
    if (options.reportInput)
        cTerrainEditorTool::SetStrokeReport([](const cTerrainMapPainter& painter) {
            float ground = 0.0f;
            if (GetValueUnderBrush(painter, ground))
                std::fprintf(stderr, "Qv: editor: terrain stroke ended: ground %.2f\n", double(ground));
        });
    if (options.reportInput)
        cEditorModeMove::SetMoveReport([](int32_t count, const tVec3& moved) {
            std::fprintf(stderr, "Qv: editor: %d moved by (%.2f, %.2f, %.2f)\n", count, double(moved.x),
                         double(moved.y), double(moved.z));
        });
    // What the object-list panes showed and which folders a person opened.
    if (options.reportInput)
        cObjectListBar::SetTreeReport([](const std::string& line) { std::fprintf(stderr, "Qv: tree: %s\n", line.c_str()); });
    // The editor's status texts (the script-setup pane's "Compile No Errors:").
    if (options.reportInput)
        cEditorFrame::SetStatusReport(
            [](const std::string& text) { std::fprintf(stderr, "Qv: editor: status \"%s\"\n", text.c_str()); });
    // Each view an editor's control changes to, for a person's script to check (the effect editor's pop-up).
    if (options.reportInput)
        cEditorCtrl::SetViewReport([](int32_t view) { std::fprintf(stderr, "Qv: editor: view %d\n", view); });
    if (options.reportInput)
        SetPropertyRowReport([](const std::string& row, Platform::UiPoint at) {
            // In the window's pixels, where a person's script aims.
            if (g_FrontEnd != nullptr)
                at = g_FrontEnd->ScreenToPicture(at);
            std::fprintf(stderr, "Qv: property window: row \"%s\" at %d,%d\n", row.c_str(), at.x, at.y);
        });
    if (options.reportInput)
        SetPropertyWindowOpenReport(
            [](const cString& caption) { std::fprintf(stderr, "Qv: property window: %s shown\n", caption.GetText()); });
    // Without a window a replay goes straight to the desktop's entry points, as the window's events would.
    if (replay != nullptr && !windowOpen)
    {
        auto* input = new Platform::HeadlessInput;
        Platform::SetInputService(input);
        auto* feed = new Platform::InputEventFeed(Platform::GetDesktop(), input);
        if (!options.recordInput.empty())
        {
            feed->SetRecorder(record);
            feed->SetFrameClock(frameClock);
        }
        if (options.reportInput)
            feed->SetReport([](const std::string& line) { std::fprintf(stderr, "Qv: input: %s\n", line.c_str()); });
        Platform::GetDesktop().SetBackEnd(new Platform::ReplayDesktopBackEnd(Platform::GetDesktop(), *replay, *feed,
                                                                              frameClock));
    }

    // The editors' drawn front end over every frame, in the window and in headless pictures alike: over the
    // game it draws only the windows opened on the desktop. A person answers modal requests only in a window.
    if (options.openGl)
    {
        g_FrontEnd = new Platform::ImGuiFrontEnd;
        g_FrontEnd->Attach(Platform::GetDesktop(), Platform::kNoWindow);
        static cFrontEndOverlay overlay;
        SetFrameOverlay(&overlay);
        if (windowOpen)
        {
            g_FrontEnd->SetInteractive(true);
            g_ModalHost = new Platform::ImGuiModalHost(*g_FrontEnd);
            g_FrontEnd->SetNestedFrameObserver([](int32_t) { ++g_NestedInputFrames; });
            if (options.reportInput)
                g_ModalHost->SetOpenReport(
                    [](const std::string& line) { std::fprintf(stderr, "Qv: opened: %s\n", line.c_str()); });
        }
    }

    // The sound device by "-sound", else by the setting "Sound"/"Device" ("SDL", the default, or "Headless").
    // A run of a set number of frames (a level's or the menus') drives a headless device by its frames, not by
    // the real clock: those frames are not paced, so on the real clock its sound would follow the machine's load.
    const bool unattended = options.frames > 0;
    cSoundSystem::SetDeviceFactory([choice = options.sound, unattended](const cString& setting) -> std::unique_ptr<cSoundDevice> {
        const bool headless = choice.empty() ? setting.CompareNoCase("Headless") == 0 : choice == "headless";
        if (headless)
            return std::make_unique<cHeadlessSoundDevice>(!unattended);
        return std::make_unique<cSdlSoundDevice>();
    });
    if (!options.sound.empty())
        cSoundSystem::SetRunSound(options.sound == "off" ? cSoundSystem::kRunSoundOff : cSoundSystem::kRunSoundOn);
    if (!options.soundCapture.empty())
        cSoundSystem::SetRunCapture(cString(options.soundCapture.c_str()));

    // The input paths reach the windows through the desktop for as long as the program runs.
    Platform::DesktopInputHost inputHost;
    // A multiplayer run counts the lock-step frames it executed and ends itself.
    g_MFCApplication.SetFrameLimit(options.multiplayer ? 0 : options.frames);
    if (options.multiplayer)
    {
        tMultiplayerRunOptions run;
        run.Level = cString(options.level.c_str());
        run.Players = options.mpPlayers;
        run.Port = options.mpPort;
        run.Autoplay = options.mpAutoplay;
        run.Search = options.mpSearch;
        run.DesyncAt = options.mpDesyncAt;
        run.TimeoutS = options.mpTimeout;
        run.Frames = options.frames;
        run.ConquerMode = options.mpConquer;
        run.TimeLimitS = options.mpTimeLimit;
        InstallMultiplayerManager(run);
        g_QVApplication.SetRunMultiplayer(true);
    }
    else if (options.mpPort >= 0)
    {
        // The menus' games keep to the port asked for.
        tMultiplayerRunOptions run;
        run.Port = options.mpPort;
        InstallMultiplayerManager(run);
    }
    // A person's run meets the multiplayer screens; the unattended one sets itself up.
    if (!(options.multiplayer && options.frames > 0))
        InstallMultiplayerScreens();
    g_MFCApplication.SetScreenshotFile(options.screenshot);
    for (const auto& [frame, file] : options.screenshotsAt)
        g_MFCApplication.AddScreenshotAt(frame, file);
    // A picture's frame is counted as a replayed input's, so the two meet after a menu was open.
    g_MFCApplication.SetScreenshotClock(frameClock);
    // A set number of frames at the front end: the background picture follows the frame count, so a recorded
    // session meets the same picture every run.
    if (options.frames > 0 && options.level.empty() && options.load.empty() && !options.multiplayer)
    {
        cMainMenuBackground::SetClock([] { return int64_t(g_MFCApplication.GetFrameCount()); });
        // The loading screen's tip seeds the looks' stream: from the frame count, the battle behind it looks the
        // same every run.
        SetLoadingSeedClock([] { return int32_t(g_MFCApplication.GetFrameCount()); });
    }
    if (!options.level.empty() || !options.load.empty() || options.multiplayer)
        g_QVApplication.SetRunLevel(cString(options.level.c_str()), options.frames);
    else if (options.effect.empty())
        g_QVApplication.SetRunFrameLimit(options.frames);
    // A world the results screen unloads is reported then, as the last frame would have.
    if ((!options.level.empty() || !options.load.empty()) && options.frames > 0)
        SetResultsWorldUnloadReport([] { g_QVApplication.ReportWorldChecksum(); });
    g_QVApplication.SetRunSave(cString(options.load.c_str()), options.saveAt);
    for (const std::string& name : options.reportEntities)
        g_QVApplication.AddRunReportEntity(cString(name.c_str()));
    if (!options.effect.empty())
        g_QVApplication.SetRunEffect(cString(options.effect.c_str()));
    if (!options.camera.empty())
        cQVWorld::SetStartCameraName(cString(options.camera.c_str()));
    // QV_GL_STATISTICS names a file for what OpenGL drew (the frame benchmark reads it): over the whole run,
    // or with QV_GL_STATISTICS_FROM=N over the frames after the N-th up to the last, with the processor time
    // they took, a level's load and the shutdown left out. QV_GL_STATISTICS_PIXELS=0 leaves the pixels
    // uncounted: the count's open query adds to every pixel's work. QV_GL_DRAWS names a file for one frame's
    // draws, each with its own pixels (for finding where they go, not for timing).
    tGlStatisticsRequest statistics;
    if (!ReadGlStatisticsRequest(options.frames, statistics, error))
    {
        std::fprintf(stderr, "Qv: %s\n", error.c_str());
        return kExitCodeBadCommandLine;
    }
    const bool counted = backend != nullptr && statistics.path != nullptr;
    if (counted && statistics.pixels)
        backend->CountPixels(true);
    const int32_t drawsFrame = ReadGlDrawsFrame(options.frames);
    if (drawsFrame < 0)
    {
        std::fprintf(stderr, "Qv: QV_GL_DRAWS_FRAME must be a frame before the last of -frames\n");
        return kExitCodeBadCommandLine;
    }
    bool spanEnded = false;
    Platform::GlSpan span;
    if (backend != nullptr && ((counted && statistics.from > 0) || drawsFrame > 0))
        g_MFCApplication.SetFrameObserver([&, last = options.frames](int32_t frame) {
            if (frame == drawsFrame)
                backend->RecordDraws(true);
            else if (drawsFrame > 0 && frame == drawsFrame + 1)
            {
                backend->RecordDraws(false);
                WriteGlDraws(std::getenv("QV_GL_DRAWS"), backend->TakeDrawRecords());
            }
            if (!counted || statistics.from == 0)
                return;
            if (frame == statistics.from)
                backend->BeginSpan();
            else if (frame == last)
            {
                span = backend->EndSpan();
                spanEnded = true;
            }
        });
    // -report-desktop: the window tree as the run's last frame leaves it, before the frame closes.
    if (options.reportDesktop && options.frames > 0)
        g_MFCApplication.SetFrameObserver([&, observer = g_MFCApplication.TakeFrameObserver(),
                                           last = options.frames](int32_t frame) {
            if (observer)
                observer(frame);
            if (frame == last && !*desktopReported)
            {
                *desktopReported = true;
                std::printf("Qv: desktop at frame %d:\n%s", frame, Platform::UiDriver().Dump().c_str());
            }
        });
    // -report-screens: the registry's screens shown and left, by frame.
    cRegistryScreenWatch screenWatch;
    // The game's clock stands while the window has lost the focus: told with the screens, a battle that
    // stands still says why.
    int32_t applicationActive = -1;
    if (options.reportScreens)
    {
        g_MFCApplication.SetFrameObserver([&, observer = g_MFCApplication.TakeFrameObserver()](int32_t frame) {
            if (observer)
                observer(frame);
            for (const std::string& line : screenWatch.Poll(frame))
                std::printf("%s\n", line.c_str());
            if (cApplication* application = GetApplication())
            {
                const int32_t active = application->IsActive() ? 1 : 0;
                if (active != applicationActive && (applicationActive != -1 || active == 0))
                    std::printf("Qv: application %s at frame %d\n", active != 0 ? "active" : "inactive", frame);
                applicationActive = active;
            }
            std::fflush(stdout);
        });
        // A screen that comes and goes inside a frame is told of in that frame (the one being run).
        cRegistryScreenWatch::SetPassingScreenNotice([&] {
            for (const std::string& line : screenWatch.Poll(g_MFCApplication.GetFrameCount() + 1))
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    }
    // -report-hud: what the head-up panels show, by frame.
    cHudReportWatch hudWatch;
    if (options.reportHud)
        g_MFCApplication.SetFrameObserver([&, observer = g_MFCApplication.TakeFrameObserver()](int32_t frame) {
            if (observer)
                observer(frame);
            const cUserInterface* root = FindUserInterface();
            for (const std::string& line : hudWatch.Poll(root != nullptr ? root->GetInGameUI() : nullptr, frame))
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    const int32_t exitCode = Platform::RunCurrentApplication();
    g_MFCApplication.SetFrameObserver(nullptr);
    cRegistryScreenWatch::SetPassingScreenNotice({});
    if (options.reportDesktop && !*desktopReported)
        std::printf("Qv: desktop at the end:\n%s", Platform::UiDriver().Dump().c_str());
    // What the person saw of the pointer: the cursor pictures the window showed (an animation shows more
    // than one) and how often the shown cursor changed.
    if (options.window)
    {
        std::set<Platform::CursorId> pictures;
        int32_t changes = 0;
        const Platform::Cursors& cursors = Platform::GetCursors();
        for (const Platform::CursorChange& change : cursors.Changes())
            if (change.kind == Platform::CursorChange::Set)
            {
                ++changes;
                if (change.cursor != Platform::kNoCursor && change.cursor != cursors.Arrow())
                    pictures.insert(change.cursor);
            }
        std::printf("Qv: cursors shown: %d pictures, %d changes\n", int(pictures.size()), int(changes));
    }
    if (counted)
    {
        backend->CountPixels(false);
        if (statistics.from == 0)
            WriteGlStatistics(statistics.path, backend->Statistics(), nullptr);
        else if (spanEnded)
            WriteGlStatistics(statistics.path, span.counts, &span.processorSeconds);
    }
    if (!options.recordInput.empty() && !recorder.Close())
    {
        std::fprintf(stderr, "Qv: the input record %s could not be written whole\n", options.recordInput.c_str());
        if (exitCode == 0)
            return kExitCodeInputRecordFailed;
    }
    // Whatever file of that name was there is left as it was.
    if (!options.soundCapture.empty() && cSoundSystem::HasRunCaptureFailed())
    {
        std::fprintf(stderr, "Qv: the sound capture %s could not be written whole\n", options.soundCapture.c_str());
        if (exitCode == 0)
            return kExitCodeSoundCaptureFailed;
    }
    return exitCode;
}
