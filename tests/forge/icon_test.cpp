// The desktop icon: one PNG per size in an icon theme's layout, each drawn at its size, with a
// transparent outside (the tile has round corners) and an opaque picture in the middle.
#include "art/icon.h"
#include "forge.h"
#include "support/support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::TempDir;

// Each pixel size in kIconSizes becomes its own instance of these tests, and the size is read back
// with GetParam().
class Icon : public ::testing::TestWithParam<int> {};

TEST_P(Icon, IsDrawnAtItsSizeWithTransparentCornersAndAnOpaqueMiddle) {
    const int size = GetParam();
    const forge::art::Image img = forge::art::icon_image(size);
    ASSERT_EQ(img.w, size);
    ASSERT_EQ(img.h, size);
    // The four corner pixels must be fully transparent because the tile's corners are round; the
    // centre and the point a quarter of the way down must be fully opaque.
    EXPECT_EQ(img.alpha(0, 0), 0);
    EXPECT_EQ(img.alpha(size - 1, 0), 0);
    EXPECT_EQ(img.alpha(0, size - 1), 0);
    EXPECT_EQ(img.alpha(size - 1, size - 1), 0);
    EXPECT_EQ(img.alpha(size / 2, size / 2), 255);
    EXPECT_EQ(img.alpha(size / 2, size / 4), 255);
}

TEST_P(Icon, IsWrittenWhereTheIconThemeLooksAndReadsBackAsDrawn) {
    const int size = GetParam();
    TempDir dir(false);
    ASSERT_TRUE(forge::write_icons(dir.path()));
    const std::string n = std::to_string(size);
    const std::string path = dir.path() + "/hicolor/" + n + "x" + n + "/apps/korvessa.png";
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << path;
    EXPECT_EQ(cairo_image_surface_get_format(png), CAIRO_FORMAT_ARGB32);
    ASSERT_EQ(cairo_image_surface_get_width(png), size);
    ASSERT_EQ(cairo_image_surface_get_height(png), size);
    const forge::art::Image img = forge::art::icon_image(size);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    int differing = 0;
    for (int y = 0; y < size; ++y) {
        // Cairo rows lie stride bytes apart, which can be more than size * 4, so each row is
        // addressed from its own offset.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // The Image stores bytes as R, G, B, A, while a cairo ARGB32 pixel is one 32-bit word
            // with alpha in the top byte. Opaque red (255, 0, 0, 255) therefore becomes
            // 0xFFFF0000.
            const uint32_t want =
                (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            // Mismatches are counted rather than asserted pixel by pixel, so a bad file gives one
            // failure, not one per pixel.
            differing += row[x] != want;
        }
    }
    EXPECT_EQ(differing, 0);
    cairo_surface_destroy(png);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Icon, ::testing::ValuesIn(forge::art::kIconSizes),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Each instance is named after its size, so a size of 32 shows up as
                             // Size32.
                             return "Size" + std::to_string(info.param);
                         });

TEST(IconFiles, ARootThatCannotBeWrittenIsReported) {
    TempDir dir(false);
    // A plain file sits where the root directory should be, so nothing can be created under it and
    // write_icons must return false.
    dir.write("file", "x");
    EXPECT_FALSE(forge::write_icons(dir.path() + "/file"));
}

} // namespace
