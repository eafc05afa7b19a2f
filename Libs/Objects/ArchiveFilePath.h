// The file an object archive writes or reads, for objects that keep companion files beside it (the level
// script's machine image). The writer or reader names it for as long as the scope lives; an archive no
// scope names has none. Main thread only.
#pragma once

#include "Libs/Runtime/String.h"

class cInfArchive;

class cArchiveFilePath
{
public:
    cArchiveFilePath(const cInfArchive& archive, const cString& path);
    ~cArchiveFilePath();
    cArchiveFilePath(const cArchiveFilePath&) = delete;
    cArchiveFilePath& operator=(const cArchiveFilePath&) = delete;

    // The path a living scope gives the archive; empty for none (or a null archive).
    static cString Of(const cInfArchive* archive);

private:
    const cInfArchive& m_Archive;
    cString m_Path;
    cArchiveFilePath* m_Outer;
};

// Files written in a folder of their own and moved once whole (a save's): for as long as the scope lives, a
// file written under `from` names itself by where it will be, under `to`.
class cArchiveFolderMove
{
public:
    cArchiveFolderMove(const cString& from, const cString& to);
    ~cArchiveFolderMove();
    cArchiveFolderMove(const cArchiveFolderMove&) = delete;
    cArchiveFolderMove& operator=(const cArchiveFolderMove&) = delete;

    // The path a file written at `path` will have; `path` itself outside every scope's folder.
    static cString Final(const cString& path);

private:
    cString m_From;
    cString m_To;
    cArchiveFolderMove* m_Outer;
};
