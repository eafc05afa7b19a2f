// The key framer: the editor's curve window of one time-keyed value. Each component of the keys is a
// curve over time on a ruled graph; the left button adds and drags keys, the right one deletes, the
// fields take exact times, values and the visible windows. Every change is written back at once through
// ApplyToTarget. A modeless dialog on template kKeyFramerDialogId; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Libs/Editor/Controls/ControlLayout.h"
#include "Libs/Editor/Controls/FloatEdit.h"
#include "Libs/Editor/Controls/KeyChannel.h"
#include "Libs/Editor/Controls/PlotPainter.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Dialogs.h"

class cGlyphRasterizer;
class cObject;
class cProperty;

constexpr int32_t kKeyFramerDialogId = 22102;
constexpr const char* kKeyFramerGraphClass = "CKeyFramer::CKeyFramer";
constexpr uintptr_t kKeyFramerTimer = 35;
constexpr uint32_t kKeyFramerTimerPeriodMs = 30;

enum eKeyFramerControl : int32_t
{
    kKeyFramerGroup = 21001,
    kKeyFramerLabel0 = 21002, // to 21005
    kKeyFramerClose = 21006,
    kKeyFramerComponent0 = 21007, // to 21010
    kKeyFramerKeyTime = 21011,
    kKeyFramerTimeLabel = 21012,
    kKeyFramerLeft = 21013,
    kKeyFramerRight = 21014,
    kKeyFramerGraph = 21015,
    kKeyFramerViewStart = 21016,
    kKeyFramerViewEnd = 21017,
    kKeyFramerViewTop = 21018,
    kKeyFramerViewBottom = 21019,
    kKeyFramerLock = 21020,
    kKeyFramerKeyScale = 21021,
    kKeyFramerPin = 21022,
    kKeyFramerComponentLock0 = 21023, // to 21026
};

// The dialog's layout in dialog units.
Platform::DialogTemplate MakeKeyFramerDialogTemplate();

class CKeyFramer;

// The graph: hands its mouse to the framer.
class CKeyFramerCanvas : public Platform::CanvasControl
{
public:
    CKeyFramerCanvas(CKeyFramer& owner, cGlyphRasterizer* glyphs) : CanvasControl(glyphs), m_Owner(owner) {}
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    CKeyFramer& m_Owner;
};

class CKeyFramer : public Platform::DialogWindow
{
public:
    enum : int32_t
    {
        PLACE = 1,
        MOVE = 2,
    };
    enum : int32_t
    {
        kAxisFree = 0,
        kAxisUndecided = 1,
        kAxisTimeOnly = 2,
        kAxisValueOnly = 3,
    };

    explicit CKeyFramer(cGlyphRasterizer* glyphs = nullptr);
    ~CKeyFramer() override;

    // The window on its template (registered with the program's resources when missing), its controls
    // bound and timer 35 started. False when the desktop refuses a window.
    bool Create(Platform::WindowId parent);
    void SetChannel(std::unique_ptr<CKeyChannel> channel);
    CKeyChannel* GetChannel() const { return m_Channel.get(); }

    virtual void ApplyToTarget() {}
    virtual float GetCurrentTime() const { return 0.0f; }

    // The graph's handlers, points in its client coordinates.
    void OnGraphLButtonDown(Platform::UiPoint point);
    void OnGraphLButtonUp();
    void OnGraphMouseMove(Platform::UiPoint point);
    void OnGraphMButtonUp();
    void OnGraphRButtonUp(Platform::UiPoint point);
    void PaintGraph();

    // (t, v) of a graph pixel; false when the plot area has no size.
    bool PixelToData(Platform::UiPoint point, bool limit, float& time, float& value);
    // The key under (t, v), -1 for none.
    int32_t HitKey(float time, float value) const;
    void UpdateKeyFields();

    int32_t GetMouseState() const { return m_MouseState; }
    int32_t GetAxisLock() const { return m_AxisLock; }
    int32_t GetSelectedKey() const { return m_SelectedKey; }
    int32_t GetActiveComponent() const { return m_ActiveComponent; }
    int32_t GetComponentMode() const { return m_ComponentMode; }
    bool IsHitCursorShown() const { return m_HitCursor; }
    CKeyFramerCanvas& GetGraph() { return m_Graph; }
    CPlotPainter& GetPainter() { return m_Painter; }
    CFloatEdit& GetField(int32_t id);
    Platform::ButtonControl& GetButton(int32_t id);
    Platform::StaticControl& GetLabel(int32_t component) { return m_Labels[size_t(component & 3)]; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    bool BindGraph();
    void PlaceInTheMiddle();
    void OnInitDialog();
    void OnFieldCommitted(int32_t id);
    void OnViewChanged(int32_t id, float typed);
    void OnButton(int32_t id);
    void OnWheel(int32_t delta);
    void OnSize();
    void DrawGraph();
    void SetViewRanges();
    void SortSelectedKey();
    bool ComponentLocked(int32_t component);
    void EnableField(CFloatEdit& field, bool enable);
    void Hide();

    std::array<Platform::ButtonControl, 4> m_ComponentLocks; // components 0 to 3
    Platform::ButtonControl m_Pin;
    Platform::ButtonControl m_KeyScale;
    CFloatEdit m_KeyTime;
    Platform::ButtonControl m_LockButton;
    CFloatEdit m_ViewBottom;
    CFloatEdit m_ViewTop;
    CFloatEdit m_ViewStart;
    CFloatEdit m_ViewEnd;
    std::array<CFloatEdit, 4> m_Components; // components 0 to 3
    Platform::ButtonControl m_Right;
    Platform::ButtonControl m_Left;
    Platform::ButtonControl m_Close;
    std::array<Platform::StaticControl, 4> m_Labels; // components 0 to 3
    std::unique_ptr<CKeyChannel> m_Channel;
    Platform::UiRect m_ClientRect;
    Platform::UiRect m_FirstClientRect;
    int32_t m_ComponentMode = 1;
    int32_t m_MouseState = PLACE;
    int32_t m_AxisLock = kAxisFree;
    float m_AnchorTime = 0.0f;
    float m_AnchorValue = 0.0f;
    int32_t m_SelectedKey = -1;
    int32_t m_ActiveComponent = -1;
    bool m_HitCursor = false;
    CKeyFramerCanvas m_Graph;
    CPlotPainter m_Painter;
    CControlLayout m_Layout;
};

// The framer bound to one reflected keyed property of one object.
class CPropertyKeyFramer : public CKeyFramer
{
public:
    using CKeyFramer::CKeyFramer;
    void Bind(cObject* object, const cProperty* property, void* grid);
    void Unbind();
    cObject* GetObject() const { return m_Object; }

    void ApplyToTarget() override;
    float GetCurrentTime() const override;

private:
    cObject* m_Object = nullptr;
    const cProperty* m_Property = nullptr;
    void* m_Grid = nullptr;
};
