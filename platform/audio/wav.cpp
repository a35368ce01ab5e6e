/*
 * Builds the complete file image in memory, then writes it in one call, so a clip rejected by the
 * checks leaves any existing file at the path untouched.
 */
#include "platform/audio/wav.h"

#include <cstdio>
#include <memory>

namespace ll {
namespace {

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

std::string writeWav(const std::string& path, const PcmBuffer& pcm) {
  if (pcm.sampleRate <= 0) return path + ": sample rate must be positive";
  const std::uint64_t dataBytes = pcm.samples.size() * 2;
  // The RIFF size field below holds 36 + dataBytes in 32 bits; a larger clip would wrap it.
  if (dataBytes > 0xFFFFFFFFull - 36) return path + ": clip too long for a WAV file";

  // RIFF header, little-endian, written byte by byte so host endianness does not matter.
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts everything after the first 8 bytes: 44 header bytes less 8, plus the samples.
  putU32(out, static_cast<std::uint32_t>(36 + dataBytes));
  out += "WAVEfmt ";
  putU32(out, 16);                                   // fmt chunk size
  putU16(out, 1);                                    // PCM
  putU16(out, 1);                                    // mono
  putU32(out, static_cast<std::uint32_t>(pcm.sampleRate));
  putU32(out, static_cast<std::uint32_t>(pcm.sampleRate) * 2);  // bytes per second
  putU16(out, 2);                                    // block align
  putU16(out, 16);                                   // bits per sample
  out += "data";
  putU32(out, static_cast<std::uint32_t>(dataBytes));
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (std::int16_t s : pcm.samples) putU16(out, static_cast<std::uint16_t>(s));

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return path + ": cannot open for writing";
  if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return path + ": write failed";
  // Closing flushes buffered bytes, so a write error may show only here; release() keeps the
  // deleter from closing twice.
  if (std::fclose(file.release()) != 0) return path + ": write failed";
  return {};
}

}  // namespace ll
