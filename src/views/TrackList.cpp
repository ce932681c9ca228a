/*
 * Shows the tracks as a column of rows with their mixer controls, plus the header above them that
 * switches the marker lanes and the row height. The list owns a fixed set of row cells; Refresh
 * shows as many as there are tracks and copies the score's state into their controls without
 * notifying, while user changes go out through the callbacks in the shared linear view state.
 * Cells pass their mouse events on to the list, which moves the cursor to the pressed track and
 * reorders tracks by dragging an outline. Instruments dropped on the list replace a track's
 * instrument or insert a track, depending on where in a row they land.
 */
#include "views/TrackList.h"

#include "audio/AudioEngine.h"
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "model/Score.h"
#include "model/Track.h"
#include "util/CommandIds.h"
#include "views/LinearLayout.h"
#include "views/TrackData.h"
#include "widgets/AppShell.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
CTrack* RowTrack (int row)
{
    // Gives null when there is no score, so callers test the result before touching the track.
    auto* score = LinearScore();
    return score != nullptr ? score->GetTrack (row) : nullptr;
}

// Whether any track of the full score is soloed.
bool AnySolo (CScore& score)
{
    // Reads the full score rather than the one shown, so a solo counts even on a track the shown
    // score does not list.
    auto& full = score.GetFullScore();
    for (int t = 0; t < full.GetTracks().Count(); ++t)
        if (full.GetTracks()[t].IsSoloed (-1))
            return true;
    return false;
}
} // namespace

// ---- Rows

CTrackListCell::CTrackListCell (CTrackList& owner) : list (owner)
{
    volume.setSliderStyle (juce::Slider::LinearHorizontal);
    volume.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    volume.setRange (0, 127, 1);
    // Set silently and before the listener is added, so building a cell never reaches
    // sliderValueChanged.
    volume.setValue (100, juce::dontSendNotification);
    volume.SetDefault (100);
    volume.setTooltip ("Volume");
    volume.addListener (this);
    pan.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    pan.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from the top, so 1.2 pi to 2.8 pi is a sweep of 288 degrees centred on
    // straight up, where the middle pan value of 64 very nearly points.
    pan.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    // A drag of 100 pixels covers the whole pan range.
    pan.setMouseDragSensitivity (100);
    pan.setRange (0, 127, 1);
    pan.setValue (64, juce::dontSendNotification);
    pan.SetDefault (64);
    pan.setTooltip ("Pan");
    pan.addListener (this);
    // The casts give the braced list a single element type, which the loop needs.
    for (auto* b : {(juce::Button*) &mute, (juce::Button*) &solo, (juce::Button*) &output, (juce::Button*) &channel,
                    (juce::Button*) &port})
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }
    for (auto* b : {&output, &channel, &port})
        b->fontSize = 10;
    // A stroke down the list's mute or solo column sets the rows alike.
    mute.SetContainer (&list);
    solo.SetContainer (&list);
    addAndMakeVisible (volume);
    addAndMakeVisible (pan);
}

void CTrackListCell::UpdateControls()
{
    // Voice 0 stands for the whole track in these controls. The mute and solo buttons are not set
    // here but in Refresh, since they depend on the other tracks too.
    auto* track = RowTrack (row);
    if (track == nullptr)
        return;
    // No stored pan or volume (-1): the controllers' defaults, which the voice plays at.
    pan.setValue (track->voices[0].pan < 0 ? 64 : track->voices[0].pan, juce::dontSendNotification);
    // Sent without notification. Otherwise loading a value from the score would come back through
    // sliderValueChanged as if the user had moved the slider.
    volume.setValue (track->voices[0].volume < 0 ? 100 : track->voices[0].volume, juce::dontSendNotification);
    output.setButtonText (track->GetOutputName (track->GetVoicePort (0)));
    output.setTooltip ("Output Device");
    // Channels and ports are stored from 0 and shown from 1, so a stored channel of 9 reads as 10.
    const int ch = track->voices[0].channel + 1;
    channel.setButtonText (juce::String (ch));
    channel.setTooltip ("Channel " + juce::String (ch));
    const bool ports = track->GetPluginPortCount() > 0;
    // At 32 pixels or less resized gives this button empty bounds, so the same limit is used here.
    port.setVisible (ports && getHeight() > 32);
    if (ports)
        port.setButtonText (juce::String (track->voices[0].port + 1));
}

