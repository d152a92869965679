// The shared clipboard without a bus: counting ID lists, the four areas,
// the references an area holds, qv_Clip objects that hold one another, and
// the desktop's clipboard text.

#include "AutomationErrorNumber.h"
#include "ConfigTestSupport.h"

#include "automation/classes/Classes.h"
#include "automation/server/Dispatch.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/ServerObjectKeeper.h"
#include "automation/server/Services.h"
#include "clip/ClipAreas.h"
#include "clip/ClipObject.h"
#include "clip/IdCount.h"

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::clip;
using qv::test::errorNumber;

namespace {

// Counts the references the clipboard holds per object path.
class CountingKeeper : public ObjectKeeper {
public:
    void hold(const ObjectRef& ref) override { ++held[ref.path]; }
    void letGo(const ObjectRef& ref) override { --held[ref.path]; }
    QMap<QString, int> held;
};

class FakeClipboard : public SystemClipboard {
public:
    void setPlainText(const QString& t) override
    {
        if (fail)
            throw AutomationError(vberr::PermissionDenied, QStringLiteral("clipboard locked"));
        text = t;
    }
    QString plainText() override
    {
        if (fail)
            throw AutomationError(vberr::PermissionDenied, QStringLiteral("clipboard locked"));
        return text;
    }
    QString text;
    bool fail = false;
};

QString list(const QStringList& items) { return items.join(kIdSeparator); }
const QString S(kIdSeparator);

struct ClipTest : ::testing::Test {
    CountingKeeper keeper;
    FakeClipboard clipboard;
    test::RecordingMessageBox box;
    ClipAreas areas{keeper, clipboard, box, [](const QString& t) { return QStringLiteral("[%1]").arg(t); }};

    void fill(ClipObject& c, const QString& tag, const QString& path = {})
    {
        c.fields.sModul = tag + QStringLiteral("-modul");
        c.fields.sIDList = list({QStringLiteral("1"), QStringLiteral("2")});
        c.fields.sSQL = tag + QStringLiteral("-sql");
        c.fields.sFile = tag + QStringLiteral("-file");
        c.fields.sTag = tag + QStringLiteral("-tag");
        if (!path.isEmpty())
            c.setOObject(ObjectRef{QStringLiteral(":1.1"), path});
    }
};

const QString kServer = QStringLiteral(":1.0");
const QString kClient = QStringLiteral(":1.5");

// The clipboard as the server wires it: qv_Clip objects in the object
// table, called through their class, holding server objects with the
// server's own references.
class ServedClipTest : public ::testing::Test {
protected:
    ServedClipTest()
    {
        // One application for the rest of the program: the table's
        // collection runs on a turn of its event loop.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        services.objects = &table;
        services.clipAreas = &areas;
        services.clipKeeper = &keeper;
        table.addClass(clipClass());
    }
    // The areas give their objects back while the table lives, as the server's do.
    ~ServedClipTest() override { areas.clear(QV_CLIP_STORAGE_ALL); }

    QString newClip() { return table.create(*table.findClass(QStringLiteral("qv_Clip")), kClient).path(); }
    Variant call(const QString& path, const char* name, iface::SlotKind kind, std::vector<Variant> args = {})
    {
        AutomationObject& obj = *table.find(path);
        const iface::Slot& slot = *iface::findSlot(obj.classDef().interface(), QLatin1String(name), kind);
        return dispatch::run(obj, slot, args, kClient, services);
    }
    void setOObject(const QString& clip, const ObjectRef& target)
    {
        call(clip, "oObject", iface::SlotKind::PropertyPutRef, {Variant::object(target)});
    }
    void release(const QString& path) { table.release(*table.find(path), kClient); }
    // The paths of the live qv_Clip objects, in creation order.
    std::string alive() const { return paths(table.pathsOf(*table.findClass(QStringLiteral("qv_Clip")))); }
    static std::string paths(const QStringList& p) { return p.join(QLatin1Char(' ')).toStdString(); }

