// The read path's byte scanner against the indexed document the write path
// edits: both must find the same entry in every file, or a value written
// would read back wrong. Each case is checked against its expected value and
// against ProfileDocument over the decoded file.

#include "config/ProfileDocument.h"
#include "config/ProfileEncoding.h"
#include "config/ProfileScan.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <optional>

namespace qv::test {
namespace {

using profile::decodeProfileBytes;
using profile::findProfileValue;
using profile::ProfileDocument;

// Decodes the bytes as the write path does, builds a ProfileDocument from the text and looks the
// entry up there. An absent entry gives an empty optional.
std::optional<QString> documentValue(const QByteArray& bytes, const QString& group, const QString& key)
{
    return ProfileDocument(decodeProfileBytes(bytes).text).value(group, key);
}

// A file as raw bytes, the names asked for, and the value both lookups must give; nullopt stands
// for "no entry".
struct ScanCase {
    const char* what;
    QByteArray file;
    QString group;
    QString key;
    std::optional<QString> expected;
};

// Prints only the label, so a failure names the case instead of dumping its bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }

class ProfileScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ProfileScanTest, FindsWhatTheDocumentFinds)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(findProfileValue(c.file, c.group, c.key), c.expected);
    // The document is the reference here: if this check fails, the table's expected value is
    // wrong, not the scanner.
    EXPECT_EQ(documentValue(c.file, c.group, c.key), c.expected) << "the case itself is wrong";
}

// How "no entry" is spelled in the table below.
std::optional<QString> none() { return std::nullopt; }

// In "one non-UTF-8 byte", the \xE4 in [x] makes the whole file Windows-1252, so the header's two
// bytes become two characters and "ä" no longer matches. In "no full folding", ß stays ß, so
// GRÖSSE differs from Größe. Blanks before '[' still make a header; text before it does not. The
// scanner returns a value with its quotes on, unlike readString.
INSTANTIATE_TEST_SUITE_P(
    Edges, ProfileScanTest,
    ::testing::Values(
        // names
        ScanCase{"key that is a prefix of the next key", "[G]\nkey=short\nkey1=long\n", "G", "key", "short"},
        ScanCase{"key that has another as its prefix", "[G]\nkey=short\nkey1=long\n", "G", "key1", "long"},
        ScanCase{"prefix of a key is no key", "[G]\nkey=v\n", "G", "ke", none()},
        ScanCase{"group whose name has another as its prefix", "[Gruppe 1]\nk=a\n[Gruppe]\nk=b\n", "Gruppe", "k", "b"},
        ScanCase{"ASCII names without regard to case", "[Datei Verzeichnisse]\nSYSTEM=s\n", "DATEI verzeichnisse", "system", "s"},
        ScanCase{"blanks around names in the file", "\t [ G ] \t\n \t k \v=\f v \t\n", "G", "k", "v"},
        ScanCase{"blanks around the caller's names", "[G]\nk=v\n", " \tG ", "k\t", "v"},
        ScanCase{"empty group name", "[]\nk=v\n", "", "k", "v"},
        ScanCase{"']' inside a group name: the last one closes", "[a]b]\nk=v\n", "a]b", "k", "v"},
        // non-ASCII names
        ScanCase{"UTF-8 group name, other case", "[Größe]\nk=1\n", "GRÖßE", "k", "1"},
        ScanCase{"no full folding: ß is not ss", "[Größe]\nk=1\n", "GRÖSSE", "k", none()},
        ScanCase{"Windows-1252 group name", "[Gr\xF6\xDF" "e]\nk=\x80\n", "größe", "k", "€"},
        ScanCase{"Windows-1252 name with a typographic character", "[Preis \x80]\nk=1\n", "PREIS €", "k", "1"},
        ScanCase{"Windows-1252 key name", "[G]\n\xC4nderung=1\n", "G", "änderung", "1"},
        ScanCase{"UTF-8 key name", "[G]\n\xC3\x84nderung=1\n", "G", "ÄNDERUNG", "1"},
        ScanCase{"Kelvin sign in the file folds to an ASCII k", "[\xE2\x84\xAA" "ey]\nk=1\n", "key", "k", "1"},
        ScanCase{"Kelvin sign asked for matches an ASCII k", "[key]\nk=1\n", QStringLiteral("\u212Aey"), "k", "1"},
        // the encoding is the whole file's, not a line's
        ScanCase{"valid UTF-8 file: C3 A4 is ä", "[\xC3\xA4]\nk=1\n", "Ä", "k", "1"},
        ScanCase{"one non-UTF-8 byte makes C3 A4 two characters", "[\xC3\xA4]\nk=1\n[x]\nv=\xE4\n", "ä", "k", none()},
        ScanCase{"the same name read as Windows-1252", "[\xC3\xA4]\nk=1\n[x]\nv=\xE4\n", "Ã¤", "k", "1"},
        // line ends
        ScanCase{"CRLF", "[G]\r\nk=crlf\r\nj=2\r\n", "G", "k", "crlf"},
        ScanCase{"CR", "[G]\rk=cr\rj=2", "G", "j", "2"},
        ScanCase{"LF CR is two line ends", "[G]\n\rk=v\n\r", "G", "k", "v"},
        ScanCase{"mixed line ends", "[A]\r\na=1\n[G]\rk=v\r\nz=0", "G", "k", "v"},
        ScanCase{"blank lines in a group", "[G]\r\n\r\n   \r\nk=v\r\n", "G", "k", "v"},
        ScanCase{"header on the last line, no line end", "[A]\nk=1\n[G]", "G", "k", none()},
        // byte order marks
        ScanCase{"UTF-8 BOM", "\xEF\xBB\xBF[G]\r\nk=\xC3\xA4\r\n", "G", "k", "ä"},
        ScanCase{"BOM before a Windows-1252 body", "\xEF\xBB\xBF[G]\r\nk=\xE4\r\n", "G", "k", "ä"},
        ScanCase{"a second BOM is text: no header", "\xEF\xBB\xBF\xEF\xBB\xBF[G]\nk=v\n", "G", "k", none()},
        // what is a header, an entry, a comment
        ScanCase{"'[' inside a value", "[G]\nx=[H]\nk=v\n", "G", "k", "v"},
        ScanCase{"'[' after text on a line is no header", "[A]\nx [H]\nk=1\n[H]\nk=2\n", "H", "k", "2"},
        ScanCase{"line starting with '[' but no ']'", "[G]\n[no header=1\nk=v\n", "G", "k", "v"},
        ScanCase{"such a line is an entry", "[G]\n[no header=1\n", "G", "[no header", "1"},
        ScanCase{"indented header ends the group", "[G]\n  [H]\nk=v\n", "G", "k", none()},
        ScanCase{"header with text after ']'", "[G]=x\nk=v\n", "G", "k", "v"},
        ScanCase{"'[' at the end of the file", "[G]\nk=v\n[", "G", "k", "v"},
        ScanCase{"comment line", "[G]\n;k=1\n  ; k=2\nk=3\n", "G", "k", "3"},
        ScanCase{"line without '='", "[G]\nk\nk=v\n", "G", "k", "v"},
        ScanCase{"entries before the first group", "k=top\n[G]\nx=1\n", "G", "k", none()},
        ScanCase{"first duplicate key", "[G]\nk=first\nK=second\n", "G", "k", "first"},
        ScanCase{"first duplicate group only", "[G]\nx=1\n[H]\n[g]\nk=v\n", "G", "k", none()},
        // values
        ScanCase{"'=' inside the value", "[G]\nk = a=b = c \n", "G", "k", "a=b = c"},
        ScanCase{"empty value", "[G]\nk=\n", "G", "k", ""},
        ScanCase{"quotes stay on", "[G]\nk=\"  q  \"\n", "G", "k", "\"  q  \""},
        ScanCase{"UTF-8 value", "[G]\nk=Stra\xC3\x9F" "e \xE2\x82\xAC\n", "G", "k", "Straße €"},
        ScanCase{"Windows-1252 value", "[G]\nk=Stra\xDF" "e \x80\n", "G", "k", "Straße €"},
        ScanCase{"empty file", "", "G", "k", none()}));

