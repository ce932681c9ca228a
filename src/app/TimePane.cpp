/*
 * Shows the playing position of the shown score as bar, beat, clock and page digits or as a time
 * code, with engine load, tempo and meter beside them. Refresh reads the score and pushes values
 * into the digit panes, which repaint only on a change. The page arrows work across several calls:
 * paint places their rectangles, mouseDown tests them and sets the pressed flags, Refresh turns
 * the pages while a flag is set, and mouseUp clears both. The ShowTimeCode preference and the
 * transport bar's tempoMeterShown flag decide what is shown and where. Moves to a bar or page end
 * in GoToBar.
 */
#include "app/TimePane.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/TransportBar.h"
#include "audio/AudioEngine.h"
#include "commands/ViewServices.h"
#include "dialogs/GotoDlg.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "items/HitPoint.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/Transport.h"
#include "render/ShownScore.h"
#include "settings/AppearancePrefs.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
juce::Colour TimeDisplayColour() { return juce::Colour (0xffbfe6ff); }

// Both flags count: a wide window that is also marked narrow still gets the small fonts and
// layout.
bool LargeToolbar() { return MainViews().wideWindow && ! MainViews().narrowWindow; }

namespace
{
// Either sign of playback is enough. The menu's "Go to" items and the held page arrows are held
// back while this is true.
bool Running() { return GetTransportState() != 0 || PlaybackClock().clockOn.load(); }

juce::Font BigFont()
{
    const float h = LargeToolbar() ? 42.0f : 30.0f;
    return juce::Font ("Arial", h, juce::Font::plain).withHorizontalScale (0.75f);
}

juce::Font SmallFont() { return juce::Font ("Arial", LargeToolbar() ? 14.0f : 11.0f, juce::Font::plain); }

int EngineLoadPercent()
{
    auto* engine = TheAudioEngine();
    const double load = engine != nullptr ? engine->GetDeviceManager().getCpuUsage() : 0.0;
    // The fraction is clamped before scaling, so the result stays within 0 to 100, and the cast
    // drops decimals: 0.256 gives 25. Without an engine the load reads 0.
    return (int) (std::clamp (load, 0.0, 1.0) * 100.0);
}
} // namespace

CTimePane::CDigitPane::CDigitPane (int m, int v) : mode (m), value (v)
{
    // The pane takes clicks itself, so they do not reach CTimePane unless mouseDown below passes
    // them on.
    setInterceptsMouseClicks (true, false);
}

void CTimePane::CDigitPane::SetValue (int v)
{
    // Refresh sets the same values again and again; leaving early here avoids a repaint each time.
    if (v == value)
        return;
    value = v;
    repaint();
}

// The two-number form, used for the meter: a change of either number repaints, so going from 4/4
// to 4/8 is noticed.
void CTimePane::CDigitPane::SetValues (int v, int s)
{
    if (v == value && s == second)
        return;
    value = v;
    second = s;
    repaint();
}

juce::String CTimePane::CDigitPane::Text() const
{
    switch (mode)
    {
        case kBar: return juce::String (value);
        // Beats are padded to two digits and clocks to three, so 3 reads "03" and 7 reads "007";
        // bar and page numbers stay unpadded here.
        case kBeat: return value < 10 ? "0" + juce::String (value) : juce::String (value);
        case kClock: return juce::String::formatted ("%03d", value);
        case kPage: return juce::String (value);
        case kTimeCode:
        {
            // The time code ignores value and is worked out from the score's current position each
            // time it is drawn.
            const auto* score = Model().shownScore;
            if (score == nullptr)
                return "00:00:00:00";
            // GetFullScore is called through a non-const pointer, hence the cast.
            const auto& full = const_cast<CScore*> (score)->GetFullScore();
            const int bar = std::max (0, score->GetCurrentPos().bar);
            // The bar is held to the last one of the full score. With no bars that limit would be
            // -1, so the time stays 0.0 instead.
            const double ms = full.GetBars().Count() > 0 ? full.ClockToTime (std::min (bar, full.GetBars().Count() - 1), score->GetCurrentPos().clock) : 0.0;
            return FormatTimeCode (full.GetTimeCode().type, ms + full.GetTimeCode().frames);
        }
        case kLoad: return juce::String (value) + "%";
        // The tempo arrives in hundredths and the division drops the rest: 12050 reads "120".
        case kTempo: return juce::String (value / 100);
        case kMeter: return juce::String (value) + "/" + juce::String (second);
        default: return {};
    }
}

