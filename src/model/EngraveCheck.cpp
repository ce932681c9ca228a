/*
 * Draws a score page by page into recorded boxes, looks for overlaps among them and turns the
 * result into counts or JSON. CheckEngraving fills a TEngraveReport at one fixed resolution. Count
 * and EngraveJson read only that report, so they no longer need the score.
 */
#include "model/EngraveCheck.h"

#include "model/Page.h"
#include "model/PagePicture.h"
#include "model/Score.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace kantorel
{
namespace
{
constexpr int kCheckDpi = 150;
} // namespace

// The order of the two kinds does not matter. With the default second kind it counts the overlaps
// that have EDrawKind::other on either side.
int TEngraveReport::Count (EDrawKind first, EDrawKind second) const
{
    int n = 0;
    for (const auto& o : overlaps)
        if ((o.first == first && o.second == second) || (o.first == second && o.second == first))
            ++n;
    return n;
}

TEngraveReport CheckEngraving (CScore& score)
{
    TEngraveReport report;
    // The zoom is set before the page size is read and holds until the return, so page rectangle
    // and boxes share one scale.
    const TScoreZoomScope zoom (score, ZoomForDpi (kCheckDpi));
    report.pages = score.GetPageCount();
    const juce::Rectangle<float> pageRect (0.0f, 0.0f, (float) score.GetPageWidthView(),
                                           (float) score.GetPageHeightView());
    for (int p = 0; p < report.pages; ++p)
    {
        CPage* page = score.IsScrollView() ? &score.GetScrollPage() : score.GetPage (p);
        // A page that cannot be had still adds 0, which keeps entry p belonging to page p.
        report.systemsPerPage.push_back (page != nullptr ? (int) page->numLines : 0);
        if (page == nullptr)
            continue;
        const auto boxes = RecordPageBoxes (score, p);
        auto found = FindOverlaps (boxes, pageRect, page->GetContentRect().toFloat(), p + 1);
        report.overlaps.insert (report.overlaps.end(), found.begin(), found.end());
    }
    return report;
}

std::string EngraveJson (const TEngraveReport& report)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("pages", report.pages);
    juce::Array<juce::var> systems;
    for (int n : report.systemsPerPage)
        systems.add (n);
    root->setProperty ("systems", systems);
    juce::Array<juce::var> overlaps;
    for (const auto& o : report.overlaps)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("page", o.page);
        entry->setProperty ("measure", o.measure);
        juce::Array<juce::var> kinds;
        kinds.add (juce::String (DrawKindName (o.first)));
        kinds.add (o.second == EDrawKind::other ? juce::String ("page") : juce::String (DrawKindName (o.second)));
        entry->setProperty ("kinds", kinds);
        entry->setProperty ("what", juce::String (o.what));
        juce::Array<juce::var> box;
        // Each value is rounded by itself: x 10.4 and width 5.4 give 10 and 5.
        for (float v : { o.box.getX(), o.box.getY(), o.box.getWidth(), o.box.getHeight() })
            box.add ((int) std::lround (v));
        entry->setProperty ("box", box);
        overlaps.add (juce::var (entry));
    }
    root->setProperty ("overlaps", overlaps);
    root->setProperty ("total", (int) report.overlaps.size());
    // The var holds a counted reference to root, so the whole tree is freed once the text is made.
    return juce::JSON::toString (juce::var (root), true).toStdString();
}
} // namespace kantorel
