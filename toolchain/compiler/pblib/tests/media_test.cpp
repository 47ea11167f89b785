// Sound on DirectSound. Run twice by the build: with the bench's silent
// sound device, and with WINEBENCH_SOUND=0, without any.
#include "picture_decoder.hpp"
#include "wine_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace pblib::testing {
namespace {

bool Without_Sound_Device() {
  const char* setting = std::getenv("WINEBENCH_SOUND");
  return setting != nullptr && std::strcmp(setting, "0") == 0;
}

TEST(Sound, InitSoundOpensTheDeviceOrFailsWithoutOne) {
  Library lib;
  const std::vector<std::uint8_t> click = Read_Test_File(PBLIB_TEST_CLICK);
  ASSERT_FALSE(click.empty());
  if (Without_Sound_Device()) {
    EXPECT_EQ(lib.Init_Sound(), 0);
    EXPECT_THROW(lib.Catch_Sound(0, click.data(), click.size()), Library_Error);
    EXPECT_THROW(lib.Play_Sound(0), Library_Error);
    EXPECT_EQ(lib.Is_Sound(0), 0);
    return;
  }
  ASSERT_NE(lib.Init_Sound(), 0);
  EXPECT_NE(lib.Init_Sound(), 0) << "a second time";
  ASSERT_NE(lib.Catch_Sound(0, click.data(), click.size() + 0), 0);
  EXPECT_EQ(lib.Is_Sound(0), 1);
  EXPECT_NE(lib.Play_Sound(0), 0);
  Sleep(20);
  EXPECT_NE(lib.Play_Sound(0), 0) << "again, from the start";
  lib.Sound_Volume(0, 50);
  lib.Stop_Sound(0);
  lib.Stop_Sound(Any);
  const Number more = lib.Catch_Sound(Any, click.data(), click.size());
  EXPECT_GT(more, Max_Object_Number);
  lib.Free_Sound(more);
  EXPECT_EQ(lib.Is_Sound(more), 0);
}

TEST(Sound, WhatIsNoWaveFileGivesNoSound) {
  Library lib;
  if (!lib.Init_Sound()) {
    EXPECT_TRUE(Without_Sound_Device());
    return;
  }
  const std::uint8_t junk[] = "RIFF\x04\0\0\0AVI ";
  EXPECT_EQ(lib.Catch_Sound(1, junk, sizeof junk), 0);
  EXPECT_EQ(lib.Is_Sound(1), 0);
  try {
    lib.Play_Sound(1);
    ADD_FAILURE() << "no error";
  } catch (const Library_Error& e) {
    EXPECT_STREQ(e.what(), "#Sound 1 does not exist.");
  }
}

// 3 x 2 pixels: red, green, blue in each row.
const std::uint8_t Small_Png[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1, 0x4D, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xC0, 0x00, 0xC1, 0x70, 0x16, 0x00, 0x3B, 0xD8, 0x05, 0xFB,
    0x36, 0x11, 0x98, 0xEA, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

SIZE Size_Of(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

COLORREF Pixel(HBITMAP bitmap, int x, int y) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

TEST(Pictures, BothSystemDecodersGiveBitmapsOfTheirOwn) {
  const std::vector<std::uint8_t> jpeg = Read_Test_File(PBLIB_TEST_LOGO);
  const Unique_Bitmap logo = Decode_With_Ole(jpeg.data(), jpeg.size());
  EXPECT_EQ(Size_Of(logo.get()).cx, 206);
  EXPECT_EQ(Size_Of(logo.get()).cy, 67);

  Gdiplus_Session gdiplus;
  const Unique_Bitmap png = Decode_With_Gdiplus(gdiplus, Small_Png, sizeof Small_Png);
  ASSERT_EQ(Size_Of(png.get()).cx, 3);
  EXPECT_EQ(Size_Of(png.get()).cy, 2);
  EXPECT_EQ(Pixel(png.get(), 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(png.get(), 2, 0), RGB(0, 0, 255));
  const Unique_Bitmap logo2 = Decode_With_Gdiplus(gdiplus, jpeg.data(), jpeg.size());
  EXPECT_EQ(Size_Of(logo2.get()).cx, 206);
  const std::uint8_t junk[] = "not a picture";
  EXPECT_FALSE(Decode_With_Ole(junk, sizeof junk));
  EXPECT_FALSE(Decode_With_Gdiplus(gdiplus, junk, sizeof junk));
}

TEST(Pictures, CatchImageDecodesPngOnlyWithItsDecoder) {
  Library lib;
  EXPECT_EQ(lib.Catch_Image(0, Small_Png, sizeof Small_Png), 0);
  lib.Use_PNG_Image_Decoder();
  const Number image = lib.Catch_Image(Any, Small_Png, sizeof Small_Png);
  ASSERT_GT(image, Max_Object_Number);
  EXPECT_EQ(lib.Image_Width(image), 3);
  EXPECT_EQ(lib.Image_Height(image), 2);
  EXPECT_EQ(Size_Of(reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(lib.Image_ID(image)))).cy, 2);
}

}  // namespace
}  // namespace pblib::testing
