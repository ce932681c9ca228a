/*
 * Holds a chord with its fretboard diagram: stores it as XML, names it, transposes it, and places,
 * measures, draws and drags it on the page. Key changes respell the root and bass first and then
 * go through SetChord, which takes a diagram from the shared guitar library or forms a bare name
 * when none matches. Draw and GetBounds both take their position from GetAnchor, so the two stay
 * together. During a drag the sideways move can wait in the shared ItemDrag record, where
 * GetAnchor adds it, until DropAt stores it. Part views add the frame's own childOffset pair.
 */
#include "items/GuitarFrame.h"

#include "items/Chord.h"
#include "items/ChordNames.h"
#include "items/ChordSymbol.h"
#include "items/ItemContext.h"
#include "items/ItemDrag.h"
#include "items/OffsetDrag.h"
#include "items/Pitch.h"
#include "items/Utf8Field.h"
#include "util/Xml.h"

#include <algorithm>
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"
#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "items/Utf8Field.h"

#include <cstring>

namespace kantorel
{
// Sets just the fields listed here; the others keep the values they had.
void CGuitarFrame::InitDefaults()
{
    numStrings = 6;
    numFrets = 4;
    minNumFrets = 4;
    duration = 480;
    velocity = 80;
    SetReference (-1);
    SetFlag (kFingersInDotsBit, false);
}

// Brings fields that are out of range back to values the rest of the class can use. The root is
// checked before the bass because a bad bass takes over the root's value: root 14 with bass 200
// ends as 0 and 0. numStrings has only an upper limit here, so 0 stays 0.
void CGuitarFrame::Validate()
{
    if (root > 11)
        root = 0;
    if (bass > 11)
        bass = root;
    if (type >= kChordTypeCount)
        type = 0;
    if (tuning >= kMaxTunings)
        tuning = 0;
    if (numStrings > kMaxStrings)
        numStrings = kMaxStrings;
    if (enharmonic > 2)
        enharmonic = 0;
    if (bassEnharmonic > 2)
        bassEnharmonic = 0;
    if (row > 2)
        row = 0;
    // Ends the text inside its field even when the bytes before fill it completely.
    text[kTextBytes - 1] = 0;
}

juce::String CGuitarFrame::GetText() const
{
    return ReadUtf8Field (text, kTextBytes);
}

void CGuitarFrame::SetText (const juce::String& s)
{
    CopyUtf8Field (s, text, kTextBytes);
}

void CGuitarFrame::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("root", root);
    e.setAttribute ("type", type);
    e.setAttribute ("bass", bass);
    e.setAttribute ("tuning", tuning);
    e.setAttribute ("numStrings", numStrings);
    e.setAttribute ("numFrets", numFrets);
    e.setAttribute ("startFret", startFret);
    // Fields left out at zero depend on ReadXml using 0 for an absent attribute, so an optional
    // field needs the same default on both sides.
    if (bassBelow != 0)
        e.setAttribute ("bassBelow", bassBelow);
    if (alwaysShow != 0)
        e.setAttribute ("alwaysShow", alwaysShow);
    if (frameOnly != 0)
        e.setAttribute ("frameOnly", frameOnly);
    e.setAttribute ("uniqueID", uniqueID);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
    if (capo != 0)
        e.setAttribute ("capo", capo);
    if (GetShowCapo() != 0)
        e.setAttribute ("showCapo", GetShowCapo());
    if (GetFlag (kShowParenBit))
        e.setAttribute ("showParen", 1);
    if (GetFlag (kUseInternalTextBit))
        e.setAttribute ("useInternalText", 1);
    if (GetFlag (kBassOnlyBit))
        e.setAttribute ("bassOnly", 1);
    if (enharmonic != 0)
        e.setAttribute ("enharmonic", enharmonic);
    if (bassEnharmonic != 0)
        e.setAttribute ("bassEnharmonic", bassEnharmonic);
    e.setAttribute ("pageNumber", pageNumber);
    e.setAttribute ("duration", duration);
    e.setAttribute ("rollStartClock", rollStartClock);
    e.setAttribute ("rollEndClock", rollEndClock);
    e.setAttribute ("velocity", velocity);
    e.setAttribute ("minNumFrets", minNumFrets);
    // Written even when 0, because ReadXml keeps the present row if the attribute is absent.
    e.setAttribute ("row", row);
    // ReadXml applies the same cast to these arrays, so the element bytes are treated alike in
    // both directions.
    XmlSetByteList (e, "barre", reinterpret_cast<const uint8_t*> (barre), kMaxStrings);
    XmlSetByteList (e, "fretPos", reinterpret_cast<const uint8_t*> (fretPos), kMaxStrings);
    XmlSetByteList (e, "fingerPos", fingerPos, kMaxStrings);
    e.setAttribute ("text", GetText());
    XmlSetShortList (e, "childOffset", childOffset, 2);
}

