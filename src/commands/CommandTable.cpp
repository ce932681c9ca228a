/*
 * Holds the command table of a score editor: the menu a command id belongs to, its text, its
 * shortcut, and the task or slot it maps to. A row covers one id or a run of ids, and FindCommand
 * does a binary search on the first id, so kRows must stay in ascending order without overlapping
 * runs. AllCommandIds gives the framework's listing in its own order, built from kOrder.
 * FillCommandInfo answers for one id: it picks the text, applies the enable and tick rules to the
 * caller's TCommandState, then adds the shortcuts. That state is only read here, and no command is
 * run.
 */
#include "commands/CommandTable.h"

#include "commands/Dispatcher.h"
#include "commands/MenuLayout.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
using M = TMenu;
using P = TPerform;
using D = TDispatch;
using T = TTask;
using S = TSlot;
using C = TTaskCmd;
using A = TTaskParam;

// Stands in a row's description field when the description is the row's own name. It is a null
// pointer, so FillCommandInfo finds no description and falls back to the name: PageView ends up
// with "Page View" for both. An empty string does not do the same. SelectNotes has "" in that
// field, which is not null, so its description stays empty.
constexpr const char* same = nullptr;

// clang-format off
const std::vector<TCommandRow> kRows = {
    {cmd::FirstNoteValue, cmd::LastNoteValue, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::NoteValue, S::None, "Change Note Value"},
    {cmd::FirstAccidental, cmd::LastAccidental, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::Accidental, S::None, "Change Accidental"},
    {cmd::FirstNoteDot, cmd::LastNoteDot, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::NoteDot, S::None, "Change Note Dot"},
    {cmd::AddParentheses, cmd::AddParentheses, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::Parentheses, S::None, "Add Parentheses"},
    {cmd::ConvertToRest, cmd::ConvertToRest, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::ConvertToRest, S::None, "Convert to Rest"},
    {cmd::FirstPedal, cmd::LastPedal, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::AddPedal, S::None, "Add Pedal"},
    {cmd::DrumMark, cmd::DrumMark, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::Drum, S::None, "Add Drum Mark", C::kCmdId, A::kParamZero},
    {cmd::FirstDrumMark, cmd::LastDrumMark, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::Drum, S::None, "Add Drum Mark", C::kCmdId, A::kParamZero},
    {cmd::FirstPen, cmd::LastPen, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::Pen, S::None, "Pen Task"},
    {cmd::AddMark, cmd::AddMark, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::AddMark, S::None, "Add Mark", C::kCmdId, A::kParamSubtype},
    {cmd::SetNoteHead, cmd::SetNoteHead, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::NoteHead, S::None, "Set Note Head", C::kCmdId, A::kParamSubtype},
    {cmd::ShowTransposed, cmd::ShowTransposed, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::FlipTranspose, S::None, "Show Tracks Transposed", C::kCmdSubtypeLess16, A::kParamZero},
    {cmd::FirstDrumExpression, cmd::LastDrumExpression, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::AddDrumExpr, S::None, "Add Expression"},
    {cmd::ChangeDrumPitch, cmd::ChangeDrumPitch, M::kNone, P::kNone, D::kPaletteBlock, nullptr, nullptr, nullptr, T::ChangeDrumPitch, S::None, "Change Note Pitch"},
    {cmd::ResolveSoloMute, cmd::ResolveSoloMute, M::kNone, P::kNone, D::kHandler, nullptr, nullptr, nullptr, T::None, S::ResolveSoloAndMute, nullptr},
    {cmd::New, cmd::New, M::kFile, P::kOwn, D::kNew, "New", "Create a new score", "Ctrl+N", T::None, S::None, nullptr},
    {cmd::Open, cmd::Open, M::kFile, P::kOwn, D::kNone, "Open...", "Open an existing score", "Ctrl+O", T::None, S::None, nullptr},
    {cmd::Close, cmd::Close, M::kFile, P::kOwn, D::kNone, "Close", "Closes the current score", "Ctrl+W", T::None, S::None, nullptr},
    {cmd::Save, cmd::Save, M::kFile, P::kOwn, D::kNone, "Save", "Saves the current score", "Ctrl+S", T::None, S::None, nullptr},
    {cmd::SaveAs, cmd::SaveAs, M::kFile, P::kOwn, D::kNone, "Save As...", "Saves the current score with new name", nullptr, T::None, S::None, nullptr},
    {cmd::Revert, cmd::Revert, M::kFile, P::kOwn, D::kNone, "Revert", "Revert to the previous score", nullptr, T::None, S::None, nullptr},
    {cmd::ExtractParts, cmd::ExtractParts, M::kFile, P::kOwn, D::kNone, "Extract Parts...", "Extracts the parts to disk", nullptr, T::None, S::ExtractParts, nullptr},
    {cmd::Import, cmd::Import, M::kFile, P::kOwn, D::kNone, "Import...", "Import file", nullptr, T::None, S::Import, nullptr},
    {cmd::ExportMidi, cmd::ExportMidi, M::kFile, P::kOwn, D::kNone, "As MIDI file...", "As MIDI file", nullptr, T::None, S::ExportMidiFile, nullptr},
    {cmd::ExportXml, cmd::ExportXml, M::kFile, P::kOwn, D::kNone, "As MusicXML file...", "As MusicXML file", nullptr, T::None, S::ExportMusicXmlFile, nullptr},
    {cmd::LoadImage, cmd::LoadImage, M::kFile, P::kOwn, D::kNone, "Load Image", "Loads an image into score", nullptr, T::None, S::PlaceImage, nullptr},
    {cmd::SaveImage, cmd::SaveImage, M::kFile, P::kOwn, D::kNone, "Save as Image...", "Saves page as image", nullptr, T::None, S::SavePageImage, nullptr},
    {cmd::Print, cmd::Print, M::kFile, P::kOwn, D::kNone, "Print...", "Prints the score", "Ctrl+P", T::None, S::Print, nullptr},
    {cmd::FirstRecent, cmd::LastRecent, M::kFile, P::kOwn, D::kRecent, nullptr, nullptr, nullptr, T::None, S::None, nullptr},
    {cmd::Quit, cmd::Quit, M::kFile, P::kOwn, D::kNone, "Quit", "Quits the program", "Ctrl+Q", T::None, S::None, nullptr},
    {cmd::Undo, cmd::Undo, M::kEdit, P::kOwn, D::kNone, "Undo", "Undoes the previous action", "Ctrl+Z", T::None, S::None, nullptr},
    {cmd::Redo, cmd::Redo, M::kEdit, P::kOwn, D::kNone, "Redo", "Redoes the last action", "Ctrl+Shift+Z", T::None, S::None, nullptr},
    {cmd::Cut, cmd::Cut, M::kEdit, P::kDispatch, D::kEdit, "Cut", "Deletes selected data and places it on the clipboard", "Ctrl+X", T::Cut, S::None, "Cut Items"},
    {cmd::Copy, cmd::Copy, M::kEdit, P::kDispatch, D::kEdit, "Copy", "Copies selected data to clipboard", "Ctrl+C", T::None, S::Copy, nullptr},
    {cmd::Paste, cmd::Paste, M::kEdit, P::kDispatch, D::kEdit, "Paste", "Pastes clipboard data into score", "Ctrl+V", T::Paste, S::None, "Paste"},
    {cmd::Clear, cmd::Clear, M::kEdit, P::kDispatch, D::kEdit, "Clear", "Deletes selected data", nullptr, T::Clear, S::None, "Clear Items"},
    {cmd::QuickCopy, cmd::QuickCopy, M::kEdit, P::kDispatch, D::kEdit, "Quick Copy", "Copies selected data at current position", nullptr, T::QuickCopy, S::None, "Paste"},
    {cmd::Merge, cmd::Merge, M::kEdit, P::kDispatch, D::kEdit, "Merge", "Merges clipboard data onto score", nullptr, T::Paste, S::None, "Merge"},
    {cmd::PasteAsCue, cmd::PasteAsCue, M::kEdit, P::kDispatch, D::kEdit, "Paste as Cue", "Pastes data as cue notes", nullptr, T::Paste, S::None, "Paste as cue"},
    {cmd::PasteSpecial, cmd::PasteSpecial, M::kEdit, P::kDispatch, D::kEdit, "Paste Special...", "Pastes special data from clipboard", nullptr, T::PasteSpecial, S::None, "Paste Special"},
    {cmd::SelectAll, cmd::SelectAll, M::kEdit, P::kDispatch, D::kEdit, "All", "Selects entire score", "Ctrl+A", T::None, S::SelectAll, nullptr},
    {cmd::SelectCurrentTrack, cmd::SelectCurrentTrack, M::kEdit, P::kDispatch, D::kEdit, "Current Track", "Selects entire track", nullptr, T::None, S::SelectAll, nullptr},
    {cmd::SelectNone, cmd::SelectNone, M::kEdit, P::kDispatch, D::kEdit, "None", "", nullptr, T::None, S::SelectAll, nullptr},
    {cmd::NoteFilter, cmd::NoteFilter, M::kEdit, P::kDispatch, D::kEdit, "Note Filter...", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::DataFilter, cmd::DataFilter, M::kEdit, P::kDispatch, D::kEdit, "Data Filter...", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectNotes, cmd::SelectNotes, M::kEdit, P::kDispatch, D::kEdit, "Notes", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectRests, cmd::SelectRests, M::kEdit, P::kDispatch, D::kEdit, "Rests", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectChords, cmd::SelectChords, M::kEdit, P::kDispatch, D::kEdit, "Chords", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectSlurs, cmd::SelectSlurs, M::kEdit, P::kDispatch, D::kEdit, "Slurs", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectTies, cmd::SelectTies, M::kEdit, P::kDispatch, D::kEdit, "Ties", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectLyrics, cmd::SelectLyrics, M::kEdit, P::kDispatch, D::kEdit, "Lyrics", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectDynamics, cmd::SelectDynamics, M::kEdit, P::kDispatch, D::kEdit, "Dynamics", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectExpressions, cmd::SelectExpressions, M::kEdit, P::kDispatch, D::kEdit, "Expressions", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectHairpins, cmd::SelectHairpins, M::kEdit, P::kDispatch, D::kEdit, "Hairpins", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectGraphics, cmd::SelectGraphics, M::kEdit, P::kDispatch, D::kEdit, "Graphics", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectTuplets, cmd::SelectTuplets, M::kEdit, P::kDispatch, D::kEdit, "Tuplets", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectSymbols, cmd::SelectSymbols, M::kEdit, P::kDispatch, D::kEdit, "Symbols", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectAllPedals, cmd::SelectAllPedals, M::kEdit, P::kDispatch, D::kEdit, "All", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectPedalOn, cmd::SelectPedalOn, M::kEdit, P::kDispatch, D::kEdit, "Pedal On", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::SelectPedalOff, cmd::SelectPedalOff, M::kEdit, P::kDispatch, D::kEdit, "Pedal Off", "", nullptr, T::None, S::SelectByFilter, nullptr},
    {cmd::FindItem, cmd::FindItem, M::kEdit, P::kDispatch, D::kEdit, "Find Item...", "", nullptr, T::None, S::Find, nullptr},
    {cmd::FindNext, cmd::FindNext, M::kEdit, P::kDispatch, D::kEdit, "Find Next", "Finds next item", nullptr, T::None, S::Find, nullptr},
    {cmd::RepeatLast, cmd::RepeatLast, M::kEdit, P::kDispatch, D::kEdit, "Repeat Last Command", "Repeats last command", "Ctrl+Shift+R", T::None, S::None, nullptr},
    {cmd::MakeVisible, cmd::MakeVisible, M::kEdit, P::kDispatch, D::kEdit, "Make Visible", "Makes symbols visible", nullptr, T::Visibility, S::None, "Make Visible"},
    {cmd::MakeInvisible, cmd::MakeInvisible, M::kEdit, P::kDispatch, D::kEdit, "Make Invisible", "Makes symbols invisible", nullptr, T::Visibility, S::None, "Make Invisible"},
    {cmd::SetColor, cmd::SetColor, M::kEdit, P::kDispatch, D::kEdit, "Set Color...", "Sets symbol's color", nullptr, T::SetColor, S::None, "Set Color"},
    {cmd::ScaleItems, cmd::ScaleItems, M::kEdit, P::kDispatch, D::kEdit, "Scale", "Scales selected items", nullptr, T::ScaleItems, S::None, "Scale Items"},
    {cmd::DisablePlayback, cmd::DisablePlayback, M::kEdit, P::kDispatch, D::kEdit, "Disable Playback", "Disables symbol's playback", nullptr, T::PlaybackFlag, S::None, "Disable Playback"},
    {cmd::EnablePlayback, cmd::EnablePlayback, M::kEdit, P::kDispatch, D::kEdit, "Enable Playback", "Enables symbol's playback", nullptr, T::PlaybackFlag, S::None, "Enable Playback"},
    {cmd::SetPlaybackTime, cmd::SetPlaybackTime, M::kEdit, P::kDispatch, D::kEdit, "Set Playback Time...", "Sets symbol's playback timing", nullptr, T::PlaybackTime, S::None, "Edit Playback Time"},
    {cmd::ModifyController, cmd::ModifyController, M::kEdit, P::kDispatch, D::kEdit, "Modify Controller...", "Reassigns controller values", nullptr, T::ModifyController, S::None, "Modify Controller"},
    {cmd::EditMidiData, cmd::EditMidiData, M::kEdit, P::kDispatch, D::kEdit, "Edit MIDI Data", "Edit MIDI data on score", "Tab", T::None, S::EditMidiData, nullptr},
    {cmd::InsertPage, cmd::InsertPage, M::kScore, P::kDispatch, D::kPage, "Insert Page...", "Inserts a new page", nullptr, T::InsertPage, S::None, "Insert Page"},
    {cmd::DeletePage, cmd::DeletePage, M::kScore, P::kDispatch, D::kPage, "Delete Page", "Deletes current page", nullptr, T::DeletePage, S::None, "Delete Page"},
    {cmd::InsertBlankPage, cmd::InsertBlankPage, M::kScore, P::kDispatch, D::kPage, "Insert Blank Page...", "Inserts a blank page", nullptr, T::InsertPage, S::None, "Insert Blank Page"},
    {cmd::IncreaseSystemsOnPage, cmd::IncreaseSystemsOnPage, M::kScore, P::kDispatch, D::kPage, "Increase Systems on Page", "Increases the number of systems on current page", nullptr, T::SystemsOnPage, S::None, "Increase Systems"},
    {cmd::DecreaseSystemsOnPage, cmd::DecreaseSystemsOnPage, M::kScore, P::kDispatch, D::kPage, "Decrease Systems on Page", "Decreases the number of systems on current page", nullptr, T::SystemsOnPage, S::None, "Decrease Systems"},
    {cmd::HideShowStaves, cmd::HideShowStaves, M::kScore, P::kDispatch, D::kPage, "Hide/Show Staves...", "Hides or shows individual staves", nullptr, T::HideStaves, S::None, "Hide/Show Staves"},
    {cmd::RespaceStaves, cmd::RespaceStaves, M::kScore, P::kDispatch, D::kPage, "Re-space Staves...", "Spreads staves to fit page", nullptr, T::RespaceStaves, S::None, "Respace Staves"},
    {cmd::RecalcLayout, cmd::RecalcLayout, M::kScore, P::kDispatch, D::kPage, "Recalc Layout", "Adjusts bars and systems based on beat charts", "Ctrl+\\", T::RecalcLayout, S::None, "Recalc Layout"},
    {cmd::LoadScoreStyle, cmd::LoadScoreStyle, M::kScore, P::kDispatch, D::kPage, "Load Score Style...", "Loads a score style", nullptr, T::None, S::ScoreStyle, nullptr},
    {cmd::SaveScoreStyle, cmd::SaveScoreStyle, M::kScore, P::kDispatch, D::kPage, "Save Score Style...", "Saves a score style", nullptr, T::None, S::ScoreStyle, nullptr},
    {cmd::InsertTrack, cmd::InsertTrack, M::kTracks, P::kDispatch, D::kTrack, "Insert Track...", "Inserts a new track", nullptr, T::None, S::InsertTrack, nullptr},
    {cmd::DeleteTrack, cmd::DeleteTrack, M::kTracks, P::kDispatch, D::kTrack, "Delete Track", "Deletes the current track", nullptr, T::None, S::DeleteTrack, nullptr},
    {cmd::RemapPlayback, cmd::RemapPlayback, M::kTracks, P::kDispatch, D::kTrack, "Remap Playback...", "Opens track remap dialog", nullptr, T::RemapSounds, S::None, "Remap Track Playback", C::kCmdValue, A::kParamPass, cmd::RemapPlayback},
    {cmd::ExplodeTrack, cmd::ExplodeTrack, M::kTracks, P::kDispatch, D::kTrack, "Explode Track...", "Explodes track into multiple tracks", nullptr, T::Explode, S::None, "Explode Track", C::kCmdValue, A::kParamPass, cmd::ExplodeTrack},
    {cmd::InsertInstrumentChange, cmd::InsertInstrumentChange, M::kTracks, P::kDispatch, D::kTrack, "Insert Instrument Change...", "Inserts an instrument change", nullptr, T::InstrumentChange, S::None, "Instrument Change", C::kCmdValue, A::kParamPass, cmd::InsertInstrumentChange},
    {cmd::InsertMeasure, cmd::InsertMeasure, M::kMeasures, P::kDispatch, D::kMeasure, "Insert Measure...", "Inserts measures", "Ctrl+I", T::InsertMeasure, S::None, "Insert Measure(s)"},
    {cmd::InsertMeasureBefore, cmd::InsertMeasureBefore, M::kMeasures, P::kDispatch, D::kMeasure, "Insert Measure Before", "Insert measure before", nullptr, T::InsertMeasure, S::None, "Insert Measure(s)"},
    {cmd::InsertMeasureAfterwards, cmd::InsertMeasureAfterwards, M::kMeasures, P::kDispatch, D::kMeasure, "Insert Measure Afterwards", "Inserts measure afterwards", nullptr, T::InsertMeasure, S::None, "Insert Measure(s)"},
    {cmd::DeleteMeasure, cmd::DeleteMeasure, M::kMeasures, P::kDispatch, D::kMeasure, "Delete Measure...", "Deletes measures", nullptr, T::DeleteMeasure, S::None, "Delete Measure(s)"},
    {cmd::IncreaseMeasuresOnSystem, cmd::IncreaseMeasuresOnSystem, M::kMeasures, P::kDispatch, D::kMeasure, "Increase Measures on System", "Increases measures on system", "Alt+=", T::WrapMeasure, S::None, "Wrap Measure"},
    {cmd::DecreaseMeasuresOnSystem, cmd::DecreaseMeasuresOnSystem, M::kMeasures, P::kDispatch, D::kMeasure, "Decrease Measures on System", "Decreases measures on system", "Alt+-", T::WrapMeasure, S::None, "Wrap Measure"},
    {cmd::Breaks, cmd::Breaks, M::kMeasures, P::kDispatch, D::kNone, "Breaks", "Breaks", nullptr, T::None, S::None, nullptr},
    {cmd::SplitSystemAfterMeasure, cmd::SplitSystemAfterMeasure, M::kMeasures, P::kDispatch, D::kMeasure, "Split System After Measure", "Split systems", nullptr, T::Break, S::None, "Enter Break"},
    {cmd::CombineWithNextSystem, cmd::CombineWithNextSystem, M::kMeasures, P::kDispatch, D::kMeasure, "Combine with Next System", "Combine systems", nullptr, T::Break, S::None, "Enter Break"},
    {cmd::MakeIntoASystem, cmd::MakeIntoASystem, M::kMeasures, P::kDispatch, D::kMeasure, "Make into a System", "Make into a system", nullptr, T::Break, S::None, "Enter Break"},
    {cmd::SystemBreakAfterMeasure, cmd::SystemBreakAfterMeasure, M::kMeasures, P::kDispatch, D::kMeasure, "System Break After Measure", "Start new system after current measure", "Ctrl+Return", T::Break, S::None, "Enter Break"},
    {cmd::PageBreakAfterMeasure, cmd::PageBreakAfterMeasure, M::kMeasures, P::kDispatch, D::kMeasure, "Page Break After Measure", "Start a new page after current measure", "Ctrl+Shift+Return", T::Break, S::None, "Enter Break"},
    {cmd::Lock, cmd::Lock, M::kMeasures, P::kDispatch, D::kMeasure, "Lock", "Locks Measure Spacing", nullptr, T::Break, S::None, "Enter Break"},
    {cmd::Unlock, cmd::Unlock, M::kMeasures, P::kDispatch, D::kMeasure, "Unlock", "Locks measure spacing", nullptr, T::Break, S::None, "Enter Break"},
    {cmd::SetKeySignature, cmd::SetKeySignature, M::kMeasures, P::kDispatch, D::kMeasure, "Set Key Signature...", "Sets new key signature", "Ctrl+K", T::KeySig, S::None, "Set Key Signature"},
    {cmd::SetTimeSignature, cmd::SetTimeSignature, M::kMeasures, P::kDispatch, D::kMeasure, "Set Time Signature...", "Sets new time signature", "Ctrl+M", T::TimeSig, S::None, "Set Time Signature"},
    {cmd::SetTempo, cmd::SetTempo, M::kMeasures, P::kDispatch, D::kMeasure, "Set Tempo...", "Sets new tempo change", "Alt+'", T::Tempo, S::None, "Set Tempo"},
    {cmd::SetNavigationMarker, cmd::SetNavigationMarker, M::kMeasures, P::kDispatch, D::kMeasure, "Set Codas, Segnos, etc...", "Inserts a navigation marker", nullptr, T::NavigationMarker, S::None, "Edit Navigation Marker"},
    {cmd::SetMeasureNumbers, cmd::SetMeasureNumbers, M::kMeasures, P::kDispatch, D::kMeasure, "Set Measure Numbers...", "Inserts a measure number", nullptr, T::MeasureNumber, S::None, "Set Measure Number"},
    {cmd::RemoveOssiaAboveStaff, cmd::RemoveOssiaAboveStaff, M::kMeasures, P::kDispatch, D::kMeasure, "Remove Ossia Above Staff", "Removes ossia above staff", nullptr, T::Ossia, S::None, "Change Ossia Above"},
    {cmd::RemoveOssiaBelowStaff, cmd::RemoveOssiaBelowStaff, M::kMeasures, P::kDispatch, D::kMeasure, "Remove Ossia Below Staff", "Removes ossia below staff", nullptr, T::Ossia, S::None, "Change Ossia Below"},
    {cmd::Rebar, cmd::Rebar, M::kMeasures, P::kDispatch, D::kMeasure, "Rebar", "Rebars the score using current meters", nullptr, T::Rebar, S::None, "Rebar"},
    {cmd::MultiRests, cmd::MultiRests, M::kMeasures, P::kDispatch, D::kMeasure, "Multi-Rests...", "Combines measures into a multi-measure rest", nullptr, T::MultiRest, S::None, "Create Multi-Measure Rest"},
    {cmd::FillInRests, cmd::FillInRests, M::kMeasures, P::kDispatch, D::kMeasure, "Fill in Rests", "Fills empty space with rests", nullptr, T::FillRests, S::None, "Fill in Rests"},
    {cmd::Justify, cmd::Justify, M::kMeasures, P::kDispatch, D::kMeasure, "Justify", "Align nots to calculated spacing", "Ctrl+J", T::Justify, S::None, "Justify"},
    {cmd::Transpose, cmd::Transpose, M::kNotes, P::kDispatch, D::kNote, "Transpose...", "Transposes notes and chords", "Ctrl+T", T::Transpose, S::None, "Transpose"},
    {cmd::UpAnOctave, cmd::UpAnOctave, M::kNotes, P::kDispatch, D::kNote, "Up an Octave...", "Transposes notes and chords up an octave", "O", T::Transpose, S::None, "Transpose"},
    {cmd::DownAnOctave, cmd::DownAnOctave, M::kNotes, P::kDispatch, D::kNote, "Down an Octave...", "Transposes notes and chords down an octave", "Shift+O", T::Transpose, S::None, "Transpose"},
    {cmd::ModifyNotes, cmd::ModifyNotes, M::kNotes, P::kDispatch, D::kNote, "Modify...", "Modifies note playback parameters", "Ctrl+Y", T::ModifyNotes, S::None, "Modify Notes"},
    {cmd::Humanize, cmd::Humanize, M::kNotes, P::kDispatch, D::kNote, "Humanize...", "Humanizes note playback", "Ctrl+Shift+H", T::Humanize, S::None, "Humanize"},
    {cmd::QuantizeNotes, cmd::QuantizeNotes, M::kNotes, P::kDispatch, D::kNote, "Quantize...", "Quantizes note playback", "Ctrl+Shift+Q", T::Quantize, S::None, "Quantize Notes"},
    {cmd::RedoPitches, cmd::RedoPitches, M::kNotes, P::kDispatch, D::kNote, "Redo Pitches", "Changes pitches using MIDI keyboard", nullptr, T::RedoPitches, S::None, "Modify Notes"},
    {cmd::ComposerTools, cmd::ComposerTools, M::kNotes, P::kDispatch, D::kNote, "Composer Tools...", "Transforms Notes", nullptr, T::ComposerTools, S::None, "Meter 4 to Meter 8"},
    {cmd::NinthAbove, cmd::NinthAbove, M::kNotes, P::kDispatch, D::kNote, "9th Above", "Add 9th above", "Shift+9", T::AddInterval, S::None, "Add Interval"},
    {cmd::EighthAbove, cmd::EighthAbove, M::kNotes, P::kDispatch, D::kNote, "8th Above", "Add 8th above", "Shift+8", T::AddInterval, S::None, "Add Interval"},
    {cmd::SeventhAbove, cmd::SeventhAbove, M::kNotes, P::kDispatch, D::kNote, "7th Above", "Add 7th above", "Shift+7", T::AddInterval, S::None, "Add Interval"},
    {cmd::SixthAbove, cmd::SixthAbove, M::kNotes, P::kDispatch, D::kNote, "6th Above", "Add 6th above", "Shift+6", T::AddInterval, S::None, "Add Interval"},
    {cmd::FifthAbove, cmd::FifthAbove, M::kNotes, P::kDispatch, D::kNote, "5th Above", "Add 5th above", "Shift+5", T::AddInterval, S::None, "Add Interval"},
    {cmd::FourthAbove, cmd::FourthAbove, M::kNotes, P::kDispatch, D::kNote, "4th Above", "Add 4th above", "Shift+4", T::AddInterval, S::None, "Add Interval"},
    {cmd::ThirdAbove, cmd::ThirdAbove, M::kNotes, P::kDispatch, D::kNote, "3rd Above", "Add 3rd above", "Shift+3", T::AddInterval, S::None, "Add Interval"},
    {cmd::SecondAbove, cmd::SecondAbove, M::kNotes, P::kDispatch, D::kNote, "2nd Above", "Add 2nd above", "Shift+2", T::AddInterval, S::None, "Add Interval"},
    {cmd::SecondBelow, cmd::SecondBelow, M::kNotes, P::kDispatch, D::kNote, "2nd Below", "Add 2nd Below", "Ctrl+Shift+2", T::AddInterval, S::None, "Add Interval"},
    {cmd::ThirdBelow, cmd::ThirdBelow, M::kNotes, P::kDispatch, D::kNote, "3rd Below", "Add 3rd Below", "Ctrl+Shift+3", T::AddInterval, S::None, "Add Interval"},
    {cmd::FourthBelow, cmd::FourthBelow, M::kNotes, P::kDispatch, D::kNote, "4th Below", "Add 4th Below", "Ctrl+Shift+4", T::AddInterval, S::None, "Add Interval"},
    {cmd::FifthBelow, cmd::FifthBelow, M::kNotes, P::kDispatch, D::kNote, "5th Below", "Add 5th Below", "Ctrl+Shift+5", T::AddInterval, S::None, "Add Interval"},
    {cmd::SixthBelow, cmd::SixthBelow, M::kNotes, P::kDispatch, D::kNote, "6th Below", "Add 6th Below", "Ctrl+Shift+6", T::AddInterval, S::None, "Add Interval"},
    {cmd::SeventhBelow, cmd::SeventhBelow, M::kNotes, P::kDispatch, D::kNote, "7th Below", "Add 7th Below", "Ctrl+Shift+7", T::AddInterval, S::None, "Add Interval"},
    {cmd::EighthBelow, cmd::EighthBelow, M::kNotes, P::kDispatch, D::kNote, "8th Below", "Add 8th Below", "Ctrl+Shift+8", T::AddInterval, S::None, "Add Interval"},
    {cmd::NinthBelow, cmd::NinthBelow, M::kNotes, P::kDispatch, D::kNote, "9th Below", "Add 9th Below", "Ctrl+Shift+9", T::AddInterval, S::None, "Add Interval"},
    {cmd::DeleteArticulations, cmd::DeleteArticulations, M::kNotes, P::kDispatch, D::kNote, "Articulations/Ornamemnts", "Remove articulations and ornamemnts from notes", nullptr, T::DeleteNoteMarks, S::None, "Delete"},
    {cmd::DeleteBeams, cmd::DeleteBeams, M::kNotes, P::kDispatch, D::kNote, "Beams", "Remove beams from notes", nullptr, T::DeleteNoteMarks, S::None, "Delete"},
    {cmd::DeleteDuplicateNotes, cmd::DeleteDuplicateNotes, M::kNotes, P::kDispatch, D::kNote, "Duplicate Notes", "Remove duplicate notes", nullptr, T::DeleteNoteMarks, S::None, "Delete"},
    {cmd::BeamOnMeter, cmd::BeamOnMeter, M::kNotes, P::kDispatch, D::kNote, "Based on Meter", "Beam groups of notes based on meter", "Ctrl+B", T::Beam, S::None, "Beam"},
    {cmd::BeamManually, cmd::BeamManually, M::kNotes, P::kDispatch, D::kNote, "Manually", "Beam groups of notes manually", "Ctrl+Shift+B", T::Beam, S::None, "Beam"},
    {cmd::BreakBeamInMiddle, cmd::BreakBeamInMiddle, M::kNotes, P::kDispatch, D::kNote, "Break in Middle", "Break beam in middle", nullptr, T::Beam, S::None, "Beam"},
    {cmd::HideTuplet, cmd::HideTuplet, M::kNotes, P::kDispatch, D::kNote, "Hide Tuplet", "Hide the tuplet number", nullptr, T::Beam, S::None, "Beam"},
    {cmd::Tremolo8ths, cmd::Tremolo8ths, M::kNotes, P::kDispatch, D::kNote, "Tremolo 8ths", "Beam tremolo 8ths", nullptr, T::Beam, S::None, "Beam"},
    {cmd::Tremolo16ths, cmd::Tremolo16ths, M::kNotes, P::kDispatch, D::kNote, "Tremolo 16ths", "Beam tremolo 16ths", nullptr, T::Beam, S::None, "Beam"},
    {cmd::Tremolo32nds, cmd::Tremolo32nds, M::kNotes, P::kDispatch, D::kNote, "Tremolo 32nds", "Beam tremolo 32nds", nullptr, T::Beam, S::None, "Beam"},
    {cmd::Tremolo64ths, cmd::Tremolo64ths, M::kNotes, P::kDispatch, D::kNote, "Tremolo 64ths", "Beam tremolo 64ths", nullptr, T::Beam, S::None, "Beam"},
    {cmd::Tie, cmd::Tie, M::kNotes, P::kDispatch, D::kNote, "Tie", "Adds tie to two notes", ";", T::AddTie, S::None, "Add Tie"},
    {cmd::TieForward, cmd::TieForward, M::kNotes, P::kDispatch, D::kNote, "Tie Forward", "Adds tie to next note", "Alt+;", T::AddTie, S::None, "Add Tie"},
    {cmd::Slur, cmd::Slur, M::kNotes, P::kDispatch, D::kNote, "Slur", "Groups notes with a slur", "Ctrl+L", T::AddSlur, S::None, "Add Slur"},
    {cmd::Ottava, cmd::Ottava, M::kNotes, P::kDispatch, D::kNote, "Ottava...", "Inserts Ottava that covers notes", nullptr, T::Ottava, S::None, "Edit Ottava"},
    {cmd::Glissando, cmd::Glissando, M::kNotes, P::kDispatch, D::kNote, "Glissando", "Groups two notes with a straight glissando", nullptr, T::AddGliss, S::None, "Add Glissando"},
    {cmd::GlissandoWavy, cmd::GlissandoWavy, M::kNotes, P::kDispatch, D::kNote, "Glissando Wavy", "Groups two notes with a wavy glissando", nullptr, T::AddGliss, S::None, "Add Glissando"},
    {cmd::Tuplet, cmd::Tuplet, M::kNotes, P::kDispatch, D::kNote, "Tuplet...", "Groups notes with a tuplet", nullptr, T::AddTuplet, S::None, "Add Tuplet"},
    {cmd::Triplet, cmd::Triplet, M::kNotes, P::kDispatch, D::kNote, "Triplet", "Groups notes with a triplet", nullptr, T::AddTuplet, S::None, "Add Triplet"},
    {cmd::Quintuplet, cmd::Quintuplet, M::kNotes, P::kDispatch, D::kNote, "Quintuplet", "Groups notes with a quintuplet", nullptr, T::AddTuplet, S::None, "Add Quintuplet"},
    {cmd::Septuplet, cmd::Septuplet, M::kNotes, P::kDispatch, D::kNote, "Septuplet", "Groups notes with a septuplet", nullptr, T::AddTuplet, S::None, "Add Septuplet"},
    {cmd::FlipDirection, cmd::FlipDirection, M::kNotes, P::kDispatch, D::kNote, "Direction", "Stems/slurs to opposite direction", "Ctrl+Shift+F", T::Flip, S::None, "Flip Direction"},
    {cmd::Enharmonic, cmd::Enharmonic, M::kNotes, P::kDispatch, D::kNote, "Enharmonic", "Changes note(s) to it's harmonic", "Ctrl+E", T::Enharmonic, S::None, "Flip Accidental"},
    {cmd::SharpsToFlats, cmd::SharpsToFlats, M::kNotes, P::kDispatch, D::kNote, "Sharps to Flats", "Changes sharps to flats", nullptr, T::Enharmonic, S::None, "Flip Accidental"},
    {cmd::FlatsToSharps, cmd::FlatsToSharps, M::kNotes, P::kDispatch, D::kNote, "Flats to Sharps", "Changes flats to sharps", nullptr, T::Enharmonic, S::None, "Flip Accidental"},
    {cmd::FlipArticulations, cmd::FlipArticulations, M::kNotes, P::kDispatch, D::kNote, "Articulations", "Flips articulations to other side of stem", nullptr, T::Flip, S::None, "Flip Direction"},
    {cmd::StemUp, cmd::StemUp, M::kNotes, P::kDispatch, D::kNote, "Stem Up", "Forces stem up", "Ctrl+U", T::Flip, S::None, "Flip Direction"},
    {cmd::StemDown, cmd::StemDown, M::kNotes, P::kDispatch, D::kNote, "Stem Down", "Forces stem down", "Ctrl+D", T::Flip, S::None, "Flip Direction"},
    {cmd::HideStem, cmd::HideStem, M::kNotes, P::kDispatch, D::kNote, "Hide Stem", "Hides the stem", nullptr, T::Stem, S::None, "Show/Hide Stem"},
    {cmd::ShowStem, cmd::ShowStem, M::kNotes, P::kDispatch, D::kNote, "Show Stem", "Shows the stem", nullptr, T::Stem, S::None, "Show/Hide Stem"},
    {cmd::StemHeight, cmd::StemHeight, M::kNotes, P::kDispatch, D::kNote, "Stem Height...", "Flips articulations to other side of stem", nullptr, T::StemHeight, S::None, "Set Stem Height"},
    {cmd::DisplayOnPreviousStaff, cmd::DisplayOnPreviousStaff, M::kNotes, P::kDispatch, D::kNote, "Display on Previous Staff", "Displays note on previous staff", nullptr, T::ChangeStaff, S::None, "Change Staff"},
    {cmd::DisplayOnNextStaff, cmd::DisplayOnNextStaff, M::kNotes, P::kDispatch, D::kNote, "Display on Next Staff", "Display note on next staff", nullptr, T::ChangeStaff, S::None, "Change Staff"},
    {cmd::MoveToPreviousStaff, cmd::MoveToPreviousStaff, M::kNotes, P::kDispatch, D::kNote, "Move to Previous Staff", "Moves symbol on previous staff", nullptr, T::ChangeStaff, S::None, "Change Staff"},
    {cmd::MoveToNextStaff, cmd::MoveToNextStaff, M::kNotes, P::kDispatch, D::kNote, "Move to Next Staff", "Moves symbol on next staff", nullptr, T::ChangeStaff, S::None, "Change Staff"},
    {cmd::NotateArpeggio, cmd::NotateArpeggio, M::kNotes, P::kDispatch, D::kNote, "Arpeggio", "Combines notes into an arpeggio", nullptr, T::NotateAs, S::None, "Arpeggio"},
    {cmd::NotateReducedRests, cmd::NotateReducedRests, M::kNotes, P::kDispatch, D::kNote, "Reduced Rests", "Doubles note head value ad adds a stacatto dot", nullptr, T::NotateAs, S::None, "Reduced Rests"},
    {cmd::NotateSwingEighths, cmd::NotateSwingEighths, M::kNotes, P::kDispatch, D::kNote, "Swing Eighths", "Changes each two note combinations into swing eighths", nullptr, T::NotateAs, S::None, "Swing Eighths"},
    {cmd::NotateTrill, cmd::NotateTrill, M::kNotes, P::kDispatch, D::kNote, "Trill", "Combines notes into a single trill", nullptr, T::NotateAs, S::None, "Trill"},
    {cmd::NotateTriplet, cmd::NotateTriplet, M::kNotes, P::kDispatch, D::kNote, "Triplet", "Combines notes into a triplet", nullptr, T::NotateAs, S::None, "Triplet"},
    {cmd::NotateTurn, cmd::NotateTurn, M::kNotes, P::kDispatch, D::kNote, "Turn", "Combines notes into a single turn", nullptr, T::NotateAs, S::None, "Turn"},
    {cmd::NotateCueNotes, cmd::NotateCueNotes, M::kNotes, P::kDispatch, D::kNote, "Cue Notes", "Converts notes into cue notes", nullptr, T::NotateAs, S::None, "Notate As"},
    {cmd::NotateSingleNote, cmd::NotateSingleNote, M::kNotes, P::kDispatch, D::kNote, "Single Note", "Combines two tied notes into a single note", nullptr, T::NotateAs, S::None, "Single Note"},
    {cmd::NotateTwoTiedNotes, cmd::NotateTwoTiedNotes, M::kNotes, P::kDispatch, D::kNote, "Two Tied Notes", "Splits a note into two tied notes", nullptr, T::NotateAs, S::None, "Tied Notes"},
    {cmd::NotateGraceNotes, cmd::NotateGraceNotes, M::kNotes, P::kDispatch, D::kNote, "Grace Notes", "Converts notes into grace notes", nullptr, T::GraceNote, S::None, "Make Grace Note"},
    {cmd::NotateAppoggiaturas, cmd::NotateAppoggiaturas, M::kNotes, P::kDispatch, D::kNote, "Appoggiatura Notes", "Converts notes into appoggiatura notes", nullptr, T::GraceNote, S::None, "Make Grace Note"},
    {cmd::Transcribe, cmd::Transcribe, M::kNotes, P::kDispatch, D::kNote, "Transcribe", "Converts seleced notes and raw data to standard notation", "Ctrl+R", T::Transcribe, S::None, "Transcribe"},
    {cmd::NotesToRaw, cmd::NotesToRaw, M::kNotes, P::kDispatch, D::kNote, "Notes to Raw", "Converts selected notes into raw data", nullptr, T::NotesToRaw, S::None, "Notes to Raw"},
    {cmd::NotesToTablature, cmd::NotesToTablature, M::kNotes, P::kDispatch, D::kNote, "Notes to Tablature...", "Creates tablature heads on next track based on selected notes", nullptr, T::Tablature, S::None, "Tablature Settings"},
    {cmd::SetGuitarFrameCapo, cmd::SetGuitarFrameCapo, M::kNotes, P::kDispatch, D::kNote, "Set Guitar Frame Capo...", "Sets capo position for guitar frames", nullptr, T::Capo, S::None, "Set Capo Position"},
    {cmd::FirstSetVoice, cmd::LastSetVoice, M::kNotes, P::kDispatch, D::kNote, nullptr, nullptr, nullptr, T::SetVoice, S::None, "Set Voice"},
    {cmd::DefaultPlaybackVoice, cmd::DefaultPlaybackVoice, M::kNotes, P::kDispatch, D::kNote, "Default", "Set playback to default", nullptr, T::SetPlaybackVoice, S::None, "Set playback voice"},
    {cmd::FirstPlaybackVoice, cmd::LastPlaybackVoice, M::kNotes, P::kDispatch, D::kNote, nullptr, nullptr, nullptr, T::SetPlaybackVoice, S::None, "Set playback voice"},
    {cmd::AutoBeam, cmd::AutoBeam, M::kOptions, P::kOwn, D::kNone, "Beam", "Auto Beam", nullptr, T::None, S::None, nullptr},
    {cmd::AutoCorrect, cmd::AutoCorrect, M::kOptions, P::kOwn, D::kNone, "Correct", "Show notes out of Range", nullptr, T::None, S::None, nullptr},
    {cmd::AutoSpaceNotes, cmd::AutoSpaceNotes, M::kOptions, P::kOwn, D::kNone, "Space Notes", "Space notes", nullptr, T::None, S::None, nullptr},
    {cmd::AutoFillRests, cmd::AutoFillRests, M::kOptions, P::kOwn, D::kNone, "Fill Rests", "Fill in rests", nullptr, T::None, S::None, nullptr},
    {cmd::AutoTranscribe, cmd::AutoTranscribe, M::kOptions, P::kOwn, D::kNone, "Transcribe", "Transcribe recording", nullptr, T::None, S::None, nullptr},
    {cmd::AutoWrap, cmd::AutoWrap, M::kOptions, P::kOwn, D::kNone, "Wrap", "Wrap systems", nullptr, T::None, S::None, nullptr},
    {cmd::AutoSymbolSpacing, cmd::AutoSymbolSpacing, M::kOptions, P::kOwn, D::kNone, "Active Symbol Spacing", "Active symbol spacing", nullptr, T::None, S::None, nullptr},
    {cmd::AutoFillHairpins, cmd::AutoFillHairpins, M::kOptions, P::kOwn, D::kNone, "Fill Hairpin Values", "Fills in hairpin values between dynamics", nullptr, T::None, S::None, nullptr},
    {cmd::ShowBeatChart, cmd::ShowBeatChart, M::kOptions, P::kOwn, D::kNone, "Beat Chart", "Show beat chart", "Alt+/", T::None, S::BeatChart, nullptr},
    {cmd::ShowBeatCharts, cmd::ShowBeatCharts, M::kOptions, P::kOwn, D::kNone, "Beat Charts", "Show beat chart", "Shift+Alt+/", T::None, S::BeatChart, nullptr},
    {cmd::ShowHandles, cmd::ShowHandles, M::kOptions, P::kOwn, D::kNone, "Handles", "Show handles", nullptr, T::None, S::None, nullptr},
    {cmd::ShowMargin, cmd::ShowMargin, M::kOptions, P::kOwn, D::kNone, "Margin", "Show margin", nullptr, T::None, S::None, nullptr},
    {cmd::ShowRulers, cmd::ShowRulers, M::kOptions, P::kOwn, D::kNone, "Rulers", "Show rulers", nullptr, T::None, S::None, nullptr},
    {cmd::ShowGrid, cmd::ShowGrid, M::kOptions, P::kOwn, D::kNone, "Grid", "Show grid", nullptr, T::None, S::None, nullptr},
    {cmd::ShowSymbolsInColor, cmd::ShowSymbolsInColor, M::kOptions, P::kOwn, D::kNone, "Symbols in Color", "Show symbols in color", nullptr, T::None, S::None, nullptr},
    {cmd::ShowInvisibleSymbols, cmd::ShowInvisibleSymbols, M::kOptions, P::kOwn, D::kNone, "Invisible Symbols", "Show symbols that are invisible", nullptr, T::None, S::None, nullptr},
    {cmd::ShowIncorrectRhythms, cmd::ShowIncorrectRhythms, M::kOptions, P::kOwn, D::kNone, "Incorrect Rhythms", "Shows incorrect rhythms", nullptr, T::None, S::RhythmAndRangeCheck, nullptr},
    {cmd::ShowRangeErrors, cmd::ShowRangeErrors, M::kOptions, P::kOwn, D::kNone, "Range Errors", "Shows range errors", nullptr, T::None, S::RhythmAndRangeCheck, nullptr},
    {cmd::ShowTrackVoiceNames, cmd::ShowTrackVoiceNames, M::kOptions, P::kOwn, D::kNone, "Track Voice Names", "Shows track voice names", nullptr, T::None, S::None, nullptr},
    {cmd::ShowSecondaryTrackNames, cmd::ShowSecondaryTrackNames, M::kOptions, P::kOwn, D::kNone, "Secondary Track Names", "Shows secondary track names", nullptr, T::None, S::None, nullptr},
    {cmd::ClickInRecord, cmd::ClickInRecord, M::kOptions, P::kOwn, D::kNone, "Click in Record", "Click in record", nullptr, T::None, S::None, nullptr},
    {cmd::ClickInPlay, cmd::ClickInPlay, M::kOptions, P::kOwn, D::kNone, "Click in Play", "Click in play", nullptr, T::None, S::None, nullptr},
    {cmd::ClickInCountOff, cmd::ClickInCountOff, M::kOptions, P::kOwn, D::kNone, "Click in Count Off Only", "Click in count off only", nullptr, T::None, S::None, nullptr},
    {cmd::PlayAsRecorded, cmd::PlayAsRecorded, M::kOptions, P::kOwn, D::kNone, "As Recorded", "Play as notes were recorded", nullptr, T::None, S::None, nullptr},
    {cmd::PlayInSwing, cmd::PlayInSwing, M::kOptions, P::kOwn, D::kNone, "In Swing", "Play in swing", nullptr, T::None, S::None, nullptr},
    {cmd::PlayAsWritten, cmd::PlayAsWritten, M::kOptions, P::kOwn, D::kNone, "As Written", "Play as notes are notated", nullptr, T::None, S::None, nullptr},
    {cmd::PlayRepeats, cmd::PlayRepeats, M::kOptions, P::kOwn, D::kNone, "Repeats", "Play all repeats as notated", nullptr, T::None, S::None, nullptr},
    {cmd::KeyboardThru, cmd::KeyboardThru, M::kOptions, P::kOwn, D::kNone, "Keyboard Thru", "Keyboard thru", nullptr, T::None, S::None, nullptr},
    {cmd::SendLocalOn, cmd::SendLocalOn, M::kOptions, P::kOwn, D::kNone, "Send Local On", "Local on", nullptr, T::None, S::LocalControl, nullptr},
    {cmd::SendLocalOff, cmd::SendLocalOff, M::kOptions, P::kOwn, D::kNone, "Send Local Off", "Local Off", nullptr, T::None, S::LocalControl, nullptr},
    {cmd::SendAllNotesOff, cmd::SendAllNotesOff, M::kOptions, P::kOwn, D::kNone, "Send All Notes Off", "All notes off", nullptr, T::None, S::AllNotesOff, nullptr},
    {cmd::HoldNoteValues, cmd::HoldNoteValues, M::kOptions, P::kOwn, D::kNone, "Hold Note Values", "Hold note values", nullptr, T::None, S::None, nullptr},
    {cmd::EditKeyCommands, cmd::EditKeyCommands, M::kOptions, P::kOwn, D::kNone, "Edit Key Commands", "Edits key bindings", nullptr, T::None, S::KeyBindingsDialog, nullptr},
    {cmd::SaveToolPanelState, cmd::SaveToolPanelState, M::kOptions, P::kOwn, D::kNone, "Save Tool Palettes State", "Save state of tool palettes", nullptr, T::None, S::SaveToolPanelState, nullptr},
    {cmd::Preferences, cmd::Preferences, M::kOptions, P::kOwn, D::kNone, "Preferences...", "Set preferences", nullptr, T::None, S::PreferencesDialog, nullptr},
    {cmd::PageView, cmd::PageView, M::kView, P::kHandler, D::kNone, "Page View", same, nullptr, T::None, S::View, nullptr},
    {cmd::LinearView, cmd::LinearView, M::kView, P::kHandler, D::kNone, "Linear View", same, nullptr, T::None, S::View, nullptr},
    {cmd::ZoomIn, cmd::ZoomIn, M::kView, P::kHandler, D::kNone, "Zoom In", same, "Ctrl+=", T::None, S::View, nullptr},
    {cmd::ZoomOut, cmd::ZoomOut, M::kView, P::kHandler, D::kNone, "Zoom Out", same, "Ctrl+-", T::None, S::View, nullptr},
    {cmd::HorizontalPages, cmd::HorizontalPages, M::kView, P::kHandler, D::kNone, "Horizontal Pages", same, nullptr, T::None, S::View, nullptr},
    {cmd::VerticalPages, cmd::VerticalPages, M::kView, P::kHandler, D::kNone, "Vertical Pages", same, nullptr, T::None, S::View, nullptr},
    {cmd::FitPageWidth, cmd::FitPageWidth, M::kView, P::kHandler, D::kNone, "Fit Page Width", same, nullptr, T::None, S::View, nullptr},
    {cmd::FitPageHeight, cmd::FitPageHeight, M::kView, P::kHandler, D::kNone, "Fit Page Height", same, nullptr, T::None, S::View, nullptr},
    {cmd::FitView, cmd::FitView, M::kView, P::kHandler, D::kNone, "Fit View", same, nullptr, T::None, S::View, nullptr},
    {cmd::AllVoices, cmd::AllVoices, M::kView, P::kHandler, D::kNone, "All Voices", same, "Ctrl+0", T::None, S::View, nullptr},
    {cmd::FirstViewVoice, cmd::LastViewVoice, M::kView, P::kHandler, D::kNone, nullptr, nullptr, nullptr, T::None, S::View, nullptr},
    {cmd::FirstZoom, cmd::LastZoom, M::kView, P::kHandler, D::kNone, nullptr, nullptr, nullptr, T::None, S::View, nullptr},
    {cmd::AudioSettings, cmd::AudioSettings, M::kAudioMidi, P::kHandler, D::kNone, "Audio Settings...", "Change Audio settings", nullptr, T::None, S::AudioSettings, nullptr},
    {cmd::MidiSettings, cmd::MidiSettings, M::kAudioMidi, P::kHandler, D::kNone, "MIDI Settings...", "Change MIDI settings", nullptr, T::None, S::MidiSettings, nullptr},
    {cmd::PluginManager, cmd::PluginManager, M::kAudioMidi, P::kHandler, D::kNone, "Plugin Manager...", "Manages plugins", nullptr, T::None, S::PluginManager, nullptr},
    {cmd::ExportToFile, cmd::ExportToFile, M::kAudioMidi, P::kOwn, D::kNone, "Export to File...", "Export to file", nullptr, T::None, S::AudioExport, nullptr},
    {cmd::FirstDocument, cmd::LastDocument, M::kWindows, P::kOwn, D::kNone, nullptr, nullptr, nullptr, T::None, S::None, nullptr},
    {cmd::ToolPanel, cmd::ToolPanel, M::kWindows, P::kHandler, D::kNone, "Tool Panel", "Opens the Tool Panel", "Shift+T", T::None, S::ToolPanel, nullptr},
    {cmd::InspectorPanel, cmd::InspectorPanel, M::kWindows, P::kHandler, D::kNone, "Inspector Panel", "Opens the Inspector Panel", "Shift+I", T::None, S::PanelSwitch, nullptr},
    {cmd::PartsView, cmd::PartsView, M::kWindows, P::kHandler, D::kNone, "Parts View", "Toggles between part and master score", "Shift+P", T::None, S::PanelSwitch, nullptr},
    {cmd::DataView, cmd::DataView, M::kWindows, P::kHandler, D::kNone, "Data View", "Opens the Data View", "Shift+D", T::None, S::PanelSwitch, nullptr},
    {cmd::MixerView, cmd::MixerView, M::kWindows, P::kHandler, D::kNone, "Mixer View", "Opens the Mixer View", "Shift+M", T::None, S::PanelSwitch, nullptr},
    {cmd::LinearViewWindow, cmd::LinearViewWindow, M::kWindows, P::kHandler, D::kNone, "Linear View", "Opens the Linear View", "Shift+L", T::None, S::PanelSwitch, nullptr},
    {cmd::VideoWindow, cmd::VideoWindow, M::kWindows, P::kHandler, D::kNone, "Video Window", "Opens/Closes the Video Window", "Shift+V", T::None, S::VideoWindow, nullptr},
    {cmd::KeyboardWindow, cmd::KeyboardWindow, M::kWindows, P::kHandler, D::kNone, "Keyboard Window", "Opens/Closes the Keyboard Window", "Shift+K", T::None, S::KeyboardWindow, nullptr},
    {cmd::LibraryView, cmd::LibraryView, M::kWindows, P::kHandler, D::kNone, "Library View", "Opens the library view", "Shift+Y", T::None, S::LibraryView, nullptr},
    {cmd::About, cmd::QuickHelp, M::kHelp, P::kOwn, D::kNone, nullptr, nullptr, nullptr, T::None, S::None, nullptr},
    {cmd::Rewind, cmd::Rewind, M::kTransport, P::kHandler, D::kNone, "Rewind", same, "W", T::None, S::Transport, nullptr},
    {cmd::PlayFromStart, cmd::PlayFromStart, M::kTransport, P::kHandler, D::kHandler, "Play from Start", same, "Ctrl+Space", T::None, S::Transport, nullptr},
    {cmd::Play, cmd::Play, M::kTransport, P::kHandler, D::kHandler, "Play", same, "Space", T::None, S::Transport, nullptr},
    {cmd::Stop, cmd::Stop, M::kTransport, P::kHandler, D::kHandler, "Stop", same, nullptr, T::None, S::Transport, nullptr},
    {cmd::Record, cmd::Record, M::kTransport, P::kHandler, D::kNone, "Record", same, "Return", T::None, S::Transport, nullptr},
    {cmd::TransportQuantize, cmd::TransportQuantize, M::kTransport, P::kHandler, D::kNone, "Quantize", same, nullptr, T::None, S::Transport, nullptr},
    {cmd::SetReplay, cmd::SetReplay, M::kTransport, P::kHandler, D::kNone, "Set Replay", same, "Alt+R", T::None, S::Transport, nullptr},
    {cmd::SetLoop, cmd::SetLoop, M::kTransport, P::kHandler, D::kNone, "Set Loop", same, "Alt+L", T::None, S::Transport, nullptr},
    {cmd::SelectionTool, cmd::SelectionTool, M::kTransport, P::kHandler, D::kNone, "Selection Tool", same, "C", T::None, S::Transport, nullptr},
    {cmd::PencilTool, cmd::PencilTool, M::kTransport, P::kHandler, D::kNone, "Pencil Tool", same, nullptr, T::None, S::Transport, nullptr},
    {cmd::EraserTool, cmd::EraserTool, M::kTransport, P::kHandler, D::kNone, "Eraser Tool", same, "E", T::None, S::Transport, nullptr},
    {cmd::HandTool, cmd::HandTool, M::kTransport, P::kHandler, D::kNone, "Hand Tool", same, "H", T::None, S::Transport, nullptr},
    {cmd::ScaleTool, cmd::ScaleTool, M::kTransport, P::kHandler, D::kNone, "Scale Tool", same, nullptr, T::None, S::Transport, nullptr},
    {cmd::ZoomTool, cmd::ZoomTool, M::kTransport, P::kHandler, D::kNone, "Zoom Tool", same, "Z", T::None, S::Transport, nullptr},
    {cmd::OpenSymbolTools, cmd::OpenSymbolTools, M::kToolPanels, P::kHandler, D::kNone, "Open Symbol Tools", same, "Ctrl+Shift+S", T::None, S::ToolPanels, nullptr},
    {cmd::OpenTextTools, cmd::OpenTextTools, M::kToolPanels, P::kHandler, D::kNone, "Open Text Tools", same, "Ctrl+Shift+T", T::None, S::ToolPanels, nullptr},
    {cmd::OpenChordTools, cmd::OpenChordTools, M::kToolPanels, P::kHandler, D::kNone, "Open Chord Tools", same, "Ctrl+Shift+C", T::None, S::ToolPanels, nullptr},
    {cmd::OpenLyricTools, cmd::OpenLyricTools, M::kToolPanels, P::kHandler, D::kNone, "Open Lyric Tools", same, "Ctrl+Shift+L", T::None, S::ToolPanels, nullptr},
    {cmd::EnableStepInput, cmd::EnableStepInput, M::kToolPanels, P::kHandler, D::kNone, "Enable Step Input", same, "Ctrl+Shift+I", T::None, S::ToolPanels, nullptr},
    {cmd::EnableAddArticulation, cmd::EnableAddArticulation, M::kToolPanels, P::kHandler, D::kNone, "Enable Add Articulation", same, "Ctrl+Shift+A", T::None, S::ToolPanels, nullptr},
    {cmd::EditMeasureNumber, cmd::EditMeasureNumber, M::kNone, P::kNone, D::kMeasure, nullptr, nullptr, nullptr, T::MeasureNumber, S::None, "Set Measure Number"},
    {cmd::EditBarre, cmd::EditBarre, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditBarre, S::None, "Edit Barre"},
    {cmd::EditBendPlayback, cmd::EditBendPlayback, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditPlayback, S::None, "Edit Playback"},
    {cmd::EditDynamic, cmd::EditDynamic, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::Dynamic, S::None, "Edit Dynamic"},
    {cmd::EditEnding, cmd::EditEnding, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::Ending, S::None, "Set Ending"},
    {cmd::EditExpression, cmd::EditExpression, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditExpr, S::None, "Edit Expression"},
    {cmd::EditGlissando, cmd::EditGlissando, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditGliss, S::None, "Edit Glissando"},
    {cmd::EditGraphicPlayback, cmd::EditGraphicPlayback, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditPlayback, S::None, "Edit Playback"},
    {cmd::EditChordFrame, cmd::EditChordFrame, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::None, S::EditChordFrame, nullptr},
    {cmd::EditHairpin, cmd::EditHairpin, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::Hairpin, S::None, "Edit Hairpin"},
    {cmd::EditHarpPedal, cmd::EditHarpPedal, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::Harp, S::None, "Edit Harp Pedal"},
    {cmd::EditNavigationMarker, cmd::EditNavigationMarker, M::kNone, P::kNone, D::kMeasure, nullptr, nullptr, nullptr, T::NavigationMarker, S::None, "Edit Navigation Marker"},
    {cmd::EditOttava, cmd::EditOttava, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::Ottava, S::None, "Edit Ottava"},
    {cmd::EditRepeat, cmd::EditRepeat, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditRepeat, S::None, "Edit Repeat"},
    {cmd::EditMultiRest, cmd::EditMultiRest, M::kNone, P::kNone, D::kMeasure, nullptr, nullptr, nullptr, T::MultiRest, S::None, "Create Multi-Measure Rest"},
    {cmd::EditItemPlayback, cmd::EditItemPlayback, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditPlayback, S::None, "Edit Playback"},
    {cmd::EditTuplet, cmd::EditTuplet, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditTuplet, S::None, "Edit Tuplet"},
    {cmd::EditGroupPlayback, cmd::EditGroupPlayback, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EditPlayback, S::None, "Edit Playback"},
    {cmd::BreakBarline, cmd::BreakBarline, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::BreakBarline, S::None, "Break Barline", C::kCmdValue, A::kParamPass, cmd::BreakBarline},
    {cmd::DeleteAccidental, cmd::DeleteAccidental, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::Accidental, S::None, "Delete Accidental"},
    {cmd::ItemParentheses, cmd::ItemParentheses, M::kNone, P::kNone, D::kNote, nullptr, nullptr, nullptr, T::Parentheses, S::None, "Add Parentheses"},
    {cmd::DeleteMeasureItem, cmd::DeleteMeasureItem, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EraseBar, S::None, "Delete Measure Item"},
    {cmd::DeleteBracket, cmd::DeleteBracket, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EraseBracket, S::None, "Delete Bracket"},
    {cmd::DeleteEnding, cmd::DeleteEnding, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::EraseBar, S::None, "Delete Ending"},
    {cmd::DeleteItems, cmd::DeleteItems, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::Erase, S::None, "Delete Items"},
    {cmd::ScaleItem, cmd::ScaleItem, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::ScaleItem, S::None, "Scale Item"},
    {cmd::FirstBarline, cmd::LastBarline, M::kNone, P::kNone, D::kItem, nullptr, nullptr, nullptr, T::Barline, S::None, "Insert Bar Line"},
    {cmd::FirstNudge, cmd::NudgeLater, M::kNone, P::kNone, D::kNudge, nullptr, nullptr, nullptr, T::Nudge, S::None, "Nudge"},
    {cmd::FirstPalette, cmd::GroupPalette - 1, M::kNotePalette, P::kHandler, D::kNone, nullptr, nullptr, nullptr, T::None, S::PaletteCommand, nullptr},
    {cmd::GroupPalette, cmd::OrnamentPalette - 1, M::kGroupPalette, P::kHandler, D::kNone, nullptr, nullptr, nullptr, T::None, S::PaletteCommand, nullptr},
    {cmd::OrnamentPalette, cmd::ArticulationPalette - 1, M::kOrnamentPalette, P::kHandler, D::kMarkPalette, nullptr, nullptr, nullptr, T::AddMark, S::PaletteCommand, "Add Mark", C::kCmdId, A::kParamZero},
    {cmd::ArticulationPalette, cmd::JazzPalette - 1, M::kArticulationPalette, P::kHandler, D::kMarkPalette, nullptr, nullptr, nullptr, T::AddMark, S::PaletteCommand, "Add Mark", C::kCmdId, A::kParamZero},
    {cmd::JazzPalette, cmd::JazzPalette, M::kJazzPalette, P::kHandler, D::kMarkPalette, nullptr, nullptr, nullptr, T::AddMark, S::PaletteCommand, "Add Mark", C::kCmdId, A::kParamZero},
    {cmd::JazzPalette + 1, cmd::GuitarPalette - 1, M::kJazzPalette, P::kHandler, D::kNone, nullptr, nullptr, nullptr, T::None, S::PaletteCommand, nullptr},
    {cmd::GuitarPalette, cmd::LastPalette - 1, M::kGuitarPalette, P::kHandler, D::kNone, nullptr, nullptr, nullptr, T::None, S::PaletteCommand, nullptr},
    {cmd::LastPalette, cmd::LastPalette, M::kNone, P::kHandler, D::kInsertDynamic, nullptr, nullptr, nullptr, T::InsertDynamic, S::PaletteCommand, "Insert Dynamic"},
    {cmd::LastPalette + 1, cmd::LastDynamicTool, M::kNone, P::kNone, D::kInsertDynamic, nullptr, nullptr, nullptr, T::InsertDynamic, S::None, "Insert Dynamic"},
    {cmd::FocusAction, cmd::FocusAction, M::kNone, P::kNone, D::kHandler, nullptr, nullptr, nullptr, T::None, S::FocusAction, nullptr},
};
// clang-format on

