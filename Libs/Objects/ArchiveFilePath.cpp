#include "Libs/Objects/ArchiveFilePath.h"

namespace
{
// The innermost scope first; scopes nest, never cross.
cArchiveFilePath* g_Innermost = nullptr;
} // namespace

cArchiveFilePath::cArchiveFilePath(const cInfArchive& archive, const cString& path)
    : m_Archive(archive), m_Path(path), m_Outer(g_Innermost)
{
    g_Innermost = this;
}

cArchiveFilePath::~cArchiveFilePath()
{
    g_Innermost = m_Outer;
}

cString cArchiveFilePath::Of(const cInfArchive* archive)
{
    for (const cArchiveFilePath* scope = g_Innermost; scope != nullptr; scope = scope->m_Outer)
        if (&scope->m_Archive == archive)
            return scope->m_Path;
    return cString();
}
