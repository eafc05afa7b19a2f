/*
 * Gives the selected entities random rotations or uniform random scales from a tool bar with three
 * axis checks and two range fields. A command collects the frame's selection and passes it with
 * the frame's undo stack to RandomRotate or RandomScale. These read the bar's controls, draw
 * numbers from the bar's own generator and build parallel lists of old and new values. They change
 * no entity themselves: the lists go into one step pushed on the stack, so a whole selection is
 * undone together.
 */
#include "Libs/Editor/Tools/RandomTransformBar.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Runtime/Matrix.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Resources.h"

namespace
{
double RandomFieldValue(const Platform::EditControl& field)
{
    // The field is read into six characters: five of text and the end.
    const std::string text = field.GetWindowText().substr(0, 5);
    // Text that does not start with a number reads as 0, which RandomScale treats as a missing
    // limit. Longer text is cut, so "12.345" reads as 12.34.
    return std::atof(text.c_str());
}

std::string RandomFieldText(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}
} // namespace

cRandomTransformBar::cRandomTransformBar(uint32_t seed, cEditorFrame* frame) : m_State(seed), m_Frame(frame)
{
}

const Platform::MessageMapBase* cRandomTransformBar::ThisMessageMap()
{
    using Map = Platform::MessageMap<cRandomTransformBar>;
    static const Map map(Platform::ToolBar::ThisMessageMap(),
                         {
                             Map::Command(kCommandRandomRotate, [](cRandomTransformBar& self, uint32_t) { self.OnRandomRotate(); }),
                             Map::Command(kCommandRandomScale, [](cRandomTransformBar& self, uint32_t) { self.OnRandomScale(); }),
                         });
    return &map;
}

void cRandomTransformBar::OnRandomRotate()
{
    // A frame given at construction wins; otherwise the current editor frame is looked up at each
    // click, and without one the command does nothing.
    if (cEditorFrame* frame = m_Frame != nullptr ? m_Frame : dynamic_cast<cEditorFrame*>(GetEditorFrame()))
    {
        std::vector<cEntity*> entities;
        frame->GetSelectedEntities(entities);
        RandomRotate(entities, frame->GetUndoStack());
    }
}

void cRandomTransformBar::OnRandomScale()
{
    if (cEditorFrame* frame = m_Frame != nullptr ? m_Frame : dynamic_cast<cEditorFrame*>(GetEditorFrame()))
    {
        std::vector<cEntity*> entities;
        frame->GetSelectedEntities(entities);
        RandomScale(entities, frame->GetUndoStack());
    }
}

int32_t cRandomTransformBar::Draw()
{
    // A linear congruential generator of the bar's own, its 15 high bits.
    m_State = m_State * 1103515245u + 12345u;
    // The result lies between 0 and 32767. From state 1 the new state is 1103527590 and the draw
    // 16838; equal seeds give equal sequences.
    return int32_t((m_State >> 16) & 0x7FFFu);
}

bool cRandomTransformBar::Create(Platform::WindowObject& parent)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    if (resources.FindToolBar(kRandomTransformBarResource) == nullptr)
        resources.AddToolBar(kRandomTransformBarResource,
                             Platform::ToolBarTemplate{16, 15, {kCommandRandomRotate, 0, kCommandRandomScale}});
    if (!CreateBar(parent.GetHandle(), "Random", Platform::kBarTooltips | Platform::kBarFlyBy, kRandomTransformBarId))
        return false;
    LoadToolBar(*resources.FindToolBar(kRandomTransformBarResource), resources);
    const char* tips[] = {"Random Rotate\nRandom Rotate", "Random Scale\nRandom Scale"};
    // Entries with id 0 are skipped, so text counts apart from i: with empty tips, entry 0 takes
    // the rotate text, entry 1 is the gap and entry 2 takes the scale text.
    for (size_t i = 0, text = 0; i < GetButtonCount(); ++i)
        if (GetButton(i).id != 0 && GetButton(i).tip.empty())
            SetButtonText(i, tips[text++ % 2]);
    EnableDocking(Platform::kDockTop | Platform::kDockBottom);
    const char* names[] = {"X", "Y", "Z"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // The ids are counted up from the X check, so those of Y and Z must follow it directly.
        if (!m_Checks[i].CreateControl(GetHandle(), kRandomCheckX + i, names[i], {0, 0, 40, 20}))
            return false;
        m_Checks[i].SetKind(Platform::ButtonKind::Check);
        InsertControl(size_t(i), m_Checks[i], 40);
    }
    const char* values[] = {"1.0", "2.0"};
    for (int32_t i = 0; i < 2; ++i)
    {
        if (!m_Fields[i].CreateControl(GetHandle(), kRandomMinimumField + i, values[i], {0, 0, 50, 20}))
            return false;
        // Matches the five characters that RandomFieldValue reads; the largest maximum, "10.00",
        // just fits.
        m_Fields[i].SetLimit(5);
        // The checks at 0 to 2 have moved rotate, gap and scale to 3, 4 and 5, so positions 5 and
        // 6 put the fields between the gap and the scale button.
        InsertControl(size_t(5 + i), m_Fields[i], 50);
    }
    return true;
}