void CTrackListCell::resized()
{
    // There are three layouts. Up to 32 pixels a row keeps just mute and solo, from 33 to 40 it
    // adds the output, channel and port buttons, and above 40 it adds pan and volume. The limits
    // 32 and 40 appear again in paint, which places the name to match.
    const int w = getWidth(), h = getHeight(), m = h / 2;
    if (h <= 40)
    {
        mute.setBounds (w - 38, m - 8, 16, 16);
        solo.setBounds (w - 21, m - 8, 16, 16);
        pan.setVisible (false);
        volume.setVisible (false);
        if (h <= 32)
        {
            // Empty bounds take the buttons out of the row without touching their visible flags.
            for (auto* b : {&output, &channel, &port})
                b->setBounds ({});
            return;
        }
        const int y = m - 3, r = std::min (h - y - 2, 16);
        output.setBounds (86, y, 110, r);
        channel.setBounds (198, y, 16, r);
        port.setBounds (216, y, 16, r);
        return;
    }
    pan.setVisible (true);
    volume.setVisible (true);
    pan.setBounds (100, m - 18, 36, 36);
    volume.setBounds (140, m - 12, w - 142, 20);
    mute.setBounds (80, m - 17, 16, 16);
    solo.setBounds (80, m + 1, 16, 16);
    // The buttons go under the volume slider and shrink to what is left. A row of 50 has the
    // slider ending at 33, so they start there and are 15 high; up to 48 they move 2 pixels up to
    // gain some height.
    const int y = volume.getBottom() - (h <= 48 ? 2 : 0), r = std::min (h - y - 2, 16);
    output.setBounds (142, y, 96, r);
    channel.setBounds (240, y, 16, r);
    port.setBounds (258, y, 16, r);
}