void CGuitarFrame::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    // The limits are those of a byte, not of the field's meaning, and an absent attribute gives 0
    // and not the value from InitDefaults: a missing duration or velocity likewise becomes 0, not
    // 480 or 80.
    auto byte = [&] (const char* name) { return (uint8_t) XmlGetInt (e, name, 0, 0, 255); };
    root = byte ("root");
    type = byte ("type");
    bass = byte ("bass");
    tuning = byte ("tuning");
    numStrings = byte ("numStrings");
    numFrets = byte ("numFrets");
    startFret = byte ("startFret");
    bassBelow = byte ("bassBelow");
    alwaysShow = byte ("alwaysShow");
    frameOnly = byte ("frameOnly");
    uniqueID = (int16_t) XmlGetInt (e, "uniqueID", 0, -32768, 32767);
    hOffset = (int16_t) XmlGetInt (e, "hOffset", 0, -32768, 32767);
    vOffset = (int16_t) XmlGetInt (e, "vOffset", 0, -32768, 32767);
    capo = byte ("capo");
    // Only the low two bits are kept, so 5 is stored as 1.
    SetShowCapo (XmlGetInt (e, "showCapo", 0, 0, 255) & 3);
    SetFlag (kShowParenBit, XmlGetBool (e, "showParen", false));
    SetFlag (kUseInternalTextBit, XmlGetBool (e, "useInternalText", false));
    SetFlag (kBassOnlyBit, XmlGetBool (e, "bassOnly", false));
    enharmonic = byte ("enharmonic");
    bassEnharmonic = byte ("bassEnharmonic");
    pageNumber = (int16_t) XmlGetInt (e, "pageNumber", 0, -32768, 32767);
    duration = (int16_t) XmlGetInt (e, "duration", 0, -32768, 32767);
    rollStartClock = (int8_t) XmlGetInt (e, "rollStartClock", 0, -128, 127);
    rollEndClock = (int8_t) XmlGetInt (e, "rollEndClock", 0, -128, 127);
    velocity = byte ("velocity");
    minNumFrets = byte ("minNumFrets");
    row = (uint8_t) XmlGetInt (e, "row", row, 0, 255);
    XmlGetByteList (e, "barre", reinterpret_cast<uint8_t*> (barre), kMaxStrings);
    XmlGetByteList (e, "fretPos", reinterpret_cast<uint8_t*> (fretPos), kMaxStrings);
    XmlGetByteList (e, "fingerPos", fingerPos, kMaxStrings);
    SetText (e.getStringAttribute ("text"));
    XmlGetShortList (e, "childOffset", childOffset, 2);
    // Has to come last, after every field is filled: a root of 40 fits the byte range above and is
    // set to 0 only here.
    Validate();
}

