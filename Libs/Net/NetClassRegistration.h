// The registration list of the network library: the descriptors of its message classes in one fixed
// order, after the object library's list, so that a message's class id is the same on every peer
// running the same program. Appending keeps the ids of the classes already listed.
#pragma once

void RegisterNetClasses();
