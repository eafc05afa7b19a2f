// cEffectAppMode: the special-effect editor as application mode 2. Entering it puts the effect server in
// editor mode (and sets the editor flag), so that the server's frame serves the effect preview alone, and
// shows the template named on entry (the run option "-effect NAME"); leaving clears both switches and
// removes every live effect from the server. Each drawn frame advances the preview's clock by 1/25 second
// and draws the preview at the origin from a camera of the mode's own. Without the effect framework (the
// plain effect server) it draws nothing. One instance, made on first use; its deletion is entered in the
// exit list. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Scene/TCamera.h"

class cEffectAppMode : public IAppMode
{
public:
    // The preview clock's step per drawn frame, in seconds.
    static constexpr float kFrameSeconds = 1.0f / 25.0f;

    static cEffectAppMode* GetInstance();
    cEffectAppMode();
    ~cEffectAppMode() override;

    void Render() override;
    void Frame() override {}
    void Enter(const cString& name) override;
    void Leave() override;
    void Start() override {}
    void Stop() override {}

    int32_t GetEnterCount() const { return m_Entered; }
    int32_t GetLeaveCount() const { return m_Left; }
    // The preview clock: the time the last drawn frame showed.
    float GetPreviewTime() const { return m_Time; }

private:
    struct cView;

    int32_t m_Entered = 0;
    int32_t m_Left = 0;
    int32_t m_Frames = 0;
    float m_Time = 0.0f;
    std::unique_ptr<cView> m_View;
    // The server's camera on entry, given back on leaving.
    tRefPtr<cTCamera> m_GameCamera;
};
