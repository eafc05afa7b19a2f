// The program's exceptions: file access, the model loader and the editor's property-path parser throw
// them. They travel as pointers to objects made with new (throw new cFileException(...)); the handler
// that catches one owns it and deletes it, or throws the same pointer on. Catch cException* to receive
// every kind, or a pointer to one kind alone.
#pragma once

#include "Libs/Runtime/String.h"

class cException
{
public:
    cException(const cString& text, const cString& typeName);
    // Raised with a text alone: the type name is "Simple Exception".
    explicit cException(const cString& text);
    // Virtual so that a handler may delete any kind through the base.
    virtual ~cException();

    cString GetText() const { return m_Text; }
    cString GetTypeName() const { return m_TypeName; }

private:
    cString m_Text;     // the whole message, ready to show or log
    cString m_TypeName; // the kind as text
};

// A file that could not be opened.
class cFileException : public cException
{
public:
    // Text: "File Error: " + file name + "\nDetail: " + detail.
    cFileException(const cString& fileName, const cString& detail);

    cString GetFileName() const { return m_FileName; }
    // What is wrong, without the file's name (for reports that name the file themselves).
    cString GetDetail() const { return m_Detail; }

private:
    cString m_FileName;
    cString m_Detail;
};

// Raised by the editor's property-path parser; a simple exception with a text alone.
class cParseException : public cException
{
public:
    explicit cParseException(const cString& text);
};
