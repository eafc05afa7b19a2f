// The random transform bar (12052): check boxes X, Y, Z and Random Rotate, then the minimum and maximum
// fields and Random Scale. Random Rotate turns each selected entity by its own random angle about each
// checked axis, Random Scale scales each uniformly by its own factor between the fields' values; either is
// one undo step, its values drawn once when the command runs so a Redo repeats them. The numbers are
// looks of the editor: a generator of the bar's own, never the game's streams. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/MessageMap.h"

class cEditorFrame;
class cEntity;
class cUndoStack;

constexpr int32_t kRandomTransformBarId = 12052;
constexpr uint32_t kRandomTransformBarResource = 501;
constexpr uint32_t kCommandRandomRotate = 40501;
constexpr uint32_t kCommandRandomScale = 40502;
constexpr int32_t kRandomCheckX = 1501;
constexpr int32_t kRandomMinimumField = 1504;
constexpr int32_t kRandomMaximumField = 1505;
// The largest value a draw gives: 15 bits.
constexpr int32_t kRandomTransformMax = 32767;

class cRandomRotateStep : public cRotateEntityStep
{
public:
    using cRotateEntityStep::cRotateEntityStep;
    cString GetName() const override { return "Random rotate entity"; }
};

class cRandomScaleStep : public cScaleEntityStep
{
public:
    using cScaleEntityStep::cScaleEntityStep;
    cString GetName() const override { return "Random scale entity"; }
};

class cRandomTransformBar : public Platform::ToolBar
{
public:
    // seed: the run's own seed of the bar's generator.
    // frame: the level editor's frame whose selection and history the commands use (null: the editor
    // frame singleton's).
    explicit cRandomTransformBar(uint32_t seed = 1, cEditorFrame* frame = nullptr);

    // The bar in parent with its buttons and its five boxes: X, Y, Z, Random Rotate, separator, minimum,
    // maximum, Random Scale. False when a window is refused.
    bool Create(Platform::WindowObject& parent);

    bool IsXChecked() const { return m_Checks[0].GetCheck() != 0; }
    bool IsYChecked() const { return m_Checks[1].GetCheck() != 0; }
    bool IsZChecked() const { return m_Checks[2].GetCheck() != 0; }
    Platform::ButtonControl& GetCheck(int32_t axis) { return m_Checks[axis]; }
    Platform::EditControl& GetMinimumField() { return m_Fields[0]; }
    Platform::EditControl& GetMaximumField() { return m_Fields[1]; }
    // The field's text as a number (0 for one that is not), at most its first 5 characters.
    double GetMinScale() const;
    double GetMaxScale() const;
    void SetMinScale(double value);
    void SetMaxScale(double value);

    // The bar is a command target of its frame's route: the two commands act on the level editor's
    // selection and history.
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }
    void OnRandomRotate();
    void OnRandomScale();

    // One value 0..32767.
    int32_t Draw();
    // The commands over these entities; nothing pushed when no axis is checked or the maximum is below
    // the minimum.
    void RandomRotate(const std::vector<cEntity*>& entities, cUndoStack& undo);
    void RandomScale(const std::vector<cEntity*>& entities, cUndoStack& undo);

private:
    Platform::ButtonControl m_Checks[3];
    Platform::EditControl m_Fields[2];
    uint32_t m_State;
    cEditorFrame* m_Frame;
};
