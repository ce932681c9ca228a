#pragma once
// The property tasks of the selection: playback on or off, visible or hidden, a colour,
// and the playback voice of note heads. Each walks the selection (CCruise) and changes
// the selected items in place; the walk saves the selection's cells first.

#include "edit/Cruise.h"

namespace kantorel
{
// Enable Playback / Disable Playback: each selected item's playback flag.
class CMuteTask : public CCruise
{
public:
    void OnItem() override;
};

// Make Visible / Make Invisible: the selected heads of notes (a note is hidden when all
// its heads are), the hidden flag of other items.
class CVisibleTask : public CCruise
{
public:
    void OnItem() override;
};

// Set Color: the colour chooser, then each selected item of the cells and of the
// measures takes the colour code.
class CColorTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;
    void OnItem() override;
    void SetColourCode (int code) { colour = code; }

private:
    int colour = 0;
};

// Set Playback Voice: each selected head of a note gets voice (id - Default), 0 the
// default.
class CPlayVoiceTask : public CCruise
{
public:
    void OnItem() override;
};

// The colour chooser "Choose Color" (340 x 220, centred on the screen) starting from a
// colour code; its result: 0 cancelled, r > 0 the colour code r.
int ChooseColourCode (int current);
} // namespace kantorel
