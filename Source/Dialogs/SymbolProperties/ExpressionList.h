// The dictionary of performance expressions: terms in four languages with
// a short meaning, read from ":/expressions.mdt".
//
// File: ISO 8859-1 text, lines ended by a line feed.  A line "@Italian",
// "@German", "@French" or "@English" starts that language's entries; every
// other line is "term|meaning".  Lines are trimmed; lines of 3 characters
// or fewer are skipped.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QByteArray>

#include <vector>

namespace qn {

class CComboBox;

class CExpressionList
{
public:
    static constexpr const char* kDictionaryPath = ":/expressions.mdt";
    enum Language
    {
        kItalian = 0,
        kGerman = 1,
        kFrench = 2,
        kEnglish = 3
    };
    struct Entry
    {
        int language;
        CString term;         // UTF-8
        CString description;  // UTF-8, possibly empty
    };

    // Appends the entries of a dictionary file or resource (at most 1 MiB
    // is read); 0 when it cannot be read at all.
    int Load(const CString& path);
    // Appends the entries of a dictionary's bytes.
    void Parse(const QByteArray& bytes);

    // Empties the box and adds the terms of the language in dictionary
    // order.
    void FillForLanguage(CComboBox& box, int language) const;
    // The meaning, or the language, of the first entry whose term equals
    // the text ignoring the case of ASCII letters; "" or Italian when none.
    CString FindDescription(const CString& term) const;
    int FindLanguage(const CString& term) const;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    const Entry* Find(const CString& term) const;

    std::vector<Entry> m_entries;
};

} // namespace qn
