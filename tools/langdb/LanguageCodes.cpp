/*
 * Keeps the mapping from translation language numbers to ISO codes. It checks codes against the
 * gettext pattern, reads "N=CODE" command-line assignments into a map, and loads and stores that
 * map in its own table of the language database. Writing creates the table when it is missing and
 * first reads the codes already there, so a code that another language already owns is refused
 * before any row changes, all in one transaction. pluralForms turns a code into gettext's
 * Plural-Forms value for the PO header, looking the code up whole first and then by its language
 * part.
 */
#include "LanguageCodes.h"

#include "CommandLine.h"
#include "LangDbError.h"
#include "LanguageText.h"

#include <QRegularExpression>

namespace qv::langdb {

namespace {

// Asks sqlite_master whether the codes table exists, so an older file without it reads as having
// no codes instead of failing on a missing table.
bool hasLanguageTable(db::Database& db)
{
    const auto rs = db.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                     {Variant::string(QLatin1String(kLanguageTable))}, db::RecordsetType::Snapshot);
    return rs->recordCount() > 0;
}

// Stores one code after checking it against kept, the codes known so far in this write. A code may
// stay with its own language but may not move to another. Example: with kept {2:"de"}, writing
// 3="de" throws, while writing 2="de" succeeds.
void writeCode(db::Database& db, int language, const QString& code, const LanguageCodes& kept)
{
    const auto owner = languageWithCode(kept, code);
    if (owner && *owner != language)
        throw LangDbError(QStringLiteral("language %1 already has the code '%2'").arg(*owner).arg(code));
    // Sprache is the primary key, so INSERT OR REPLACE overwrites a language's earlier code
    // instead of adding a second row.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (Sprache, IsoCode) VALUES (?, ?)").arg(QLatin1String(kLanguageTable)),
               {Variant::longValue(language), Variant::string(code)});
}

}  // namespace

bool isIsoCode(const QString& code)
{
    // The pattern is anchored, so the whole string must match: "pt_BR" and "sr@latin" pass, while
    // "PT", "pt-BR" and "pt_br" fail. Being static, the pattern is compiled once.
    static const QRegularExpression iso(QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{2,3}(_[A-Z]{2})?(@[a-z]+)?")));
    return iso.match(code).hasMatch();
}

void addLanguageCode(LanguageCodes& codes, const QString& assignment)
{
    // Example: "3=fr" gives eq 1, language 3 and code "fr". Without '=' eq is -1; a number and a
    // code are still taken, but the eq < 0 test below rejects the text.
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    bool ok = false;
    const int language = assignment.left(eq).toInt(&ok);
    const QString code = assignment.mid(eq + 1);
    if (eq < 0 || !ok || !isTranslatedLanguage(language))
        throw UsageError(QStringLiteral("--code takes N=CODE with N 2, 3 or 4, not '%1'").arg(assignment));
    if (!isIsoCode(code))
        throw UsageError(QStringLiteral("'%1' is no ISO language code (such as en, fr, pt_BR)").arg(code));
    // emplace leaves an existing entry alone and reports false, so a second --code for the same
    // language is an error rather than a silent override.
    if (!codes.emplace(language, code).second)
        throw UsageError(QStringLiteral("--code names language %1 twice").arg(language));
}

LanguageCodes readLanguageCodes(db::Database& db)
{
    LanguageCodes codes;
    if (!hasLanguageTable(db))
        return codes;
    const auto rs = db.openRecordset(QStringLiteral("SELECT Sprache, IsoCode FROM %1").arg(QLatin1String(kLanguageTable)), {},
                                     db::RecordsetType::Snapshot);
    // For an empty table this returns before moveFirst, which the loop would otherwise call on a
    // recordset with no rows.
    if (rs->recordCount() == 0)
        return codes;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const int language = rs->field(0).toLong();
        const Variant code = rs->field(1);
        // A row is skipped without error if its language lies outside the translated range, its
        // code is not text, or its code fails isIsoCode, so an odd row never makes reading fail.
        if (isTranslatedLanguage(language) && code.isString() && isIsoCode(code.stringValue()))
            codes[language] = code.stringValue();
    }
    return codes;
}

