#pragma once
// The open documents' live graphs: the document frame gives a document its graph when it
// is opened or made (the graph read from the document's stored "AudioEngine" element),
// makes it the played graph when the document becomes active; the document gives it back
// when it is deleted (through the model's graph host, which the engine registers).

namespace kantorel
{
class CScore;

// Creates the document's graph when it has none (nothing when no engine runs), reads its
// stored element into it, gives every track without a routing unit one, and selects it:
// built before it plays, so that the player prepares it once, after the document is
// painted or when the transport starts (CAudioDeviceEngine::SelectGraphSoon).
void AttachDocumentGraph (CScore& score);
// Makes the document's graph the one the player runs (nothing when it is already).
void SelectDocumentGraph (CScore& score);
// An imported score's routing: its graph when it has none, selected as above; then a routing unit
// for every track, on the first GM player.
void CreateAudioRouting (CScore& score);
// Registers the model's graph host and the importer's routing step (InstallAudioEngine).
void InstallDocumentGraphs();
void RemoveDocumentGraphs();
} // namespace kantorel
