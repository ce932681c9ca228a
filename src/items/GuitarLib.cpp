/*
 * Keeps the library of chord frames in one vector, fills it from the built-in and the user's XML
 * file, and answers searches by chord, by grid or by sounding pitches. Loading works on copies
 * that replace the live vector and tunings at the end, and then gives the loaded frames the mask
 * of their chord type, which pitch recognition compares. Saving writes back only frames whose
 * isDefault is 0, in the element layout that loading reads. Fret positions become pitches through
 * the tuning rows. FirstMatchingFrame and NextMatchingFrame share a cursor, so they must be called
 * in that order with no other search between them.
 */
#include "items/GuitarLib.h"

#include "settings/FontTable.h"
#include "settings/AppearancePrefs.h"
#include "items/ChordSuffixTable.h"
#include "settings/SettingsFiles.h"
#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
namespace
{
// One built-in tuning: pitches run from the highest string down, and places beyond the string
// count are zero.
struct TTuningRow
{
    const char* name;
    int strings;
    uint8_t pitches[6];
};
// The row number is what frames hold in their tuning field and what the files store as index, so
// moving a row would attach existing frames to another tuning. FindFrame looks at row 0 alone.
constexpr TTuningRow kDefaultTunings[13] = {
    {"Guitar", 6, {76, 71, 67, 62, 57, 52}},
    {"Guitar Drop D", 6, {76, 71, 67, 62, 57, 50}},
    {"Guitar Open G", 6, {74, 71, 67, 62, 55, 52}},
    {"Guitar Open D", 6, {74, 69, 66, 62, 57, 50}},
    {"Bass Guitar", 4, {55, 50, 45, 40}},
    {"Bass Guitar 5 String", 5, {55, 50, 45, 40, 35}},
    {"Bass Guitar 6 String", 6, {59, 55, 45, 40, 40, 35}},
    {"Banjo", 4, {74, 71, 67, 62}},
    {"Banjo G Modal Tuning", 4, {74, 72, 67, 62}},
    {"Banjo Double C Tuning", 4, {74, 72, 67, 60}},
    {"Lute", 6, {76, 71, 66, 62, 57, 52}},
    {"Dobro", 6, {74, 71, 67, 62, 59, 55}},
    {"Mandolin", 4, {76, 69, 62, 62}},
};

// Children of `parent` from the first one named `tag` (without regard to case) to the end.
juce::Array<const XmlNode*> FromFirstNamed (const XmlNode& parent, juce::StringRef tag)
{
    juce::Array<const XmlNode*> out;
    bool started = false;
    for (auto* child : parent.getChildIterator())
    {
        if (!started && child->getTagName().equalsIgnoreCase (tag))
            started = true;
        // Once the first match is found, later siblings are taken whatever their tag, so callers
        // read them as if they had the expected name.
        if (started)
            out.add (child);
    }
    return out;
}

// Takes a number from an attribute and leaves the target alone when there is none, so defaults set
// beforehand survive. The limit is applied in 64 bits before the cast: with 0 to 255, a value of
// 300 is stored as 255 and does not wrap to 44.
template <typename T> void ReadNumber (const XmlNode& e, const char* name, T& target, int64_t lo, int64_t hi)
{
    if (auto v = XmlNumberAttribute (e, name))
        target = (T) juce::jlimit<int64_t> (lo, hi, *v);
}
} // namespace

// Clears all bytes behind the record header and then sets the fields whose default is not zero. A
// page number of -1 ties the frame to a bar; leaving it at 0 would make it refer to a page.
void InitFrameDefaults (CGuitarFrame& frame)
{
    std::memset (reinterpret_cast<uint8_t*> (&frame) + kRecordHeaderSize, 0, sizeof (CGuitarFrame) - kRecordHeaderSize);
    frame.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    frame.numStrings = 6;
    frame.numFrets = 4;
    frame.minNumFrets = 4;
    frame.pageNumber = -1;
    frame.SetFlag (CGuitarFrame::kFingersInDotsBit, false);
    frame.velocity = 80;
    frame.duration = 480;
}

CGuitarLib::CGuitarLib()
{
    Reset();
}

