/*
 * Adds prepared drawings to PDF pages as new resources and a new content stream. appendDrawing()
 * serves one page, while appendDrawings() prepares all drawings together and adds each distinct
 * font once for the pages to share. Both go through writePrepared(), which picks free resource
 * names, builds the content that uses them and passes both on to be written. MuPDF reports errors
 * by a long jump, so the calls into it run under fz_try, and the functions that catch the error
 * return false. Pages written before a failure stay written.
 */
#include "engine/written_text/drawing_writer.h"

#include "engine/written_text/pdf_streams.h"
#include "engine/written_text/prepared_drawing.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quor::detail {

namespace {

using Name = std::array<char, 24>;

// Fills names with prefix + the lowest numbers not used as keys of the page's resource
// category. Returns false when the engine fails.
bool pickNames(fz_context* ctx, pdf_obj* page, pdf_obj* category, const char* prefix, std::vector<Name>& names)
{
    // Changed only in the catch block and not inside the try, so it needs no fz_var.
    bool ok = true;
    fz_try(ctx)
    {
        // Resources may be set on a parent node of the page tree, so looking at the page alone
        // could miss names in use.
        pdf_obj* resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        pdf_obj* used = pdf_dict_get(ctx, resources, category);
        // Carries on from one name to the next, which keeps the new names distinct among
        // themselves. If QF0 is taken, two fonts get QF1 and QF2.
        int next = 0;
        for (Name& name : names) {
            do {
                std::snprintf(name.data(), name.size(), "%s%d", prefix, next++);
            } while (pdf_dict_gets(ctx, used, name.data()));
        }
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// The category dictionary of resources, made a direct copy owned by resources.
pdf_obj* ownCategory(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* category)
{
    pdf_obj* existing = pdf_dict_get(ctx, resources, category);
    // The existing dictionary may be shared with other pages, so entries are added to a copy.
    pdf_obj* own = pdf_is_dict(ctx, existing) ? pdf_copy_dict(ctx, existing) : pdf_new_dict(ctx, doc, 4);
    // Hands the reference over to resources. The returned pointer is borrowed and must not be
    // dropped by the caller.
    pdf_dict_put_drop(ctx, resources, category, own);
    return own;
}

// Adds the image as an XObject and returns a reference that the caller owns. JPEG data goes
// through MuPDF's image type; raw pixels are written as an RGB stream, with transparency in a
// separate gray image. Throws MuPDF errors after releasing what it holds.
pdf_obj* addImage(fz_context* ctx, pdf_document* doc, const PreparedImage& image)
{
    fz_buffer* buffer = nullptr;
    fz_image* decoded = nullptr;
    pdf_obj* dict = nullptr;
    pdf_obj* maskDict = nullptr;
    pdf_obj* mask = nullptr;
    pdf_obj* ref = nullptr;
    // These pointers are set inside the try and read after a possible jump, so fz_var keeps the
    // compiler from leaving stale values in registers.
    fz_var(buffer);
    fz_var(decoded);
    fz_var(dict);
    fz_var(maskDict);
    fz_var(mask);
    fz_var(ref);
    fz_try(ctx)
    {
        if (!image.jpeg.isEmpty()) {
            buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(image.jpeg.constData()),
                                                    size_t(image.jpeg.size()));
            decoded = fz_new_image_from_buffer(ctx, buffer);
            ref = pdf_add_image(ctx, doc, decoded);
        } else {
            // The mask has to exist before the image dictionary, which refers to it.
            if (!image.alpha.isEmpty()) {
                maskDict = pdf_new_dict(ctx, doc, 6);
                pdf_dict_put(ctx, maskDict, PDF_NAME(Type), PDF_NAME(XObject));
                pdf_dict_put(ctx, maskDict, PDF_NAME(Subtype), PDF_NAME(Image));
                pdf_dict_put_int(ctx, maskDict, PDF_NAME(Width), image.width);
                pdf_dict_put_int(ctx, maskDict, PDF_NAME(Height), image.height);
                pdf_dict_put(ctx, maskDict, PDF_NAME(ColorSpace), PDF_NAME(DeviceGray));
                pdf_dict_put_int(ctx, maskDict, PDF_NAME(BitsPerComponent), 8);
                mask = addCompressedStream(ctx, doc, image.alpha.constData(), size_t(image.alpha.size()), maskDict);
            }
            // Three components of 8 bits mean that pixels must hold width * height * 3 bytes: a 10
            // by 4 image takes 120.
            dict = pdf_new_dict(ctx, doc, 7);
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
            pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Image));
            pdf_dict_put_int(ctx, dict, PDF_NAME(Width), image.width);
            pdf_dict_put_int(ctx, dict, PDF_NAME(Height), image.height);
            pdf_dict_put(ctx, dict, PDF_NAME(ColorSpace), PDF_NAME(DeviceRGB));
            pdf_dict_put_int(ctx, dict, PDF_NAME(BitsPerComponent), 8);
            if (mask)
                pdf_dict_put(ctx, dict, PDF_NAME(SMask), mask);
            ref = addCompressedStream(ctx, doc, image.pixels.constData(), size_t(image.pixels.size()), dict);
        }
    }
    // Runs on success and on failure; the drop functions accept null, so unused pointers need no
    // test. ref is left out because it is the result.
    fz_always(ctx)
    {
        fz_drop_image(ctx, decoded);
        fz_drop_buffer(ctx, buffer);
        pdf_drop_obj(ctx, dict);
        pdf_drop_obj(ctx, maskDict);
        pdf_drop_obj(ctx, mask);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, ref);
        fz_rethrow(ctx);
    }
    return ref;
}

