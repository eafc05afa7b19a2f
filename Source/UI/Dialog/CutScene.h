// cCutScene ("CutScene"): the cut-scene mode over the running game. Switched on, black bars slide in at the
// top and bottom over two seconds, the in-game screens and the camera controls take no input, the pointer
// and the actors' overlays are off and the game runs at normal speed. "TimeWarp" skips the scene: the screen
// fades to black with the progress bar (placed on "Kolbasz") and "Text", and once black the game runs 64
// times as fast with the 3D view hidden, no sounds and only the cheapest effects, until the script switches
// the mode off. "Pause" pauses while the screen is not fully black. Switched off, an open warp ends on the
// first tick and the bars slide out; the screen leaves once they are gone. Every change of the mode re-seeds
// the decision stream so the scene plays the same on every run. The screen answers the game's cut-scene
// seam while it lives. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/HPBar.h"

class cCutScene : public cDialog, public cCutSceneSeam
{
public:
    static constexpr float kInstantStep = 99999.0f;
    static constexpr float kWarpMultiplier = 64.0f;
    static constexpr int32_t kSeed = 12345;

    explicit cCutScene(const cString& name);
    ~cCutScene() override;

    void SetCutSceneMode(bool on, bool immediately) override;
    bool IsCutSceneMode() const override { return m_Mode; }
    void SetProgressSteps(float count) override;
    void AddProgressStep(float amount) override;

    // The timer's callback, 60 times a second on "AnimLogic" while the screen is shown.
    void Tick(float seconds);
    void OnDraw();
    void OnLeft();
    void OnTimeWarp();
    void OnPause();

    float GetLetterbox() const { return m_Letterbox; }
    float GetFade() const { return m_Fade; }
    bool IsWarpAsked() const { return m_Warp; }
    // Rows each bar covers: 3 with the bars out, 79 with them fully in.
    static int32_t BarRows(float letterbox) { return int32_t(768.0f * letterbox * 0.1f + 3.0f); }
    const cHPBar2d& GetTopBar() const { return m_TopBar; }
    const cHPBar2d& GetBottomBar() const { return m_BottomBar; }
    const cHPBar2d& GetProgressBar() const { return m_Progress; }

private:
    void Enter();
    void Leave();
    void StartWarp();
    void EndWarp();
    void SetTextAlpha(float fade);
    void SwitchInput(bool on);

    cHPBar2d m_TopBar;
    cHPBar2d m_BottomBar;
    cHPBar2d m_FadeRect;
    cHPBar2d m_Progress;
    bool m_Mode = false;
    float m_Letterbox = 0.0f;
    bool m_Warp = false;
    float m_Fade = 0.0f;
};