// Also runs from the constructor. It clears the two path overrides, so a caller that wants its own
// files must set them after this call.
void CGuitarLib::Reset()
{
    flagByte = 0;
    number = 512;
    std::memcpy (tag, "KRGU", 4);
    fontStorage = std::make_unique<std::vector<TFontStorage>>();
    fontStorage->reserve (128);
    chordFont = {FontTable().defaultTextFont.family, 12, FontTable().defaultTextFont.style, 0};
    frameFont = {FontTable().defaultTextFont.family, 7, FontTable().defaultTextFont.style, 0};
    std::memset (baseLine, 0, sizeof (baseLine));
    std::memset (fontSize, 0, sizeof (fontSize));
    std::memset (parenIndex, 0, sizeof (parenIndex));
    slashStyle = 0;
    replaceOmit = false;
    chordTypeCount = kChordTypeCount;
    halfDiminishedPreferred = false;
    builtInFileOverride = userFileOverride = juce::File();
    frames.clear();
    // The library starts with one empty frame instead of none. Being marked as default, it is
    // refused by RemoveItem and left out by WriteTunings.
    CGuitarFrame frame;
    InitFrameDefaults (frame);
    frame.isDefault = 1;
    frames.push_back (frame);
    cursor = 0;
    SetDefaultTunings();
}

// The object is built on the first call, and its constructor already uses FontTable().
CGuitarLib& GuitarLib()
{
    static CGuitarLib library;
    return library;
}

// All rows are cleared first, so the rows from 13 on have no strings and GetFramePitches returns 0
// for them. The clearing also supplies the final zero of each name, since at most 31 characters
// are copied.
void CGuitarLib::SetDefaultTunings()
{
    for (auto& t : tunings)
        t = TGuitarTuning {};
    tuningCount = 13;
    for (int i = 0; i < 13; ++i)
    {
        auto& t = tunings[i];
        t.numStrings = (uint8_t) kDefaultTunings[i].strings;
        std::memcpy (t.pitches, kDefaultTunings[i].pitches, 6);
        std::strncpy (t.name, kDefaultTunings[i].name, sizeof (t.name) - 1);
    }
}

// The built-in file has to come first: reading it starts from an empty list, whereas the user's
// file adds to the frames already there. The other order would drop the user's frames. A failure
// of the first file does not stop the second.
void CGuitarLib::Load()
{
    LoadFile (true);
    LoadFile (false);
}

// The keepUnknown switch belongs to the shared font table, so it is set only for the length of
// this call and turned off again at the end.
void CGuitarLib::ResolveFonts (bool reset)
{
    FontTable().keepUnknown = reset;
    if (reset)
    {
        fontStorage = std::make_unique<std::vector<TFontStorage>>();
        fontStorage->reserve (128);
    }
    // With an empty font storage there is nothing to look the font up in, and chordFont stays as
    // it is.
    if (fontStorage != nullptr && !fontStorage->empty())
        ResolveStoredFont (*fontStorage, chordFont);
    FontTable().keepUnknown = false;
}

// The pointer leads into the vector, so adding, removing or loading frames can make it invalid.
void* CGuitarLib::GetItem (int index)
{
    return (index >= 0 && index < GetCount()) ? &frames[(size_t) index] : nullptr;
}

// Built-in frames and indices out of range are ignored without notice. Removing a frame moves the
// later ones down by one index.
void CGuitarLib::RemoveItem (int index)
{
    if (index >= 0 && index < GetCount() && frames[(size_t) index].isDefault == 0)
        frames.erase (frames.begin() + index);
}

juce::File CGuitarLib::GetFilePath (bool builtIn) const
{
    if (builtIn)
        return builtInFileOverride != juce::File()
                   ? builtInFileOverride
                   : GetLibrariesFolder().getChildFile ("Chord Symbols").getChildFile ("Guitar Frames.xml");
    return userFileOverride != juce::File() ? userFileOverride
                                            : GetUserLibrariesFolder().getChildFile ("UserChordSymbols.xml");
}

