// The layout panel and its engraver page: fields against stored values, one named undo
// step per edit and per slider drag (none for a click), undo putting the slider back,
// extracted parts edited without steps, and the tabs.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"

#include "dialogs/PartDialogs.h"
#include "dialogs/ScoreFontsDlg.h"
#include "edit/UndoList.h"
#include "render/Artist.h"
#include "settings/FontTable.h"
#include "model/ModelState.h"
#include "model/ScoreServices.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "model/Track.h"
#include "exchange/PartExtraction.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "panels/LayoutPanel.h"
#include "panels/LayoutPanelPage.h"
#include "platform/PrintSpooler.h"
#include "util/CommandIds.h"
#include "widgets/ChooserState.h"
#include "widgets/PanelContainer.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Drives the layout panel without a user: a test puts text or a state into a control silently,
// calls the page's own handler, and then checks the score, the part record or what the control
// shows. The fixtures hold a score and a panel and publish the score through Model(), which the
// pages read from, so the score must be published before a page is refreshed. Undo steps are kept
// with the score, and a CUndoList is made over it wherever one is needed. Dialogs, menus, file
// choosers and the views' part switching are replaced through hooks. Model(), Prefs(), the
// renderer and the hooks are shared by the whole test program, so a test that changes them puts
// them back.
struct EngraverFixture
{
    // The score is declared before the panel, so it is destroyed after it and the panel does not
    // outlive the score it shows.
    CScore score;
    CLayoutPanel panel;
    CEngraverPanel& page = panel.engraverPage;
    EngraverFixture()
    {
        EXPECT_TRUE (score.InitNew (2, 8, false));
        Model().shownScore = Model().fullScore = &score;
        panel.setSize (300, 600);
        page.Refresh();
    }
    // The body of the destructor runs before the members go, so the shared pointers are cleared
    // while the score still exists.
    ~EngraverFixture() { Model().shownScore = Model().fullScore = nullptr; }
    // Finds a field by its label. EngraverFields() and page.fields run in parallel, so the index
    // in one serves the other. Without a group the first field with the label is taken. An unknown
    // label fails the test but still returns field 0, since a reference needs an object and the
    // test runs on.
    CNumeric& Field (const char* label, const char* group = nullptr)
    {
        const auto& f = EngraverFields();
        for (size_t i = 0; i < f.size(); ++i)
            if (juce::String (f[i].label) == label && (group == nullptr || juce::String (f[i].group) == group))
                return *page.fields[i];
        ADD_FAILURE() << "no field " << label;
        return *page.fields[0];
    }
    // Shows part as the view of the full score's one part, "Flute".
    bool ShowPartView (CScore& part)
    {
        if (! part.InitNew (1, 8, false))
            return false;
        // The list is emptied first so that the inserted part gets index 0, the index made the
        // shown part below.
        score.SetPartList ({});
        TPartInfo p;
        p.SetDefaults();
        p.name = "Flute";
        score.InsertPart (score.GetPartCount(), p);
        score.SetShownPart (0);
        // The link to the full score, together with its shown part index, ties the view to the
        // part record. Model().fullScore keeps pointing to the fixture's score.
        part.SetFullScore (&score);
        Model().shownScore = &part;
        page.Refresh();
        return true;
    }
    // Imitates a finished edit. The text is set without a notification and the handler is called
    // by hand, so it runs once and before the next line of the test.
    void Type (CNumeric& field, const juce::String& text)
    {
        field.setText (text, juce::dontSendNotification);
        page.labelTextChanged (&field);
    }
    juce::String UndoName() { return CUndoList (score).GetUndoText(); }
};
} // namespace