    Services services;
    FakeClipboard clipboard;
    test::RecordingMessageBox box;
    ServerObjectKeeper keeper{table, [] { return kServer; }};
    ClipAreas areas{keeper, clipboard, box, [](const QString& t) { return t; }};
    ObjectTable table{services};
};

}  // namespace

// Each row would catch a different slip of the reading: separators at the
// ends, empty and zero items, Basic's number reading, the 16-bit limits.
TEST(IdCountTest, CountsTheNonZeroItemsOfAList)
{
    struct Case {
        QString idList;
        int count;
    } cases[] = {
        {S + list({"1", "2", "3"}) + S, 3},
        {list({"1", "2", "3"}), 3},
        {list({"7", "0", "", "abc", "9"}), 2},
        {QStringLiteral("42"), 1},
        {QString(), 0},
        {S, 0},
        {S + S, 0},
        {list({" 5", "\t6", "  0", " "}), 2},           // blanks before a number are skipped
        {list({"-3", "+4", "+0", "-0", "-", "+"}), 2},  // signs
        {list({"1.5", "0.0", ".5", "0.", "1e3", "0e9", "e5"}), 3},
        {list({"&H10", "&h0", "&HFFFF", "&O17", "&O8", "0x10", "&", "&H"}), 3},  // 0x10 reads as 0
        {list({"12abc", "0abc", "3 4", "0 4"}), 2},     // reading stops at the first foreign character
        {list({"99999999999999999999", "1e999"}), 2},   // beyond every integer range, still not 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(countIds(c.idList).count, c.count) << qPrintable(QString(c.idList).replace(kIdSeparator, QLatin1Char('|')));
}

TEST(IdCountTest, ListsBeyondTheSixteenBitLimitsCountAsZeroWithAReason)
{
    QStringList ids;
    for (int i = 1; i <= 40000; ++i)
        ids << QString::number(i);
    EXPECT_EQ(countIds(list(ids.mid(0, kMaxIdCount))).count, kMaxIdCount);
    const IdCount tooMany = countIds(list(ids));
    EXPECT_EQ(tooMany.count, 0);
    EXPECT_EQ(tooMany.failure, QStringLiteral("Overflow"));

    EXPECT_TRUE(countIds(list({QString(kMaxIdItemLength, QLatin1Char('1')), "2"})).failure.isEmpty());
    const IdCount longItem = countIds(list({"1", QString(kMaxIdItemLength + 1, QLatin1Char('1'))}));
    EXPECT_EQ(longItem.count, 0);
    EXPECT_FALSE(longItem.failure.isEmpty());
}

TEST_F(ClipTest, AListThatCannotBeCountedShowsTheTranslatedMessageAndGivesZero)
{
    ClipObject c(areas);
    QStringList ids;
    for (int i = 1; i <= 40000; ++i)
        ids << QStringLiteral("1");
    EXPECT_EQ(c.GetIDCount(list(ids)), 0);
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].text,
              QStringLiteral("[Fehler beim Emitteln der ID-Anzahl aus der Zwischenablage]\r\nSystem: Overflow"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("[Fehler]"));
    EXPECT_EQ(box.calls[0].style, 16);

    // GetData counts the same way: the area's fields arrive, the count is 0.
    c.fields.sIDList = list(ids);
    c.SetData(2);
    ClipObject other(areas);
    other.GetData(2);
    EXPECT_EQ(other.fields.sIDList, list(ids));
    EXPECT_EQ(other.lIDCount, 0);
    EXPECT_EQ(box.calls.size(), 2);
}

TEST_F(ClipTest, StoringIntoAllAreasAndFetchingFromAnyOfThem)
{
    ClipObject writer(areas);
    fill(writer, QStringLiteral("w"));
    writer.eAction = 2;
    writer.SetData(QV_CLIP_STORAGE_ALL);
    for (int area = 1; area <= 4; ++area) {
        ClipObject reader(areas);
        reader.eAction = 16;
        reader.lIDCount = 99;
        EXPECT_EQ(reader.GetData(area), QStringLiteral("w-modul"));
        EXPECT_EQ(reader.fields.sIDList, writer.fields.sIDList);
        EXPECT_EQ(reader.fields.sSQL, QStringLiteral("w-sql"));
        EXPECT_EQ(reader.fields.sFile, QStringLiteral("w-file"));
        EXPECT_EQ(reader.fields.sTag, QStringLiteral("w-tag"));
        EXPECT_EQ(reader.lIDCount, 2);
        EXPECT_EQ(reader.eAction, 16) << "eAction stays in the object";
    }
}

