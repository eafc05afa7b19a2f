/*
 * Runs the cut-scene mode as a small state machine stepped by a timer. SetCutSceneMode flips
 * m_Mode, and Enter takes the controls away and starts the timer. From then on Tick moves
 * m_Letterbox and m_Fade, up while the mode is on and down once it is off, and calls Leave when
 * both are back at 0. The warp's shortcut just sets m_Warp: Tick fades to black before it calls
 * StartWarp, and EndWarp undoes that after the mode is switched off. OnDraw reads the same values
 * and changes none of them.
 */
#include "Source/UI/Dialog/CutScene.h"

#include <algorithm>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/UserInterface.h"

namespace
{
constexpr float kCutSceneRate = 60.0f;
constexpr int32_t kCutSceneTimerMode = 0;
constexpr int32_t kCutSceneDecisionStream = 1;
constexpr int32_t kWarpTimerKind = 2;
constexpr int32_t kWarpEffectPriority = 1;
constexpr int32_t kPlayEffectPriority = 2;
constexpr float kBarWidth = 1044.0f;
constexpr float kBarEdge = -10.0f;
constexpr float kScreenRows = 768.0f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

constexpr const char* kCutSceneInputScreens[] = {"MainViewport", "MiniMap", "InGameUI", "InGameUI2", "ShortCuts"};
constexpr const char* kCutSceneCameraControls[] = {"Zoom", "Roll", "Scroll", "KBScroll", "PitchBlock", "ZoomBlock", "ScrollBlock"};

// Alpha must stay within 0 to 1, as the clamped m_Fade does. At 0.5 it gives 127, so white becomes
// 0x7FFFFFFF; at 1.01 it would give 257, whose top bit the shift drops, leaving an alpha of 1.
uint32_t CutSceneArgb(uint32_t rgb, float alpha) { return (uint32_t(int32_t(alpha * 255.0f)) << 24) | (rgb & 0x00FFFFFFu); }

void SetCutSceneCameraControls(bool on)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cCameraController* controller = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (controller == nullptr)
        return;
    for (const char* name : kCutSceneCameraControls)
        if (cCameraModifier* modifier = controller->FindNamed(cString(name)))
            modifier->SetActive(on);
}

void ShowMainScene(bool shown)
{
    cVitrel* root = cVitrel::Instance();
    if (cVitrelWidget* scene = root != nullptr ? root->FindWidget(cString("MainViewport"), cString("MainScene")) : nullptr)
        scene->Show(shown);
}

// The bars are laid out on the interface's 1024 x 768, where the renderer places the interface's sprites
// whatever the window's pixels.
void PlaceCutSceneBar(cHPBar2d& bar, float x, float y, float width, float height)
{
    bar.SetPosition(x, y);
    bar.SetSize(width, height);
}

void SetCutSceneBar(cHPBar2d& bar, float x, float y, float width, float height)
{
    bar.SetDirection(cHPBar2d::kFromLeft);
    PlaceCutSceneBar(bar, x, y, width, height);
    bar.SetMax(1.0f);
    bar.SetValue(1.0f);
}
} // namespace

cCutScene::cCutScene(const cString& name)
    : cDialog(name), m_TopBar(kBarWidth, 10.0f, kOpaqueBlack, 1.0f, 1.0f), m_BottomBar(kBarWidth, 10.0f, kOpaqueBlack, 1.0f, 1.0f),
      m_FadeRect(kBarWidth, 788.0f, kOpaqueBlack, 1.0f, 1.0f), m_Progress(0.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f)
{
    for (cHPBar2d* bar : {&m_TopBar, &m_BottomBar})
    {
        SetCutSceneBar(*bar, kBarEdge, kBarEdge, kBarWidth, 10.0f);
        bar->SetColour(kOpaqueBlack, true);
    }
    SetCutSceneBar(m_FadeRect, kBarEdge, kBarEdge, kBarWidth, 788.0f);
    m_Progress.SetDirection(cHPBar2d::kFromLeft);
    if (cVitrelWidget* place = FindWidget("Kolbasz"))
    {
        m_Progress.SetPosition(place->GetLeft(), place->GetTop());
        m_Progress.SetSize(place->GetWidth(), place->GetHeight());
    }
    m_Progress.SetMax(1.0f);
    m_Progress.SetValue(0.0f);
    for (cHPBar2d* bar : {&m_TopBar, &m_BottomBar, &m_FadeRect, &m_Progress})
    {
        bar->BuildSprite();
        bar->Update();
    }
    // Colour 0 has zero alpha, so the text starts unseen until Tick raises it through
    // SetTextAlpha.
    if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("Text")))
    {
        text->SetColor(0);
        text->SetMouseOverColor(0);
    }
    AddWidgetHandler<&cCutScene::OnDraw>("MainScene2d", kVitrelSceneEventViewBegun);
    AddScreenHandler<&cCutScene::OnLeft>(kDialogLeft);
    AddShortcutHandler<&cCutScene::OnTimeWarp>("TimeWarp");
    AddShortcutHandler<&cCutScene::OnPause>("Pause");
    SetCutScene(this);
}

