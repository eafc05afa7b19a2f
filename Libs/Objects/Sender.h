// cSender, cSender1, cSender2: reflected classes that carry nothing but their descriptors. They are
// registered at start-up like every reflected class and can be created by class name.
#pragma once

#include "Libs/Objects/Object.h"

class cSender : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSender)
};

class cSender1 : public cSender
{
public:
    QV_DECLARE_DESCRIPTOR(cSender1)
};

class cSender2 : public cSender
{
public:
    QV_DECLARE_DESCRIPTOR(cSender2)
};
