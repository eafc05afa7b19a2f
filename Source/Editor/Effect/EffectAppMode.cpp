/*
 * Runs the effect editor as an application mode: a 3D view of a previewed effect, a time slider,
 * tool bars and a settings file. Start builds the bars and reads the settings, Enter hooks the
 * mode into the main frame, the effect system and the editor control, and Leave unhooks it and
 * saves. Each Render first advances the preview clock into m_Time and then renders the control,
 * whose frame event calls OnFrame to update and draw the effects at that time. The control and the
 * scene view are made on first use, so methods reach them through GetEditorCtrl and GetSceneList.
 */
#include "Source/Editor/Effect/EffectAppMode.h"

#include <algorithm>
#include <cmath>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Process.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Effect/EffectCmdTarget.h"
#include "Source/Editor/Effect/EffectEditorBars.h"
#include "Source/Editor/Effect/TimeSliderBar.h"
#include "Source/Game/Game/SampleShowcase.h"

namespace
{
cEffectAppMode* g_EffectAppMode = nullptr;

// Runs at program exit. Clearing the pointer keeps GetInstance from handing out the deleted mode;
// a call after this would make a new one and register this function again.
void DestroyEffectAppMode()
{
    delete g_EffectAppMode;
    g_EffectAppMode = nullptr;
}

constexpr uint32_t kEditorGridColour = 0xFF606060u;
constexpr uint32_t kEditorGridAxisColour = 0xFF000000u;
constexpr uint32_t kEditorBackgroundColour = 0xFF878787u;
constexpr int32_t kEffectEditorView = 7;
// The two message codes Start listens for, both under the class id of cEffectSystem: this one
// leads to OnPreviewMessage, the next to OnEffectBaseMessage.
constexpr int32_t kShownTemplateChanged = 1;
constexpr int32_t kTemplateChanged = 0;
constexpr int32_t kParticleTextPixels = 12;

int32_t EffectTemplateClassId()
{
    return int32_t(cEffectSystem::GetClassDescriptor()->GetClassId());
}

// Null as soon as one link is missing: no effect system, no preview or no effect in it. Callers
// take null to mean that there is nothing to play.
cEffectBase* PreviewedEffectBase()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || system->GetEffectPreview() == nullptr)
        return nullptr;
    cEffect* effect = system->GetEffectPreview()->GetEffect();
    return effect != nullptr ? effect->GetTemplate() : nullptr;
}

void ReportEffectEditor(const cString& text)
{
    Platform::DebugOutput((cString("Effect editor: ") + text + "\n").GetText());
}
} // namespace

// The bounds are exclusive and tested in rising order, so the first match decides: 99 is "Very
// good", 100 is "Good", 999 is "Warning" and 1000 is "Danger". Each text begins with a space
// because FormatParticleText appends it straight to the number.
sParticleRating RateParticleCount(int32_t count)
{
    if (count <= 0)
        return {" (Perfect)", 0xFF00FF00u};
    if (count < 100)
        return {" (Very good)", 0xFF00FF00u};
    if (count < 500)
        return {" (Good)", 0xFF00FF00u};
    if (count < 1000)
        return {" (Warning)", 0xFFFFFF00u};
    if (count < 5000)
        return {" (Danger)", 0xFFFF0000u};
    if (count < 10000)
        return {" (Abnormal)", 0xFFFF00FFu};
    if (count < 20000)
        return {" (Brutal)", 0xFFFFFFFFu};
    return {" (!!!Agyonbasz!!!)", 0xFFFFFFFFu};
}

cString FormatParticleText(int32_t count)
{
    cString text;
    text.Format(" Particles: %d", count);
    return text + RateParticleCount(count).text;
}

// Folds a running time into the range from min to max. With min 1 and max 3, t = 6 gives fmod(5,
// 2) + 1 = 2. A time before min has a negative remainder and is held at min, and an empty,
// reversed or non-finite range gives min as well.
float LoopPlayTime(float t, float min, float max)
{
    const float width = max - min;
    // fmod by zero (or by a range that is not a number) would show NaN.
    if (!(width > 0.0f) || !std::isfinite(width) || !std::isfinite(t))
        return min;
    float looped = std::fmod(t - min, width) + min;
    if (looped < min)
        looped = min;
    else if (looped >= max)
        looped = max;
    return looped;
}

// Stores the matrix column by column and leaves out the fourth column. The position x, y, z in
// m[12], m[13] and m[14] therefore lands in values[3], values[7] and values[11].
// MatrixFromSettingsValues must use the same layout, or saved models come back distorted.
void MatrixToSettingsValues(const tMatrix4& matrix, float (&values)[12])
{
    // Row-major with the position in the fourth row: column c is m[c], m[4 + c], m[8 + c], m[12 + c].
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t row = 0; row < 4; ++row)
            values[column * 4 + row] = matrix.m[row * 4 + column];
}

// The inverse of MatrixToSettingsValues. The fourth column, which is not stored, comes from the
// identity matrix. Fewer than 12 values, or one that is not finite, gives false and leaves matrix
// as it was, because the result is built aside and copied last.
bool MatrixFromSettingsValues(const float* values, int32_t count, tMatrix4& matrix)
{
    if (values == nullptr || count < 12)
        return false;
    for (int32_t i = 0; i < 12; ++i)
        if (!std::isfinite(values[i]))
            return false;
    tMatrix4 result = tMatrix4::Identity;
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t row = 0; row < 4; ++row)
            result.m[row * 4 + column] = values[column * 4 + row];
    matrix = result;
    return true;
}

// The mode's own scene with the showcase's lights (a model part needs them); the camera is the editor
// control's current view's once the control is active.
struct cEffectAppMode::cView
{
    cView()
    {
        seen.SetUp(scene, viewport, tVec3(0.0f, -16.0f, 5.0f), tVec3(0.0f, 0.0f, 1.5f), 0xFF202020u);
    }
    ~cView()
    {
        // The viewport lets go of the scene before the scene is emptied, so it does not refer to a
        // scene that is being taken apart.
        viewport.SetScene(nullptr);
        scene.Clear();
    }

