// cTerrainEditorTool: the level editor's terrain tool (command 32001) in the frame's tool list. It owns
// the "Terrain map editing" window and the stroke logic, and is their host: the input system's mouse
// (fed by the render window's translator) and keys, the "Editor" repeat timer, the frame's undo stack,
// the running world's maps and renderer, found again on each activation. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Runtime/InputSystem.h"
#include "Source/Editor/Terrain/TerrainEditContext.h"
#include "Source/Editor/Terrain/TerrainMapEditingDialog.h"
#include "Source/Editor/Terrain/TerrainMapTool.h"

class cUndoStack;

class cTerrainEditorTool : public cEditorTool, public ITerrainToolHost
{
public:
    // The world's maps and renderer now; the point of the ground under the cursor (false for none).
    using tContextSource = std::function<tTerrainEditContext()>;
    using tGroundSource = std::function<bool(tVec3& ground)>;

    cTerrainEditorTool(cUndoStack& undo, tContextSource context, tGroundSource ground);
    ~cTerrainEditorTool() override;

    void Activate() override;
    void Deactivate() override;

    bool IsHeld(int32_t code) const override;
    void Listen(bool on) override;
    void StartRepeat(int32_t perSecond) override;
    void StopRepeat() override;
    cUndoStack& GetUndoStack() override { return m_Undo; }
    void ReloadChangedSheets() override;
    void OnStrokeEnded(float parameter) override;
    void ShowTerrainWindow(bool show) override;

    cTerrainMapEditingDialog& GetWindow() { return m_Window; }
    bool IsRepeating() const { return m_Repeating; }
    float GetLastStrokeEnd() const { return m_LastStrokeEnd; }

    // The frame's maker: the world of the running level and the editor control's mouse ray.
    static std::unique_ptr<cEditorTool> Make(cEditorFrame& frame);
    // Told at each stroke's end (the program's input report).
    static void SetStrokeReport(std::function<void(const cTerrainMapPainter& painter)> report);

private:
    void OnMouse(cMouseEvent* event);

    cUndoStack& m_Undo;
    tContextSource m_ContextSource;
    tGroundSource m_Ground;
    tTerrainEditContext m_Context;
    cTerrainMapEditingDialog m_Window{m_Context};
    std::unique_ptr<cTerrainMapTool> m_Tool;
    bool m_Listening = false;
    bool m_Repeating = false;
    float m_LastStrokeEnd = 0.0f;
};

// The current tool's map at the brush's place (its cell, not interpolated); false without a brush, a
// tool or its map.
bool GetValueUnderBrush(const cTerrainMapPainter& painter, float& value);

// Adds the terrain tool to the level editor's frame; called once at the program's start.
void InstallTerrainEditorTool();

// Where the ray first meets the height map ("HeightMap"), walked in steps of half a cell up to length;
// false when it never goes below the ground.
bool FindTerrainGround(const cTerrainMapTable& maps, const tVec3& origin, const tVec3& direction, float length,
                       tVec3& ground);
