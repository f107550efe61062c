#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/platform/Http.h"

// Encoder for the fixtures only.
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

namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A w x h RGBA picture whose pixel (x, y) is (x*40, y*40, 200, 255).
std::vector<std::uint8_t> Pixels(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px.insert(px.end(), {static_cast<std::uint8_t>(x * 40),
                                 static_cast<std::uint8_t>(y * 40), 200, 255});
        }
    }
    return px;
}

std::string EncodeJpeg(int w, int h) {
    std::string out;
    const auto px = Pixels(w, h);
    stbi_write_jpg_to_func(&Append, &out, w, h, 4, px.data(), 90);
    return out;
}

std::string EncodePng(int w, int h) {
    std::string out;
    const auto px = Pixels(w, h);
    stbi_write_png_to_func(&Append, &out, w, h, 4, px.data(), w * 4);
    return out;
}
} // namespace

// Downloaded pictures come from outside: damaged files must give a data
// error or a picture, never a fault (the sanitizers watch this).
TEST(ImageDecode, DamagedFilesNeverFault) {
    for (const auto& [what, good] : std::vector<std::pair<const char*, std::string>>{
             {"jpeg", EncodeJpeg(24, 16)}, {"png", EncodePng(24, 16)}}) {
        SCOPED_TRACE(what);
        engine::Random rng(2026);
        int refused = 0;
        for (int round = 0; round < 400; ++round) {
            std::string bad = good;
            const int flips = rng.Range(1, 12);
            for (int i = 0; i < flips; ++i) {
                // Keep the first bytes so that the decoder is the one for this format.
                const auto at =
                    static_cast<std::size_t>(rng.Range(4, static_cast<int>(bad.size())));
                bad[at] = static_cast<char>(rng.Range(0, 256));
            }
            if (round % 5 == 0) {
                bad.resize(static_cast<std::size_t>(rng.Range(4, static_cast<int>(bad.size()))));
            }
            engine::DecodedImage image;
            std::string error;
            if (!engine::DecodeImage(bad, 4096, 4096, image, error)) {
                ++refused;
                EXPECT_FALSE(error.empty());
                EXPECT_TRUE(image.rgba.empty());
            } else {
                EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) *
                                                 static_cast<std::size_t>(image.height) * 4);
            }
        }
        EXPECT_GT(refused, 0);
    }
}

TEST(ImageDecode, TruncatedJpegIsADataError) {
    const std::string good = EncodeJpeg(32, 32);
    engine::DecodedImage image;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(good, 4096, 4096, image, error)) << error;
    EXPECT_EQ(image.width, 32);
    EXPECT_FALSE(engine::DecodeImage(good.substr(0, good.size() / 2), 4096, 4096, image, error));
    EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
    EXPECT_FALSE(engine::DecodeImage(good, 16, 16, image, error)) << "over the size cap";
}
