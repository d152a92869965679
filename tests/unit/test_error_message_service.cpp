// The error message service (qv_Fehler): texts, styles and results of EMI,
// EMW and ErrorMsg, the one-shot suppression, the splash window and mouse
// pointer, the progress windows around the box and the order of the steps.

#include "errors/ErrorMessageService.h"

#include "errors/ErrorMessageStyle.h"

#include "ConfigTestSupport.h"
#include "ErrorTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace qv::test {
namespace {

using errors::ErrorMessageService;
using errors::MessageKind;
using errors::PlainErrorObject;

// ---- message-box styles -------------------------------------------------

struct StyleRow {
    // Which operation the style belongs to; the expected values use the kEmi..., kEmw... and
    // kErrorMsgStyle constants of the shared test support, so one wrong button, icon or default
    // bit breaks just the matching row.
    MessageKind kind;
    // The catalogue's retry mark; for Notice both values must give the same style, as the last two
    // rows check.
    bool retry;
    int style;
};

class ErrorMessageStyleTable : public ::testing::TestWithParam<StyleRow> {};

TEST_P(ErrorMessageStyleTable, SumOfButtonsIconDefaultAndFlags)
{
    const StyleRow row = GetParam();
    EXPECT_EQ(errors::messageStyle(row.kind, row.retry), row.style);
}

// Each kind appears with and without the mark: Ignore and Retry move the default to Retry when
// marked, Notice keeps one style either way.
INSTANTIATE_TEST_SUITE_P(ErrorMessageStyle, ErrorMessageStyleTable,
                         ::testing::Values(StyleRow{MessageKind::Ignore, false, kEmiAbortDefault},
                                           StyleRow{MessageKind::Ignore, true, kEmiRetryDefault},
                                           StyleRow{MessageKind::Retry, true, kEmwRetryDefault},
                                           StyleRow{MessageKind::Retry, false, kEmwCancelDefault},
                                           StyleRow{MessageKind::Notice, false, kErrorMsgStyle},
                                           StyleRow{MessageKind::Notice, true, kErrorMsgStyle}));

// ---- the service ----------------------------------------------------------

class ErrorMessageServiceTest : public ::testing::Test {
protected:
    // env is built on box in the initializer list; box is declared before env among the members,
    // so it is already constructed when env takes it.
    ErrorMessageServiceTest()
        : env(box)
    {
        // Every collaborator only appends a word to log, and the fake windows log "hide"/"show"
        // into the same list, so one list records the order of all steps.
        env.progressWindows = &registry;
        // Brackets mark whatever went through the translation, e.g. "[Fehler:]" in the EMI rows,
        // while descriptions and the caller's text stay bare.
        env.TRT = [](const QString& s) { return QLatin1Char('[') + s + QLatin1Char(']'); };
        env.closeSplash = [this] { log.append("splash"); };
        env.resetMousePointer = [this] { log.append("pointer"); };
        env.processEvents = [this] { log.append("events"); };
    }

    // The box's place among the steps of the windows.
    void SetUp() override { box.log = &log; }

    // With no box shown these give an empty text and -1, so a test expecting a box fails on the
    // value instead of calling last() on an empty list.
    QString boxText() const { return box.calls.isEmpty() ? QString() : box.calls.last().text; }
    int boxStyle() const { return box.calls.isEmpty() ? -1 : box.calls.last().style; }