    // The lights are the editor's, not part of the scene the user builds.
    bool IsOwnNode(const cTNode* node) const { return node == seen.sun.Get() || node == seen.ambient.Get(); }

    // Declared first, so it is built before the viewport and the lights that work with it, and
    // destroyed after them.
    cTScene scene;
    cTViewport viewport;
    tShowcaseView seen;
};

void cEffectAppMode::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectAppMode;
    descriptor.AddProperty(cProperty::InitString<&C::GetFileName, &C::SetFileName>("FileName"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetVisibleEffectProperty, &C::SetVisibleEffectProperty>("VisibleEffectProperty"));
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetVisibleEditorProperty, &C::SetVisibleEditorProperty>("VisibleEditorProperty"));
    // Read into the control that exists, never a new one.
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetEditorCtrl, &C::SetEditorCtrl>("EditorCtrl"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cEffectAppMode, IAppMode, Creatable, &cEffectAppMode::DescribeClass)

cEffectAppMode* cEffectAppMode::GetInstance()
{
    if (g_EffectAppMode == nullptr)
    {
        g_EffectAppMode = new cEffectAppMode();
        // Registered in the same branch that makes the object, so each instance gets one exit
        // call.
        RegisterAtExit(&DestroyEffectAppMode);
    }
    return g_EffectAppMode;
}

cEffectAppMode::cEffectAppMode()
    : m_Commands(std::make_unique<cEffectCmdTarget>()), m_Slider(std::make_unique<cTimeSliderBar>(*this)),
      m_HeadLight(new cTLight())
{
    m_HeadLight->Register();
}

// Const so that plain getters such as GetLocked can use it, although the first call creates the
// control and stores it in the mode.
cEditorCtrl* cEffectAppMode::GetEditorCtrl() const
{
    // Made on first use, not with the mode (which is made before the renderer): a control made before it
    // keeps texts and indicators it cannot draw.
    if (m_Ctrl == nullptr)
        const_cast<cEffectAppMode*>(this)->MakeControl();
    return m_Ctrl;
}

// Listeners go first, since they carry a pointer to this object and a later event would call into
// a dead mode. The control goes last, because removing the control's listeners still needs it.
cEffectAppMode::~cEffectAppMode()
{
    StopListeningToControl();
    if (cMessageRouter* router = GetMessageManager())
    {
        router->RemoveListeners(this, MessageCallback<&cEffectAppMode::OnPreviewMessage>());
        router->RemoveListeners(this, MessageCallback<&cEffectAppMode::OnEffectBaseMessage>());
    }
    m_SceneModels.clear();
    m_View.reset();
    SetEditorCtrl(nullptr);
}

void cEffectAppMode::MakeControl()
{
    auto* control = new cEditorCtrl();
    control->SetGridColor(kEditorGridColour);
    control->SetGridColorAxis(kEditorGridAxisColour);
    control->SetBackgroundColor(kEditorBackgroundColour);
    control->SetView(kEffectEditorView);
    control->GetView(kEffectEditorView).SetRotation(tVec2(0.0f, -20.0f));
    SetEditorCtrl(control);
}

// The same pointer again changes nothing; without that check the control would be destroyed while
// m_Ctrl still pointed to it. The new pointer is stored before the old control is destroyed, so
// code run by Destroy that asks for the control does not get the dying one. Passing null just
// destroys the control, and the next GetEditorCtrl makes a fresh one.
void cEffectAppMode::SetEditorCtrl(cEditorCtrl* control)
{
    if (control == m_Ctrl)
        return;
    cEditorCtrl* old = m_Ctrl;
    m_Ctrl = control;
    if (old != nullptr)
        old->Destroy();
}

// The view is made at the first call and then lives as long as the mode. ClearScene takes the
// user's models out of it but keeps the view and its lights.
cTScene& cEffectAppMode::GetSceneList()
{
    if (!m_View)
        m_View = std::make_unique<cView>();
    return m_View->scene;
}

// Prepares what outlasts a single stay in the editor: the resources, the message listeners, the
// slider and the bars. Without a main frame the windows are skipped and the settings are still
// read. Stop takes back the listeners and the models.
void cEffectAppMode::Start()
{
    GetEditorCtrl();
    AddEffectEditorResources();
    if (cMessageRouter* router = GetMessageManager())
    {
        router->AddListener(cMessageListener::Make<&cEffectAppMode::OnPreviewMessage>(
            this, cMessageListener::kFilterType, nullptr, EffectTemplateClassId(), kShownTemplateChanged));
        router->AddListener(cMessageListener::Make<&cEffectAppMode::OnEffectBaseMessage>(
            this, cMessageListener::kFilterType, nullptr, EffectTemplateClassId(), kTemplateChanged));
    }
    cMFCApplication* application = GetMFCApplication();
    if (cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr)
    {
        frame->EnableMainFrameDocking(Platform::kDockAny);
        if (m_Slider->Create(frame->GetHandle()))
            if (Platform::DockManager* dock = frame->GetDockManager(); dock != nullptr && dock->AddBar(*m_Slider))
            {
                dock->DockControlBar(*m_Slider, Platform::DockSite::Bottom);
                // Docked but hidden until Enter shows it; Leave hides it again.
                dock->ShowControlBar(*m_Slider, false);
            }
        if (!m_StatusBar)
            m_StatusBar = MakeEditorStatusBar(*frame);
        CreateBars(*frame);
    }
    // Comes after the control and the resources are ready, since reading the settings fills the
    // existing control and can add models to the scene.
    LoadEditorSettings();
}

void cEffectAppMode::Stop()
{
    if (cMessageRouter* router = GetMessageManager())
    {
        router->RemoveListeners(this, MessageCallback<&cEffectAppMode::OnPreviewMessage>());
        router->RemoveListeners(this, MessageCallback<&cEffectAppMode::OnEffectBaseMessage>());
    }
    ClearScene();
}