// Fills the fields shared by all frames of one chord. Numbers and the text flag keep their earlier
// value when the attribute is missing.
void CGuitarLib::ReadChordXml (const XmlNode& e, CGuitarFrame& frame) const
{
    // The limit is 255 and not 11, so that an oversized root stays recognisable: 300 becomes 255,
    // and LoadFile then leaves the chord out.
    ReadNumber (e, "root", frame.root, 0, 255);
    ReadNumber (e, "bass", frame.bass, 0, 255);
    ReadNumber (e, "uniqueId", frame.uniqueID, -32768, 32767);
    if (e.hasAttribute ("useText"))
        frame.SetFlag (CGuitarFrame::kUseInternalTextBit, XmlTextIsTrue (e.getStringAttribute ("useText")));
    frame.SetText (e.getStringAttribute ("text"));
}

// The string count must be set in the frame before this call, because it decides how many children
// are read and where they go.
void CGuitarLib::ReadFrameXml (const XmlNode& e, CGuitarFrame& frame) const
{
    ReadNumber (e, "numFrets", frame.numFrets, 0, 255);
    ReadNumber (e, "startFret", frame.startFret, 0, 255);
    ReadNumber (e, "minNumFrets", frame.minNumFrets, 0, 255);
    frame.isDefault = e.hasAttribute ("default") && XmlTextIsTrue (e.getStringAttribute ("default")) ? 1 : 0;
    const int n = std::min ((int) frame.numStrings, (int) CGuitarFrame::kMaxStrings);
    int i = 0;
    for (auto* child : e.getChildIterator())
    {
        if (i >= n)
            break;
        // The file lists strings in the opposite order to the record, where fretPos starts at the
        // rightmost string. With 6 strings the first child goes to index 5 and the sixth to index
        // 0.
        const int k = n - 1 - i;
        // The range -128 to 255 admits a byte written with or without a sign: both -1 and 255 end
        // up as -1 in a signed field.
        ReadNumber (*child, "fretState", frame.barre[k], -128, 255);
        ReadNumber (*child, "fretPos", frame.fretPos[k], -128, 255);
        ReadNumber (*child, "fingering", frame.fingerPos[k], -128, 255);
        ++i;
    }
}

void CGuitarLib::WriteChordXml (XmlOut& e, const CGuitarFrame& frame) const
{
    e.setAttribute ("root", frame.root);
    e.setAttribute ("bass", frame.bass);
    e.setAttribute ("uniqueId", frame.uniqueID);
    e.setAttribute ("useText", frame.GetFlag (CGuitarFrame::kUseInternalTextBit) ? 1 : 0);
    e.setAttribute ("text", frame.GetText());
}

// Counterpart of ReadFrameXml: the strings go out from the last index to the first, so that
// reading them back restores the same indices.
void CGuitarLib::WriteFrameXml (XmlOut& e, const CGuitarFrame& frame) const
{
    e.setAttribute ("numFrets", frame.numFrets);
    e.setAttribute ("startFret", frame.startFret);
    e.setAttribute ("minNumFrets", frame.minNumFrets);
    e.setAttribute ("default", frame.isDefault);
    const int n = std::min ((int) frame.numStrings, (int) CGuitarFrame::kMaxStrings);
    for (int i = n - 1; i >= 0; --i)
    {
        auto* s = e.createNewChildElement ("String");
        s->setAttribute ("fretState", frame.barre[i]);
        s->setAttribute ("fretPos", frame.fretPos[i]);
        // The cast writes a stored 255 as -1, which ReadFrameXml turns back into the same byte.
        s->setAttribute ("fingering", (int8_t) frame.fingerPos[i]);
    }
}

