/*
 * Answers size questions from the PNG header alone and sends decoding through open, which fetches
 * the module's decoder once and keeps either it or the reason for its absence.
 */
#include "engine/backends/ondemand/OnDemandImageDecoder.h"

#include "engine/backends/libpng/PictureLimits.h"
#include "engine/backends/libpng/PngHeaderReader.h"
#include "engine/backends/ondemand/DrawingModule.h"

namespace engine {

bool OnDemandImageDecoder::open(std::string* error) {
    // A failed attempt leaves its reason in error_, so later calls repeat that reason instead of
    // trying again.
    if (!decoder_ && error_.empty()) {
        decoder_ = DrawingModule::makeImageDecoder(&error_);
        // A null decoder can come back without a reason; an empty error_ would count as not yet
        // tried.
        if (!decoder_ && error_.empty()) error_ = "the drawing module has no picture decoder";
    }
    if (!decoder_ && error) *error = error_;
    return decoder_ != nullptr;
}

bool OnDemandImageDecoder::decode(const unsigned char* data, std::size_t size, Image* out,
                                  std::string* error) {
    // When open fails, decoder_ is null and the && keeps it from being dereferenced.
    return open(error) && decoder_->decode(data, size, out, error);
}

bool OnDemandImageDecoder::decodeInto(const unsigned char* data, std::size_t size,
                                      const PixelRows& into, std::string* error) {
    return open(error) && decoder_->decodeInto(data, size, into, error);
}

ImageDecoder::SizeResult OnDemandImageDecoder::readSize(const unsigned char* data, std::size_t size,
                                                        int* width, int* height,
                                                        std::string* error) {
    const SizeResult result = PngHeaderReader::read(data, size, kMaxSide, width, height, error);
    if (result != SizeResult::Known) return result;
    // The module's decoder would refuse it when first drawn: refused now,
    // in the one line a missing picture gets.
    const std::string problem = PictureLimits::problem(*width, *height);
    if (problem.empty()) return result;
    // The width and height already stored stay as read, even though the picture is refused.
    if (error) *error = problem;
    return SizeResult::NotAPicture;
}

std::size_t OnDemandImageDecoder::maxFileSize() const { return PictureLimits::kMaxFileBytes; }

}  // namespace engine
