// A Qt window seen as a translatable form: which widgets are controls, the
// kind names they report, and the texts the translation reads and writes.

#include "QtApp.h"

#include "platform/qt/QtFormControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using translation::FormControl;

namespace {

// A window with one control of every kind the translation treats specially.
struct SampleWindow {
    // Raw pointers to children that the window owns through Qt parents; the tests use them to
    // check a widget after writing through its FormControl.
    QMainWindow window;
    QLabel* label;
    QLineEdit* dateBox;
    QComboBox* combo;
    QTabWidget* tabs;
    QStatusBar* status;
    QToolBar* toolbar;

    SampleWindow()
    {
        window.setObjectName(QStringLiteral("frmBeispiel"));
        window.setWindowTitle(QStringLiteral("Beispiel"));
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        label = new QLabel(QStringLiteral("Name:"), central);
        label->setObjectName(QStringLiteral("lblName"));
        // The caption keeps its '&' mnemonic; the Caption read returns it as it stands.
        auto* ok = new QPushButton(QStringLiteral("&Abbrechen"), central);
        ok->setToolTip(QStringLiteral("Vorgang abbrechen"));
        dateBox = new QLineEdit(QStringLiteral("01.01.2007"), central);
        combo = new QComboBox(central);
        combo->addItems({QStringLiteral("Eins"), QStringLiteral("Zwei")});
        auto* list = new QListWidget(central);
        list->addItems({QStringLiteral("Rot"), QStringLiteral("Gruen"), QStringLiteral("Blau")});
        tabs = new QTabWidget(central);
        // Each tab page holds a label; these three labels are reported as controls of the window,
        // which makes four Labels with lblName.
        for (const char* t : {"Allgemein", "Preise", "Notizen"}) {
            auto* page = new QWidget;
            new QLabel(QStringLiteral("Seite ") + QLatin1String(t), page);
            tabs->addTab(page, QLatin1String(t));
        }
        // The element type is spelled out because the pointers are of different widget classes.
        for (QWidget* w : std::initializer_list<QWidget*>{label, ok, dateBox, combo, list, tabs})
            layout->addWidget(w);
        // Not in the layout, only parented to the central widget; the qvKind property makes it
        // report the kind "Animation" instead of Label.
        auto* animation = new QLabel(central);
        animation->setProperty("qvKind", QStringLiteral("Animation"));
        window.setCentralWidget(central);
        status = window.statusBar();
        // The normal label becomes panel 1 ("Bereit") and the permanent one panel 2 ("Zeile 1").
        status->addWidget(new QLabel(QStringLiteral("Bereit"), status));
        status->addPermanentWidget(new QLabel(QStringLiteral("Zeile 1"), status));
        toolbar = window.addToolBar(QStringLiteral("Werkzeuge"));
        QAction* save = toolbar->addAction(QStringLiteral("Speichern"));
        save->setToolTip(QStringLiteral("Speichert die Datei"));
        // The separator sits between the two actions but is not counted, so Speichern is button 1
        // and Drucken button 2.
        toolbar->addSeparator();
        QAction* print = toolbar->addAction(QStringLiteral("Drucken"));
        auto* menu = new QMenu(&window);
        menu->addAction(QStringLiteral("Vorschau"));
        menu->addAction(QStringLiteral("Seite einrichten"));
        // Only button 2 gets a menu, with two items; button 1 has none.
        print->setMenu(menu);
        // A timer with no visible widget is still reported, as kind Timer.
        new QTimer(&window);
    }
};

class QtFormControlsTest : public ::testing::Test {
protected:
    // A widgets application must exist before any widget is built; the ASSERT stops the test if it
    // cannot be had.
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureWidgetsApplication());
    }
};

// Returns the first control of that kind in the order controls() gives, or nullptr if there is
// none; the pointer stays valid only while the vector lives.
FormControl* byKind(std::vector<std::unique_ptr<FormControl>>& all, const QString& kind)
{
    for (auto& c : all)
        if (c->kind() == kind)
            return c.get();
    return nullptr;
}

}  // namespace

