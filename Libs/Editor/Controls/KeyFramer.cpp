/*
 * Runs the keyframe editor window on one owned channel. Bind builds the channel and SetChannel
 * repairs its windows and fills the fields; graph mouse messages, committed fields and buttons
 * then change keys, the selection or the view. Changed keys go out through ApplyToTarget, which
 * CPropertyKeyFramer answers by writing the whole channel back, and UpdateKeyFields and PaintGraph
 * show the result. m_SelectedKey is an index into the track, -1 for none, so code that inserts,
 * removes or reorders keys must correct it. Handlers must expect m_Channel to be null, as it is
 * after Hide.
 */
#include "Libs/Editor/Controls/KeyFramer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/Resources.h"

using Platform::UiPoint;
using Platform::UiRect;

namespace
{
// The smallest width of the visible time and value windows. PixelToData divides by those widths.
constexpr float kKeyFramerMinWindow = 1.0f;
// About 0.018 of the visible window on either side of the pointer: with 100 units visible, a key
// is hit within 1.8 at the first window size.
constexpr float kKeyFramerHitFraction = 0.1f * 0.18181818f;

Platform::DialogControlTemplate KeyFramerControl(const char* className, const char* text, int32_t id, int32_t x,
                                                 int32_t y, int32_t w, int32_t h)
{
    Platform::DialogControlTemplate control;
    control.className = className;
    control.text = text;
    control.id = id;
    // The rectangle holds edges, not sizes: x 329, y 11, w 50, h 14 becomes 329, 11, 379, 25.
    control.rect = {x, y, x + w, y + h};
    control.style = Platform::kStyleVisible;
    return control;
}

float KeyFramerClamp(float value, float low, float high)
{
    // Written so a reversed range gives its low end, as the fields do.
    if (value <= low)
        value = low;
    // Tested last, so this bound wins: with low 5 and high 3 every number ends at 3.
    if (value >= high)
        value = high;
    return value;
}

float KeyFramerFinite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

Platform::DialogTemplate MakeKeyFramerDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu |
                   Platform::kStyleThickFrame | Platform::kStyleVisible;
    dialog.rect = {0, 0, 394, 223};
    dialog.caption = "Keyframe Editor";
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    auto& c = dialog.controls;
    c.push_back(KeyFramerControl("Button", "Close", kKeyFramerClose, 329, 11, 50, 14));
    c.push_back(KeyFramerControl("Button", "Static", kKeyFramerGroup, 255, 1, 135, 220));
    c.push_back(KeyFramerControl("Edit", "", kKeyFramerKeyTime, 288, 59, 40, 12));
    const int32_t rows[4] = {77, 94, 111, 128};
    const int32_t labelRows[4] = {79, 96, 113, 129};
    const int32_t lockRows[4] = {78, 95, 112, 129};
    // Component ids run on from the first one, and so do those of the labels and locks. Index i
    // therefore reaches the same component in all three groups, which GetField and GetButton count
    // on.
    for (int32_t i = 0; i < 4; ++i)
        c.push_back(KeyFramerControl("Edit", "", kKeyFramerComponent0 + i, 288, rows[i], 40, 12));
    for (int32_t i = 0; i < 4; ++i)
        c.push_back(KeyFramerControl("Static", "", kKeyFramerLabel0 + i, 265, labelRows[i], 20, 8));
    c.push_back(KeyFramerControl("Static", "Time:", kKeyFramerTimeLabel, 264, 60, 18, 8));
    c.push_back(KeyFramerControl("Button", "Left", kKeyFramerLeft, 314, 37, 28, 14));
    c.push_back(KeyFramerControl("Button", "Right", kKeyFramerRight, 352, 37, 27, 14));
    // This entry gives the graph its place and size; BindGraph destroys the window made from it
    // and puts the canvas there.
    c.push_back(KeyFramerControl(kKeyFramerGraphClass, "KeyFramer", kKeyFramerGraph, 3, 4, 245, 216));
    c.push_back(KeyFramerControl("Edit", "", kKeyFramerViewStart, 260, 202, 40, 14));
    c.push_back(KeyFramerControl("Edit", "", kKeyFramerViewEnd, 304, 202, 40, 14));
    c.push_back(KeyFramerControl("Edit", "", kKeyFramerViewTop, 260, 161, 40, 14));
    c.push_back(KeyFramerControl("Edit", "", kKeyFramerViewBottom, 260, 177, 40, 14));
    c.push_back(KeyFramerControl("Button", "Lock", kKeyFramerLock, 261, 37, 42, 13));
    c.push_back(KeyFramerControl("Button", "Key Scale", kKeyFramerKeyScale, 305, 162, 48, 10));
    c.push_back(KeyFramerControl("Button", "", kKeyFramerPin, 375, 207, 13, 12));
    for (int32_t i = 0; i < 4; ++i)
        c.push_back(KeyFramerControl("Button", "Lock", kKeyFramerComponentLock0 + i, 332, lockRows[i], 32, 10));
    return dialog;
}

intptr_t CKeyFramerCanvas::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Signed halves, because the captured mouse can be left of or above the graph, where
    // coordinates are negative.
    const UiPoint point{Platform::LowSigned(lParam), Platform::HighSigned(lParam)};
    switch (message)
    {
    case Platform::kMessageLButtonDown: m_Owner.OnGraphLButtonDown(point); return 0;
    case Platform::kMessageLButtonUp: m_Owner.OnGraphLButtonUp(); return 0;
    case Platform::kMessageMouseMove: m_Owner.OnGraphMouseMove(point); return 0;
    case Platform::kMessageMButtonUp: m_Owner.OnGraphMButtonUp(); return 0;
    case Platform::kMessageRButtonUp: m_Owner.OnGraphRButtonUp(point); return 0;
    default: return CanvasControl::WindowProc(message, wParam, lParam);
    }
}