cCutScene::~cCutScene()
{
    // The seam is cleared only while it still points here, so another dialog that has taken it
    // over keeps it.
    if (GetCutScene() == this)
        SetCutScene(nullptr);
    GetTimeManager()->RemoveTimer(this, &cCutScene::Tick);
}

void cCutScene::SetCutSceneMode(bool on, bool immediately)
{
    if (on == m_Mode)
    {
        // A close-down during the closing phase: the bars and the fade go at once.
        if (!on && immediately && IsShown())
            Tick(kInstantStep);
        return;
    }
    m_Mode = on;
    // If the mode comes back while the bars are still sliding out, the screen is still shown and
    // the timer runs, so Enter is skipped and the bars turn round from where they stand.
    if (m_Mode && !IsShown())
        Enter();
    // A step of 0 places the bars and ends an open warp within this call; kInstantStep drives the
    // clamped values straight to their end.
    Tick(immediately ? kInstantStep : 0.0f);
    // What follows the switch plays the same on every run.
    SeedRandom(kCutSceneDecisionStream, kSeed);
}

void cCutScene::SetProgressSteps(float count)
{
    m_Progress.SetMax(count);
    m_Progress.Update();
}

void cCutScene::AddProgressStep(float amount)
{
    m_Progress.SetValue(m_Progress.GetValue() + amount);
    m_Progress.Update();
}

void cCutScene::SwitchInput(bool on)
{
    for (const char* name : kCutSceneInputScreens)
        if (cVitrelScreen* screen = FindScreen(name))
            screen->SetInputDisabled(!on);
}

void cCutScene::Enter()
{
    m_Progress.SetValue(0.0f);
    m_Progress.Update();
    SwitchInput(false);
    m_Letterbox = 0.0f;
    if (cVitrelScreen* screen = GetScreen())
        screen->ActivateScreen();
    ShowWidget("PauseText", false);
    // Removed before it is added, so that entering never leaves two timers calling Tick and
    // doubling its pace.
    GetTimeManager()->RemoveTimer(this, &cCutScene::Tick);
    GetTimeManager()->AddTimer(kAnimLogicDomain, kCutSceneRate, kCutSceneTimerMode, this, &cCutScene::Tick);
    cQVGame* game = cQVGame::GetInstance();
    game->SetGameSpeed(1.0f);
    GetIngameInterface()->ShowSpeedText();
    ShowCurrentPointer(false);
    // The game's entity display: the actors' overlays follow it.
    GetIngameInterface()->ShowActorOverlays(false);
    SetCutSceneCameraControls(false);
}

void cCutScene::Leave()
{
    if (cVitrelScreen* screen = GetScreen())
        screen->DeactivateScreen();
    // OnLeft is also the screen's kDialogLeft handler, so the timer stops whether the screen is
    // left from here or by other code.
    OnLeft();
    SwitchInput(true);
    // A warp asked for but not yet black when the mode ended never reached EndWarp; left set, the
    // flag would start the next scene fading at once.
    m_Warp = false;
    m_Fade = 0.0f;
    ShowCurrentPointer(true);
    GetIngameInterface()->ShowActorOverlays(true);
    SetCutSceneCameraControls(true);
}

void cCutScene::OnLeft()
{
    GetTimeManager()->RemoveTimer(this, &cCutScene::Tick);
}

void cCutScene::StartWarp()
{
    ShowMainScene(false);
    // This multiplier also tells Tick that the warp has begun: it calls StartWarp only while the
    // value is still 1.
    cQVGame::GetInstance()->SetSpeedMultiplier(kWarpMultiplier);
    cScheduler* scheduler = GetTimeManager();
    scheduler->SetSpeed(cString(kAnimLogicDomain), kWarpMultiplier);
    for (const char* domain : {kGameLogicDomain, kAnimLogicDomain})
        for (int32_t mode : {1, 0})
            scheduler->SetModeKind(cString(domain), mode, kWarpTimerKind);
    GetGameSound()->StopGameSounds();
    GetGameSound()->SetEnabled(false);
    cEffectServer::GetInstance()->SetEffectPriority(kWarpEffectPriority);
}