// The frame's own text wins over the bass-only form, and that wins over a name built from root,
// type and bass. Respelling, the capo shift and the German letters are then applied in that order
// to whichever name was chosen.
juce::String CGuitarFrame::GetChordName()
{
    // The name is formed in English letters and turned into German ones once, at the end.
    juce::String name;
    if (GetFlag (kUseInternalTextBit))
        name = GetText();
    else if (GetFlag (kBassOnlyBit))
        name = "/" + GetChordRootName (bass, false);
    else
        name = BuildChordNameEnglish (root, type, bass, enharmonic == 1, bassEnharmonic == 1);
    if (enharmonic != 0)
        name = RespellChordName (name, enharmonic, false);
    if (capo != 0)
    {
        juce::String r, suffix, b;
        SplitChordName (name, r, suffix, b);
        // Letter and alteration for each of the twelve pitch classes: 1, 6 and 8 are spelled as
        // raised letters, 3 and 10 as lowered ones. Root 0 with capo 3 gives pitch class 3, which
        // is letter 2 with alteration -1.
        static const int kLetter[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
        static const int kAlter[12] = {0, 1, 0, -1, 0, 0, 1, 0, 1, 0, -1, 0};
        const int shownRoot = (root + capo) % 12;
        const int shownBass = (bass + capo) % 12;
        const auto rootCell = LetterToSpelling (kLetter[shownRoot], kAlter[shownRoot]);
        const auto bassCell = LetterToSpelling (kLetter[shownBass], kAlter[shownBass]);
        enharmonic = (uint8_t) rootCell.column;
        const juce::String rootSpelling = PitchSpellingTable[rootCell.pitchClass][rootCell.column];
        const juce::String bassSpelling = PitchSpellingTable[bassCell.pitchClass][bassCell.column];
        name = rootSpelling + suffix;
        // The bass is added only when its spelling differs from the root's, so a chord over its
        // own root gets no slash.
        if (bassSpelling != rootSpelling)
            name << "/" << bassSpelling;
    }
    if (Prefs().NoteNameType == 1)
        name = GermanChordName (name);
    return name;
}

// Moves the root or the bass on to its next spelling column. The result is the pitch class when a
// white key has landed on a column other than 0, and 0 otherwise; pitch class 0 itself therefore
// cannot be told from the other case.
int CGuitarFrame::CycleEnharmonic (bool rootChoice)
{
    const int pc = rootChoice ? root : bass;
    uint8_t& column = rootChoice ? enharmonic : bassEnharmonic;
    column = (uint8_t) NextSpellingColumn (pc, column);
    if (column == 0 || IsBlackKey (pc))
        return 0;
    return pc;
}

void CGuitarFrame::OnTranspose()
{
    CycleEnharmonic (true);
    CycleEnharmonic (false);
}

// Moves root and bass in two equal passes, each going from pitch class and column to letter and
// accidental, then back. Mode 0 transposes by a spelled interval, mode 1 steps along the letters
// of the current key, and other modes leave the step to CChord::TransposeStep.
void CGuitarFrame::OnKeyChange (int interval, int mode, const CItemContext& ctx)
{
    const int key = ctx.GetCurrentKey();
    const auto& keyRow = GetKeyRow (key);
    for (int pass = 0; pass < 2; ++pass)
    {
        uint8_t& pc = pass == 0 ? root : bass;
        uint8_t& column = pass == 0 ? enharmonic : bassEnharmonic;
        auto la = SpellingToLetter (pc, column);
        int letter = la.letter;
        int code = AlterToAccidentalCode (la.alter);
        if (mode == 0)
        {
            TransposeSpelled (letter, code, interval);
            letter = ((letter % 7) + 7) % 7;
        }
        else if (mode == 1)
        {
            // The second remainder keeps the letter in 0 to 6 for downward steps: letter 0 with
            // interval -1 gives -1, then 6. The degree below needs the same treatment, as letter 1
            // in a key with tonic letter 4 gives -3, then 4.
            letter = (((letter + interval) % 7) + 7) % 7;
            // The key's accidental on that letter's degree.
            const int degree = ((letter - keyRow.tonicLetter) % 7 + 7) % 7;
            code = keyRow.degreeAcc[degree];
            // F flat is turned into E, and E sharp into F in the branch below, so these two
            // letters end up on their plain white keys.
            if (letter == 3 && code == 2)
            {
                letter = 2;
                code = 0;
            }
            else if (letter == 2 && code == 1)
            {
                letter = 3;
                code = 0;
            }
        }
        else
        {
            CChord::TransposeStep (letter, code, interval, key);
        }
        const auto cell = LetterToSpelling (letter, AccidentalCodeToAlter (code));
        pc = (uint8_t) cell.pitchClass;
        column = (uint8_t) cell.column;
    }
    // Called after both passes so that the library is searched with the finished root and bass
    // together.
    SetChord (root, bass);
}

// Respells root and bass from one key to the other and looks up a diagram for the result; a flag
// of 0 leaves the chord untouched.
void CGuitarFrame::OnClefChange (int fromKey, int toKey, int flag)
{
    if (flag == 0)
        return;
    for (int pass = 0; pass < 2; ++pass)
    {
        uint8_t& pc = pass == 0 ? root : bass;
        uint8_t& column = pass == 0 ? enharmonic : bassEnharmonic;
        auto la = SpellingToLetter (pc, column);
        int letter = la.letter;
        int code = AlterToAccidentalCode (la.alter);
        TransposeRootToKey (letter, code, fromKey, toKey);
        const auto cell = LetterToSpelling (letter, AccidentalCodeToAlter (code));
        pc = (uint8_t) cell.pitchClass;
        column = (uint8_t) cell.column;
    }
    SetChord (root, bass);
}

// Takes the part-view offsets from another guitar frame. A null source or an item of another type
// clears them, while the frame itself as source leaves them as they are. The type test has to
// precede the static_cast.
void CGuitarFrame::CopyPartOffsets (const CBarItem* source)
{
    if (source == this)
        return;
    if (source != nullptr && source->GetType() == kType)
        std::memcpy (childOffset, static_cast<const CGuitarFrame*> (source)->childOffset, sizeof (childOffset));
    else
        std::memset (childOffset, 0, sizeof (childOffset));
}

// The copy runs from the partner into this frame. Unlike CopyPartOffsets, passing the frame itself
// clears the offsets.
void CGuitarFrame::SyncPartner (CBarItem& partner)
{
    if (partner.GetType() == kType && &partner != this)
    {
        const auto& other = static_cast<const CGuitarFrame&> (partner);
        childOffset[0] = other.childOffset[0];
        childOffset[1] = other.childOffset[1];
    }
    else
        childOffset[0] = childOffset[1] = 0;
}

// Gives the frame a new root and bass while type and tuning stay the same. Among the matching
// library frames it prefers one whose start fret is near the present one, so the hand stays in
// about the same place. Start fret, grid and text are replaced together, since they describe one
// fingering.
void CGuitarFrame::SetChord (int newRoot, int newBass)
{
    auto& lib = GuitarLib();
    const auto candidates = lib.MatchingIndices (newRoot, newBass, type, tuning);
    const int n = (int) candidates.size();
    int chosen = -1;
    if (n > 0)
    {
        int best = 1 << 30;
        for (int i = 0; i < n; ++i)
        {
            const auto& f = lib.frames[(size_t) candidates[(size_t) i]];
            const int distance = std::abs ((int) f.startFret - (int) startFret);
            // Only frames up to 3 frets away qualify. On a tie, a later frame with a different,
            // nonzero start fret replaces the earlier one: from fret 5, candidates at 3 and then 7
            // are both 2 away, and the one at 7 is taken.
            if (distance < 4 && distance < best)
            {
                best = distance;
                chosen = i;
            }
            else if (chosen >= 0 && distance == best && f.startFret != 0 &&
                     f.startFret != lib.frames[(size_t) candidates[(size_t) chosen]].startFret)
                chosen = i;
        }
        if (chosen < 0)
        {
            const auto current = lib.MatchingIndices (root, bass, type, tuning);
            int index = -1;
            for (size_t i = 0; i < current.size(); ++i)
                if (SameGrid (lib.frames[(size_t) current[i]]))
                {
                    index = (int) i;
                    break;
                }
            // The index comes from another list, so it counts only if it also fits the candidates.
            // With place 3 found but only 2 candidates, the first candidate is used, as it is when
            // nothing was found.
            chosen = (index > 0 && index < n) ? index : 0;
        }
        const CGuitarFrame& f = lib.frames[(size_t) candidates[(size_t) chosen]];
        root = f.root;
        bass = f.bass;
        numStrings = f.numStrings;
        numFrets = f.numFrets;
        startFret = f.startFret;
        uniqueID = f.uniqueID;
        std::memcpy (barre, f.barre, sizeof (barre));
        std::memcpy (fretPos, f.fretPos, sizeof (fretPos));
        std::memcpy (text, f.text, sizeof (text));
        return;
    }
    // No library frame: keep the old name's suffix on the new root and bass, with an empty
    // diagram.
    juce::String old = GetText();
    // Cuts off the old bass but keeps the slash, so that the new bass name can simply be appended.
    // A name without a slash gets no bass.
    const int slash = old.indexOfChar ('/');
    if (slash >= 0)
        old = old.substring (0, slash + 1);
    // Skips the root letter and one accidental after it. The text C#m7/G# has by now become C#m7/,
    // skip is 2, and m7/ is what remains between the new root and bass names.
    int skip = old.isEmpty() ? 0 : 1;
    if (skip < old.length() && (old[skip] == '#' || old[skip] == 'b'))
        ++skip;
    juce::String name = GetChordRootName (newRoot, false) + old.substring (skip);
    if (slash >= 0)
        name << GetChordRootName (newBass, false);
    // Brings negative or large values into 0 to 11; -1 becomes 11 and 14 becomes 2.
    root = (uint8_t) (((newRoot % 12) + 12) % 12);
    bass = (uint8_t) (((newBass % 12) + 12) % 12);
    SetText (name);
    startFret = 0;
    std::memset (barre, 0, sizeof (barre));
    std::memset (fretPos, 0, sizeof (fretPos));
    std::memset (fingerPos, 0, sizeof (fingerPos));
}

// Fills out with the sounding pitches and returns how many there are. The capo raises each by one
// semitone per fret, and out must have room for everything GetFramePitches writes.
int CGuitarFrame::GetPitches (int* out) const
{
    const int n = GuitarLib().GetFramePitches (*this, out);
    for (int i = 0; i < n; ++i)
        out[i] += capo;
    return n;
}

// Copies what makes up the chord and its diagram. Offsets, row, capo, spelling columns and
// playback values stay those of this frame, so it keeps its place on the page.
void CGuitarFrame::CopyChordFrom (const CGuitarFrame& o)
{
    root = o.root;
    type = o.type;
    bass = o.bass;
    tuning = o.tuning;
    numStrings = o.numStrings;
    numFrets = o.numFrets;
    startFret = o.startFret;
    bassBelow = o.bassBelow;
    std::memcpy (barre, o.barre, sizeof (barre));
    std::memcpy (fretPos, o.fretPos, sizeof (fretPos));
    alwaysShow = o.alwaysShow;
    frameOnly = o.frameOnly;
    std::memcpy (text, o.text, sizeof (text));
    std::memcpy (fingerPos, o.fingerPos, sizeof (fingerPos));
    uniqueID = o.uniqueID;
}

// Compares 40 consecutive bytes starting at root, so adding, removing or reordering fields in that
// stretch changes what counts as the same chord.
bool CGuitarFrame::SameChord (const CGuitarFrame& o) const
{
    return std::memcmp (&root, &o.root, 40) == 0;
}

// Like SameChord this depends on the field layout, here for the 32 bytes that begin at barre.
// SetChord uses it to find the present diagram in the library.
bool CGuitarFrame::SameGrid (const CGuitarFrame& o) const
{
    return std::memcmp (barre, o.barre, 32) == 0;
}

bool CGuitarFrame::ShowsDiagram (const CItemContext& ctx) const
{
    return alwaysShow != 0 || ctx.GetChordSettings().showDiagrams;
}

// A scalePct of 0 means 100, and large chords add a quarter. The base spacing is 5, and adding 49
// before dividing rounds an exact half down: 125 percent gives 674 / 100 = 6, and 50 percent gives
// 299 / 100 = 2.
int CGuitarFrame::GridSpacing (const CItemContext& ctx) const
{
    int s = scalePct == 0 ? 100 : scalePct;
    if (ctx.GetChordSettings().largeChords)
        s = s * 5 / 4;
    return s == 100 ? 5 : (s * 5 + 49) / 100;
}

// Stored offset plus whichever shift applies to the view: the part offsets in a part, or the
// pending sideways move while the frame is being dragged.
TPoint CGuitarFrame::GetDisplayOffset (const CItemContext& ctx) const
{
    const auto& services = ctx;
    TPoint p (hOffset, vOffset);
    if (services.IsShowingPart())
        p += TPoint (childOffset[0], childOffset[1]);
    else if (ItemDrag().Drags (this))
        p.x += ItemDrag().dx;
    return p;
}

TPoint CGuitarFrame::GetAnchor (const CItemContext& ctx) const
{
    const auto& services = ctx;
    TPoint anchor;
    if (HasReference())
    {
        // With a reference, the frame is placed from the corner of the chord frame area. The two
        // enlargements multiply: a vOffset of 720 becomes 900 with one and 1125 with both, while
        // hOffset is not scaled.
        double v = vOffset;
        if (services.GetChordSettings().chordFontChoice == 1)
            v *= 1.25;
        if (services.GetChordSettings().largeChords)
            v *= 1.25;
        anchor = {services.GetChordFrameArea().getX() + hOffset, services.GetChordFrameArea().getY() + (int) v};
    }
    else
    {
        // Without a reference the frame follows its slot, so it moves along when the bar is laid
        // out differently.
        anchor.x = services.SlotToX (slot) + services.ToUnits (hOffset);
        // vOffset: hundredths of a space from the chord row, as the other passes move it.
        anchor.y = services.OffsetToY (services.GetChordRow (row % 3) + vOffset);
    }
    if (services.IsShowingPart())
        anchor += TPoint (childOffset[0], childOffset[1]);
    else if (ItemDrag().Drags (this))
        anchor.x += ItemDrag().dx;
    return anchor;
}

// Measures the diagram and the name into one rectangle whose lower edge is the anchor. The size
// calculation repeats the scale rules of GridSpacing and has to change with them.
void CGuitarFrame::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& services = ctx;
    const int g = GridSpacing (ctx);
    int s = scalePct == 0 ? 100 : scalePct;
    if (services.GetChordSettings().largeChords)
        s = s * 5 / 4;
    const int size = services.GetChordSettings().chordFontSize;
    // At 125 percent a font size of 12 gives (12 * 124 + 49) / 100 = 15; at exactly 100 percent
    // the size is used unchanged.
    const int h = s == 100 ? size : (size * (s - 1) + 49) / 100;
    const TPoint anchor = GetAnchor (ctx);
    int top, width;
    if (ShowsDiagram (ctx))
    {
        // The diagram stands above the anchor, with one spacing more than it has frets. For
        // spacing 5, 4 frets and 6 strings the top is 2 + 25 = 27 above the anchor and the width
        // is 25.
        top = anchor.y - g / 2 - g * (numFrets + 1);
        width = g * std::max (0, numStrings - 1);
    }
    else
    {
        top = anchor.y - (7 * h + 3) / 8;
        width = 0;
    }
    const bool nameDrawn = frameOnly == 0;
    if (nameDrawn)
    {
        juce::String name = GetText();
        // With the bass set below, only the part before the slash counts towards the width.
        if (bassBelow != 0 && name.containsChar ('/'))
            name = name.upToFirstOccurrenceOf ("/", false, false);
        // The width is summed in the font set here, and the push and pop around it give the artist
        // its former font back.
        auto& artist = CurrentArtist();
        artist.PushFont();
        artist.SetFont (FindFontFamily (services.GetChordSettings().chordFontName, true), (float) h,
                        services.GetChordSettings().chordFontStyle);
        int nameWidth = 0;
        for (auto c : name)
            nameWidth += artist.GetCharWidth (c);
        artist.PopFont();
        width = std::max (width, nameWidth);
    }
    // Centres the box on the anchor with a small shift to the right, larger when a name is drawn.
    // Width 25 and spacing 5 put the left edge at 1 - 12 + 2, which is 9 to the left of the
    // anchor.
    int left = anchor.x + g / 5 - width / 2 + (nameDrawn ? g / 2 : 0);
    if (bassBelow != 0)
        top -= h;
    out = TRect (left, top, width, std::max (0, anchor.y - top));
}