bool CGuitarLib::LoadFile (bool builtIn)
{
    const juce::File file = GetFilePath (builtIn);
    // This leaves before any change, so without a built-in file the frames present so far stay,
    // including the one made by Reset.
    if (file == juce::File() || !file.existsAsFile())
        return true;
    auto root = ReadSettingsXmlFile (file, "ChordLibrary");
    if (root == nullptr || root->getTagName() != "ChordLibrary")
        return false;

    // Everything is read into a copy first, so a file that fails half way changes nothing.
    std::vector<CGuitarFrame> result = builtIn ? std::vector<CGuitarFrame>{} : frames;
    TGuitarTuning newTunings[kMaxTunings];
    std::memcpy (newTunings, tunings, sizeof (tunings));
    const size_t firstNew = result.size();

    for (auto* tuningElement : FromFirstNamed (*root, "Tuning"))
    {
        int n = -1;
        const auto index = XmlNumberAttribute (*tuningElement, "index");
        // An index of -1 counts as not given, and the tuning is then looked up by its name. A huge
        // index is limited before it is narrowed to int, so it cannot wrap into a valid row.
        if (index && *index != -1)
            n = (int) juce::jlimit<int64_t> (-1, 1 << 20, *index);
        else
        {
            const juce::String name = tuningElement->getStringAttribute ("name");
            for (int i = 0; i < tuningCount; ++i)
                if (name == newTunings[i].name)
                {
                    n = i;
                    break;
                }
        }
        // Frames of a tuning that matches no row are still read, but are filed under row 0.
        const bool matched = n >= 0 && n < tuningCount;
        // A frame record has room for 16 strings.
        const int numStrings = (int) juce::jlimit<int64_t> (
            0, CGuitarFrame::kMaxStrings, XmlNumberAttribute (*tuningElement, "numStrings").value_or (0));
        // Only the built-in file may change the pitches of a tuning; the user's file merely refers
        // to the rows.
        if (builtIn && matched)
            if (auto* info = XmlFindChild (*tuningElement, "StringInfo"))
            {
                int i = 0;
                for (auto* s : info->getChildIterator())
                {
                    if (i >= numStrings)
                        break;
                    // Strings are listed lowest first in the file but highest first in the row.
                    // With 4 strings the first child sets pitches[3].
                    newTunings[n].pitches[numStrings - 1 - i] =
                        (uint8_t) juce::jlimit<int64_t> (0, 127, XmlNumberAttribute (*s, "pitch").value_or (0));
                    ++i;
                }
            }
        auto* chords = XmlFindChild (*tuningElement, "Chords");
        if (chords == nullptr)
            continue;
        for (auto* typeElement : FromFirstNamed (*chords, "ChordType"))
        {
            const int64_t type = XmlNumberAttribute (*typeElement, "index").value_or (0);
            if (type < 0 || type >= kChordTypeCount)
                continue; // no row of the suffix table: its frames are left out
            for (auto* chordElement : FromFirstNamed (*typeElement, "Chord"))
            {
                // One record serves all Frame children of this chord, so a number missing from one
                // of them keeps the value of the frame before it.
                CGuitarFrame frame;
                InitFrameDefaults (frame);
                frame.numStrings = (uint8_t) numStrings;
                frame.tuning = (uint8_t) (matched ? n : 0);
                frame.type = (uint8_t) type;
                ReadChordXml (*chordElement, frame);
                if (frame.root > 11 || frame.bass > 11)
                    continue; // not a pitch class: the chord is left out
                for (auto* frameElement : FromFirstNamed (*chordElement, "Frame"))
                {
                    ReadFrameXml (*frameElement, frame);
                    bool present = false;
                    // For the user's file this list already holds the built-in frames, so a user
                    // frame equal to one of those is not added a second time.
                    for (const auto& f : result)
                        if (f.SameChord (frame))
                        {
                            present = true;
                            break;
                        }
                    if (!present)
                        result.push_back (frame);
                }
            }
        }
    }

    if (builtIn)
    {
        // No failure can be returned from here on, which is why the shared chord naming and the
        // style fields are written directly and not through copies.
        auto& naming = ChordNaming();
        ReadNumber (*root, "majorIndex", naming.spelling.major, 0, 255);
        ReadNumber (*root, "minorIndex", naming.spelling.minor, 0, 255);
        ReadNumber (*root, "major7Index", naming.spelling.major7, 0, 255);
        ReadNumber (*root, "susIndex", naming.spelling.sus, 0, 255);
        ReadNumber (*root, "augIndex", naming.spelling.aug, 0, 255);
        ReadNumber (*root, "slashStyle", slashStyle, 0, 255);
        if (root->hasAttribute ("replaceOmit"))
            replaceOmit = naming.replaceOmit = XmlTextIsTrue (root->getStringAttribute ("replaceOmit"));
        XmlGetByteList (*root, "baseLine", baseLine, 6);
        XmlGetByteList (*root, "fontSize", fontSize, 6);
        XmlGetByteList (*root, "parenIndex", parenIndex, 3);
    }

    // The frames just read carry the flag of the file they came from; earlier frames keep
    // theirs, so built-in frames stay built-in after the user's file is read.
    for (size_t i = firstNew; i < result.size(); ++i)
        result[i].isDefault = builtIn ? 1 : 0;
    // Replaces the uniqueId read from the file by the mask of the chord type. FindFrameForPitches
    // compares this field, so it has to agree with the present suffix table.
    for (auto& f : result)
        if (f.tuning < tuningCount)
            SetFrameMask (f);
    frames = std::move (result);
    std::memcpy (tunings, newTunings, sizeof (tunings));
    // The old position meant nothing any more once the vector was replaced. A search must start
    // again with FirstMatchingFrame.
    cursor = 0;
    return true;
}

