// writeWav: a standard 16-bit mono RIFF file that any player opens.
#include "platform/audio/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ll {
namespace {

// Each byte goes through uint8_t first because plain char may be signed: a byte of 0x80 or more
// would otherwise sign-extend and set the higher bytes. The top byte is widened before its shift
// so that it cannot land in an int's sign bit. Example: 22 56 00 00 (hex) gives 0x5622 = 22050.
std::uint32_t u32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

TEST(Wav, WritesHeaderAndLittleEndianSamples) {
  PcmBuffer pcm;
  pcm.sampleRate = 22050;
  pcm.samples = {0, 1, -1, 32767, -32768};
  const std::filesystem::path file = std::filesystem::path(LL_BUILD_DIR) / "test_audio_wav.wav";
  ASSERT_EQ(writeWav(file.string(), pcm), "");
  std::ifstream in(file, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  // Five samples of two bytes follow the 44-byte header. This is an ASSERT because the reads below
  // index up to byte 53.
  ASSERT_EQ(b.size(), 44u + 10u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes: 54 - 8 = 46.
  EXPECT_EQ(u32(b, 4), 36u + 10u);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(b, 20), 1);       // PCM
  EXPECT_EQ(u16(b, 22), 1);       // mono
  EXPECT_EQ(u32(b, 24), 22050u);  // sample rate
  EXPECT_EQ(u32(b, 28), 44100u);  // bytes per second
  EXPECT_EQ(u16(b, 34), 16);      // bits per sample
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(u32(b, 40), 10u);
  // The cast back to int16 restores the sign: 0xFFFF reads as -1 and 0x8000 as -32768.
  for (std::size_t i = 0; i < pcm.samples.size(); ++i)
    EXPECT_EQ(static_cast<std::int16_t>(u16(b, 44 + 2 * i)), pcm.samples[i]) << i;
}

TEST(Wav, UnwritablePathIsNamedInTheError) {
  const std::string path = std::string(LL_BUILD_DIR) + "/no_such_folder/clip.wav";
  const std::string error = writeWav(path, PcmBuffer{});
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
}

}  // namespace
}  // namespace ll