TEST (EngraverPage, FieldsShowTheStoredValues)
{
    EngraverFixture f;
    auto engraver = f.score.GetEngraver();
    // Distances are stored in hundredths of the number shown: 812 appears as 8.12 and -50 as
    // -0.50. The count of measures is shown as it is stored.
    engraver.staffSpace = 812;
    engraver.barsPerLine = 6;
    engraver.slurStemYOffset = -50;
    engraver.tupletSide = 2;
    engraver.tupletAvoidStaff = 0;
    f.score.SetEngraver (engraver);
    auto spacing = f.score.GetNoteSpacingTable();
    spacing.entry[3][1] = 345;
    f.score.SetNoteSpacingTable (spacing);
    // The page read its values in the fixture's constructor, before these were stored, so it is
    // told to read again.
    f.page.Refresh();
    const struct
    {
        const char* label;
        const char* group;
        const char* text;
    } cases[] = {
        {"Spaces between staves", nullptr, "8.12"},
        {"Measures per System", nullptr, "6"},
        {"Vertical space from stem", nullptr, "-0.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.Field (c.label, c.group).getText(), c.text) << c.label;
    EXPECT_EQ (f.page.tupletSide.getSelectedItemIndex(), 2);
    EXPECT_FALSE (f.page.tupletOutside.getToggleState());
    // The spacing cells lie row by row, three to a row, so entry [3][1] is cell 3 * 3 + 1 = 10.
    // GetValue gives the stored number, not the text with two decimals.
    EXPECT_EQ (f.page.spacingCells[3 * 3 + 1]->GetValue(), 345);

    // Typing the shown text again stores the same value and makes no step.
    f.Type (f.Field ("Vertical space from stem"), "-0.50");
    EXPECT_EQ (f.score.GetEngraver().slurStemYOffset, -50);
    EXPECT_EQ (f.score.GetUndoCount(), 0);
}

TEST (EngraverPage, AnEditIsOneNamedStepThatUndoReverts)
{
    EngraverFixture f;
    const auto before = f.score.GetEngraver();
    f.Type (f.Field ("Spaces between systems"), "40");
    // A typed 40 would be 4000 in hundredths; the upper limit of this field is 3200.
    EXPECT_EQ (f.score.GetEngraver().systemSpace, 3200) << "held to the range";
    ASSERT_EQ (f.score.GetUndoCount(), 1);
    EXPECT_EQ (f.UndoName(), "Undo Edit Engraver Settings");
    f.Type (f.Field ("Bar lines"), "0.2");
    EXPECT_EQ (f.score.GetEngraver().barLineUnits, 20);
    EXPECT_EQ (f.score.GetUndoCount(), 2);
    CUndoList undo (f.score);
    // The first undo takes back the bar lines, the second the system spacing, each edit having
    // made its own step.
    undo.Undo();
    undo.Undo();
    // Comparing the whole record byte for byte also catches a change to a setting that this test
    // does not name.
    EXPECT_EQ (std::memcmp (&f.score.GetEngraver(), &before, sizeof before), 0);
    // The test calls no Refresh here, so the undo itself has to bring the page up to date.
    EXPECT_EQ (f.Field ("Spaces between systems").GetValue(), before.systemSpace) << "the page shows the value back";
}

// A value stored from elsewhere after the page read its settings (the lyric page's hyphen
// spacing, an undo that ran without the page): an edit keeps it.
TEST (EngraverPage, AnEditKeepsAValueStoredFromElsewhereSinceThePageReadIt)
{
    EngraverFixture f;
    auto engraver = f.score.GetEngraver();
    engraver.hyphenSpaces = 3;
    // No Refresh follows, so settings held by the page would still have the earlier hyphen
    // spacing. The edit has to start from what the score holds now.
    f.score.SetEngraver (engraver);
    f.Type (f.Field ("Bar lines"), "0.2");
    EXPECT_EQ (f.score.GetEngraver().barLineUnits, 20);
    EXPECT_EQ (f.score.GetEngraver().hyphenSpaces, 3) << "the page wrote back the value it read";
}

// Another score shown since the page read its settings (another document or a part): an
// edit changes the edited field of the shown score and keeps its other settings, and the
// views' switch shows that score's values on the pages.
TEST (EngraverPage, AnEditAfterAnotherScoreWasShownKeepsThatScoresOtherSettings)
{
    EngraverFixture f;
    CScore other;
    ASSERT_TRUE (other.InitNew (1, 4, false));
    auto engraver = other.GetEngraver();
    engraver.systemSpace = 2000;
    engraver.barLineUnits = 40;
    other.SetEngraver (engraver);
    auto spacing = other.GetNoteSpacingTable();
    spacing.entry[2][2] = 777;
    other.SetNoteSpacingTable (spacing);
    const auto first = f.score.GetEngraver();
    const auto firstSpacing = f.score.GetNoteSpacingTable();
    // The shown score changes without telling the page, which still displays what it read from the
    // first one.
    Model().shownScore = Model().fullScore = &other;

    f.Type (f.Field ("Spaces between staves"), "9");
    EXPECT_EQ (other.GetEngraver().staffSpace, 900);
    EXPECT_EQ (other.GetEngraver().systemSpace, 2000) << "the shown score's other settings stay";
    EXPECT_EQ (other.GetEngraver().barLineUnits, 40);
    // This field was not edited. It shows 20.00, from the stored 2000, because the edit also
    // brings the page's other fields to the score now shown.
    EXPECT_EQ (f.Field ("Spaces between systems").getText(), "20.00");
    EXPECT_EQ (std::memcmp (&f.score.GetEngraver(), &first, sizeof first), 0) << "the score shown before is untouched";

    // The same in the other direction and for the note spacing: the page last read the other
    // score, whose entry [2][2] is 777, and that number must not reach this one.
    Model().shownScore = Model().fullScore = &f.score;
    f.Type (*f.page.spacingCells[0], "5");
    EXPECT_EQ (f.score.GetNoteSpacingTable().entry[0][0], 500);
    EXPECT_EQ (f.score.GetNoteSpacingTable().entry[2][2], firstSpacing.entry[2][2]);

    // The views' switch to another score refreshes the pages; the same score does not.
    Model().shownScore = Model().fullScore = &other;
    LayoutPanelsFollowShownScore();
    EXPECT_EQ (f.Field ("Spaces between systems").getText(), "20.00");
    EXPECT_EQ (f.page.spacingCells[2 * 3 + 2]->GetValue(), 777);
    // The text is set without the handler, as a mark. A refresh would replace it with 0.40, the
    // stored 40 of this score.
    f.Field ("Bar lines").setText ("0.3", juce::dontSendNotification);
    LayoutPanelsFollowShownScore();
    EXPECT_EQ (f.Field ("Bar lines").getText(), "0.3") << "no refresh for the score already read";
    // The other score is destroyed before the fixture, so the shared pointers go back to the
    // fixture's score first.
    Model().shownScore = Model().fullScore = &f.score;
    f.score.ClearUndoList();
    other.ClearUndoList();
}

TEST (EngraverPage, AFieldShowsTheValueStoredFromWhatWasTyped)
{
    EngraverFixture f;
    // The text is written back from the stored value: 9 gains its two decimals, 40 ends at the
    // limit 3200 and shows as 32.00, text without a number ends as 0.10, and -3 measures become 1.
    const struct
    {
        const char* label;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Spaces between staves", "9", "9.00"},
        {"Spaces between systems", "40", "32.00"}, // held to the range
        {"Bar lines", "abc", "0.10"},
        {"Measures per System", "-3", "1"},
    };
    for (const auto& c : cases)
    {
        auto& field = f.Field (c.label);
        f.Type (field, c.typed);
        EXPECT_EQ (field.getText(), c.shown) << c.label << " typed " << c.typed;
    }
    auto& cell = *f.page.spacingCells[0];
    // A spacing cell has its own upper limit, 10.00, so a typed 20 ends there.
    f.Type (cell, "20");
    EXPECT_EQ (cell.getText(), "10.00");
    f.score.ClearUndoList();
}

TEST (EngraverPage, TheSliderMakesOneStepPerDragAndNoneForAClick)
{
    EngraverFixture f;
    const auto spacing = f.score.GetNoteSpacingTable();
    // A press and release without movement.
    f.page.sliderDragStarted (&f.page.slider);
    f.page.sliderDragEnded (&f.page.slider);
    EXPECT_EQ (f.score.GetUndoCount(), 0);

    f.page.sliderDragStarted (&f.page.slider);
    // Six changes between one press and one release. They are sent synchronously, so each is
    // applied to the table before the next one comes.
    for (int v = 5; v >= 0; --v)
        f.page.slider.setValue (v, juce::sendNotificationSync);
    f.page.sliderDragEnded (&f.page.slider);
    ASSERT_EQ (f.score.GetUndoCount(), 1) << "one step for the drag";
    EXPECT_EQ (f.UndoName(), "Undo Edit Note Spacing Settings");
    TNoteSpacing tight {};
    // Slider position 0 stands for the preset with factor 0.70, so the table after the drag must
    // equal one built afresh from that factor.
    SetNoteSpacingPreset (tight, 0.70f, 0);
    EXPECT_EQ (std::memcmp (&f.score.GetNoteSpacingTable(), &tight, sizeof tight), 0);
    CUndoList (f.score).Undo();
    EXPECT_EQ (std::memcmp (&f.score.GetNoteSpacingTable(), &spacing, sizeof spacing), 0);
    // The table of a new score corresponds to position 6, where the slider stood before the drag.
    EXPECT_EQ ((int) f.page.slider.getValue(), 6) << "undo puts the slider back";
    CUndoList (f.score).Redo();
    EXPECT_EQ ((int) f.page.slider.getValue(), 0);

    // A drag after an undo in the middle starts a step of its own rather than writing into
    // one that is no longer the newest.
    f.page.sliderDragStarted (&f.page.slider);
    f.page.slider.setValue (3, juce::sendNotificationSync);
    // The value 3 made the second step and this undo takes it back, leaving index 1. The value 4
    // then has to start a fresh step that replaces the undone one, which gives two steps and index
    // 2 again.
    CUndoList (f.score).Undo();
    f.page.slider.setValue (4, juce::sendNotificationSync);
    f.page.sliderDragEnded (&f.page.slider);
    EXPECT_EQ (f.score.GetUndoCount(), 2);
    EXPECT_EQ (f.score.GetUndoIndex(), 2);
}

TEST (EngraverPage, APartsEditsGoToItsRecordWithoutASteps)
{
    EngraverFixture f;
    CScore part;
    ASSERT_TRUE (f.ShowPartView (part));
    f.Type (f.Field ("Spaces between staves"), "9");
    // The value goes to two places: the part's record in the full score, from which the part is
    // built, and the view that is shown. The full score's own setting keeps its value.
    EXPECT_EQ (f.score.GetParts()[0].engraver.staffSpace, 900);
    EXPECT_EQ (part.GetEngraver().staffSpace, 900);
    EXPECT_NE (f.score.GetEngraver().staffSpace, 900);
    EXPECT_EQ (f.score.GetUndoCount(), 0);
    EXPECT_EQ (part.GetUndoCount(), 0);
}

// Loading settings in a part view writes them into the part's record too, so the part
// keeps them when it is built again; as every load, without an undo step.
TEST (EngraverPage, SettingsLoadedInAPartViewGoToItsRecord)
{
    EngraverFixture f;
    CScore part;
    ASSERT_TRUE (f.ShowPartView (part));

    const juce::TemporaryFile engraverFile (".xml"), spacingFile (".xml");
    // The changed settings are written to files from local copies and are not stored in the part,
    // so the values checked later can have come only from loading.
    auto engraver = part.GetEngraver();
    engraver.staffSpace = 1300;
    ASSERT_TRUE (SaveEngraverSettingsFile (engraver, engraverFile.getFile()));
    auto spacing = part.GetNoteSpacingTable();
    // The entry is changed relative to its present value, so the file is sure to differ from the
    // part's table.
    spacing.entry[3][0] = (int16_t) (spacing.entry[3][0] + 17);
    ASSERT_TRUE (SaveNoteSpacingFile (spacing, spacingFile.getFile()));

    // Stands in for the file dialog. The page passes the library it wants: 1 for the engraver
    // settings, another number here for the note spacing.
    f.page.chooseLibraryFile = [&] (int library)
    { return (library == 1 ? engraverFile : spacingFile).getFile().getFullPathName(); };
    // One load button serves the tabs, so the current tab decides which kind of file is read: tab
    // 0 the engraver settings, tab 1 the note spacing.
    f.page.tabs.setCurrentTabIndex (0);
    f.page.buttonClicked (&f.page.loadButton);
    EXPECT_EQ (part.GetEngraver().staffSpace, 1300);
    EXPECT_EQ (f.score.GetParts()[0].engraver.staffSpace, 1300);
    f.page.tabs.setCurrentTabIndex (1);
    f.page.buttonClicked (&f.page.loadButton);
    EXPECT_EQ (part.GetNoteSpacingTable(), spacing);
    EXPECT_EQ (f.score.GetParts()[0].noteSpacing, spacing);
    // The full score keeps its own settings even though the part record inside it has changed.
    EXPECT_NE (f.score.GetEngraver().staffSpace, 1300);
    EXPECT_EQ (f.score.GetUndoCount(), 0);
}

TEST (LayoutPanel, TabsSwitchPagesAndEachPageIsPictured)
{
    EngraverFixture f;
    // The preferences are shared with the other tests, so the opacity is kept here and put back at
    // the end, followed by the theme colours that are derived again.
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    EXPECT_EQ (f.panel.currentPage, 0);
    EXPECT_EQ (f.panel.engraverPage.getY(), CLayoutPanel::kTabHeight);
    EXPECT_EQ (f.panel.engraverPage.getHeight(), f.panel.getHeight() - 4);
    // The panel is 300 wide, so x 250 falls on the last of its tabs, which is page 2.
    f.panel.mouseDown (mouseAt (f.panel, {250, 8}));
    EXPECT_EQ (f.panel.currentPage, 2);
    EXPECT_TRUE (f.page.isVisible());
    EXPECT_FALSE (f.panel.scorePage.isVisible());
    const char* names[3] = {"score", "notes", "symbols"};
    // The pictures are saved for looking at; nothing in this loop is compared.
    for (int t = 0; t < 3; ++t)
    {
        f.page.tabs.setCurrentTabIndex (t);
        SaveScreenshot (f.panel.createComponentSnapshot (f.panel.getLocalBounds()),
                        juce::String ("layout-panel-engraver-") + names[t] + ".png");
    }
    f.panel.mouseDown (mouseAt (f.panel, {250, 40}));
    EXPECT_EQ (f.panel.currentPage, 2) << "a click below the tabs is not a tab";
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}

TEST (ScorePage, AMusicFontSwitchIsOneStepThatUndoSwitchesBack)
{
    EngraverFixture f;
    ASSERT_EQ (f.score.GetFontType(), 0);
    f.panel.scorePage.Refresh();
    f.panel.scorePage.buttonClicked (&f.panel.scorePage.fontButtons[1]);
    // A missing font is reported by name here, before the checks below could fail for a reason
    // that is harder to see.
    if (FontTable().grooveFamily < 0)
        GTEST_FAIL() << "the groove music font is in the font table";
    EXPECT_EQ (f.score.GetFontType(), 1);
    // The renderer keeps a font switch of its own beside the score's font type. The two must
    // change together on the edit, on undo and on redo, or the score would be drawn with the wrong
    // music font.
    EXPECT_TRUE (Render().fontType1);
    ASSERT_EQ (f.score.GetUndoCount(), 1);
    EXPECT_EQ (f.UndoName(), "Undo Change Fonts");
    CUndoList (f.score).Undo();
    EXPECT_EQ (f.score.GetFontType(), 0);
    EXPECT_FALSE (Render().fontType1) << "undo switches the renderer back as well";
    CUndoList (f.score).Redo();
    EXPECT_EQ (f.score.GetFontType(), 1);
    EXPECT_TRUE (Render().fontType1);
    // Choosing the font in use makes no step.
    f.panel.scorePage.buttonClicked (&f.panel.scorePage.fontButtons[1]);
    EXPECT_EQ (f.score.GetUndoCount(), 1);
    // The renderer is shared by the tests, so the score ends on font type 0 again.
    f.score.SetFontType (0);
}

TEST (ScorePage, OpeningThePanelSelectsTheScoresMusicFont)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 8, false));
    Model().shownScore = Model().fullScore = &score;
    for (const int type : {0, 2})
    {
        // The main view's side panel: a shell around the layout panel, made before the
        // score is shown and told it is active when its slide ends.
        CPanelShell shell ("Layout Panel");
        shell.SetContent (MakeLayoutPanel());
        auto* panel = dynamic_cast<CLayoutPanel*> (shell.GetContent());
        ASSERT_NE (panel, nullptr);
        // The type is stored after the panel was made, so a selection taken at construction would
        // be out of date. The panel has to read the score when it is made active.
        score.StoreFontType ((int16_t) type);
        score.SetDoubleBarAtEnd (true);
        shell.SetActive (true);
        // Checks the radio buttons both ways: the one for the stored type is on and the other two
        // are off.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (panel->scorePage.fontButtons[i].getToggleState(), i == type) << type << ", radio " << i;
        EXPECT_TRUE (panel->scorePage.checks[0].first->getToggleState()) << "the display options too";
    }
    score.StoreFontType (0);
    Model().shownScore = Model().fullScore = nullptr;
}