CKeyFramer::CKeyFramer(cGlyphRasterizer* glyphs) : m_Graph(*this, glyphs)
{
    m_Painter.SetBuffered(true);
    m_Layout.AddControl(kKeyFramerGraph, LAYOUT_STRETCH_XY);
    // The graph is left out because CControlLayout keeps a second rule for the same control, and
    // it already has its stretching rule.
    for (int32_t id = kKeyFramerGroup; id <= kKeyFramerComponentLock0 + 3; ++id)
        if (id != kKeyFramerGraph)
            m_Layout.AddControl(id, LAYOUT_RIGHT);
}

CKeyFramer::~CKeyFramer()
{
    // While every member still stands: the controls' last messages come back here.
    if (GetHandle() != Platform::kNoWindow)
        DestroyWindow();
}

bool CKeyFramer::Create(Platform::WindowId parent)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // The template is added once; later framers find it under its id.
    if (resources.FindDialog(kKeyFramerDialogId) == nullptr)
        resources.AddDialog(kKeyFramerDialogId, MakeKeyFramerDialogTemplate());
    const Platform::DialogTemplate* dialog = resources.FindDialog(kKeyFramerDialogId);
    if (dialog == nullptr || !CreateDialog(*dialog, parent, kKeyFramerDialogId))
        return false;
    // Graph and controls have to be bound before OnInitDialog, which sets up the buttons and
    // fields and takes the first layout.
    if (!BindGraph() || !UpdateData(false))
        return false;
    PlaceInTheMiddle();
    OnInitDialog();
    return true;
}

void CKeyFramer::PlaceInTheMiddle()
{
    // The window starts in the middle of the screen.
    Platform::Desktop& desktop = Platform::GetDesktop();
    UiRect outer;
    GetWindowRect(outer);
    const int32_t width = outer.Width();
    const int32_t height = outer.Height();
    const int32_t screenWidth = desktop.GetSystemMetric(Platform::kMetricScreenWidth);
    const int32_t screenHeight = desktop.GetSystemMetric(Platform::kMetricScreenHeight);
    SetWindowPosition(Platform::kNoWindow, (screenWidth - width) / 2, (screenHeight - height) / 2, width, height,
                      Platform::kPlaceNoZOrder | Platform::kPlaceNoActivate);
}

bool CKeyFramer::BindGraph()
{
    // Registered at the window's making: a desktop put back as new has forgotten its classes.
    Platform::Desktop& desktop = Platform::GetDesktop();
    if (!desktop.IsWindowClassRegistered(kKeyFramerGraphClass))
        desktop.RegisterWindowClass(
            Platform::WindowClass{kKeyFramerGraphClass, Platform::kClassStyleDoubleClicks, nullptr});
    const Platform::WindowId plain = GetDialogItem(kKeyFramerGraph);
    if (plain == Platform::kNoWindow)
        return false;
    UiRect screen;
    desktop.GetWindowRect(plain, screen);
    // The window rectangle is in screen coordinates, while a child is created in its parent's
    // client coordinates.
    const UiPoint corner = desktop.ScreenToClient(GetHandle(), {screen.left, screen.top});
    Platform::WindowCreation creation;
    creation.className = kKeyFramerGraphClass;
    creation.text = "KeyFramer";
    creation.style = Platform::kStyleChild | Platform::kStyleVisible;
    creation.parent = GetHandle();
    creation.id = kKeyFramerGraph;
    creation.rect = {corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()};
    // Destroyed only after its rectangle has been read, and before the canvas is created with the
    // same id.
    desktop.DestroyWindow(plain);
    return m_Graph.Platform::WindowObject::Create(creation);
}

// Ties the dialog's controls to the members by id. The graph is missing from the list because
// BindGraph creates it itself.
void CKeyFramer::DoDataExchange(Platform::DataExchange& exchange)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        exchange.Control(kKeyFramerComponentLock0 + i, m_ComponentLocks[size_t(i)]);
        exchange.Control(kKeyFramerComponent0 + i, m_Components[size_t(i)]);
        exchange.Control(kKeyFramerLabel0 + i, m_Labels[size_t(i)]);
    }
    exchange.Control(kKeyFramerPin, m_Pin);
    exchange.Control(kKeyFramerKeyScale, m_KeyScale);
    exchange.Control(kKeyFramerKeyTime, m_KeyTime);
    exchange.Control(kKeyFramerLock, m_LockButton);
    exchange.Control(kKeyFramerViewBottom, m_ViewBottom);
    exchange.Control(kKeyFramerViewTop, m_ViewTop);
    exchange.Control(kKeyFramerViewStart, m_ViewStart);
    exchange.Control(kKeyFramerViewEnd, m_ViewEnd);
    exchange.Control(kKeyFramerRight, m_Right);
    exchange.Control(kKeyFramerLeft, m_Left);
    exchange.Control(kKeyFramerClose, m_Close);
}

void CKeyFramer::OnInitDialog()
{
    for (auto* button : {&m_ComponentLocks[0], &m_ComponentLocks[1], &m_ComponentLocks[2], &m_ComponentLocks[3], &m_Pin,
                         &m_KeyScale, &m_LockButton})
        button->SetKind(Platform::ButtonKind::Check);
    // The four ids named here lie among the fields but are none; GetField would answer them with a
    // component field.
    for (int32_t id = kKeyFramerComponent0; id <= kKeyFramerViewBottom; ++id)
        if (id != kKeyFramerTimeLabel && id != kKeyFramerLeft && id != kKeyFramerRight && id != kKeyFramerGraph)
            GetField(id).SetSelectAll(1);
    // The timer repaints the graph, so the line at the current time moves without any input.
    Platform::GetDesktop().SetWindowTimer(GetHandle(), kKeyFramerTimer, kKeyFramerTimerPeriodMs);
    // The first call records the reference sizes for the layout and for HitKey, so it must come
    // before the user resizes the window.
    OnSize();
    UpdateKeyFields();
}