const TCommandRow kBendRow{cmd::AddMark, cmd::AddMark, M::kNone, P::kNone,   D::kPaletteBlock, nullptr,         nullptr,
                           nullptr,      T::AddBend,   S::None,  "Add Bend", C::kCmdId,        A::kParamSubtype};

// Indexed by the numeric value of TTask, so the entries must follow the order of that enum. A new
// task needs its name at the matching position, not simply at the end. The first entry is empty
// and belongs to the value that means no task. TaskName reads this array forwards and TaskNamed
// searches it backwards from text to value.
constexpr const char* kTaskNames[] = {
    "",
    "CNoteValueTask",
    "CAccidentalTask",
    "CNoteDotTask",
    "CParenthesesTask",
    "CConvertToRestTask",
    "CAddPedalTask",
    "CDrumTask",
    "CPenTask",
    "CAddMarkTask",
    "CNoteHeadTask",
    "CFlipTransposeTask",
    "CAddDrumExprTask",
    "CChangeDrumPitchTask",
    "CCutTask",
    "CPasteTask",
    "CClearTask",
    "CQuickCopyTask",
    "CPasteSpecialTask",
    "CVisibilityTask",
    "CSetColorTask",
    "CScaleItemsTask",
    "CPlaybackFlagTask",
    "CPlaybackTimeTask",
    "CModifyControllerTask",
    "CInsertPageTask",
    "CDeletePageTask",
    "CSystemsOnPageTask",
    "CHideStavesTask",
    "CRespaceStavesTask",
    "CRecalcLayoutTask",
    "CRemapSoundsTask",
    "CExplodeTask",
    "CInstrumentChangeTask",
    "CInsertMeasureTask",
    "CDeleteMeasureTask",
    "CWrapMeasureTask",
    "CBreakTask",
    "CKeySigTask",
    "CTimeSigTask",
    "CTempoTask",
    "CNavigationMarkerTask",
    "CMeasureNumberTask",
    "COssiaTask",
    "CRebarTask",
    "CMultiRestTask",
    "CFillRestsTask",
    "CJustifyTask",
    "CTransposeTask",
    "CModifyNotesTask",
    "CHumanizeTask",
    "CQuantizeTask",
    "CRedoPitchesTask",
    "CComposerToolsTask",
    "CAddIntervalTask",
    "CDeleteNoteMarksTask",
    "CBeamTask",
    "CAddTieTask",
    "CAddSlurTask",
    "COttavaTask",
    "CAddGlissTask",
    "CAddTupletTask",
    "CFlipTask",
    "CEnharmonicTask",
    "CStemTask",
    "CStemHeightTask",
    "CChangeStaffTask",
    "CNotateAsTask",
    "CGraceNoteTask",
    "CTranscribeTask",
    "CNotesToRawTask",
    "CTablatureTask",
    "CCapoTask",
    "CSetVoiceTask",
    "CSetPlaybackVoiceTask",
    "CEditBarreTask",
    "CEditPlaybackTask",
    "CDynamicTask",
    "CEndingTask",
    "CEditExprTask",
    "CEditGlissTask",
    "CHairpinTask",
    "CHarpTask",
    "CEditRepeatTask",
    "CEditTupletTask",
    "CBreakBarlineTask",
    "CEraseBarTask",
    "CEraseBracketTask",
    "CEraseTask",
    "CScaleItemTask",
    "CBarlineTask",
    "CNudgeTask",
    "CInsertDynamicTask",
    "CAddBendTask",
    "CInsertTrackTask",
    "CDeleteTrackTask",
    "CMoveTask",
};
// Stops the build when an enum value is added without a name, or a name without a value. It
// compares only the two counts, so two swapped names would still compile and make TaskName and
// TaskNamed answer with the wrong task. Check the order by eye after an edit.
static_assert (std::size (kTaskNames) == (size_t) TTask::Count);