TEST (ScorePage, DisplayOptionsAndBackgroundsLandInTheScore)
{
    EngraverFixture f;
    auto& page = f.panel.scorePage;
    page.Refresh();
    // Each entry pairs a button with a pointer to the score's getter for that option, so the loop
    // also covers options added to the list later. The state is flipped from its present value,
    // whatever the default is.
    for (auto& c : page.checks)
    {
        const bool before = (f.score.*(c.second.get)) ();
        c.first->setToggleState (! before, juce::dontSendNotification);
        page.buttonClicked (c.first.get());
        EXPECT_EQ ((f.score.*(c.second.get)) (), ! before) << c.first->getButtonText();
    }
    page.ChooseBackground (10);
    EXPECT_EQ (f.score.GetBackground(), 10);
    // A number without a background is refused and the background 10 chosen before it stays.
    page.ChooseBackground (17);
    EXPECT_EQ (f.score.GetBackground(), 10) << "no such background";
    EXPECT_EQ (f.score.GetUndoCount(), 0) << "display options make no step";
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    f.panel.ShowPage (0);
    const char* names[4] = {"style", "fontmap", "timecode", "background"};
    for (int t = 0; t < 4; ++t)
    {
        page.tabs.setCurrentTabIndex (t);
        SaveScreenshot (f.panel.createComponentSnapshot (f.panel.getLocalBounds()),
                        juce::String ("layout-panel-score-") + names[t] + ".png");
    }
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}

TEST (ScoreFonts, TheDialogEditsEachRoleAndDoneIsOneStep)
{
    EngraverFixture f;
    CChangeFontsDlg dialog (f.score, 0);
    // Title-page fonts are the same whichever set is shown.
    dialog.buttonClicked (&dialog.roleButtons[17]);
    dialog.sizeField.setText ("30", juce::dontSendNotification);
    dialog.labelTextChanged (&dialog.sizeField);
    // Switching from set 0 to set 2 must still show the size 30 just given, as this role has one
    // font for all sets.
    dialog.buttonClicked (&dialog.setButtons[2]);
    EXPECT_EQ (dialog.Selected().size, 30);
    // A set font: only the shown set changes.
    dialog.buttonClicked (&dialog.roleButtons[0]);
    dialog.sizeField.setText ("99", juce::dontSendNotification);
    dialog.labelTextChanged (&dialog.sizeField);
    // Role 0 has a font in each set, so the typed 99 changes set 2 alone, where it is held to 72.
    EXPECT_EQ (dialog.fonts.sets[2][0].size, 72) << "held to 6 to 72";
    EXPECT_NE (dialog.fonts.sets[0][0].size, 72);
    dialog.styleBox.setSelectedItemIndex (2, juce::sendNotificationSync);
    // The style box's index is kept in the low two bits of the style, so the other bits are masked
    // out for the comparison.
    EXPECT_EQ (dialog.fonts.sets[2][0].style & 3, 2);
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), "score-fonts-dialog.png");
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();

    const auto before = f.score.GetTitleBlock (0).fonts[0];
    // The dialog edits its own copies and the score changes only here. The result tells whether
    // anything differed, and so whether a step was made.
    ASSERT_TRUE (ApplyScoreFonts (f.score, dialog.fonts, dialog.pageFonts, false));
    EXPECT_EQ (f.score.GetTitleBlock (0).fonts[0].size, 30);
    EXPECT_EQ (f.score.GetFontOfSet (2, 0).size, 72);
    ASSERT_EQ (f.score.GetUndoCount(), 1);
    EXPECT_EQ (f.UndoName(), "Undo Change Fonts");
    EXPECT_FALSE (ApplyScoreFonts (f.score, dialog.fonts, dialog.pageFonts, false)) << "nothing changed, no step";
    CUndoList (f.score).Undo();
    EXPECT_EQ (f.score.GetTitleBlock (0).fonts[0].size, before.size);
    CUndoList (f.score).Redo();
    EXPECT_EQ (f.score.GetTitleBlock (0).fonts[0].size, 30);
}