void CTrackListCell::paint (juce::Graphics& g)
{
    auto* score = LinearScore();
    auto* track = RowTrack (row);
    if (score == nullptr || track == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    const auto colour = track->GetColour();
    // The current track has its colour across the row, the others just in the 24-pixel number
    // strip.
    const bool current = score->GetCurrentPos().track == row;
    if (current)
    {
        g.setGradientFill (juce::ColourGradient (colour.darker (0.2f), 0, 0, colour.darker (0.8f), 0, (float) h, false));
        g.fillRect (0, 0, w - 1, h);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::FaceTop), 0, 0,
                                                 ThemeColour (ThemeRole::FaceBottom), 0, (float) h, false));
        g.fillAll();
        g.setGradientFill (juce::ColourGradient (colour.darker (0.2f), 0, 0, colour.darker (0.8f), 0, (float) h, false));
        g.fillRect (0, 0, 24, h);
    }
    const auto text = current ? juce::Colours::white : juce::Colour (0xffb0b0b0);
    g.setColour (juce::Colours::grey);
    // Rows after the first start their frame one pixel above themselves, where it is clipped, so
    // neighbours share one line instead of showing two.
    g.drawRect (row == 0 ? juce::Rectangle<int> (0, 0, w, h) : juce::Rectangle<int> (0, -1, w, h + 1));
    if (dropHighlight)
    {
        g.setColour (juce::Colours::yellow);
        g.drawRect (1, 1, w - 1, h - 1);
    }
    g.setColour (juce::Colour (0xffb0b0b0));
    g.setFont (UIFont (10.0f, "Bold"));
    g.drawText (juce::String (row + 1), 0, 0, 24, h, juce::Justification::centred);
    g.setColour (juce::Colour (0xff555555));
    g.drawVerticalLine (24, 1.0f, (float) h - 1);
    const auto image = track->GetImage();
    // Kept as a member because PressRow uses its right edge to recognise a double click on the
    // picture. With no valid image it has no width but still gives the name a left edge to start
    // from.
    picture = {30, h / 2, 0, 0};
    if (image.isValid())
    {
        int ih = image.getHeight(), iw = image.getWidth();
        if (ih > h - 6)
        {
            // Width loses as many pixels as height does: a 32 by 32 image in a row of 30 becomes
            // 24 by 24. Both are held at 1 or more so that a very low row does not produce a
            // negative size.
            iw = std::max (1, iw - (ih - (h - 6)));
            ih = std::max (1, h - 6);
        }
        picture = {30, (h - ih) / 2, iw, ih};
        g.drawImage (image, picture.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    g.setColour (text);
    const auto name = track->GetName();
    if (h > 40)
    {
        g.setFont (UIFont (12.0f, "Bold"));
        // The name and the L and R marks are placed from the slider bounds, so resized must have
        // run for this height.
        g.drawText (name, volume.getX(), volume.getY() - 14, volume.getWidth(), 14, juce::Justification::centredBottom);
        g.setFont (UIFont (8.0f));
        g.drawText ("L", pan.getX() - 2, pan.getBottom() - 8, 8, 8, juce::Justification::centred);
        g.drawText ("R", pan.getRight() - 6, pan.getBottom() - 8, 8, 8, juce::Justification::centred);
    }
    else if (h > 32)
    {
        g.setFont (UIFont (10.0f, "Bold"));
        g.drawText (name, picture.getRight() + 4, 0, 130, h / 2 + 2, juce::Justification::centredLeft);
    }
    else
    {
        // The picture starts at 30 and 4 pixels of gap follow, hence 34. The cap at 130 keeps the
        // text width from going negative beside a wide picture.
        const int x0 = std::min (picture.getWidth() + 34, 130);
        g.setFont (UIFont (std::max (10.0f, 0.4f * (float) h), "Bold"));
        g.drawText (name, x0, 0, 130 - x0, h, juce::Justification::centredLeft);
    }
}

void CTrackListCell::sliderValueChanged (juce::Slider* s)
{
    auto& services = LinearViews().services;
    if (RowTrack (row) == nullptr || ! services.setController)
        return;
    // 7 and 10 are the MIDI controller numbers for volume and pan. There are just two sliders, so
    // whatever is not the volume is the pan.
    services.setController (row, 0, s == &volume ? 7 : 10, (int) s->getValue());
}

void CTrackListCell::buttonClicked (juce::Button* b)
{
    auto& services = LinearViews().services;
    if (RowTrack (row) == nullptr)
        return;
    if (b == &mute && services.setMute)
        services.setMute (row, mute.getToggleState(), false);
    else if (b == &solo && services.setSolo)
        services.setSolo (row, solo.getToggleState(), false);
    else if (b == &output && services.chooseInstrument)
    {
        // The button's text and the inspector are updated only when the service reports a change.
        if (services.chooseInstrument (&output, row))
        {
            UpdateControls();
            list.repaint();
            if (services.refreshInspector)
                services.refreshInspector();
        }
    }
    else if (b == &channel && services.chooseChannel)
        services.chooseChannel (&channel, row);
    else if (b == &port && services.choosePort)
        services.choosePort (&port, row);
    // Reloads the whole list and not just this row, because one track's solo changes the mute
    // buttons shown on the others. It also sets the buttons back to the score's state if a service
    // is missing.
    list.Refresh();
}

void CTrackListCell::mouseDown (const juce::MouseEvent& e)
{
    // Converted to the list's coordinates, since the list finds rows by y. The cells sit at x 0,
    // so x keeps its value and PressRow can compare it with the cell's picture.
    list.mouseDown (e.getEventRelativeTo (&list));
}

void CTrackListCell::mouseDrag (const juce::MouseEvent& e)
{
    list.mouseDrag (e.getEventRelativeTo (&list));
}

void CTrackListCell::mouseUp (const juce::MouseEvent& e)
{
    list.mouseUp (e.getEventRelativeTo (&list));
}

// ---- The drag outline

void CDragTrack::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::yellow);
    g.drawRect (getLocalBounds());
}

void CDragTrack::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                              bool, bool, bool, bool)
{
    // The outline acts as its own bounds constrainer: x is fixed, so it moves just up and down.
    // The inner max keeps the clamp valid when the outline is taller than the allowed range.
    bounds.setX (allowedX);
    bounds.setY (std::clamp (bounds.getY(), allowedTop, std::max (allowedTop, allowedTop + allowedHeight - bounds.getHeight())));
}

// ---- The list