// An id that is no field still gets a component field, the first or the last, so the array is not
// overrun. Callers that must tell the difference test the id themselves, as OnFieldCommitted does.
CFloatEdit& CKeyFramer::GetField(int32_t id)
{
    switch (id)
    {
    case kKeyFramerKeyTime: return m_KeyTime;
    case kKeyFramerViewStart: return m_ViewStart;
    case kKeyFramerViewEnd: return m_ViewEnd;
    case kKeyFramerViewTop: return m_ViewTop;
    case kKeyFramerViewBottom: return m_ViewBottom;
    default: return m_Components[size_t(std::clamp(id - kKeyFramerComponent0, 0, 3))];
    }
}

Platform::ButtonControl& CKeyFramer::GetButton(int32_t id)
{
    switch (id)
    {
    case kKeyFramerPin: return m_Pin;
    case kKeyFramerKeyScale: return m_KeyScale;
    case kKeyFramerLock: return m_LockButton;
    case kKeyFramerLeft: return m_Left;
    case kKeyFramerRight: return m_Right;
    case kKeyFramerClose: return m_Close;
    default: return m_ComponentLocks[size_t(std::clamp(id - kKeyFramerComponentLock0, 0, 3))];
    }
}

// Takes the channel over and starts afresh: any drag is dropped, the first key is selected and the
// first component is active. Null empties the editor, and the edit handlers then find no channel
// to change.
void CKeyFramer::SetChannel(std::unique_ptr<CKeyChannel> channel)
{
    m_Channel = std::move(channel);
    // A channel without a track is dropped, so elsewhere a non-null m_Channel means there is a
    // track.
    if (m_Channel && !m_Channel->track)
        m_Channel.reset();
    m_MouseState = PLACE;
    m_AxisLock = kAxisFree;
    // Mode 0, with Lock checked, drags the unlocked components together by their mean; mode 1
    // drags only the active one. OnButton switches between them.
    m_ComponentMode = m_LockButton.GetCheck() == 1 ? 0 : 1;
    m_SelectedKey = m_Channel && m_Channel->track->GetCount() > 0 ? 0 : -1;
    m_ActiveComponent = 0;
    m_Painter.SetDecimals(2, 2);
    if (!m_Channel)
    {
        UpdateKeyFields();
        return;
    }
    CKeyChannel& ch = *m_Channel;
    // A file may hold windows of no width, reversed or not numbers: every division below needs a window
    // at least 1.0 wide, so such a window is widened before anything divides by it.
    ch.timeMin = KeyFramerFinite(ch.timeMin, 0.0f);
    ch.timeMax = KeyFramerFinite(ch.timeMax, ch.timeMin);
    ch.valueMin = KeyFramerFinite(ch.valueMin, 0.0f);
    ch.valueMax = KeyFramerFinite(ch.valueMax, ch.valueMin);
    ch.viewTimeStart = KeyFramerFinite(ch.viewTimeStart, ch.timeMin);
    ch.viewValueBottom = KeyFramerFinite(ch.viewValueBottom, ch.valueMin);
    // An end that is not finite counts as the start here, so its width is 0 and it is replaced:
    // start 10 gives end 11.
    if (!(KeyFramerFinite(ch.viewTimeEnd, ch.viewTimeStart) - ch.viewTimeStart >= kKeyFramerMinWindow))
        ch.viewTimeEnd = ch.viewTimeStart + kKeyFramerMinWindow;
    if (!(KeyFramerFinite(ch.viewValueTop, ch.viewValueBottom) - ch.viewValueBottom >= kKeyFramerMinWindow))
        ch.viewValueTop = ch.viewValueBottom + kKeyFramerMinWindow;

    // Values are set directly and shown by Refresh, not Commit, so loading sends no change message
    // and writes nothing back.
    m_ViewBottom.m_Value = ch.viewValueBottom;
    m_ViewTop.m_Value = ch.viewValueTop;
    m_ViewStart.m_Value = ch.viewTimeStart;
    m_ViewEnd.m_Value = ch.viewTimeEnd;
    for (CFloatEdit* field : {&m_ViewBottom, &m_ViewTop, &m_ViewStart, &m_ViewEnd})
        field->Refresh();
    // Comes after the widening above, since each range is derived from the opposite edge of the
    // window.
    SetViewRanges();
    m_KeyTime.SetRange(ch.timeMin, ch.timeMax, false);

    // A fresh key tells the number of components even when the track is empty.
    const std::unique_ptr<CKey> sample = ch.track->CreateKey();
    const int32_t count = sample->GetComponentCount();
    for (int32_t i = 0; i < 4; ++i)
    {
        // Fields past the component count keep their old range; UpdateKeyFields disables them.
        if (i < count)
        {
            m_Labels[size_t(i)].SetWindowText(std::string(ch.track->GetComponentName(i)) + ":");
            m_Components[size_t(i)].SetRange(ch.valueMin, ch.valueMax, false);
            m_Components[size_t(i)].SetDecimals(ch.track->GetDecimals());
        }
        else
            m_Labels[size_t(i)].SetWindowText("");
    }
    // Scaling starts switched off, so changing the view of a newly loaded property leaves its keys
    // alone until it is asked for.
    m_KeyScale.SetCheck(0);
    if (GetHandle() != Platform::kNoWindow)
        SetWindowPosition(m_Pin.GetCheck() == 1 ? Platform::kPlaceTopMost : Platform::kPlaceNoTopMost, 0, 0, 0, 0,
                          Platform::kPlaceNoMove | Platform::kPlaceNoSize | Platform::kPlaceNoActivate);
    UpdateKeyFields();
    PaintGraph();
}

