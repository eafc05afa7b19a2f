// The editor frame as the engine sees it: the application mode in which the level editor runs (mode 1), and
// what the engine asks of it (message boxes such as "Level load error!", its list of callback records
// (EditorCallbacks.h), the default army, the camera of its current view). The editor library's frame
// (Libs/Editor/Frame/EditorFrame.h) implements this seam. There is one frame per process, held in one
// pointer that two accessors share: GetEditorFrame makes the level editor's frame (through the factory the
// editor installs), GetEditorFrameBase (and the engine's GetEditorBlock) the frame base (through its own
// factory); without a factory a plain seam, which only pauses. Whichever runs first decides the class; both
// enter the frame's deletion in the exit list. While the frame is the current mode, "GameLogic" is paused
// by the reason "EditorBlock". Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Editor/EditorCallbacks.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

// Message-box types and the answer of the Yes button.
constexpr int32_t kEditorBoxOk = 0;
constexpr int32_t kEditorBoxYesNo = 4;
constexpr int32_t kEditorAnswerYes = 6;

inline constexpr const char* kEditorPauseReason = "EditorBlock";

// The camera of the level editor's current view, as the game takes it over.
struct sEditorViewCamera
{
    tVec3 target;
    float distance = 0.0f;
    float rotation = 0.0f;
    float pitch = 0.0f;
};

class cEditorFrameSeam : public IAppMode
{
public:
    // Enters the pause reason "EditorBlock" for "GameLogic".
    cEditorFrameSeam();
    cEditorFrameSeam(const cEditorFrameSeam&) = delete;
    cEditorFrameSeam& operator=(const cEditorFrameSeam&) = delete;
    ~cEditorFrameSeam() override = default;

    // The level editor's frame draws its views and does its frame's work. Until it has views of its
    // own, the base frame shows what the game shows.
    void Render() override;
    void Frame() override {}
    // Pauses by "EditorBlock"; Leave resumes by it.
    void Enter(const cString& name) override;
    void Leave() override;
    void Start() override {}
    void Stop() override {}

    // A message box without an owner window; answers the button pressed.
    virtual int32_t MessageBox(const cString& text, const cString& caption, int32_t type);

    // The level editor places the level's default army from the "DefaultUnits" of its ".desc" file and
    // marks the world's army as placed; this frame only counts the requests.
    virtual void PlaceDefaultArmy() { ++m_DefaultArmyRequests; }
    int32_t GetDefaultArmyRequests() const { return m_DefaultArmyRequests; }
    // The camera of the current level view; false while no level view is open (the plain frame has none).
    virtual bool GetCurrentViewCamera(sEditorViewCamera&) const { return false; }

    cEditorCallbackList& GetCallbacks() { return m_Callbacks; }
    // The resource number of the frame's menu (128: the editor's main menu).
    void SetMenuResource(int32_t resource) { m_MenuResource = resource; }
    int32_t GetMenuResource() const { return m_MenuResource; }

private:
    cEditorCallbackList m_Callbacks;
    int32_t m_MenuResource = 0;
    int32_t m_DefaultArmyRequests = 0;
};

using tEditorFrameFactory = cEditorFrameSeam* (*)();
// The level editor installs the maker of its frame; returns the one installed before. Null: none.
tEditorFrameFactory SetLevelEditorFrameFactory(tEditorFrameFactory factory);
// The editor library installs the maker of the frame base; returns the one installed before. Null: none.
tEditorFrameFactory SetEditorFrameBaseFactory(tEditorFrameFactory factory);

// The frame; the first call makes the level editor's frame (a plain seam without a factory).
cEditorFrameSeam* GetEditorFrame();
// The frame; the first call makes the frame base (a plain seam without a factory).
cEditorFrameSeam* GetEditorFrameBase();
// The engine's name of GetEditorFrameBase.
inline cEditorFrameSeam* GetEditorBlock()
{
    return GetEditorFrameBase();
}