CTrackList::CTrackList()
{
    setName ("Track List");
    for (int i = 0; i < kRows; ++i)
    {
        // The cells are created once, hidden, and then reused; Refresh shows those that have a
        // track.
        rows[(size_t) i] = std::make_unique<CTrackListCell> (*this);
        rows[(size_t) i]->row = i;
        addChildComponent (*rows[(size_t) i]);
    }
}

CTrackList::~CTrackList() = default;

void CTrackList::Refresh()
{
    auto* score = LinearScore();
    if (score == nullptr)
    {
        for (auto& r : rows)
            r->setVisible (false);
        return;
    }
    // Worked out once for the loop, as it needs a pass over the tracks of the full score.
    const bool anySolo = AnySolo (*score);
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = *rows[(size_t) i];
        r.row = i;
        // Rows without a track are hidden and skipped, so the track index below stays in range.
        r.setVisible (i < score->GetTracks().Count());
        if (! r.isVisible())
            continue;
        auto& track = score->GetTracks()[i];
        const bool soloed = track.IsSoloed (-1);
        // While some track is soloed, the others show as muted whatever their own flag says. With
        // three unmuted tracks and the second soloed, the first and third light their mute
        // buttons. A soloed track never shows as muted.
        r.mute.setToggleState (anySolo ? ! soloed : track.IsMuted (-1) && ! soloed, juce::dontSendNotification);
        r.solo.setToggleState (soloed, juce::dontSendNotification);
        r.UpdateControls();
        r.repaint();
    }
    // Row heights may have changed along with the tracks, so the cells are placed again.
    resized();
}

void CTrackList::resized()
{
    auto* score = LinearScore();
    if (score == nullptr)
        return;
    int y = 0;
    for (int i = 0; i < kRows; ++i)
    {
        const int h = GetRowHeight (i);
        // Hidden rows are placed too. The 2 pixels left free on the right hold the border lines
        // that paint draws.
        rows[(size_t) i]->setBounds (0, y, std::max (0, getWidth() - 2), h);
        y += h;
    }
}

void CTrackList::paint (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::TitleBarBottom));
    g.setColour (juce::Colours::darkgrey);
    g.fillRect (getWidth() - 2, 0, 1, getHeight());
    g.setColour (juce::Colours::black);
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
}

int CTrackList::RowAt (int y) const
{
    auto* score = LinearScore();
    return score != nullptr ? FindRowAt (*score, y) : -1;
}

juce::Rectangle<int> CTrackList::GetRowBounds (int row) const
{
    if (row < 0 || row >= kRows)
        return {};
    return rows[(size_t) row]->getScreenBounds();
}

void CTrackList::ScrollToTrack (int row)
{
    if (viewport != nullptr && row >= 0 && row < kRows)
        viewport->setViewPosition (viewport->getViewPositionX(), GetRowTop (row));
}

void CTrackList::SetTrackControl (int track, int voice, int controller, int value)
{
    auto* t = RowTrack (track);
    // Controllers other than volume and pan have no control in the row and are ignored, as are
    // tracks beyond the last cell.
    if (t == nullptr || track >= kRows || (controller != 7 && controller != 10))
        return;
    // A voice of -1 sets every voice. The clamp to 0 to 127 comes before the cast, so the value
    // fits in the signed byte.
    for (int v = 0; v < CTrack::kNumVoices; ++v)
        if (voice == -1 || voice == v)
            (controller == 7 ? t->voices[v].volume : t->voices[v].pan) = (int8_t) std::clamp (value, 0, 127);
    // Moves the slider to match without notifying, so the value does not go out again through
    // setController.
    auto& r = *rows[(size_t) track];
    (controller == 7 ? (juce::Slider&) r.volume : (juce::Slider&) r.pan).setValue (value, juce::dontSendNotification);
}

