/*
 * Keeps the widget layer's one shared state and supplies a message box, a look-and-feel and
 * default pitch names. The state is built on the first call of its accessor, and the look-and-feel
 * inside it on first request. Two listeners held in that state are joined to the settings, and
 * Reset takes them out again before it drops the look-and-feel.
 */
#include "widgets/WidgetState.h"

#include "widgets/Label.h"
#include "widgets/LookAndFeel.h"
#include "widgets/ModalFocus.h"

#include "settings/AppearancePrefs.h"

namespace kantorel
{
void WidgetState::Reset()
{
    openDialogs.clear();
    currentDialogFrame = nullptr;
    currentTextInput = nullptr;
    appFocusComponent = nullptr;
    keyModifiers = {};
    pitchName = nullptr;
    parsePitchName = nullptr;
    voiceName = nullptr;
    isScoreOpen = nullptr;
    closeScore = nullptr;
    Settings().listeners.remove (&messageBox);
    Settings().listeners.remove (&lookAndFeelFollower);
    sharedLookAndFeel.reset();
}

// Defined here because the header only declares CLookAndFeel, and the unique_ptr needs the
// complete type to delete it.
WidgetState::~WidgetState() = default;

WidgetState& Widgets()
{
    static WidgetState state;
    return state;
}

void ShowMessageBox (const juce::String& title, const juce::String& message)
{
    // Asks without creating, so a call made before the message manager exists goes to the log.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread()
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        const CModalFocus keepKeys;
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message);
    }
    else
        juce::Logger::writeToLog (title + ": " + message);
}

bool WidgetState::MessageBoxListener::ShowMessage (const juce::String& title, const juce::String& message)
{
    ShowMessageBox (title, message);
    return true;
}

void WidgetState::LookAndFeelFollower::ThemeChanged()
{
    if (auto& laf = Widgets().sharedLookAndFeel)
        laf->setColour (juce::ComboBox::textColourId, Prefs().colour (48));
}

void InstallSettingsMessageBox() { Settings().listeners.add (&Widgets().messageBox); }

CLookAndFeel& SharedLookAndFeel()
{
    auto& w = Widgets();
    if (w.sharedLookAndFeel == nullptr)
    {
        w.sharedLookAndFeel = std::make_unique<CLookAndFeel>();
        w.sharedLookAndFeel->setColour (juce::ComboBox::textColourId, Prefs().colour (48));
    }
    // Again on every call: a reset of the settings empties their listener list.
    Settings().listeners.add (&w.lookAndFeelFollower);
    return *w.sharedLookAndFeel;
}

namespace
{
constexpr const char* noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
// The octave number of middle C: "C3", "C4" or "C5" by the preference.
int middleCOctave() { return 3 + juce::jlimit (0, 2, (int) Prefs().MiddleC); }
} // namespace

juce::String DefaultPitchName (int pitch)
{
    // Rounds down below zero: pitch -1 gives (-1 - 11) / 12 = -1, not 0. With middle C as C4,
    // pitch 60 gives 5 + 4 - 5 = 4.
    const int octave = (pitch >= 0 ? pitch / 12 : (pitch - 11) / 12) + middleCOctave() - 5;
    const int cls = ((pitch % 12) + 12) % 12;
    return juce::String (noteNames[cls]) + juce::String (octave);
}

int DefaultParsePitchName (const juce::String& text)
{
    auto t = text.trim();
    if (t.isEmpty())
        return 0;
    static constexpr int letterClass[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A .. G
    const auto c = juce::CharacterFunctions::toUpperCase (t[0]);
    if (c < 'A' || c > 'G')
        return LeadingInteger (t); // a plain number is taken as it is
    // With middle C as C4, "C#4" turns class 0 into 1 and gives (4 - 4 + 5) * 12 + 1 = 61. The
    // class may leave 0 to 11: "Cb4" has -1 and gives 59.
    int pitchClass = letterClass[c - 'A'];
    int i = 1;
    if (t[i] == '#')
        ++pitchClass, ++i;
    else if (t[i] == 'b')
        --pitchClass, ++i;
    auto rest = t.substring (i).trim();
    const int octave = rest.isEmpty() ? middleCOctave() : LeadingInteger (rest);
    // Computed in 64 bits, since a huge typed octave times 12 would overflow an int before the
    // limit applies.
    return (int) juce::jlimit<juce::int64> (-100000, 100000, ((juce::int64) octave - middleCOctave() + 5) * 12 + pitchClass);
}
} // namespace kantorel
