/*
 * Feeds damaged, shortened and oversized pictures to the image decoder and checks what it promises
 * its callers. Each test encodes a good picture first and then spoils a copy, so the damage sits
 * in an otherwise valid file. A refusal must come with an error text, and a success with a buffer
 * that fits the reported size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/platform/Http.h"

#include "TestImages.h"

namespace {
std::string EncodeJpeg(int w, int h) {
    return testing_support::EncodeTestJpeg(w, h);
}
std::string EncodePng(int w, int h) {
    return testing_support::EncodeTestPng(w, h);
}
} // namespace

// Downloaded pictures come from outside: damaged files must give a data
// error or a picture, never a fault (the sanitizers watch this).
TEST(ImageDecode, DamagedFilesNeverFault) {
    for (const auto& [what, good] : std::vector<std::pair<const char*, std::string>>{
             {"jpeg", EncodeJpeg(24, 16)}, {"png", EncodePng(24, 16)}}) {
        SCOPED_TRACE(what);
        // The fixed seed, set anew for each format, repeats the same damage on every run, so a
        // failing round can be reproduced.
        engine::Random rng(2026);
        int refused = 0;
        for (int round = 0; round < 400; ++round) {
            std::string bad = good;
            // The upper end is excluded, so a round writes 1 to 11 bytes. A new byte may equal the
            // old one, so a round can leave the picture intact.
            const int flips = rng.Range(1, 12);
            for (int i = 0; i < flips; ++i) {
                // Keep the first bytes so that the decoder is the one for this format.
                const auto at =
                    static_cast<std::size_t>(rng.Range(4, static_cast<int>(bad.size())));
                bad[at] = static_cast<char>(rng.Range(0, 256));
            }
            if (round % 5 == 0) {
                // Every fifth round, 80 of the 400, also loses its tail but keeps at least four
                // bytes.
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
        // Guards the test itself: a decoder that accepted everything would otherwise pass.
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
    // The same intact file that decoded above is refused once its 32 pixels exceed a limit of 16.
    EXPECT_FALSE(engine::DecodeImage(good, 16, 16, image, error)) << "over the size cap";
}