void CTrackList::PressRow (int row, const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    // Reset before anything can return, so a press that does not end in a grab cannot continue an
    // earlier drag.
    draggedRow = -1;
    dragging = false;
    if (score == nullptr)
        return;
    if (row < 0)
    {
        pressPoint = e.getPosition();
        return;
    }
    auto& services = LinearViews().services;
    // The bar of the cursor is kept while its track changes. Setting the position straight on the
    // score is the fallback when no service is installed.
    if (services.moveCursorTo)
        services.moveCursorTo (row, score->GetCurrentPos().bar, 0);
    else
        score->SetCurrent (row, -1, 0);
    repaint();
    if (viewport != nullptr)
    {
        viewport->repaint();
        if (viewport->data != nullptr)
            viewport->data->repaint();
    }
    if (e.getNumberOfClicks() == 2)
    {
        // The double click depends on x: the number strip opens the inspector, and from there to
        // the picture's right edge the plugin window opens if the track has a plugin node.
        if (e.x < 24)
        {
            if (services.dispatch)
                services.dispatch (cmd::InspectorPanel, -1);
        }
        else if (e.x < rows[(size_t) row]->picture.getRight())
        {
            if (auto* engine = TheAudioEngine(); engine != nullptr && score->GetTracks()[row].GetPluginNode() >= 0)
                engine->ShowPluginWindow (score->GetTracks()[row].GetPluginNode());
        }
        // draggedRow is still -1 here, so a double click cannot turn into a reorder.
        return;
    }
    draggedRow = row;
    pressPoint = e.getPosition();
}

void CTrackList::mouseDown (const juce::MouseEvent& e)
{
    FocusMainView();
    PressRow (RowAt (e.y), e);
}

void CTrackList::mouseDrag (const juce::MouseEvent& e)
{
    // Waits for vertical movement, so a plain click or a sideways slip does not start a reorder.
    if (e.y == pressPoint.y || draggedRow < 0)
        return;
    auto* top = getTopLevelComponent();
    if (! dragging)
    {
        dragging = true;
        const int h = GetRowHeight (draggedRow);
        // The outline lives in the top-level component so that it is not clipped to the list,
        // which is why its position and limits are converted to that component's coordinates.
        const auto at = top->getLocalPoint (this, juce::Point<int> (0, GetRowTop (draggedRow)));
        dragOutline.setBounds (at.x, at.y, std::max (10, top->getWidth() - 32), h);
        const auto limits = top->getLocalArea (this, getLocalBounds());
        dragOutline.allowedX = at.x;
        // The range reaches 40 pixels above the list and ends at its bottom edge. For a list from
        // 100 to 400 the top is 60 and the height 340, so an outline of 50 can move from 60 to
        // 350.
        dragOutline.allowedTop = limits.getY() - 40;
        dragOutline.allowedHeight = limits.getHeight() + 40;
        top->addAndMakeVisible (dragOutline);
        // Must follow setBounds and addAndMakeVisible, because the dragger remembers where inside
        // the outline the mouse was grabbed.
        dragOutline.dragger.startDraggingComponent (&dragOutline, e.getEventRelativeTo (&dragOutline));
    }
    dragOutline.dragger.dragComponent (&dragOutline, e.getEventRelativeTo (&dragOutline), &dragOutline);
}

void CTrackList::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    auto* parent = dragOutline.getParentComponent();
    // The outline's centre decides the drop, and it is converted to list coordinates while the
    // outline still has a parent to convert from.
    const int centre = dragOutline.getY() + dragOutline.getHeight() / 2;
    const int y = parent != nullptr ? getLocalPoint (parent, juce::Point<int> (0, centre)).y : centre;
    if (parent != nullptr)
        parent->removeChildComponent (&dragOutline);
    dragOutline.setVisible (false);
    ReorderTo (draggedRow, y);
    draggedRow = -1;
}

bool CTrackList::ReorderTo (int from, int centreY)
{
    auto* score = LinearScore();
    if (score == nullptr || from < 0 || from >= score->GetTracks().Count())
        return false;
    int target = -1;
    int top = 0;
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        // The target is the last track whose top is at or above the centre. With rows of 50, a
        // centre of 120 gives track 2. Below the last row it stays on the last track, and above
        // the first row it stays -1 and nothing moves.
        if (top <= centreY)
            target = t;
        top += GetRowHeight (t);
    }
    if (target < 0 || target == from)
        return false; // a row dropped on itself changes nothing and pushes no step
    auto task = std::make_unique<CScoreTask>();
    // The undo step has to save the score before MoveTrack changes it. If it cannot, the reorder
    // is given up with the score untouched.
    if (! task->Begin (score, "Reorder Tracks") || ! task->SaveAll())
        return false;
    CUndoList (*score).AddTask (std::move (task));
    score->MoveTrack (from, target);
    Refresh();
    if (viewport != nullptr && viewport->data != nullptr)
        viewport->data->repaint();
    return true;
}

