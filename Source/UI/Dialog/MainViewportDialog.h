// cMainViewportDialog: the screen "MainViewport" of the 3D view. Each drawing of its widget "MainScene" moves
// the world's camera toward its target on the "AnimLogic" clock, so the camera advances once per drawn frame
// and stands still while the view is not drawn. With the developers' switch ("debug/" "FoldenWicker" other
// than 0, read once here) the screen's shortcut entries get the debug actions: test spawns under the
// pointer, camera recording, free camera, fog switch, the input record, frame capture and the debug orders.
// Those that change the world do nothing in a multiplayer game: they would act outside the lock step.
// Made first by the interface root. Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kMainViewportScreenName = "MainViewport";

class cMainViewportDialog : public cDialog
{
public:
    // No reflected class of its own: it keeps nothing a file or a peer would see.
    explicit cMainViewportDialog(const cString& name = cString(kMainViewportScreenName));

    bool IsDebugBound() const { return m_DebugBound; }
    // The entity base of a test spawn 1 to 9; empty for any other number.
    static cString SpawnBaseName(uint32_t number);

    void OnSceneDraw();
    void MissionEndDialog();
    // 1 to 3: the movement grid of that mover class as a terrain-map view, which the game has none of yet.
    void ShowPathfinderMap(uint32_t moverClass);
    void SpawnTestEntity(uint32_t number);
    void StartInputRecording() {}
    void StartInputReplaying() {}
    // The game's input record beside the level as ".inp"; a file that cannot be written is reported.
    void SaveInputStream();
    void StartStopCameraRecord();
    void StartStopCameraReplay();
    void StartStopHDDWrite();
    void PlaceCameraKey();
    void FreeCameraMode();
    void SwitchFOWOnOff();
    void DamageAll();
    void KillAll();
    void Teleport();

private:
    void BindDebugShortcuts();

    bool m_DebugBound = false;
};
