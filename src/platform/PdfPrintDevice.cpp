/*
 * Draws print pages with cairo, on a PDF surface or, for a png file name, on one image surface
 * that is reused for each sheet. The constructor sets up the surface and a scale that lets callers
 * draw in units of 1/600 inch; pages then run from BeginPage to EndPage, and Finish completes the
 * output. The first error is kept in Impl, and from then on IsOk is false and the drawing calls do
 * nothing. Between calls the source colour is black, so a method that changes it sets it back.
 * Fonts pass through a cache in Impl that joins fontconfig, FreeType and cairo.
 */
#include "platform/PdfPrintDevice.h"

#include "platform/Fonts.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace kantorel::platform
{
namespace
{
// A FreeType face with the bytes a bundled font's face reads from. cairo keeps the faces
// it made (and their scaled fonts) in caches beyond a print job, so each face lives until
// cairo lets its font face go, which releases this record through the face's user data.
struct TFaceOwner
{
    FT_Face face = nullptr;
    // FreeType reads a memory face from these bytes without copying them, so they must stay until
    // the face is done.
    juce::MemoryBlock data;
};

void ReleaseFace (void* owner)
{
    // The face is closed before the record is deleted, because a bundled face still refers to the
    // record's data.
    auto* o = static_cast<TFaceOwner*> (owner);
    if (o->face != nullptr)
        FT_Done_Face (o->face);
    delete o;
}

// cairo tells user data keys apart by their address, so the contents do not matter.
const cairo_user_data_key_t kFaceKey{};

// One FreeType library for the process: the faces cairo keeps may outlive any device.
FT_Library FreeType()
{
    // Made on the first call and never closed, since closing the library would also destroy faces
    // that cairo still holds. If the start fails, the null result is kept and OpenFace finds no
    // faces.
    static FT_Library library = []
    {
        FT_Library made = nullptr;
        return FT_Init_FreeType (&made) == 0 ? made : nullptr;
    }();
    return library;
}

// A font file opened for cairo: its cairo face (a reference) and its em per height.
struct TFace
{
    cairo_font_face_t* cairoFace = nullptr;
    double emPerHeight = 1.0; // em size of a font whose ascent plus descent is 1

    ~TFace()
    {
        if (cairoFace != nullptr)
            cairo_font_face_destroy (cairoFace);
    }
};

// The file of an installed family through fontconfig; empty when none matches.
juce::String MatchFontFile (const juce::String& family, bool bold, bool italic, int& index)
{
    index = 0;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger (pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitutions before a match: first the configured rules, such as
    // aliases of family names, then defaults for whatever the pattern leaves open.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch (nullptr, pattern, &result);
    juce::String file;
    if (match != nullptr)
    {
        FcChar8* path = nullptr;
        // The path belongs to the matched pattern, so it is turned into a string of our own before
        // the pattern is destroyed.
        if (FcPatternGetString (match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = juce::CharPointer_UTF8 (reinterpret_cast<const char*> (path));
        // A collection file holds several faces, and the index picks the matched one. It stays 0
        // when the pattern has none.
        FcPatternGetInteger (match, FC_INDEX, 0, &index);
        FcPatternDestroy (match);
    }
    FcPatternDestroy (pattern);
    return file;
}
} // namespace

struct PdfPrintDevice::Impl
{
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double width = 0, height = 0;
    juce::String error;
    bool pageOpen = false, finished = false;
    juce::File pictures; // set for the picture form
    int pageNumber = 0;
    static constexpr double kPictureDpi = 100.0;
    // One entry for each family, bold and italic combination asked for. The entries are held by
    // pointer and kept until the device goes, so the raw pointers OpenFace hands out stay valid.
    std::map<std::tuple<juce::String, bool, bool>, std::unique_ptr<TFace>> faces;
    TPrintFont font;
    // Borrowed from faces, not owned; ApplyFont sets it.
    TFace* face = nullptr;

    ~Impl()
    {
        if (cr != nullptr)
            cairo_destroy (cr);
        if (surface != nullptr)
            cairo_surface_destroy (surface);
        faces.clear();
    }

    // Returns true for a bad status, but stores its text only if no error was stored before, so
    // Error() names the first cause and not what followed from it.
    bool Failed (cairo_status_t status)
    {
        if (status == CAIRO_STATUS_SUCCESS)
            return false;
        if (error.isEmpty())
            error = juce::String ("The PDF could not be written: ") + cairo_status_to_string (status);
        return true;
    }

    // Returns the cached entry or makes one. A font that cannot be opened is cached too, with a
    // null cairoFace, so that the search is not repeated for each text; the result itself is not
    // null.
    TFace* OpenFace (const juce::String& family, bool bold, bool italic)
    {
        auto key = std::make_tuple (family, bold, italic);
        if (auto found = faces.find (key); found != faces.end())
            return found->second.get();
        auto made = std::make_unique<TFace>();
        auto* owner = new TFaceOwner();
        bool synthesize = false;
        if (auto* library = FreeType())
        {
            if (const auto* bundled = findBundledFont (family))
            {
                owner->data = bundled->data;
                if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (owner->data.getData()),
                                        (FT_Long) owner->data.getSize(), 0, &owner->face)
                    != 0)
                    owner->face = nullptr;
                // A bundled family is opened from one set of bytes whatever the style, so cairo
                // has to thicken or slant it. For an installed family, fontconfig is asked for a
                // file of the right style instead.
                synthesize = bold || italic;
            }
            else
            {
                int index = 0;
                const auto file = MatchFontFile (mapFamilyName (family), bold, italic, index);
                if (file.isNotEmpty() && FT_New_Face (library, file.toRawUTF8(), index, &owner->face) != 0)
                    owner->face = nullptr;
            }
        }
        if (owner->face == nullptr)
            delete owner;
        else
        {
            const auto* face = owner->face;
            // The descender is normally negative, so the subtraction adds the two heights. With
            // 2000 units per em, ascender 1900 and descender -600, the span is 2500 and
            // emPerHeight 0.8.
            const double span = (double) face->ascender - (double) face->descender;
            if (span > 0 && face->units_per_EM > 0)
                made->emPerHeight = face->units_per_EM / span;
            made->cairoFace = cairo_ft_font_face_create_for_ft_face (owner->face, 0);
            // On success the record belongs to the cairo face, which calls ReleaseFace when it is
            // destroyed. On failure nobody else would free it, so the cairo face is dropped first
            // and the record after it.
            if (cairo_font_face_set_user_data (made->cairoFace, &kFaceKey, owner, ReleaseFace) != CAIRO_STATUS_SUCCESS)
            {
                cairo_font_face_destroy (made->cairoFace);
                made->cairoFace = nullptr;
                ReleaseFace (owner);
            }
            else if (synthesize)
                cairo_ft_font_face_set_synthesize (made->cairoFace, (bold ? CAIRO_FT_SYNTHESIZE_BOLD : 0u)
                                                                         | (italic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0u));
        }
        auto* result = made.get();
        faces.emplace (key, std::move (made));
        return result;
    }

    void ApplyFont()
    {
        // SetFont calls this without asking IsOk, and there is no context when the constructor
        // stopped early.
        if (cr == nullptr)
            return;
        face = OpenFace (font.family, font.bold, font.italic);
        // cairo sizes fonts by the em, while TPrintFont gives ascent plus descent: height 100 with
        // emPerHeight 0.8 gives an em of 80. A horizontalScale of 0.5 then makes the matrix 40
        // wide and 80 high.
        const double em = font.height * (face != nullptr ? face->emPerHeight : 1.0);
        if (face != nullptr && face->cairoFace != nullptr)
            cairo_set_font_face (cr, face->cairoFace);
        else
            cairo_select_font_face (cr, "sans-serif", font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                    font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_matrix_t m;
        cairo_matrix_init_scale (&m, em * font.horizontalScale, em);
        cairo_set_font_matrix (cr, &m);
    }

    void AddPath (const juce::Path& path)
    {
        cairo_new_path (cr);
        juce::Path::Iterator it (path);
        double lastX = 0, lastY = 0;
        while (it.next())
        {
            switch (it.elementType)
            {
                case juce::Path::Iterator::startNewSubPath:
                    cairo_move_to (cr, it.x1, it.y1);
                    lastX = it.x1, lastY = it.y1;
                    break;
                case juce::Path::Iterator::lineTo:
                    cairo_line_to (cr, it.x1, it.y1);
                    lastX = it.x1, lastY = it.y1;
                    break;
                case juce::Path::Iterator::quadraticTo:
                    // cairo has only cubic curves. The same curve has its control points two
                    // thirds of the way from each end to the quadratic one: from 0 over 3 to 6
                    // they lie at 2 and 4. This is why the last point is tracked.
                    cairo_curve_to (cr, lastX + 2.0 / 3.0 * (it.x1 - lastX), lastY + 2.0 / 3.0 * (it.y1 - lastY),
                                    it.x2 + 2.0 / 3.0 * (it.x1 - it.x2), it.y2 + 2.0 / 3.0 * (it.y1 - it.y2), it.x2,
                                    it.y2);
                    lastX = it.x2, lastY = it.y2;
                    break;
                case juce::Path::Iterator::cubicTo:
                    cairo_curve_to (cr, it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                    lastX = it.x3, lastY = it.y3;
                    break;
                case juce::Path::Iterator::closePath:
                    cairo_close_path (cr);
                    break;
            }
        }
    }
};

PdfPrintDevice::PdfPrintDevice (const juce::File& file, double widthInches, double heightInches,
                                const juce::String& title)
    : impl (std::make_unique<Impl>())
{
    impl->width = widthInches * kPrintDeviceDpi;
    impl->height = heightInches * kPrintDeviceDpi;
    // Written as a negated test so that a NaN size is refused as well. The context stays null,
    // which keeps IsOk false.
    if (! (widthInches > 0 && heightInches > 0 && widthInches < 200 && heightInches < 200))
    {
        impl->error = "The paper size is not usable.";
        return;
    }
    const bool picture = file.hasFileExtension ("png");
    double unitsPerInch = 72.0;
    if (picture)
    {
        impl->pictures = file;
        unitsPerInch = Impl::kPictureDpi;
        // A sheet of 8.5 x 11 inches becomes 850 x 1100 pixels; fractions of a pixel are cut off.
        impl->surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, (int) (widthInches * unitsPerInch),
                                                    (int) (heightInches * unitsPerInch));
    }
    else
        impl->surface = cairo_pdf_surface_create (file.getFullPathName().toRawUTF8(), widthInches * 72.0,
                                                  heightInches * 72.0);
    // cairo reports a failed creation through the status of the object it returns, not through a
    // null pointer.
    if (impl->Failed (cairo_surface_status (impl->surface)))
        return;
    if (title.isNotEmpty() && ! picture)
        cairo_pdf_surface_set_metadata (impl->surface, CAIRO_PDF_METADATA_TITLE, title.toRawUTF8());
    impl->cr = cairo_create (impl->surface);
    if (impl->Failed (cairo_status (impl->cr)))
        return;
    // One device pixel becomes 72 / 600 = 0.12 points in a PDF, or 100 / 600 of a pixel in a
    // picture.
    cairo_scale (impl->cr, unitsPerInch / kPrintDeviceDpi, unitsPerInch / kPrintDeviceDpi);
    cairo_set_source_rgb (impl->cr, 0, 0, 0);
}

// Defined here because the header only declares Impl, and unique_ptr needs the full type to delete
// it.
PdfPrintDevice::~PdfPrintDevice() = default;

bool PdfPrintDevice::IsOk() const { return impl->error.isEmpty() && impl->cr != nullptr; }
juce::String PdfPrintDevice::Error() const { return impl->error; }

bool PdfPrintDevice::Finish()
{
    // A second call does nothing more and reports the same state again.
    if (impl->surface == nullptr || impl->finished)
        return IsOk();
    impl->finished = true;
    // A page left open is still written out; this must come before the surface is finished, after
    // which cairo accepts no drawing.
    if (impl->pageOpen)
        EndPage();
    if (impl->cr != nullptr)
        impl->Failed (cairo_status (impl->cr));
    cairo_surface_finish (impl->surface);
    // The end of the PDF is written by the finish call, so a write error may show only in the
    // status read after it.
    impl->Failed (cairo_surface_status (impl->surface));
    return IsOk();
}

double PdfPrintDevice::Width() const { return impl->width; }
double PdfPrintDevice::Height() const { return impl->height; }

bool PdfPrintDevice::BeginPage()
{
    if (! IsOk() || impl->finished)
        return false;
    impl->pageOpen = true;
    // The clip outlasts a page. Without the reset, the last clip of one page would cut the next,
    // and the white paint below would miss part of the sheet.
    cairo_reset_clip (impl->cr);
    if (impl->pictures != juce::File())
    {
        // The image surface still shows the sheet before, or black at the start, so it is painted
        // white first.
        cairo_set_source_rgb (impl->cr, 1, 1, 1);
        cairo_paint (impl->cr);
        cairo_set_source_rgb (impl->cr, 0, 0, 0);
    }
    return ! impl->Failed (cairo_status (impl->cr));
}

bool PdfPrintDevice::EndPage()
{
    if (! IsOk() || ! impl->pageOpen)
        return false;
    impl->pageOpen = false;
    if (impl->pictures != juce::File())
    {
        // Pending drawing has to reach the pixels before they are written to the file.
        cairo_surface_flush (impl->surface);
        const auto& p = impl->pictures;
        const auto file = p.getSiblingFile (p.getFileNameWithoutExtension() + "-" + juce::String (++impl->pageNumber)
                                            + ".png");
        return ! impl->Failed (cairo_surface_write_to_png (impl->surface, file.getFullPathName().toRawUTF8()));
    }
    cairo_show_page (impl->cr);
    return ! impl->Failed (cairo_status (impl->cr));
}

void PdfPrintDevice::SetClip (juce::Rectangle<double> area)
{
    if (! IsOk())
        return;
    cairo_reset_clip (impl->cr);
    // Drops a current point or path left by an earlier call, which would otherwise become part of
    // the clip.
    cairo_new_path (impl->cr);
    // cairo draws a rectangle of negative size towards the other side. Clamped to 0, it gives an
    // empty clip that hides everything.
    cairo_rectangle (impl->cr, area.getX(), area.getY(), std::max (0.0, area.getWidth()),
                     std::max (0.0, area.getHeight()));
    cairo_clip (impl->cr);
}

void PdfPrintDevice::Save()
{
    if (IsOk())
        cairo_save (impl->cr);
}

void PdfPrintDevice::Restore()
{
    if (IsOk())
        cairo_restore (impl->cr);
}

void PdfPrintDevice::Fill (const juce::Path& path, bool paper)
{
    if (! IsOk() || path.isEmpty())
        return;
    auto* cr = impl->cr;
    impl->AddPath (path);
    // Overlaps and holes depend on the rule, so it is taken from the path for each fill.
    cairo_set_fill_rule (cr, path.isUsingNonZeroWinding() ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    if (paper)
        cairo_set_source_rgb (cr, 1, 1, 1);
    cairo_fill (cr);
    if (paper)
        cairo_set_source_rgb (cr, 0, 0, 0);
}

void PdfPrintDevice::Stroke (const juce::Path& path, const TPrintPen& pen)
{
    // The negated comparison also turns away a NaN width.
    if (! IsOk() || path.isEmpty() || ! (pen.width > 0))
        return;
    auto* cr = impl->cr;
    impl->AddPath (path);
    cairo_set_line_width (cr, pen.width);
    cairo_set_line_cap (cr, pen.cap == TPrintPen::Cap::round    ? CAIRO_LINE_CAP_ROUND
                            : pen.cap == TPrintPen::Cap::square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join (cr, pen.cap == TPrintPen::Cap::round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    std::vector<double> dashes;
    // cairo puts the context into a lasting error state for a negative dash or for dashes that are
    // all zero, so only positive lengths are passed. An empty list gives a solid line.
    for (auto d : pen.dashes)
        if (d > 0)
            dashes.push_back (d);
    cairo_set_dash (cr, dashes.data(), (int) dashes.size(), 0);
    cairo_stroke (cr);
    cairo_set_dash (cr, nullptr, 0, 0);
}

void PdfPrintDevice::Picture (const juce::Image& image, juce::Rectangle<double> area)
{
    // An empty area would give a scale of 0, which cairo treats as an error of the whole context.
    if (! IsOk() || ! image.isValid() || area.isEmpty())
        return;
    // Both keep premultiplied 32-bit pixels in native byte order.
    const auto argb = image.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData pixels (argb, juce::Image::BitmapData::readOnly);
    const int w = argb.getWidth(), h = argb.getHeight();
    cairo_surface_t* picture = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
    // A picture that gets no surface is left out and the page goes on; the device's error stays
    // unset.
    if (cairo_surface_status (picture) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy (picture);
        return;
    }
    cairo_surface_flush (picture);
    auto* data = cairo_image_surface_get_data (picture);
    const int stride = cairo_image_surface_get_stride (picture);
    // Copied row by row, since the two images may pad their rows differently; each row holds 4
    // bytes a pixel.
    for (int y = 0; y < h; ++y)
        std::memcpy (data + (size_t) y * (size_t) stride, pixels.getLinePointer (y), (size_t) w * 4);
    // cairo has to be told that its pixels were changed from outside, as the flush before told it
    // to let go of them.
    cairo_surface_mark_dirty (picture);
    auto* cr = impl->cr;
    cairo_save (cr);
    cairo_translate (cr, area.getX(), area.getY());
    // The picture is drawn at its own pixel size and stretched: 300 pixels across an area 1200
    // wide scale by 4. The move comes first so that it is measured in device pixels.
    cairo_scale (cr, area.getWidth() / w, area.getHeight() / h);
    cairo_set_source_surface (cr, picture, 0, 0);
    cairo_paint (cr);
    cairo_restore (cr);
    cairo_set_source_rgb (cr, 0, 0, 0);
    cairo_surface_destroy (picture);
}

void PdfPrintDevice::SetFont (const TPrintFont& font)
{
    impl->font = font;
    impl->ApplyFont();
}

void PdfPrintDevice::Text (double x, double y, const juce::String& text, TTextAlign align)
{
    if (! IsOk() || text.isEmpty())
        return;
    auto* cr = impl->cr;
    double shift = 0;
    // For a text 200 wide the shift is 100 when centred and 200 when aligned right.
    if (align != TTextAlign::left)
        shift = TextWidth (text) * (align == TTextAlign::centre ? 0.5 : 1.0);
    cairo_save (cr);
    cairo_translate (cr, x, y);
    if (impl->font.angle != 0)
        cairo_rotate (cr, impl->font.angle * juce::MathConstants<double>::pi / 180.0);
    // The shift is applied after the turn, so turned text is moved along its own baseline and
    // stays aligned to the given point.
    cairo_move_to (cr, -shift, 0);
    cairo_show_text (cr, text.toRawUTF8());
    cairo_restore (cr);
}

double PdfPrintDevice::TextWidth (const juce::String& text)
{
    if (! IsOk() || text.isEmpty())
        return 0;
    cairo_text_extents_t extents{};
    cairo_text_extents (impl->cr, text.toRawUTF8(), &extents);
    // The advance, unlike the width of the ink, counts spaces at the ends, so texts set one after
    // another join properly.
    return extents.x_advance;
}
} // namespace kantorel::platform