bool CTrackList::isInterestedInDragSource (const SourceDetails& details)
{
    auto* score = LinearScore();
    // Accepts only this drag description, and refuses when the shown score points to a full score.
    return details.description.toString() == "InstrumentDrop" && score != nullptr && score->GetFullScorePointer() == nullptr;
}

void CTrackList::HighlightAt (int y)
{
    int top = 0;
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = *rows[(size_t) i];
        const int h = r.getHeight();
        // Marks the middle third of a row, the same zone in which DropInstrumentAt replaces
        // instead of inserting. In a row of 48 at the top that is y from 17 to 31.
        const bool on = r.isVisible() && y > top + h / 3 && y < top + h - h / 3;
        if (on != r.dropHighlight)
        {
            r.dropHighlight = on;
            r.repaint();
        }
        top += h;
    }
}

void CTrackList::itemDragMove (const SourceDetails& details)
{
    HighlightAt (details.localPosition.y);
}

void CTrackList::itemDragExit (const SourceDetails&)
{
    // A y this far above the list lies in no row, so every highlight is cleared.
    HighlightAt (-1000000);
}

bool CTrackList::DropInstrumentAt (int y)
{
    auto* score = LinearScore();
    if (score == nullptr)
        return false;
    auto& services = LinearViews().services;
    bool done = false;
    // Starts at the track count, so a drop below the last row asks for a new track at the end.
    int top = 0, position = score->GetTracks().Count();
    for (int t = 0; t < std::min (score->GetTracks().Count(), kRows); ++t)
    {
        const int h = GetRowHeight (t);
        if (y >= top && y < top + h)
        {
            if (y > top + h / 3 && y < top + h - h / 3)
            {
                done = services.replaceInstrument && services.replaceInstrument (t);
                // Rules out the insertion below, even when the replacement was refused or has no
                // service.
                position = -1;
            }
            else
                position = t;
            break;
        }
        top += h;
    }
    if (position >= 0)
        done = services.insertInstrumentTrack && services.insertInstrumentTrack (position);
    // Clears the highlight and reloads the rows whether or not the drop succeeded.
    HighlightAt (-1000000);
    Refresh();
    return done;
}

void CTrackList::itemDropped (const SourceDetails& details)
{
    DropInstrumentAt (details.localPosition.y);
}

void CTrackList::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel belongs to the viewport, so turning it over the list scrolls the tracks.
    if (viewport != nullptr)
        viewport->mouseWheelMove (e.getEventRelativeTo (viewport), wheel);
}

// ---- The header

CTrackListHeader::CTrackListHeader()
{
    setName ("Track List Header");
    insertBox.setTooltip ("Insert track");
    deleteBox.setTooltip ("Delete selected track");
    addAndMakeVisible (insertBox);
    addAndMakeVisible (deleteBox);
    insertBox.addListener (this);
    deleteBox.addListener (this);
}

void CTrackListHeader::resized()
{
    insertBox.setBounds (19, 2, 15, 15);
    deleteBox.setBounds (2, 2, 15, 15);
}

void CTrackListHeader::paint (juce::Graphics& g)
{
    const auto panel = ThemeColour (ThemeRole::GroupBack);
    const auto head = ThemeColour (ThemeRole::TitleBarTop);
    g.fillAll (panel.darker (0.1f));
    g.setGradientFill (juce::ColourGradient (head, 0, 0, head.darker (0.3f), 0, 20, false));
    g.fillRect (0, 0, getWidth(), 20);
    g.setGradientFill (juce::ColourGradient (head.brighter (0.4f), 0, -10, head, 0, 40, false));
    g.fillRect (0, 20, getWidth(), 20);
    g.setColour (juce::Colours::black);
    g.fillRect (0, 19, getWidth(), 1);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
    g.setColour (juce::Colours::grey.darker (0.25f));
    g.fillRect (getWidth() - 1, 20, 1, getHeight() - 20);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (UIFont (12.0f, "Bold"));
    g.drawText ("Tracks", 0, 2, getWidth(), 14, juce::Justification::centred);
    juce::Path arrow;
    arrow.addTriangle ((float) getWidth() - 10, 8, (float) getWidth(), 8, (float) getWidth() - 5, 14);
    g.fillPath (arrow);
    // The order must follow the lane indices, as BuildLanesMenu's items and the lanes in
    // CTrackDataHeader::PaintHeader do.
    static const char* const titles[] = {"Markers", "Tempo Markings", "Time Signatures", "Key Signatures", "Repeats"};
    // Titles step by 18 like the lanes beside them. The first grey line falls at 52 + 6 = 58,
    // level with the first lane line of the data header when its originY is 0. Hidden lanes take
    // no space here either.
    int baseline = 52;
    g.setFont (UIFont (11.0f));
    for (int i = 0; i < LinearViewState::kLanes; ++i)
    {
        if (! LinearViews().lanes[i])
            continue;
        g.setColour (juce::Colours::black);
        g.fillRect (0, baseline + 5, getWidth() - 1, 1);
        g.setColour (juce::Colours::grey);
        g.fillRect (0, baseline + 6, getWidth() - 1, 1);
        g.setColour (juce::Colour (0xffb0b0b0));
        g.drawSingleLineText (titles[i], 4, baseline);
        baseline += 18;
    }
}