void CTimePane::CDigitPane::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int w1 = LargeToolbar() ? 16 : 12;
    const auto colour = TimeDisplayColour();
    g.setColour (colour);
    switch (mode)
    {
        case kBar:
        {
            g.setFont (BigFont());
            const auto text = Text();
            g.drawSingleLineText (text, W, H, juce::Justification::right);
            // Fills the number up to four places with faint zeros. On the large toolbar, bar 7 is
            // drawn at the right edge and the loop adds zeros 16, 32 and 48 pixels to its left.
            // From 1000 on there is no place left to fill.
            if (value < 1000)
            {
                g.setColour (colour.withAlpha (0.2f));
                for (int cell = text.length(); cell < 4; ++cell)
                    g.drawSingleLineText ("0", W - cell * w1, H, juce::Justification::right);
            }
            break;
        }
        case kBeat:
        case kClock:
            g.setFont (BigFont());
            g.drawSingleLineText (Text(), W, H, juce::Justification::right);
            break;
        case kPage:
            g.setFont (BigFont());
            g.drawSingleLineText (Text(), W / 2, H, juce::Justification::horizontallyCentred);
            break;
        case kTimeCode:
            g.setFont (juce::Font ("Arial", LargeToolbar() ? 46.0f : 36.0f, juce::Font::plain).withHorizontalScale (0.75f));
            g.drawSingleLineText (Text(), W / 2, (int) (0.8f * (float) H), juce::Justification::horizontallyCentred);
            break;
        case kLoad:
        {
            g.setFont (SmallFont());
            const int small = (int) SmallFont().getHeight();
            // Beside tempo and meter the load is one line in the same style as theirs; alone it
            // has the square box that resized gives it, with the caption above the number.
            if (TransportBar().tempoMeterShown)
            {
                g.drawSingleLineText ("CPU:", W / 2, H - 4, juce::Justification::right);
                g.drawSingleLineText (Text(), W / 2 + 1, H - 4, juce::Justification::left);
            }
            else
            {
                g.drawSingleLineText ("CPU", W / 2, H / 2 - 2, juce::Justification::horizontallyCentred);
                g.drawSingleLineText (Text(), W / 2, H / 2 + small - 2, juce::Justification::horizontallyCentred);
            }
            break;
        }
        case kTempo:
        case kMeter:
            g.setFont (SmallFont());
            g.drawSingleLineText (mode == kTempo ? "Tempo:" : "Meter:", W / 2, H - 4, juce::Justification::right);
            g.drawSingleLineText (Text(), W / 2 + 1, H - 4, juce::Justification::left);
            break;
        default:
            break;
    }
}

// Hands a popup click to the parent so the display's menu also opens over the digits. The event is
// converted to the parent's coordinates first; other clicks on a pane do nothing.
void CTimePane::CDigitPane::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        if (auto* parent = getParentComponent())
            parent->mouseDown (e.getEventRelativeTo (parent));
}

CTimePane::CTimePane()
{
    setName ("Time Display");
    for (auto* d : {&bar, &beat, &clock, &page, &timeCode, &load, &tempo, &meter})
        addAndMakeVisible (*d);
    timeCode.setVisible (false);
    // Gives the meter a lower number before the first SetValues call.
    meter.second = 4;
}

void CTimePane::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void CTimePane::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