// Needs a channel. Keeps the two edges of a window at least 1.0 apart: with 20 to 50 visible, the
// start may go up to 49 and the end down to 21.
void CKeyFramer::SetViewRanges()
{
    const CKeyChannel& ch = *m_Channel;
    m_ViewBottom.SetRange(ch.valueMin, ch.viewValueTop - kKeyFramerMinWindow, false);
    m_ViewTop.SetRange(ch.viewValueBottom + kKeyFramerMinWindow, ch.valueMax, false);
    m_ViewStart.SetRange(ch.timeMin, ch.viewTimeEnd - kKeyFramerMinWindow, false);
    m_ViewEnd.SetRange(ch.viewTimeStart + kKeyFramerMinWindow, ch.timeMax, false);
}

bool CKeyFramer::PixelToData(UiPoint point, bool limit, float& time, float& value)
{
    if (!m_Channel)
        return false;
    UiRect client;
    m_Graph.GetClientRect(client);
    // The painter is given the graph's present size first, so the plot area is right here and for
    // OnGraphLButtonDown, which reads it after this call.
    m_Painter.SetRect(client);
    const UiRect& plot = m_Painter.GetPlotArea();
    const CKeyChannel& ch = *m_Channel;
    // A graph of no size has no data under any pixel.
    if (plot.right <= plot.left || plot.bottom <= plot.top)
        return false;
    const float timeWindow = ch.viewTimeEnd - ch.viewTimeStart;
    const float valueWindow = ch.viewValueTop - ch.viewValueBottom;
    // Pixels per unit, then units from the left edge: a plot 200 pixels wide showing 10 to 60 has
    // 4 pixels per unit, so 100 pixels in is 100 / 4 + 10 = 35.
    time = float(point.x - plot.left) / (float(plot.right - plot.left) / timeWindow) + ch.viewTimeStart;
    // Measured up from the bottom, because pixel rows grow downwards and values upwards.
    value = float(plot.bottom - point.y) / (float(plot.bottom - plot.top) / valueWindow) + ch.viewValueBottom;
    if (limit)
    {
        // A point outside the plot counts as the nearest edge of the view, which keeps a drag
        // beyond the graph usable.
        time = KeyFramerClamp(time, ch.viewTimeStart, ch.viewTimeEnd);
        value = KeyFramerClamp(value, ch.viewValueBottom, ch.viewValueTop);
    }
    return true;
}

// Tests only the key nearest in time and returns its index, or -1. Of two keys at the same time
// only the first can be hit.
int32_t CKeyFramer::HitKey(float time, float value) const
{
    if (!m_Channel)
        return -1;
    const CKeyChannel& ch = *m_Channel;
    const int32_t index = ch.track->FindNearestKeyIndex(time);
    const CKey* key = ch.track->GetAt(index);
    if (key == nullptr || m_ClientRect.Width() <= 0 || m_ClientRect.Height() <= 0)
        return -1;
    // Dividing by the growth since the first size keeps the reach about the same in pixels: when
    // the window is twice as wide, 1.8 units become 0.9.
    const float tolT = (ch.viewTimeEnd - ch.viewTimeStart) *
                       (float(m_FirstClientRect.Width()) / float(m_ClientRect.Width())) * kKeyFramerHitFraction;
    const float tolV = (ch.viewValueTop - ch.viewValueBottom) *
                       (float(m_FirstClientRect.Height()) / float(m_ClientRect.Height())) * kKeyFramerHitFraction;
    // With components locked together the pointer has to be near the mean, otherwise near the
    // active component.
    const float c =
        m_ComponentMode == 0 ? key->GetMean() : key->m_Components[size_t(std::clamp(m_ActiveComponent, 0, 3))];
    return std::fabs(key->m_Time - time) < tolT && std::fabs(c - value) < tolV ? index : -1;
}

