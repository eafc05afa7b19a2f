// The level editor's terrain tool (command 32001): while it is current each press of the left or right
// button in the 3D view is one undoable stroke, the current brush applied with the current editing tool
// ten times a real second while the button is held (+1 left, -1 right; both held count as left).
#pragma once

#include <cstdint>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"

class cTerrainMapPainter;

// What the tool needs of the level editor's frame: its input state, its "Editor" repeat timer, its undo
// stack and the renderer's sheets. The frame fills it; tests fill it with recorded input.
class ITerrainToolHost
{
public:
    virtual ~ITerrainToolHost() = default;
    // Input codes: 1 left button, 2 right button, 17 Ctrl.
    virtual bool IsHeld(int32_t code) const = 0;
    // Presses, releases and moves reach the tool while it listens.
    virtual void Listen(bool on) = 0;
    // Calls the tool's ApplyStep perSecond times a real second until StopRepeat.
    virtual void StartRepeat(int32_t perSecond) = 0;
    virtual void StopRepeat() = 0;
    virtual cUndoStack& GetUndoStack() = 0;
    // The renderer reloads the tile sheets a stroke changed.
    virtual void ReloadChangedSheets() = 0;
    // A stroke ended: the router's message of the tool, with its parameter.
    virtual void OnStrokeEnded(float parameter) = 0;
    virtual void ShowTerrainWindow(bool show) = 0;
};

class cTerrainMapTool : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTerrainMapTool)

    static constexpr int32_t kCommandId = 32001;
    static constexpr int32_t kLeftButton = 1;
    static constexpr int32_t kRightButton = 2;
    static constexpr int32_t kCtrl = 17;
    static constexpr int32_t kStepsPerSecond = 10;
    static constexpr float kStrokeEndParameter = 666.666f;

    cTerrainMapTool(cTerrainMapPainter& painter, ITerrainToolHost& host) : m_Painter(painter), m_Host(host) {}

    void Activate();
    void Deactivate();
    void OnButtonDown(int32_t code);
    void OnButtonUp(int32_t code);
    void OnMouseMove(const tVec3& ground);
    // One tick of the repeat.
    void ApplyStep();
    // The repeat's timer callback.
    void OnRepeat(float) { ApplyStep(); }

private:
    cTerrainMapPainter& m_Painter;
    ITerrainToolHost& m_Host;
};

// The undo step of one stroke: the stroke is applied by the repeat, so Do only marks it done; Undo has
// the map of the editing tool current at the undo take back its last backup.
class cTerrainEditStep : public cUndoStep
{
public:
    explicit cTerrainEditStep(cTerrainMapPainter& painter) : m_Painter(painter) {}
    void Undo() override;
    cString GetName() const override { return cString("Terrain Map Editing"); }
    const cTerrainMapPainter& GetPainter() const { return m_Painter; }

private:
    cTerrainMapPainter& m_Painter;
};
