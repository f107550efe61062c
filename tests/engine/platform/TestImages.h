#pragma once
// Small pictures encoded for the image-decoding tests.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A w x h RGBA picture whose pixel (x, y) is (x*40, y*40, 200, 255).
std::vector<std::uint8_t> TestPixels(int w, int h);
std::string EncodeTestPng(int w, int h);
std::string EncodeTestJpeg(int w, int h);

} // namespace testing_support
