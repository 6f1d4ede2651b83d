/*
 * Passes text requests to the module's rasterizer, fetched once through fonts, unless drawing is
 * switched off.
 */
#include "engine/backends/ondemand/OnDemandTextRasterizer.h"

#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/render/Image.h"

namespace engine {

TextRasterizer* OnDemandTextRasterizer::fonts(std::string* error) {
    if (!fonts_ && error_.empty()) {
        fonts_ = DrawingModule::makeTextRasterizer(&error_);
        // Gives a null result a reason, since an empty error_ would make the next call try again.
        if (!fonts_ && error_.empty()) error_ = "the drawing module has no text rasterizer";
    }
    if (!fonts_ && error) *error = error_;
    return fonts_.get();
}

bool OnDemandTextRasterizer::rasterize(const TextRequest& request, Image* out, std::string* error) {
    // Tested before fonts, because a load attempted while disabled fails for good, here and in
    // DrawingModule.
    if (!DrawingModule::isEnabled()) {
        *out = Image();
        return true;
    }
    TextRasterizer* real = fonts(error);
    return real && real->rasterize(request, out, error);
}

bool OnDemandTextRasterizer::measure(const TextRequest& request, int* width, int* height,
                                     Image* drawn, std::string* error) {
    // Succeeds with a size of 0 by 0, leaving drawn untouched.
    if (!DrawingModule::isEnabled()) {
        *width = 0;
        *height = 0;
        return true;
    }
    TextRasterizer* real = fonts(error);
    return real && real->measure(request, width, height, drawn, error);
}

}  // namespace engine
