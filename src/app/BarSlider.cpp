/*
 * Describes what stands at each bar of a score and lets the user move through the score by bar.
 * Describe gathers the entries of one bar; BarMenuItems turns them into a menu for the whole
 * score, and GoToBarFromMenu takes the chosen id back to a bar. The slider follows the score's
 * position on a timer and, when the mouse moves it, sets the current bar and calls its showBar
 * callback. MakeMainBarSlider ties those callbacks to the main window's views, and
 * InstallBarNavigation offers the descriptions and the menu to the linear views. Bars are counted
 * from 0 inside and from 1 in menu ids and labels.
 */
#include "app/BarSlider.h"

#include "edit/ScoreView.h"
#include "app/MainView.h"
#include "items/BarNumber.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Pitch.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "playback/Midi.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"
#include "views/ViewContainers.h"
#include "playback/Transport.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Indexed by the value CBar::JumpKind returns, so the order here must match those kinds.
constexpr const char* kMarkerNames[] = {"Segno", "Coda", "To Coda", "DS Coda", "DS Fine", "DC Coda",
                                        "DC Fine", "Fine", "End Repeat", "First Ending", "Final Ending"};

juce::String MarkerName (int kind)
{
    return kind >= 0 && kind < (int) std::size (kMarkerNames) ? kMarkerNames[kind] : "";
}

// The mouse handlers ignore input while this holds, so the slider does not move the position
// during playback.
bool Running() { return GetTransportState() != 0 || PlaybackClock().clockOn.load(); }

CBar* BarAt (CScore& score, int bar)
{
    // -1 stands for the current bar, or bar 0 when the current index is negative. Any other index
    // outside the score gives null.
    if (bar == -1)
        bar = std::max (0, score.GetCurrent().bar);
    return bar >= 0 && bar < score.GetBars().Count() ? score.GetBar (bar) : nullptr;
}

// The marker DescribeBar and the bubble name: the first, or the second when the first is
// an end repeat standing at an end-repeat barline.
struct THitPlace
{
    int bar, clock;
    juce::String text;
};

// Where each video hit point of the score falls, found once for every bar asked about.
std::vector<THitPlace> PlaceHitPoints (CScore& score)
{
    std::vector<THitPlace> places;
    places.reserve (score.GetHitPoints().size());
    for (const auto& point : score.GetHitPoints())
    {
        TScorePos pos;
        score.TimeToPosition (point.GetVideoPosition(), pos);
        places.push_back ({pos.bar, pos.clock, point.GetText()});
    }
    return places;
}

// Declared ahead because DescribeBar calls it before its definition.
std::vector<TBarEntry> Describe (CScore& score, int barIndex, int noteStyle, const std::vector<THitPlace>& hits);

bool IsEndRepeatLine (int type) { return type == 3 || type == 10; }
// Barline kinds: left 1 thin double, 7 double; right 4 double.
constexpr int kThinDoubleLine = 1, kLeftDoubleLine = 7, kRightDoubleLine = 4;
bool IsBeginRepeatLine (int type) { return type == 2 || type == 9; }
} // namespace

juce::String KeyTonicName (int key, bool minor, int noteStyle)
{
    // Example: a major tonic of 60 gives 57, remainder 9, so the minor tonic is 69. Adding 12
    // before the second remainder keeps a small tonic in range: 2 gives -1, then 11, so 71.
    const auto tonics = GetKeyTonics (CKeySig::ClampKey (key));
    // The minor tonic as a pitch class: three semitones below the major tonic, mod 12.
    const int pitch = minor ? 60 + (((tonics.tonic - 3) % 12) + 12) % 12 : tonics.tonic;
    return FormatPitchLetter (pitch, key, noteStyle) + (minor ? " minor" : " major");
}

std::vector<TBarEntry> DescribeBar (CScore& score, int barIndex, int noteStyle)
{
    // The hit points are converted anew on each call. For a run of bars, convert them once and
    // call Describe, as BarMenuItems does.
    return Describe (score, barIndex, noteStyle, PlaceHitPoints (score));
}