// Drops the earlier listeners first, so that entering the mode again does not make each event call
// its handler twice. In the switch, event 5 is a release, 6 and 15 are presses, and a listened
// event without its own case opens the context menu.
void cEffectAppMode::ListenToControl()
{
    StopListeningToControl();
    if (GetEditorCtrl() == nullptr)
        return;
    for (int32_t event : kListenedEvents)
    {
        cEvent::VoidFunction function;
        switch (event)
        {
        case kFrameEvent: function = cEvent::Function<&cEffectAppMode::OnFrame>(); break;
        case 5: function = cEvent::Function<&cEffectAppMode::OnToolRelease>(); break;
        case 6:
        case 15: function = cEvent::Function<&cEffectAppMode::OnToolPress>(); break;
        default: function = cEvent::Function<&cEffectAppMode::ShowContextMenu>(); break;
        }
        m_Listeners.push_back(m_Ctrl->AddEditorListener(event, new cEvent::cCallBackVoid(this, function)));
    }
}

void cEffectAppMode::ActivateControl()
{
    if (GetEditorCtrl() == nullptr)
        return;
    // The control takes the mouse over the preview's own viewport, so that its modes see presses and raise
    // the events the tools answer.
    GetSceneList();
    // Needs m_View, which the GetSceneList call above has just made if it was missing. Leave sets
    // this viewport back to null.
    m_Ctrl->SetGameViewport(&m_View->viewport);
    m_Ctrl->Activate();
}

// Harmless when nothing is registered, so ListenToControl, Leave and the destructor can each call
// it. It tests m_Ctrl itself instead of calling GetEditorCtrl, which would create a control only
// to clean it.
void cEffectAppMode::StopListeningToControl()
{
    for (cEventListener* listener : m_Listeners)
        listener->Remove();
    m_Listeners.clear();
    if (m_Ctrl != nullptr)
        m_Ctrl->GetEditorListeners().PurgeRemovedEntries();
}

// Hooks the mode in from the outside to the inside: frame and bars, then the effect system, then
// the control and its mouse mode, and the property windows last. Leave has to undo each of these
// steps, so a new step here needs its counterpart there.
void cEffectAppMode::Enter(const cString& name)
{
    IAppMode::Enter(name);
    GetEditorCtrl();
    ++m_Entered;
    m_Frames = 0;
    m_Time = 0.0f;
    cMFCApplication* application = GetMFCApplication();
    if (cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr)
    {
        // The menu and the accelerator table are built once and kept by the mode, because the
        // frame is given bare pointers to them.
        if (!m_Menu)
            if (const auto* items = Platform::GetResources().FindMenu(kEffectEditorMenu))
                m_Menu = Platform::Menu::FromTemplate(*items);
        if (!m_Accelerators)
            if (const auto* entries = Platform::GetResources().FindAccelerators(kEffectEditorAccelerators))
                m_Accelerators = std::make_unique<Platform::AcceleratorTable>(*entries);
        frame->SetMainFrameMenu(m_Menu.get());
        frame->SetAccelerators(m_Accelerators.get());
        if (m_Slider->GetDockManager() != nullptr)
            m_Slider->GetDockManager()->ShowControlBar(*m_Slider, true);
        ShowBars(true);
        if (m_StatusBar)
            ShowEditorStatusBar(*frame, *m_StatusBar, true);
        frame->RecalcMainFrameLayout();
        frame->AddCommandTarget(m_Commands.get());
    }
    if (cEffectSystem* system = cEffectSystem::GetSystem())
    {
        // The camera the system had before the editor came in; Leave gives it back and then drops
        // this reference.
        m_GameCamera = system->GetCamera();
        system->SetEditorMode(true);
        system->SetEditorFlag(true);
        LoadNamedEffectFile();
    }
    ListenToControl();
    ActivateControl();
    // A preview left playing has a start time from the earlier stay. The frame counter was just
    // set to 0, so on the frame clock a start at 40 seconds would give negative times. It is
    // therefore stopped here and starts afresh with the next PlayPreview.
    if (m_PreviewPlaying)
    {
        m_PreviewPlaying = false;
        m_PlayStartTime = 0.0;
        m_LastPlayTime = 0.0f;
    }
    ApplyIdleMouseMode();
    // The two flags come from the last Leave or from the settings file, so the windows that were
    // open then open again.
    if (m_VisibleEffectProperty)
        if (cEffectSystem* system = cEffectSystem::GetSystem())
            GetPropertyWindowManager().OpenWindow(cString(kEffectWindow), system);
    if (m_VisibleEditorProperty)
        GetPropertyWindowManager().OpenWindow(cString(kEditorWindow), this);
}

void cEffectAppMode::Leave()
{
    ++m_Left;
    cPropertyWindowManager& windows = GetPropertyWindowManager();
    cEffectSystem* system = cEffectSystem::GetSystem();
    // Asked before the windows are hidden, since hiding them changes the answer. Both flags are
    // written by SaveEditorSettings at the end of this method.
    m_VisibleEffectProperty = system != nullptr && windows.IsShowing(system);
    m_VisibleEditorProperty = windows.IsShowing(this);
    if (system != nullptr)
        windows.HideWindowsOf(system);
    windows.HideWindowsOf(this);
    cMFCApplication* application = GetMFCApplication();
    if (cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr)
    {
        frame->SetMainFrameMenu(nullptr);
        // The accelerators are taken away only if they are still the editor's own, so a table set
        // by someone else in the meantime stays.
        if (frame->GetAccelerators() == m_Accelerators.get())
            frame->SetAccelerators(nullptr);
        if (m_Slider->GetDockManager() != nullptr)
            m_Slider->GetDockManager()->ShowControlBar(*m_Slider, false);
        ShowBars(false);
        if (m_StatusBar)
            ShowEditorStatusBar(*frame, *m_StatusBar, false);
        frame->RecalcMainFrameLayout();
        frame->RemoveCommandTarget(m_Commands.get());
    }
    // Before the server's camera is given back: the control's view lets go of it.
    if (m_Ctrl != nullptr)
    {
        m_Ctrl->Deactivate();
        m_Ctrl->SetGameViewport(nullptr);
    }
    cEffectServer* server = cEffectServer::GetInstance();
    m_FileName = server->GetEffectFile();
    if (system != nullptr)
    {
        system->SetEditorMode(false);
        system->SetEditorFlag(false);
        system->SetCamera(m_GameCamera);
    }
    m_GameCamera = tRefPtr<cTCamera>();
    server->RemoveAllEffects();
    StopListeningToControl();
    // Left at the program's end: the person must know the next start will not find these settings.
    if (!SaveEditorSettings())
        Platform::ReportToUser(std::string("the effect editor's settings ") + m_SettingsFileName.GetText() +
                               " could not be saved");
}

