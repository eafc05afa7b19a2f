// The least of the later subsystems that the game class calls, until they arrive: what the game class and the
// libraries below the game modes ask of the running game mode (the game modes of Source/Game/Missions derive
// from it), the in-game interface (the pause text, the speed text, the
// minimap, the interface screens shown or hidden, the message list, the movies), the game sound manager (its
// set-up, the sound-on flag, group sounds stopped) and the units' movement lists. Each default keeps what it was asked, for tests to inspect;
// the subsystem that arrives later installs its own in place of the default. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

class cAutoHints;
class cCountDown;
class cInfSection;
class cQVGame;

// The selection manager's message when the player's selection changed: its class id (set by the in-game interface)
// and this message number.
inline constexpr int32_t kSelectionMsgChanged = 0;
int32_t GetSelectionMessageClassId();
void SetSelectionMessageClassId(int32_t classId);

// The interface's range rings and order icons, made at the game's start where missing, each from its section
// of "inf/Game.inf" (root null: the file is missing or unreadable). Installed by the interface library.
using GameMarkersLoader = void (*)(cQVGame& game, cInfSection* root);
void SetGameMarkersLoader(GameMarkersLoader loader);
GameMarkersLoader GetGameMarkersLoader();

// The running game mode as the libraries below the game modes see it; the game class owns it. A plain one
// stands in where no game mode was chosen (a level loaded on its own, the tests below the game modes).
class cGameModeSeam : public cReferencedObject
{
public:
    // Makes the mode's hint state (campaign, story and tutorial modes activate it).
    explicit cGameModeSeam(bool multiplayer = false, bool hasWorld = false);
    ~cGameModeSeam() override;
    cGameModeSeam(const cGameModeSeam&) = delete;
    cGameModeSeam& operator=(const cGameModeSeam&) = delete;

    // The mode's property "AutoHints", stored with it; owned.
    cAutoHints* GetAutoHints() const { return m_AutoHints; }

    // True for the multiplayer game mode and the classes derived from it.
    virtual bool IsMultiplayer() const { return m_Multiplayer; }
    virtual bool HasWorld() const { return m_HasWorld; }

protected:
    // Deletes the hints held unless they are the same object.
    void ReplaceAutoHints(cAutoHints* hints);

private:
    bool m_Multiplayer;
    bool m_HasWorld;
    cAutoHints* m_AutoHints;
};

class cIngameInterfaceSeam
{
public:
    virtual ~cIngameInterfaceSeam() = default;

    // The widget "PauseText" of the screen "InGameUI2".
    virtual void ShowPauseText(bool visible) { pauseTextVisible = visible; }
    virtual void RedrawMinimap() { ++minimapRedraws; }
    // The level's minimap orientation: exchange the axes, then negate x, negate y.
    virtual void SetMinimapAxes(bool flip, bool negX, bool negY) { minimapAxes = (flip ? 1 : 0) | (negX ? 2 : 0) | (negY ? 4 : 0); }
    // A fixed minimap tick at the level point for that many seconds; its Id (0: none made).
    virtual int32_t AddMapTick(float, float, float, float) { return ++lastMapTick; }
    virtual void RemoveMapTick(int32_t id) { removedMapTicks.Add(id); }
    virtual void ShowScreens(bool visible, bool withShortCuts, bool withPointer)
    {
        minimapScreensVisible = visible;
        if (visible || withShortCuts)
            shortCutsVisible = visible;
        if (visible || withShortCuts || withPointer)
            pointersVisible = visible;
    }
    // The widget "SpeedText" of the screen "InGameUI2" shows the game's speed ("#iSPEED#"; empty at 1).
    virtual void ShowSpeedText() { ++speedTextWrites; }
    // The spoken-message text's place: its bottom that many rows above the screen's bottom; -1 above the minimap.
    virtual void PlaceSoundMessageText(int32_t offset) { soundMessagePlace = offset; }
    // The actors' health bars and state icons follow the flag.
    virtual void ShowActorOverlays(bool visible)
    {
        ++actorVisits;
        actorOverlaysVisible = visible;
    }

    // A line of the interface's message list.
    virtual void AddMessageLine(const cWString& line) { messageLines.Add(line); }
    // The lines the message list shows now, oldest first (the default: every line it was given).
    virtual tArray<cWString> GetShownMessageLines() { return messageLines; }
    // The objective text panel (image tags allowed); it hides the text again after its display time.
    virtual void ShowObjectiveText(const cString& text) { objectiveTexts.Add(text); }
    // Stops and frees the movie of a movie widget and releases its texture.
    virtual void ReleaseMovie(const cString& screen, const cString& widget)
    {
        releasedMovies.Add(screen + "/" + widget);
    }
    // The countdown panel ("CountDown" on "InGameUI2"), not owned; none until the interface makes it.
    virtual cCountDown* GetCountDown() { return countDown; }
    // Asks for one game second of command-panel refreshes (after an order was executed).
    virtual void ScheduleGameLogicTick() { ++gameLogicTicksAsked; }

