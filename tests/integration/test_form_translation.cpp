// Trans_Form on a real Qt window against a real language database.

#include "QtApp.h"
#include "TranslationFixture.h"

#include "platform/qt/QtFormControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace qv;
using namespace qv::test;

namespace {

struct Window {
    QWidget w;
    // "Name:" is a label whose Original sits in Beschriftung; in language 2 the test expects the
    // colon put back after the translation with a space ("Name :"), so the colon is stripped
    // before the lookup.
    QLabel* name = new QLabel(QStringLiteral("Name:"), &w);
    // "Kunde:" exists only in the Ausgaben table, and the expected "Customer" carries no colon, so
    // a text-table hit is not decorated the way a label hit is.
    QLabel* onlyText = new QLabel(QStringLiteral("Kunde:"), &w);
    // The ampersand mnemonic does not block the lookup of "Datei"; the expected result is plain
    // "File" in both language 2 and language 3.
    QPushButton* file = new QPushButton(QStringLiteral("&Datei"), &w);
    // A date and a number in line edits must come through unchanged, while the word "Ansicht" in a
    // line edit below is translated.
    QLineEdit* date = new QLineEdit(QStringLiteral("01.01.2007"), &w);
    QLineEdit* number = new QLineEdit(QStringLiteral("42"), &w);
    QLineEdit* word = new QLineEdit(QStringLiteral("Ansicht"), &w);
    QTabWidget* tabs = new QTabWidget(&w);
    // Same text as `word`, but the qvKind property set in the constructor marks it as a Shape: its
    // text stays German, yet it still gets the language-3 font.
    QLabel* shape = new QLabel(QStringLiteral("Ansicht"), &w);
    // A child QObject that is no widget and has no text; the form walk must pass over it.
    QTimer* timer = new QTimer(&w);

    Window()
    {
        // The object name serves as the form name; the collection test expects every recorded
        // label to carry "|frmTest|".
        w.setObjectName(QStringLiteral("frmTest"));
        // "Speichern" is only in Ausgaben, so the title is looked up in the text table and becomes
        // "Save".
        w.setWindowTitle(QStringLiteral("Speichern"));
        for (const char* t : {"Allgemein", "Preise", "Notizen"})
            tabs->addTab(new QWidget, QLatin1String(t));
        shape->setProperty("qvKind", QStringLiteral("Shape"));
    }
};

// Rows give table, Original, the language-2 text and, when present, the language-3 text. "Datei"
// has no language-3 text, so language 3 falls back to "File".
const std::vector<TranslationFixture::Row> kRows{
    {"Beschriftung", "Name", "Name", "Imja"},
    {"Ausgaben", "Kunde", "Customer"},
    {"Beschriftung", "Datei", "File"},
    {"Beschriftung", "Ansicht", "View", "Vid"},
    {"Beschriftung", "Allgemein", "General"},
    {"Beschriftung", "Preise", "Prices"},
    {"Beschriftung", "Notizen", "Notes"},
    {"Ausgaben", "Speichern", "Save"},
};

}  // namespace

// Widgets can only be built once a widgets-capable application object exists, so every test stops
// here if it cannot be made.
class FormTranslationTest : public TranslationFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureWidgetsApplication());
    }
};