// Adds every new object, then points the page at them; fontObjects, when given, holds the
// objects already added for prepared.fonts (shared with other pages). Throws MuPDF errors.
void writeDrawing(fz_context* ctx, pdf_document* doc, pdf_obj* page, const PreparedDrawing& prepared,
                  const std::vector<pdf_obj*>* fontObjects, const std::vector<Name>& fonts,
                  const std::vector<Name>& images, const std::vector<Name>& opacities, const QByteArray& alone,
                  const QByteArray& afterExisting)
{
    pdf_obj* resources = nullptr;
    pdf_obj* contents = nullptr;
    pdf_obj* opening = nullptr;
    pdf_obj* added = nullptr;
    fz_var(resources);
    fz_var(contents);
    fz_var(opening);
    fz_var(added);
    fz_try(ctx)
    {
        pdf_obj* inherited = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        // Works on a copy that is later put on the page itself, so other pages inheriting the same
        // dictionary do not see the new entries.
        resources = pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, doc, 4);
        if (!prepared.fonts.empty()) {
            pdf_obj* fontDict = ownCategory(ctx, doc, resources, PDF_NAME(Font));
            for (size_t i = 0; i < prepared.fonts.size(); ++i) {
                // Shared objects are put without dropping, since the caller keeps its own
                // reference. A font added just for this page is handed over to the dictionary.
                if (fontObjects)
                    pdf_dict_puts(ctx, fontDict, fonts[i].data(), (*fontObjects)[i]);
                else
                    pdf_dict_puts_drop(ctx, fontDict, fonts[i].data(), addPreparedFont(ctx, doc, *prepared.fonts[i]));
            }
        }
        if (!prepared.images.empty()) {
            pdf_obj* xobjects = ownCategory(ctx, doc, resources, PDF_NAME(XObject));
            for (size_t i = 0; i < prepared.images.size(); ++i)
                if (images[i][0])
                    pdf_dict_puts_drop(ctx, xobjects, images[i].data(), addImage(ctx, doc, prepared.images[i]));
        }
        if (!prepared.opacities.empty()) {
            pdf_obj* states = ownCategory(ctx, doc, resources, PDF_NAME(ExtGState));
            for (size_t i = 0; i < prepared.opacities.size(); ++i) {
                // The new state belongs to states, so it is not dropped here.
                pdf_obj* state = pdf_dict_puts_dict(ctx, states, opacities[i].data(), 3);
                pdf_dict_put(ctx, state, PDF_NAME(Type), PDF_NAME(ExtGState));
                // The two keys differ only in case: ca applies to fills and CA to strokes.
                pdf_dict_put_real(ctx, state, PDF_NAME(ca), prepared.opacities[i].fill);
                pdf_dict_put_real(ctx, state, PDF_NAME(CA), prepared.opacities[i].stroke);
            }
        }

        pdf_obj* existing = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        // An empty Contents array counts as no content and is replaced by the single new stream.
        bool hasContent = pdf_is_stream(ctx, existing) || (pdf_is_array(ctx, existing) && pdf_array_len(ctx, existing) > 0);
        if (hasContent) {
            // Saves the graphics state before the old content, and afterExisting begins with the
            // matching Q. The drawing therefore starts from the page's initial state whatever the
            // old streams set. Streams A and B become q, A, B, then Q with the drawing.
            opening = addCompressedStream(ctx, doc, "q\n", 2, nullptr);
            added = addCompressedStream(ctx, doc, afterExisting.constData(), size_t(afterExisting.size()), nullptr);
            contents = pdf_new_array(ctx, doc, 4);
            pdf_array_push(ctx, contents, opening);
            if (pdf_is_array(ctx, existing)) {
                int n = pdf_array_len(ctx, existing);
                // The old streams go into a new array, because the existing one may be shared with
                // another page.
                for (int i = 0; i < n; ++i)
                    pdf_array_push(ctx, contents, pdf_array_get(ctx, existing, i));
            } else {
                pdf_array_push(ctx, contents, existing);
            }
            pdf_array_push(ctx, contents, added);
            // The first change to the page itself; an error before this point leaves its
            // dictionary as it was.
            pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);
        } else {
            added = addCompressedStream(ctx, doc, alone.constData(), size_t(alone.size()), nullptr);
            pdf_dict_put(ctx, page, PDF_NAME(Contents), added);
        }
        pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
    }
    // The page holds its own references by now, so the local ones are released on either outcome.
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, contents);
        pdf_drop_obj(ctx, opening);
        pdf_drop_obj(ctx, added);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Ends a MuPDF jump here, so that it does not pass over writePrepared(), whose vectors and byte
