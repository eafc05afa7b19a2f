/*
 * Keeps the living drivers on one singly linked list: construction pushes a driver at the head,
 * destruction unlinks it, and lookups walk from the head.
 */
#include "Libs/Scene/Driver.h"

namespace
{
cTDriver* g_DriverList = nullptr;
} // namespace

cTDriver::cTDriver(int32_t kind) : m_Kind(kind), m_Next(g_DriverList)
{
    g_DriverList = this;
}

cTDriver::~cTDriver()
{
    // The variable link is the address of the pointer that leads to the current driver, first the
    // head and then an m_Next, so unlinking the head needs no case of its own.
    for (cTDriver** link = &g_DriverList; *link != nullptr; link = &(*link)->m_Next)
    {
        if (*link == this)
        {
            *link = m_Next;
            break;
        }
    }
}

cTDriver* GetDriverList()
{
    return g_DriverList;
}

cTDriver* FindDriver(int32_t kind, const cString& name)
{
    for (cTDriver* driver = g_DriverList; driver != nullptr; driver = driver->GetNext())
    {
        if (driver->GetKind() != kind)
            continue;
        if (name.IsEmpty())
            return driver;
        const cString typeName = driver->GetTypeName();
        if (typeName.GetLength() == name.GetLength() && typeName.Compare(name) == 0)
            return driver;
    }
    return nullptr;
}
