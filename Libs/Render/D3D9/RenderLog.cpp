/*
 * Formats each message, puts a prefix before it when it begins a line, and appends it through a
 * freshly opened stream, carrying the line state over to the next message.
 */
#include "Libs/Render/D3D9/RenderLog.h"

#include <cstdarg>
#include <string>

#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"

cRenderLog::cRenderLog(const cString& name)
{
    m_Path = "logs/";
    m_Path += name;
    m_Path += ".log";
    Platform::RemoveFile(m_Path.GetText());
}

void cRenderLog::Print(const char* format, ...)
{
    cString message;
    va_list arguments;
    va_start(arguments, format);
    message.FormatV(format, arguments);
    va_end(arguments);

    Platform::FileStream file;
    if (file.Open(m_Path.GetText(), Platform::FileAccess::Append))
    {
        std::string line;
        if (m_AtLineStart)
        {
            line = "- ";
            line.append(size_t(m_Indentation), ' ');
        }
        line.append(message.GetText(), size_t(message.GetLength()));
        file.Write(line.data(), line.size());
        file.Close();
    }
    // Updated even when the file could not be opened, so the prefix follows the messages.
    m_AtLineStart = message.Find("\n") >= 0;
}
