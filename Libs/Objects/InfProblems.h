// What was wrong in a document read from outside (a level): while a cInfProblemLog is open, the text
// readers (lexer, parser, object archive) and the world hand it each problem they meet, with the file
// and the line, besides the diagnostics output. The one who asked for the document tells its user;
// a problem marked fatal means the document cannot be used as it is. Logs nest: the newest open one
// hears. A log opened for a document (a saved game) names it for the problems that come without a file:
// the parts of a save that are read once the world plays again. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"

class cInfSection;

struct sInfProblem
{
    cString File;
    int32_t Line = 0; // 0 where the line is not known (a binary document)
    cString Message;
    bool Fatal = false;
};

class cInfProblemLog
{
public:
    cInfProblemLog();
    explicit cInfProblemLog(const cString& document);
    ~cInfProblemLog();
    cInfProblemLog(const cInfProblemLog&) = delete;
    cInfProblemLog& operator=(const cInfProblemLog&) = delete;

    // Hands the problem to the open log, if any; nothing else.
    static void Report(const cString& file, int32_t line, const cString& message, bool fatal = false);
    static bool IsOpen() { return s_Current != nullptr; }
    // Names the file and line of the section whose entries the archive reads now (a property setter's
    // complaint); without one, no file and line.
    static void ReportAtReadPlace(const cString& message, bool fatal = false);

    const std::vector<sInfProblem>& GetProblems() const { return m_Problems; }
    bool HasFatal() const;
    // "FILE:LINE: MESSAGE" (no line where it is not known).
    static cString Describe(const sInfProblem& problem);

    // A damaged file can hold a problem at every few bytes: the log keeps the first ones and counts the rest.
    static constexpr size_t kMaxKept = 64;
    int32_t GetDroppedCount() const { return m_Dropped; }

private:
    friend class cInfReadPlace;
    static inline cInfProblemLog* s_Current = nullptr;
    static inline const cInfSection* s_ReadPlace = nullptr;
    cInfProblemLog* m_Previous = nullptr;
    cString m_Document;
    std::vector<sInfProblem> m_Problems;
    int32_t m_Dropped = 0;
    bool m_AnyFatal = false;
};

// While it lives, the section is where the archive reads (see ReportAtReadPlace); the one before comes back.
class cInfReadPlace
{
public:
    explicit cInfReadPlace(const cInfSection* section) : m_Previous(cInfProblemLog::s_ReadPlace)
    {
        cInfProblemLog::s_ReadPlace = section;
    }
    ~cInfReadPlace() { cInfProblemLog::s_ReadPlace = m_Previous; }
    cInfReadPlace(const cInfReadPlace&) = delete;
    cInfReadPlace& operator=(const cInfReadPlace&) = delete;

private:
    const cInfSection* m_Previous;
};
