#include "Libs/Render/D3D9/DeviceItems.h"

void cStreamItem::ReleaseDeviceData()
{
    if (vertexBuffer != nullptr && poolSlot == -1)
        vertexBuffer->Release();
    Restart();
    vertexBuffer = nullptr;
    byteOffset = 0;
}

void cIndexItem::ReleaseDeviceData()
{
    if (indexBuffer != nullptr)
        indexBuffer->Release();
    Restart();
    indexBuffer = nullptr;
}