void CGuitarFrame::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& services = ctx;
    TPoint anchor = GetAnchor (ctx);
    artist.SaveGraphicsState();
    if (IsSelected() && !Render().printing)
        artist.SetColour (ctx.GetDrawing().selectionColour);
    DrawChordSymbol (artist, *this, anchor, scalePct, services.GetSpaceSize(), frameOnly == 0, ctx);
    // In a part view, a moved frame gets a line back to where it would stand without its part
    // offset. GetAnchor has already added that offset, so it is subtracted to find the start; the
    // line is left out when printing.
    if (services.IsShowingPart() && (childOffset[0] != 0 || childOffset[1] != 0) && !Render().printing)
    {
        const TPoint base = anchor - TPoint (childOffset[0], childOffset[1]);
        artist.DrawStyledLine ((float) base.x, (float) base.y, (float) anchor.x, (float) anchor.y, 2,
                               (float) ((services.GetSpaceSize() * 16 + 49) / 100));
    }
    artist.RestoreGraphicsState();
}

void CGuitarFrame::BeginDrag (TDragContext&)
{
    BeginOffsetDrag (*this);
}

void CGuitarFrame::Drag (TDragContext& c, const CItemContext& ctx)
{
    // A frame on its bar moves by hundredths of a space up and down; one on the page by
    // page units.
    if (HasReference() || ctx.IsShowingPart())
    {
        DragOffsets (*this, c, ctx);
        return;
    }
    // The sideways move only adds up here and reaches the frame in DropAt, while the vertical move
    // goes straight into vOffset.
    ItemDrag().dx += c.dx;
    // The lower limit of 1 avoids a division by zero. With a space of 8, a move of 2 adds 200 / 8
    // = 25, and the clamp keeps the sum within the 16-bit field.
    const int space = std::max (1, ctx.GetSpaceSize());
    vOffset = (int16_t) std::clamp (vOffset + c.dy * 100 / space, -32768, 32767);
}

