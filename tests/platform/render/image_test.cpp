/*
 * Writes generated pictures as PNG files in a temporary directory, checking that a normal write
 * reads back unchanged and that a write on a full disk fails without leaving a file behind.
 */
#include "platform/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

Image Gradient(int width, int height) {
  Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  // The cast keeps the low eight bits, so i = 1 gives 7919 >> 3 = 989, stored as 221.
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>((i * 7919) >> 3);
  return image;
}

TEST(Png, WrittenPicturesReadBackTheSame) {
  const testsupport::TempDir dir;
  const Image image = Gradient(64, 48);
  ASSERT_TRUE(WritePng((dir / "a.png").string(), image));
  const Result<Image> read = ReadPng((dir / "a.png").string());
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->width, 64);
  EXPECT_EQ(read->rgba, image.rgba);
}

// On a full disk the write fails, says so, and leaves neither a cut picture nor a staging file.
TEST(Png, AFullDiskIsAnErrorAndLeavesNoFile) {
  const testsupport::TempDir dir;
  const std::string path = (dir / "full.png").string();
  // EXPECT_EXIT runs this in a child process, so the file cap never reaches the parent, which
  // checks the directory afterwards.
  const auto writeIntoAFullDisk = [&path] {
    testsupport::CapFilesAsAFullDisk();
    testsupport::ExitWithFailedWrite(WritePng(path, Gradient(256, 256)));
  };
  EXPECT_EXIT(writeIntoAFullDisk(), testing::ExitedWithCode(0), "Cannot write PNG file .*full.png.*File too large");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace engine
