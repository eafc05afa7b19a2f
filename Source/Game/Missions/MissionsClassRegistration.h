// The missions library's reflected classes, registered after every earlier list so no class id moves.
#pragma once

void RegisterMissionsClasses();