// The item ids are what HandleToolbarMenuResult receives, so a change here has to be matched
// there.
juce::PopupMenu CTimePane::BuildMenu() const
{
    juce::PopupMenu menu;
    const bool code = Prefs().ShowTimeCode;
    menu.addItem (1, "Measure Display", true, ! code);
    menu.addItem (2, "SMPTE Display", true, code);
    menu.addItem (3, "Tempo and Meter", true, TransportBar().tempoMeterShown);
    menu.addSeparator();
    const auto* score = Model().shownScore;
    const bool stopped = ! Running();
    if (score != nullptr && stopped)
        menu.addItem (4, "Go to Bar");
    // Going to a page needs pages: the scroll view and a score of one page do not offer it.
    if (score != nullptr && stopped && ! score->IsScrollView() && score->GetPageCount() > 1)
        menu.addItem (5, "Go to Page");
    return menu;
}

void CTimePane::mouseDown (const juce::MouseEvent& e)
{
    if (Model().shownScore == nullptr)
        return;
    if (e.mods.isPopupMenu())
    {
        // The menu returns at once and its result comes later, when this pane may be gone; the
        // SafePointer then yields null instead of a dangling pointer.
        BuildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (
                                       juce::Rectangle<int> (e.getScreenX(), e.getScreenY(), 1, 1)),
                                   [self = juce::Component::SafePointer<CTimePane> (this)] (int result)
                                   { HandleToolbarMenuResult (result, self.getComponent(), 6); });
        return;
    }
    // The arrows lie in the caption strip, the bottom 14 pixels, and are not drawn with the time
    // code. A click only sets a flag; the page turn itself happens in Refresh.
    if (Prefs().ShowTimeCode || e.y < getHeight() - 14)
        return;
    if (leftArrow.contains (e.getPosition()))
        leftPressed = true;
    else if (rightArrow.contains (e.getPosition()))
        rightPressed = true;
}

void CTimePane::mouseUp (const juce::MouseEvent&) { leftPressed = rightPressed = false; }

void CTimePane::paint (juce::Graphics& g)
{
    // The panel face: a dark inset rounded box.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c2430), 0, 0, juce::Colour (0xff2c3644), 0,
                                             (float) getHeight(), false));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (juce::Colour (0xff0a0e14));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
    // The captions, arrows and colons belong to the measure display, so only the panel face is
    // drawn behind the time code.
    if (Prefs().ShowTimeCode)
        return;
    const int H = getHeight();
    const auto font = SmallFont();
    g.setFont (font);
    g.setColour (TimeDisplayColour());
    const auto caption = [&] (const juce::Component& c, const char* text)
    { g.drawSingleLineText (text, c.getBounds().getCentreX(), H - 4, juce::Justification::horizontallyCentred); };
    caption (bar, "Bar");
    caption (beat, "Beat");
    caption (clock, "Clock");
    if (page.isVisible())
    {
        caption (page, "Page");
        // Each arrow is a square of 0.8 times the caption font's height, 2 pixels away from the
        // word "Page".
        const float u = 0.8f * font.getHeight();
        const int captionWidth = font.getStringWidth ("Page");
        const int cl = page.getBounds().getCentreX() - captionWidth / 2, cr = cl + captionWidth;
        const float ay = (float) H - u / 2.0f - 3.0f;
        // The rectangles are set even when the arrows are not drawn, since mouseDown tests them
        // whether or not hover is set.
        leftArrow = juce::Rectangle<float> ((float) cl - u - 2.0f, ay - u / 2.0f, u, u).toNearestInt();
        rightArrow = juce::Rectangle<float> ((float) cr + 2.0f, ay - u / 2.0f, u, u).toNearestInt();
        if (hover)
        {
            juce::Path p;
            const auto l = leftArrow.toFloat(), r = rightArrow.toFloat();
            p.addTriangle (l.getRight(), l.getY(), l.getRight(), l.getBottom(), l.getX(), l.getCentreY());
            p.addTriangle (r.getX(), r.getY(), r.getX(), r.getBottom(), r.getRight(), r.getCentreY());
            g.fillPath (p);
        }
    }
    g.setFont (juce::Font ("Arial", 1.6f * font.getHeight(), juce::Font::plain));
    const int cy = LargeToolbar() ? H / 2 : H / 2 + 5;
    // The colons start at the right edges of the bar and beat panes, in the gaps resized leaves
    // before the next pane.
    g.drawSingleLineText (":", bar.getRight(), cy, juce::Justification::left);
    g.drawSingleLineText (":", beat.getRight(), cy, juce::Justification::left);
}