// Picks the named template for the preview, fits the slider to its length and starts playing. The
// length is set before PlayPreview because that reads the slider's play range. An empty name or a
// missing preview changes nothing.
void cEffectAppMode::ShowTemplate(const cString& name)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (name.IsEmpty() || system == nullptr || system->GetEffectPreview() == nullptr)
        return;
    system->GetEffectPreview()->SetName(name);
    OnPreviewChanged();
    PlayPreview();
}

// Seconds from one of three sources, the first available one winning: a clock that was set from
// outside, the frame counter, or the process clock. The origins differ, so only differences
// between two readings of the same source mean anything.
double cEffectAppMode::ReadClock() const
{
    if (m_Clock)
        return m_Clock();
    // A run of set frames counts them, so that frame 25 shows one second on every machine.
    if (m_FrameClock)
        return double(m_Frames) * double(kFrameSeconds);
    return double(Platform::ReadClockCounter()) / double(Platform::GetClockFrequency());
}

// Does nothing while a preview is already playing, so a second call does not set the effect back
// to its start.
void cEffectAppMode::PlayPreview()
{
    if (m_PreviewPlaying)
        return;
    float min = 0.0f;
    float max = 0.0f;
    m_Slider->GetPlayRange(min, max);
    m_PreviewPlaying = true;
    // Set back by min, so that the elapsed time begins at min and not at 0. With min 1 and a clock
    // at 10 the start is 9, and half a second later AdvanceClock gets 10.5 - 9 = 1.5.
    m_PlayStartTime = ReadClock() - double(min);
    m_LastPlayTime = 0.0f;
    if (cEffectSystem* system = cEffectSystem::GetSystem(); system != nullptr && system->GetEffectPreview() != nullptr)
        system->GetEffectPreview()->Restart();
}

// Freezes the preview at the slider's time: it becomes m_ManualTime, which AdvanceClock shows
// while nothing plays. Without a previewed effect the earlier manual time stays.
void cEffectAppMode::StopPreview()
{
    if (!m_PreviewPlaying)
        return;
    m_PreviewPlaying = false;
    if (PreviewedEffectBase() != nullptr)
    {
        m_ManualTime = m_Slider->GetTime();
        m_Slider->SetTime(m_ManualTime);
    }
    m_PlayStartTime = 0.0;
    m_LastPlayTime = 0.0f;
}

// Sets m_Time for the coming OnFrame. While stopped it is the manual time; while playing it is the
// clock folded into the slider's play range. When playing with no effect to show, m_Time keeps its
// last value.
void cEffectAppMode::AdvanceClock()
{
    if (!m_PreviewPlaying)
    {
        m_Time = m_ManualTime;
        return;
    }
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || PreviewedEffectBase() == nullptr)
        return;
    float min = 0.0f;
    float max = 0.0f;
    m_Slider->GetPlayRange(min, max);
    const float shown = LoopPlayTime(float(ReadClock() - m_PlayStartTime), min, max);
    // Wrapped round: the effect starts again.
    if (shown - m_LastPlayTime < 0.0f && system->GetEffectPreview() != nullptr)
    {
        system->GetEffectPreview()->Restart();
        ++m_Restarts;
    }
    m_Time = shown;
    m_Slider->GetSlider().SetCurrentTime(shown);
    m_LastPlayTime = shown;
}

// Called by the control from inside its Render, so the effects are drawn with the control's view
// in place. It relies on m_Time, which Render sets just before.
void cEffectAppMode::OnFrame()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr)
        return;
    const cTViewport* viewport = GetEditorCtrl() != nullptr ? m_Ctrl->GetGameViewport() : nullptr;
    if (const tRefPtr<cTCamera> camera = viewport != nullptr ? viewport->GetCamera() : tRefPtr<cTCamera>())
    {
        // Only the position, elements 12 to 14, is copied from the camera, so the head light moves
        // with the eye but keeps its own orientation. The transforms must be invalidated after
        // writing to the matrix directly, or the light could keep its old place.
        const tMatrix4& eye = camera->GetWorldMatrix();
        tMatrix4& place = m_HeadLight->GetLocalMatrixForWriting();
        place[12] = eye[12];
        place[13] = eye[13];
        place[14] = eye[14];
        m_HeadLight->InvalidateTransforms();
    }
    system->Update(m_Time);
    // Rendered before the effects, so that the light already applies when they are drawn.
    if (m_HeadLightOn)
        m_HeadLight->Render(0);
    system->Render();
}

void cEffectAppMode::OnPreviewChanged()
{
    cEffectBase* effectBase = PreviewedEffectBase();
    if (effectBase == nullptr)
        return;
    // The duration is a range of lengths; the preview plays the longest.
    const tVec2& range = effectBase->GetDuration();
    // A duration from 2 to 5 gives a slider of length 5. The outer max keeps a negative duration
    // from giving a negative length.
    m_Slider->SetLength(std::max(std::max(range.x, range.y), 0.0f));
}

// Other templates can change too; only a change of the one in the preview alters the slider.
void cEffectAppMode::OnEffectBaseChanged(const cObject* effectBase)
{
    if (effectBase != nullptr && effectBase == PreviewedEffectBase())
        OnPreviewChanged();
}

void cEffectAppMode::OnPreviewMessage(cRoutedMessage*)
{
    OnPreviewChanged();
}