namespace
{
std::vector<TBarEntry> Describe (CScore& score, int barIndex, int noteStyle, const std::vector<THitPlace>& hits)
{
    std::vector<TBarEntry> out;
    auto* bar = BarAt (score, barIndex);
    if (bar == nullptr)
        return out;
    // The entries carry a real bar index, so -1 is resolved here by the same rule as in BarAt.
    const int index = barIndex == -1 ? std::max (0, score.GetCurrent().bar) : barIndex;
    int kind = 0, position = 0;
    // Captures by reference: an entry takes kind and position as they stand at the moment of the
    // call, so set them before calling add.
    auto add = [&] (const juce::String& text) { out.push_back ({text, kind, index, position}); };
    // The first bar names its meter whether or not its flag is set.
    if (index == 0 || bar->GetFlag (CBar::kShowMeter))
    {
        kind = 6;
        add (juce::String (bar->meter.topNum) + "/" + juce::String (bar->meter.botNum));
    }
    if (IsBeginRepeatLine (bar->GetLeftType()))
    {
        kind = 3;
        add ("Begin Repeat");
    }
    else if (bar->GetLeftType() == kThinDoubleLine)
        add ("Left Thin Double Bar");
    else if (bar->GetLeftType() == kLeftDoubleLine)
        add ("Left Double Bar");
    auto* marker = bar->GetJumper (0);
    // An end-repeat marker on an end-repeat barline would name the same thing twice, as "End
    // Repeat" is added from the barline below. The second marker is taken in its place and may be
    // null.
    if (marker != nullptr && CBar::JumpKind (*marker) == CBar::kEndRepeat && IsEndRepeatLine (bar->GetRightType()))
        marker = bar->GetJumper (1);
    if (marker != nullptr)
    {
        const int type = CBar::JumpKind (*marker);
        if (type == CBar::kFirstEnding)
            kind = 1;
        else if (type == CBar::kFinalEnding)
            kind = 2;
        add (MarkerName (type));
    }
    bar->Items().ForEachLive ([&] (CBarItem& item)
    {
        if (item.IsEndMarker() || item.GetType() != ItemType::kText)
            return;
        const auto& text = static_cast<const CText&> (item);
        // Of the bar's texts, only rehearsal marks and those IsBarMarkerText accepts are listed.
        const bool rehearsal = text.IsRehearsalMark();
        if (! rehearsal && ! item.Ops().IsBarMarkerText (item))
            return;
        kind = 0;
        position = item.GetClock();
        add (rehearsal ? "Rehearsal Mark " + text.GetText() : text.GetText());
    });
    // Hit points are compared with the resolved index, so a bar asked for as -1 finds its own.
    for (const auto& hit : hits)
        if (hit.bar == index)
        {
            kind = 0;
            position = hit.clock;
            add (hit.text);
        }
    // Key signatures are looked up in track 0 alone; one standing only in another track is not
    // listed.
    if (auto* cell = score.GetTrkBar (0, index))
        cell->Items().ForEachLive ([&] (CBarItem& item)
        {
            if (item.IsEndMarker() || item.GetType() != ItemType::kKeySig)
                return;
            const auto& key = static_cast<const CKeySig&> (item);
            kind = 5;
            position = item.GetClock();
            add (KeyTonicName (key.Key(), key.Has (CKeySig::kMinor), noteStyle));
        });
    if (IsEndRepeatLine (bar->GetRightType()))
    {
        kind = 4;
        // The end-repeat and right-double entries carry kBarEnd in place of a clock, marking the
        // end of the bar.
        position = TBarEntry::kBarEnd;
        add ("End Repeat");
    }
    else if (bar->GetRightType() == kRightDoubleLine)
    {
        position = TBarEntry::kBarEnd;
        add ("Right Double Bar");
    }
    return out;
}
} // namespace

int DisplayedBarNumber (CScore& score, int index)
{
    auto* bar = BarAt (score, index);
    if (bar == nullptr)
        return index + 1;
    // A bar without a number item of its own may refer through its bar field to another bar, whose
    // number item is then used. That reference is followed one step only.
    CBarItem* number = bar->GetBarNumber();
    if (number == nullptr && bar->bar >= 0 && bar->bar != index)
        if (auto* other = BarAt (score, bar->bar))
            number = other->GetBarNumber();
    const int offset = number != nullptr && number->GetType() == ItemType::kBarNumber
                           ? static_cast<const CBarNumber&> (*number).numberOffset
                           : 0;
    // Example: index 4 shows 5 without an offset, and 4 with an offset of -1.
    return index + offset + 1;
}

std::vector<TBarMenuItem> BarMenuItems (CScore& score, int noteStyle)
{
    std::vector<TBarMenuItem> items;
    // Converted once for the whole menu; doing it inside the loop would repeat every time
    // conversion for every bar.
    const auto hits = PlaceHitPoints (score);
    for (int i = 0; i < score.GetBars().Count(); ++i)
    {
        const auto entries = Describe (score, i, noteStyle, hits);
        if (entries.empty())
            continue;
        const int shown = DisplayedBarNumber (score, i);
        for (size_t e = 0; e < entries.size(); ++e)
        {
            juce::String text;
            if (e == 0)
                text = "Bar " + juce::String (shown) + " " + entries[e].text;
            else
                text = (shown <= 10 ? ".........." : shown <= 100 ? "............" : "") + entries[e].text;
            // The id is the bar index plus one, because a popup menu returns 0 when it is
            // dismissed. Several entries of one bar share its id, so each of them leads to the
            // same bar.
            items.push_back ({i + 1, text});
        }
    }
    return items;
}