TEST_F(QtFormControlsTest, ReportsEachControlOnceWithItsKindName)
{
    SampleWindow w;
    platform::QtForm form(&w.window);
    EXPECT_EQ(form.name(), QStringLiteral("frmBeispiel"));
    QStringList kinds;
    for (const auto& c : form.controls())
        kinds << c->kind();
    // Sorted so that the check covers which kinds appear and how often, not the order controls()
    // reports them in.
    kinds.sort();
    // The three tab pages' labels are controls of the window; the tab
    // widget's own bar and stack, the tool bar's buttons and layout
    // containers are not.
    // The status bar's labels are its panels, not controls of their own.
    EXPECT_EQ(kinds.join(QLatin1Char(',')).toStdString(),
              "Animation,ComboBox,CommandButton,Label,Label,Label,Label,ListBox,SSTab,StatusBar,TextBox,Timer,Toolbar");
}

TEST_F(QtFormControlsTest, PropertiesThatAControlLacksFailLikeALateBoundRead)
{
    SampleWindow w;
    platform::QtForm form(&w.window);
    auto controls = form.controls();
    FormControl* textBox = byKind(controls, QStringLiteral("TextBox"));
    ASSERT_NE(textBox, nullptr);
    // A property the control lacks gives an empty optional instead of a value, while Text reads
    // and writes through to the QLineEdit.
    EXPECT_FALSE(textBox->property(QStringLiteral("Caption")).has_value());
    EXPECT_EQ(textBox->property(QStringLiteral("Text")), QStringLiteral("01.01.2007"));
    EXPECT_TRUE(textBox->setProperty(QStringLiteral("Text"), QStringLiteral("x")));
    EXPECT_EQ(w.dateBox->text(), QStringLiteral("x"));

    FormControl* button = byKind(controls, QStringLiteral("CommandButton"));
    EXPECT_EQ(button->property(QStringLiteral("Caption")), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(button->property(QStringLiteral("ToolTipText")), QStringLiteral("Vorgang abbrechen"));
    EXPECT_FALSE(byKind(controls, QStringLiteral("Timer"))->property(QStringLiteral("Caption")).has_value());
    // Setting a font on a Timer fails, while on a Label it succeeds.
    EXPECT_FALSE(byKind(controls, QStringLiteral("Timer"))->setFont(QStringLiteral("Arial"), 204));

    EXPECT_TRUE(byKind(controls, QStringLiteral("Label"))->setFont(QStringLiteral("Arial"), 204));
}

TEST_F(QtFormControlsTest, CollectionsOfListsPanelsButtonsAndTabs)
{
    SampleWindow w;
    platform::QtForm form(&w.window);
    auto controls = form.controls();

    FormControl* combo = byKind(controls, QStringLiteral("ComboBox"));
    // List items count from 0: index 1 is "Zwei" and index 2 of the list box is "Blau".
    ASSERT_EQ(combo->listCount(), 2);
    combo->setListItem(1, QStringLiteral("Two"));
    EXPECT_EQ(w.combo->itemText(1), QStringLiteral("Two"));
    EXPECT_EQ(byKind(controls, QStringLiteral("ListBox"))->listItem(2), QStringLiteral("Blau"));

    FormControl* status = byKind(controls, QStringLiteral("StatusBar"));
    // Panels count from 1, so panelText(1) is the normal label and 2 the permanent one.
    ASSERT_EQ(status->panelCount(), 2);
    EXPECT_EQ(status->panelText(1), QStringLiteral("Bereit"));
    status->setPanelText(2, QStringLiteral("Line 1"));
    EXPECT_EQ(status->panelText(2), QStringLiteral("Line 1"));

    FormControl* bar = byKind(controls, QStringLiteral("Toolbar"));
    // Buttons and their menu items count from 1, so item 2 of button 2 is "Seite einrichten".
    ASSERT_EQ(bar->buttonCount(), 2) << "the separator is no button";
    EXPECT_EQ(bar->buttonToolTip(1), QStringLiteral("Speichert die Datei"));
    EXPECT_EQ(bar->buttonMenuCount(1), 0);
    ASSERT_EQ(bar->buttonMenuCount(2), 2);
    bar->setButtonMenuText(2, 2, QStringLiteral("Page setup"));
    EXPECT_EQ(bar->buttonMenuText(2, 2), QStringLiteral("Page setup"));

    FormControl* tabs = byKind(controls, QStringLiteral("SSTab"));
    ASSERT_EQ(tabs->tabCount(), 3);
    EXPECT_EQ(tabs->tabCaption(0), QStringLiteral("Allgemein"));  // an SSTab counts from 0
    tabs->setTabCaption(2, QStringLiteral("Notes"));
    EXPECT_EQ(w.tabs->tabText(2), QStringLiteral("Notes"));
}