void cEffectAppMode::OnEffectBaseMessage(cRoutedMessage* message)
{
    OnEffectBaseChanged(message != nullptr ? message->GetSender() : nullptr);
}

// Stores the tool, shows it on the bars and switches the control's mouse mode. Tools 0 to 3 belong
// to the object bar and 4 to 7 to the camera bar: choosing 5 checks its button on the camera bar
// and clears the object bar, so one tool is shown across both. Other numbers are stored but leave
// the buttons alone.
void cEffectAppMode::SetTool(int32_t tool)
{
    // Choosing the current tool again ends here, so its button and the mouse mode are not touched.
    if (tool == m_CurrentTool)
        return;
    m_CurrentTool = tool;
    if (tool >= 0 && tool <= 7)
    {
        const bool objectTool = tool <= 3;
        Platform::ToolBar* own = GetToolBar(objectTool ? kEffectBarObjectTools : kEffectBarCameraTools);
        Platform::ToolBar* other = GetToolBar(objectTool ? kEffectBarCameraTools : kEffectBarObjectTools);
        // The bar's other buttons go out, as a check group's do.
        if (own != nullptr)
            UncheckToolBarButtons(*own);
        if (own != nullptr)
            if (const int32_t index = own->CommandToIndex(ToolCommand(tool)); index >= 0)
                own->SetButtonCheck(size_t(index), 1);
        if (other != nullptr)
            UncheckToolBarButtons(*other);
    }
    ApplyIdleMouseMode();
}

// Sets the mode for a mouse with no button pressed. It depends on both the tool and auto scroll,
// so a change to either must call this again.
void cEffectAppMode::ApplyIdleMouseMode()
{
    if (GetEditorCtrl() != nullptr)
        m_Ctrl->SetMode(ToolIdleMode(m_CurrentTool, m_AutoScroll));
}

// Switches the control from the tool's idle mode to its press mode; OnToolRelease switches back.
void cEffectAppMode::OnToolPress()
{
    ++m_ToolEvents;
    if (GetEditorCtrl() == nullptr)
        return;
    // Tools 1 to 3 act on the selection. If it is not locked and the node under the mouse is not
    // part of it, or there is no node there, the press is handled as tool 0 for this one press.
    // m_CurrentTool stays, so the release returns to the chosen tool. With a locked selection the
    // press goes to the tool wherever the mouse is.
    if (!m_Ctrl->m_SelectionLocked && m_CurrentTool >= 1 && m_CurrentTool <= 3)
    {
        const tRefPtr<cTNode> under = m_Pick ? m_Pick() : m_Ctrl->PickNodeAt(m_Ctrl->GetMousePosition());
        const std::vector<tRefPtr<cTNode>>& selection = m_Ctrl->GetSelection();
        const bool selected = under && std::any_of(selection.begin(), selection.end(),
                                                   [&](const tRefPtr<cTNode>& node) { return node.Get() == under.Get(); });
        if (!selected)
        {
            m_Ctrl->SetMode(ToolPressMode(0));
            return;
        }
    }
    m_Ctrl->SetMode(ToolPressMode(m_CurrentTool));
}

void cEffectAppMode::OnToolRelease()
{
    ++m_ToolEvents;
    ApplyIdleMouseMode();
    // The control keeps the pointer from its own input listener; a release changes nothing of it here.
}

// Shows the view menu at the mouse and waits for the choice. View choices are carried out here;
// other commands go to the main frame as if they came from its menu, or to m_BarFrame when there
// is no main frame.
void cEffectAppMode::ShowContextMenu()
{
    ++m_ContextMenus;
    Platform::Menu popup;
    if (const auto* items = Platform::GetResources().FindMenu(kEffectEditorViewMenu))
        if (std::unique_ptr<Platform::Menu> loaded = Platform::Menu::FromTemplate(*items))
            CopyMenuItems(popup, *loaded);
    cMFCApplication* application = GetMFCApplication();
    cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr;
    const Platform::WindowId owner = frame != nullptr ? frame->GetHandle() : m_BarFrame;
    // Where the mouse is: the input system's pixels are the drawn desktop's screen points.
    Platform::UiPoint at = Platform::GetDesktop().GetCursorPosition();
    if (const cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        at = {int32_t(mouse->GetLastX()), int32_t(mouse->GetLastY())};
    const int32_t chosen = Platform::TrackPopupMenu(popup, Platform::kTrackReturnCommand, at, owner);
    // The view choices are the menu's own: "&Top" shares its id with the options bar's Snap.
    if (const int32_t view = PopupViewOf(uint32_t(chosen)); view >= 0)
    {
        if (GetEditorCtrl() != nullptr)
            m_Ctrl->SetView(view);
        return;
    }
    // A dismissed menu chooses nothing, so there is nothing to send.
    if (chosen > 0 && owner != Platform::kNoWindow)
        Platform::GetDesktop().SendMessage(owner, Platform::kMessageCommand,
                                           Platform::MakeWParam(uint32_t(chosen), uint32_t(Platform::kCommandNotify)), 0);
}

// Goes through all bars, because a caller knows the command but not the bar that holds it. Bars
// that were not made, or that lack the command, are passed over.
void cEffectAppMode::SetButtonCheck(uint32_t command, bool on)
{
    for (const std::unique_ptr<Platform::ToolBar>& bar : m_Bars)
        if (bar)
            if (const int32_t index = bar->CommandToIndex(command); index >= 0)
                bar->SetButtonCheck(size_t(index), on ? 1 : 0);
}

// The check state from the first bar that has the command, or -1 when none has it. A caller must
// not read -1 as "on".
int32_t cEffectAppMode::GetButtonCheck(uint32_t command) const
{
    for (const std::unique_ptr<Platform::ToolBar>& bar : m_Bars)
        if (bar)
            if (const int32_t index = bar->CommandToIndex(command); index >= 0)
                return bar->GetButton(size_t(index)).check;
    return -1;
}

// The value is kept in two places: the control's field decides what happens, and the button only
// shows it. GetLocked reads the control. Snap and grid work the same way, so change them through
// these setters, or button and behaviour drift apart.
void cEffectAppMode::SetLocked(bool on)
{
    if (GetEditorCtrl() != nullptr)
        m_Ctrl->m_SelectionLocked = on;
    SetButtonCheck(kEffectCmdLock, on);
}

bool cEffectAppMode::GetLocked() const
{
    return GetEditorCtrl() != nullptr && m_Ctrl->m_SelectionLocked;
}

void cEffectAppMode::SetSnap(bool on)
{
    if (GetEditorCtrl() != nullptr)
        m_Ctrl->m_SnapToGrid = on;
    SetButtonCheck(kEffectCmdSnap, on);
}

bool cEffectAppMode::GetSnap() const
{
    return GetEditorCtrl() != nullptr && m_Ctrl->m_SnapToGrid;
}

void cEffectAppMode::SetGrid(bool on)
{
    if (GetEditorCtrl() != nullptr)
        m_Ctrl->m_GridVisible = on;
    SetButtonCheck(kEffectCmdGrid, on);
}

bool cEffectAppMode::GetGrid() const
{
    return GetEditorCtrl() != nullptr && m_Ctrl->m_GridVisible;
}

// Part of the idle mouse mode, so that mode is set again at once and does not wait for the next
// tool change.
void cEffectAppMode::SetAutoScroll(bool on)
{
    m_AutoScroll = on;
    SetButtonCheck(kEffectCmdAutoScroll, on);
    ApplyIdleMouseMode();
}

void cEffectAppMode::SetHeadLight(bool on)
{
    m_HeadLightOn = on;
    SetButtonCheck(kEffectCmdHeadLight, on);
}

void cEffectAppMode::SetServerEditorFlag(bool on)
{
    if (cEffectSystem* system = cEffectSystem::GetSystem())
        system->SetEditorFlag(on);
    SetButtonCheck(kEffectCmdEditorFlag, on);
}

bool cEffectAppMode::GetServerEditorFlag() const
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    return system != nullptr && system->GetEditorFlag();
}

