/*
 * Turns button presses in the 3D view into undoable strokes. A press backs up the map, pushes an
 * undo step and starts the repeat; each tick then applies the painter's brush and tool, and the
 * release stops it.
 */
#include "Source/Editor/Terrain/TerrainMapTool.h"

#include <memory>

#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapModifier.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"

QV_DEFINE_DESCRIPTOR(cTerrainMapTool, cReferencedObject, NotCreatable)

void cTerrainMapTool::Activate()
{
    m_Host.Listen(true);
    m_Host.ShowTerrainWindow(true);
}

void cTerrainMapTool::Deactivate()
{
    m_Host.ShowTerrainWindow(false);
    m_Host.Listen(false);
}

void cTerrainMapTool::OnButtonDown(int32_t code)
{
    if ((code != kLeftButton && code != kRightButton) || m_Host.IsHeld(kCtrl))
        return;
    // The backup has to precede the first tick, because Undo writes it back.
    if (cTerrainMapModifier* tool = m_Painter.GetModifier())
        tool->BackupMap();
    // The step holds a reference to the painter, which must outlive it.
    m_Host.GetUndoStack().Push(std::make_unique<cTerrainEditStep>(m_Painter));
    m_Host.StartRepeat(kStepsPerSecond);
}

void cTerrainMapTool::OnButtonUp(int32_t code)
{
    if (code != kLeftButton && code != kRightButton)
        return;
    // Ctrl is not tested here, so holding it at the release cannot leave the repeat running.
    m_Host.StopRepeat();
    m_Host.ReloadChangedSheets();
    m_Host.OnStrokeEnded(kStrokeEndParameter);
}

void cTerrainMapTool::OnMouseMove(const tVec3& ground) { m_Painter.Track(ground); }

void cTerrainMapTool::ApplyStep()
{
    // Input is read anew on each tick: Ctrl pauses a stroke without ending it.
    const bool left = m_Host.IsHeld(kLeftButton);
    if ((!left && !m_Host.IsHeld(kRightButton)) || m_Host.IsHeld(kCtrl))
        return;
    const cTerrainBrush* brush = m_Painter.GetBrush();
    // A brush at the origin has not met the terrain under the cursor yet.
    if (brush == nullptr)
        return;
    const tVec3& at = brush->GetPosition();
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f)
        return;
    m_Painter.Apply(left ? 1.0f : -1.0f);
}

void cTerrainEditStep::Undo()
{
    if (cTerrainMapModifier* tool = m_Painter.GetModifier())
        tool->RestoreMap();
    cUndoStep::Undo();
}