// Groups the user's frames by tuning, chord type, root and bass. Each level is built apart and
// attached only if it has content, so empty tunings and chord types do not reach the file.
void CGuitarLib::WriteTunings (XmlOut& root) const
{
    for (int i = 0; i < tuningCount; ++i)
    {
        auto tuning = XmlTree::Make ("Tuning");
        tuning->setAttribute ("name", juce::String (tunings[i].name));
        // LoadFile gives this count to every frame it reads under the tuning; a frame's own count
        // is not stored.
        tuning->setAttribute ("numStrings", tunings[i].numStrings);
        tuning->setAttribute ("index", i);
        auto* chords = tuning->createNewChildElement ("Chords");
        for (int k = 0; k < chordTypeCount; ++k)
        {
            auto typeElement = XmlTree::Make ("ChordType");
            typeElement->setAttribute ("name", GetChordSuffixText (k));
            typeElement->setAttribute ("index", k);
            for (int r = 0; r < 12; ++r)
                for (int b = 0; b < 12; ++b)
                {
                    XmlNode* chord = nullptr;
                    for (const auto& f : frames)
                    {
                        if (f.tuning != i || f.root != r || f.type != k || f.bass != b || f.isDefault != 0)
                            continue;
                        // The first frame of a root and bass pair creates the chord element and
                        // supplies its attributes, text included. Further frames of the pair add
                        // only a Frame child.
                        if (chord == nullptr)
                        {
                            chord = typeElement->createNewChildElement ("Chord");
                            XmlTreeOut out (*chord);
                            WriteChordXml (out, f);
                        }
                        XmlTreeOut out (*chord->createNewChildElement ("Frame"));
                        WriteFrameXml (out, f);
                    }
                }
            if (typeElement->getNumChildElements() > 0)
                chords->addCopyOf (*typeElement);
        }
        if (chords->getNumChildElements() > 0)
            root.addCopyOf (*tuning);
    }
}

bool CGuitarLib::SaveUserFile()
{
    const juce::File file = GetFilePath (false);
    // A write-protected file is made writable before the write; a file that does not exist yet
    // needs no such step.
    if (file.existsAsFile() && !file.hasWriteAccess())
        file.setReadOnly (false);
    XmlTree rootTree ("ChordLibrary");
    auto& root = *rootTree.Root();
    XmlTreeOut out (root);
    WriteTunings (out);
    return WriteSettingsXmlFile (root, file);
}

// The isDefault field is stored as given. A frame passed in with 1 can be neither saved to the
// user's file nor removed again.
CGuitarFrame* CGuitarLib::AddFrame (const CGuitarFrame& frame)
{
    for (const auto& f : frames)
        if (f.SameChord (frame))
            return nullptr;
    frames.push_back (frame);
    return &frames.back();
}

// Leaves the cursor on the hit, or at the end of the list without one, which is where
// NextMatchingFrame goes on from.
const CGuitarFrame* CGuitarLib::FirstMatchingFrame (int root, int bass, int type, int tuning)
{
    for (cursor = 0; cursor < frames.size(); ++cursor)
    {
        const auto& f = frames[cursor];
        if (f.tuning == tuning && f.root == root && f.type == type && f.bass == bass)
            return &f;
    }
    return nullptr;
}

const CGuitarFrame* CGuitarLib::NextMatchingFrame (const CGuitarFrame& frame)
{
    const CGuitarFrame key = frame; // the argument may be an element of the library
    // The step comes before the test, so the frame returned last is not found again.
    for (++cursor; cursor < frames.size(); ++cursor)
    {
        const auto& f = frames[cursor];
        if (f.tuning == key.tuning && f.root == key.root && f.type == key.type && f.bass == key.bass)
            return &f;
    }
    // Starting from the end, the loop has already stepped one past it. Setting the cursor back
    // keeps repeated calls from moving it further.
    cursor = frames.size();
    return nullptr;
}