void CTimePane::resized()
{
    const bool large = LargeToolbar(), shown = TransportBar().tempoMeterShown;
    tempo.setVisible (shown);
    meter.setVisible (shown);
    const int W = getWidth(), H = getHeight();
    const int e = large ? 16 : 12, f = large ? 34 : 20;
    // c is the reference point for the digit panes, moved left when tempo and meter need room on
    // the right. With W 300 on the large toolbar and tempo shown, c is 100 - 12 = 88: the bar pane
    // spans 8 to 72, the beat pane 80 to 112 and the clock pane 121 to 169.
    const int c = W / 3 + (shown ? (large ? -12 : -8) : 2);
    bar.setBounds (c - 5 * e, 6, 4 * e, f);
    beat.setBounds (c + 24 - 2 * e - (large ? 0 : 6), 6, 2 * e, f);
    clock.setBounds (c + 33 - (large ? 0 : 8), 6, 3 * e, f);
    page.setBounds (clock.getRight() + 4, 6, 3 * e, f);
    timeCode.setBounds (2, 4, 11 * e, H - 8);
    if (shown)
    {
        // Tempo, meter and load are stacked as three lines of height l, on the large toolbar at 2,
        // 20 and 38 pixels from the top.
        const int m = large ? 88 : 70, l = large ? 18 : 13, x = W - m + 10;
        tempo.setBounds (x, 2, m, l);
        meter.setBounds (x, l + 2, m, l);
        load.setBounds (x, 2 * l + 2, m, l);
    }
    else
        load.setBounds (W - 32, H / 2 - 15, 30, 30);
}

// Stores the choice in the preferences and swaps the digit panes for the time code. The page pane
// is shown here even for a scroll view; the next Refresh hides it again.
void CTimePane::SetSmpteDisplay (bool on)
{
    Prefs().ShowTimeCode = on;
    for (auto* d : {&bar, &beat, &clock, &page})
        d->setVisible (! on);
    timeCode.setVisible (on);
    const bool shown = TransportBar().tempoMeterShown;
    tempo.setVisible (shown);
    meter.setVisible (shown);
    if (auto* transport = TransportBar().transport)
        transport->resized();
    repaint();
}

