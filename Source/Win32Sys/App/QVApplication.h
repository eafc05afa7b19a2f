// cQVApplication: the program's own application object, the hooks the shell calls. Its start-up silences the
// multiplayer log, publishes the input state, installs the render window's input translator and the DirectInput
// driver, takes the start time, opens the log channels "WeaponManager" and "SelectedEntityWeaponManager", seeds the
// random source with one fixed value, starts the sound system from the settings section "Sound", hooks the
// designers' keys to every key press and last parses the game's command line into the start options it keeps and
// publishes (host, client, player name, server address, start level). Its mode creation adds the game class as
// mode 0 (started at once), the level editor's frame as mode 1 and the effect editor as mode 2, and enters the
// start mode. Its shut-down frees the movie of "DummyMovie", stops every voice and shuts the sound system down,
// saves the settings store to the files it was loaded from (a save that fails is
// reported on standard error), closes the two log channels, removes the input again and reports the allocator's counts to the debugger. The one instance is a
// static object of the program. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/ApplicationHooks.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Game/GameStartOptions.h"

// A run's level or saved game (-level, -load) could not be loaded.
constexpr int32_t kExitCodeRunLoadFailed = 7;
// A -camera the level has no entry for: the command line cannot be followed.
constexpr int32_t kExitCodeRunBadCommandLine = 2;
// The save asked for with -save-at could not be written.
constexpr int32_t kExitCodeRunSaveFailed = 8;

class cInputState;
class cLogChannel;
class cMissionEndReport;

inline constexpr const char* kWeaponManagerLog = "WeaponManager";
inline constexpr const char* kSelectedEntityWeaponManagerLog = "SelectedEntityWeaponManager";

class cQVApplication : public cApplicationHooks
{
public:
    cQVApplication();
    ~cQVApplication() override;

    void OnStart() override;
    void OnShutdown() override;
    // Adds the game, the level editor and the effect editor, then enters the start mode.
    void OnModesRegister() override;
    void OpenDocument(const cString& fileName) override { m_Document = fileName; }

    const cString& GetDocument() const { return m_Document; }

    virtual void SetHostFlag(bool host) { m_StartOptions.host = host; }
    virtual bool& GetHostFlag() { return m_StartOptions.host; }
    virtual void SetClientFlag(bool client) { m_StartOptions.client = client; }
    virtual bool& GetClientFlag() { return m_StartOptions.client; }
    virtual void SetStartLevel(cString level) { m_StartOptions.startLevel = level; }
    virtual cString& GetStartLevel() { return m_StartOptions.startLevel; }
    cGameStartOptions& GetStartOptions() { return m_StartOptions; }
    // The run switch "-level": the level the game starts on as a scenario once the modes exist. With a frame
    // limit the run is unattended: game time advances 1/25 second per frame and the last frame reports the
    // world's checksum on standard output. The mission's end (its script's EndMission) is reported there as
    // well, "Qv: mission ended: victory" or "... defeat", and the run goes on to its last frame.
    void SetRunLevel(const cString& level, int32_t frameLimit)
    {
        m_RunLevel = level;
        m_RunFrameLimit = frameLimit;
    }
    // "-frames" without a level: the front end's run, every time domain 1/25 second a frame.
    void SetRunFrameLimit(int32_t frameLimit) { m_RunFrameLimit = frameLimit; }
    // The run switches "-load" and "-save-at": the game starts on the saved game of the description `load`
    // (when not empty) in place of a level, and after each frame of `saveAt` the game is saved in a new
    // slot, "Qv: saved frame N to Save/SaveNN.desc" on standard output. A level or save that cannot be loaded,
    // or a save that cannot be written, is reported on standard error and ends the run with its exit code
    // (kExitCodeRunLoadFailed, kExitCodeRunSaveFailed), without the checksum line.
    // The run switch "-report-entity": at the end the entity of this StringID is reported on standard output,
    // "Qv: entity NAME at X Y, alive" (or "dead"), or "Qv: entity NAME is not in the world".
    void AddRunReportEntity(const cString& name)
    {
        m_RunReportEntities.push_back(name);
        m_RunEntityLines.emplace_back();
    }
    void SetRunSave(const cString& load, const std::vector<int32_t>& saveAt)
    {
        m_RunLoad = load;
        m_RunSaveAt = saveAt;
    }
    // The run switch "-effect": the program starts in the effect editor (mode 2) showing this template.
    void SetRunEffect(const cString& effect) { m_RunEffect = effect; }
    // A multiplayer run: the multiplayer manager starts the level when the session starts, and ends the run.
    void SetRunMultiplayer(bool multiplayer) { m_RunMultiplayer = multiplayer; }
    void OnFrame() override;
    // The line "Qv: world checksum ..." (and the units alive) of the world as it stands; in a run of a
    // frame limit also called when the results screen unloads the world, after which the last frame
    // prints no second line for the world that is gone.
    void ReportWorldChecksum();
    // Milliseconds of the clock when start-up ran.
    uint32_t GetStartTimeMs() const { return m_StartTimeMs; }

    // Every key press reaches this through the input state (registered at start-up); it hands the key's code to
    // HandleDebugKey.
    void OnDebugKey(int32_t kind);

protected:
    // Posts the end of the run with the failure's exit code (the first failure's).
    void EndRunFailed(int32_t exitCode);
    // Keeps what -report-entity prints of the entity as this frame leaves it.
    void NoteRunEntity();
    // The designers' keys (DebugKeys.h).
    virtual void HandleDebugKey(int32_t key);

private:
    uint32_t m_StartTimeMs = 0;
    bool m_WorldChecksumReported = false;
    std::unique_ptr<cInputState> m_InputState;
    std::unique_ptr<cLogChannel> m_WeaponManagerLog;
    std::unique_ptr<cLogChannel> m_SelectedWeaponManagerLog;
    cString m_Document;
    cGameStartOptions m_StartOptions;
    cString m_RunLevel;
    cString m_RunEffect;
    cString m_RunLoad;
    std::vector<int32_t> m_RunSaveAt;
    std::vector<cString> m_RunReportEntities;
    std::vector<std::string> m_RunEntityLines; // each empty: not in the world
    // The run's level or save did not load, or its save was not written: the run ends with this code.
    int32_t m_RunFailure = 0;
    int32_t m_RunFrameLimit = 0;
    int32_t m_RunFrames = 0;
    // The frames a run at the front end has done (its missions' ends are told by them).
    int32_t m_FrontEndFrames = 0;
    // A level run's listener for the mission's end; it prints the result.
    std::unique_ptr<cMissionEndReport> m_MissionEndReport;
    bool m_RunMultiplayer = false;
};

// The load menu's start of a saved game (its world playing where it was saved); false when it did not load.
bool StartSavedGameFile(const cString& descPath);
