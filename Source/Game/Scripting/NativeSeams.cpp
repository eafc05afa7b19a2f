#include "Source/Game/Scripting/NativeSeams.h"

namespace
{
cScriptStageSeam g_DefaultStage;
cScriptStageSeam* g_Stage = &g_DefaultStage;
} // namespace

cScriptStageSeam* GetScriptStage() { return g_Stage; }

void SetScriptStage(cScriptStageSeam* stage) { g_Stage = stage != nullptr ? stage : &g_DefaultStage; }