// The same scheme as kTaskNames, for TSlot: position equals enum value, and the first entry is the
// empty name for no slot. SlotNamed compares against these texts exactly, capitals and spaces
// included, so rewording an entry also changes which text finds that slot.
constexpr const char* kSlotNames[] = {
    "",
    "copy",
    "select all",
    "select by filter",
    "find",
    "edit MIDI data",
    "score style",
    "insert track",
    "delete track",
    "resolve solo and mute",
    "edit chord frame",
    "focus action",
    "extract parts",
    "import",
    "export MIDI file",
    "export MusicXML file",
    "place image",
    "save page image",
    "print",
    "beat chart",
    "rhythm and range check",
    "local control",
    "all notes off",
    "key bindings dialog",
    "save tool panel state",
    "preferences dialog",
    "view",
    "audio settings",
    "MIDI settings",
    "plug-in manager",
    "audio export",
    "panel switch",
    "tool panel",
    "video window",
    "keyboard window",
    "library view",
    "transport",
    "tool panels",
    "palette command",
};
// Ties the length of kSlotNames to TSlot::Count. As with the task names, it catches a missing or
// surplus entry but not a wrong order.
static_assert (std::size (kSlotNames) == (size_t) TSlot::Count);

// Zoom levels in percent, one for each id from cmd::FirstZoom on. The position is id - FirstZoom,
// so FirstZoom is 25 and FirstZoom + 5 is 100. There are 14 entries and no range check at the
// places that index them, so LastZoom may be at most FirstZoom + 13. Adding a level means changing
// the id range and this array together.
constexpr int kZooms[] = {25, 50, 65, 75, 85, 100, 125, 150, 200, 250, 300, 400, 500, 800};