// Grabs the key under the pointer, or adds one on empty ground and grabs that, so a press can
// place a key and drag it in one movement.
void CKeyFramer::OnGraphLButtonDown(UiPoint point)
{
    float t = 0.0f;
    float v = 0.0f;
    if (!m_Channel || !PixelToData(point, true, t, v))
        return;
    CKeyTrack& track = *m_Channel->track;
    if (HitKey(t, v) < 0)
    {
        const UiRect& plot = m_Painter.GetPlotArea();
        // The pixel itself is tested because t and v have already been limited to the view and
        // would look valid outside the plot.
        if (point.x < plot.left || point.x > plot.right || point.y < plot.top || point.y > plot.bottom)
            return;
        // A new key needs more than 1.0 of time to its nearest neighbour: with a key at 10, a
        // press at 11 adds nothing and one at 11.5 does.
        if (const CKey* nearest = track.FindNearestKey(t); nearest != nullptr && std::fabs(nearest->m_Time - t) <= 1.0f)
            return;
        // With no earlier key p is -1 and the new key goes to index 0, so the track stays in time
        // order.
        const int32_t p = track.LastKeyBefore(t);
        CKey* added = track.InsertKey(p + 1);
        added->m_Time = t;
        // Searched after the new key has its time; the strict comparison passes over that key and
        // finds its right neighbour. Index p still holds the left one, as the insertion was behind
        // it.
        const int32_t q = track.FirstKeyAfter(t);
        const CKey* before = track.GetAt(p);
        const CKey* after = track.GetAt(q);
        // Between two keys the components start at the neighbours' average, not at the pointer: 10
        // and 20 give 15. Before the first or after the last key they all take the pointer's
        // value.
        for (int32_t j = 0; j < 4; ++j)
            added->m_Components[j] =
                before != nullptr && after != nullptr ? (before->m_Components[j] + after->m_Components[j]) * 0.5f : v;
        ApplyToTarget();
        m_SelectedKey = track.FindNearestKeyIndex(t);
        UpdateKeyFields();
        PaintGraph();
    }
    m_SelectedKey = track.FindNearestKeyIndex(t);
    if (m_SelectedKey < 0)
        return;
    Platform::Desktop& desktop = Platform::GetDesktop();
    // Capture keeps the moves and the button release coming to the graph when the pointer leaves
    // it.
    desktop.SetCapture(m_Graph.GetHandle());
    m_MouseState = MOVE;
    m_AxisLock = kAxisFree;
    // The key state of left Ctrl at the grab, as the desktop holds it.
    if (desktop.IsKeyDown(Platform::kVirtualKeyControl))
    {
        // With Ctrl the key stays put until the pointer leaves this anchor; the first change
        // decides the axis for the rest of the drag.
        m_AxisLock = kAxisUndecided;
        m_AnchorTime = t;
        m_AnchorValue = v;
    }
}

void CKeyFramer::OnGraphLButtonUp()
{
    // A release without a grab, such as after a press outside the plot, writes nothing.
    if (m_MouseState != MOVE)
        return;
    m_MouseState = PLACE;
    Platform::GetDesktop().ReleaseCapture();
    // The moves change only the channel; the target gets the dragged key once, here.
    ApplyToTarget();
}

void CKeyFramer::OnGraphMouseMove(UiPoint point)
{
    float t = 0.0f;
    float v = 0.0f;
    if (!m_Channel || !PixelToData(point, true, t, v))
        return;
    CKeyChannel& ch = *m_Channel;
    if (m_AxisLock == kAxisUndecided)
    {
        // Time is tested first, so a diagonal first move locks the drag to time.
        if (t != m_AnchorTime)
            m_AxisLock = kAxisTimeOnly;
        else if (v != m_AnchorValue)
            m_AxisLock = kAxisValueOnly;
    }
    CKey* key = ch.track->GetAt(m_SelectedKey);
    if (m_MouseState == MOVE && m_AxisLock != kAxisUndecided && key != nullptr)
    {
        const CKey* previous = ch.track->GetAt(m_SelectedKey - 1);
        const CKey* next = ch.track->GetAt(m_SelectedKey + 1);
        // The neighbours' times bound the drag, which keeps the track sorted and m_SelectedKey
        // pointing at the same key. The first and last key are bounded by the view on their open
        // side. Equal times are allowed.
        const float lo = previous != nullptr ? previous->m_Time : ch.viewTimeStart;
        const float hi = next != nullptr ? next->m_Time : ch.viewTimeEnd;
        t = KeyFramerClamp(t, lo, hi);
        v = KeyFramerClamp(v, ch.viewValueBottom, ch.viewValueTop);
        if (m_AxisLock != kAxisValueOnly)
            key->m_Time = t;
        if (m_AxisLock != kAxisTimeOnly)
        {
            if (m_ComponentMode == 0)
            {
                // The unlocked components move by the same amount, which keeps their spacing: 10,
                // 20, 30 with the pointer at 25 have mean 20, so they become 15, 25, 35. Locked
                // components and the value limits can keep the mean short of the pointer.
                const float d = v - key->GetMean();
                for (int32_t j = 0; j < key->GetComponentCount(); ++j)
                    if (!ComponentLocked(j))
                        key->m_Components[j] = KeyFramerClamp(key->m_Components[j] + d, ch.valueMin, ch.valueMax);
            }
            else
                key->m_Components[std::clamp(m_ActiveComponent, 0, 3)] = v;
        }
        // Fields and graph follow the drag as it happens.
        UpdateKeyFields();
        PaintGraph();
        return;
    }
    // The graph's class cursor is the arrow; over a key it is the cross.
    m_HitCursor = m_MouseState != MOVE && HitKey(t, v) >= 0;
    Platform::Cursors& cursors = Platform::GetCursors();
    cursors.Set(m_HitCursor ? cursors.Cross() : cursors.Arrow());
}

// Steps the active component round, 0, 1, 2, 0 for a vector of three; it has no use in mode 0,
// where components move together. With no key selected it selects the first one instead.
void CKeyFramer::OnGraphMButtonUp()
{
    if (!m_Channel || m_ComponentMode != 1)
        return;
    const CKey* key = m_Channel->track->GetAt(m_SelectedKey);
    if (key == nullptr)
    {
        if (m_Channel->track->GetCount() > 0)
            m_SelectedKey = 0;
    }
    else
        m_ActiveComponent = m_ActiveComponent + 1 >= key->GetComponentCount() ? 0 : m_ActiveComponent + 1;
    PaintGraph();
}