TEST_F(ClipTest, ClearingOneAreaLeavesTheOthers)
{
    for (int area = 1; area <= 4; ++area) {
        ClipObject w(areas);
        fill(w, QString::number(area));
        w.SetData(area);
    }
    ClipObject c(areas);
    c.Clear(2);
    for (int area = 1; area <= 4; ++area)
        EXPECT_EQ(c.GetData(area), area == 2 ? QString() : QString::number(area) + QStringLiteral("-modul"));
    c.GetData(2);
    EXPECT_TRUE(c.fields.sSQL.isEmpty() && c.fields.sTag.isEmpty()) << "all five strings of the area are emptied";
    c.Clear(QV_CLIP_STORAGE_ALL);
    for (int area = 1; area <= 4; ++area)
        EXPECT_EQ(c.GetData(area), QString());
}

TEST_F(ClipTest, AreaNumbersOutOfRangeFailWithNineAndChangeNothing)
{
    ClipObject c(areas);
    fill(c, QStringLiteral("kept"));
    c.SetData(1);
    ClipObject probe(areas);
    fill(probe, QStringLiteral("probe"));
    for (int bad : {-1, 5, 1000, INT32_MIN}) {
        EXPECT_EQ(errorNumber([&] { probe.SetData(bad); }), 9) << bad;
        EXPECT_EQ(errorNumber([&] { probe.Clear(bad); }), 9) << bad;
    }
    for (int bad : {0, -1, 5}) {
        EXPECT_EQ(errorNumber([&] { probe.GetData(bad); }), 9) << bad;
        EXPECT_EQ(probe.fields.sModul, QStringLiteral("probe-modul")) << "the fields stay as they were";
    }
    EXPECT_EQ(c.GetData(1), QStringLiteral("kept-modul"));
}

// The references decide whether a stored server object lives: a fault here
// either kills an object an area still offers or keeps one alive forever.
TEST_F(ClipTest, AnAreaHoldsItsObjectUntilClearedOrReplaced)
{
    const QString meter = QStringLiteral("/qv_Runtime/qv_Meter/1");
    const QString post = QStringLiteral("/qv_Runtime/qv_Post/1");
    {
        ClipObject storing(areas);
        fill(storing, QStringLiteral("a"), meter);
        EXPECT_EQ(keeper.held[meter], 1);
        storing.SetData(QV_CLIP_STORAGE_ALL);
        EXPECT_EQ(keeper.held[meter], 5);
        storing.SetData(1);  // storing it again into an area that has it
        EXPECT_EQ(keeper.held[meter], 5);
    }
    EXPECT_EQ(keeper.held[meter], 4) << "released with the qv_Clip object; the areas keep theirs";

    ClipObject fetching(areas);
    fetching.GetData(3);
    EXPECT_EQ(fetching.fields.oObject.ref().path, meter);
    EXPECT_EQ(keeper.held[meter], 5);
    fetching.setOObject(ObjectRef{QStringLiteral(":1.1"), post});
    fetching.SetData(1);
    EXPECT_EQ(keeper.held[meter], 3);
    EXPECT_EQ(keeper.held[post], 2);
    fetching.Clear(QV_CLIP_STORAGE_ALL);
    fetching.setOObject(ObjectRef{});
    EXPECT_EQ(keeper.held[meter], 0);
    EXPECT_EQ(keeper.held[post], 0);
}