// The id list's runs, as the framework lists them.
constexpr std::pair<int, int> kOrder[] = {
    {cmd::New, cmd::Open},
    {cmd::Undo, cmd::Redo},
    {cmd::Close, cmd::ExtractParts},
    {cmd::Import, cmd::ExportXml},
    {cmd::LoadImage, cmd::SaveImage},
    {cmd::Print, cmd::Print},
    {cmd::FirstRecent, cmd::LastRecent},
    {cmd::Quit, cmd::Quit},
    {cmd::Cut, cmd::Clear},
    {cmd::Merge, cmd::PasteSpecial},
    {cmd::QuickCopy, cmd::QuickCopy},
    {cmd::SelectAll, cmd::SelectPedalOff},
    {cmd::FindItem, cmd::RepeatLast},
    {cmd::MakeVisible, cmd::ScaleItems},
    {cmd::EnablePlayback, cmd::EnablePlayback},
    {cmd::DisablePlayback, cmd::DisablePlayback},
    {cmd::SetPlaybackTime, cmd::EditMidiData},
    {cmd::InsertPage, cmd::InsertBlankPage},
    {cmd::IncreaseSystemsOnPage, cmd::HideShowStaves},
    {cmd::RespaceStaves, cmd::RecalcLayout},
    {cmd::InsertTrack, cmd::ExplodeTrack},
    {cmd::InsertMeasure, cmd::DeleteMeasure},
    {cmd::IncreaseMeasuresOnSystem, cmd::DecreaseMeasuresOnSystem},
    {cmd::Breaks, cmd::Breaks},
    {cmd::CombineWithNextSystem, cmd::CombineWithNextSystem},
    {cmd::SplitSystemAfterMeasure, cmd::SplitSystemAfterMeasure},
    {cmd::MakeIntoASystem, cmd::Unlock},
    {cmd::SetKeySignature, cmd::RemoveOssiaBelowStaff},
    {cmd::Rebar, cmd::Justify},
    {cmd::Transpose, cmd::QuantizeNotes},
    {cmd::RedoPitches, cmd::ComposerTools},
    {cmd::NinthAbove, cmd::SecondAbove},
    {cmd::SecondBelow, cmd::NinthBelow},
    {cmd::DeleteArticulations, cmd::DeleteDuplicateNotes},
    {cmd::BeamOnMeter, cmd::HideTuplet},
    {cmd::Tremolo8ths, cmd::Tremolo64ths},
    {cmd::Tie, cmd::TieForward},
    {cmd::Slur, cmd::Slur},
    {cmd::Ottava, cmd::GlissandoWavy},
    {cmd::Triplet, cmd::Septuplet},
    {cmd::Tuplet, cmd::Tuplet},
    {cmd::FlipDirection, cmd::FlipArticulations},
    {cmd::StemUp, cmd::StemHeight},
    {cmd::DisplayOnPreviousStaff, cmd::MoveToNextStaff},
    {cmd::NotateArpeggio, cmd::NotateCueNotes},
    {cmd::NotateGraceNotes, cmd::NotateAppoggiaturas},
    {cmd::NotateSingleNote, cmd::NotateTwoTiedNotes},
    {cmd::Transcribe, cmd::SetGuitarFrameCapo},
    {cmd::FirstSetVoice, cmd::LastSetVoice},
    {cmd::DefaultPlaybackVoice, cmd::LastPlaybackVoice},
    {cmd::AutoBeam, cmd::AutoFillHairpins},
    {cmd::ShowBeatChart, cmd::ShowSymbolsInColor},
    {cmd::ShowInvisibleSymbols, cmd::ShowSecondaryTrackNames},
    {cmd::KeyboardThru, cmd::HoldNoteValues},
    {cmd::ClickInRecord, cmd::ClickInCountOff},
    {cmd::PlayAsRecorded, cmd::PlayRepeats},
    {cmd::EditKeyCommands, cmd::SaveToolPanelState},
    {cmd::Preferences, cmd::Preferences},
    {cmd::PageView, cmd::FitView},
    {cmd::FirstZoom, cmd::LastZoom},
    {cmd::AllVoices, cmd::LastViewVoice},
    {cmd::AudioSettings, cmd::ExportToFile},
    {cmd::FirstDocument, cmd::LastDocument},
    {cmd::ToolPanel, cmd::PartsView},
    {cmd::LibraryView, cmd::LibraryView},
    {cmd::KeyboardWindow, cmd::KeyboardWindow},
    {cmd::LinearViewWindow, cmd::LinearViewWindow},
    {cmd::DataView, cmd::DataView},
    {cmd::MixerView, cmd::MixerView},
    {cmd::VideoWindow, cmd::VideoWindow},
    {cmd::About, cmd::QuickHelp},
    {cmd::Rewind, cmd::Record},
    {cmd::SetReplay, cmd::SetLoop},
    {cmd::TransportQuantize, cmd::TransportQuantize},
    {cmd::SelectionTool, cmd::ZoomTool},
    {cmd::OpenSymbolTools, cmd::OpenLyricTools},
    {cmd::EnableStepInput, cmd::EnableAddArticulation},
};

