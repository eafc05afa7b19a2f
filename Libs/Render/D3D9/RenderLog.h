// cRenderLog: one of the renderer's own text logs, "logs/" + name + ".log". Opening empties the file;
// every Print opens it for appending, writes and closes it, so a crash loses no line. A line starts
// with "- " and the indentation of the stage that writes it; a message without a line feed leaves the
// line open for the next one ("INFO: Creating D3D... " then "OK\n"). A file that cannot be opened
// drops the line and never fails the caller. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cRenderLog
{
public:
    explicit cRenderLog(const cString& name);

    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Indent() { m_Indentation += 4; }
    void Unindent() { m_Indentation = m_Indentation >= 4 ? m_Indentation - 4 : 0; }

    const cString& GetPath() const { return m_Path; }
    int32_t GetIndentation() const { return m_Indentation; }

private:
    cString m_Path;
    int32_t m_Indentation = 0;
    bool m_AtLineStart = true;
};
