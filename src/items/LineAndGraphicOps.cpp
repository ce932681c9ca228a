/*
 * Maps a type code to the constant object that carries out item operations for the matching
 * struct. The objects are TItemOps instantiations, one for each item type listed here, and
 * LineAndGraphicOps picks among them by comparing the code with the types' own kCode constants.
 * Nothing is created or looked up in a table at run time: the function hands out plain addresses,
 * so callers asking for the same code share one object.
 */
#include "items/LineAndGraphicOps.h"

#include "items/BarNumber.h"
#include "items/Barre.h"
#include "items/Bend.h"
#include "items/Ending.h"
#include "items/Glissando.h"
#include "items/Graphic.h"
#include "items/GraphicImage.h"
#include "items/Group.h"
#include "items/HarpPed.h"
#include "items/Ottava.h"
#include "items/Pedal.h"

namespace kantorel
{
namespace
{
// These objects have static storage, so the addresses returned below stay valid for the whole run
// and must not be deleted. A new kind needs both an object here and a case in the switch; two
// types with the same kCode would stop the build as duplicate cases.
constexpr TItemOps<CBarNumber> kBarNumberOps;
constexpr TItemOps<CBend> kBendOps;
constexpr TItemOps<CBarre> kBarreOps;
constexpr TItemOps<CEnding> kEndingOps;
constexpr TItemOps<CGlissando> kGlissandoOps;
constexpr TItemOps<CGraphic> kGraphicOps;
constexpr TItemOps<CGrRect> kGrRectOps;
constexpr TItemOps<CGrRndRect> kGrRndRectOps;
constexpr TItemOps<CGrOval> kGrOvalOps;
constexpr TItemOps<CGrLine> kGrLineOps;
constexpr TItemOps<CGrCurve> kGrCurveOps;
constexpr TItemOps<CGrWedge> kGrWedgeOps;
constexpr TItemOps<CGraphicImage> kGraphicImageOps;
constexpr TItemOps<CGroup> kGroupOps;
constexpr TItemOps<CHarpPed> kHarpPedOps;
constexpr TItemOps<COttava> kOttavaOps;
constexpr TItemOps<CPedal> kPedalOps;
} // namespace

const CItemOps* LineAndGraphicOps (int code)
{
    switch (code)
    {
        case CBarNumber::kCode:
            return &kBarNumberOps;
        case CBend::kCode:
            return &kBendOps;
        case CBarre::kCode:
            return &kBarreOps;
        case CEnding::kCode:
            return &kEndingOps;
        case CGlissando::kCode:
            return &kGlissandoOps;
        case CGraphic::kCode:
            return &kGraphicOps;
        case CGrRect::kCode:
            return &kGrRectOps;
        case CGrRndRect::kCode:
            return &kGrRndRectOps;
        case CGrOval::kCode:
            return &kGrOvalOps;
        case CGrLine::kCode:
            return &kGrLineOps;
        case CGrCurve::kCode:
            return &kGrCurveOps;
        case CGrWedge::kCode:
            return &kGrWedgeOps;
        case CGraphicImage::kCode:
            return &kGraphicImageOps;
        case CGroup::kCode:
            return &kGroupOps;
        case CHarpPed::kCode:
            return &kHarpPedOps;
        case COttava::kCode:
            return &kOttavaOps;
        case CPedal::kCode:
            return &kPedalOps;
        default:
            return nullptr;
    }
}

} // namespace kantorel
