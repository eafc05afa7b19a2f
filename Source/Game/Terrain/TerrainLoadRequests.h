// The load requests the terrain's pieces send to their engine objects.
#pragma once

#include <cstdint>

// Rebuild the device copy from the object's current contents.
constexpr uint32_t kRequestReload = 1;
// A material binds itself to its render material again.
constexpr uint32_t kRequestMaterialLoad = 1;