// Encodes the text in the named encoding, giving the byte forms the sweep feeds to both lookups.
QByteArray encoded(const QString& text, const char* encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// A file with most of the rules at once, in every form a file can have,
// every lookup against the document.
TEST(ProfileScanSweep, AgreesWithTheDocumentInEveryEncoding)
{
    // One text with an entry before any group, a commented key, a duplicate key, a duplicate group
    // "[ allg ]", a line without '=', a lone LF and a lone CR line end, non-ASCII names, and a
    // last line with no line end.
    const QString text = QStringLiteral(
        "vorher=keine Gruppe\r\n"
        "[Allg]\r\n"
        "; Farbe=kommentar\r\n"
        "  Farbe =  blau  \r\n"
        "farbe=zweiter Eintrag\r\n"
        "leer=\r\n"
        "Farbe2=[grün]\r\n"
        "ohne Gleichheitszeichen\n"
        "[ allg ]\n"
        "Spaet=in der zweiten Gruppe gleichen Namens\r"
        "[Größe]\r\n"
        "Ä=Umlaut\r\n"
        "Preis=12 €\r\n"
        "[Ende]\r\n"
        "Letzte=ohne Zeilenende");
    // The same text as UTF-8, as UTF-8 with a byte order mark, and as Windows-1252.
    const QList<QPair<QString, QByteArray>> files{
        {"UTF-8", encoded(text, "UTF-8")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + encoded(text, "UTF-8")},
        {"Windows-1252", encoded(text, "windows-1252")},
    };
    // The lookups both hit and miss: case and blanks in names, a key only in the later duplicate
    // group, a key before any group, a commented key, and GRÖSSE, which simple case folding does
    // not equate with Größe.
    const QList<QPair<QString, QString>> lookups{
        {"Allg", "Farbe"}, {"ALLG", " farbe "}, {"Allg", "leer"}, {"Allg", "Farbe2"}, {"Allg", "Spaet"},
        {"Allg", "vorher"}, {"Allg", "ohne Gleichheitszeichen"}, {"", "vorher"}, {"Größe", "Ä"}, {"GRÖßE", "ä"},
        {"größe", "preis"}, {"GRÖSSE", "ä"}, {"Ende", "Letzte"}, {"Fehlt", "Farbe"}, {"Allg", "; Farbe"},
    };
    for (const auto& [form, bytes] : files) {
        // Each form must decode back to the same text, so both lookups work on identical content
        // and the Windows-1252 form is recognised as such.
        ASSERT_EQ(decodeProfileBytes(bytes).text, text) << qPrintable(form);
        for (const auto& [group, key] : lookups)
            EXPECT_EQ(findProfileValue(bytes, group, key), documentValue(bytes, group, key))
                << qPrintable(form + QLatin1Char(' ') + group + QLatin1Char('/') + key);
    }
    // The sweep checks only agreement, so this pins one answer: in the Windows-1252 form, names in
    // other case still find the value with its € sign.
    EXPECT_EQ(findProfileValue(files[2].second, QStringLiteral("größe"), QStringLiteral("PREIS")), QStringLiteral("12 €"));
}

}  // namespace
}  // namespace qv::test