void CKeyFramer::OnGraphRButtonUp(UiPoint point)
{
    float t = 0.0f;
    float v = 0.0f;
    // No key is removed during a drag, as the drag works on m_SelectedKey.
    if (!m_Channel || m_MouseState != PLACE || !PixelToData(point, true, t, v) || HitKey(t, v) < 0)
        return;
    const int32_t i = m_Channel->track->FindNearestKeyIndex(t);
    m_Channel->track->RemoveKey(i);
    // Later keys move down by one, so the selection follows its key: with 4 selected, removing 2
    // leaves 3. Removing the selected key leaves none selected.
    if (m_SelectedKey == i)
        m_SelectedKey = -1;
    else if (m_SelectedKey > i)
        --m_SelectedKey;
    ApplyToTarget();
    UpdateKeyFields();
    PaintGraph();
}

bool CKeyFramer::ComponentLocked(int32_t component)
{
    // The mask keeps the index within the four buttons.
    return m_ComponentLocks[size_t(component & 3)].GetCheck() == 1;
}

// Called when a field reports a changed value, which the field has already held to its range. A
// typed component is stored even if its lock is checked; the locks apply to dragging and scaling.
void CKeyFramer::OnFieldCommitted(int32_t id)
{
    const float typed = GetField(id).m_Value;
    CKey* key = m_Channel ? m_Channel->track->GetAt(m_SelectedKey) : nullptr;
    if (id >= kKeyFramerComponent0 && id <= kKeyFramerComponent0 + 3)
    {
        if (key != nullptr)
            key->m_Components[id - kKeyFramerComponent0] = typed;
    }
    else if (id == kKeyFramerKeyTime)
    {
        if (key != nullptr)
        {
            key->m_Time = typed;
            SortSelectedKey();
        }
    }
    else if (id >= kKeyFramerViewStart && id <= kKeyFramerViewBottom)
        OnViewChanged(id, typed);
    ApplyToTarget();
    PaintGraph();
}

// Needs a channel and a selected key, which OnFieldCommitted has checked.
void CKeyFramer::SortSelectedKey()
{
    // The curve and the drag limits need the keys in time order, so a typed time takes the key to its
    // place among the others; the selection goes with it.
    CKeyTrack& track = *m_Channel->track;
    const CKey* key = track.GetAt(m_SelectedKey);
    const CKey* previous = track.GetAt(m_SelectedKey - 1);
    const CKey* next = track.GetAt(m_SelectedKey + 1);
    // Equal times count as sorted, so a key typed onto its neighbour's time stays where it is.
    if ((previous == nullptr || previous->m_Time <= key->m_Time) && (next == nullptr || key->m_Time <= next->m_Time))
        return;
    const float time = key->m_Time;
    // Copied out first, because RemoveKey destroys the key.
    float components[4];
    std::memcpy(components, key->m_Components, sizeof components);
    track.RemoveKey(m_SelectedKey);
    int32_t place = 0;
    // Goes behind keys with the same time: among 0, 5, 5, 9 a time of 5 lands at index 3.
    while (place < track.GetCount() && track.GetAt(place)->m_Time <= time)
        ++place;
    CKey* moved = track.InsertKey(place);
    moved->m_Time = time;
    std::memcpy(moved->m_Components, components, sizeof components);
    m_SelectedKey = place;
    UpdateKeyFields();
}

// Moves one edge of the visible window. With Key Scale checked the keys move along, and that must
// happen before the new edge is stored, since the scaling needs the old one.
void CKeyFramer::OnViewChanged(int32_t id, float typed)
{
    if (!m_Channel)
        return;
    CKeyChannel& ch = *m_Channel;
    CKeyTrack& track = *ch.track;
    const bool scale = m_KeyScale.GetCheck() == 1;
    const auto eachKey = [&](auto&& change) {
        for (int32_t i = 0; i < track.GetCount(); ++i)
            change(*track.GetAt(i));
    };
    // Changes the components whose lock is off and holds the results inside the value limits.
    const auto eachUnlocked = [&](CKey& key, auto&& change) {
        for (int32_t j = 0; j < key.GetComponentCount(); ++j)
            if (!ComponentLocked(j))
                key.m_Components[j] = KeyFramerClamp(change(key.m_Components[j]), ch.valueMin, ch.valueMax);
    };
    // [old, end] onto [new, end]: a start moved to the right draws the keys after it.
    const auto follow = [](float x, float oldStart, float newStart, float end) {
        // The end stays fixed and the rest is squeezed or stretched: a start moved from 0 to 20
        // with end 100 takes 50 to 50 * 80 / 100 + 20 = 60. An empty span leaves x as it is and
        // avoids dividing by zero.
        return end != oldStart ? (x - oldStart) * (end - newStart) / (end - oldStart) + newStart : x;
    };
    switch (id)
    {
    case kKeyFramerViewEnd:
        // An old end of 0 gives no factor, so the keys then keep their times.
        if (scale && ch.viewTimeEnd != 0.0f)
        {
            // Times scale about zero, not about the start of the view: an end changed from 100 to
            // 50 takes a key at 40 to 20.
            const float factor = typed / ch.viewTimeEnd;
            eachKey([&](CKey& key) { key.m_Time = KeyFramerClamp(key.m_Time * factor, ch.timeMin, ch.timeMax); });
            UpdateKeyFields();
        }
        // Stored before the start field is committed below: that commit can send this window a
        // change message for the start, which comes back through here and reads the new end.
        ch.viewTimeEnd = typed;
        m_ViewStart.SetRange(ch.timeMin, ch.viewTimeEnd - kKeyFramerMinWindow, true);
        break;
    case kKeyFramerViewTop:
        if (scale && ch.viewValueTop != 0.0f)
        {
            // Values scale about zero in the same way, with locked components left out.
            const float factor = typed / ch.viewValueTop;
            eachKey([&](CKey& key) { eachUnlocked(key, [&](float c) { return c * factor; }); });
            UpdateKeyFields();
        }
        ch.viewValueTop = typed;
        m_ViewBottom.SetRange(ch.valueMin, ch.viewValueTop - kKeyFramerMinWindow, true);
        break;
    case kKeyFramerViewStart:
        if (scale)
        {
            const float old = ch.viewTimeStart;
            eachKey([&](CKey& key) {
                key.m_Time = KeyFramerClamp(follow(key.m_Time, old, typed, ch.viewTimeEnd), ch.timeMin, ch.timeMax);
            });
            // The selected key may have moved, so its fields are shown again.
            UpdateKeyFields();
        }
        ch.viewTimeStart = typed;
        m_ViewEnd.SetRange(ch.viewTimeStart + kKeyFramerMinWindow, ch.timeMax, true);
        break;
    case kKeyFramerViewBottom:
        if (scale)
        {
            const float old = ch.viewValueBottom;
            // The top of the view stays fixed while the unlocked components follow the bottom.
            eachKey(
                [&](CKey& key) { eachUnlocked(key, [&](float c) { return follow(c, old, typed, ch.viewValueTop); }); });
            UpdateKeyFields();
        }
        ch.viewValueBottom = typed;
        m_ViewTop.SetRange(ch.viewValueBottom + kKeyFramerMinWindow, ch.valueMax, true);
        break;
    default: break;
    }
}

