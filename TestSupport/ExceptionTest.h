// Checks for the program's exceptions, which travel as pointers and are deleted by the catcher:
//
//     EXPECT_TRUE(QvTest::ThrowsException<cFileException>([] { cFile file("none.txt", 1); },
//                                                          "FileException", "File Error: none.txt"
//                                                          "\nDetail: Cannot open file"));
//
// The body must throw a pointer to TException (or a kind derived from it); its type name must equal
// typeName and its text equal (or, with TextMatch::Contains, contain) text. An optional inspector
// sees the exception before it is deleted. Nothing thrown, or anything else thrown, fails with a
// message saying what happened. Every cException caught is deleted.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "Libs/Runtime/Exception.h"

namespace QvTest
{
enum class TextMatch
{
    Exact,
    Contains,
};

struct NoInspection
{
    template <typename T>
    void operator()(const T&) const
    {
    }
};

inline std::string ToStdString(const cString& text) { return std::string(text.GetText(), size_t(text.GetLength())); }

template <typename TException, typename TBody, typename TInspect = NoInspection>
::testing::AssertionResult ThrowsException(TBody&& body, std::string_view typeName, std::string_view text,
                                           TextMatch match = TextMatch::Exact, TInspect&& inspect = {})
{
    static_assert(std::is_base_of_v<cException, TException>, "the program's exceptions derive from cException");
    try
    {
        body();
    }
    catch (cException* thrown)
    {
        std::unique_ptr<cException> owned(thrown);
        if (!thrown)
            return ::testing::AssertionFailure() << "a null exception pointer was thrown";
        const std::string actualType = ToStdString(thrown->GetTypeName());
        const std::string actualText = ToStdString(thrown->GetText());
        auto* expected = dynamic_cast<TException*>(thrown);
        if (!expected)
            return ::testing::AssertionFailure() << "threw another kind of cException: type name \"" << actualType
                                                 << "\", text \"" << actualText << "\"";
        if (actualType != typeName)
            return ::testing::AssertionFailure() << "type name \"" << actualType << "\", expected \"" << typeName
                                                 << "\" (text \"" << actualText << "\")";
        const bool textMatches = match == TextMatch::Exact ? actualText == text
                                                           : actualText.find(text) != std::string::npos;
        if (!textMatches)
            return ::testing::AssertionFailure() << "text \"" << actualText << "\", expected "
                                                 << (match == TextMatch::Exact ? "" : "it to contain ") << "\""
                                                 << text << "\"";
        inspect(static_cast<const TException&>(*expected));
        return ::testing::AssertionSuccess();
    }
    catch (const std::exception& error)
    {
        return ::testing::AssertionFailure() << "threw a standard exception: " << error.what();
    }
    catch (...)
    {
        return ::testing::AssertionFailure() << "threw something that is not a cException pointer";
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}
} // namespace QvTest
