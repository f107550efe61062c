// PNG and JPEG decoding through stb_image, compiled into this file only
// (static functions, so no other copy in the program can clash with it).
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/platform/Http.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
// The decoder trusts the symbol counts of a JPEG's Huffman tables; more than
// 256 symbols in one table would write past its arrays. Walks the markers as
// the decoder does and checks every table before the decoder sees the file.
// Bytes past the end read as 0, as they do for the decoder.
bool JpegTablesSound(const unsigned char* p, std::size_t size) {
    const auto byte = [&](std::size_t k) -> std::size_t { return k < size ? p[k] : 0; };
    std::size_t i = 0;
    while (i + 1 < size) {
        if (p[i] != 0xFF) {
            ++i; // entropy-coded data
            continue;
        }
        const unsigned char m = p[i + 1];
        if (m == 0xFF) {
            ++i; // fill byte
            continue;
        }
        i += 2;
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            continue; // stuffed byte or a marker without a segment
        }
        if (m == 0xD9) {
            return true;
        }
        const std::size_t length = (byte(i) << 8) | byte(i + 1);
        if (m == 0xC4) {
            const std::size_t end = i + length;
            for (std::size_t at = i + 2; at < end && at < size;) {
                std::size_t symbols = 0;
                for (std::size_t k = 1; k <= 16; ++k) {
                    symbols += byte(at + k);
                }
                if (symbols > 256) {
                    return false;
                }
                at += 17 + symbols;
            }
        }
        i += std::max<std::size_t>(length, 2);
    }
    return true;
}

// The decoder copies each image-data chunk into its buffer; a chunk of no
// bytes before any other passes it a null buffer. Such files are refused.
bool PngChunksSound(const unsigned char* p, std::size_t size) {
    std::size_t i = 8; // after the signature
    while (i + 8 <= size) {
        const std::size_t length = (static_cast<std::size_t>(p[i]) << 24) |
                                   (static_cast<std::size_t>(p[i + 1]) << 16) |
                                   (static_cast<std::size_t>(p[i + 2]) << 8) | p[i + 3];
        if (length == 0 && std::memcmp(p + i + 4, "IDAT", 4) == 0) {
            return false;
        }
        if (std::memcmp(p + i + 4, "IEND", 4) == 0) {
            return true;
        }
        i += 12 + length;
    }
    return true;
}
} // namespace

bool DecodeImage(std::string_view bytes, int maxWidth, int maxHeight, DecodedImage& out,
                 std::string& error) {
    out = DecodedImage{};
    if (bytes.empty()) {
        error = "empty image data";
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "image data too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // The decoder takes a file for a JPEG when it opens with a marker (fill
    // bytes allowed before it).
    if (data[0] == 0xFF && !JpegTablesSound(data, bytes.size())) {
        error = "not a readable PNG or JPEG image (corrupt JPEG tables)";
        return false;
    }
    if (bytes.size() >= 8 && std::memcmp(data, "\x89PNG", 4) == 0 &&
        !PngChunksSound(data, bytes.size())) {
        error = "not a readable PNG or JPEG image (empty image data chunk)";
        return false;
    }
    if (stbi_info_from_memory(data, length, &w, &h, &channels) == 0) {
        error = "not a readable PNG or JPEG image (";
        error += stbi_failure_reason();
        error += ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > maxWidth || h > maxHeight) {
        error = "image of ";
        error += std::to_string(w);
        error += "x";
        error += std::to_string(h);
        error += " is larger than the allowed ";
        error += std::to_string(maxWidth);
        error += "x";
        error += std::to_string(maxHeight);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (pixels == nullptr) {
        error = "image could not be decoded (";
        error += stbi_failure_reason();
        error += ")";
        return false;
    }
    out.width = w;
    out.height = h;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    out.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return true;
}

} // namespace engine
