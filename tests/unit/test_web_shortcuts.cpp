// The web shortcuts and the folder picker over recording ports: which
// address reaches the desktop's opener, what the user is told instead, and
// how the chosen folder reads back.

#include "core/AutomationError.h"
#include "core/MessageBox.h"
#include "dialogs/DialogEnvironment.h"
#include "dialogs/FolderDialog.h"
#include "dialogs/FolderPicker.h"
#include "dialogs/MessageForm.h"
#include "dialogs/UrlOpener.h"
#include "dialogs/WebShortcuts.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv {
namespace {

struct RecordingOpener : UrlOpener {
    QStringList opened;
    bool handedOver = true;  // what the desktop answers
    bool open(const QString& address) override
    {
        opened << address;
        return handedOver;
    }
};

struct RecordingBox : MessageBox {
    struct Shown {
        QString text, title;
        int style;
    };
    std::vector<Shown> shown;
    int show(const QString& text, const QString& title, int style) override
    {
        shown.push_back({text, title, style});
        return 1;
    }
};

class WebShortcutsTest : public ::testing::Test {
protected:
    WebShortcutsTest()
    {
        env_.messageBox = &box_;
        env_.TRT = [](const QString& t) { return QStringLiteral("[%1]").arg(t); };
        gsWWW_[6] = QStringLiteral("https://www.example.de/ava");
    }

    DialogEnvironment env_;
    RecordingBox box_;
    RecordingOpener opener_;
    std::array<QString, 11> gsWWW_;
    // The warning's window is the end-to-end tests' (no case here asks for one).
    MessageForms forms_{env_, []() -> std::unique_ptr<MessageWindow> { return nullptr; }};
    WebShortcuts web_{env_, forms_, opener_, gsWWW_};
};

// Catches: the table consulted for an address of the caller's, an address
// changed on its way, an empty entry kept from the opener, an index off by
// one.
TEST_F(WebShortcutsTest, TheConfiguredOrTheCallersAddressGoesToTheOpenerUnchanged)
{
    const QString hostile = QStringLiteral("http://x.de/a b?q=\"1\";$(rm -rf ~)'");
    web_.StartInternetBrowser(QV_WWW_HOMPAGE, QStringLiteral("ignored"));
    web_.StartInternetBrowser(QV_WWW_OTHER, hostile);
    web_.StartInternetBrowser(8, {});
    EXPECT_EQ(opener_.opened, QStringList({gsWWW_[6], hostile, QString()}));
    EXPECT_TRUE(box_.shown.empty());
}

// Catches: a number outside the table read past its end or opened, the
// error's text or icon wrong.
TEST_F(WebShortcutsTest, ANumberOutsideTheTableIsToldWithTheSystemsDescription)
{
    for (std::int32_t bad : {11, -1}) {
        box_.shown.clear();
        web_.StartInternetBrowser(bad, {});
        ASSERT_EQ(box_.shown.size(), 1u) << bad;
        EXPECT_EQ(box_.shown[0].text, QStringLiteral("[Fehler beim Starten des Default-Internet-Browsers]\nSystem: Subscript out of range"));
        EXPECT_EQ(box_.shown[0].title, QStringLiteral("[Fehler]"));
        EXPECT_EQ(box_.shown[0].style, 16);
    }
    EXPECT_TRUE(opener_.opened.isEmpty());
}

// Catches: an address nobody could open passed over in silence (the caller
// would wait for a browser that never comes), the message not the one of a
// wrong number, a box shown when the opener did take the address.
TEST_F(WebShortcutsTest, AnAddressNoProgramTookIsToldAndRaised)
{
    opener_.handedOver = false;
    const struct {
        std::int32_t number;
        QString address;
    } cases[] = {{QV_WWW_HOMPAGE, {}}, {QV_WWW_OTHER, QStringLiteral("https://example.com/x")}, {8, {}}};
    for (const auto& c : cases) {
        box_.shown.clear();
        try {
            web_.StartInternetBrowser(c.number, c.address);
            ADD_FAILURE() << c.number << ": no error raised";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), vberr::FileNotFound);
            EXPECT_EQ(e.description(), QStringLiteral("No program could open the address"));
        }
        ASSERT_EQ(box_.shown.size(), 1u) << c.number;
        EXPECT_EQ(box_.shown[0].text,
                  QStringLiteral("[Fehler beim Starten des Default-Internet-Browsers]\nSystem: No program could open the address"));
        EXPECT_EQ(box_.shown[0].style, 16);
    }
    EXPECT_EQ(opener_.opened, QStringList({gsWWW_[6], QStringLiteral("https://example.com/x"), QString()}));
}

struct FakeFolderDialog : FolderDialog {
    std::optional<QString> answer;
    QString askedWith;
    std::optional<QString> chooseFolder(const QString& title) override
    {
        askedWith = title;
        return answer;
    }
};

// Catches: a second "/" added on every read, a cancel that keeps the old
// folder, bCancel not reset by a later choice, the title not passed on.
TEST(FolderPickerTest, TheChosenFolderReadsBackWithOneSlashAndACancelClearsIt)
{
    DialogEnvironment env;
    FakeFolderDialog dialog;
    FolderPicker picker;
    EXPECT_EQ(picker.sDriveDir(), QStringLiteral("/"));
    EXPECT_FALSE(picker.bCancel());

    picker.setSTitel(QStringLiteral("Ordner für die Daten"));
    dialog.answer = QStringLiteral("/home/anna/Daten");
    picker.StartDDDialog(dialog, env);
    EXPECT_EQ(dialog.askedWith, QStringLiteral("Ordner für die Daten"));
    EXPECT_FALSE(picker.bCancel());
    EXPECT_EQ(picker.sDriveDir(), QStringLiteral("/home/anna/Daten/"));
    EXPECT_EQ(picker.sDriveDir(), QStringLiteral("/home/anna/Daten/"));

    dialog.answer = QStringLiteral("/");
    picker.StartDDDialog(dialog, env);
    EXPECT_EQ(picker.sDriveDir(), QStringLiteral("/"));

    dialog.answer.reset();
    picker.StartDDDialog(dialog, env);
    EXPECT_TRUE(picker.bCancel());
    EXPECT_EQ(picker.sDriveDir(), QStringLiteral("/"));

    env.unattended = [] { return true; };
    dialog.answer = QStringLiteral("/tmp");
    dialog.askedWith.clear();
    picker.StartDDDialog(dialog, env);
    EXPECT_TRUE(picker.bCancel()) << "nobody can choose without a display";
    EXPECT_TRUE(dialog.askedWith.isEmpty());
}

}  // namespace
}  // namespace qv
