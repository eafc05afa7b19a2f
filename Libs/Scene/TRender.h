// cTRender: the renderer interface, the one way the engine reaches a renderer. The engine holds the
// renderer chosen by name ("D3D9RENDER" in the program); this base, "DEFAULTRENDER", accepts every call
// and does nothing: it gives objects no capabilities, so every load request is refused, and its window
// never opens. Per frame: BeginFrame, then each view between BeginView and EndView with its
// submissions, then EndFrame. Engine objects never hold renderer resources: registration asks for
// their capabilities (OnObjectRegistered), a load request hands the object's state to LoadObject, and
// the renderer keeps its own per-object record in the object's render item. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/Driver.h"
#include "Libs/Scene/TObject.h"

class cTViewport;
class cTModel;
class cTLight;
class cTSprite;
class cTTexture;
struct tBoundingBox;

// Render flag bits, written by the application and the game.
constexpr uint32_t kRenderGlow = 1;
constexpr uint32_t kRenderShadows = 2;
constexpr uint32_t kRenderBump = 4;
constexpr uint32_t kRenderShadowsInEffect = 8;

// Capability bit of the device: shadows can be drawn.
constexpr uint32_t kRenderCanShadow = 1;

// Answer bits of IsBoxVisible; 0 means invisible.
constexpr uint32_t kVisibleInView = 1;
constexpr uint32_t kVisibleInShadowView = 2;

struct tScreenMode
{
    int32_t width;
    int32_t height;
};

class cTRender : public cTDriver
{
public:
    static constexpr const char* kTypeName = "DEFAULTRENDER";
    // Windows are pointer-sized handles of the platform's window layer.
    using WindowHandle = uintptr_t;

    cTRender() : cTDriver(kDriverRender) {}
    ~cTRender() override;

    int32_t Init() override { return 0; }
    void Shutdown() override {}
    cString GetTypeName() override { return kTypeName; }
    // At each level start: the real renderer re-creates its device-dependent resources.
    void NewScene() override {}

    // The render window is used for windowed display, the main window for full screen. 0 means the
    // video system could not start; a success sets kDriverWindowOpen.
    virtual int32_t OpenWindow(WindowHandle renderWindow, WindowHandle mainWindow) { return 0; }
    virtual void CloseWindow() {}
    // A non-zero size: full screen at that size; zero: windowed. A successful reset counts a generation.
    virtual void ResizeWindow(int32_t width, int32_t height) {}
    virtual void BeginFrame() { ++m_FrameCounter; }
    // After the last view: the real renderer draws the queued views and presents.
    virtual void EndFrame() {}
    // The viewport may be null.
    virtual void BeginView(cTViewport* viewport) { ++m_ViewCounter; }
    virtual void EndView() {}
    virtual int32_t ReservedQuery(uint32_t a, uint32_t b, uint32_t c) { return 1; }
    // kVisibleInView and kVisibleInShadowView for a box in the space of the world matrix.
    virtual uint32_t IsBoxVisible(const tBoundingBox* localBox, const tMatrix4& worldMatrix) { return 1; }
    // Queues the model in the current view.
    virtual void SubmitModel(const tRefPtr<cTModel>& model) {}
    virtual void SubmitLightIndex(const tRefPtr<cTLight>& light) {}
    virtual void SubmitGeometry(const tRefPtr<cTObject>& first, const tRefPtr<cTObject>& second,
                                const tRefPtr<cTObject>& third, const tRefPtr<cTObject>& fourth,
                                const tMatrix4& matrix, int32_t flags)
    {
    }
    virtual void SubmitSprite(const tRefPtr<cTSprite>& sprite) {}
    // Adds the light to the current view.
    virtual void SubmitLight(const tRefPtr<cTLight>& light) {}
    // The object's capabilities: the load requests the renderer accepts for it.
    virtual uint32_t OnObjectRegistered(cTObject* object) { return 0; }
    // Acts on the object's state (the request); 0 means not done, and the object keeps its data itself.
    virtual int32_t LoadObject(cTObject* object) { return 0; }
    // The element block behind the object's last accepted lock or read request (a pointer does not
    // fit the request's 32-bit answer); null when the renderer holds none, and the object uses its own.
    virtual void* GetObjectData(cTObject* object) { return nullptr; }
    // Only for objects with capabilities: the real renderer deletes the object's render item.
    virtual void OnObjectUnregistered(cTObject* object) {}
    // The viewport being drawn while the window is open, else null.
    virtual cTViewport* GetCurrentViewport()
    {
        return (GetFlags() & kDriverWindowOpen) != 0 ? m_CurrentViewport : nullptr;
    }
    // A texture with its texture matrix, kept (counted) for later frames.
    virtual void SetOverlayTexture(const tRefPtr<cTTexture>& texture, const tMatrix4& matrix) {}
    // Triangles drawn and models submitted in the current frame.
    virtual int32_t GetTriangleCount() { return 0; }
    virtual int32_t GetModelCount() { return 0; }
    // Faces drawn in the last finished frame: a tool's test frame reads it after EndFrame.
    virtual int32_t GetFaceCount() { return 0; }
    // The size last given to ResizeWindow while the window is open, else (0, 0).
    virtual void GetScreenSize(int32_t& width, int32_t& height)
    {
        width = 0;
        height = 0;
    }
    // Saves the presented picture as a BMP file; false when nothing (or not all of it) was written.
    virtual bool SaveScreenshot(cString fileName) { return false; }

    uint32_t m_RenderFlags = 0;
    // 2 minus the texture detail level chosen in the options: 0 is full detail.
    int32_t m_TextureDetailReduction = 0;
    // The virtual screen in which the two-dimensional interface is laid out.
    float m_InterfaceWidth = 640.0f;
    float m_InterfaceHeight = 480.0f;
    // Set by the interface root: sprites are then placed and sized in that virtual screen, as the fonts are,
    // so the interface fits a back buffer of any size; otherwise they are in the back buffer's pixels.
    bool m_SpritesInInterface = false;
    uint32_t m_Capabilities = 0;

    int32_t GetViewCounter() const { return m_ViewCounter; }
    int32_t GetFrameCounter() const { return m_FrameCounter; }
    const tArray<tScreenMode>& GetScreenModes() const { return m_ScreenModes; }

protected:
    void SetCurrentViewport(cTViewport* viewport) { m_CurrentViewport = viewport; }

    tArray<tScreenMode> m_ScreenModes{1};

private:
    cTViewport* m_CurrentViewport = nullptr;
    int32_t m_ViewCounter = 0;  // nodes compare it to cache their visibility per view
    int32_t m_FrameCounter = 0;
};
