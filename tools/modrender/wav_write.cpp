// 8-bit unsigned mono PCM WAV.
#include "tools/modrender/modrender.h"

namespace {
void PutLittle(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++) out->push_back(uint8_t(value >> (8 * i)));
}
void PutTag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }
}  // namespace

bool WavWriteMono8(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate) {
  std::vector<uint8_t> file;
  const uint32_t size = uint32_t(samples.size());
  PutTag(&file, "RIFF");
  PutLittle(&file, 36 + size + (size & 1), 4);
  PutTag(&file, "WAVE");
  PutTag(&file, "fmt ");
  PutLittle(&file, 16, 4);
  PutLittle(&file, 1, 2);     // PCM
  PutLittle(&file, 1, 2);     // mono
  PutLittle(&file, rate, 4);
  PutLittle(&file, rate, 4);  // bytes per second
  PutLittle(&file, 1, 2);     // block alignment
  PutLittle(&file, 8, 2);     // bits per sample
  PutTag(&file, "data");
  PutLittle(&file, size, 4);
  file.insert(file.end(), samples.begin(), samples.end());
  if (size & 1) file.push_back(0);
  return FileWrite(path, file);
}
