// A level editor host that does nothing and answers a fixed level path and size: a test of one group of
// level commands overrides only what it watches.
#pragma once

#include <string>

#include "Source/Editor/Frame/QVEditorFunc.h"

class cStubLevelEditorHost : public ILevelEditorHost
{
public:
    bool LoadLevel(const cString&) override { return false; }
    void NewWorld(uint32_t, uint32_t) override {}
    bool SaveLevel(const cString&, std::string&) override { return false; }
    cString GetLevelPath() const override { return levelPath; }
    tVec2 GetLevelSize() const override { return size; }
    void RescaleLevel(float, float, float, float) override {}
    void ClearSelection() override {}
    void SelectTool(uint32_t) override {}
    void CopyGameCameraToView() override {}
    void CopyViewToGameCamera() override {}
    void RestartMode() override {}
    cString GetTitle() const override { return cString(); }
    void SetTitle(const cString&) override {}
    void ResetSaveState() override {}
    void ToggleDebugMode() override {}
    Platform::WindowId GetOwnerWindow() const override { return Platform::kNoWindow; }

    cString levelPath;
    tVec2 size{257.0f, 257.0f};
};