// The row number itself goes to the control, so the order of the items in kEffectCombos matters
// and rows cannot be moved freely. The same holds for the pivot choice.
void cEffectAppMode::OnRefCoordSysChanged()
{
    if (GetEditorCtrl() != nullptr && m_RefCoordSysCombo)
        m_Ctrl->SetRCS(m_RefCoordSysCombo->GetCurSel());
}

void cEffectAppMode::OnPivotChanged()
{
    if (GetEditorCtrl() != nullptr && m_PivotCombo)
        m_Ctrl->m_PivotChoice = m_PivotCombo->GetCurSel();
}

Platform::ToolBar* cEffectAppMode::GetToolBar(int32_t bar) const
{
    return bar >= 0 && bar < kEffectBarCount ? m_Bars[bar].get() : nullptr;
}

namespace
{
// One drop-down list of the options bar: its command id, width in pixels, up to four items and the
// row selected at first. Unused places are null and are skipped when the list is filled.
struct tEffectCombo
{
    uint32_t id;
    int32_t width;
    const char* items[4];
    int32_t selected;
};
constexpr tEffectCombo kEffectCombos[] = {
    {kEffectCmdReferenceSystem, 60, {"Grid", "View", "Local", "World"}, 2},
    {kEffectCmdPivot, 90, {"Local", "First", "RefCoordSys", nullptr}, 0},
};
} // namespace

// Makes the tool bars with their buttons, docks them at the top and adds the two lists to the
// options bar. Bars appear at once only if the mode is already entered; otherwise Enter shows
// them.
void cEffectAppMode::CreateBars(cMainFrame& frame)
{
    // The first bar stands for all of them, so a second call does nothing until DestroyBars has
    // cleared them.
    if (m_Bars[0])
        return;
    AddEffectEditorResources();
    m_BarFrame = frame.GetHandle();
    frame.EnableMainFrameDocking(Platform::kDockAny);
    Platform::DockManager* dock = frame.GetDockManager();
    for (int32_t i = 0; i < kEffectBarCount; ++i)
    {
        m_Bars[i] = i == kEffectBarOptions ? std::make_unique<cEffectOptionsBar>() : std::make_unique<Platform::ToolBar>();
        // A bar that cannot be made stays without buttons; the rest go on.
        if (!CreateEditorToolBar(*m_Bars[i], frame.GetHandle(), kEffectBarResources[i], kEffectBarStyles[i]))
            continue;
        if (dock != nullptr && dock->AddBar(*m_Bars[i]))
        {
            dock->DockControlBar(*m_Bars[i], Platform::DockSite::Top);
            dock->ShowControlBar(*m_Bars[i], IsEntered());
        }
    }
    Platform::ToolBar& options = *m_Bars[kEffectBarOptions];
    // Paired with kEffectCombos by index, so both must list the reference system first and the
    // pivot second.
    std::unique_ptr<Platform::ComboBoxControl>* combos[] = {&m_RefCoordSysCombo, &m_PivotCombo};
    for (size_t c = 0; c < 2; ++c)
    {
        const tEffectCombo& layout = kEffectCombos[c];
        auto combo = std::make_unique<Platform::ComboBoxControl>();
        // If the options bar has no window there is no parent for the list, so it is neither
        // created nor filled.
        if (options.GetHandle() != Platform::kNoWindow &&
            combo->CreateControl(options.GetHandle(), int32_t(layout.id), "", {0, 0, layout.width, 20}))
        {
            combo->SetDropDownList(true);
            for (const char* item : layout.items)
                if (item != nullptr)
                    combo->AddString(item);
            combo->SetCurSel(layout.selected);
            options.InsertControl(options.GetButtonCount(), *combo, layout.width);
        }
        *combos[c] = std::move(combo);
    }
    // The first checks: the select tool, the grid, the editor flag, auto scroll and the head light.
    SetButtonCheck(kEffectCmdSelect, true);
    for (uint32_t command : {kEffectCmdGrid, kEffectCmdEditorFlag, kEffectCmdAutoScroll, kEffectCmdHeadLight})
        SetButtonCheck(command, true);
}