// Expands the pairs of kOrder into a flat list of ids. The result keeps the order of the pairs and
// not the numeric order: New and Open are followed by Undo and Redo, and only then by Close. The
// list comes from kOrder alone, so a new row in kRows does not show up in it by itself. It appears
// once its id lies inside one of the runs.
std::vector<int> BuildIdList()
{
    std::vector<int> ids;
    // Only a size hint that saves repeated growth while the runs are expanded. The vector still
    // grows if the runs add up to more than 300 ids, so the number needs no upkeep when commands
    // are added.
    ids.reserve (300);
    // Both ends of a run belong to it, which is why the inner loop tests with <=. A pair such as
    // {Print, Print} therefore yields exactly one id. A run also takes in whatever numbers lie
    // between its ends, so a new id placed inside an existing range joins the list without a
    // change to kOrder.
    for (const auto& [first, last] : kOrder)
        for (int id = first; id <= last; ++id)
            ids.push_back (id);
    // Nothing here removes duplicates. If two runs overlapped, the shared ids would be listed
    // twice, so the runs in kOrder have to stay disjoint.
    return ids;
}

// Turns one shortcut from the table, such as "Ctrl+Shift+Z", into a key press. The text is cut at
// the plus signs, the last piece names the key, and the pieces before it name modifiers.
// DefaultKeys calls this for each shortcut in a row. The text character of the result is 0, so it
// describes a key and its modifiers only.
juce::KeyPress ParseKey (const juce::String& text)
{
    // The empty third argument switches off quote handling. This matters for shortcuts that
    // contain a quote mark: "Alt+'" has to split into "Alt" and "'", with the apostrophe kept as
    // an ordinary key and not taken as the start of a quoted part.
    auto tokens = juce::StringArray::fromTokens (text, "+", {});
    // "Ctrl++" is not used; a lone "+" key would come out empty here.
    if (tokens.isEmpty())
        return {};
    // The key is the last piece, so the modifiers have to come first in the table. For
    // "Ctrl+Shift+Z" the pieces are "Ctrl", "Shift" and "Z", and the key is "Z". A text without a
    // plus sign, such as "Space" or ";", has one piece, which is then the key with no modifiers.
    auto keyName = tokens[tokens.size() - 1];
    int mods = 0;
    // Stops one short of the end because the last piece is the key. With a single piece the loop
    // does not run and mods stays 0.
    for (int i = 0; i < tokens.size() - 1; ++i)
    {
        // The names must match exactly, capitals and blanks included, and a piece that matches
        // none of the three is passed over without a message. "Ctrl" maps to JUCE's command
        // modifier, which is the Command key on macOS and the Ctrl key on Windows and Linux, so
        // one table text serves these platforms. The order of modifiers makes no difference, since
        // they are joined as bits.
        if (tokens[i] == "Ctrl")
            mods |= juce::ModifierKeys::commandModifier;
        else if (tokens[i] == "Shift")
            mods |= juce::ModifierKeys::shiftModifier;
        else if (tokens[i] == "Alt")
            mods |= juce::ModifierKeys::altModifier;
    }
    // Stays 0 when the key name is neither one of the named keys nor a single character. JUCE
    // treats a key press with code 0 as not valid, so a misspelt name in the table gives a
    // shortcut that cannot fire. A new named key, for example an arrow, needs its own branch
    // below.
    int code = 0;
    if (keyName == "Return")
        code = juce::KeyPress::returnKey;
    else if (keyName == "Tab")
        code = juce::KeyPress::tabKey;
    else if (keyName == "Space")
        code = juce::KeyPress::spaceKey;
    else if (keyName == "F10")
        code = juce::KeyPress::F10Key;
    else if (keyName.length() == 1)
        code = (int) juce::CharacterFunctions::toLowerCase (keyName[0]);
    // Letters have been put in lower case by now, so "Ctrl+N" gives the code of 'n' plus the
    // command modifier. Shift is carried only by the modifier bits and not by the letter's case,
    // which is how "O" and "Shift+O" remain two different shortcuts.
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}