juce::PopupMenu CTrackListHeader::BuildLanesMenu()
{
    const auto& s = LinearViews();
    juce::PopupMenu m;
    // The item ids share one number space that ApplyLanesMenu decodes: 1000 and 2000 for all
    // lanes, 2 to 6 for single lanes and 20 to 80 for heights. 0 has to stay free, as JUCE returns
    // it for a dismissed menu.
    m.addItem (1000, "Show All Markers");
    m.addItem (2000, "Hide All Markers");
    m.addSeparator();
    static const char* const items[] = {"Show Markers", "Show Tempo Markings", "Show Time Signatures",
                                        "Show Key Signatures", "Show Repeats"};
    for (int i = 0; i < LinearViewState::kLanes; ++i)
        m.addItem (2 + i, items[i], true, s.lanes[i]);
    m.addSeparator();
    for (int h = 20; h <= 80; h += 10)
        m.addItem (h, "Set Track Height (" + juce::String (h) + ")", true, s.trackHeight == h);
    return m;
}

void CTrackListHeader::ApplyLanesMenu (int id)
{
    auto& s = LinearViews();
    // The comparison with 1000 is itself the value filled in: true shows all lanes, false hides
    // them. For a single lane the id less 2 is the index, so 4 switches lane 2.
    if (id == 1000 || id == 2000)
        std::fill (std::begin (s.lanes), std::end (s.lanes), id == 1000);
    else if (id >= 2 && id <= 6)
        s.lanes[id - 2] = ! s.lanes[id - 2];
    else if (id >= 20 && id <= 80 && id % 10 == 0)
    {
        // The viewport takes the new height when there is one. The return skips the relayout and
        // repaint below, which belong to lane changes.
        if (viewport != nullptr)
            viewport->SetTrackHeight (id);
        else
            s.trackHeight = id;
        return;
    }
    else
        return;
    if (s.services.relayout)
        s.services.relayout();
    repaint();
}

void CTrackListHeader::mouseDown (const juce::MouseEvent& e)
{
    // Just the corner around the small arrow reacts: the last 14 pixels of the width, down to y
    // 14.
    if (e.x <= getWidth() - 15 || e.y > 14)
        return;
    // Ctrl shows all lanes and Ctrl with Shift hides them, without opening the menu.
    if (e.mods.isCtrlDown())
    {
        ApplyLanesMenu (e.mods.isShiftDown() ? 2000 : 1000);
        return;
    }
    // The menu answers later, when the header may already be gone, so the callback holds a
    // SafePointer and checks it before use.
    BuildLanesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                    [safe = juce::Component::SafePointer<CTrackListHeader> (this)] (int id)
                                    {
                                        if (safe != nullptr && id != 0)
                                            safe->ApplyLanesMenu (id);
                                    });
}

void CTrackListHeader::buttonClicked (juce::Button* b)
{
    auto& services = LinearViews().services;
    if (! services.dispatch)
        return;
    if (b == &insertBox)
        services.dispatch (cmd::InsertTrack, -1);
    else if (b == &deleteBox)
        services.dispatch (cmd::DeleteTrack, -1);
}
} // namespace kantorel