// The lists go before the bars, because the options bar is the parent window they were created in.
// Afterwards CreateBars can run again.
void cEffectAppMode::DestroyBars()
{
    m_RefCoordSysCombo.reset();
    m_PivotCombo.reset();
    for (std::unique_ptr<Platform::ToolBar>& bar : m_Bars)
        bar.reset();
    m_BarFrame = Platform::kNoWindow;
}

void cEffectAppMode::ShowBars(bool show)
{
    for (const std::unique_ptr<Platform::ToolBar>& bar : m_Bars)
        if (bar && bar->GetDockManager() != nullptr)
            bar->GetDockManager()->ShowControlBar(*bar, show);
}

// One frame of the editor: take the particle count, advance the time, place the viewport and
// render the control. The time must be advanced before the control renders, since its frame event
// draws the effects at m_Time.
void cEffectAppMode::Render()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr)
        return;
    GetSceneList();
    // The counter is read and set to 0 before this frame draws, so the text shows the particles
    // counted since the last Render.
    const int32_t count = system->GetParticleCount();
    system->SetParticleCount(0);
    m_ParticleText = FormatParticleText(count);
    // Counted in frames, so that an unattended run's frame 25 shows exactly one second.
    ++m_Frames;
    AdvanceClock();

    // The view takes the main pane, between the menu and the bars.
    cMFCApplication* application = GetMFCApplication();
    if (cMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr)
        frame->PlaceViewportInMainPane(m_View->viewport);
    // With no active control the scene is drawn plainly; the frame event does not run, so there
    // are no effects and no particle text.
    if (GetEditorCtrl() == nullptr || !m_Ctrl->IsActive())
    {
        m_View->viewport.Render();
        return;
    }
    // The count in the view's lower left corner, 12 pixels high; the control's frame event runs the
    // preview inside its view of the scene.
    m_Ctrl->SetTextSize(m_Ctrl->PixelsToViewport(tVec2(float(kParticleTextPixels), float(kParticleTextPixels))));
    const float height = m_Ctrl->GetTextSize().y;
    // Positions run from 0 to 1 down the view. A text height of 0.02 puts the line at 1 - 0.025 =
    // 0.975, which leaves a quarter of a line free below it.
    m_Ctrl->AddText(tVec2(0.0f, 1.0f - 1.25f * height), m_ParticleText, RateParticleCount(count).colour);
    m_Ctrl->Render();
}