TEST_F(FormTranslationTest, EveryControlIsTranslatedByItsKind)
{
    // The database and the chosen language must both be in place before Trans_Form runs, because
    // it reads them while walking the form.
    createDatabase(kRows);
    writeSettings(QStringLiteral("2"));
    Window win;
    // QtForm wraps the real widget tree, so Trans_Form changes the widgets the assertions then
    // read back.
    platform::QtForm form(&win.w);
    forms.Trans_Form(form, QStringLiteral("qv_Runtime"));
    EXPECT_EQ(win.name->text(), QStringLiteral("Name :")) << "label table: decorated";
    EXPECT_EQ(win.onlyText->text(), QStringLiteral("Customer")) << "text table: undecorated";
    EXPECT_EQ(win.file->text(), QStringLiteral("File"));
    EXPECT_EQ(win.date->text(), QStringLiteral("01.01.2007"));
    EXPECT_EQ(win.number->text(), QStringLiteral("42"));
    EXPECT_EQ(win.word->text(), QStringLiteral("View"));
    EXPECT_EQ(win.tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(win.tabs->tabText(2), QStringLiteral("Notes"));
    EXPECT_EQ(win.shape->text(), QStringLiteral("Ansicht")) << "a shape is not translated";
    EXPECT_EQ(win.w.windowTitle(), QStringLiteral("Save"));
    // In language 2 no charset property is set at all, so isValid() is false rather than 0.
    EXPECT_FALSE(win.name->property("qvCharset").isValid()) << "fonts change for the third language only";
}

TEST_F(FormTranslationTest, TheThirdLanguageSwitchesFontsToCyrillicArial)
{
    createDatabase(kRows);
    writeSettings(QStringLiteral("3"));
    Window win;
    platform::QtForm form(&win.w);
    forms.Trans_Form(form, QStringLiteral("qv_Runtime"));
    EXPECT_EQ(win.word->text(), QStringLiteral("Vid"));
    EXPECT_EQ(win.file->text(), QStringLiteral("File")) << "no language-3 text: language 2";
    // Name, the untranslated shape and the untouched date field all get the font, so the font
    // change does not depend on whether a text was translated.
    for (QWidget* w : std::initializer_list<QWidget*>{win.name, win.shape, win.date}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(w->property("qvCharset").toInt(), 204);
    }
}

TEST_F(FormTranslationTest, CollectionRecordsEachUnknownLabelOnce)
{
    // Rows with nullptr as translation hold only an Original. "Vorhanden" is already present, so
    // it must not be recorded a second time.
    createDatabase({{"Ausgaben", "Kunde", nullptr}, {"Beschriftung", "Vorhanden", nullptr}});
    writeSettings(QStringLiteral("1"), true);
    // The same form is loaded twice; a row that the first load records must not be recorded again
    // by the second.
    for (int load = 0; load < 2; ++load) {
        Window win;
        platform::QtForm form(&win.w);
        forms.Trans_Form(form, QStringLiteral("qvAVA"));
        EXPECT_EQ(win.name->text(), QStringLiteral("Name:")) << "German stays German";
    }
    const QStringList labels = rowsOf("Beschriftung");
    // Every row except the preset "Vorhanden" one must carry this form and application suffix; on
    // failure all rows are printed.
    EXPECT_EQ(labels.filter(QStringLiteral("|frmTest|qvAVA|date")).size(), labels.size() - 1) << qPrintable(labels.join(QLatin1Char('\n')));
    QStringList originals;
    for (const QString& l : labels)
        originals << l.section(QLatin1Char('|'), 0, 0);
    originals.sort();
    // Name appears without its colon and Datei without its ampersand. Ansicht appears once,
    // although a line edit and a shape both hold it. The title "Speichern" is not among the
    // labels.
    EXPECT_EQ(originals, (QStringList{"Allgemein", "Ansicht", "Datei", "Name", "Notizen", "Preise", "Vorhanden"}))
        << "each once; Kunde is in the text table; dates and numbers are no labels";
}

// Without Beschriftung rows, "Kunde:" stays as it is even though Ausgaben has "Customer" for it;
// only the window title is looked up in Ausgaben and translated.
TEST_F(FormTranslationTest, AnEmptyLabelTableTranslatesOnlyTheCaption)
{
    createDatabase({{"Ausgaben", "Speichern", "Save"}, {"Ausgaben", "Kunde", "Customer"}});
    writeSettings(QStringLiteral("2"));
    Window win;
    platform::QtForm form(&win.w);
    forms.Trans_Form(form, QStringLiteral("qv_Runtime"));
    EXPECT_EQ(win.w.windowTitle(), QStringLiteral("Save"));
    EXPECT_EQ(win.onlyText->text(), QStringLiteral("Kunde:"));
}