int CGuitarLib::CountMatchingFrames (int root, int bass, int type, int tuning) const
{
    int n = 0;
    for (const auto& f : frames)
        if ((tuning < 0 || f.tuning == tuning) && (root < 0 || f.root == root) && (type < 0 || f.type == type) &&
            (bass < 0 || f.bass == bass))
            ++n;
    return n;
}

// All four values must match exactly; -1 is no wildcard here and gives an empty list, unlike in
// CountMatchingFrames.
std::vector<int> CGuitarLib::MatchingIndices (int root, int bass, int type, int tuning) const
{
    std::vector<int> out;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& f = frames[i];
        if (f.tuning == tuning && f.root == root && f.type == type && f.bass == bass)
            out.push_back ((int) i);
    }
    return out;
}

// The result counts within the frames of the same chord and is no library index. If these stand at
// 4, 9 and 15 and the grid equals that of 9, the result is 1.
int CGuitarLib::GetVariantIndex (const CGuitarFrame& frame)
{
    const auto indices = MatchingIndices (frame.root, frame.bass, frame.type, frame.tuning);
    for (size_t i = 0; i < indices.size(); ++i)
        if (frames[(size_t) indices[i]].SameGrid (frame))
            return (int) i;
    return -1;
}

// On a hit, index is the library position and count the number of frames of the same chord before
// it. Without a hit, index is the last frame of that chord, or -1, and count is their total. With
// frames at 4 and 9, a hit on 9 gives count 1 and a miss gives index 9 and count 2.
bool CGuitarLib::FindFrameIndex (const CGuitarFrame& frame, int& index, int& count) const
{
    count = 0;
    index = -1;
    const int n = std::min ((int) frame.numStrings, (int) CGuitarFrame::kMaxStrings);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& f = frames[i];
        if (f.tuning != frame.tuning || f.root != frame.root || f.type != frame.type || f.bass != frame.bass)
            continue;
        index = (int) i;
        bool same = f.numFrets == frame.numFrets && f.startFret == frame.startFret;
        for (int s = 0; same && s < n; ++s)
            same = f.barre[s] == frame.barre[s] && f.fretPos[s] == frame.fretPos[s];
        if (same)
            return true;
        ++count;
    }
    return false;
}

// Prefers a frame with the wanted root and bass, then the first with the root, then the first with
// the mask alone. When nothing has the mask, out is left untouched.
bool CGuitarLib::FindFrame (CGuitarFrame& out, int root, int bass, int32_t mask) const
{
    // Adding 12 after the first remainder brings negative values into range: -1 gives 11.
    const int r = ((root % 12) + 12) % 12, b = ((bass % 12) + 12) % 12;
    const CGuitarFrame* withRoot = nullptr;
    const CGuitarFrame* first = nullptr;
    for (const auto& f : frames)
    {
        if (f.tuning != 0 || GetChordSuffixMask (f.type) != mask)
            continue;
        if (f.root == r && f.bass == b)
        {
            out = f;
            out.uniqueID = (int16_t) mask;
            return true;
        }
        if (withRoot == nullptr && f.root == r)
            withRoot = &f;
        if (first == nullptr)
            first = &f;
    }
    if (withRoot != nullptr)
    {
        out = *withRoot;
        out.bass = (uint8_t) b;
    }
    else if (first != nullptr)
    {
        // Only root, bass and mask are replaced; the finger grid stays that of the borrowed frame,
        // which was made for another root.
        out = *first;
        out.root = (uint8_t) r;
        out.bass = (uint8_t) b;
    }
    else
        return false;
    out.uniqueID = (int16_t) mask;
    return true;
}

