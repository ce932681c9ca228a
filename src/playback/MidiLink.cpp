/*
 * Answers the model's questions about devices and instrument definitions and passes its MIDI
 * messages on to the MIDI object. A query comes in through the link's virtual methods, goes to the
 * definition functions of the namespace, and the result is converted from the definition's own
 * records into the types the model reads. Failure is told by the return value, false or 0, and the
 * output arguments of a failed lookup are left as they were. One static link object serves the
 * process; InstallPlaybackLink must register it before tracks can reach it, and also sets up how
 * score tasks audition notes.
 */
#include "playback/MidiLink.h"

#include "edit/ScoreTask.h"
#include "model/Track.h"
#include "playback/Midi.h"
#include "playback/PortDefinitions.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Turns the model's raw sound id pointer into the array key the definition functions take. A null
// pointer gives a key of zeros; any other pointer must have key.size() readable values behind it,
// as the length is not passed along.
TDefinitionSoundKey Key (const int16_t* soundId)
{
    TDefinitionSoundKey key {};
    if (soundId != nullptr)
        std::copy (soundId, soundId + key.size(), key.begin());
    return key;
}
} // namespace

// Both instrument lookups below convert through here, so a field added to TInstrumentInfo needs
// its line here to reach the model. Some fields change name on the way: secondClef becomes
// transposeClef and staffPitch becomes drumKey.
TInstrumentInfo ToInstrumentInfo (const TInstrumentEntry& e)
{
    TInstrumentInfo info;
    info.name = e.GetName();
    info.displayName = DefinitionText (e.title, kDefNameBytes);
    info.abbreviation = DefinitionText (e.abbreviation, kDefNameBytes);
    info.grandStaff = e.keyboard != 0;
    info.lowNote = e.lowNote;
    info.highNote = e.highNote;
    info.clef = e.clef;
    info.transposeClef = e.secondClef;
    // The staff-lines code: 0 five lines, 1 to 4 that many; any other count keeps five.
    info.staffLines = e.numLines == 5 ? 0 : (e.numLines >= 1 && e.numLines <= 4 ? e.numLines : 5);
    info.drumKey = e.staffPitch;
    info.transposeSteps = e.transpose;
    info.pitchOffset = e.pitchOffset;
    info.menu = e.menu;
    info.subMenu = e.subMenu;
    info.section = e.section;
    info.group = e.group;
    info.program = e.program;
    info.bank = (int) e.bank;
    info.channel = e.channel;
    // The shorter of the two articulation arrays sets the limit, so neither is overrun if their
    // sizes come to differ; slots beyond it keep the value a new TInstrumentInfo has.
    for (size_t i = 0; i < std::size (info.articulations) && i < (size_t) kDefinitionArticulations; ++i)
        info.articulations[i] = e.articulations[i];
    return info;
}

// The engine's port is the track's output; the voice's port picks the bus inside it.
void CMidiLink::SendShortMessage (int outputId, int port, int status, int data1, int data2)
{
    TheMidi().SendShortMessage (outputId, port, status, data1, data2);
}

// The patch id travels as one packed value. The last argument, the flag of the interface, has no
// effect here.
void CMidiLink::SendProgramChange (int outputId, int port, int channel, int patchId, int)
{
    TheMidi().SendPackedProgram (outputId, port, channel, patchId);
}

bool CMidiLink::HasDeviceDefinition (int device, int libraryIndex)
{
    return FindDeviceDefinition (device, libraryIndex) != nullptr;
}

int CMidiLink::GetDefinitionProgramFlag (int device, int libraryIndex)
{
    // A definition sends programs when it is a MIDI device, names its patches or gives
    // any instrument a program.
    const auto* d = FindDeviceDefinition (device, libraryIndex);
    if (d == nullptr)
        return 0;
    if (d->isMidiDevice || d->usesPatchNames)
        return 1;
    // Program 0 counts as a program and a negative number as none: entries with -1, -1 and 0 give
    // 1, entries with only -1 give 0.
    return std::any_of (d->instruments.begin(), d->instruments.end(), [] (const TInstrumentEntry& e) { return e.program >= 0; })
               ? 1
               : 0;
}

bool CMidiLink::GetDefinitionInstrument (int device, int libraryIndex, int index, TInstrumentInfo& out)
{
    const auto* d = FindDeviceDefinition (device, libraryIndex);
    if (d == nullptr || index < 0 || (size_t) index >= d->instruments.size())
        return false;
    out = ToInstrumentInfo (d->instruments[(size_t) index]);
    return true;
}

bool CMidiLink::FindDefinitionInstrument (TInstrumentInfo& out, int port, int libraryIndex, const juce::String& name,
                                          const int16_t* soundId)
{
    TInstrumentEntry entry;
    // The namespace must be spelled out: inside the class the bare name finds the member, which
    // hides the free function of the same name. The same holds for the other qualified calls
    // below.
    if (! kantorel::FindDefinitionInstrument (port, libraryIndex, name, Key (soundId), entry))
        return false;
    out = ToInstrumentInfo (entry);
    return true;
}

int CMidiLink::GetVolumeController (int device, int libraryIndex, const juce::String& voiceName, const int16_t* soundId)
{
    return kantorel::GetVolumeController (device, libraryIndex, voiceName, Key (soundId));
}