// arrays need their destructors to run.
bool writeDrawingSafely(fz_context* ctx, pdf_document* doc, pdf_obj* page, const PreparedDrawing& prepared,
                        const std::vector<pdf_obj*>* fontObjects, const std::vector<Name>& fonts,
                        const std::vector<Name>& images, const std::vector<Name>& opacities, const QByteArray& alone,
                        const QByteArray& afterExisting)
{
    bool ok = true;
    fz_try(ctx)
    {
        writeDrawing(ctx, doc, page, prepared, fontObjects, fonts, images, opacities, alone, afterExisting);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

QByteArray toName(const Name& name)
{
    // The copy stops at the terminating zero, so the zero-filled name of a skipped image becomes
    // an empty one.
    return QByteArray(name.data());
}

// Names the prepared drawing's resources on the page and writes it there.
bool writePrepared(fz_context* ctx, pdf_document* doc, pdf_obj* page, const PageDrawing& drawing,
                   const PreparedDrawing& prepared, const std::vector<pdf_obj*>* fontObjects)
{
    std::vector<Name> fonts(prepared.fonts.size());
    std::vector<Name> opacities(prepared.opacities.size());
    std::vector<Name> images;
    std::vector<Name> usable;
    // This test must stay the same as the one in the loop below, which takes one entry of usable
    // for each image that passes.
    for (const PreparedImage& image : prepared.images)
        if (!image.jpeg.isEmpty() || (!image.pixels.isEmpty() && image.width > 0 && image.height > 0))
            usable.emplace_back();
    if (!pickNames(ctx, page, PDF_NAME(Font), "QF", fonts) ||
        !pickNames(ctx, page, PDF_NAME(XObject), "QI", usable) ||
        !pickNames(ctx, page, PDF_NAME(ExtGState), "QG", opacities))
        return false;
    // Images that cannot be embedded keep an empty name and are skipped.
    size_t next = 0;
    for (const PreparedImage& image : prepared.images) {
        Name name{};
        // Keeps images aligned with prepared.images: if the second of three images is unusable and
        // no name is taken, the names are QI0, empty and QI1.
        if (!image.jpeg.isEmpty() || (!image.pixels.isEmpty() && image.width > 0 && image.height > 0))
            name = usable[next++];
        images.push_back(name);
    }

    ResourceNames names;
    for (const Name& n : fonts)
        names.fonts.push_back(toName(n));
    for (const Name& n : images)
        names.images.push_back(toName(n));
    for (const Name& n : opacities)
        names.opacities.push_back(toName(n));
    // Needs the final names, because the content refers to the resources by them.
    QByteArray content = drawingContent(drawing, prepared, names);
    // The Q closes the q stream that writeDrawing() puts before existing content; a page without
    // content gets the plain version.
    QByteArray afterExisting = "Q\n" + content;
    return writeDrawingSafely(ctx, doc, page, prepared, fontObjects, fonts, images, opacities, content, afterExisting);
}

// Adds the objects of each font once into objects (same order). False when the engine fails;
// the caller drops whatever was added.
bool addFonts(fz_context* ctx, pdf_document* doc, const std::vector<std::shared_ptr<const PreparedFont>>& fonts,
              std::vector<pdf_obj*>& objects)
{
    // Null entries let the caller drop the whole list even when an error ends the loop below
    // early.
    objects.assign(fonts.size(), nullptr);
    bool ok = true;
    fz_try(ctx)
    {
        for (size_t i = 0; i < fonts.size(); ++i)
            objects[i] = addPreparedFont(ctx, doc, *fonts[i]);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

}  // namespace

bool appendDrawing(fz_context* ctx, pdf_document* doc, pdf_obj* page, const PageDrawing& drawing)
{
    if (!ctx || !doc || !page)
        return false;
    // Nothing to draw counts as success and leaves the page untouched.
    if (drawing.items.empty())
        return true;
    std::optional<PreparedDrawing> prepared = prepareDrawing(drawing);
    // The null font list makes writeDrawing() add the fonts itself.
    return prepared && writePrepared(ctx, doc, page, drawing, *prepared, nullptr);
}

bool appendDrawings(fz_context* ctx, pdf_document* doc, const std::vector<pdf_obj*>& pages,
                    const std::vector<const PageDrawing*>& drawings)
{
    // Drawing i belongs to page i, so the lists must have equal length.
    if (!ctx || !doc || pages.size() != drawings.size())
        return false;
    std::optional<std::vector<PreparedDrawing>> prepared = prepareDrawings(drawings);
    if (!prepared)
        return false;
    // Every font once, in order of first use; each page points at the objects of its fonts.
    std::vector<std::shared_ptr<const PreparedFont>> fonts;
    // Fonts are compared by pointer, so two pages share one only when they hold the same
    // PreparedFont object.
    for (const PreparedDrawing& p : *prepared)
        for (const auto& font : p.fonts)
            if (std::find(fonts.begin(), fonts.end(), font) == fonts.end())
                fonts.push_back(font);
    std::vector<pdf_obj*> objects;
    bool ok = addFonts(ctx, doc, fonts, objects);
    for (size_t i = 0; ok && i < pages.size(); ++i) {
        // A null page ends the loop with a failure, while an empty drawing is skipped and the loop
        // goes on.
        if (!pages[i] || drawings[i]->items.empty()) {
            ok = pages[i] != nullptr;
            continue;
        }
        // Follows the order of this page's fonts, because writeDrawing() pairs names and objects
        // by index. The search always succeeds, as fonts was collected from these same lists.
        std::vector<pdf_obj*> pageFonts;
        for (const auto& font : (*prepared)[i].fonts)
            pageFonts.push_back(objects[size_t(std::find(fonts.begin(), fonts.end(), font) - fonts.begin())]);
        ok = writePrepared(ctx, doc, pages[i], *drawings[i], (*prepared)[i], &pageFonts);
    }
    // Dictionaries that use a font hold their own reference, so these are released on success and
    // on failure.
    for (pdf_obj* object : objects)
        pdf_drop_obj(ctx, object);
    return ok;
}

}  // namespace quor::detail
