// A recording renderer that counts the faces a frame drew: each submitted model counts the faces the test
// gave it, kept when the frame ends, as the renderer driver's count of the last frame.
#pragma once

#include <cstdint>
#include <map>

#include "Libs/Scene/TModel.h"
#include "Libs/Scene/tests/RecordingRender.h"

namespace EditorTest
{
class cFaceCountingRender final : public cRecordingRender
{
public:
    cFaceCountingRender() : cRecordingRender("FACECOUNTINGRENDER") {}
    void BeginFrame() override
    {
        cRecordingRender::BeginFrame();
        m_Frame = 0;
    }
    void EndFrame() override
    {
        cRecordingRender::EndFrame();
        m_Last = m_Frame;
        ++frames;
    }
    void SubmitModel(const tRefPtr<cTModel>& model) override
    {
        cRecordingRender::SubmitModel(model);
        const auto found = faces.find(model.Get());
        m_Frame += found != faces.end() ? found->second : 0;
    }
    int32_t GetFaceCount() override { return m_Last; }

    std::map<const cTModel*, int32_t> faces;
    int32_t frames = 0;

private:
    int32_t m_Frame = 0;
    int32_t m_Last = 0;
};
} // namespace EditorTest
