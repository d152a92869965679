#pragma once
// The parsed form of a settings file: its lines as they stand plus an index of
// groups ([name]) and keys (key=value) for lookups and edits. Pure text in,
// text out; files, encodings and locks are ProfileFile's business.
//
// Reading rules (those of the Windows private-profile functions): group and
// key names match without regard to case and to blanks around them; every
// line is trimmed; blanks around '=' are removed; ';' starts a comment only at
// the start of a line; CRLF, LF and CR all end a line; the first group of a
// name and the first key of a name in it count, later duplicates are kept in
// the text but never found. Lines before the first group belong to no group.
//
// The read path builds no document: ProfileScan.h finds one value by the
// same rules straight in the file's bytes.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::profile {

// How a write treats a key that is already present.
enum class WriteMode {
    Replace,       // the stored value is replaced where it stands
    KeepExisting,  // the stored value stays; only a missing key is added
};

class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(const QString& text);

    // The value stored for key in group (trimmed, quotes still on), or nullopt
    // when the group or the key is missing. "key=" gives an empty text.
    std::optional<QString> value(QStringView group, QStringView key) const;

    // Stores value for key in group: an existing value is replaced in its
    // line, a new key goes after the last line of its group, a new group is
    // appended right after the last line (no blank line before it). Names are stored trimmed, the value without its
    // leading blanks. Returns true when the text changed, false when the key
    // already held that value (or mode keeps the existing one). The caller
    // must have refused line breaks in names and value.
    bool setValue(const QString& group, const QString& key, const QString& value, WriteMode mode = WriteMode::Replace);

    // The whole text with CRLF after every line.
    QString toText() const;

private:
    struct Group {
        int lastLine = 0;  // the last non-blank line of the group (its header when empty)
        QHash<QString, int> keyLines;  // folded key name -> line of its first entry
    };

    void buildIndex();
    const Group* findGroup(QStringView group) const;

    QStringList lines_;
    QList<Group> groups_;
    QHash<QString, int> groupIndex_;  // folded group name -> first group of that name
};

// Blanks removed at both ends (space, tab, vertical tab, form feed).
QStringView trimBlanks(QStringView text);

}  // namespace qv::profile
