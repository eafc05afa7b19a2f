/*
 * Picks the device item for an engine object by its class and gives back the device resources such
 * items hold. MakeDeviceItem tests the object's class descriptor and returns a new, still empty
 * item together with the mask of requests it accepts. The release methods can be called
 * repeatedly, since each clears its pointer, and the destructors run them as well.
 */
#include "Libs/Render/D3D9/DeviceItems.h"

#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TVertexAnimation.h"

void cTextureItem::DropTexture()
{
    // An external texture belongs to the renderer, so the item only forgets the pointer.
    if (texture != nullptr && external == 0)
        texture->Release();
    texture = nullptr;
    external = 0;
    loaded = 0;
}

void cStreamItem::ReleaseDeviceData()
{
    // With a pool slot set, the pool holds the buffer and the item must not release it.
    if (vertexBuffer != nullptr && poolSlot == -1)
        vertexBuffer->Release();
    // Has to follow the test above: it sets poolSlot to -1, which would make a pooled buffer look
    // like the item's own.
    Restart();
    vertexBuffer = nullptr;
    byteOffset = 0;
}

uint32_t cStreamItem::GetElementSize() const
{
    switch (GetKind())
    {
    case kDeviceItemVector3: return 12;
    case kDeviceItemVector2: return 8;
    case kDeviceItemColor: return 4;
    // Four floats, as for kDeviceItemVector4; any kind not listed also gets 16.
    default: return 16;
    }
}

void cIndexItem::ReleaseDeviceData()
{
    // Unlike streams, index buffers are released whatever poolSlot says.
    if (indexBuffer != nullptr)
        indexBuffer->Release();
    Restart();
    indexBuffer = nullptr;
}

cDeviceItem* MakeDeviceItem(const cTObject& object, uint32_t& requests)
{
    const cClassDescriptor* descriptor = object.GetDescriptor();
    const auto is = [descriptor](const cClassDescriptor* base) { return descriptor->IsKindOf(base); };
    // The first class the object is a kind of wins, so position and normal buffers share kind 7.
    if (is(cTTexture::GetClassDescriptor()))
    {
        requests = kTextureRequests;
        return new cTextureItem();
    }
    // Rows are tried from the top; a cTVector2Buffer fails the first and matches the second,
    // giving kind 8 and 8-byte elements.
    const struct
    {
        const cClassDescriptor* descriptor;
        int32_t kind;
    } streams[] = {{cTTempVectorBuffer::GetClassDescriptor(), kDeviceItemVector3},
                   {cTVector2Buffer::GetClassDescriptor(), kDeviceItemVector2},
                   {cTVector4Buffer::GetClassDescriptor(), kDeviceItemVector4},
                   {cTColorBuffer::GetClassDescriptor(), kDeviceItemColor}};
    for (const auto& stream : streams)
        if (is(stream.descriptor))
        {
            requests = kBufferRequests;
            return new cStreamItem(stream.kind);
        }
    if (is(cTTriBuffer::GetClassDescriptor()))
    {
        requests = kBufferRequests;
        return new cIndexItem();
    }
    if (is(cTModel::GetClassDescriptor()))
    {
        requests = kModelRequests;
        return new cModelItem();
    }
    if (is(cTMaterial::GetClassDescriptor()))
    {
        requests = kMaterialRequests;
        return new cMaterialItem();
    }
    if (is(cTVertexanimExtension::GetClassDescriptor()))
    {
        requests = kExtensionRequests;
        return new cExtensionItem(kDeviceItemVertexAnimation);
    }
    if (is(cTSkinExtension::GetClassDescriptor()))
    {
        requests = kExtensionRequests;
        return new cExtensionItem(kDeviceItemSkin);
    }
    if (is(cTInfluenceBuffer::GetClassDescriptor()))
    {
        requests = kInfluenceRequests;
        return new cInfluenceItem();
    }
    requests = 0;
    return nullptr;
}
