#pragma once
// A plain MusicXML reader of the tests' own, written from the format on pugixml and sharing
// nothing with the program's importer: the counts of a file's notes, chord notes, grace
// notes, rests, measures and the sum of its written pitches (middle C 60). The corpus
// table was made with it.

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace kantorel::test
{
struct TPlainMusicXmlCounts
{
    int measures = 0; // of the first part
    int notes = 0;    // heads with a pitch, chord and grace heads included
    int chordNotes = 0;
    int grace = 0;
    int rests = 0;    // rests with a note type, not marked as filling their measure
    long long pitchSum = 0;
};

// The document's text: the file itself, or for a compressed file the root file that its
// container names.
inline std::string PlainMusicXmlText (const juce::File& file)
{
    if (! file.hasFileExtension ("mxl"))
        return file.loadFileAsString().toStdString();
    juce::ZipFile zip (file);
    auto read = [&zip] (const juce::String& name) -> std::string {
        const int index = zip.getIndexOfFileName (name);
        if (index < 0)
            return {};
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
        return in != nullptr ? in->readEntireStreamAsString().toStdString() : std::string();
    };
    pugi::xml_document container;
    const auto text = read ("META-INF/container.xml");
    if (! container.load_string (text.c_str()))
        return {};
    const auto root = container.select_node ("//rootfile").node().attribute ("full-path").value();
    return read (root);
}

inline std::optional<TPlainMusicXmlCounts> ReadPlainMusicXml (const juce::File& file)
{
    const auto text = PlainMusicXmlText (file);
    pugi::xml_document doc;
    if (text.empty() || ! doc.load_string (text.c_str()))
        return std::nullopt;
    TPlainMusicXmlCounts c;
    auto countNote = [&c] (const pugi::xml_node& note) {
        if (const auto rest = note.child ("rest"))
        {
            // A rest without a note type, or marked as the measure's, fills its measure:
            // the score leaves such a measure empty.
            if (note.child ("type") && std::strcmp (rest.attribute ("measure").value(), "yes") != 0)
                ++c.rests;
            return;
        }
        const auto pitch = note.child ("pitch");
        if (! pitch)
            return;
        static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A to G
        const char* step = pitch.child_value ("step");
        if (std::strlen (step) != 1 || step[0] < 'A' || step[0] > 'G')
            return;
        const double alter = pitch.child ("alter").text().as_double (0.0);
        const int octave = pitch.child ("octave").text().as_int (4);
        ++c.notes;
        c.pitchSum += 12 * (octave + 1) + steps[step[0] - 'A'] + (int) std::lround (alter);
        if (note.child ("chord"))
            ++c.chordNotes;
        if (note.child ("grace"))
            ++c.grace;
    };
    const auto root = doc.document_element();
    if (std::strcmp (root.name(), "score-partwise") == 0)
    {
        bool first = true;
        for (const auto& part : root.children ("part"))
        {
            for (const auto& measure : part.children ("measure"))
            {
                c.measures += first ? 1 : 0;
                for (const auto& note : measure.children ("note"))
                    countNote (note);
            }
            first = false;
        }
    }
    else if (std::strcmp (root.name(), "score-timewise") == 0)
    {
        for (const auto& measure : root.children ("measure"))
        {
            ++c.measures;
            for (const auto& part : measure.children ("part"))
                for (const auto& note : part.children ("note"))
                    countNote (note);
        }
    }
    else
        return std::nullopt;
    return c;
}
} // namespace kantorel::test