double cRandomTransformBar::GetMinScale() const
{
    return RandomFieldValue(m_Fields[0]);
}

double cRandomTransformBar::GetMaxScale() const
{
    return RandomFieldValue(m_Fields[1]);
}

void cRandomTransformBar::SetMinScale(double value)
{
    m_Fields[0].SetText(RandomFieldText("%.2f", value));
}

void cRandomTransformBar::SetMaxScale(double value)
{
    m_Fields[1].SetText(RandomFieldText("%.2f", value));
}

void cRandomTransformBar::RandomRotate(const std::vector<cEntity*>& entities, cUndoStack& undo)
{
    if (!IsXChecked() && !IsYChecked() && !IsZChecked())
        return;
    tArray<cEntity*> list{1};
    tArray<tQuat> before{1};
    tArray<tQuat> after{1};
    tArray<tVec3> positions{1};
    constexpr double kTurn = 2.0 * std::numbers::pi / double(kRandomTransformMax);
    for (cEntity* entity : entities)
    {
        // An unchecked axis multiplies its draw by 0 but still draws. Each entity therefore uses
        // three numbers, in the order z, y, x, whichever axes are checked.
        const float z = float(kTurn * (IsZChecked() ? 1 : 0) * Draw());
        const float y = float(kTurn * (IsYChecked() ? 1 : 0) * Draw());
        const float x = float(kTurn * (IsXChecked() ? 1 : 0) * Draw());
        const tQuat turn = tQuat::FromMatrix(tMatrix4::FromEulerAngles(tVec3(x, y, z)));
        tQuat turned;
        // The random turn is combined with the entity's present rotation and does not replace it.
        MultiplyQuat(turned, turn, entity->GetRot());
        list.Add(entity);
        before.Add(entity->GetRot());
        after.Add(turned);
        positions.Add(entity->GetPos());
    }
    // The same positions serve as new and old, since each entity turns in place.
    undo.Push(std::make_unique<cRandomRotateStep>(list, after, before, positions, positions));
}

void cRandomTransformBar::RandomScale(const std::vector<cEntity*>& entities, cUndoStack& undo)
{
    double minimum = GetMinScale();
    // The corrected limit is written back, so the field shows the value really used: an empty
    // field becomes 0.10.
    if (minimum < 0.1 || minimum == 0.0)
    {
        minimum = 0.1;
        m_Fields[0].SetText(RandomFieldText("%2.2f", minimum));
    }
    double maximum = GetMaxScale();
    if (maximum > 10.0 || maximum == 0.0)
    {
        maximum = 10.0;
        m_Fields[1].SetText(RandomFieldText("%2.2f", maximum));
    }
    // With 3 and 2 in the fields nothing is scaled and no step is pushed. A negative maximum also
    // ends here, as the minimum is at least 0.1 by now.
    if (maximum < minimum)
        return;
    tArray<cEntity*> list{1};
    tArray<tVec3> before{1};
    tArray<tVec3> after{1};
    tArray<tVec3> positions{1};
    for (cEntity* entity : entities)
    {
        // With limits 1 and 2, a draw of 0 gives 1 and a draw of kRandomTransformMax gives 2. One
        // draw serves all three axes and replaces the old scale, so an entity at (1, 2, 1) loses
        // its uneven proportions.
        const float s = float(double(Draw()) * (1.0 / double(kRandomTransformMax)) * (maximum - minimum) + minimum);
        list.Add(entity);
        before.Add(entity->GetScale());
        after.Add(tVec3(s, s, s));
        positions.Add(entity->GetPos());
    }
    undo.Push(std::make_unique<cRandomScaleStep>(list, after, before, positions, positions));
}
