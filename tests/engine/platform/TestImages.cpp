/*
 * Makes a small RGBA gradient and encodes it in memory as PNG or JPEG. stb hands over its output
 * in pieces, and Append adds each one to the string passed as context.
 */
#include "TestImages.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace testing_support {
namespace {
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}
} // namespace

std::vector<std::uint8_t> TestPixels(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The casts wrap at 256: x = 7 gives 280, stored as 24.
            px.insert(px.end(), {static_cast<std::uint8_t>(x * 40),
                                 static_cast<std::uint8_t>(y * 40), 200, 255});
        }
    }
    return px;
}

std::string EncodeTestPng(int w, int h) {
    std::string out;
    const auto px = TestPixels(w, h);
    // The last argument is the row stride in bytes: four per pixel, no padding.
    stbi_write_png_to_func(&Append, &out, w, h, 4, px.data(), w * 4);
    return out;
}

std::string EncodeTestJpeg(int w, int h) {
    std::string out;
    const auto px = TestPixels(w, h);
    // JPEG is lossy and drops alpha, so decoded pixels only come close to TestPixels.
    stbi_write_jpg_to_func(&Append, &out, w, h, 4, px.data(), 90);
    return out;
}

} // namespace testing_support
