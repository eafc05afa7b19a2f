// The game's screens are read from the sample's layout file.
#include "Source/Game/Game/GameInterface.h"

namespace
{
[[maybe_unused]] const bool g_SampleInterfaceLayout =
    (SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf")), true);
} // namespace
