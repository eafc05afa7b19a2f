// The renderer's records attached to engine objects, holding their device resources. For now the
// stream and index items, whose dynamic buffers a device reset must give back; the renderer's
// registration that makes them comes with the object requests.
#pragma once

#include <cstdint>

#include "Libs/Scene/TObject.h"
#include "Platform/Gfx/GfxDevice.h"

// Item kinds.
constexpr int32_t kDeviceItemIndex = 2;
constexpr int32_t kDeviceItemVector3 = 7;
constexpr int32_t kDeviceItemVector2 = 8;
constexpr int32_t kDeviceItemColor = 9;
constexpr int32_t kDeviceItemVector4 = 11;

// Buffer modes of stream and index items.
constexpr int32_t kBufferModeNone = 0;
constexpr int32_t kBufferModeStatic = 1;  // managed pool: survives a reset
constexpr int32_t kBufferModeDynamic = 2; // default pool: released before a reset

class cDeviceItem : public cTRenderItem
{
public:
    explicit cDeviceItem(int32_t kind) : m_Kind(kind) {}
    int32_t GetKind() const { return m_Kind; }

private:
    int32_t m_Kind;
};

// Stream and index items: an engine buffer's copy on the device, which a reset may take away.
class cBufferItem : public cDeviceItem
{
public:
    using cDeviceItem::cDeviceItem;
    // Gives the device buffer back and starts over: no version, no buffer, mode none.
    virtual void ReleaseDeviceData() = 0;

    int32_t uploadedVersion = -1;
    int32_t bufferMode = kBufferModeNone;
    int32_t poolSlot = -1;

protected:
    void Restart()
    {
        uploadedVersion = -1;
        bufferMode = kBufferModeNone;
        poolSlot = -1;
    }
};

class cStreamItem : public cBufferItem
{
public:
    using cBufferItem::cBufferItem;
    ~cStreamItem() override { ReleaseDeviceData(); }
    // The buffer goes back only while no pool holds it.
    void ReleaseDeviceData() override;

    Platform::GfxVertexBuffer* vertexBuffer = nullptr;
    uint32_t byteOffset = 0;
};

class cIndexItem : public cBufferItem
{
public:
    cIndexItem() : cBufferItem(kDeviceItemIndex) {}
    ~cIndexItem() override { ReleaseDeviceData(); }
    void ReleaseDeviceData() override;

    Platform::GfxIndexBuffer* indexBuffer = nullptr;
};
