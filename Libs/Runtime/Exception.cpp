/*
 * Every constructor ends in the two-argument base one, which stores the message and type name; a
 * cParseException therefore reports "Simple Exception" as its type name.
 */
#include "Libs/Runtime/Exception.h"

cException::cException(const cString& text, const cString& typeName) : m_Text(text), m_TypeName(typeName) {}

cException::cException(const cString& text) : cException(text, "Simple Exception") {}

cException::~cException() = default;

cFileException::cFileException(const cString& fileName, const cString& detail)
    : cException("File Error: " + fileName + "\nDetail: " + detail, "FileException"), m_FileName(fileName), m_Detail(detail)
{
}

cParseException::cParseException(const cString& text) : cException(text) {}
