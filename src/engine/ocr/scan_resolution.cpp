#include "engine/ocr/scan_resolution.h"

#include "engine/detail/guard.h"

#include <algorithm>
#include <cmath>

namespace quor::ocr {

namespace {

// A device that only looks at what the page draws: images are noted with their placement,
// every other kind of mark is counted.
struct ImageSpotter {
    fz_device super;
    int images;
    int otherMarks;
    int width;  // of the last image, in pixels
    int height;
    fz_matrix placement;  // the last image's unit square to page space
};

ImageSpotter* spotter(fz_device* device)
{
    return reinterpret_cast<ImageSpotter*>(device);
}

void noteImage(fz_device* device, const fz_image* image, fz_matrix ctm)
{
    ImageSpotter* s = spotter(device);
    ++s->images;
    s->width = image->w;
    s->height = image->h;
    s->placement = ctm;
}

void fillImage(fz_context*, fz_device* device, fz_image* image, fz_matrix ctm, float,
               fz_color_params)
{
    noteImage(device, image, ctm);
}

// A one-bit scan is often stored as a stencil mask painted in black.
void fillImageMask(fz_context*, fz_device* device, fz_image* image, fz_matrix ctm,
                   fz_colorspace*, const float*, float, fz_color_params)
{
    noteImage(device, image, ctm);
}

void fillPath(fz_context*, fz_device* device, const fz_path*, int, fz_matrix, fz_colorspace*,
              const float*, float, fz_color_params)
{
    ++spotter(device)->otherMarks;
}

void strokePath(fz_context*, fz_device* device, const fz_path*, const fz_stroke_state*, fz_matrix,
                fz_colorspace*, const float*, float, fz_color_params)
{
    ++spotter(device)->otherMarks;
}

void fillText(fz_context*, fz_device* device, const fz_text*, fz_matrix, fz_colorspace*,
              const float*, float, fz_color_params)
{
    ++spotter(device)->otherMarks;
}

void strokeText(fz_context*, fz_device* device, const fz_text*, const fz_stroke_state*, fz_matrix,
                fz_colorspace*, const float*, float, fz_color_params)
{
    ++spotter(device)->otherMarks;
}

void fillShade(fz_context*, fz_device* device, fz_shade*, fz_matrix, float, fz_color_params)
{
    ++spotter(device)->otherMarks;
}

int beginTile(fz_context*, fz_device* device, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    ++spotter(device)->otherMarks;
    return 0;
}

}  // namespace

double singleImageResolution(fz_context* ctx, fz_page* page)
{
    fz_device* device = nullptr;
    ImageSpotter seen{};
    const bool ran = detail::attempt(ctx, [&] {
        device = fz_new_device_of_size(ctx, sizeof(ImageSpotter));
        device->fill_image = fillImage;
        device->fill_image_mask = fillImageMask;
        device->fill_path = fillPath;
        device->stroke_path = strokePath;
        device->fill_text = fillText;
        device->stroke_text = strokeText;
        device->fill_shade = fillShade;
        device->begin_tile = beginTile;
        fz_run_page_contents(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
        seen = *spotter(device);
    });
    fz_drop_device(ctx, device);
    if (!ran || seen.images != 1 || seen.otherMarks != 0) {
        return 0;
    }
    // The image's unit square spans (a, b) along its rows and (c, d) along its columns.
    const fz_matrix& m = seen.placement;
    const double across = std::hypot(m.a, m.b) / 72.0;  // inches
    const double down = std::hypot(m.c, m.d) / 72.0;
    if (across <= 0 || down <= 0) {
        return 0;
    }
    return std::max(seen.width / across, seen.height / down);
}

}  // namespace quor::ocr
