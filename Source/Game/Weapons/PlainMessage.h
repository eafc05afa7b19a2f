// The plain announcement of the game objects: sender, the class id of the announcing class as message
// type, a small number, an empty name and a parameter holding 666.666 when there is nothing to carry.
#pragma once

#include <cstdint>

class cReferencedObject;

constexpr float kPlainMessageValue = 666.666f;

void DispatchPlainMessage(cReferencedObject* sender, uint32_t classId, int32_t number);
