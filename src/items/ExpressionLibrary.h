#pragma once
// The expressions library: the process-wide list of expression definitions, sorted by
// name without regard to case. Built-in definitions come from "Expressions.xml" in the
// data folder's "Libraries/Expressions" (or, when the program had to seed it, the copy in
// the user's libraries folder); the user's own live in "UserExpressions.xml" in the
// user's libraries folder and replace built-in ones of the same name. Message thread only.

#include "items/Expression.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace kantorel
{
struct ExpressionLibraryState
{
    std::vector<TExprDefinition> definitions;
    // Paths used instead of the standard ones when set (tests).
    juce::File builtInFileOverride, userFileOverride;
    void Reset() { *this = ExpressionLibraryState{}; }
};
ExpressionLibraryState& ExpressionLibrary();

constexpr int kBuiltInExpressionCount = 46;
// The built-in words and their font styles, in table order.
struct TBuiltInExpression
{
    const char* word;
    int style;
};
extern const TBuiltInExpression BuiltInExpressions[kBuiltInExpressionCount];

void InitExpressionDef (TExprDefinition& out);
int GetExpressionCount();
TExprDefinition GetExpressionDef (int index); // index trusted
int AddExpressionDef (const TExprDefinition& def);
int ReplaceExpressionDef (int index, const TExprDefinition& def);
void RemoveExpressionDef (int index);
int FindExpressionInsertIndex (const juce::String& name);
// The index of the definition with exactly this name, or -1.
int FindExpressionDef (const juce::String& name);

void ReadExpressionDef (const XmlNode& e, TExprDefinition& out);
void WriteExpressionDef (XmlOut& e, const TExprDefinition& def);
void ReadExpressionsElement (const XmlNode& root, bool builtIn);
void WriteExpressionsElement (XmlOut& root, bool builtIn);

// The file of the built-in definitions that exists (data folder first, then the seeded
// copy in the user's folder), or the seeded copy's path when neither exists.
juce::File GetExpressionsFilePath (bool builtIn);
// The path of the seeded copy in the user's libraries folder.
juce::File GetSeededExpressionsFilePath();

// Builds the library. A built-in file that is missing is seeded from the built-in words
// and written to the user's libraries folder; one that is damaged gives a message and the
// built-in words (the file is left alone). A damaged user file gives a message and adds
// nothing.
void LoadExpressions();
// Writes the user's definitions through a temporary file; false (reported) on failure,
// the old file then untouched.
bool SaveUserExpressions();

// What the insertion tool reads of a track's playback entry for a track expression.
struct TTrackExprPlayback
{
    int voiceNumber = 0;
    int keySwitch0 = 0;
    int prgSwitch0 = 0;
};
// For each of the six track expression names the item's text begins with, applies the
// track's entry (lookup by index 0..5; null when the track has none).
void ApplyTrackExpressionPlayback (CExpression& item, const std::function<const TTrackExprPlayback*(int)>& lookup);
} // namespace kantorel
