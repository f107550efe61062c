// PNG decoding through stb_image, compiled into this file only (static
// functions, so no other copy in the program can clash with it), and JPEG
// decoding through libjpeg-turbo, which is hardened against hostile files.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "engine/platform/Http.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
// stb_image fails on a width or height above this while it parses the header, whatever limits the
// caller passes.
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
// State shared between DecodeJpeg and the two callbacks below. `mgr` has to stay the first member:
// the library hands back a pointer to it, and the callbacks cast that pointer to the whole struct.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

// libjpeg requires that error_exit does not return. The text is formatted first, while `cinfo`
// still holds the error's code and parameters; the jump then lands in DecodeJpeg's setjmp branch.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Corrupt data is only a warning to the library (it fills in grey); here it
// makes the picture unusable.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    // Levels below zero are warnings, the others trace output. Only the first warning is kept, so
    // the message names the earliest damage. Decoding goes on, and DecodeJpeg looks at the flag at
    // the end.
    if (level < 0 && !e->warned) {
        e->warned = true;
        (*cinfo->err->format_message)(cinfo, e->message);
    }
}

// No object with a destructor lives in this frame between setjmp and a
// longjmp back to it: the pixels go to the caller's buffer.
bool DecodeJpeg(const unsigned char* data, std::size_t size, int maxWidth, int maxHeight,
                std::vector<unsigned char>& rgba, int& width, int& height, char* why,
                std::size_t whySize) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = OnJpegError;
    errors.mgr.emit_message = OnJpegMessage;
    // Armed before the decompressor is created, because creation can already report an error. The
    // first pass returns 0; after OnJpegError control comes back here with 1, and whatever the
    // library had allocated is released.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(why, whySize, "not a readable JPEG image (%s)", errors.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // The header alone gives the size, so an oversized picture is turned away before any pixel
    // memory is allocated. A zero dimension takes the same exit.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > static_cast<JDIMENSION>(maxWidth) ||
        cinfo.image_height > static_cast<JDIMENSION>(maxHeight)) {
        std::snprintf(why, whySize, "image of %ux%u is larger than the allowed %dx%d",
                      static_cast<unsigned>(cinfo.image_width),
                      static_cast<unsigned>(cinfo.image_height), maxWidth, maxHeight);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Has to stand between reading the header, which sets a default, and starting the
    // decompressor, which fixes the output format. Each pixel becomes four bytes with opaque
    // alpha.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    // Widened before multiplying so the products are not computed in int. With a width of 100 the
    // stride is 400, and row 3 starts at byte 1200.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    rgba.assign(stride * static_cast<std::size_t>(height), 0);
    // jpeg_read_scanlines advances output_scanline itself, which both moves the row pointer and
    // ends the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgba.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Warnings can come as late as the last row, so they are judged here. `rgba` is already filled
    // by then; the caller has to drop it on false.
    if (errors.warned) {
        std::snprintf(why, whySize, "not a readable JPEG image (%s)", errors.message);
        return false;
    }
    return true;
}

// The decoder copies each image-data chunk into its buffer; a chunk of no
// bytes before any other passes it a null buffer. Such files are refused.
bool PngChunksSound(const unsigned char* p, std::size_t size) {
    std::size_t i = 8; // after the signature
    while (i + 8 <= size) {
        // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum,
        // hence the step of 12 + length. A header chunk of 13 bytes at offset 8 puts the next one
        // at 33.
        const std::size_t length = (static_cast<std::size_t>(p[i]) << 24) |
                                   (static_cast<std::size_t>(p[i + 1]) << 16) |
                                   (static_cast<std::size_t>(p[i + 2]) << 8) | p[i + 3];
        // An empty chunk is refused anywhere before IEND, even when filled ones precede it.
        if (length == 0 && std::memcmp(p + i + 4, "IDAT", 4) == 0) {
            return false;
        }
        if (std::memcmp(p + i + 4, "IEND", 4) == 0) {
            return true;
        }
        i += 12 + length;
    }
    // Running off the end is not refused here: a truncated file is left for the decoder to report.
    return true;
}
} // namespace

// Picks the decoder by the opening bytes, not by a file name or type. `out` is emptied first and
// filled only on success; `error` is written only on failure.
bool DecodeImage(std::string_view bytes, int maxWidth, int maxHeight, DecodedImage& out,
                 std::string& error) {
    out = DecodedImage{};
    if (bytes.empty()) {
        error = "empty image data";
        return false;
    }
    // stb_image takes the length as an int, so this has to precede the narrowing cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "image data too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // A JPEG opens with its start-of-image marker, possibly after fill bytes.
    std::size_t fill = 0;
    // Stops on the last 0xFF of a run. For FF FF FF D8, `fill` ends at 2, and the decoder is given
    // the data from there, since it expects the marker in its first two bytes.
    while (fill + 1 < bytes.size() && data[fill] == 0xFF && data[fill + 1] == 0xFF) {
        ++fill;
    }
    if (fill + 1 < bytes.size() && data[fill] == 0xFF && data[fill + 1] == 0xD8) {
        // Room for the longest library message plus the fixed words around it.
        char why[JMSG_LENGTH_MAX + 64] = {};
        std::vector<unsigned char> rgba;
        int jw = 0;
        int jh = 0;
        if (!DecodeJpeg(data + fill, bytes.size() - fill, maxWidth, maxHeight, rgba, jw, jh, why,
                        sizeof why)) {
            error = why;
            out = DecodedImage{};
            return false;
        }
        out.width = jw;
        out.height = jh;
        out.rgba = std::move(rgba);
        return true;
    }
    // Eight bytes are the full signature that PngChunksSound skips over.
    if (bytes.size() >= 8 && std::memcmp(data, "\x89PNG", 4) == 0 &&
        !PngChunksSound(data, bytes.size())) {
        error = "not a readable PNG image (empty image data chunk)";
        return false;
    }
    // Reads only the header, so the limits below are applied before the pixels are decoded.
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
    // The final 4 asks for RGBA whatever the file holds. `channels` still reports the file's own
    // count, so the size below uses 4 instead.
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
    // Copied because the block belongs to stb_image and has to go back through stbi_image_free.
    out.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return true;
}

} // namespace engine