// Loads a model, puts it on the grid under the mouse if the mouse points at the grid, and adds it
// to the scene and to m_SceneModels. Null is returned, and nothing added, for an empty name, a
// failed load or a file whose object is not a node.
tRefPtr<cTNode> cEffectAppMode::AddSceneModel(const cString& name)
{
    if (name.IsEmpty() || g_FileLoader == nullptr)
        return tRefPtr<cTNode>();
    tRefPtr<cTNode> node;
    try
    {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(name, 0);
        node = tRefPtr<cTNode>(dynamic_cast<cTNode*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        ReportEffectEditor(cString("cannot load the model ") + name + ": " + exception->GetText());
        // Exceptions are thrown as pointers here, so whoever catches one must delete it.
        delete exception;
    }
    if (!node)
        return node;
    if (GetEditorCtrl() != nullptr)
    {
        tVec3 point;
        if (m_Ctrl->PickPointOnGrid(point, m_Ctrl->GetMousePosition()))
        {
            if (m_Ctrl->m_SnapToGrid)
                m_Ctrl->SnapToGrid(point);
            // Only the position is replaced; rotation and scale stay as the file gave them.
            tMatrix4& local = node->GetLocalMatrixForWriting();
            local.m[12] = point.x;
            local.m[13] = point.y;
            local.m[14] = point.z;
            node->InvalidateTransforms();
        }
    }
    GetSceneList().AddRoot(node);
    m_SceneModels.push_back(node);
    return node;
}

void cEffectAppMode::DeleteSelectedModels()
{
    if (GetEditorCtrl() == nullptr)
        return;
    // A copy, because ClearSelection on the next line empties the control's own list. The copied
    // references also keep the nodes alive until they are out of the scene.
    const std::vector<tRefPtr<cTNode>> selected = m_Ctrl->GetSelection();
    m_Ctrl->ClearSelection();
    for (const tRefPtr<cTNode>& node : selected)
    {
        for (size_t i = 0; i < m_SceneModels.size(); ++i)
            if (m_SceneModels[i].Get() == node.Get())
            {
                // The last entry fills the gap, which avoids moving the rest; the order of
                // m_SceneModels is not kept.
                m_SceneModels[i] = m_SceneModels.back();
                m_SceneModels.pop_back();
                break;
            }
        GetSceneList().RemoveRoot(node);
    }
}

// Removes the user's models and keeps the editor's two lights. The selection is cleared first, so
// that the control does not hold on to nodes that are no longer in the scene.
void cEffectAppMode::ClearScene()
{
    if (GetEditorCtrl() != nullptr)
        m_Ctrl->ClearSelection();
    if (m_View)
    {
        // The roots are collected first and removed afterwards, because removing them while
        // walking GetRoots would change the list under the loop.
        std::vector<tRefPtr<cTNode>> users;
        for (const tNodeRef<cTNode>& root : m_View->scene.GetRoots())
            if (root.Get() != nullptr && !m_View->IsOwnNode(root.Get()))
                users.push_back(tRefPtr<cTNode>(root.Get()));
        for (const tRefPtr<cTNode>& node : users)
            m_View->scene.RemoveRoot(node);
    }
    m_SceneModels.clear();
}

// Writes the mode's properties, then the preview's, then one section per model with its name and
// matrix. False means that building or writing the file threw, and the reason has gone to the
// debug output.
bool cEffectAppMode::SaveEditorSettings()
{
    if (cEffectServer* server = cEffectServer::GetInstance())
        m_FileName = server->GetEffectFile();
    cEffectSystem* system = cEffectSystem::GetSystem();
    try
    {
        cInfFile file;
        cInfArchive archive;
        cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
        // This section must come first and the preview second, since ReadEditorSettings looks for
        // them at places 0 and 1.
        archive.WriteNamed(context, this, cString("EffectEditor"));
        if (system != nullptr && system->GetEffectPreview() != nullptr)
            archive.WriteNamed(context, system->GetEffectPreview(), cString("EffectPreview"));
        if (m_View)
            for (const tNodeRef<cTNode>& root : m_View->scene.GetRoots())
            {
                cTNode* node = root.Get();
                // The lights are made anew with each view, so saving them would add a second pair
                // as models on the next load.
                if (node == nullptr || m_View->IsOwnNode(node))
                    continue;
                cInfSection* section = file.GetRoot().AddSection(cString(kModelSection), &file);
                section->AddEntry(cString("Name"))->AddValue(node->GetName());
                float values[12];
                MatrixToSettingsValues(node->GetLocalMatrix(), values);
                cInfEntry* matrix = section->AddEntry(cString("Matrix"));
                for (float value : values)
                    matrix->AddValue(value);
            }
        // Whole or not at all, so that a failed write leaves the settings as they were.
        file.WriteFile(m_SettingsFileName);
    }
    catch (cException* failure)
    {
        ReportEffectEditor(cString("cannot write ") + m_SettingsFileName + ": " + failure->GetText());
        delete failure;
        return false;
    }
    return true;
}

void cEffectAppMode::LoadEditorSettings()
{
    if (!Platform::PathExists(m_SettingsFileName.GetText()))
        return;
    // Reading adds the saved models to the scene, so the present ones are removed first. If the
    // file then proves unreadable, the scene stays empty.
    ClearScene();
    try
    {
        cInfFile file(m_SettingsFileName);
        ReadEditorSettings(file);
    }
    catch (cException* failure)
    {
        ReportEffectEditor(cString("cannot read ") + m_SettingsFileName + ": " + failure->GetText());
        delete failure;
    }
    // False means that the settings named no file, so the name is taken from the effects the
    // server already has.
    if (!LoadNamedEffectFile())
        m_FileName = cEffectServer::GetInstance()->GetEffectFile();
}

// Loads the file in m_FileName. False is returned only for an empty name; a missing file gives
// true, because m_FileName has then already been set back to the server's own file.
bool cEffectAppMode::LoadNamedEffectFile()
{
    if (m_FileName.IsEmpty())
        return false;
    // Loading replaces every template: a name that reads nothing would leave the editor none at all.
    if (!Platform::PathExists(m_FileName.GetText()))
    {
        ReportEffectEditor(cString("no effect file ") + m_FileName + ": the effects stay as they are");
        m_FileName = cEffectServer::GetInstance()->GetEffectFile();
        return true;
    }
    cEffectServer::GetInstance()->LoadEffectFile(m_FileName);
    return true;
}

namespace
{
// "EffectEditor : cEffectAppMode" and the like: the part before the class.
bool HasObjectName(const cInfSection* section, const char* name)
{
    if (section == nullptr)
        return false;
    const std::string text = section->Name.GetText();
    // "EffectPreview : cSomething" gives "EffectPreview". Without the separator find returns npos,
    // and substr then takes the whole text.
    const size_t colon = text.find(" : ");
    return text.substr(0, colon) == name;
}
} // namespace

// Fills the mode and the preview in place from the first two sections and then adds a model for
// each model section. A missing or misnamed part is skipped and does not stop the rest.
void cEffectAppMode::ReadEditorSettings(cInfFile& file)
{
    cInfSection& root = file.GetRoot();
    cInfArchive archive;
    // A section that is not the one its place names is left alone: the defaults stay.
    if (cInfSection* editor = root.GetSection(0); HasObjectName(editor, "EffectEditor"))
    {
        cInfArchiveContext context{&archive, editor, cInfArchiveContext::kReading};
        archive.ReadObject(context, this);
    }
    cEffectSystem* system = cEffectSystem::GetSystem();
    // The name check matters here: settings saved without a preview have a model, or nothing, in
    // this place.
    if (cInfSection* preview = root.GetSection(1);
        HasObjectName(preview, "EffectPreview") && system != nullptr && system->GetEffectPreview() != nullptr)
    {
        cInfArchiveContext context{&archive, preview, cInfArchiveContext::kReading};
        archive.ReadObject(context, system->GetEffectPreview());
    }
    // Done once after both objects, because they share one archive and a reference may point to
    // something read later.
    archive.ResolveForwardReferences();
    archive.DeleteUnclaimedObjects();
    // Starts at 0 and goes by section name, so models are found whether or not a preview section
    // was written.
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        if (section == nullptr || section->Name != kModelSection)
            continue;
        cInfEntry* name = section->FindEntry(cString("Name"));
        if (name == nullptr || name->GetValueCount() < 1)
            continue;
        // This places the model under the mouse first; the saved matrix below replaces that
        // position. Without a usable matrix the model stays where it was put.
        tRefPtr<cTNode> node = AddSceneModel(name->GetValue(0).Text);
        if (!node)
            continue;
        if (cInfEntry* matrix = section->FindEntry(cString("Matrix")))
        {
            float values[12] = {};
            const int32_t count = matrix->GetValueCount();
            for (int32_t v = 0; v < 12 && v < count; ++v)
            {
                // A value that is not a number makes the entry unreadable.
                const cInfValue& value = matrix->GetValue(v);
                // NAN makes MatrixFromSettingsValues refuse the whole matrix, where a 0 would pass
                // as a real value and misplace the model.
                values[v] = value.IsNumber != 0 ? value.Number : NAN;
            }
            tMatrix4 local;
            // Receives the real count, so an entry with 9 values is refused even though the array
            // was padded with zeros.
            if (MatrixFromSettingsValues(values, count, local))
                node->SetLocalMatrix(local);
        }
    }
}