TEST (TimeCode, StartTimesPerFrameRate)
{
    // A rate is an index that gives frames per second: 1 is 24, 2 is 25 and 4 is 30. For 1:02:03
    // and 12 frames at rate 2 that is 3723 s and 12 / 25 s, or 3723480 ms. Fractions are cut: 29 /
    // 30 s counts as 966 ms. A sum past 32 bits stops at the largest value, and negative hours
    // count as 0.
    const struct
    {
        int64_t h, m, s, f;
        int rate;
        int32_t ms;
    } cases[] = {
        {1, 2, 3, 12, 2, 3723480}, {0, 0, 1, 12, 1, 1500}, {0, 0, 0, 15, 4, 500}, {0, 0, 0, 15, 3, 500},
        {0, 0, 0, 12, 0, 500},     {0, 0, 0, 12, 9, 500},  // a rate past the table counts as 24
        {99, 59, 59, 29, 4, 359999966}, {1LL << 40, 0, 0, 0, 1, std::numeric_limits<int32_t>::max()},
        {-5, 0, 1, 0, 1, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ (StartTimeMilliseconds (c.h, c.m, c.s, c.f, c.rate), c.ms) << c.h << ":" << c.m << ":" << c.s << "." << c.f;
}

TEST (TimeCode, ThePageWritesTheSettingsAndLimitsTheFrames)
{
    EngraverFixture f;
    auto& page = f.panel.scorePage;
    auto timeCode = f.score.GetTimeCode();
    timeCode.type = 9; // from a file
    // The start time is kept in milliseconds: 61500 is one minute, one second and half a second,
    // and half a second at 24 frames is 12 frames.
    timeCode.frames = 61500;
    f.score.SetTimeCode (timeCode);
    page.Refresh();
    EXPECT_TRUE (page.rateButtons[1].getToggleState()) << "an unknown rate shows as 24";
    EXPECT_EQ (page.minutes.GetValue(), 1);
    EXPECT_EQ (page.frames.GetValue(), 12);
    page.buttonClicked (&page.rateButtons[4]);
    EXPECT_EQ (f.score.GetTimeCode().type, 4);
    // Frames count from 0, so the highest one is one less than the rate: 29 at 30 frames per
    // second, and 24 at 25.
    EXPECT_EQ (page.frames.maxValue, 29);
    page.buttonClicked (&page.rateButtons[2]);
    EXPECT_EQ (page.frames.maxValue, 24);
    page.hours.setText ("1", juce::dontSendNotification);
    page.minutes.setText ("2", juce::dontSendNotification);
    page.seconds.setText ("3", juce::dontSendNotification);
    page.frames.setText ("12", juce::dontSendNotification);
    // One call after four silent changes is enough, because the handler reads the hours, minutes,
    // seconds and frames together. At the 25 frames chosen above they make 3723480 ms.
    page.labelTextChanged (&page.frames);
    EXPECT_EQ (f.score.GetTimeCode().frames, 3723480);
    page.videoInScore.setText ("2.5", juce::dontSendNotification);
    page.labelTextChanged (&page.videoInScore);
    // The video position is typed in seconds and stored in milliseconds, so 2.5 becomes 2500.
    EXPECT_EQ (f.score.GetTimeCode().videoAtTime, 2500);
    page.buttonClicked (&page.displayButtons[2]);
    EXPECT_EQ (f.score.GetTimeCode().pos, 2);
}

namespace
{
struct PartsFixture
{
    CScore score;
    CLayoutPanel panel;
    CPartsPanel& page = panel.partsPage;
    // The tracks get names because a part's name is built from the names of its instruments. The
    // names repeat after eight tracks.
    explicit PartsFixture (int tracks)
    {
        EXPECT_TRUE (score.InitNew (tracks, 2, false));
        const char* names[] = {"Flute", "Oboe", "Clarinet", "Horn", "Trumpet", "Violin", "Viola", "Cello"};
        for (int t = 0; t < tracks; ++t)
            score.GetTracks()[t].SetName (names[t % 8]);
        Model().shownScore = Model().fullScore = &score;
        panel.setSize (300, 600);
        page.Refresh();
    }
    ~PartsFixture() { Model().shownScore = Model().fullScore = nullptr; }
    juce::StringArray Names() const
    {
        juce::StringArray out;
        // A score may have no part list yet, so this is asked before the parts are read.
        if (score.HasPartList())
            for (const auto& p : score.GetParts())
                out.add (p.name);
        return out;
    }
};
} // namespace

TEST (PartsPage, PartsAndInstrumentsAreCreatedAddedMovedAndDeleted)
{
    PartsFixture f (4);
    EXPECT_EQ (f.page.getNumRows(), 1) << "the master score";
    // The argument is a track index, so 1 is the Oboe. The new part's row becomes the selected
    // one, and AddInstrument below adds to that part.
    ASSERT_TRUE (f.page.CreatePart (1));
    EXPECT_EQ (f.Names(), (juce::StringArray {"Oboe"}));
    EXPECT_EQ (f.page.selectedRow, 1);
    ASSERT_TRUE (f.page.AddInstrument (3));
    EXPECT_EQ (f.Names(), (juce::StringArray {"Oboe, Horn"}));
    // Row 0 is the master score. A part's first instrument shares the row of the part and a
    // further one takes a row of its own, so one part with two instruments makes three rows.
    EXPECT_EQ (f.page.getNumRows(), 3);
    f.page.selectedRow = 0;
    ASSERT_TRUE (f.page.CreatePart (0)) << "row 0 puts the new part first";
    EXPECT_EQ (f.Names(), (juce::StringArray {"Flute", "Oboe, Horn"}));
    // Up on the first part changes nothing; down on the last changes nothing.
    f.page.selectedRow = 1;
    EXPECT_FALSE (f.page.MoveSelected (true));
    f.page.selectedRow = 2;
    EXPECT_FALSE (f.page.MoveSelected (false));
    // An instrument moves within its part and the name follows.
    f.page.selectedRow = 3;
    ASSERT_TRUE (f.page.MoveSelected (true));
    EXPECT_EQ (f.Names(), (juce::StringArray {"Flute", "Horn, Oboe"}));
    // The Horn has moved up into the part's own row. The selection follows it, so the next move up
    // acts on the whole part.
    EXPECT_EQ (f.page.selectedRow, 2);
    // A part moves as a whole.
    ASSERT_TRUE (f.page.MoveSelected (true));
    EXPECT_EQ (f.Names(), (juce::StringArray {"Horn, Oboe", "Flute"}));
    // Deleting an instrument keeps the part; deleting a part's last one deletes the part
    // as an undo step.
    f.page.selectedRow = 2;
    ASSERT_TRUE (f.page.DeleteSelected());
    EXPECT_EQ (f.Names(), (juce::StringArray {"Horn", "Flute"}));
    // Now row 2 is the Flute part, whose single instrument goes and takes the part with it.
    f.page.selectedRow = 2;
    ASSERT_TRUE (f.page.DeleteSelected());
    EXPECT_EQ (f.Names(), (juce::StringArray {"Horn"}));
    EXPECT_EQ (f.page.selectedRow, 1) << "the selection moves one row up";
    EXPECT_EQ (CUndoList (f.score).GetUndoText(), "Undo Delete Parts");
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    f.panel.ShowPage (1);
    f.page.Refresh();
    SaveScreenshot (f.panel.createComponentSnapshot (f.panel.getLocalBounds()), "layout-panel-parts.png");
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}

TEST (PartsPage, TheListLeavesTheSettingsTabsTheirRoomInWholeRows)
{
    PartsFixture f (8);
    // Gives each part seven instruments, the most it takes, so that the list is longer than the
    // page can show.
    for (int p = 0; p < 3; ++p)
    {
        ASSERT_TRUE (f.page.CreatePart (0));
        for (int t = 1; t < 7; ++t)
            f.page.AddInstrument (t);
    }
    const int rows = f.page.getNumRows();
    ASSERT_GT (rows, 18);
    f.page.setSize (300, 1400);
    // A row is 16 high and the table's header 20, so a list cut at 21 rows is 21 * 16 + 20 = 356
    // high.
    EXPECT_EQ (f.page.table.getHeight(), std::min (rows, 21) * 16 + 20) << "a tall page shows up to 21 rows";
    f.page.setSize (300, 500);
    const int listed = f.page.table.getHeight() - 20;
    // At height 500 the sum leaves the rows 342 less the depth of the tab bar, so the list has to
    // give way to the settings below it.
    EXPECT_LE (listed, 500 - 24 - f.page.settingsTabs.getTabBarDepth() - 142 + 8);
    EXPECT_EQ (listed % 16, 0) << "whole rows";
    EXPECT_GE (f.page.settingsTabs.getHeight(), 120);
    EXPECT_GE (f.page.settingsTabs.getY(), f.page.table.getBottom());
}

TEST (PartsPage, LimitsAndLongNames)
{
    {
        // This fixture has its own scope because its destructor clears the shared score pointers;
        // ending later, it would clear those of the second fixture.
        PartsFixture one (1);
        EXPECT_FALSE (one.page.CreatePart (0)) << "one track offers no part";
        EXPECT_FALSE (one.page.createButton.isEnabled());
    }
    PartsFixture f (8);
    // Long multi-byte names: the part name is cut on a whole character within 63 bytes.
    const auto longName = juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    for (int t = 0; t < 8; ++t)
        f.score.GetTracks()[t].SetName (longName);
    ASSERT_TRUE (f.page.CreatePart (0));
    for (int t = 1; t < 7; ++t)
        EXPECT_TRUE (f.page.AddInstrument (t));
    EXPECT_FALSE (f.page.AddInstrument (7)) << "seven instruments at most";
    EXPECT_FALSE (f.page.addButton.isEnabled());
    const auto& name = f.score.GetParts()[0].name;
    // Three checks for a whole last character: the bytes are valid UTF-8, they survive being read
    // again, and the name does not end in the replacement character.
    EXPECT_LE (name.getNumBytesAsUTF8(), 63u);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), 64));
    EXPECT_EQ (juce::String::fromUTF8 (name.toRawUTF8()), name);
    EXPECT_FALSE (name.endsWithChar (0xfffd));
}

TEST (FontMap, EntriesAreStoredInCodeOrderAndEditedInPlace)
{
    EngraverFixture f;
    auto& view = f.panel.scorePage.fontMap;
    TFontMapEntry stored;
    stored.symbol = 90;
    stored.family = 1;
    stored.fontSize = 20;
    stored.fontChar = 0x41;
    f.score.SetFontMap ({stored});
    f.panel.scorePage.Refresh();
    // The view opens on code 33 and does not jump to the mapped code 90.
    EXPECT_EQ (view.selected, 33);
    EXPECT_EQ (view.table[90].fontChar, 0x41);
    // The entry for 40 is added after the one for 90 and still has to come first in the score's
    // list. In the view the table is indexed by the code itself.
    view.MapEntry (40, 0, 12, 0x42);
    ASSERT_EQ (f.score.GetFontMap().size(), 2u);
    EXPECT_EQ (f.score.GetFontMap()[0].symbol, 40) << "code order";
    EXPECT_EQ (f.score.GetFontMap()[1].symbol, 90);
    view.Select (40);
    // The x offset of 80 is cut to the limit 50. The y offset is counted the other way round, so a
    // move of -7 is stored as 7.
    view.MoveOffsets (80, -7);
    EXPECT_EQ (f.score.GetFontMap()[0].xOffset, 50) << "held to -50 to 50";
    EXPECT_EQ (f.score.GetFontMap()[0].yOffset, 7);
    view.buttonClicked (&view.resetButton);
    EXPECT_EQ (f.score.GetFontMap()[0].xOffset, 0);
    // The chooser's "Remove" unmaps the code; Delete clears the selected entry.
    int asked = 0;
    // Stands in for the symbol chooser. It is handed the present mapping by reference, which is
    // why it sees 0x42, and its answer 32 is what removes the entry.
    view.chooseSymbol = [&] (int& family, int& size, int& symbol)
    {
        ++asked;
        EXPECT_EQ (symbol, 0x42);
        juce::ignoreUnused (family, size);
        symbol = 32;
        return true;
    };
    // The strip starts at code 32 and a cell is 50 wide, so code 40 begins at x 400 and the click
    // lands 10 inside it.
    view.strip.mouseDoubleClick (mouseAt (view.strip, {(40 - 32) * 50 + 10, 20}));
    EXPECT_EQ (asked, 1);
    ASSERT_EQ (f.score.GetFontMap().size(), 1u);
    view.Select (90);
    // Code 90 holds the last entry, so the map is empty once the key has cleared it.
    view.strip.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_TRUE (f.score.GetFontMap().empty());
    EXPECT_EQ (f.score.GetUndoCount(), 0);
}