void GoToBarFromMenu (CScore& score, int result)
{
    // Accepts 1 to the bar count, so 0 from a dismissed menu leaves the position alone.
    if (result <= 0 || result > score.GetBars().Count())
        return;
    score.SetCurrent (-1, result - 1, 0);
    // An item selected at the old position does not belong to the new one.
    score.GetCurrent().item = nullptr;
}

// Each limit belongs to the smaller step: 64 bars are labelled every 4, 65 every 8, and 513 every
// 32.
int BarLabelStep (int bars) { return bars <= 64 ? 4 : bars <= 256 ? 8 : bars <= 512 ? 16 : 32; }

// ---- slider

CBarSlider::CBarSlider() : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    setPopupDisplayEnabled (true, false, nullptr);
    // A placeholder range; Follow sets the real one once a score with bars is there.
    setRange (0, 1, 1);
    startTimer (200);
    // Calls ColorsChanged at once, so the slider has its colours from the start.
    AddColorListener (this);
}

// The shell's list holds a raw pointer to this slider, which must not outlive it.
CBarSlider::~CBarSlider() { RemoveColorListener (this); }

void CBarSlider::ColorsChanged()
{
    const auto fill = ThemeColour (ThemeRole::SliderFill);
    setColour (juce::Slider::backgroundColourId, ThemeColour (ThemeRole::FieldBack));
    setColour (juce::Slider::trackColourId, fill.darker (0.4f));
    setColour (juce::Slider::thumbColourId, ThemeColour (ThemeRole::FaceTop));
    setColour (juce::Slider::textBoxBackgroundColourId, ThemeColour (ThemeRole::FieldBack));
    setColour (juce::Slider::textBoxTextColourId, ThemeColour (ThemeRole::FieldText));
    setColour (juce::Label::textColourId, ThemeColour (ThemeRole::Text));
    repaint();
}

void CBarSlider::Follow()
{
    auto* s = score ? score() : nullptr;
    // While a mouse button is down the user is setting the value; following the score then would
    // pull the thumb away.
    if (s == nullptr || s->IsEmpty() || isMouseButtonDown())
        return;
    // A score of one bar still gets the range 0 to 1, as the slider needs a range with some
    // length.
    const int last = std::max (1, s->GetBars().Count() - 1);
    if ((int) getMaximum() != last || getMinimum() != 0)
    {
        setRange (0, last, 1);
        repaint();
    }
    const int bar = std::clamp (s->GetCurrentPos().bar, 0, last);
    // Set without notification: this mirrors the score's position and is not a user's move.
    if ((int) getValue() != bar)
        setValue (bar, juce::dontSendNotification);
}

void CBarSlider::timerCallback()
{
    if (isShowing())
        Follow();
}

juce::String CBarSlider::getTextFromValue (double value)
{
    auto* s = score ? score() : nullptr;
    const int index = (int) value;
    // Without a score only the bar number can be given. These numbers count from the start of the
    // score and ignore the offset DisplayedBarNumber applies.
    if (s == nullptr)
        return "Bar " + juce::String (index + 1);
    juce::String text = s->IsScrollView() ? "Bar " + juce::String (index + 1)
                                      : "Page " + juce::String (s->GetPageOfBar (index) + 1) + " Bar "
                                            + juce::String (index + 1);
    if (auto* bar = BarAt (*s, index))
    {
        if (IsBeginRepeatLine (bar->GetLeftType()))
            text << "\n Repeat";
        if (bar->GetLeftType() == kLeftDoubleLine)
            text << "\n Left Double Bar";
        if (bar->GetRightType() == kRightDoubleLine)
            text << "\n Right Double Bar";
        // Both marker places are listed here, including an end repeat that DescribeBar would pass
        // over.
        for (int n = 0; n < 2; ++n)
            if (auto* marker = bar->GetJumper (n))
                text << "\n " << MarkerName (CBar::JumpKind (*marker));
    }
    return text;
}

void CBarSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    const int bars = (int) getMaximum() + 1;
    if (bars < 2)
        return;
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont ((float) (bars > 199 ? 10 : bars > 99 ? 11 : 12));
    const int baseline = getHeight() - (bars > 99 ? 6 : 5);
    const int step = BarLabelStep (bars);
    // Here e is the number shown and e - 1 the slider value it stands for. With 20 bars the labels
    // are 4, 8, 12 and 16; the last bar gets none, since e stays below the count.
    for (int e = step; e < bars; e += step)
    {
        const int x = (int) getPositionOfValue (e - 1);
        const juce::String label (e);
        const int w = g.getCurrentFont().getStringWidth (label);
        g.drawSingleLineText (label, x - w / 2, baseline);
    }
}

