#pragma once
// Rows of the language-database tools' texts for the tests: one text in
// one line, and how a failing comparison shows it.

#include "langdb/LanguageText.h"

#include <QString>

#include <ostream>

namespace qv::langdb {

inline void PrintTo(const LanguageText& t, std::ostream* os)
{
    *os << tableName(t.table).toStdString() << "|" << t.original.toStdString() << "|" << t.formName.toStdString() << "|"
        << t.applicationName.toStdString() << "|" << t.translations[0].toStdString() << "|"
        << t.translations[1].toStdString() << "|" << t.translations[2].toStdString();
}

namespace test {

// The translations in language order 2, 3, 4; the form and application
// names last, as most rows leave them empty.
inline LanguageText text(TextTable table, const QString& original, const QString& t2, const QString& t3 = {},
                         const QString& t4 = {}, const QString& formName = {}, const QString& application = {})
{
    LanguageText t;
    t.table = table;
    t.original = original;
    t.formName = formName;
    t.applicationName = application;
    t.translations = {t2, t3, t4};
    return t;
}

}  // namespace test
}  // namespace qv::langdb
