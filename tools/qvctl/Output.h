#pragma once
// How qvctl prints what it got: for people (one "Name: value" or plain line
// each) or, with --format=json, as JSON a script can read however the values
// look (tabs, line breaks and quotes inside them survive). A command prints
// one JSON document per line: a long-running one (post monitor) one per
// event, every other one a single document.

#include "core/Variant.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace qvctl {

enum class Format { Text, Json };

// The format of every later print; Text until set.
void useFormat(Format format);
bool printsJson();
// "text" or "json"; throws std::invalid_argument for any other word.
Format formatNamed(const QString& word);

// One line on standard output, flushed (scripts read it at once).
void print(const QString& line);
// One JSON document on one line of standard output.
void printJson(const QJsonValue& value);
// One value: the text as it is, or a JSON string.
void printValue(const QString& text);

// A named value as people read it and as JSON has it.
struct Field {
    QString name;
    QString text;
    QJsonValue json;
};
Field field(const QString& name, const QString& text);
// Prints "name: text" per field, or one JSON object of them.
void printFields(const QList<Field>& fields);

// An automation value in JSON: numbers and Booleans as such, texts as
// strings, Empty and Null as null, an object as {"service","path"} (null for
// Nothing), a date as its number, a text array as an array.
QJsonValue jsonOf(const qv::Variant& v);
QJsonValue jsonOf(const qv::ObjectRef& ref);

}  // namespace qvctl