void CKeyFramer::OnButton(int32_t id)
{
    const int32_t count = m_Channel ? m_Channel->track->GetCount() : 0;
    switch (id)
    {
    case kKeyFramerLeft:
        // With nothing selected, at -1, Left does nothing, while Right goes to the first key if
        // there is one.
        if (m_SelectedKey > 0)
            --m_SelectedKey;
        UpdateKeyFields();
        PaintGraph();
        break;
    case kKeyFramerRight:
        if (m_SelectedKey + 1 < count)
            ++m_SelectedKey;
        UpdateKeyFields();
        PaintGraph();
        break;
    case kKeyFramerLock:
        m_ComponentMode = m_ComponentMode == 0 ? 1 : 0;
        PaintGraph();
        break;
    case kKeyFramerPin:
        // Only the stacking changes; the zero position and size are ignored because of the no-move
        // and no-size flags.
        SetWindowPosition(m_Pin.GetCheck() == 1 ? Platform::kPlaceTopMost : Platform::kPlaceNoTopMost, 0, 0, 0, 0,
                          Platform::kPlaceNoMove | Platform::kPlaceNoSize | Platform::kPlaceNoActivate);
        break;
    case kKeyFramerClose: Hide(); break;
    default: break;
    }
}

// Hides the window and keeps it for the next channel. The timer goes on, but PaintGraph returns at
// once without a channel.
void CKeyFramer::Hide()
{
    ShowWindow(Platform::kShowHide);
    m_Channel.reset();
    m_SelectedKey = -1;
    m_MouseState = PLACE;
}

void CKeyFramer::OnWheel(int32_t delta)
{
    if (!m_Channel)
        return;
    // One wheel notch is 120. The division drops a remainder, so 240 moves two keys and 60 none;
    // positive steps go to later keys, negative to earlier ones, and both stop at the ends of the
    // track.
    const int32_t steps = delta / 120;
    for (int32_t i = 0; i < steps && m_SelectedKey + 1 < m_Channel->track->GetCount(); ++i)
        ++m_SelectedKey;
    for (int32_t i = 0; i > steps && m_SelectedKey > 0; --i)
        --m_SelectedKey;
    UpdateKeyFields();
    PaintGraph();
}

void CKeyFramer::OnSize()
{
    GetClientRect(m_ClientRect);
    // Taken once, at the first size that is not empty; HitKey measures the window's growth against
    // it.
    if (m_FirstClientRect.Width() <= 0 && m_FirstClientRect.Height() <= 0)
        m_FirstClientRect = m_ClientRect;
    m_Layout.Layout(GetHandle());
}

void CKeyFramer::EnableField(CFloatEdit& field, bool enable)
{
    if (field.GetHandle() == Platform::kNoWindow)
        return;
    // Only the disabled bit is touched; the other style bits stay as they were.
    const uint32_t style = field.GetStyle();
    field.SetStyle(enable ? style & ~Platform::kStyleDisabled : style | Platform::kStyleDisabled);
}

// Copies the selected key into the fields with Refresh, which sends no message, so it can be
// called from a field's own change handler without looping. With no key the fields are disabled
// and keep their last text.
void CKeyFramer::UpdateKeyFields()
{
    const CKey* key = m_Channel ? m_Channel->track->GetAt(m_SelectedKey) : nullptr;
    EnableField(m_KeyTime, key != nullptr);
    if (key != nullptr)
    {
        m_KeyTime.m_Value = key->m_Time;
        m_KeyTime.Refresh();
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        const bool shown = key != nullptr && i < key->GetComponentCount();
        EnableField(m_Components[size_t(i)], shown);
        if (shown)
        {
            m_Components[size_t(i)].m_Value = key->m_Components[i];
            m_Components[size_t(i)].Refresh();
        }
    }
}

