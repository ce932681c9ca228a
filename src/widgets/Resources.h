#pragma once
// The images the program carries: drawn once by name on first use and shared afterwards
// (the splash and background images, the cursor images, the slider thumb).

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace kantorel
{
struct ResourceState
{
    std::map<juce::String, juce::Image> images; // decoded images by resource name
    void Reset() { images.clear(); }
};
ResourceState& Resources();

// An embedded image by name; an empty image when unknown.
juce::Image LoadResourceImage (const juce::String& name);
// True when a resource of that name exists.
bool HasResource (const juce::String& name);
// The names of every resource.
juce::StringArray ResourceNames();
} // namespace kantorel