int CBarSlider::ShowBarMenu()
{
    auto* s = score ? score() : nullptr;
    if (s == nullptr)
        return 0;
    juce::PopupMenu menu;
    for (const auto& item : BarMenuItems (*s))
        menu.addItem (item.id, item.text);
    if (menu.getNumItems() == 0)
        return 0;
    // runMenu, when set, takes the place of the menu's own blocking display and must return the
    // chosen id, or 0 for no choice.
    const int r = runMenu ? runMenu (menu) : menu.show();
    if (r > 0)
    {
        GoToBarFromMenu (*s, r);
        // The current position is already set by now, which the callback relies on: the main
        // slider's showBar reads track, clock and slot from it.
        if (showBar)
            showBar (r - 1);
        if (scrollViews)
            scrollViews (r - 1);
    }
    return r;
}

void CBarSlider::MoveToValue()
{
    auto* s = score ? score() : nullptr;
    if (s == nullptr || s->IsEmpty())
        return;
    // During a press the slider value already follows the mouse, so -1 is passed to SetCurrent in
    // its place. The bar to show is then read back from the score, not taken from the slider.
    const int bar = currentBarPending ? -1 : (int) getValue();
    s->SetCurrent (-1, bar, 0);
    if (showBar)
        showBar (std::max (0, s->GetCurrent().bar));
}

void CBarSlider::mouseDown (const juce::MouseEvent& e)
{
    if (Running())
        return;
    if (e.mods.isPopupMenu())
    {
        // Remembered so that the drag and release belonging to this press do not move the slider.
        rightPress = true;
        ShowBarMenu();
        return;
    }
    rightPress = false;
    pressX = e.x;
    currentBarPending = true; // the framework's press sets the value from the mouse
    juce::Slider::mouseDown (e);
    MoveToValue();
    // Cleared after MoveToValue, so that the drags and the release that follow use the slider's
    // value.
    currentBarPending = false;
}

void CBarSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (Running() || rightPress)
        return;
    juce::Slider::mouseDrag (e);
    MoveToValue();
}

void CBarSlider::mouseUp (const juce::MouseEvent& e)
{
    if (Running() || rightPress)
        return;
    juce::Slider::mouseUp (e);
    // A click without sideways movement moves to the clicked bar only here, since the press held
    // the slider's value back. If the mouse ended elsewhere, the drag handler has already moved
    // there.
    if (e.x == pressX)
        MoveToValue();
}

std::unique_ptr<CBarSlider> MakeMainBarSlider()
{
    auto slider = std::make_unique<CBarSlider>();
    // The shown score is fetched on every call instead of being captured, so the slider keeps
    // working when another document is shown.
    slider->score = [] { return Model().shownScore; };
    slider->showBar = [] (int bar)
    {
        auto* s = Model().shownScore;
        if (s == nullptr)
            return;
        // The scroll view only needs the bar; the page view is given the full position, with the
        // bar passed in replacing the stored one.
        if (s->IsScrollView())
        {
            ScrollViewToBar (bar);
            return;
        }
        if (auto* view = ScoreViews().scoreView)
        {
            const auto& pos = s->GetCurrent();
            view->ShowPosition (pos.track, bar, pos.clock, pos.slot);
            view->repaint();
        }
    };
    // Called only after a choice from the bar menu, so dragging the slider does not scroll the
    // track view or the graphic editor.
    slider->scrollViews = [] (int bar)
    {
        if (auto* c = ViewContainers().trackView)
            c->viewport.ScrollToBar (bar);
        if (auto* editor = GraphicEditors().editor)
            editor->viewport.ScrollToBar (bar);
    };
    return slider;
}

void InstallBarNavigation()
{
    auto& services = LinearViews().services;
    services.describeBar = [] (CScore& score, int bar)
    {
        std::vector<LinearViewServices::TBarEntry> out;
        // The bar index of each entry is dropped in the conversion, as the caller already knows
        // which bar it asked about.
        for (const auto& e : DescribeBar (score, bar))
            out.push_back ({e.text, e.kind, e.position});
        return out;
    };
    services.showBarMenu = []
    {
        if (auto* view = MainViews().mainView)
            if (auto* slider = dynamic_cast<CBarSlider*> (view->barSlider.get()))
                slider->ShowBarMenu();
    };
}
} // namespace kantorel