// Working copy of what will be reported about one command. FillCommandInfo creates it,
// FillPatterned or the row supplies the text, ApplyRules sets the two flags and may replace the
// name, and the result is then copied into the framework's structure. It lives for one call only.
struct TFill
{
    // For Undo and Redo the name is written twice: first from the row, then by ApplyRules from the
    // caller's state.
    juce::String name, description;
    // Starts as true, so a command that no rule in ApplyRules mentions stays available. To make a
    // new command depend on the state, a rule has to be added there.
    bool enabled = true;
    bool ticked = false;
    // Tells whether a text was found. While it is false, FillCommandInfo leaves the framework's
    // structure as it was. This is the case for rows without a name whose ids FillPatterned does
    // not handle either, such as EditTuplet.
    bool known = false;
};

// The names of the rows that are built from the state or a pattern.
bool FillPatterned (int id, const TCommandState& s, TFill& f)
{
    // Recent files come as a run of ids behind a single row without a name, so the position in the
    // caller's list is worked out from the id. The first id stands for recentFiles[0].
    if (id >= cmd::FirstRecent && id <= cmd::LastRecent)
    {
        const int i = id - cmd::FirstRecent;
        // The run of ids is fixed, but the list can be shorter, so the index is checked before it
        // is used.
        if (i < s.recentFiles.size())
        {
            // The number shown counts from 1 while the index counts from 0. FirstRecent + 2 reads
            // recentFiles[2] and shows "3 " followed by that entry.
            f.name = juce::String (i + 1) + " " + s.recentFiles[i];
            f.description = "Recent scores";
        }
        else
        {
            // An id past the end of the list still gets a name, so it is reported to the framework
            // as a known command and not skipped. Its description is cleared so that it does not
            // look like a real entry.
            f.name = "Recent scores";
            f.description = {};
        }
        // True is returned for the filled and the unfilled entry alike. It means that the text is
        // settled and the row's own name field must not be consulted.
        return true;
    }
    // One row serves the whole run of voices, so the number is taken from the distance to its
    // start: FirstSetVoice gives "Voice 1" and the next id gives "Voice 2". The same text is used
    // in two more runs below, and the category or description tells them apart.
    if (id >= cmd::FirstSetVoice && id <= cmd::LastSetVoice)
    {
        f.name = "Voice " + juce::String (id - cmd::FirstSetVoice + 1);
        f.description = "Set to voice ";
        return true;
    }
    // DefaultPlaybackVoice has a row of its own with the fixed name "Default" and is not part of
    // this run. It falls through to the end of the function and takes its text from that row.
    if (id >= cmd::FirstPlaybackVoice && id <= cmd::LastPlaybackVoice)
    {
        f.name = "Voice " + juce::String (id - cmd::FirstPlaybackVoice + 1);
        f.description = "Set to playback voice ";
        return true;
    }
    // These ids choose which voice is viewed, while the two runs above change voices of notes or
    // of playback. ApplyRules later ticks the one that is current, and DefaultKeys gives them
    // numbered shortcuts.
    if (id >= cmd::FirstViewVoice && id <= cmd::LastViewVoice)
    {
        f.name = f.description = "Voice " + juce::String (id - cmd::FirstViewVoice + 1);
        return true;
    }
    // Must accept exactly the ids that kZooms has entries for, because the next statement indexes
    // the array without a further check.
    if (id >= cmd::FirstZoom && id <= cmd::LastZoom)
    {
        // FirstZoom + 5 reads kZooms[5], which is 100, and gives "View 100%". ApplyRules uses the
        // same index to decide the tick, so text and tick refer to the same level.
        f.name = f.description = "View " + juce::String (kZooms[id - cmd::FirstZoom]) + "%";
        return true;
    }
    // Open scores, by position in documentNames. ApplyRules subtracts the same base to find the
    // score that is shown, so the caller has to count both from 0 in the same order.
    if (id >= cmd::FirstDocument && id <= cmd::LastDocument)
    {
        const int i = id - cmd::FirstDocument;
        // A position without a score, or a score whose name is empty, gets a single blank. The
        // name is then still not empty, and the id is still reported as known. The size test comes
        // first, so the list is read only at positions that exist.
        f.name = f.description =
            i < s.documentNames.size() && s.documentNames[i].isNotEmpty() ? s.documentNames[i] : " ";
        return true;
    }
    // About and QuickHelp share one row without a name, since their texts contain the application
    // name, which is known only from the caller's state. Both are therefore built here.
    if (id == cmd::About)
    {
        f.name = "About " + s.applicationName;
        f.description = "About";
        return true;
    }
    if (id == cmd::QuickHelp)
    {
        f.name = s.applicationName + " Quick Help";
        f.description = "Quick help";
        return true;
    }
    // Not an error: it tells FillCommandInfo to use the fixed text of the row, if there is one.
    return false;
}