    bool pauseTextVisible = false;
    int32_t speedTextWrites = 0;
    int32_t soundMessagePlace = -1;
    int32_t minimapRedraws = 0;
    int32_t minimapAxes = 0;
    int32_t lastMapTick = 0;
    tArray<int32_t> removedMapTicks{1};
    bool minimapScreensVisible = true;
    bool shortCutsVisible = true;
    bool pointersVisible = true;
    int32_t actorVisits = 0;
    bool actorOverlaysVisible = true;
    tArray<cWString> messageLines{1};
    tStringArray objectiveTexts{1};
    tStringArray releasedMovies{1};
    cCountDown* countDown = nullptr;
    int32_t gameLogicTicksAsked = 0;
};

// The game sound manager as the game class, its states and the speech queue use it. The default keeps what
// it was asked.
class cGameSoundSeam
{
public:
    virtual ~cGameSoundSeam() = default;
    // Stops at once every sound of the game's groups 1 to 7 (music goes on).
    virtual void StopGameSounds() { ++stops; }

    // The three set-up steps the game class runs once, in this order.
    virtual void ConfigureGroups() { setUp.Add("groups"); }
    virtual void LoadMenuMusic() { setUp.Add("music"); }
    virtual void ApplyVolumeSettings() { setUp.Add("volumes"); }
    // The play switch: speech, event sounds and the periodic updates run only while it is on.
    virtual bool GetEnabled() { return soundOn; }
    virtual void SetEnabled(bool on) { soundOn = on; }
    // Fills the mood tracks for a level and the player's side (1 "Allied", else "Axis").
    virtual void SetLevelMusic(const cString& level, int32_t side) { setUp.Add("level " + level + (side == 1 ? " Allied" : " Axis")); }
    // The side's default music lists ("Axis", "Allied" or "Undefined").
    virtual void SetSideMusic(const cString& side) { sideMusic = side; }
    // The music track of a screen (1 menu, 3 credits, 4 briefing, 5 management; 0 none), cross-faded over a second.
    virtual void SetMusicState(int32_t state) { musicStates.Add(state); }
    // One unit of the player's selection answers a selection (0), an order (1 move, 2 attack) or else (4).
    virtual void SpeakSelection(int32_t category) { spokenSelections.Add(category); }
    // What the sounds' upkeep has counted that decides their next looks (a running game's save keeps it); false,
    // and nothing changed, for text that does not read whole.
    virtual cString GetSavedSoundsText() { return savedSounds; }
    virtual bool SetSavedSoundsText(const cString& text)
    {
        savedSounds = text;
        return true;
    }
    // The film screen's sound: films play with the game's sounds turned down.
    virtual void SetMovieMode(bool on) { movieMode = on; }

    int32_t stops = 0;
    tStringArray setUp{1};
    cString sideMusic;
    tArray<int32_t> musicStates{1};
    tArray<int32_t> spokenSelections{1};
    cString savedSounds;
    bool soundOn = true;
    bool movieMode = false;
};

// The movement lists of the units, loaded once from a folder of "*.inf" files and emptied with the game.
class cMovementListsSeam
{
public:
    virtual ~cMovementListsSeam() = default;
    virtual void LoadFolder(const cString& folder) { loadedFolders.Add(folder); }
    // Empties the table and frees the movement grids' shared work buffer.
    virtual void Clear() { ++clears; }

    tStringArray loadedFolders{1};
    int32_t clears = 0;
};

// The cut-scene mode of the screen "CutScene": the level scripts switch it and step its progress bar, the
// world's close-down switches it off at once. The default (no interface) keeps what it was asked.
class cCutSceneSeam
{
public:
    virtual ~cCutSceneSeam() = default;
    virtual void SetCutSceneMode(bool on, bool immediately)
    {
        cutSceneMode = on;
        switches.Add(immediately ? (on ? 3 : 2) : (on ? 1 : 0));
    }
    virtual bool IsCutSceneMode() const { return cutSceneMode; }
    // The progress bar's maximum; a step adds to its value.
    virtual void SetProgressSteps(float count) { progressMaximum = count; }
    virtual void AddProgressStep(float amount) { progressValue += amount; }

    bool cutSceneMode = false;
    // Each switch asked: on 1, off 0, plus 2 when immediately.
    tArray<int32_t> switches{1};
    float progressMaximum = 0.0f;
    float progressValue = 0.0f;
};

// The installed interface and sound; a default that keeps what it was asked when none was installed.
cIngameInterfaceSeam* GetIngameInterface();
cGameSoundSeam* GetGameSound();
cMovementListsSeam* GetMovementLists();
cCutSceneSeam* GetCutScene();
// Not owned; null goes back to the default (a fresh one for each program, kept until the exit list runs).
void SetIngameInterface(cIngameInterfaceSeam* ingameInterface);
void SetGameSound(cGameSoundSeam* sound);
void SetMovementLists(cMovementListsSeam* lists);
void SetCutScene(cCutSceneSeam* cutScene);
