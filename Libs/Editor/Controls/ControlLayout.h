// Layout rules of resizable editor windows: a short text per child control, such as
// "L=X+NX,R=X+XLEN+NX", says how its left, right, top and bottom edges follow the window's size.
// CControlLayout keeps each control's first rectangle and the window's first size and lays out from
// them on every size message; ApplyLayout moves controls from where they stand by the change since the
// last size message. Both read their texts with one evaluator. Main thread only (window messages).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/WindowTypes.h"

// The shared rule texts.
extern const char* const LAYOUT_RIGHT_VCENTRE;
extern const char* const LAYOUT_HCENTRE_BOTTOM;
extern const char* const LAYOUT_RIGHT;
extern const char* const LAYOUT_BOTTOM;
extern const char* const LAYOUT_BOTTOM_RIGHT;
extern const char* const LAYOUT_BOTTOM_STRETCH_X;
extern const char* const LAYOUT_STRETCH_X;
extern const char* const LAYOUT_RIGHT_STRETCH_Y;
extern const char* const LAYOUT_STRETCH_XY;
extern const char* const LAYOUT_STRETCH_X_BOTTOM;

// What a laid-out window offers: its rectangles, its controls by identifier, their moves and its repaint.
// The desktop's windows have it below; a dialog class can answer it itself.
class ILayoutWindow
{
public:
    virtual ~ILayoutWindow() = default;
    // Screen coordinates of the whole window.
    virtual bool GetOuterRect(Platform::UiRect& rect) const = 0;
    // Left and top 0.
    virtual bool GetClientRect(Platform::UiRect& rect) const = 0;
    // The control's rectangle in the window's client coordinates; false when the window has no such control.
    virtual bool GetControlRect(int32_t id, Platform::UiRect& rect) const = 0;
    virtual void MoveControl(int32_t id, const Platform::UiRect& rect, bool repaint) = 0;
    virtual void Invalidate(bool erase) = 0;
};

// A window of the desktop. The desktop draws every window whole each frame, so a repaint asks nothing more.
class cDesktopLayoutWindow : public ILayoutWindow
{
public:
    explicit cDesktopLayoutWindow(Platform::WindowId window) : m_Window(window) {}
    bool GetOuterRect(Platform::UiRect& rect) const override;
    bool GetClientRect(Platform::UiRect& rect) const override;
    bool GetControlRect(int32_t id, Platform::UiRect& rect) const override;
    void MoveControl(int32_t id, const Platform::UiRect& rect, bool repaint) override;
    void Invalidate(bool) override {}

private:
    Platform::WindowId m_Window;
};

// The values a rule text reads, in pixels.
struct tLayoutTerms
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t xlen = 0;
    int32_t ylen = 0;
    int32_t nx = 0;
    int32_t ny = 0;
    int32_t centx = 0;
    int32_t centy = 0;
};

// One value, strictly left to right in wrapping 32-bit arithmetic; a division by 0 keeps the running value.
int32_t EvaluateLayoutValue(std::string_view value, const tLayoutTerms& terms);
// The text's assignments, in order, each to its edge; others change nothing.
void ApplyLayoutText(std::string_view text, const tLayoutTerms& terms, Platform::UiRect& rect);
// Half the change, or the change itself when the half is 0 (so a change of 1 still moves).
int32_t HalfLayoutChange(int32_t change);

struct LayoutRule
{
    int32_t controlId = 0;
    std::string expression;
    // The control's rectangle when first laid out, in the window's client coordinates.
    Platform::UiRect initialRect;
    bool initialRecorded = false;
    Platform::UiRect newRect;
};

class CControlLayout
{
public:
    static constexpr size_t kMaxExpression = 255;

    // A second rule for the same control is kept too. False for an expression over kMaxExpression
    // characters, which is not added.
    bool AddControl(int32_t controlId, std::string_view expression);
    // From the window's size handler. The first call records the window's size and moves nothing.
    void Layout(ILayoutWindow& window);
    void Layout(Platform::WindowId window);

    const std::vector<LayoutRule>& GetRules() const { return m_Rules; }
    const Platform::UiRect& GetReferenceRect() const { return m_ReferenceRect; }

private:
    std::vector<LayoutRule> m_Rules;
    Platform::UiRect m_ReferenceRect;
};

// A dialog's fixed table entry.
struct tLayoutEntry
{
    int32_t controlId;
    const char* text;
};

// From a dialog's size handler, with its new client size: moves each control of the table from where it
// stands by the change since the last call. storedClient is the dialog's own, empty at first: the first
// call only records the size.
void ApplyLayout(ILayoutWindow& dialog, Platform::UiRect& storedClient, const tLayoutEntry* table, int32_t count,
                 int32_t width, int32_t height);