void CKeyFramer::PaintGraph()
{
    // These checks let the timer and the edit handlers call this at any moment, before the graph
    // exists or with nothing loaded.
    if (!m_Channel || m_Graph.GetHandle() == Platform::kNoWindow)
        return;
    UiRect client;
    m_Graph.GetClientRect(client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    m_Painter.SetRect(client);
    m_Painter.BeginDraw(m_Graph.GetCanvas());
    DrawGraph();
    m_Painter.EndDraw(m_Graph.GetCanvas());
}

// Needs a channel, which PaintGraph has checked. Curves go first, so the markers and the time line
// lie on top.
void CKeyFramer::DrawGraph()
{
    const CKeyChannel& ch = *m_Channel;
    const CKeyTrack& track = *ch.track;
    m_Painter.SetRanges(ch.viewTimeStart, ch.viewValueBottom, ch.viewTimeEnd, ch.viewValueTop);
    m_Painter.DrawGrid();
    m_Painter.DrawFrame(Platform::ColourRef(255), 1);
    m_Painter.DrawAxes();
    const std::unique_ptr<CKey> sample = track.CreateKey();
    const int32_t components = sample->GetComponentCount();
    std::vector<tKeyPoint> points;
    // A curve needs at least two keys; a single key shows only its marker.
    if (track.GetCount() >= 2)
        for (int32_t j = 0; j < components; ++j)
        {
            points.clear();
            // Curves and markers are given as offsets from the view's start and bottom: with the
            // view starting at 20, a key at 30 is drawn at 10.
            for (int32_t i = 0; i < track.GetCount(); ++i)
                points.push_back(
                    {track.GetAt(i)->m_Time - ch.viewTimeStart, track.GetAt(i)->m_Components[j] - ch.viewValueBottom});
            m_Painter.DrawCurve(points, 0.0, double(ch.viewTimeEnd - ch.viewTimeStart), track.GetComponentColor(j));
        }
    for (int32_t i = 0; i < track.GetCount(); ++i)
    {
        const CKey& key = *track.GetAt(i);
        const double x = key.m_Time - ch.viewTimeStart;
        // Mode 1 marks only the active component, with the selected key drawn differently. Mode 0
        // marks every component and adds a marker at the selected key's mean, the value that
        // HitKey tests and a drag moves.
        if (m_ComponentMode == 1)
        {
            const int32_t j = std::clamp(m_ActiveComponent, 0, components - 1);
            const bool selected = i == m_SelectedKey;
            m_Painter.DrawMarker(x, key.m_Components[j] - ch.viewValueBottom, track.GetComponentColor(j),
                                 selected ? 5 : 3, selected ? 6 : 10);
            continue;
        }
        for (int32_t j = 0; j < components; ++j)
            m_Painter.DrawMarker(x, key.m_Components[j] - ch.viewValueBottom, track.GetComponentColor(j), 3, 10);
        if (i == m_SelectedKey)
            m_Painter.DrawMarker(x, key.GetMean() - ch.viewValueBottom, 0, 5, 9);
    }
    const float now = GetCurrentTime();
    // The line is left out while the current time is outside the view.
    if (ch.viewTimeStart <= now && now <= ch.viewTimeEnd)
        m_Painter.DrawVerticalLine(now - ch.viewTimeStart, 0);
}

intptr_t CKeyFramer::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    // The field's id is in the high 16 bits, as CFloatEdit::Commit packs it.
    case kFloatEditChanged: OnFieldCommitted(int32_t(wParam >> 16)); return 1;
    case Platform::kMessageCommand:
        // Here the order is the other way round: the notification is in the high word and the
        // button's id in the low word.
        if (Platform::HighWord(wParam) == uint32_t(Platform::kButtonClicked))
            OnButton(int32_t(Platform::LowWord(wParam)));
        return 0;
    case Platform::kMessageTimer:
        if (wParam == kKeyFramerTimer)
            PaintGraph();
        return 0;
    // The cast restores the sign: 0xFF88 is -120, one notch back.
    case Platform::kMessageMouseWheel: OnWheel(int16_t(Platform::HighWord(wParam))); return 0;
    case Platform::kMessageSize:
        DialogWindow::WindowProc(message, wParam, lParam);
        // A size message that arrives before BindGraph has made the graph is not laid out;
        // OnInitDialog does the first layout.
        if (m_Graph.GetHandle() != Platform::kNoWindow)
        {
            OnSize();
            PaintGraph();
        }
        return 0;
    case Platform::kMessageClose: Hide(); return 0;
    case Platform::kMessageDestroy:
        // The timer ends before the window does, and without a channel any later message finds
        // nothing to edit or paint.
        Platform::GetDesktop().KillWindowTimer(GetHandle(), kKeyFramerTimer);
        m_Channel.reset();
        break;
    default: break;
    }
    return DialogWindow::WindowProc(message, wParam, lParam);
}

// The pointers are stored before SetChannel, whose painting asks GetCurrentTime about the new
// object. They are not owned, and the timer's repaints read through them, so the object and
// property must outlive the binding or be released with Unbind first.
void CPropertyKeyFramer::Bind(cObject* object, const cProperty* property, void* grid)
{
    m_Object = object;
    m_Property = property;
    m_Grid = grid;
    SetChannel(object != nullptr && property != nullptr ? BuildChannel(object, *property) : nullptr);
}

// The channel stays loaded, so the window still shows the keys, but edits no longer reach an
// object and the current time reads 0.
void CPropertyKeyFramer::Unbind()
{
    m_Object = nullptr;
    m_Property = nullptr;
}

// The whole channel is written, not just the changed key. Without a binding the edit stays in the
// channel.
void CPropertyKeyFramer::ApplyToTarget()
{
    if (GetChannel() != nullptr && m_Object != nullptr && m_Property != nullptr)
        WriteBack(*GetChannel(), m_Object, *m_Property);
}

float CPropertyKeyFramer::GetCurrentTime() const
{
    // Looked up again at each call, so the line follows the value's present CurrentTime.
    const cKeyedValue* value =
        m_Object != nullptr && m_Property != nullptr ? KeyChannelValueOf(m_Object, *m_Property) : nullptr;
    return value != nullptr ? value->CurrentTime : 0.0f;
}