// One update of the whole display, meant to be called repeatedly: holding an arrow turns pages
// only as long as these calls go on.
void CTimePane::Refresh()
{
    auto* score = Model().shownScore;
    // A set now function replaces the system's millisecond counter, which lets a caller control
    // the arrow repeat.
    const uint32_t ms = now ? now() : juce::Time::getMillisecondCounter();
    // Page arrows, while held and the clock stands.
    if (score != nullptr && ! Running() && (leftPressed || rightPressed) && ms >= nextRepeat)
    {
        // The target counts from pageIndex, so holding the right arrow on index 2 goes to 3, then
        // 4. A target outside the pages, or a page without a first bar, moves nothing.
        const int target = pageIndex + (leftPressed ? -1 : 1);
        const int pages = score->IsScrollView() ? 1 : score->GetPageCount();
        if (target >= 0 && target < pages && target != pageIndex)
        {
            const int first = score->GetPageFirstBar (target);
            if (first >= 0)
            {
                pageIndex = target;
                GoToBar (first);
            }
        }
        // The next turn waits at least 250 ms, also after a step that was refused.
        nextRepeat = ms + 250;
    }
    // Without a score or bars these zeros remain and the display reads bar 1, beat 01, clock 000.
    int b = 0, beatIndex = 0, clockInBeat = 0;
    if (score != nullptr && score->GetBars().Count() > 0)
    {
        b = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
        // At least 1, because the length divides the clock below.
        const int beatLength = std::max<int> (1, score->GetBars()[b].meter.beatClocks);
        const int c = std::max<int> (0, score->GetCurrentPos().clock);
        // With 480 clocks to the beat, clock 1000 gives beat index 2 and 40 clocks left over,
        // shown as beat 03, clock 040.
        beatIndex = c / beatLength;
        clockInBeat = c % beatLength;
    }
    // SetValue would miss a move inside one bar, as the pane's value is only the bar index. So any
    // change of position repaints the time code directly.
    if (Prefs().ShowTimeCode && (b != lastBar || beatIndex != lastBeat || clockInBeat != lastClock))
    {
        if (b != lastBar)
            timeCode.value = b;
        timeCode.repaint();
    }
    lastBar = b;
    lastBeat = beatIndex;
    lastClock = clockInBeat;
    bar.SetValue (b + 1);
    beat.SetValue (beatIndex + 1);
    clock.SetValue (clockInBeat);
    load.SetValue (EngineLoadPercent());
    if (TransportBar().tempoMeterShown && score != nullptr)
    {
        tempo.SetValue (GetCurrentTempo());
        // The meter reads 4/4 when the score has no bars to ask.
        int num = 4, den = 4;
        if (score->GetBars().Count() > 0)
            GetCurrentMeter (num, den);
        meter.SetValues (num, den);
    }
    if (score != nullptr)
    {
        if (score->IsScrollView())
            page.setVisible (false);
        else
        {
            page.setVisible (! Prefs().ShowTimeCode);
            const int p = std::max (0, score->GetPageOfBar (b));
            // While an arrow is held, pageIndex keeps the page it was turned to; otherwise it
            // follows the page of the current bar.
            if (! leftPressed && ! rightPressed)
                pageIndex = p;
            page.SetValue (p + 1);
        }
    }
    if (auto* transport = TransportBar().transport)
        transport->UpdateUndoButtons();
}

void GoToBar (int target)
{
    auto* score = Model().shownScore;
    // An empty score has to leave here, since the clamp below needs an upper limit of at least 0.
    if (score == nullptr || score->GetBars().Count() == 0)
        return;
    // Out-of-range targets go to the nearest end: index 50 in a score of 32 bars becomes 31, and a
    // negative one becomes 0.
    target = std::clamp (target, 0, score->GetBars().Count() - 1);
    score->SetCurrent (-1, target, 0);
    score->GetCurrentPos().item = nullptr;
    auto& views = ScoreViews();
    if (views.scoreView != nullptr)
    {
        // The position is read back from the score after SetCurrent, so the view shows what the
        // score now holds.
        views.scoreView->ShowPosition (score->GetCurrentPos().track, score->GetCurrentPos().bar, score->GetCurrentPos().clock,
                                       score->GetCurrentPos().slot);
        views.scoreView->repaint();
    }
}

bool RunGotoDialog (bool bars, juce::Component* beside)
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->GetBars().Count() == 0)
        return false;
    // The highest number the dialog is given; a scroll view counts as one page.
    const int count = bars ? score->GetBars().Count() : (score->IsScrollView() ? 1 : std::max (1, score->GetPageCount()));
    CGotoDlg dialog (bars, count);
    const int n = dialog.Run (beside);
    if (n < 1)
        return false;
    // The dialog counts from 1 and the score from 0: bar 5 goes to index 4, and page 2 to the
    // first bar of page index 1.
    GoToBar (bars ? n - 1 : score->GetPageFirstBar (n - 1));
    return true;
}
} // namespace kantorel