// Reduces the pitches to the first of each pitch class, computes their mask from the given root
// and returns the first frame with that mask, root and bass. The first pitch counts as the bass,
// so the order of the input matters.
int CGuitarLib::FindFrameForPitches (int rootPitch, const int* pitches, int count) const
{
    std::vector<int> unique;
    bool seen[12]{};
    for (int i = 0; i < count; ++i)
    {
        const int pc = ((pitches[i] % 12) + 12) % 12;
        if (!seen[pc])
        {
            seen[pc] = true;
            unique.push_back (pitches[i]);
        }
    }
    if (unique.empty())
        return -1;
    const int b = unique[0];
    const int rootPc = ((rootPitch % 12) + 12) % 12;
    if (unique.size() == 1)
    {
        // A single note is completed to a major triad: 60 becomes 60, 64, 67.
        unique.push_back (b + 4);
        unique.push_back (b + 7);
    }
    else if (unique.size() == 2)
    {
        const int interval = (((unique[1] - rootPc) % 12) + 12) % 12;
        // A third above the root without a fifth gets one: 60 and 63 become 60, 63, 67. Other
        // pairs are looked up as they are.
        if (interval == 3 || interval == 4)
            unique.push_back (b + 7);
    }
    const int32_t mask = ComputeChordMask (rootPitch, unique.data(), (int) unique.size());
    const bool halfDim = count == 5 || halfDiminishedPreferred;
    const int bassPc = ((b % 12) + 12) % 12;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& f = frames[i];
        if (f.uniqueID != mask || f.root != rootPc || f.bass != bassPc)
            continue;
        // Mask 1097 alone does not settle the frame, so the type decides. Type 78 is wanted for
        // exactly five input pitches, repeated ones counted, or when the option is set, and type
        // 43 otherwise.
        if (mask == 1097 && f.type != (halfDim ? 78 : 43))
            continue;
        return (int) i;
    }
    return -1;
}

// Tries each pitch as root in the order given, and the first hit wins. The three results are
// written only when a frame is found.
int CGuitarLib::RecognizeChord (const int* pitches, int count, int& root, int& bass, int32_t& mask) const
{
    if (count <= 0)
        return -1;
    int n = FindFrameForPitches (pitches[0], pitches, count);
    for (int i = 1; n < 0 && i < count; ++i)
        n = FindFrameForPitches (pitches[i], pitches, count);
    // Second attempt: the first pitch is set aside as a foreign bass and the rest must form a
    // chord. For 62, 60, 64, 67 it looks for 60, 64, 67 and then for the same root and mask with
    // bass 2. If there is no such frame, the one without the foreign bass is returned.
    for (int j = 1; n < 0 && j < count; ++j)
    {
        const int a = FindFrameForPitches (pitches[j], pitches + 1, count - 1);
        if (a < 0)
            continue;
        const auto& fa = frames[(size_t) a];
        const int bassPc = ((pitches[0] % 12) + 12) % 12;
        n = a;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].root == fa.root && frames[i].uniqueID == fa.uniqueID && frames[i].bass == bassPc)
            {
                n = (int) i;
                break;
            }
    }
    if (n < 0)
        return -1;
    root = frames[(size_t) n].root;
    bass = frames[(size_t) n].bass;
    mask = frames[(size_t) n].uniqueID;
    return n;
}

// Writes the pitches of the sounding strings without gaps, so a place in out does not tell the
// string. Muted strings are skipped.
int CGuitarLib::GetFramePitches (const CGuitarFrame& frame, int* out) const
{
    if (frame.tuning >= kMaxTunings)
        return 0;
    const auto& t = tunings[frame.tuning];
    int count = 0;
    const int n = std::min ((int) t.numStrings, (int) CGuitarFrame::kMaxStrings);
    for (int i = 0; i < n; ++i)
    {
        const int f = frame.fretPos[i];
        // The start fret counts for dots only, since open strings are not shortened. On a string
        // of pitch 76 with start fret 3, a dot in row 2 gives 81 and an open string gives 76.
        if (f >= 0)
            out[count++] = t.pitches[i] + f + (f > 0 ? frame.startFret : 0);
    }
    return count;
}

// Derives the mask from the chord type alone. A tuning outside the table returns 0 and leaves the
// frame unchanged.
int32_t CGuitarLib::SetFrameMask (CGuitarFrame& frame) const
{
    if (frame.tuning >= tuningCount)
        return 0;
    frame.uniqueID = (int16_t) GetChordSuffixMask (frame.type);
    return frame.uniqueID;
}
} // namespace kantorel
