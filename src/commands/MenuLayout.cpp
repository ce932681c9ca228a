/*
 * Holds the menu bar as flat lists of entries and turns one list at a time into a juce::PopupMenu.
 * BuildMenu looks the list up by index and hands it to a TBuilder, which walks it with a single
 * cursor and calls itself at a sub-menu's start until it meets that sub-menu's end entry. The
 * lists are made once, at first use, and then stay constant; what varies between openings comes
 * from the command manager and the TMenuContext. A start entry without its end would swallow the
 * entries after it, and an extra end would cut the menu short.
 */
#include "commands/MenuLayout.h"

#include "util/CommandIds.h"

namespace kantorel
{
namespace
{
using E = TMenuEntry;

// needsScore is read for sub-menus only, so the greying of a single command comes from the command
// manager and not from its entry here.
constexpr E I (int id)
{
    return {E::kItem, id, nullptr, false};
}
constexpr E Sep()
{
    return {E::kSeparator};
}
// Stores the pointer and not the text, so name must outlive the static table, as the string
// literals below do. The entry only opens the sub-menu: an End() has to follow its last item.
constexpr E Sub (const char* name, bool needsScore)
{
    return {E::kSubMenu, 0, name, needsScore};
}
constexpr E End()
{
    return {E::kEnd};
}

// Appends one item for each id from first to last, both included: Range ({}, 5, 7) gives items 5,
// 6 and 7, and first > last adds nothing. The ids between the two must be consecutive and in menu
// order, so a new id put between them shows up in the menu too.
std::vector<E> Range (std::vector<E> entries, int first, int last)
{
    for (int id = first; id <= last; ++id)
        entries.push_back (I (id));
    return entries;
}

// Lets a menu mix written-out entries with ranges. The parts become one flat list, so a sub-menu
// may open in one part and close in a later one: "Add Interval" opens at the end of the first
// Notes part and its End() starts the fifth.
std::vector<E> Join (std::initializer_list<std::vector<E>> parts)
{
    std::vector<E> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// The position in the outer vector is the menu index that MenuLayout takes, so a list put in the
// middle renumbers those after it. The table is a function-local static, which keeps the
// references handed out valid between calls.
const std::vector<std::vector<E>>& Layouts()
{
    // Nesting is not visible in the indentation, so count the ends: in Edit, "Pedal Marks" sits in
    // "By Filter", which sits in "Select", and the three End() entries close them in that order.
    // The inner two pass false because a greyed "Select" cannot be opened to reach them.
    static const std::vector<std::vector<E>> menus = {
        // File
        {I (cmd::New),
         I (cmd::Open),
         {E::kRecentFiles},
         {E::kScoreLimit},
         Sep(),
         I (cmd::Close),
         I (cmd::Save),
         I (cmd::SaveAs),
         I (cmd::ExtractParts),
         I (cmd::Revert),
         Sep(),
         I (cmd::Import),
         Sub ("Export", false),
         I (cmd::ExportMidi),
         I (cmd::ExportXml),
         End(),
         Sep(),
         I (cmd::LoadImage),
         I (cmd::SaveImage),
         Sep(),
         I (cmd::Print),
         Sep(),
         I (cmd::Quit)},
        // Edit
        {I (cmd::Undo),
         I (cmd::Redo),
         I (cmd::RepeatLast),
         Sep(),
         I (cmd::Cut),
         I (cmd::Copy),
         I (cmd::Paste),
         I (cmd::Clear),
         I (cmd::Merge),
         I (cmd::PasteSpecial),
         I (cmd::PasteAsCue),
         Sep(),
         Sub ("Select", true),
         I (cmd::SelectAll),
         I (cmd::SelectCurrentTrack),
         Sub ("By Filter", false),
         I (cmd::NoteFilter),
         I (cmd::DataFilter),
         Sep(),
         I (cmd::SelectNotes),
         I (cmd::SelectRests),
         I (cmd::SelectChords),
         I (cmd::SelectSlurs),
         I (cmd::SelectTies),
         I (cmd::SelectLyrics),
         I (cmd::SelectDynamics),
         I (cmd::SelectExpressions),
         I (cmd::SelectHairpins),
         I (cmd::SelectGraphics),
         Sub ("Pedal Marks", false),
         I (cmd::SelectAllPedals),
         I (cmd::SelectPedalOn),
         I (cmd::SelectPedalOff),
         End(),
         I (cmd::SelectTuplets),
         I (cmd::SelectSymbols),
         End(),
         I (cmd::SelectNone),
         End(),
         I (cmd::FindItem),
         I (cmd::FindNext),
         Sep(),
         I (cmd::MakeVisible),
         I (cmd::MakeInvisible),
         I (cmd::SetColor),
         I (cmd::ScaleItems),
         Sep(),
         I (cmd::EnablePlayback),
         I (cmd::DisablePlayback),
         I (cmd::SetPlaybackTime),
         Sep(),
         I (cmd::ModifyController),
         I (cmd::EditMidiData)},
        // Score
        {I (cmd::InsertPage), I (cmd::InsertBlankPage), I (cmd::DeletePage), Sep(), I (cmd::IncreaseSystemsOnPage),
         I (cmd::DecreaseSystemsOnPage), I (cmd::HideShowStaves), Sep(), I (cmd::RespaceStaves), I (cmd::RecalcLayout),
         Sep(), I (cmd::LoadScoreStyle), I (cmd::SaveScoreStyle)},
        // Tracks
        {I (cmd::InsertTrack), I (cmd::DeleteTrack), I (cmd::RemapPlayback), I (cmd::ExplodeTrack),
         I (cmd::InsertInstrumentChange)},
        // Measures
        {I (cmd::InsertMeasure),
         I (cmd::DeleteMeasure),
         I (cmd::IncreaseMeasuresOnSystem),
         I (cmd::DecreaseMeasuresOnSystem),
         Sub ("Breaks", true),
         I (cmd::CombineWithNextSystem),
         I (cmd::SplitSystemAfterMeasure),
         Sep(),
         I (cmd::MakeIntoASystem),
         I (cmd::SystemBreakAfterMeasure),
         I (cmd::PageBreakAfterMeasure),
         Sep(),
         I (cmd::Lock),
         I (cmd::Unlock),
         End(),
         Sep(),
         I (cmd::SetKeySignature),
         I (cmd::SetTimeSignature),
         I (cmd::SetTempo),
         I (cmd::SetNavigationMarker),
         I (cmd::SetMeasureNumbers),
         I (cmd::RemoveOssiaAboveStaff),
         I (cmd::RemoveOssiaBelowStaff),
         Sep(),
         I (cmd::Rebar),
         I (cmd::MultiRests),
         I (cmd::FillInRests),
         I (cmd::Justify)},
        // Notes
        Join ({{Sub ("Transpose", true), I (cmd::Transpose), I (cmd::UpAnOctave), I (cmd::DownAnOctave), End(),
                I (cmd::ModifyNotes), I (cmd::Humanize), I (cmd::QuantizeNotes), Sep(), I (cmd::RedoPitches),
                I (cmd::ComposerTools), Sep(), Sub ("Add Interval", true)},
               Range ({}, cmd::NinthAbove, cmd::SecondAbove),
               {Sep()},
               Range ({}, cmd::SecondBelow, cmd::NinthBelow),
               {End(), Sub ("Delete", true), I (cmd::DeleteArticulations), I (cmd::DeleteBeams),
                I (cmd::DeleteDuplicateNotes), End(), Sep(), Sub ("Beam", true), I (cmd::BeamOnMeter),
                I (cmd::BeamManually), I (cmd::BreakBeamInMiddle), I (cmd::HideTuplet), Sep()},
               Range ({}, cmd::Tremolo8ths, cmd::Tremolo64ths),
               {End(),
                Sub ("Group", true),
                I (cmd::Tie),
                I (cmd::Slur),
                I (cmd::Ottava),
                I (cmd::Glissando),
                I (cmd::GlissandoWavy),
                Sep(),
                I (cmd::Tuplet),
                I (cmd::Triplet),
                I (cmd::Quintuplet),
                I (cmd::Septuplet),
                End(),
                Sub ("Flip", true),
                I (cmd::FlipDirection),
                I (cmd::Enharmonic),
                I (cmd::SharpsToFlats),
                I (cmd::FlatsToSharps),
                I (cmd::FlipArticulations),
                End(),
                Sub ("Stem", true),
                I (cmd::StemUp),
                I (cmd::StemDown),
                I (cmd::HideStem),
                I (cmd::ShowStem),
                I (cmd::StemHeight),
                End(),
                Sep(),
                I (cmd::DisplayOnPreviousStaff),
                I (cmd::DisplayOnNextStaff),
                I (cmd::MoveToPreviousStaff),
                I (cmd::MoveToNextStaff),
                Sub ("Notate As", true),
                I (cmd::NotateArpeggio),
                I (cmd::NotateReducedRests),
                I (cmd::NotateSwingEighths),
                I (cmd::NotateTrill),
                I (cmd::NotateTriplet),
                I (cmd::NotateTurn),
                I (cmd::NotateCueNotes),
                I (cmd::NotateGraceNotes),
                I (cmd::NotateAppoggiaturas),
                Sep(),
                I (cmd::NotateSingleNote),
                I (cmd::NotateTwoTiedNotes),
                End(),
                Sep(),
                I (cmd::Transcribe),
                I (cmd::NotesToRaw),
                I (cmd::NotesToTablature),
                I (cmd::SetGuitarFrameCapo),
                Sep(),
                Sub ("Set To Voice", true)},
               Range ({}, cmd::FirstSetVoice, cmd::LastSetVoice),
               {End(), Sub ("Set Playback Voice", true)},
               Range ({}, cmd::DefaultPlaybackVoice, cmd::LastPlaybackVoice),
               {End()}}),
        // Options
        Join ({{Sub ("Auto", true)},
               Range ({}, cmd::AutoBeam, cmd::AutoFillHairpins),
               {End(),
                Sub ("Show", true),
                I (cmd::ShowBeatChart),
                I (cmd::ShowHandles),
                I (cmd::ShowMargin),
                I (cmd::ShowRulers),
                I (cmd::ShowGrid),
                I (cmd::ShowInvisibleSymbols),
                I (cmd::ShowSymbolsInColor),
                I (cmd::ShowTrackVoiceNames),
                I (cmd::ShowSecondaryTrackNames),
                Sep(),
                I (cmd::ShowIncorrectRhythms),
                I (cmd::ShowRangeErrors),
                End(),
                Sub ("MIDI", true),
                I (cmd::KeyboardThru),
                I (cmd::SendLocalOn),
                I (cmd::SendLocalOff),
                I (cmd::SendAllNotesOff),
                End(),
                I (cmd::HoldNoteValues),
                Sep(),
                Sub ("Metronome", true),
                I (cmd::ClickInRecord),
                I (cmd::ClickInPlay),
                I (cmd::ClickInCountOff),
                End(),
                Sub ("Play", true),
                I (cmd::PlayAsRecorded),
                I (cmd::PlayInSwing),
                I (cmd::PlayAsWritten),
                Sep(),
                I (cmd::PlayRepeats),
                End(),
                Sep(),
                I (cmd::EditKeyCommands),
                I (cmd::SaveToolPanelState),
                I (cmd::Preferences)}}),
        // Audio/MIDI
        {I (cmd::AudioSettings), I (cmd::MidiSettings), I (cmd::PluginManager), I (cmd::ExportToFile)},
        // Windows
        {I (cmd::ToolPanel),
         I (cmd::InspectorPanel),
         I (cmd::PartsView),
         I (cmd::LibraryView),
         I (cmd::DataView),
         I (cmd::LinearViewWindow),
         I (cmd::MixerView),
         I (cmd::KeyboardWindow),
         I (cmd::VideoWindow),
         Sep(),
         {E::kDocuments}},
        // Help
        {I (cmd::About), I (cmd::QuickHelp)},
    };
    return menus;
}

// The framework drops a separator that comes first or follows another; a menu whose last
// item is a separator keeps it, so a trailing one is not added here.
struct TBuilder
{
    // The menu items made by addCommandItem keep this pointer, so the manager must outlive the
    // menu and not only the builder.
    juce::ApplicationCommandManager* commands;
    // This and entries are references: the builder may not outlive what it was given, which holds
    // as it lives only inside BuildMenu.
    const TMenuContext& context;
    const std::vector<E>& entries;
    // Shared by the nested Build calls. An inner call leaves it just past its end entry, which is
    // where the outer call has to go on.
    size_t at = 0;

    // Builds one level. For the entries Sub A, item 1, End, item 2, the outer call reads entry 0,
    // the inner call takes 1 and 2 and returns, and the outer call goes on at 3, so item 2 lands
    // beside A and not in it.
    juce::PopupMenu Build()
    {
        juce::PopupMenu menu;
        // Local to the level, so a separator waiting in the outer menu cannot slip into a sub-menu
        // that is built in the meantime.
        bool separatorPending = false;
        // Every entry that lands directly in this menu goes through here, so a waiting separator
        // is written just before the next real item or not at all.
        auto add = [&] (auto&& addEntry)
        {
            if (separatorPending && menu.getNumItems() > 0)
                menu.addSeparator();
            // Cleared even when the separator was dropped for being first; otherwise it would turn
            // up after the first item.
            separatorPending = false;
            addEntry();
        };
        while (at < entries.size())
        {
            // The cursor moves on before the switch: if it still stood on a kSubMenu entry, the
            // nested Build would read that entry again and recurse without end.
            const auto& e = entries[at++];
            switch (e.kind)
            {
                case E::kItem:
                    // addCommandItem adds nothing for an id that is not registered with the
                    // manager, so an item shows only once its command is registered.
                    add ([&] { menu.addCommandItem (commands, e.id); });
                    break;
                case E::kSeparator:
                    // Only noted. In Windows, with no document open, nothing follows the separator
                    // and it never appears; with two documents it is written once, before the
                    // first.
                    separatorPending = true;
                    break;
                case E::kSubMenu:
                {
                    // Built even when it will be greyed, since this walk is also what takes the
                    // cursor past the sub-menu's entries.
                    auto sub = Build();
                    add ([&] { menu.addSubMenu (e.name, sub, !e.needsScore || context.scoreShown); });
                    break;
                }
                case E::kEnd:
                    return menu;
                case E::kRecentFiles:
                    if (context.recentCount > 0)
                    {
                        juce::PopupMenu recent;
                        // Both bounds matter: the count stops at the files there are, the id range
                        // keeps a longer list from running into other commands' ids. With room for
                        // four ids and six files, four items appear.
                        for (int i = 0; cmd::FirstRecent + i <= cmd::LastRecent && i < context.recentCount; ++i)
                            recent.addCommandItem (commands, cmd::FirstRecent + i);
                        add ([&] { menu.addSubMenu ("Recent Scores", recent, true); });
                    }
                    break;
                case E::kScoreLimit:
                    // With the limit at 4, three open documents add nothing and four add the line.
                    // Its id is -1 because a menu result of 0 means that nothing was chosen; being
                    // disabled, the line cannot be picked anyway.
                    if (context.documentCount >= kMaxOpenScores)
                        add ([&] { menu.addItem (juce::PopupMenu::Item (ScoreLimitText()).setID (-1).setEnabled (false)); });
                    break;
                case E::kDocuments:
                    // Cut off by the id range as the recent files are; each item goes through add,
                    // so the waiting separator precedes the first one only.
                    for (int i = 0; cmd::FirstDocument + i <= cmd::LastDocument && i < context.documentCount; ++i)
                        add ([&] { menu.addCommandItem (commands, cmd::FirstDocument + i); });
                    break;
            }
        }
        // Reached when the list runs out, the normal end of the outermost level. A separator still
        // waiting is dropped with the local flag.
        return menu;
    }
};
} // namespace

juce::String ScoreLimitText()
{
    return "At most " + juce::String (kMaxOpenScores) + " scores are open at once: close one to open another";
}

const std::vector<TMenuEntry>& MenuLayout (int index)
{
    // Static so that the reference returned for a bad index stays valid after the call.
    static const std::vector<E> none;
    const auto& all = Layouts();
    // Indices such as -1 or 10 give the empty list, from which BuildMenu makes an empty menu. The
    // sign is tested before the cast, which would turn a negative index into a huge one.
    return index >= 0 && index < (int) all.size() ? all[(size_t) index] : none;
}

juce::PopupMenu BuildMenu (int index, juce::ApplicationCommandManager* commands, const TMenuContext& context)
{
    TBuilder builder{commands, context, MenuLayout (index)};
    return builder.Build();
}
} // namespace kantorel