TEST_F(ClipTest, AClientsObjectsLeaveTheAreasAndFieldsWithTheClient)
{
    ClipObject a(areas), b(areas);
    a.setOObject(ObjectRef{QStringLiteral(":1.7"), QStringLiteral("/qv_client/err1")});
    a.SetData(1);
    b.setOObject(ObjectRef{QStringLiteral(":1.8"), QStringLiteral("/qv_client/app")});
    b.SetData(2);
    areas.forgetObjectsOf(QStringLiteral(":1.7"));
    EXPECT_TRUE(a.fields.oObject.isNothing());
    ClipObject reader(areas);
    reader.GetData(1);
    EXPECT_TRUE(reader.fields.oObject.isNothing());
    reader.GetData(2);
    EXPECT_EQ(reader.fields.oObject.ref().service, QStringLiteral(":1.8"));
    EXPECT_EQ(b.fields.oObject.ref().service, QStringLiteral(":1.8"));
}

// Catches qv_Clip objects whose oObject holds themselves or one another
// living on after every client let go (a client repeating that grows the
// server without bound), and a collection that kills what an area still
// offers to the next client.
TEST_F(ServedClipTest, ClipsHoldingThemselvesGoOnceNoClientOrAreaReachesThem)
{
    const QString self = newClip();
    setOObject(self, {kServer, self});
    const QString a = newClip();
    const QString b = newClip();
    setOObject(a, {kServer, b});
    setOObject(b, {kServer, a});
    release(self);
    release(a);
    release(b);
    QCoreApplication::processEvents();
    EXPECT_EQ(alive(), "");

    const QString c = newClip();
    const QString d = newClip();
    setOObject(c, {kServer, d});
    setOObject(d, {kServer, c});
    call(c, "SetData", iface::SlotKind::Method, {Variant::longValue(3)});  // the area holds d
    release(c);
    release(d);
    QCoreApplication::processEvents();
    EXPECT_EQ(alive(), paths({c, d})) << "the area holds d, and d holds c";

    const QString reader = newClip();
    call(reader, "GetData", iface::SlotKind::Method, {Variant::longValue(3)});
    EXPECT_EQ(call(reader, "oObject", iface::SlotKind::PropertyGet).toObject(), (ObjectRef{kServer, d}));
    release(d);  // the reference handed out with the read
    call(reader, "Clear", iface::SlotKind::Method, {Variant::longValue(QV_CLIP_STORAGE_ALL)});
    QCoreApplication::processEvents();
    EXPECT_EQ(alive(), paths({c, d, reader})) << "the reader's oObject still holds d";
    setOObject(reader, {});
    QCoreApplication::processEvents();
    EXPECT_EQ(alive(), paths({reader}));
}

TEST_F(ClipTest, PlainTextComparesTheFirstTwoHundredCharacters)
{
    ClipObject c(areas);
    // Before any PlainText: like exactly when the clipboard holds no text.
    EXPECT_TRUE(c.IsPlainTextLikeClipboard());
    clipboard.text = QStringLiteral("someone else's");
    EXPECT_FALSE(c.IsPlainTextLikeClipboard());

    const QString long300 = QString(200, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    c.PlainText(long300);
    EXPECT_EQ(clipboard.text, long300);
    EXPECT_TRUE(c.IsPlainTextLikeClipboard());
    clipboard.text = QString(200, QLatin1Char('a')) + QStringLiteral("different tail");
    EXPECT_TRUE(c.IsPlainTextLikeClipboard());
    clipboard.text = QString(199, QLatin1Char('a'));
    EXPECT_FALSE(c.IsPlainTextLikeClipboard());
    clipboard.text = QString(200, QLatin1Char('A'));
    EXPECT_FALSE(c.IsPlainTextLikeClipboard()) << "case-sensitive";
}

TEST_F(ClipTest, AFailingClipboardIsIgnoredWhenWritingAndReportedWhenReading)
{
    ClipObject c(areas);
    clipboard.fail = true;
    c.PlainText(QStringLiteral("remembered anyway"));
    EXPECT_EQ(errorNumber([&] { c.IsPlainTextLikeClipboard(); }), vberr::PermissionDenied);
    clipboard.fail = false;
    clipboard.text = QStringLiteral("remembered anyway");
    EXPECT_TRUE(c.IsPlainTextLikeClipboard());
}
