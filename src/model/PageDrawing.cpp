// Page drawing: the page's systems and, after each system, its measures.

#include "model/Page.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"

namespace kantorel
{
void CPage::Draw (CArtist& artist)
{
    if (score == nullptr || isBlank)
        return;
    for (int l = topLine; l < topLine + numLines; ++l)
    {
        auto* line = score->GetLine (l);
        if (line == nullptr)
            break;
        line->SetDrawContext();
        line->Draw (artist);
        for (int b = line->firstBar; b < line->firstBar + line->numBars; ++b)
            if (auto* bar = score->GetBar (b))
                bar->Draw (artist);
    }
}
} // namespace kantorel