TEST (FontMap, SaveAsWritesTheScoresMapAndLoadReadsItBack)
{
    EngraverFixture f;
    auto& view = f.panel.scorePage.fontMap;
    const juce::TemporaryFile temp (".xml");
    const auto file = temp.getFile();
    view.chooseSaveFile = [&] { return file; };
    view.chooseLoadFile = [&] { return file; };
    f.panel.scorePage.Refresh();
    view.MapEntry (40, 0, 12, 0x42);
    view.Select (40);
    // Offsets other than 0 are needed here, since a load that dropped them would otherwise go
    // unnoticed.
    view.MoveOffsets (5, -3);
    const auto saved = f.score.GetFontMap();
    ASSERT_EQ (saved.size(), 1u);
    view.buttonClicked (&view.saveButton);
    ASSERT_TRUE (file.existsAsFile());
    // The map is emptied between saving and loading, so the entry found afterwards must come from
    // the file.
    view.buttonClicked (&view.clearButton);
    EXPECT_TRUE (f.score.GetFontMap().empty());
    view.buttonClicked (&view.loadButton);
    ASSERT_EQ (f.score.GetFontMap().size(), 1u);
    EXPECT_EQ (f.score.GetFontMap()[0].symbol, 40);
    EXPECT_EQ (f.score.GetFontMap()[0].fontChar, 0x42);
    EXPECT_EQ (f.score.GetFontMap()[0].fontSize, 12);
    EXPECT_EQ (f.score.GetFontMap()[0].xOffset, saved[0].xOffset);
    EXPECT_EQ (f.score.GetFontMap()[0].yOffset, saved[0].yOffset);
    EXPECT_EQ (view.table[40].fontChar, 0x42) << "the view shows what was read";
    // A file that is not a font map leaves the score's map as it was.
    file.replaceWithText ("<Other/>");
    view.buttonClicked (&view.loadButton);
    EXPECT_EQ (f.score.GetFontMap().size(), 1u);
    EXPECT_EQ (f.score.GetUndoCount(), 0);
}

TEST (PageSettings, TheScrollViewShowsItsWidthAndSystemHeightAndAWidthEditsThePage)
{
    PartsFixture f (2);
    auto& page = f.page;
    f.score.SetScrollView (true, false);
    // The scroll view was switched on directly in the score, so the page settings are asked to
    // show it.
    page.ShowPageSettings();
    EXPECT_EQ (page.lengths[0].getText(), PageLengthText (f.score.GetScrollWidth(), false));
    // Lengths are in units of 1200 to the inch, so the height shown is that of the system line
    // plus 2 inches.
    EXPECT_EQ (page.lengths[1].getText(), PageLengthText (f.score.GetScrollLine().GetHeight (false) + 2400, false));
    page.lengths[0].setText ("9", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[0]);
    // A landscape page keeps its long side as height, so the side shown as width depends on the
    // orientation.
    EXPECT_EQ (f.score.GetPaper().landScape ? f.score.GetPaper().height : f.score.GetPaper().width, 9 * 1200) << "the page's width";
    EXPECT_TRUE (f.score.IsScrollView()) << "the scroll view is taken up again";
    EXPECT_EQ (page.lengths[0].getText(), PageLengthText (f.score.GetScrollWidth(), false));
}

TEST (PageSettings, TypedLengthsAreHeldToThePage)
{
    // The flag cm gives the unit typed and side tells a paper side from a margin. A side is held
    // to 1200 to 72000 units, 1 to 60 inches, and a margin may go down to 0. For 21 cm the sum is
    // 21 / 2.54 * 1200 = 9921. A decimal comma and spaces around the number are read, text without
    // a number counts as 0, and 1e400 ends at the upper limit.
    const struct
    {
        const char* text;
        bool cm, side;
        int32_t units;
    } cases[] = {
        {"8.5", false, true, 10200}, {"abc", false, false, 0},   {"abc", false, true, 1200}, {"-3", false, false, 0},
        {"1e12", false, true, 72000}, {"2,54", true, false, 1200}, {"21", true, true, 9921},  {"0.5", false, true, 1200},
        {"  1  ", false, false, 1200}, {"nan", false, false, 0},   {"1e400", false, true, 72000},
    };
    for (const auto& c : cases)
        EXPECT_EQ (PageLengthFromText (c.text, c.cm, c.side), c.units) << c.text;
}

TEST (PageSettings, EditsLandInTheScoreOrTheSelectedPart)
{
    PartsFixture f (2);
    auto& page = f.page;
    page.lengths[0].setText ("1e12", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[0]);
    // The width stops at 72000 units, and the field then shows the stored 60.00 inches in place of
    // the typed text.
    EXPECT_EQ (f.score.GetPaper().width, 72000);
    EXPECT_EQ (page.lengths[0].getText(), "60.00");
    page.lengths[2].setText ("-3", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[2]);
    EXPECT_EQ (f.score.GetPaper().topMargin, 0);
    // Creating the part also selects its row, and the selected row decides whether an edit goes to
    // the score or to a part.
    ASSERT_TRUE (page.CreatePart (1));
    const auto paper = f.score.GetPaper();
    page.lengths[1].setText ("11", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[1]);
    EXPECT_EQ (f.score.GetParts()[0].height, 13200);
    EXPECT_EQ (f.score.GetPaper(), paper) << "part mode leaves the score's page";
    page.buttonClicked (&page.centimeters);
    EXPECT_EQ (f.score.GetPaper().numberSystem, 1);
    // The choice of centimetres is stored with the score even while a part is selected. The part's
    // 13200 units are 11 inches, or 27.94 cm.
    EXPECT_EQ (page.lengths[1].getText(), "27.94");
}

namespace
{
// The views' side of part switching as the program does it: one set of part documents.
struct PartViews
{
    CPartDocuments documents;
    int shows = 0;
    // Installs the two hooks the parts page calls. They capture this object, so the destructor has
    // to take them out again. Tests declare it after the fixture, which makes it go before the
    // score.
    PartViews()
    {
        LayoutPanels().showPart = [this] (CScore& full, int part, bool rebuild)
        {
            ++shows;
            // A negative part means the full score. It is made the current document before the
            // part documents are freed, since one of them may be the document on show.
            if (part < 0)
            {
                full.MakeCurrent();
                full.SetShownPart (-1);
                documents.Free();
                return true;
            }
            // A stored document would be used again as it is, so it is removed first when the part
            // has to be built anew from its record.
            if (rebuild)
                documents.Remove (part);
            return ShowPart (full, documents, part);
        };
        LayoutPanels().partDocuments = [this] (CScore&) { return &documents; };
    }
    ~PartViews()
    {
        LayoutPanels().showPart = nullptr;
        LayoutPanels().partDocuments = nullptr;
    }
};
} // namespace

TEST (PartsPage, ARowShowsItsPartAndRowZeroTheFullScore)
{
    PartsFixture f (3);
    PartViews views;
    ASSERT_TRUE (f.page.CreatePart (1));
    ASSERT_NE (Model().shownScore, &f.score) << "the new part's row shows the part";
    // A part's document is a score of its own that points back to the full score.
    EXPECT_EQ (Model().shownScore->GetFullScorePointer(), &f.score);
    EXPECT_EQ (f.score.GetShownPart(), 0);
    EXPECT_EQ (f.page.settingsTabs.getNumTabs(), 3) << "Page, Layout, Text";
    f.page.SelectRow (0);
    EXPECT_EQ (Model().shownScore, &f.score);
    EXPECT_EQ (views.documents.Get (0), nullptr) << "the part documents go with row 0";
    EXPECT_EQ (f.page.settingsTabs.getNumTabs(), 5);
    // The transport bar's parts menu picks a part by its index.
    f.page.ShowPart (0);
    // The part index leaves out the master row, so part 0 is on row 1.
    EXPECT_EQ (f.page.selectedRow, 1);
    EXPECT_EQ (Model().shownScore, views.documents.Get (0));
    // A voice chosen in column 2 makes the shown part again.
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 2; };
    const int before = views.shows;
    f.page.DoubleClickCell (1, 2);
    Choosers().menuRunner = nullptr;
    EXPECT_EQ (f.score.GetParts()[0].tracks[0].splitVoices, 1);
    // The choice changes what the part contains, so its document has to be shown again and not
    // just its record changed.
    EXPECT_GT (views.shows, before);
    EXPECT_EQ (Model().shownScore, views.documents.Get (0));
    // Deleting the shown part shows the full score before its document goes.
    ASSERT_TRUE (f.page.DeleteSelected());
    // The document on show belongs to the part being deleted, so the view must leave it before it
    // is freed.
    EXPECT_EQ (Model().shownScore, &f.score);
    EXPECT_EQ (f.score.GetPartCount(), 0);
    EXPECT_EQ (f.page.selectedRow, 0);
    f.score.ClearUndoList();
}

