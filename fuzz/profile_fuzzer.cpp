// The settings-file reader and writer on arbitrary bytes: the bytes decode
// and encode back unchanged; the index and the scan of the bytes agree; a
// written value reads back (also after writing the text out and reading it
// again), other keys keep theirs, and the new text survives its encoding.

#include "FuzzCheck.h"

#include "config/ProfileDocument.h"
#include "config/ProfileEncoding.h"
#include "config/ProfileScan.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>

using namespace qv::profile;
using qv::fuzz::check;

namespace {

struct Name {
    QString group;
    QString key;
};

QString text(FuzzedDataProvider& in) { return QString::fromStdString(in.ConsumeRandomLengthString(40)); }

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

// The names a writer accepts (it refuses the others before writing).
bool storable(const Name& n)
{
    const QStringView key = trimBlanks(n.key);
    return !trimBlanks(n.group).isEmpty() && !hasLineBreak(n.group) && !key.isEmpty() && !hasLineBreak(n.key)
        && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char(';')) && !key.startsWith(QLatin1Char('['));
}

QString folded(const QString& name) { return trimBlanks(name).toString().toCaseFolded(); }

bool sameName(const Name& a, const Name& b) { return folded(a.group) == folded(b.group) && folded(a.key) == folded(b.key); }

QString show(const std::optional<QString>& v) { return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("(none)"); }

// `doc` is the document of `fileBytes`.
void checkLookupsAgree(const ProfileDocument& doc, const QByteArray& fileBytes, const Name& n)
{
    const auto indexed = doc.value(n.group, n.key);
    const auto scanned = findProfileValue(fileBytes, n.group, n.key);
    check(indexed == scanned, "index and the scan of the bytes disagree",
          QStringLiteral("[%1] %2: %3 vs %4").arg(n.group, n.key, show(indexed), show(scanned)));
}

void checkBytesRoundTrip(const QByteArray& bytes, const DecodedText& decoded)
{
    const auto encoded = encodeProfileText(decoded.text, decoded.encoding, decoded.utf8Bom);
    check(encoded && *encoded == bytes, "decoded bytes do not encode back to themselves");
}

void checkWrite(ProfileDocument& doc, const DecodedText& decoded, const Name& n, const QString& value, WriteMode mode,
                const Name& other)
{
    const auto before = doc.value(n.group, n.key);
    const auto otherBefore = doc.value(other.group, other.key);
    const QString textBefore = doc.toText();
    const bool changed = doc.setValue(n.group, n.key, value, mode);
    const QString written = doc.toText();
    check(changed == (written != textBefore), "setValue's result does not say whether the text changed");

    const QString expected = before && mode == WriteMode::KeepExisting ? *before : trimBlanks(value).toString();
    check(doc.value(n.group, n.key) == expected, "a written value does not read back",
          QStringLiteral("[%1] %2 = %3, read %4").arg(n.group, n.key, expected, show(doc.value(n.group, n.key))));
    const ProfileDocument reread(written);
    check(reread.value(n.group, n.key) == expected, "a written value does not read back from the written text");
    if (!sameName(n, other))
        check(doc.value(other.group, other.key) == otherBefore, "a write changed another key",
              QStringLiteral("[%1] %2").arg(other.group, other.key));

    // A Windows-1252 file whose only byte that is not valid UTF-8 goes is
    // read as UTF-8 next time: the reader tells the two apart by that alone
    // (fuzz/crashes/profile/). Until the file remembers its encoding, the
    // check holds for UTF-8 files only.
    if (decoded.encoding != TextEncoding::Windows1252) {
        if (const auto bytes = encodeProfileText(written, decoded.encoding, decoded.utf8Bom)) {
            check(decodeProfileBytes(*bytes).text == written, "the written file reads back as another text");
            checkLookupsAgree(reread, *bytes, n);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const Name name{text(in), text(in)};
    const QString value = text(in);
    const Name other{text(in), text(in)};
    const WriteMode mode = in.ConsumeBool() ? WriteMode::KeepExisting : WriteMode::Replace;
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    const DecodedText decoded = decodeProfileBytes(bytes);
    checkBytesRoundTrip(bytes, decoded);
    ProfileDocument doc(decoded.text);
    checkLookupsAgree(doc, bytes, name);
    checkLookupsAgree(doc, bytes, other);
    if (storable(name) && !hasLineBreak(value))
        checkWrite(doc, decoded, name, value, mode, other);
    return 0;
}
