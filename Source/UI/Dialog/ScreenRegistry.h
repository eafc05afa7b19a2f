// cScreenRegistry: the interface mode of the full screens. It makes one screen object for each of the
// game's 47 screens when it is made (in its table's order, each bound by name; a screen not built yet is a
// plain cDialog of its name), keeps them to its end, and on each game state shows the screens of that
// state: 0 the front end, 2 the start-up films, 3 the mission results, 4 the game view without its
// interaction. Other code reaches the screens it calls through the getters. Its pointer manager holds the
// one "DefaultPointer"; the cut-scene mode is its cut-scene screen's. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/String.h"
#include "Source/UI/UIMode.h"

class cCreditsScreen;
class cCutScene;
class cSoundMessageScreen;
class cDialog;
class cLoadingScreen;
class cMessageWindow;
class cMissionEndDialog;
class cMissionEndDialog2;
class cObjectivesDialog;

// The game states the registry shows screens for.
enum eRegistryGameState : int32_t
{
    kRegistryStateFrontEnd = 0,
    kRegistryStateFilms = 2,
    kRegistryStateMissionOver = 3,
    kRegistryStateFullScreen = 4,
};

class cScreenRegistry : public cUIMode
{
public:
    QV_DECLARE_DESCRIPTOR(cScreenRegistry)

    static constexpr int32_t kScreenCount = 47;
    static constexpr int32_t kReferenceCount = 28;

    cScreenRegistry();
    ~cScreenRegistry() override;

    void Init() override;
    // Enter and leave: the screens of the game's state (Leave runs before the state changes, so it sees
    // the state being left).
    void Activate() override;
    void Deactivate() override;
    void EnterState(int32_t state);
    void LeaveState(int32_t state);

    // The cut-scene screen's mode.
    virtual void SetCutSceneMode(bool on, bool immediately);
    bool IsCutSceneMode() const;
    cCutScene* GetCutScene() const { return m_CutScene; }
    cSoundMessageScreen* GetSoundMessageScreen() const { return m_SoundMessageScreen; }

    // The game's message 4, once a frame while entered.
    void OnGameRefresh(cRoutedMessage* message);
    // The option pages load, then the graphics page shows; the pages drop their changes; the pages
    // apply theirs, then the message window tells so.
    void OpenOptions();
    void RevertOptions();
    void ApplyOptions();

    int32_t GetScreenObjectCount() const { return int32_t(m_Screens.size()); }
    cDialog* GetScreenObject(int32_t index) const { return m_Screens[size_t(index)]; }
    // The object kept for a referenced screen name, null for another name.
    cDialog* GetReference(const char* name) const;
    static const char* GetReferenceName(int32_t index);
    cMessageWindow* GetMessageWindow() const { return m_MessageWindow; }
    cMissionEndDialog* GetMissionEndDialog() const { return m_MissionEndDialog; }
    cMissionEndDialog2* GetMissionEndDialog2() const { return m_MissionEndDialog2; }
    cObjectivesDialog* GetObjectivesDialog() const { return m_ObjectivesDialog; }
    cLoadingScreen* GetLoadingScreen() const { return m_LoadingScreen; }
    // The films the last start-up queued, in order (the film screen plays them once it exists).
    const std::vector<cString>& GetStartFilms() const { return m_StartFilms; }

private:
    void QueueStartFilms();
    void StartListening();
    void StopListening();

    std::vector<cDialog*> m_Screens;
    cDialog* m_References[kReferenceCount] = {};
    cMessageWindow* m_MessageWindow = nullptr;
    cMissionEndDialog* m_MissionEndDialog = nullptr;
    cMissionEndDialog2* m_MissionEndDialog2 = nullptr;
    cObjectivesDialog* m_ObjectivesDialog = nullptr;
    cLoadingScreen* m_LoadingScreen = nullptr;
    std::vector<cString> m_StartFilms;
    cCutScene* m_CutScene = nullptr;
    cCreditsScreen* m_CreditsScreen = nullptr;
    cSoundMessageScreen* m_SoundMessageScreen = nullptr;
    bool m_Listening = false;
};

// The screen names of the registry's table in order (47, "LoadingScreen" twice).
const char* GetRegistryScreenName(int32_t index);
// True for a name of the table: such screens start hidden and are shown by the registry and the screens.
bool IsRegistryScreenName(const cString& name);

// The registry's screens shown or left since the last look, as report lines ("Qv: screen NAME shown at frame
// F" / "left at frame F"), in the table's order; the first look reports the screens already shown. A screen
// shown and left between two looks is not seen, unless it tells of itself: the loading screen, which comes and
// goes inside the frame of a blocking load, calls NotePassingScreen once shown, and the notice set (a watch's
// extra look) runs then.
class cRegistryScreenWatch
{
public:
    std::vector<std::string> Poll(int32_t frame);

    static void SetPassingScreenNotice(std::function<void()> notice);
    static void NotePassingScreen();

private:
    std::vector<std::pair<std::string, bool>> m_Shown;
};