// A double click on a part's name renames it; the shown part follows, a cancel changes nothing.
TEST (PartsPage, ARenamedPartIsShownUnderItsNewName)
{
    PartsFixture f (2);
    PartViews views;
    ASSERT_TRUE (f.page.CreatePart (1));
    ASSERT_NE (Model().shownScore, &f.score);
    // Prepares the answer to a dialog that is not open yet. The double click below runs the dialog
    // modally and does not return until it closes, so the message queued here is handled inside
    // that loop, where the dialog is the current modal component.
    const auto answer = [] (const char* name, bool done)
    {
        juce::MessageManager::callAsync (
            [name, done]
            {
                auto* frame = juce::Component::getCurrentlyModalComponent();
                auto* d = frame != nullptr ? dynamic_cast<CEditPartNameDlg*> (frame->getChildComponent (0)) : nullptr;
                ASSERT_NE (d, nullptr);
                d->name.setText (name, juce::dontSendNotification);
                d->trackNames[0].setText (juce::String (name) + " 1", juce::dontSendNotification);
                (done ? d->doneButton : d->cancelButton).triggerClick();
            });
    };
    answer ("Cor anglais", true);
    f.page.DoubleClickCell (1, 1);
    EXPECT_EQ (f.Names(), juce::StringArray {"Cor anglais"});
    auto* shown = Model().shownScore;
    ASSERT_NE (shown, &f.score);
    EXPECT_EQ (shown, views.documents.Get (0));
    // The shown document takes its print name and track names from the record, so both must follow
    // the new name.
    EXPECT_TRUE (shown->GetPrintName().endsWith ("Cor anglais")) << shown->GetPrintName();
    EXPECT_EQ (shown->GetTracks()[0].GetName(), "Cor anglais 1");
    const int shows = views.shows;
    // The dialog is given a new name and then cancelled, so the typed text must be dropped and the
    // part not shown again.
    answer ("Other", false);
    f.page.DoubleClickCell (1, 1);
    EXPECT_EQ (f.Names(), juce::StringArray {"Cor anglais"});
    EXPECT_EQ (views.shows, shows) << "a cancel leaves the shown part";
}

TEST (PartsPage, PrintAndSaveRunTheCommandsOfTheShownDocument)
{
    PartsFixture f (2);
    std::vector<int> issued;
    // Collects the command numbers so that nothing is printed or saved. The hook refers to the
    // local list and is taken out before that list ends.
    LayoutPanels().perform = [&issued] (int id) { issued.push_back (id); };
    f.page.Tick();
    EXPECT_TRUE (f.page.printButton.isEnabled());
    EXPECT_EQ (f.page.printButton.getTooltip(), "Print part");
    f.page.buttonClicked (&f.page.printButton);
    f.page.buttonClicked (&f.page.saveButton);
    LayoutPanels().perform = nullptr;
    EXPECT_EQ (issued, (std::vector<int> {cmd::Print, cmd::Save}));
}

TEST (PartsPage, UndoingADeletedPartKeepsTheShownPartOnItsRecord)
{
    PartsFixture f (3);
    PartViews views;
    // An undo changes the part list without the page taking part. This hook tells the panel about
    // it, so that the shown index and the selected row can follow.
    ScoreServices().partsChanged = PartsChanged;
    for (int t = 0; t < 3; ++t)
    {
        // The new part goes in after the selected row, so selecting the last row keeps the parts
        // in track order.
        f.page.selectedRow = f.page.getNumRows() - 1;
        ASSERT_TRUE (f.page.CreatePart (t));
    }
    ASSERT_EQ (f.Names(), (juce::StringArray {"Flute", "Oboe", "Clarinet"}));
    // Checks that four things agree: the shown index in the score, the document on show, the
    // record at that index and the selected row.
    const auto shows = [&f, &views] (const char* name)
    {
        auto* active = f.page.GetActivePart();
        EXPECT_GE (f.score.GetShownPart(), 0);
        EXPECT_EQ (Model().shownScore, views.documents.Get (f.score.GetShownPart())) << "the stored document is the shown one";
        EXPECT_EQ (f.score.GetPart (f.score.GetShownPart())->name, name);
        ASSERT_NE (active, nullptr);
        EXPECT_EQ (active->name, name) << "the selected row is the shown part's";
        EXPECT_TRUE (Model().shownScore->GetPrintName().endsWith (name));
    };
    f.page.ShowPart (0);
    ASSERT_TRUE (f.page.DeleteSelected()); // Flute
    // With the Flute gone the Clarinet is at index 1. The undo puts the Flute back in front of it,
    // so the same part has to be found at index 2, and the redo returns it to 1.
    f.page.ShowPart (1);
    shows ("Clarinet");
    CUndoList undo (f.score);
    undo.Undo();
    EXPECT_EQ (f.Names(), (juce::StringArray {"Flute", "Oboe", "Clarinet"}));
    EXPECT_EQ (f.score.GetShownPart(), 2);
    shows ("Clarinet");
    undo.Redo();
    EXPECT_EQ (f.score.GetShownPart(), 1);
    shows ("Clarinet");
    // Another shown part moves with the list too.
    undo.Undo();
    // Index 1 is the Oboe while three parts exist. The redo moves it to 0 and the undo back to 1,
    // with its document shown throughout.
    f.page.ShowPart (1);
    undo.Redo();
    undo.Undo();
    shows ("Oboe");
    // Redoing while the removed part is shown shows the full score.
    f.page.ShowPart (0);
    shows ("Flute");
    undo.Redo();
    EXPECT_EQ (f.score.GetShownPart(), -1);
    EXPECT_EQ (Model().shownScore, &f.score);
    EXPECT_EQ (f.page.selectedRow, 0);
    ScoreServices().partsChanged = nullptr;
    f.score.ClearUndoList();
}

TEST (PageSettings, PaperRowsAndThePrintersPaper)
{
    // The order of the two sides does not matter, so the first two cases give the same row. The
    // size 9921 x 14031 is 3 and 4 units away from row 4, so it is Custom with no tolerance and
    // row 4 within 6.
    const struct
    {
        int32_t w, h;
        int tolerance, row;
    } cases[] = {
        {10200, 13200, 0, 0}, {13200, 10200, 0, 0}, {9924, 14027, 0, 4}, {9921, 14031, 0, kCustomPaper},
        {9921, 14031, 6, 4},  {6000, 8400, 0, 9},    {12345, 6789, 6, kCustomPaper},
    };
    for (const auto& c : cases)
        EXPECT_EQ (FindPaperRow (c.w, c.h, c.tolerance), c.row) << c.w << " x " << c.h;
    auto& spooler = platform::PrintSpooler();
    spooler.destinations = []
    {
        juce::Array<platform::TPrintDestination> d;
        // The media name gives millimetres: 210 mm is about 9921 units while the table has 9924,
        // so an exact comparison would miss the row.
        d.add ({"office", true, "iso_a4_210x297mm"});
        return d;
    };
    EXPECT_EQ (DefaultPaperRow(), 4) << "A4 from the spooler's media, within 6 units";
    spooler.destinations = []
    {
        juce::Array<platform::TPrintDestination> d;
        d.add ({"office", true, "na_legal_8.5x14in"});
        return d;
    };
    EXPECT_EQ (DefaultPaperRow(), 2);
    // The spooler is shared, so the replaced list of printers must not stay behind for other
    // tests.
    spooler.Reset();
}

