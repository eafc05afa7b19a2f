// The editor's messages about an object's lists, sent under cReferencedObject's class id.
#pragma once

#include <cstdint>

// The editor added an element to a list of the object.
inline constexpr int32_t kListElementAddedMessage = 3;
