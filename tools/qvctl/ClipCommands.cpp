/*
 * Turns the words of a clip subcommand into an Action that later runs against a connection through
 * the Clip proxy. set fills the proxy's fields and stores them in an area, get fetches an area and
 * prints every field, and the other subcommands call one method each. The area, the separator swap
 * and any object reference are read in actionOf before the Action exists, so a bad command line
 * fails before a connection is needed.
 */
#include "ClipCommands.h"

#include "CommandLine.h"
#include "ValueSyntax.h"

#include "qv/Proxies.h"

namespace qvctl {

namespace {

using qv::client::Clip;

const char* const kClipUsage =
    "clip set AREA [--modul M] [--ids LIST] [--sql S] [--file F] [--tag T] [--object CLASS|o:BUS:PATH] [--separator C]\n"
    "  | clip get AREA [--separator C] | clip clear AREA | clip count LIST [--separator C] | clip text TEXT | clip like";

std::int32_t areaOf(const QString& word)
{
    // named() looks words up in lower case, and any other word must be a number. Example: "Post"
    // gives 3 and "7" gives 7.
    static const QMap<QString, std::int32_t> areas{{QStringLiteral("all"), 0},  {QStringLiteral("clip"), 1},
                                                   {QStringLiteral("ole"), 2},  {QStringLiteral("post"), 3},
                                                   {QStringLiteral("ext"), 4}};
    return named(word, areas, "AREA");
}

// --separator C: C stands for the ID separator on this command line and in
// the output, as it is awkward to type.
QString withSeparator(QString list, const Options& o)
{
    const QString sep = o.value("--separator");
    // Example: with --separator "," the list "1,2,3" has each comma replaced by
    // Clip::kIdSeparator. shownWithSeparator does the reverse for output.
    return sep.isEmpty() ? list : list.replace(sep, QString(Clip::kIdSeparator));
}

QString shownWithSeparator(QString list, const Options& o)
{
    const QString sep = o.value("--separator");
    return sep.isEmpty() ? list : list.replace(Clip::kIdSeparator, sep);
}

QString objectText(const qv::ObjectRef& ref) { return ref.isNothing() ? QStringLiteral("nothing") : ref.service + QLatin1Char(' ') + ref.path; }

void set(qv::client::Connection& c, const Clip& clip, const Options& o, std::int32_t area)
{
    // An option that is not given sets its field to an empty string, so every set overwrites all
    // five text fields.
    clip.setSModul(o.value("--modul"));
    clip.setSIDList(withSeparator(o.value("--ids"), o));
    clip.setSSQL(o.value("--sql"));
    clip.setSFile(o.value("--file"));
    clip.setSTag(o.value("--tag"));
    // The object made here lives on in the area after qvctl has gone.
    qv::client::ObjectHandle made;
    // A word starting with "o:" refers to an existing object. Any other non-empty word is a class
    // name: a new object is created and its reference printed. Without --object, the object field
    // is not set.
    if (const QString object = o.value("--object"); object.startsWith(QLatin1String("o:"))) {
        clip.setOObject(parseValue(object).toObject());
    } else if (!object.isEmpty()) {
        made = c.create(object);
        clip.setOObject(made);
        const qv::ObjectRef ref{made.service(), made.path()};
        printFields({{QStringLiteral("oObject"), objectText(ref), jsonOf(ref)}});
    }
    clip.SetData(area);
}

void get(const Clip& clip, const Options& o, std::int32_t area)
{
    // GetData runs first and its result is shown as sModul. The field getters below are read after
    // it.
    const QString modul = clip.GetData(area);
    const qv::ObjectRef object = clip.oObject().ref;
    const std::int32_t count = clip.lIDCount();
    printFields({field(QStringLiteral("sModul"), modul), field(QStringLiteral("sIDList"), shownWithSeparator(clip.sIDList(), o)),
                 field(QStringLiteral("sSQL"), clip.sSQL()), field(QStringLiteral("sFile"), clip.sFile()),
                 field(QStringLiteral("sTag"), clip.sTag()), {QStringLiteral("oObject"), objectText(object), jsonOf(object)},
                 {QStringLiteral("lIDCount"), QString::number(count), count}});
}

// The work of a subcommand, once its words are read.
Action actionOf(const QString& sub, const Options& o)
{
    if (sub == QLatin1String("set")) {
        if (const QString object = o.value("--object"); object.startsWith(QLatin1String("o:")))
            parseValue(object);  // a malformed reference is refused before anything is stored
        // The area is read when the Action is made, so a bad AREA is a usage error before any
        // connection.
        return [o, area = areaOf(o.text)](qv::client::Connection& c) {
            set(c, Clip(c), o, area);
            return 0;
        };
    }
    if (sub == QLatin1String("get"))
        return [o, area = areaOf(o.text)](qv::client::Connection& c) {
            get(Clip(c), o, area);
            return 0;
        };
    if (sub == QLatin1String("clear"))
        return [area = areaOf(o.text)](qv::client::Connection& c) {
            Clip(c).Clear(area);
            return 0;
        };
    if (sub == QLatin1String("count"))
        return [list = withSeparator(o.text, o)](qv::client::Connection& c) {
            printValue(QString::number(Clip(c).GetIDCount(list)));
            return 0;
        };
    if (sub == QLatin1String("text"))
        return [text = o.text](qv::client::Connection& c) {
            Clip(c).PlainText(text);
            return 0;
        };
    if (sub == QLatin1String("like"))
        return [](qv::client::Connection& c) {
            const bool like = Clip(c).IsPlainTextLikeClipboard();
            if (printsJson())
                printJson(like);
            else
                print(like ? QStringLiteral("true") : QStringLiteral("false"));
            // The exit status also carries the answer: 0 when the text is like the clipboard, 1
            // when it is not.
            return like ? 0 : 1;
        };
    // usageError throws, so an unknown subcommand never reaches the end of the function without a
    // return.
    usageError(QString::fromLatin1(kClipUsage));
}

}  // namespace

Action prepareClip(const QStringList& args)
{
    if (args.isEmpty())
        usageError(QString::fromLatin1(kClipUsage));
    const QString sub = args.first();
    // Every subcommand accepts all of these options and no flags. A subcommand ignores the options
    // it has no use for.
    const QStringList withValue{QStringLiteral("--modul"), QStringLiteral("--ids"),    QStringLiteral("--sql"),
                                QStringLiteral("--file"),  QStringLiteral("--tag"),    QStringLiteral("--object"),
                                QStringLiteral("--separator")};
    // Only like takes no text. Every other subcommand needs its AREA, LIST or TEXT.
    const bool needsNoText = sub == QLatin1String("like");
    return actionOf(sub, parse(args.mid(1), withValue, {}, QString::fromLatin1(kClipUsage), !needsNoText));
}

}  // namespace qvctl
