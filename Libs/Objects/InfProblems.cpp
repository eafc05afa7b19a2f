/*
 * Hands each problem to the newest open log through the static s_Current, which the constructors
 * set and the destructor puts back, so logs must close in the reverse order of their opening.
 */
#include "Libs/Objects/InfProblems.h"

#include "Libs/Objects/InfFile.h"

cInfProblemLog::cInfProblemLog() : m_Previous(s_Current) { s_Current = this; }

cInfProblemLog::cInfProblemLog(const cString& document) : cInfProblemLog() { m_Document = document; }

cInfProblemLog::~cInfProblemLog() { s_Current = m_Previous; }

void cInfProblemLog::Report(const cString& file, int32_t line, const cString& message, bool fatal)
{
    cInfProblemLog* log = s_Current;
    if (log == nullptr)
        return;
    // Set ahead of the duplicate and limit checks, so HasFatal answers true even when the fatal
    // problem itself is not kept.
    log->m_AnyFatal = log->m_AnyFatal || fatal;
    // A file that many objects use fails once for each of them: the same problem again tells nothing new.
    const cString named = file.IsEmpty() ? log->m_Document : file;
    for (const sInfProblem& kept : log->m_Problems)
        if (kept.Line == line && kept.Message == message && kept.File == named)
            return;
    if (log->m_Problems.size() >= kMaxKept)
    {
        // A dropped problem that comes again counts again, since only kept ones are compared.
        ++log->m_Dropped;
        return;
    }
    log->m_Problems.push_back({named, line, message, fatal});
}

bool cInfProblemLog::HasFatal() const { return m_AnyFatal; }

cString cInfProblemLog::Describe(const sInfProblem& problem)
{
    cString text = problem.File;
    if (problem.Line > 0)
        text += ":" + cString::InitFromInt(problem.Line);
    text += ": " + problem.Message;
    return text;
}

void cInfProblemLog::ReportAtReadPlace(const cString& message, bool fatal)
{
    const cInfSection* section = s_ReadPlace;
    const cInfFile* file = section != nullptr ? section->File : nullptr;
    Report(file != nullptr ? file->GetName() : cString(), section != nullptr ? section->GetLine() : 0, message, fatal);
}
