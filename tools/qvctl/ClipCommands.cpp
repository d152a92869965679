#include "ClipCommands.h"

#include "CommandLine.h"
#include "ValueSyntax.h"

#include "qv/Proxies.h"

namespace qvctl {

namespace {

using qv::client::Clip;

const char* const kUsage =
    "clip set AREA [--modul M] [--ids LIST] [--sql S] [--file F] [--tag T] [--object CLASS|o:BUS:PATH] [--separator C]\n"
    "  | clip get AREA [--separator C] | clip clear AREA | clip count LIST [--separator C] | clip text TEXT | clip like";

std::int32_t areaOf(const QString& word)
{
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
    return sep.isEmpty() ? list : list.replace(sep, QString(Clip::kIdSeparator));
}

QString shownWithSeparator(QString list, const Options& o)
{
    const QString sep = o.value("--separator");
    return sep.isEmpty() ? list : list.replace(Clip::kIdSeparator, sep);
}

QString objectText(const qv::ObjectRef& ref) { return ref.isNothing() ? QStringLiteral("nothing") : ref.service + QLatin1Char(' ') + ref.path; }

int set(qv::client::Connection& c, const Clip& clip, const Options& o)
{
    clip.setSModul(o.value("--modul"));
    clip.setSIDList(withSeparator(o.value("--ids"), o));
    clip.setSSQL(o.value("--sql"));
    clip.setSFile(o.value("--file"));
    clip.setSTag(o.value("--tag"));
    // The object made here lives on in the area after qvctl has gone.
    qv::client::ObjectHandle made;
    if (const QString object = o.value("--object"); object.startsWith(QLatin1String("o:"))) {
        clip.setOObject(parseValue(object).toObject());
    } else if (!object.isEmpty()) {
        made = c.create(object);
        clip.setOObject(made);
        print(QStringLiteral("oObject: ") + made.service() + QLatin1Char(' ') + made.path());
    }
    clip.SetData(areaOf(o.text));
    return 0;
}

int get(const Clip& clip, const Options& o)
{
    const QString modul = clip.GetData(areaOf(o.text));
    print(QStringLiteral("sModul: ") + modul);
    print(QStringLiteral("sIDList: ") + shownWithSeparator(clip.sIDList(), o));
    print(QStringLiteral("sSQL: ") + clip.sSQL());
    print(QStringLiteral("sFile: ") + clip.sFile());
    print(QStringLiteral("sTag: ") + clip.sTag());
    print(QStringLiteral("oObject: ") + objectText(clip.oObject().ref));
    print(QStringLiteral("lIDCount: %1").arg(clip.lIDCount()));
    return 0;
}

}  // namespace

int runClip(qv::client::Connection& c, const QStringList& args)
{
    if (args.isEmpty())
        usageError(QString::fromLatin1(kUsage));
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    const QStringList withValue{QStringLiteral("--modul"), QStringLiteral("--ids"),    QStringLiteral("--sql"),
                                QStringLiteral("--file"),  QStringLiteral("--tag"),    QStringLiteral("--object"),
                                QStringLiteral("--separator")};
    const bool needsNoText = sub == QLatin1String("like");
    const Options o = parse(rest, withValue, {}, QString::fromLatin1(kUsage), !needsNoText);
    Clip clip(c);
    if (sub == QLatin1String("set"))
        return set(c, clip, o);
    if (sub == QLatin1String("get"))
        return get(clip, o);
    if (sub == QLatin1String("clear")) {
        clip.Clear(areaOf(o.text));
        return 0;
    }
    if (sub == QLatin1String("count")) {
        print(QString::number(clip.GetIDCount(withSeparator(o.text, o))));
        return 0;
    }
    if (sub == QLatin1String("text")) {
        clip.PlainText(o.text);
        return 0;
    }
    if (sub == QLatin1String("like")) {
        const bool like = clip.IsPlainTextLikeClipboard();
        print(like ? QStringLiteral("true") : QStringLiteral("false"));
        return like ? 0 : 1;
    }
    usageError(QString::fromLatin1(kUsage));
}

}  // namespace qvctl