void writeLanguageCodes(db::Database& db, const LanguageCodes& codes)
{
    // Everything below runs in one transaction. Any exception, including a code conflict from
    // writeCode, rolls back every row and the table creation, then passes the exception on.
    db.beginTrans();
    try {
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Sprache INTEGER PRIMARY KEY, IsoCode TEXT NOT NULL)")
                       .arg(QLatin1String(kLanguageTable)));
        // This read comes after CREATE TABLE, so the table exists here; the existing codes are
        // what writeCode checks conflicts against.
        LanguageCodes kept = readLanguageCodes(db);
        for (const auto& [language, code] : codes) {
            writeCode(db, language, code, kept);
            // Updating kept after each write also catches two languages in codes that share one
            // code: the higher-numbered language, written later, throws.
            kept[language] = code;
        }
        db.commitTrans();
    } catch (...) {
        db.rollback();
        throw;
    }
}

std::optional<int> languageWithCode(const LanguageCodes& codes, const QString& code)
{
    // Scans in ascending language order and compares case-sensitively, so "FR" never finds "fr";
    // the first match is returned.
    for (const auto& [language, own] : codes)
        if (own == code)
            return language;
    return std::nullopt;
}

QString pluralForms(const QString& code)
{
    // The formulas of the gettext manual, by the language part of the code
    // (Brazilian Portuguese by the whole code).
    static const std::map<QString, const char*> forms{
        {QStringLiteral("pt_BR"), "nplurals=2; plural=(n > 1);"},
        {QStringLiteral("fr"), "nplurals=2; plural=(n > 1);"},
        {QStringLiteral("ja"), "nplurals=1; plural=0;"},
        {QStringLiteral("ko"), "nplurals=1; plural=0;"},
        {QStringLiteral("vi"), "nplurals=1; plural=0;"},
        {QStringLiteral("th"), "nplurals=1; plural=0;"},
        {QStringLiteral("zh"), "nplurals=1; plural=0;"},
        {QStringLiteral("lv"), "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);"},
        {QStringLiteral("ga"), "nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);"},
        {QStringLiteral("ro"), "nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);"},
        {QStringLiteral("lt"), "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2);"},
        {QStringLiteral("cs"), "nplurals=3; plural=((n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2);"},
        {QStringLiteral("sk"), "nplurals=3; plural=((n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2);"},
        {QStringLiteral("pl"), "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
        {QStringLiteral("sl"), "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"},
        {QStringLiteral("ar"),
         "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);"},
    };
    static const char* const russian =
        "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
    static const QStringList singularForOne{"en", "de", "nl", "sv", "da", "nb", "nn", "no", "fo", "es", "pt", "it", "bg", "el",
                                            "fi", "et", "he", "eo", "hu", "tr", "ca", "gl", "eu", "af", "is", "sq"};
    static const QStringList likeRussian{"ru", "uk", "be", "sr", "hr", "bs"};
    // Drops any @variant, then the _COUNTRY part: "sr@latin" gives whole "sr" and language "sr";
    // "pt_BR" gives whole "pt_BR" and language "pt".
    const QString whole = code.section(QLatin1Char('@'), 0, 0);
    const QString language = whole.section(QLatin1Char('_'), 0, 0);
    // The whole code is tried first, so "pt_BR" gets its own entry, while "pt_PT" falls back to
    // "pt" and the singular-for-one rule below.
    for (const QString& key : {whole, language}) {
        if (const auto it = forms.find(key); it != forms.end())
            return QLatin1String(it->second);
    }
    if (singularForOne.contains(language))
        return QStringLiteral("nplurals=2; plural=(n != 1);");
    // Example: "uk" and "sr@latin" reach this test and share the Russian formula.
    if (likeRussian.contains(language))
        return QLatin1String(russian);
    // An unknown language or an empty code gives an empty value; the PO header then leaves
    // Plural-Forms out.
    return {};
}

}  // namespace qv::langdb