TEST (PageSettings, PaperOrientationAndMarginsLandInTheScoreOrThePart)
{
    PartsFixture f (2);
    auto& page = f.page;
    page.ChoosePaper (3);
    EXPECT_EQ (f.score.GetPaper().width, 14027);
    EXPECT_EQ (f.score.GetPaper().height, 19848);
    const auto paper = f.score.GetPaper();
    page.ChoosePaper (kCustomPaper);
    EXPECT_EQ (f.score.GetPaper(), paper) << "Custom changes nothing";
    page.buttonClicked (&page.landscape);
    EXPECT_TRUE (f.score.GetPaper().landScape);
    // The stored width and height stay 14027 and 19848 and just the flag changes. The first field
    // now shows the height, 19848 / 1200 = 16.54 inches.
    EXPECT_EQ (page.lengths[0].getText(), "16.54") << "the long side shows as width";
    EXPECT_FALSE (page.portrait.getToggleState());
    page.buttonClicked (&page.mirroredMargins);
    EXPECT_EQ (f.score.GetPaper().marginType, 1);
    ASSERT_TRUE (page.CreatePart (0));
    page.ChoosePaper (9);
    page.buttonClicked (&page.landscape);
    const auto& part = f.score.GetParts()[0];
    EXPECT_EQ (part.width, 6000);
    EXPECT_TRUE (part.landScape);
    EXPECT_EQ (f.score.GetPaper().width, 14027) << "part mode leaves the score";
    // Typed width and height pick the list row, else "Custom".
    page.SelectRow (0);
    // Back to portrait first, so that the first field edits the width again.
    page.buttonClicked (&page.portrait);
    page.lengths[0].setText ("8.5", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[0]);
    page.lengths[1].setText ("11", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[1]);
    // Item ids are the paper row plus 1, because a JUCE combo box uses id 0 for no selection. The
    // size 8.5 x 11 is row 0, so its id is 1.
    EXPECT_EQ (page.paperSize.getSelectedId(), 1);
    page.lengths[1].setText ("12", juce::dontSendNotification);
    page.labelTextChanged (&page.lengths[1]);
    EXPECT_EQ (page.paperSize.getSelectedId(), kCustomPaper + 1);
    f.score.ClearUndoList();
}

TEST (LayoutTab, ScoreEditsAreOneStepAndPartEditsCopyWithCtrl)
{
    PartsFixture f (3);
    auto& page = f.page;
    const auto before = GetLayoutRecord (f.score);
    // Nothing changed: no step.
    page.LayoutEdited (&page.minBars, false);
    EXPECT_EQ (f.score.GetUndoCount(), 0);
    page.barsRow.setToggleState (true, juce::dontSendNotification);
    page.minBars.setText ("6", juce::dontSendNotification);
    page.maxBars.setText ("3", juce::dontSendNotification);
    // The row switch and both limits were set silently, and this one call stores them together,
    // which is why one undo below takes back all three.
    page.labelTextChanged (&page.maxBars);
    EXPECT_TRUE (f.score.GetBarsPerSystem());
    EXPECT_EQ (f.score.GetMinBarsPerSystem(), 6);
    // The typed maximum 3 is under the minimum 6, and the field shows the corrected 6 as well.
    EXPECT_EQ (f.score.GetMaxBarsPerSystem(), 6) << "a maximum below its minimum is raised to it";
    EXPECT_EQ (page.maxBars.GetValue(), 6);
    EXPECT_EQ (CUndoList (f.score).GetUndoText(), "Undo Change Layout");
    CUndoList (f.score).Undo();
    EXPECT_EQ (GetLayoutRecord (f.score), before);
    EXPECT_FALSE (page.barsRow.getToggleState()) << "the tab shows the record again";
    CUndoList (f.score).Redo();
    EXPECT_EQ (f.score.GetMinBarsPerSystem(), 6);
    // Part mode: the part's record, and with Ctrl the clicked setting in every part.
    ASSERT_TRUE (page.CreatePart (0));
    ASSERT_TRUE (page.CreatePart (1));
    page.SelectRow (1);
    // Steps are counted from here, so those made earlier in the test do not matter.
    const int steps = f.score.GetUndoCount();
    page.clefsTop.setToggleState (true, juce::dontSendNotification);
    page.buttonClicked (&page.clefsTop);
    EXPECT_TRUE (page.clefs.getToggleState()) << "top of page only turns its parent on";
    // The value 2 means clefs at the top of the page, and the other part keeps its 1 because this
    // edit is made without Ctrl.
    EXPECT_EQ (f.score.GetParts()[0].showClefs, 2);
    EXPECT_EQ (f.score.GetParts()[1].showClefs, 1);
    page.keys.setToggleState (true, juce::dontSendNotification);
    // The second argument is the state of the Ctrl key.
    page.LayoutEdited (&page.keys, true);
    EXPECT_EQ (f.score.GetParts()[0].showKeySigs, 1);
    EXPECT_EQ (f.score.GetParts()[1].showKeySigs, 1) << "Ctrl: every part";
    EXPECT_EQ (f.score.GetParts()[1].showClefs, 1) << "only the clicked setting is copied";
    // The Ctrl edit changed two parts and is still one step, so a single undo below clears the key
    // signatures in both and leaves the clefs of the step before it.
    EXPECT_EQ (f.score.GetUndoCount(), steps + 2);
    CUndoList (f.score).Undo();
    EXPECT_EQ (f.score.GetParts()[1].showKeySigs, 0);
    EXPECT_EQ (f.score.GetParts()[0].showClefs, 2);
    f.score.ClearUndoList();
}

TEST (PageTexts, HeadersFootersAndTitleBlocksLandInTheFullScore)
{
    PartsFixture f (2);
    auto& header = f.page.headerTab;
    THeaderItem h;
    h.text = "Page #P";
    h.justification = 2;
    // Entry 1 is written directly to the score. Its text must appear once the second header type
    // is chosen.
    f.score.SetHeaderItem (1, h);
    header.Refresh();
    EXPECT_EQ (header.startingPage.GetValue(), 1) << "a stored 0 shows as 1";
    header.startingPage.setText ("5", juce::dontSendNotification);
    header.labelTextChanged (&header.startingPage);
    THeaderItem out;
    f.score.GetHeaderItem (0, out);
    // The field shows the stored number plus 1, so a typed 5 is stored as 4.
    EXPECT_EQ (out.startingPage, 4);
    header.buttonClicked (&header.types[1]);
    EXPECT_EQ (header.text.getText(), "Page #P");
    EXPECT_TRUE (header.justify[2].getToggleState());
    EXPECT_EQ (header.startingPage.GetValue(), 1);
    // The footer tab edits entries 2 and 3.
    auto& footer = f.page.footerTab;
    footer.text.setText ("Footer text", juce::dontSendNotification);
    footer.labelTextChanged (&footer.text);
    f.score.GetHeaderItem (2, out);
    EXPECT_EQ (out.text, "Footer text");
    // A cancelled font chooser leaves the entry.
    f.score.GetHeaderItem (1, out);
    const auto font = out.font;
    // The chooser changes the font it was handed and then reports a cancel, so the page must go by
    // the result and not store the changed copy.
    header.hooks.chooseFont = [] (juce::Component&, TFontDesc& d)
    {
        d.size = 40;
        return false;
    };
    header.buttonClicked (&header.font);
    f.score.GetHeaderItem (1, out);
    EXPECT_EQ (out.font.size, font.size);
    // Title lines are cut to 127 bytes on a whole character.
    auto& title = f.page.titleTab;
    title.buttonClicked (&title.types[2]);
    EXPECT_TRUE (title.locked.isVisible());
    juce::String longLine;
    for (int i = 0; i < 70; ++i)
        longLine += juce::String::fromUTF8 ("Ã©");
    title.lines[1].setText (longLine, juce::dontSendNotification);
    title.labelTextChanged (&title.lines[1]);
    TTitleBlock b;
    f.score.GetTitleBlock (2, b);
    // The line holds characters of two bytes each, so 63 of them make 126 bytes and one more would
    // pass the limit of 127.
    EXPECT_EQ (b.GetLine (1).getNumBytesAsUTF8(), 126u);
    title.hooks.chooseFont = [] (juce::Component&, TFontDesc& d)
    {
        d.size = 30;
        return true;
    };
    title.buttonClicked (&title.fonts[3]);
    f.score.GetTitleBlock (2, b);
    EXPECT_EQ (b.fonts[3].size, 30);
    title.buttonClicked (&title.types[0]);
    // The lock switch belongs to the third title type, so it disappears when the first is chosen.
    EXPECT_FALSE (title.locked.isVisible());
    // "Display on all pages" goes into the full score's part name item.
    auto& text = f.page.textTab;
    text.allPages.setToggleState (true, juce::dontSendNotification);
    text.buttonClicked (&text.allPages);
    EXPECT_TRUE (f.score.GetPartTitle().OnAllPages());
    text.allPages.setToggleState (false, juce::dontSendNotification);
    text.buttonClicked (&text.allPages);
    EXPECT_FALSE (f.score.GetPartTitle().OnAllPages());
    // None of the header, footer and title edits above is an undo step.
    EXPECT_EQ (f.score.GetUndoCount(), 0);
    // Each tab of the settings in score mode, then in part mode.
    f.panel.ShowPage (1);
    // The number of tabs is asked for on each run, since score mode and part mode do not have the
    // same tabs.
    const auto shoot = [&] (const juce::String& mode)
    {
        auto& tabs = f.page.settingsTabs;
        for (int i = 0; i < tabs.getNumTabs(); ++i)
        {
            tabs.setCurrentTabIndex (i);
            SaveScreenshot (f.panel.createComponentSnapshot (f.panel.getLocalBounds()),
                            "layout-parts-" + mode + "-" + tabs.getTabNames()[i].replaceCharacter (' ', '-').toLowerCase()
                                + ".png");
        }
    };
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    shoot ("score");
    ASSERT_TRUE (f.page.CreatePart (0));
    shoot ("part");
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
    f.score.ClearUndoList();
}

