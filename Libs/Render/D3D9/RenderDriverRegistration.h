// The driver list of the Direct3D 9 renderer library: builds, once, the driver "D3D9RENDER" in static
// storage and enters its destruction in the exit list. The program runs it after RegisterSceneDrivers,
// so the renderer stands at the head of the driver list. Running it again while the driver exists
// changes nothing; after the exit list has run it builds it afresh.
#pragma once

void RegisterRenderDrivers();