int CMidiLink::CountDefinitionPrograms (int device, int libraryIndex)
{
    if (FindDeviceDefinition (device, libraryIndex) == nullptr)
        return 0;
    // Programs are numbered from 0 without gaps and the number -256 marks the end, so the count is
    // the first n that answers -256: with programs at 0, 1 and 2 the result is 3. The upper limit
    // ends the loop even if no end mark comes.
    int n = 0;
    while (n < (int) kDefinitionMaxInstruments && kantorel::GetDefinitionProgram (device, libraryIndex, n).number != -256)
        ++n;
    return n;
}

bool CMidiLink::GetDefinitionProgram (int device, int libraryIndex, int n, int& number, juce::String& name)
{
    const auto program = kantorel::GetDefinitionProgram (device, libraryIndex, n);
    // Only -256 means that there is no such program; any other number, negative ones included, is
    // handed on.
    if (program.number == -256)
        return false;
    number = program.number;
    name = program.name;
    return true;
}

bool CMidiLink::GetProgramName (int device, int libraryIndex, int, int bank, int program, juce::String& numberText,
                                juce::String& name)
{
    // "<number> - <name>", or "None".
    const auto text = kantorel::GetProgramName (device, libraryIndex, bank, program);
    if (text.isEmpty())
        return false;
    // The first separator splits the text, so a name may hold " - " itself. "12 - Violin" has it
    // at index 2: the number is "12" and the name starts at 5. "None" has no separator and becomes
    // the name with an empty number, still with a true result.
    const int dash = text.indexOf (" - ");
    numberText = dash >= 0 ? text.substring (0, dash) : juce::String();
    name = dash >= 0 ? text.substring (dash + 3) : text;
    return true;
}

bool CMidiLink::GetControllerList (int device, int libraryIndex, const juce::String& name, const int16_t* soundId,
                                   std::vector<TNamedNumber>& out)
{
    std::vector<TControllerName> table;
    if (! kantorel::GetControllerList (device, libraryIndex, name, Key (soundId), table))
        return false;
    // Cleared only once the lookup has succeeded, so a caller's old list survives a failure and is
    // replaced, not extended, on success.
    out.clear();
    for (const auto& c : table)
        out.push_back ({ c.name, c.number, false });
    return true;
}

bool CMidiLink::GetKeySwitchList (int device, int libraryIndex, const juce::String& name, const int16_t* soundId,
                                  std::vector<TNamedNumber>& out)
{
    std::vector<TKeySwitchName> table;
    if (! kantorel::GetKeySwitchList (device, libraryIndex, name, Key (soundId), table))
        return false;
    out.clear();
    for (const auto& k : table)
        out.push_back ({ k.name, k.key, false });
    return true;
}

bool CMidiLink::GetNoteNameList (int device, int libraryIndex, const juce::String& name, const int16_t* soundId,
                                 std::vector<TNoteNameInfo>& out)
{
    std::vector<TNoteName> table;
    if (! kantorel::GetNoteNameList (device, libraryIndex, name, Key (soundId), table))
        return false;
    out.clear();
    for (const auto& n : table)
    {
        TNoteNameInfo info;
        info.name = n.name;
        info.pitch = n.pitch;
        info.headType = n.head;
        info.staffPos = n.position;
        info.voice = n.voice;
        out.push_back (info);
    }
    return true;
}

bool CMidiLink::FindArticulationSwitch (const int16_t* soundId, int device, int libraryIndex,
                                        const juce::String& voiceName, const juce::String& articulation, TPlayback& out)
{
    const auto* s = kantorel::FindArticulationSwitch (device, libraryIndex, voiceName, Key (soundId), articulation);
    if (s == nullptr)
        return false;
    // The playback data is copied out, so the caller keeps no pointer into the definition.
    out = s->playback;
    return true;
}

// The library index comes last here but second in the free functions. All these arguments are
// plain ints, so the compiler would not notice a swap; the section and submenu calls reorder
// theirs likewise.
juce::String CMidiLink::GetGroupName (int port, int menu, int subMenu, int section, int group, int libraryIndex)
{
    return kantorel::GetGroupName (port, libraryIndex, menu, subMenu, section, group);
}

juce::String CMidiLink::GetSectionName (int port, int menu, int subMenu, int section, int libraryIndex)
{
    return kantorel::GetSectionName (port, libraryIndex, menu, subMenu, section);
}

juce::String CMidiLink::GetSubMenuName (int port, int menu, int subMenu, int libraryIndex)
{
    return kantorel::GetSubMenuName (port, libraryIndex, menu, subMenu);
}

juce::String CMidiLink::GetPortName (int port) { return kantorel::GetPortName (port, 0); }

namespace
{
CMidiLink midiLink; // its only state: the views of the engine's routing units
constexpr int kDefaultAuditionVelocity = 80;
} // namespace

void ForgetPlaybackLinkUnits() { midiLink.ForgetUnits(); }

void InstallPlaybackLink()
{
    // The model keeps a plain pointer, which is why the link is a static object and not a local
    // one. A velocity of 0 or less becomes 80 in the audition below, while 1 is played as 1.
    SetPlaybackLink (&midiLink);
    // Tasks audition the heads they change; a note without its own velocity sounds at the
    // default one, and every auditioned note ends (a note-on left alone would hang).
    CScoreTask::GetAudition().playNote = [] (CTrack& track, int pitch, int velocity, int voice)
    { track.PlayNote (pitch, velocity > 0 ? velocity : kDefaultAuditionVelocity, voice, true); };
}
} // namespace kantorel
