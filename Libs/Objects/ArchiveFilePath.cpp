/*
 * Keeps two linked stacks of living scopes, one naming an archive's file and one mapping a folder
 * to its later place; constructors push, destructors pop, and lookups walk outwards, so the
 * innermost match wins.
 */
#include "Libs/Objects/ArchiveFilePath.h"

namespace
{
// The innermost scope first; scopes nest, never cross.
cArchiveFilePath* g_Innermost = nullptr;
cArchiveFolderMove* g_InnermostMove = nullptr;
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

cArchiveFolderMove::cArchiveFolderMove(const cString& from, const cString& to)
    : m_From(from), m_To(to), m_Outer(g_InnermostMove)
{
    g_InnermostMove = this;
}

cArchiveFolderMove::~cArchiveFolderMove()
{
    g_InnermostMove = m_Outer;
}

cString cArchiveFolderMove::Final(const cString& path)
{
    // With from "tmp/" and to "save/", "tmp/a.bin" becomes "save/a.bin". An empty from is skipped
    // because it would match every path.
    for (const cArchiveFolderMove* scope = g_InnermostMove; scope != nullptr; scope = scope->m_Outer)
        if (!scope->m_From.IsEmpty() && path.Left(scope->m_From.GetLength()) == scope->m_From)
            return scope->m_To + path.Mid(scope->m_From.GetLength(), path.GetLength() - scope->m_From.GetLength());
    return path;
}