// Ends the drag by storing the collected sideways move: in hOffset for a frame with a reference or
// in a part view, otherwise through the base class, which receives the whole distance in c.dx.
void CGuitarFrame::DropAt (TDragContext& c, const CItemContext& ctx)
{
    const auto& services = ctx;
    if (HasReference())
    {
        int h = hOffset + ItemDrag().dx;
        int v = vOffset;
        if (!services.HasFreeFramePlacement())
        {
            // Without free placement, h goes to the middle of its 600-wide column and v to the
            // nearest multiple of 720: h from 0 to 599 gives 300, -1 gives -300, and v of 400
            // gives 720. Floor on a double makes negative values round down too.
            h = (int) std::floor ((h + 600) / 600.0) * 600 - 300;
            v = (int) std::floor ((v + 360) / 720.0) * 720;
        }
        hOffset = (int16_t) h;
        vOffset = (int16_t) v;
    }
    else if (services.IsShowingPart())
        hOffset = (int16_t) (hOffset + ItemDrag().dx);
    else
    {
        c.dx = ItemDrag().dx;
        CBarItem::DropAt (c, ctx);
    }
    // Cleared only after every branch has used dx, so that no leftover shift is carried into the
    // next drag.
    ItemDrag().item = nullptr;
    ItemDrag().dx = 0;
}

// Estimates the width from the number of characters, without measuring a font: 50 for each and 100
// more for a black-key root. Sizes from 13 up widen it by a twentieth per step above 12, so 4
// characters on a black key at size 14 give 300 * 1.1 = 330.
int CGuitarFrame::EstimateNameWidth (const CItemContext& ctx)
{
    const auto& services = ctx;
    const int chars = GetText().length();
    double width = chars * 50 + (IsBlackKey (root) ? 100 : 0);
    const int size = services.GetChordSettings().chordFontSize;
    if (size >= 13)
        width *= 1.0 + (size - 12) / 20.0;
    // Added after the font scaling, so the room for a separate bass is 100 at every size.
    if (root != bass && services.GetChordSettings().displayStyle != 0)
        width += 100;
    return (int) width;
}
} // namespace kantorel