// Page, layout, title and header edits of the score and of a part, saved and opened again.
TEST (PageSettings, EditsOfTheScoreAndAPartSurviveSaveAndReopen)
{
    PartsFixture f (3);
    PartViews views;
    auto& page = f.page;
    const auto type = [&page] (CEditBox& box, const juce::String& text)
    {
        box.setText (text, juce::dontSendNotification);
        page.labelTextChanged (&box);
    };
    // The full score: width, mirrored margins, centimetres, no left-edge barline, a header
    // and a title line. (The file keeps the score's measure limits nowhere; a part's it does.)
    type (page.lengths[0], "9");
    page.SetMarginType (true);
    // From here on typed lengths are centimetres, for the part as well.
    page.buttonClicked (&page.centimeters);
    page.leftEdge.setToggleState (false, juce::dontSendNotification);
    page.LayoutEdited (&page.leftEdge, false);
    page.headerTab.text.setText ("Page #P of #L", juce::dontSendNotification);
    page.headerTab.labelTextChanged (&page.headerTab.text);
    page.titleTab.lines[0].setText (juce::String::fromUTF8 ("Sérénade"), juce::dontSendNotification);
    page.titleTab.labelTextChanged (&page.titleTab.lines[0]);
    // A part: top margin, landscape, point size and clefs on the top of the page only.
    ASSERT_TRUE (page.CreatePart (1));
    // The part's top margin is 3.175 / 2.54 = 1.25 inches, or 1500 units.
    type (page.lengths[2], "3.175"); // centimetres
    page.SetOrientation (true);
    page.pointSize.SetValue (20);
    page.LayoutEdited (&page.pointSize, false);
    page.clefsTop.setToggleState (true, juce::dontSendNotification);
    page.LayoutEdited (&page.clefsTop, false);
    page.systemsRow.setToggleState (true, juce::dontSendNotification);
    page.LayoutEdited (&page.systemsRow, false);
    page.minSystems.SetValue (3);
    page.maxSystems.SetValue (6);
    // This call stores the minimum set on the line before it as well as the maximum.
    page.LayoutEdited (&page.maxSystems, false);
    page.SelectRow (0);

    juce::TemporaryFile temp (".kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (f.score, temp.getFile().getFullPathName()).wasOk()) << Files().lastError;
    // The file is read into a fresh score, so a value found in it cannot be left over from the
    // edits.
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, temp.getFile()), kOpenOk) << Files().lastError;
    EXPECT_EQ (back.GetPaper().width, 10800);
    EXPECT_EQ (back.GetPaper().marginType, 1);
    EXPECT_EQ (back.GetPaper().numberSystem, 1);
    EXPECT_FALSE (back.GetLeftEdge());
    THeaderItem header;
    back.GetHeaderItem (0, header);
    EXPECT_EQ (header.text, "Page #P of #L");
    TTitleBlock title;
    back.GetTitleBlock (0, title);
    EXPECT_EQ (title.GetLine (0), juce::String::fromUTF8 ("Sérénade"));
    ASSERT_EQ (back.GetPartCount(), 1);
    const auto& part = *back.GetPart (0);
    EXPECT_EQ (part.name, "Oboe");
    EXPECT_EQ (part.topMargin, 1500);
    EXPECT_TRUE (part.landScape);
    EXPECT_EQ (part.size, 20);
    EXPECT_EQ (part.showClefs, 2);
    EXPECT_TRUE (part.systemsPerPage);
    EXPECT_EQ (part.minSystemsPerPage, 3);
    EXPECT_EQ (part.maxSystemsPerPage, 6);
    f.score.ClearUndoList();
}

TEST (PageSettings, TheCopyMenuCopiesPageOrLayoutSettingsToEveryPart)
{
    PartsFixture f (3);
    auto& page = f.page;
    ASSERT_TRUE (page.CreatePart (0));
    ASSERT_TRUE (page.CreatePart (1));
    page.SelectRow (0);
    // The score's settings are written directly, with a maximum of 2 measures under a minimum of
    // 5, to see what the copy does with such a pair.
    auto paper = f.score.GetPaper();
    paper.width = 14027;
    paper.landScape = true;
    paper.leftMargin = 900;
    f.score.SetPaper (paper);
    f.score.SetMinBarsPerSystem (5);
    f.score.SetMaxBarsPerSystem (2);
    // The menu is answered by item number: 1 copies the page settings, 2 further down the layout.
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 1; };
    page.buttonClicked (&page.copyButton);
    for (const auto& p : f.score.GetParts())
    {
        EXPECT_EQ (p.width, 14027);
        EXPECT_TRUE (p.landScape);
        EXPECT_EQ (p.leftMargin, 900);
        // The value 2 is what a new part has. The first copy leaves it and the second replaces it
        // with the score's 5.
        EXPECT_EQ (p.minBarsPerSystem, 2) << "page settings leave the layout";
    }
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 2; };
    page.buttonClicked (&page.copyButton);
    Choosers().menuRunner = nullptr;
    for (const auto& p : f.score.GetParts())
    {
        EXPECT_EQ (p.minBarsPerSystem, 5);
        // The score's maximum of 2 is raised to the copied minimum of 5, so a part does not
        // receive limits that contradict each other.
        EXPECT_EQ (p.maxBarsPerSystem, 5) << "a maximum at least the minimum";
    }
    EXPECT_EQ (f.score.GetUndoCount(), 0);
}

TEST (PageSettings, TheSizeSliderMakesOneStepPerDragAndNoneForAClick)
{
    PartsFixture f (2);
    auto& slider = f.page.sizeSlider;
    EXPECT_EQ (slider.getTextFromValue (100), "Score Size = 100%");
    const auto labels = slider.LabelValues();
    ASSERT_EQ (labels.size(), 16);
    EXPECT_EQ (labels.getFirst(), 25);
    EXPECT_EQ (labels.getLast(), 400);
    // The slider must take its first value without acting as if it had been moved, or opening the
    // page would already make an undo step.
    EXPECT_EQ ((int) slider.getValue(), f.score.GetStoredPrintPct()) << "loaded without a change";
    EXPECT_EQ (f.score.GetUndoCount(), 0);
    const int before = f.score.GetStoredPrintPct();
    // A press and release without a move.
    slider.startedDragging();
    slider.stoppedDragging();
    EXPECT_EQ (f.score.GetUndoCount(), 0);
    slider.startedDragging();
    // Each value is stored as it comes, and the three changes together are one step from the old
    // size to 100.
    for (int v : {90, 95, 100})
        slider.setValue (v, juce::sendNotificationSync);
    slider.stoppedDragging();
    EXPECT_EQ (f.score.GetStoredPrintPct(), 100);
    EXPECT_EQ (f.score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (f.score).GetUndoText(), "Undo Change Layout");
    CUndoList (f.score).Undo();
    EXPECT_EQ (f.score.GetStoredPrintPct(), before);
    // In part mode a drag is one "Change Size" step on the part's record.
    ASSERT_TRUE (f.page.CreatePart (0));
    slider.startedDragging();
    for (int v : {60, 70})
        slider.setValue (v, juce::sendNotificationSync);
    slider.stoppedDragging();
    EXPECT_EQ (f.score.GetParts()[0].scoreSize, 70);
    EXPECT_EQ (CUndoList (f.score).GetUndoText(), "Undo Change Size");
    CUndoList (f.score).Undo();
    // The undo goes back to the 80 of a new part, not to the 60 passed on the way to 70.
    EXPECT_EQ (f.score.GetParts()[0].scoreSize, 80);
    f.score.ClearUndoList();
}

TEST (PartsPage, TheTickFollowsTheShownDocument)
{
    PartsFixture f (3);
    ASSERT_TRUE (f.page.CreatePart (2));
    // The tick compares the shown document with the one the page last read. Resetting the row on
    // each tick would take the user's selection away.
    f.page.Tick();
    EXPECT_EQ (f.page.selectedRow, 1) << "the same score keeps its row";
    {
        CScore other;
        ASSERT_TRUE (other.InitNew (1, 2, false));
        TTitleBlock b;
        other.GetTitleBlock (0, b);
        b.SetLine (0, "Other title");
        other.SetTitleBlock (0, b);
        THeaderItem h;
        other.GetHeaderItem (0, h);
        h.SetText ("Other header");
        other.SetHeaderItem (0, h);
        Model().shownScore = Model().fullScore = &other;
        // Nothing told the page about the change of score, so the tick has to notice it and load
        // the rows and the text tabs again.
        f.page.Tick();
        EXPECT_EQ (f.page.selectedRow, 0) << "another score starts on its master row";
        EXPECT_EQ (f.page.titleTab.lines[0].getText(), "Other title") << "the text tabs show the new score";
        EXPECT_TRUE (f.page.titleTab.types[f.page.titleTab.block].getToggleState());
        EXPECT_EQ (f.page.headerTab.text.getText(), "Other header");
        EXPECT_EQ (f.page.getNumRows(), 1);
        EXPECT_FALSE (f.page.createButton.isEnabled()) << "one track";
    }
    Model().shownScore = Model().fullScore = &f.score;
    f.page.Tick();
    // The first score still has its part, so the master row and one part row come back.
    EXPECT_EQ (f.page.getNumRows(), 2);
    EXPECT_TRUE (f.page.createButton.isEnabled());
}