    QStringList log;
    RecordingMessageBox box;
    FakeProgressWindows registry;
    errors::ErrorMessageEnvironment env;
};

// Catalogue test on the caller's text.
TEST(ErrorMessageServiceCatalogueTest, EmptyOrLineFeedInTheFirstTwoCharacters)
{
    // The catalogue is wanted when the text is empty or has a line feed as its first or second
    // character: "\r\nDetail" and "x\nDetail" have it second, "xy\nDetail" only third.
    EXPECT_TRUE(ErrorMessageService::wantsCatalogue(""));
    EXPECT_TRUE(ErrorMessageService::wantsCatalogue("\n"));
    EXPECT_TRUE(ErrorMessageService::wantsCatalogue("\r\nDetail"));
    EXPECT_TRUE(ErrorMessageService::wantsCatalogue("x\nDetail"));
    EXPECT_FALSE(ErrorMessageService::wantsCatalogue("xy\nDetail"));  // third character
    EXPECT_FALSE(ErrorMessageService::wantsCatalogue("Detail"));
    // A lone blank counts as the caller's own text, not as empty.
    EXPECT_FALSE(ErrorMessageService::wantsCatalogue(" "));
}

TEST_F(ErrorMessageServiceTest, SuppressionShowsNothingOnceAndPerObject)
{
    // Both services share one environment, so the one-shot switch must live in the service object,
    // not in env.
    ErrorMessageService first(env), second(env);
    const PlainErrorObject err(53, "File not found");
    first.setNoVisibleNextMsg(true);

    // The box would answer Abort, so getting Ok back shows the suppressed call answered by itself
    // without a box.
    box.answer = mb::ResultAbort;
    EXPECT_EQ(first.EMI(err), mb::ResultOk);
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(log.isEmpty());  // not even the splash window is touched
    // Skipping the message also clears the switch.
    EXPECT_FALSE(first.NoVisibleNextMsg());

    EXPECT_EQ(second.EMI(err), mb::ResultAbort);  // the other object is not affected
    EXPECT_EQ(first.EMI(err), mb::ResultAbort);    // the switch was one-shot
    EXPECT_EQ(box.calls.size(), 2);

    // EMW and ErrorMsg honour the switch the same way: no box (the count stays at two) and the
    // switch is cleared after each.
    first.setNoVisibleNextMsg(true);
    EXPECT_EQ(first.EMW(err), mb::ResultOk);
    first.setNoVisibleNextMsg(true);
    first.ErrorMsg(err);
    EXPECT_EQ(box.calls.size(), 2);
    EXPECT_FALSE(first.NoVisibleNextMsg());
}

struct EmiRow {
    // Printed by PrintTo as the case name, so a failing row names the defect it guards against.
    const char* fault;  // what the row would catch
    std::int32_t number;
    const char* description;
    const char* callerText;
    const char* title;
    int answer;        // the button the person presses
    const char* text;  // what the box shows, UTF-8
    int style;
};

void PrintTo(const EmiRow& r, std::ostream* os) { *os << r.fault; }

class ErrorMessageServiceEmiTable : public ErrorMessageServiceTest, public ::testing::WithParamInterface<EmiRow> {};

TEST_P(ErrorMessageServiceEmiTable, TextStyleTitleAndThePressedButton)
{
    const EmiRow& row = GetParam();
    ErrorMessageService svc(env);
    box.answer = row.answer;
    // EMI gets the caller's text and title along with the error; the box's answer must come back
    // unchanged.
    EXPECT_EQ(svc.EMI(PlainErrorObject(row.number, QString::fromUtf8(row.description)), QString::fromUtf8(row.callerText),
                      QString::fromUtf8(row.title)),
              row.answer);
    EXPECT_EQ(boxText(), QString::fromUtf8(row.text));
    EXPECT_EQ(box.calls.last().title, QString::fromUtf8(row.title));
    EXPECT_EQ(boxStyle(), row.style);
}

// EMI always shows the description, never the catalogue text: " 5" has a blank in the sign
// position, then a blank, the description, a blank and the caller's text, so an empty caller text
// leaves a trailing blank. The catalogue is consulted only for the retry mark, and only when
// wantsCatalogue accepts the caller's text.
INSTANTIATE_TEST_SUITE_P(
    ErrorMessageService, ErrorMessageServiceEmiTable,
    ::testing::Values(
        EmiRow{"a sign written for a positive number, or a blank around the description lost", 5,
               "Ungültiger Prozeduraufruf", "", "", mb::ResultAbort, "[Fehler:]  5 Ungültiger Prozeduraufruf ",
               kEmiAbortDefault},
        EmiRow{"the minus not in the sign position, or the caller's text or title lost", -8194, "Zugriff",
               "beim Speichern", "Titel", mb::ResultIgnore, "[Fehler:] -8194 Zugriff beim Speichern", kEmiAbortDefault},
        EmiRow{"the catalogue text shown instead of the description, or no Retry default for a marked error", 3186,
               "locked", "", "", mb::ResultRetry, "[Fehler:]  3186 locked ", kEmiRetryDefault},
        EmiRow{"the mark not looked up when the caller's text starts with a line break", 3186, "locked", "\r\nDetail",
               "", mb::ResultRetry, "[Fehler:]  3186 locked \r\nDetail", kEmiRetryDefault},
        EmiRow{"the mark looked up although the caller's own text stands", 3186, "locked", "Detail", "",
               mb::ResultAbort, "[Fehler:]  3186 locked Detail", kEmiAbortDefault},
        EmiRow{"a Retry default for an error without the mark", 53, "nf", "", "", mb::ResultIgnore,
               "[Fehler:]  53 nf ", kEmiAbortDefault}));

// expected is the whole box text; style decides between the Retry and Cancel default.
struct EmwRow {
    std::int32_t number;
    const char* callerText;
    const char* expected;  // UTF-8
    int style;
};

class ErrorMessageServiceEmwTable : public ErrorMessageServiceTest, public ::testing::WithParamInterface<EmwRow> {};

// Catches: the description shown where the catalogue text belongs (or the
// other way round), the caller's lines lost or put first, and a Retry
// default without the catalogue's mark.
TEST_P(ErrorMessageServiceEmwTable, TextAndStyle)
{
    const EmwRow row = GetParam();
    ErrorMessageService svc(env);
    // Every row answers Cancel, so each row also checks that EMW returns the button.
    box.answer = mb::ResultCancel;
    EXPECT_EQ(svc.EMW(PlainErrorObject(row.number, "Beschreibung"), QString::fromUtf8(row.callerText)),
              mb::ResultCancel);
    EXPECT_EQ(boxText(), QString::fromUtf8(row.expected));
    EXPECT_EQ(boxStyle(), row.style);
}

// With the catalogue wanted, EMW shows the catalogue text and appends the caller's text as it
// stands ("\r\nC:\\x.dat"); otherwise the caller's text alone, with the Cancel default even for
// the retry-marked 3197. The unlisted 3001 shows the untranslated description.
INSTANTIATE_TEST_SUITE_P(
    ErrorMessageService, ErrorMessageServiceEmwTable,
    ::testing::Values(
        EmwRow{3197, "", "Fehler: 3197\n[Daten wurden inzwischen geändert]\n[Letzte Speicherung überprüfen!]", kEmwRetryDefault},
        EmwRow{53, "", "Fehler: 53\n[Datei nicht gefunden]", kEmwCancelDefault},
        EmwRow{53, "\r\nC:\\x.dat", "Fehler: 53\n[Datei nicht gefunden]\r\nC:\\x.dat", kEmwCancelDefault},
        EmwRow{3202, "\nZeile", "[Fehler] 3202\n[Zugriff verweigert - bereits in Bearbeitung]\nZeile", kEmwRetryDefault},
        EmwRow{3197, "Nur mein Text", "Nur mein Text", kEmwCancelDefault},   // no catalogue: no retry mark
        EmwRow{3197, "ab\nc", "ab\nc", kEmwCancelDefault},                   // line feed as third character
        EmwRow{3001, "", "Fehler: 3001\nBeschreibung", kEmwCancelDefault}));

TEST_F(ErrorMessageServiceTest, ErrorMsgForAClientIsBuiltLikeEmw)
{
    ErrorMessageService svc(env);
    // Without a pending error the negative numbers go through the catalogue like EMW, so the fixed
    // texts of the next test must not appear.
    for (std::int32_t n : {-1, -8194, -5, 53}) {
        svc.ErrorMsg(PlainErrorObject(n, "d"));
        EXPECT_FALSE(boxText().contains("Keine")) << n;
        EXPECT_FALSE(boxText().contains("Unbekannte")) << n;
        EXPECT_EQ(boxStyle(), kErrorMsgStyle);
    }
    EXPECT_EQ(boxText(), QStringLiteral("Fehler: 53\n[Datei nicht gefunden]"));
    // The caller's own text replaces the catalogue text entirely.
    svc.ErrorMsg(PlainErrorObject(53, "d"), "eigener Text", "T");
    EXPECT_EQ(boxText(), QStringLiteral("eigener Text"));
    // A leading line feed keeps the catalogue text and appends "\nmehr" after it.
    svc.ErrorMsg(PlainErrorObject(-8194, "d"), "\nmehr");
    EXPECT_EQ(boxText(), QStringLiteral("Fehler: -8194\n[Daten-Zugriff-Problem!]\nmehr"));
}

TEST_F(ErrorMessageServiceTest, ErrorMsgWithTheServersOwnNegativeErrorShowsAFixedText)
{
    ErrorMessageService svc(env);
    // The failure test below shows reading this object throws, so a fixed text without an
    // exception proves the object was never read.
    FailingErrorObject unreadable;  // the catalogue is not consulted at all

    // A pending -1 gives its fixed text even though the caller passed "Text" of their own.
    svc.ErrorMsg(unreadable, "Text", "", ErrState{-1, "none", "db"});
    EXPECT_EQ(boxText(), QString::fromUtf8("[Keine Sätze vorhanden]"));
    svc.ErrorMsg(unreadable, "", "", ErrState{-8194, "x", ""});
    EXPECT_EQ(boxText(), QStringLiteral("[Unbekannte Fehlermeldung!]"));
    EXPECT_EQ(boxStyle(), kErrorMsgStyle);

    // A positive pending error changes nothing.
    svc.ErrorMsg(PlainErrorObject(7, "d"), "", "", ErrState{3021, "x", ""});
    // The pending 3021 is ignored; the text comes from the object's number 7.
    EXPECT_EQ(boxText(), QStringLiteral("Fehler: 7\n[Nicht genug Speicherplatz]"));
}

// EMI lets events run after hiding and before the box; EMW does so before hiding and again after
// showing; ErrorMsg does not process events at all. Splash and pointer come first in all three.
TEST_F(ErrorMessageServiceTest, StepOrderOfTheThreeOperations)
{
    auto w = std::make_shared<FakeProgressWindow>("w", true, &log);
    registry.entries = {w};
    ErrorMessageService svc(env);
    const PlainErrorObject err(53, "d");

    svc.EMI(err);
    EXPECT_EQ(log, QStringList({"splash", "pointer", "hide w", "events", "box", "show w"}));
    log.clear();
    svc.EMW(err);
    EXPECT_EQ(log, QStringList({"splash", "pointer", "events", "hide w", "box", "show w", "events"}));
    log.clear();
    svc.ErrorMsg(err);
    EXPECT_EQ(log, QStringList({"splash", "pointer", "hide w", "box", "show w"}));
}

// The expected log has no "hide first", so once the local pointer is reset the registry's entry no
// longer yields that window.
TEST_F(ErrorMessageServiceTest, FirstOfTwoWindowsDestroyedOnlyTheLiveOneIsHiddenAndShown)
{
    auto first = std::make_shared<FakeProgressWindow>("first", true, &log);
    auto second = std::make_shared<FakeProgressWindow>("second", true, &log);
    registry.entries = {first, second};
    first.reset();

    ErrorMessageService svc(env);
    bool secondHiddenDuringBox = false;
    // Keeps "box" out of the log and replaces the "events" entry with a visibility probe, so the
    // log holds only splash, pointer and the window steps.
    box.log = nullptr;
    // EMI processes events between hiding and the box, so this records whether second was hidden
    // while the box was open.
    env.processEvents = [&] { secondHiddenDuringBox = !second->visible; };
    box.answer = mb::ResultRetry;
    EXPECT_EQ(svc.EMI(PlainErrorObject(3186, "x")), mb::ResultRetry);
    EXPECT_TRUE(secondHiddenDuringBox);
    EXPECT_TRUE(second->visible);
    EXPECT_EQ(log, QStringList({"splash", "pointer", "hide second", "show second"}));
}

TEST_F(ErrorMessageServiceTest, HiddenWindowStaysHiddenVisibleComesBack)
{
    auto shown = std::make_shared<FakeProgressWindow>("shown", true, &log);
    auto hidden = std::make_shared<FakeProgressWindow>("hidden", false, &log);
    // The hidden window comes first in the registry; it is hidden like any entry but must not be
    // shown again.
    registry.entries = {hidden, shown};
    ErrorMessageService svc(env);
    svc.EMW(PlainErrorObject(71, "x"));
    EXPECT_TRUE(shown->visible);
    EXPECT_FALSE(hidden->visible);
    EXPECT_FALSE(log.contains("show hidden"));
}

TEST_F(ErrorMessageServiceTest, FailuresReachTheCallerWithoutLeavingWindowsHidden)
{
    auto w = std::make_shared<FakeProgressWindow>("w", true, &log);
    registry.entries = {w};
    ErrorMessageService svc(env);

    // An error object that cannot be read: nothing hidden, no box.
    FailingErrorObject gone;
    // The error object is read before anything is hidden, so each throwing read leaves no box and
    // no "hide w".
    EXPECT_THROW(svc.EMI(gone), AutomationError);
    EXPECT_THROW(svc.EMW(gone), AutomationError);
    EXPECT_THROW(svc.ErrorMsg(gone), AutomationError);
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(w->visible);
    EXPECT_FALSE(log.contains("hide w"));

    // The message box fails: the failure goes on, the window comes back.
    box.fail = true;
    // The box's own exception passes through unchanged, and the window is still shown again.
    EXPECT_THROW(svc.EMW(PlainErrorObject(53, "x")), std::runtime_error);
    EXPECT_TRUE(w->visible);
    box.fail = false;

    // The splash window fails to close: nothing else happens.
    log.clear();
    // Closing the splash is the first step, so its failure leaves the log empty: no pointer reset,
    // no hiding.
    env.closeSplash = [] { throw AutomationError(vberr::ObjectRequired, "frmSplash"); };
    EXPECT_THROW(svc.ErrorMsg(PlainErrorObject(53, "x")), AutomationError);
    EXPECT_TRUE(log.isEmpty());

    // A window that fails to show again: reported to the caller.
    env.closeSplash = {};
    // The failing show during restore reaches the caller as an AutomationError.
    w->failShow = true;
    EXPECT_THROW(svc.EMI(PlainErrorObject(53, "x")), AutomationError);
}

// bare has only the box: no translation (the lines stay unbracketed), no progress windows and no
// splash, pointer or event steps.
TEST_F(ErrorMessageServiceTest, WithoutOptionalCollaboratorsTheBoxIsStillShown)
{
    errors::ErrorMessageEnvironment bare(box);
    ErrorMessageService svc(bare);
    box.answer = mb::ResultRetry;
    EXPECT_EQ(svc.EMW(PlainErrorObject(3050, "x")), mb::ResultRetry);
    EXPECT_TRUE(boxText().startsWith(QStringLiteral("Fehler: 3050\nZugriffs-Problem!\n")));
}

}  // namespace
}  // namespace qv::test