// Says which commands of the Options menu are switches with an on and off state. The remaining
// ones, such as Preferences or SendAllNotesOff, open something or act once and so carry no tick. A
// new switch has to be added here, otherwise ApplyRules does not ask the caller for its state and
// the tick stays off.
bool OptionTicks (int id)
{
    // The ranges follow the id order and are broken where a command that is no switch sits in
    // between. ShowTrackVoiceNames is tested on its own because the rhythm and range checks come
    // before it in the table, and KeyboardThru is apart from HoldNoteValues because the local
    // control and notes off commands lie between them. An id inserted into one of the ranges
    // becomes a switch without further change.
    return (id >= cmd::AutoBeam && id <= cmd::AutoFillHairpins) ||
           (id >= cmd::ShowHandles && id <= cmd::ShowInvisibleSymbols) || id == cmd::ShowTrackVoiceNames ||
           id == cmd::ShowSecondaryTrackNames || (id >= cmd::ClickInRecord && id <= cmd::ClickInCountOff) ||
           (id >= cmd::PlayAsRecorded && id <= cmd::PlayRepeats) || id == cmd::KeyboardThru ||
           id == cmd::HoldNoteValues;
}

// Decides whether a command is available and ticked, and replaces the names of Undo and Redo. It
// reads the state afresh on each call and keeps nothing. It has to run after the texts have been
// filled, because otherwise the fixed name from the row would overwrite the name of the action to
// undo.
void ApplyRules (const TCommandRow& row, int id, const TCommandState& s, TFill& f)
{
    // Playback blocks most commands that touch the score, so the test is prepared once and
    // combined with the other conditions below.
    const bool idle = !s.playing;
    // Used for the commands that bring in another score. The limit is tested with <, so when
    // documentCount has reached kMaxOpenScores these commands turn grey, and they come back once a
    // score is closed.
    const bool newOk = idle && s.documentCount < kMaxOpenScores;
    // The common condition of the Score, Measures and Notes menus: a score with at least one track
    // and one measure, shown as the master score and not as a part, with playback stopped. If one
    // of the five is missing, those menus are greyed as a whole.
    const bool layoutOk = s.scoreOpen && s.hasTracks && s.hasMeasures && idle && !s.partView;
    // The row's menu picks the group of rules, and the id is looked at only inside the group.
    // Moving a command to another menu in the table therefore also puts it under that menu's
    // rules.
    switch (row.menu)
    {
        // The conditions grow with what a command needs. Close wants an open score, Save also one
        // that can be saved, and the two exports also tracks. Print, Revert, ExtractParts,
        // SaveImage and Quit take a ready answer from the state, so for these the caller has to
        // have included the check for playback itself where it matters.
        case M::kFile:
            if (id == cmd::New || id == cmd::Open || id == cmd::Import ||
                (id >= cmd::FirstRecent && id <= cmd::LastRecent))
                f.enabled = newOk;
            else if (id == cmd::Close)
                f.enabled = s.scoreOpen && idle;
            else if (id == cmd::Save || id == cmd::SaveAs)
                f.enabled = s.scoreOpen && idle && s.documentSavable;
            else if (id == cmd::ExportMidi || id == cmd::ExportXml)
                f.enabled = s.scoreOpen && idle && s.documentSavable && s.hasTracks;
            else if (id == cmd::LoadImage)
                f.enabled = s.scoreOpen && s.hasTracks && idle;
            else if (id == cmd::SaveImage)
                f.enabled = s.canSaveImage;
            else if (id == cmd::Print)
                f.enabled = s.canPrint;
            else if (id == cmd::Revert)
                f.enabled = s.canRevert;
            else if (id == cmd::ExtractParts)
                f.enabled = s.canExtract;
            else if (id == cmd::Quit)
                f.enabled = s.canQuit;
            break;
        // Cut, Copy and the commands that alter selected items need a selection. Paste and its
        // variants need clipboard data instead. Both groups are off in the part view, while the
        // selecting and finding commands below are not, since they ask only for an open score and
        // no playback. RepeatLast looks at nothing but whether a command has been stored.
        case M::kEdit:
            if (id == cmd::Undo)
            {
                // The caller can supply the name of the action, so the menu may read more than
                // plain "Undo". An empty name brings back the plain word, and the entry is not
                // left blank. The name is set even while the command is greyed.
                f.name = s.undoName.isNotEmpty() ? s.undoName : juce::String ("Undo");
                f.enabled = s.scoreOpen && idle && s.canUndo;
            }
            else if (id == cmd::Redo)
            {
                // Mirrors the handling of Undo, with its own name and its own flag.
                f.name = s.redoName.isNotEmpty() ? s.redoName : juce::String ("Redo");
                f.enabled = s.scoreOpen && idle && s.canRedo;
            }
            else if (id == cmd::Cut || id == cmd::Copy || id == cmd::Clear || id == cmd::QuickCopy ||
                     (id >= cmd::MakeVisible && id <= cmd::ScaleItems) ||
                     (id >= cmd::DisablePlayback && id <= cmd::ModifyController))
                f.enabled = s.hasSelection && !s.partView && idle;
            else if (id == cmd::Paste || (id >= cmd::Merge && id <= cmd::PasteSpecial))
                f.enabled = s.hasClipboard && !s.partView && idle;
            else if ((id >= cmd::SelectAll && id <= cmd::SelectPedalOff) || id == cmd::FindItem ||
                     id == cmd::FindNext || id == cmd::EditMidiData)
                f.enabled = s.scoreOpen && idle;
            else if (id == cmd::RepeatLast)
                f.enabled = s.lastCommandStored;
            // A separate if and not another else branch: EditMidiData has already matched the
            // branch above that sets whether it is enabled, so an else here would not be reached
            // and the tick would be lost.
            if (id == cmd::EditMidiData)
                f.ticked = s.editMidiData;
            break;
        // Three menus share one rule because their commands work on existing measures. The
        // exceptions are written on top of it and can only narrow it, except for the tick.
        case M::kScore:
        case M::kMeasures:
        case M::kNotes:
            // Reads as: the common condition holds, and either this is another command or there is
            // more than one system to take away from. With systemsOnPage at 1 the comparison 1 > 1
            // fails and only DecreaseSystemsOnPage turns grey. The other commands in these menus
            // are not affected by the number.
            f.enabled = layoutOk && (id != cmd::DecreaseSystemsOnPage || s.systemsOnPage > 1);
            // A mode that stays on until it is switched off, so it shows a tick like an option
            // does. The tick does not depend on whether the command is available at the moment.
            if (id == cmd::RedoPitches)
                f.ticked = s.redoPitchesOn;
            // The tie commands stay greyed until their task exists, rather than do nothing.
            if (id == cmd::Tie || id == cmd::TieForward)
                f.enabled = f.enabled && IsFilled (row.task);
            break;
        // Looser than the condition for the Score menu, because a track can be inserted into a
        // score that has none yet. With layoutOk as the base, an empty score could not get its
        // first track.
        case M::kTracks:
        {
            // The part every command in this menu needs. The branches below add to it according to
            // what the command works on.
            const bool base = s.scoreOpen && idle && !s.partView;
            // InsertTrack uses the base alone. ExplodeTrack adds that exactly one track is
            // selected, as reported by the caller. Deleting, remapping and inserting an instrument
            // change fall into the last branch and need both tracks and measures.
            if (id == cmd::InsertTrack)
                f.enabled = base;
            else if (id == cmd::ExplodeTrack)
                f.enabled = base && s.singleTrackSelected;
            else
                f.enabled = base && s.hasTracks && s.hasMeasures;
            break;
        }
        // Options stay available at all times, with or without a score and also during playback,
        // since enabled keeps its initial true. Only the tick is worked out.
        case M::kOptions:
            // The order of the three tests matters. Commands that are no switches are sorted out
            // first, so optionOn is not asked about them, and the check for null comes before the
            // call. A caller that sets no optionOn gets the whole menu without ticks.
            f.ticked = OptionTicks (id) && s.optionOn != nullptr && s.optionOn (id);
            break;
        // Views can be changed during playback, so an open score is enough. The ticks below form
        // groups that act like radio buttons, each derived from one or two values of the state.
        case M::kView:
            f.enabled = s.scoreOpen;
            // PageView and LinearView read the same flag with opposite sense, so exactly one of
            // them is ticked. The two page arrangements work alike: 0 ticks HorizontalPages and
            // any other number ticks VerticalPages. For the fit commands the subtraction starts at
            // VerticalPages, the id before them in the table, so fitMode 0 ticks none, and with
            // consecutive ids width, height and view answer to 1, 2 and 3. A zoom is ticked only
            // on an exact match, so a value of 110 ticks none.
            if (id == cmd::PageView)
                f.ticked = !s.scrollView;
            else if (id == cmd::LinearView)
                f.ticked = s.scrollView;
            else if (id == cmd::HorizontalPages)
                f.ticked = s.pageArrangement == 0;
            else if (id == cmd::VerticalPages)
                f.ticked = s.pageArrangement != 0;
            else if (id >= cmd::FitPageWidth && id <= cmd::FitView)
                f.ticked = s.fitMode == id - cmd::VerticalPages;
            else if (id == cmd::AllVoices)
                f.ticked = s.allVoices;
            else if (id >= cmd::FirstViewVoice && id <= cmd::LastViewVoice)
                f.ticked = !s.allVoices && s.currentVoice == id - cmd::FirstViewVoice;
            else if (id >= cmd::FirstZoom && id <= cmd::LastZoom)
                f.ticked = s.zoom == kZooms[id - cmd::FirstZoom];
            break;
        // The settings dialogs and the plugin manager need no score but are held back during
        // playback. ExportToFile needs both, as it has to have a score to export.
        case M::kAudioMidi:
            f.enabled = idle && (id != cmd::ExportToFile || s.scoreOpen);
            break;
        // Nothing is restricted here, on purpose of use: Stop has to remain available while
        // playback runs, and the shared idle test would grey it. The tools in this group likewise
        // stay enabled and carry no tick.
        case M::kTransport:
            break;
        // Two runs of ids with different rules: the open scores, and the panels. Their rows all
        // belong to this menu, so the id decides.
        case M::kWindows:
            if (id >= cmd::FirstDocument && id <= cmd::LastDocument)
            {
                // Changing to another score waits until playback has stopped, unlike opening a
                // panel, which needs only an open score.
                f.enabled = idle;
                // shownDocument counts from 0, so the value 1 ticks FirstDocument + 1. A value
                // outside the run, such as -1, ticks no score.
                f.ticked = s.shownDocument == id - cmd::FirstDocument;
            }
            else if (id >= cmd::ToolPanel && id <= cmd::LibraryView)
            {
                f.enabled = s.scoreOpen;
                // Only the video and keyboard windows report whether they are shown. The other
                // panels are enabled by the same rule but keep their tick off.
                if (id == cmd::VideoWindow)
                    f.ticked = s.videoWindowShown;
                else if (id == cmd::KeyboardWindow)
                    f.ticked = s.keyboardWindowShown;
            }
            break;
        // Reached by the Help menu and the tool panel commands, which stay enabled and without a
        // tick. Palette ids do not come this far, because FillCommandInfo answers for them before
        // it calls this function.
        default:
            break;
    }
}
} // namespace