void cCutScene::EndWarp()
{
    m_Warp = false;
    ShowMainScene(true);
    cQVGame::GetInstance()->SetSpeedMultiplier(1.0f);
    cVitrel* root = cVitrel::Instance();
    // The text is on another screen than this dialog's, so the dialog's own FindWidget cannot
    // reach it and the root is asked.
    if (auto* speed = dynamic_cast<cVitrelText*>(root != nullptr ? root->FindWidget(cString("InGameUI2"), cString("SpeedText")) : nullptr))
        speed->SetText(cWString());
    cScheduler* scheduler = GetTimeManager();
    scheduler->SetSpeed(cString(kAnimLogicDomain), 1.0f);
    for (const char* domain : {kGameLogicDomain, kAnimLogicDomain})
        scheduler->ResetModeKinds(cString(domain));
    GetGameSound()->SetEnabled(true);
    cEffectServer::GetInstance()->SetEffectPriority(kPlayEffectPriority);
}

void cCutScene::SetTextAlpha(float fade)
{
    if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("Text")))
    {
        const uint32_t colour = CutSceneArgb(0x00FFFFFFu, fade);
        text->SetColor(colour);
        text->SetMouseOverColor(colour);
    }
}

void cCutScene::Tick(float seconds)
{
    if (m_Mode)
    {
        m_Letterbox = std::min(m_Letterbox + seconds * 0.5f, 1.0f);
        if (m_Warp)
        {
            // std::min yields exactly 1.0f, so the comparison holds. The warp starts on a tick
            // after the one that completed the fade, and the multiplier test keeps it from
            // starting again.
            if (m_Fade == 1.0f && cQVGame::GetInstance()->GetSpeedMultiplier() == 1.0f)
                StartWarp();
            else if (m_Fade < 1.0f)
            {
                m_Fade = std::min(m_Fade + seconds, 1.0f);
                SetTextAlpha(m_Fade);
            }
        }
    }
    else
    {
        // SetCutSceneMode calls Tick itself on switching off, so the warp ends there. An instant
        // step of 99999 then shrinks to about 1562, still far more than both values need to reach
        // 0.
        if (m_Warp && m_Fade >= 1.0f)
        {
            EndWarp();
            // This tick's step was taken at the warp's speed.
            seconds *= 1.0f / kWarpMultiplier;
        }
        m_Letterbox = std::max(m_Letterbox - seconds * 0.5f, 0.0f);
        m_Fade = std::max(m_Fade - seconds, 0.0f);
        SetTextAlpha(m_Fade);
        // The clamps above give an exact 0.0f, which this test relies on.
        if (m_Letterbox == 0.0f && m_Fade == 0.0f)
            Leave();
    }
    // Halfway, at 0.5, BarRows gives 41: the top bar runs from -10 to 41 and the bottom one from
    // 727 to 778. The 10 extra units hang over the screen's edge, so no gap shows there.
    const float rows = float(BarRows(m_Letterbox));
    PlaceCutSceneBar(m_TopBar, kBarEdge, kBarEdge, kBarWidth, rows + 10.0f);
    PlaceCutSceneBar(m_BottomBar, kBarEdge, kScreenRows - rows, kBarWidth, rows + 10.0f);
    // The fade covers the whole screen whatever its size was when the screen was made.
    PlaceCutSceneBar(m_FadeRect, kBarEdge, kBarEdge, kBarWidth, 788.0f);
    m_FadeRect.Update();
    m_TopBar.Update();
    m_BottomBar.Update();
    GetIngameInterface()->PlaceSoundMessageText(m_Mode ? 0 : -1);
    GetSoundMessageText()->SetDisplayed(!m_Mode);
}

// The order is the layering: the bars, the fade over them, then the progress bar on the black.
// With no fade the progress bar is left out as well.
void cCutScene::OnDraw()
{
    m_TopBar.Draw();
    m_BottomBar.Draw();
    if (m_Fade == 0.0f)
        return;
    m_FadeRect.SetColour(CutSceneArgb(0, m_Fade), true);
    m_FadeRect.Draw();
    // The bar takes the colour of "Kolbasz", drawn opaque.
    if (auto* place = dynamic_cast<cVitrelText*>(FindWidget("Kolbasz")))
        m_Progress.SetColour(place->GetTextColor(), false);
    else if (auto* image = dynamic_cast<cVitrelImage*>(FindWidget("Kolbasz")))
        m_Progress.SetColour(image->GetColor(), false);
    m_Progress.Draw();
}

void cCutScene::OnTimeWarp()
{
    if (m_Mode)
        m_Warp = true;
}

void cCutScene::OnPause()
{
    // Refused once the warp is fully black, since setting the AnimLogic speed to 0 or 1 below
    // would overwrite the warp's 64.
    if (!IsShown() || (m_Warp && m_Fade >= 1.0f))
        return;
    cQVGame* game = cQVGame::GetInstance();
    game->TogglePause();
    const bool paused = game->GetPaused() || game->GetGUIPaused();
    // Tick's timer runs on this domain too, so the bars and a running fade freeze with the scene.
    GetTimeManager()->SetSpeed(cString(kAnimLogicDomain), paused ? 0.0f : 1.0f);
    ShowWidget("PauseText", paused);
}
