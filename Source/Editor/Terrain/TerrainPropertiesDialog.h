// The property windows of the brushes ("Circular brush properties" 101, "Rectangular brush
// properties" 102, the single tile's 138) and of two height tools ("Airbrush properties" 104, "Height
// set properties" 103). Each row is a label, an edit with a ranged number and a track bar. A value
// reaches its owner when its edit loses the focus or its slider moves; the window's first values are
// only shown (a new owner keeps its own). Enter does nothing, Escape hides. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Terrain/TerrainEditContext.h"
#include "Source/Editor/Terrain/TerrainToolDialog.h"

class cShapedBrush;
class cSingleTileBrush;
class cHeightAirbrushModifier;
class cHeightSetModifier;

constexpr int32_t kCircularBrushTemplate = 101;
constexpr int32_t kRectangularBrushTemplate = 102;
constexpr int32_t kSingleTileBrushTemplate = 138;
constexpr int32_t kHeightSetTemplate = 103;
constexpr int32_t kAirbrushTemplate = 104;
constexpr int32_t kAirbrushSinkId = 1049;

// One row of a window: its edit and slider ids, the value's range and its first value.
struct tTerrainPropertyRow
{
    const char* Label;
    int32_t EditId;
    int32_t SliderId;
    float Min;
    float Max;
    float Initial;
};

class cTerrainPropertiesDialog : public tTerrainToolDialog<ITerrainToolWindow>
{
public:
    static constexpr int32_t kMaxRows = 4;

    // The hidden window with its rows.
    bool Create() override;

    cString GetProfileName() const override { return cString(m_Section); }
    int32_t GetRowCount() const { return m_RowCount; }
    const tTerrainPropertyRow& GetRow(int32_t row) const { return m_Rows[size_t(row)]; }
    float GetValue(int32_t row) const { return m_Values[size_t(row)]; }
    Platform::EditControl& GetEdit(int32_t row) { return m_Edits[size_t(row)]; }
    Platform::TrackBarControl& GetSlider(int32_t row) { return m_Sliders[size_t(row)]; }
    Platform::ButtonControl& GetCheckBox() { return m_Check; }

    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;

protected:
    cTerrainPropertiesDialog(int32_t templateId, const char* caption, const char* section,
                           const tTerrainPropertyRow* rows, int32_t rowCount);
    // A check box under the rows (the airbrush's "Sink terrain").
    void AddCheckBox(int32_t id, const char* label);
    virtual void OnCheckClicked() {}

    void DoDataExchange(Platform::DataExchange& exchange) override;
    // The window's first values are in place: set the slider ranges and positions.
    virtual void OnInitialised();
    virtual void OnEditDone(int32_t row) = 0;
    virtual void OnSliderMoved() = 0;

    // Every edit's value read with its range checked; false (the standard message shown, the values
    // kept) for text that is no number or a value outside its row's range.
    bool ReadValues();
    void WriteValues();
    void SlidersFromValues();

    std::array<float, kMaxRows> m_Values{};
    std::array<Platform::TrackBarControl, kMaxRows> m_Sliders;
    Platform::ButtonControl m_Check;
    bool m_Follow = false;
    // A range message is up: the focus it moves tells nothing.
    bool m_Validating = false;

private:
    Platform::DialogTemplate MakeTemplate() const;

    const char* m_Caption;
    const char* m_Section;
    const tTerrainPropertyRow* m_Rows;
    int32_t m_RowCount;
    std::array<Platform::EditControl, kMaxRows> m_Edits;
    int32_t m_CheckId = 0;
    const char* m_CheckLabel = nullptr;
};

// Pressure, diameter (the circle's radius) and hardness.
class cCircularBrushDialog : public cTerrainPropertiesDialog
{
public:
    explicit cCircularBrushDialog(cShapedBrush& brush);

protected:
    void OnEditDone(int32_t row) override;
    void OnSliderMoved() override;

private:
    cShapedBrush& m_Brush;
};

// Pressure, width, height and hardness.
class cRectangularBrushDialog : public cTerrainPropertiesDialog
{
public:
    explicit cRectangularBrushDialog(cShapedBrush& brush);

protected:
    void OnInitialised() override;
    void OnEditDone(int32_t row) override;
    void OnSliderMoved() override;

private:
    cShapedBrush& m_Brush;
};

// Pressure alone; its slider keeps the bar's own range.
class cSingleTileBrushDialog : public cTerrainPropertiesDialog
{
public:
    explicit cSingleTileBrushDialog(cSingleTileBrush& brush);

protected:
    void OnInitialised() override;
    void OnEditDone(int32_t row) override;
    void OnSliderMoved() override;

private:
    cSingleTileBrush& m_Brush;
};

// Strength 0 to 50; "Sink terrain" turns its sign.
class cAirbrushDialog : public cTerrainPropertiesDialog
{
public:
    explicit cAirbrushDialog(cHeightAirbrushModifier& tool);

protected:
    void OnInitialised() override;
    void OnEditDone(int32_t row) override;
    void OnSliderMoved() override;
    void OnCheckClicked() override;

private:
    void SendStrength();

    cHeightAirbrushModifier& m_Tool;
};

// The target height, -200 to 200.
class cHeightSetDialog : public cTerrainPropertiesDialog
{
public:
    explicit cHeightSetDialog(cHeightSetModifier& tool);

protected:
    void OnInitialised() override;
    void OnEditDone(int32_t row) override;
    void OnSliderMoved() override;

private:
    cHeightSetModifier& m_Tool;
};