// Names of the main menus, in the order of the TMenu values from kFile to kHelp. CategoryOf uses
// the enum value as the index, so a menu added to the enum needs its name at the same position
// here.
const juce::StringArray& MenuNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ guarantees that a local static is set up once even if two threads arrive
    // together.
    static const juce::StringArray names{"File",  "Edit",    "Score",      "Tracks",  "Measures",
                                         "Notes", "Options", "Audio/MIDI", "Windows", "Help"};
    return names;
}

// Gives the listing order of the commands. The ids without a menu and the palette ids are not part
// of kOrder and so do not appear, though FindCommand does find them.
const std::vector<int>& AllCommandIds()
{
    // The runs are expanded once, and later calls return the same vector. Callers can keep the
    // reference, and they share it, which is why it is const.
    static const std::vector<int> ids = BuildIdList();
    return ids;
}

// Hands the listed ids to JUCE's command manager in the form its command targets use. The ids are
// added behind whatever the array already holds, so a target can collect commands from several
// sources. Calling it twice on the same array would list them twice.
void GetAllCommands (juce::Array<juce::CommandID>& commands)
{
    const auto& ids = AllCommandIds();
    // Makes room for the present content plus the new ids in one step. Without counting the
    // present content, an array that already holds commands would have to grow again inside the
    // loop.
    commands.ensureStorageAllocated (commands.size() + (int) ids.size());
    for (int id : ids)
        commands.add (id);
}

// Gives the heading under which a command is grouped, used as the category in FillCommandInfo. The
// lookup goes from the id to its row, then from the row's menu to a text in one of two lists. An
// empty string means that the id is unknown or its row belongs to no menu.
juce::String CategoryOf (int id)
{
    const auto* row = FindCommand (id);
    // Both cases are settled before the enum value is used as a number. The value for no menu has
    // no entry in either list, so it must not reach the index calculations below.
    if (row == nullptr || row->menu == M::kNone)
        return {};
    // kHelp is the last value with a name in MenuNames. Anything up to it is a direct index, so
    // kFile reads entry 0, "File".
    if (row->menu <= M::kHelp)
        return MenuNames()[(int) row->menu];
    // Groups that are not in MenuNames, beginning with kView. The entries have to follow the TMenu
    // values from kView on without a gap, since only the distance from kView is used.
    static constexpr const char* others[] = {
        "View",          "Transport",        "Tool Panels",          "Note Palette",
        "Group Palette", "Ornament Palette", "Articulation Palette", "Jazz Palette",
        "Guitar Palette"};
    // The distance from kView is the index: kView gives 0 and "View", and the value after it gives
    // 1 and "Transport". There is no check at the upper end, so a new TMenu value at the end also
    // needs a new entry in the list.
    return others[(int) row->menu - (int) M::kView];
}

// Read access to the whole table, for callers that walk over the rows. The vector is filled while
// static objects are being set up, so code in the constructor of a static object in another unit
// must not rely on it being ready.
const std::vector<TCommandRow>& CommandRows()
{
    return kRows;
}

// Finds the row that covers an id, or returns null when none does. A run such as FirstPen to
// LastPen has one row, so different ids can give the same pointer, and the caller has to keep the
// id to know which one was meant. The pointer refers into kRows, which does not change, so it
// stays valid.
const TCommandRow* FindCommand (int id)
{
    // Looks for the first row that starts after the id, so the row just before it is the only one
    // that can contain it. Take rows 10 to 12 and 20 to 20: for 11 the search stops at the row
    // starting with 20, and the candidate is 10 to 12. This holds only while the rows are sorted
    // by their first id.
    const auto it =
        std::upper_bound (kRows.begin(), kRows.end(), id, [] (int v, const TCommandRow& row) { return v < row.first; });
    // The id is smaller than the start of the first row, so there is no row before the found
    // position. Stepping back from begin would be undefined behaviour. An empty table ends here
    // too.
    if (it == kRows.begin())
        return nullptr;
    // Safe to step back now, also when the search ran to the end of the table: then the candidate
    // is the last row.
    const auto& row = *std::prev (it);
    // Starting at or before the id is not enough, because there can be gaps between rows. With the
    // rows 10 to 12 and 20 to 20, the id 15 also has 10 to 12 as its candidate, but 15 is greater
    // than 12 and the answer is null.
    return id <= row.last ? &row : nullptr;
}

// A second row for cmd::AddMark, with T::AddBend in place of T::AddMark. It is kept outside kRows
// because FindCommand can give only one row per id, and a double entry there would hide one of the
// two. Code that wants the bend variant has to ask for it here, since a lookup by id leads to the
// other row.
const TCommandRow& BendRow()
{
    return kBendRow;
}

// The reverse of TaskNamed. The pointer is to a string literal, so it stays valid and must not be
// freed.
const char* TaskName (TTask task)
{
    // A value outside the array gives an empty string and not a null pointer, so the result can be
    // used as text without a check. The cast to an unsigned type makes a negative value very
    // large, so the one comparison covers both ends.
    return (size_t) task < std::size (kTaskNames) ? kTaskNames[(size_t) task] : "";
}

// Works like TaskName, for slots: an empty text stands both for no slot and for a value outside
// the enum, and the two cannot be told apart from the result.
const char* SlotName (TSlot slot)
{
    return (size_t) slot < std::size (kSlotNames) ? kSlotNames[(size_t) slot] : "";
}

// Finds the task that has the given name, by comparing one entry after the other. The comparison
// is exact, so "cuttask" or "CutTask" does not find "CCutTask". For real tasks, TaskNamed
// (TaskName (t)) gives t again.
TTask TaskNamed (const juce::String& name)
{
    // Begins at 1 because entry 0 is the empty name for no task. The position of the match is the
    // enum value, which is why the array order matters here as well.
    for (size_t i = 1; i < std::size (kTaskNames); ++i)
        if (name == kTaskNames[i])
            return (TTask) i;
    // Unknown and empty names both end here, so a caller that must tell a misspelt name from an
    // intended blank has to check the text itself.
    return T::None;
}

// The counterpart of SlotName, with the same exact comparison as TaskNamed. It takes texts such as
// "select all", not the identifiers of the enum.
TSlot SlotNamed (const juce::String& name)
{
    // Skips the empty first entry, so an empty name leaves the loop without a match and gives
    // S::None.
    for (size_t i = 1; i < std::size (kSlotNames); ++i)
        if (name == kSlotNames[i])
            return (TSlot) i;
    return S::None;
}

// Lists the shortcuts a command has by default, which may be none. Commands with a row of their
// own take them from its keys text. Ids that share a row cannot, since a text there would give the
// whole run the same shortcut, so the viewed voices are handled in code, as is View100 with F10.
juce::Array<juce::KeyPress> DefaultKeys (int id)
{
    juce::Array<juce::KeyPress> keys;
    // The digit is counted up from '1', so FirstViewVoice gets Ctrl+1 and the next id Ctrl+2.
    // Ctrl+0 belongs to AllVoices through its row. The sum stays a digit for up to nine voices, as
    // '1' + 8 is '9'. The keys text is not parsed for these ids.
    if (id >= cmd::FirstViewVoice && id <= cmd::LastViewVoice)
        keys.add (juce::KeyPress ('1' + (id - cmd::FirstViewVoice), juce::ModifierKeys::commandModifier, 0));
    else if (id == cmd::View100)
        keys.add (juce::KeyPress (juce::KeyPress::F10Key));
    else if (const auto* row = FindCommand (id); row != nullptr && row->keys != nullptr)
        for (const auto& k : juce::StringArray::fromTokens (row->keys, ",", {}))
            keys.add (ParseKey (k));
    // Empty when the id has no row or the row's keys field is null. Otherwise the text was split
    // at commas, so a row can name several shortcuts, written without blanks after the comma
    // because the parts are not trimmed. For the same reason the comma itself cannot be used as a
    // key in the table.
    return keys;
}

// Fills JUCE's description of one command from the table and the current state. There are two ways
// through: palette ids take a short one with a name supplied by the caller, and the rest go
// through text, rules and shortcuts. If the command cannot be described, info is left untouched,
// so the caller sees whatever it held before. The function keeps no result, so it has to be called
// again when the state has changed.
void FillCommandInfo (int id, juce::ApplicationCommandInfo& info, const TCommandState& s)
{
    // Collects the answer first, so that info is written only after it is certain that the command
    // is known.
    TFill f;
    // Handled before the table lookup because palette rows have no text, and the rules for menus
    // do not apply to them. LastPalette is included here, while the ids after it, up to
    // LastDynamicTool, go the normal way and end without a text.
    if (id >= cmd::FirstPalette && id <= cmd::LastPalette)
    {
        // Without palettes there is nothing to name, so the function returns before it writes
        // anything.
        if (!s.palettesExist)
            return;
        // The callback is checked before the call. If the caller has set none, the name is empty,
        // but the command is still reported as active, and only its text is missing.
        const auto name = s.paletteToolName != nullptr ? s.paletteToolName (id) : juce::String();
        // The name also serves as the description. The category still comes from the row, and it
        // is empty for LastPalette, whose row belongs to no menu. Shortcuts in info are neither
        // added nor cleared on this path.
        info.setInfo (name, name, CategoryOf (id), 0);
        info.setActive (true);
        info.setTicked (false);
        return;
    }
    // Needed both for the fixed text and for the rules, so an id that no row covers cannot go
    // further.
    const auto* row = FindCommand (id);
    if (row == nullptr)
        return;
    // Text built from the state is tried first. The runs it serves have a null name in their row,
    // so asking the row first would find nothing for them.
    if (FillPatterned (id, s, f))
        f.known = true;
    else if (row->name != nullptr)
    {
        f.name = row->name;
        // Only null brings the name in as a replacement. Rows with an empty description, such as
        // SelectTies, keep it empty.
        f.description = row->description != nullptr ? row->description : row->name;
        f.known = true;
    }
    // Ends here for ids that are only used inside the program, like FirstNoteValue or EditHairpin.
    // Their rows have no name, as they do not belong in a menu.
    if (!f.known)
        return;
    // After the text, because Undo and Redo replace their name here, and before info is written,
    // because both flags are decided here.
    ApplyRules (*row, id, s, f);
    // Starts without flags and sets only the one for a disabled command. The tick is not added
    // here but through setTicked below.
    int flags = 0;
    if (!f.enabled)
        flags |= juce::ApplicationCommandInfo::isDisabled;
    // Writes the text and replaces the whole set of flags, including ones left from an earlier use
    // of info.
    info.setInfo (f.name, f.description, CategoryOf (id), flags);
    // Must follow setInfo. The tick is stored in the same flags, so setInfo would wipe it out if
    // the two lines changed places.
    info.setTicked (f.ticked);
    // Shortcuts are added one by one below, so without clearing, a structure that is used again
    // would collect them twice or keep those of another command.
    info.defaultKeypresses.clear();
    // Only the key code and the modifiers are passed on, which is all that a shortcut from the
    // table contains. A command without shortcuts leaves the list empty.
    for (const auto& key : DefaultKeys (id))
        info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
}

// Brings a key press into the form the table uses. With Shift held, a system may report the
// character that results, such as '@', while the table says "Shift+2" or "Ctrl+Shift+2". The
// character is replaced by the one the key gives without Shift, and the modifiers are kept. Keys
// that do not need this are returned as they came.
juce::KeyPress NormaliseKeyPress (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Without Shift the code already names the plain key. This also leaves characters such as '*'
    // alone when they come from a key that needs no Shift.
    if (!mods.isShiftDown())
        return key;
    // The two strings form one mapping by position and must have the same length, here 21
    // characters. They describe a US keyboard: '(' stands at position 9 and belongs to '9', '+' at
    // 11 belongs to '=', and '?' at 14 belongs to '/'. A pair can be added only by extending both
    // strings at the same place. On another layout the characters above the digits can differ and
    // then lead to a different digit.
    static constexpr const char* shifted = ")!@#$%^&*(_+:\"?<>{}|~";
    static constexpr const char* plain = "0123456789-=;'/,.[]\\`";
    // The code is a number that can be far larger than a character, since special keys have codes
    // of their own.
    const int code = key.getKeyCode();
    // Both limits protect the search. strchr turns its argument into a char, so a large code could
    // match by accident: 65569 would be cut down to 33, which is '!'. It also finds the
    // terminating zero when asked for 0, which would give a position behind the last character.
    // For '@' the position is 2 and the result is '2', with Shift still set, which fits the
    // shortcut of SecondAbove.
    if (code > 0 && code < 128)
        if (const char* p = std::strchr (shifted, code); p != nullptr && *p != 0)
            return juce::KeyPress (plain[p - shifted], mods, key.getTextCharacter());
    // Letters, Space, Return and similar keys arrive here with Shift held and are not changed,
    // because they do not occur in the first string. "Shift+T" therefore works without any
    // mapping.
    return key;
}
} // namespace kantorel
