// cRecordingRender: a renderer for tests. It records the calls of the renderer interface in order:
// the operation's name and the engine object, viewport or box it was given (the pure queries - type
// name, current viewport, counts, screen size - are not recorded). It answers as the test sets it up:
// capabilities by class, the results of Init, LoadObject, OpenWindow and IsBoxVisible. Like the real
// renderer it opens its window on success, makes the viewport of BeginView current, counts the models
// submitted in the frame and answers the size of the last ResizeWindow while the window is open. It
// enters the driver list when constructed and leaves it when destroyed; install it by its type name
// with cTEngine::SetRenderer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/TRender.h"

class cRecordingRender : public cTRender
{
public:
    static constexpr const char* kDefaultTypeName = "RECORDINGRENDER";

    struct Call
    {
        std::string name;
        const void* target = nullptr; // the engine object or viewport of the call, if any
    };

    explicit cRecordingRender(const char* typeName = kDefaultTypeName) : m_TypeName(typeName) {}

    // Answers.
    // Objects whose class is (or derives from) the descriptor get these capabilities; the first
    // matching entry counts, every other object gets 0.
    void SetCapabilities(const cClassDescriptor* descriptor, uint32_t capabilities)
    {
        m_Capabilities.emplace_back(descriptor, capabilities);
    }
    int32_t m_InitResult = 1;
    int32_t m_LoadResult = 1;
    int32_t m_OpenResult = 1;
    uint32_t m_BoxVisibility = kVisibleInView;
    // Called with each object LoadObject is given, to look at its state at that moment.
    std::function<void(cTObject*)> m_OnLoadObject;

    const std::vector<Call>& GetCalls() const { return m_Calls; }
    std::vector<std::string> GetCallNames() const
    {
        std::vector<std::string> names;
        for (const Call& call : m_Calls)
            names.push_back(call.name);
        return names;
    }
    void ClearCalls() { m_Calls.clear(); }
    // The state each LoadObject saw, in order.
    const std::vector<uint32_t>& GetLoadedStates() const { return m_LoadedStates; }

    int32_t Init() override
    {
        Record("Init");
        return m_InitResult;
    }
    void Shutdown() override { Record("Shutdown"); }
    cString GetTypeName() override { return m_TypeName; }
    void NewScene() override { Record("NewScene"); }
    int32_t OpenWindow(WindowHandle renderWindow, WindowHandle mainWindow) override
    {
        Record("OpenWindow");
        if (m_OpenResult != 0)
        {
            SetFlags(GetFlags() | kDriverWindowOpen);
            SetGeneration(GetGeneration() + 1);
        }
        return m_OpenResult;
    }
    void CloseWindow() override
    {
        Record("CloseWindow");
        SetFlags(GetFlags() & ~kDriverWindowOpen);
    }
    void ResizeWindow(int32_t width, int32_t height) override
    {
        Record("ResizeWindow");
        m_Width = width;
        m_Height = height;
    }
    void BeginFrame() override
    {
        Record("BeginFrame");
        cTRender::BeginFrame();
        m_ModelCount = 0;
    }
    void EndFrame() override { Record("EndFrame"); }
    void BeginView(cTViewport* viewport) override
    {
        Record("BeginView", viewport);
        cTRender::BeginView(viewport);
        SetCurrentViewport(viewport);
    }
    void EndView() override { Record("EndView"); }
    int32_t ReservedQuery(uint32_t a, uint32_t b, uint32_t c) override
    {
        Record("ReservedQuery");
        return 1;
    }
    uint32_t IsBoxVisible(const tBoundingBox* localBox, const tMatrix4& worldMatrix) override
    {
        Record("IsBoxVisible", localBox);
        return m_BoxVisibility;
    }
    void SubmitModel(const tRefPtr<cTModel>& model) override
    {
        Record("SubmitModel", model.Get());
        ++m_ModelCount;
    }
    void SubmitLightIndex(const tRefPtr<cTLight>& light) override { Record("SubmitLightIndex", light.Get()); }
    void SubmitGeometry(const tRefPtr<cTObject>& first, const tRefPtr<cTObject>& second,
                        const tRefPtr<cTObject>& third, const tRefPtr<cTObject>& fourth, const tMatrix4& matrix,
                        int32_t flags) override
    {
        Record("SubmitGeometry", first.Get());
    }
    void SubmitSprite(const tRefPtr<cTSprite>& sprite) override { Record("SubmitSprite", sprite.Get()); }
    void SubmitLight(const tRefPtr<cTLight>& light) override { Record("SubmitLight", light.Get()); }
    uint32_t OnObjectRegistered(cTObject* object) override
    {
        Record("OnObjectRegistered", object);
        for (const auto& [descriptor, capabilities] : m_Capabilities)
        {
            if (object->GetDescriptor()->IsKindOf(descriptor))
                return capabilities;
        }
        return 0;
    }
    int32_t LoadObject(cTObject* object) override
    {
        Record("LoadObject", object);
        m_LoadedStates.push_back(object->GetState());
        if (m_OnLoadObject)
            m_OnLoadObject(object);
        return m_LoadResult;
    }
    void OnObjectUnregistered(cTObject* object) override { Record("OnObjectUnregistered", object); }
    void SetOverlayTexture(const tRefPtr<cTTexture>& texture, const tMatrix4& matrix) override
    {
        Record("SetOverlayTexture", texture.Get());
    }
    int32_t GetTriangleCount() override { return 0; }
    int32_t GetModelCount() override { return m_ModelCount; }
    void GetScreenSize(int32_t& width, int32_t& height) override
    {
        const bool open = (GetFlags() & kDriverWindowOpen) != 0;
        width = open ? m_Width : 0;
        height = open ? m_Height : 0;
    }
    bool SaveScreenshot(cString fileName) override
    {
        Record("SaveScreenshot");
        return false;
    }

private:
    void Record(const char* name, const void* target = nullptr) { m_Calls.push_back(Call{name, target}); }

    cString m_TypeName;
    std::vector<Call> m_Calls;
    std::vector<std::pair<const cClassDescriptor*, uint32_t>> m_Capabilities;
    std::vector<uint32_t> m_LoadedStates;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_ModelCount = 0; // submitted since BeginFrame
};
