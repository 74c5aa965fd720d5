/*
 * Reads a raw CD image into memory and checks its sectors with its own EDC and parity arithmetic.
 * The constructor validates the header slot and takes the track starts and the lead-out from it;
 * the accessors then skip that slot, so sector 0 is the second block of the file. RawSector checks
 * the range for the other readers, and CheckSectors runs CheckRawSector over the whole disc until
 * the first fault.
 */
#include "support/cd_image.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support/build_folder.h"
#include "support/command.h"

namespace orvalt::test {
namespace {

constexpr size_t kRawBytes = 2352;
constexpr size_t kHeader = 12;
constexpr size_t kSubheader = 16;
constexpr size_t kData = 24;
constexpr uint8_t kForm2Bit = 0x20;
constexpr uint32_t kAddressOfSector0 = 150;

/// The remainder of `bytes`, least significant bit first, by the EDC's polynomial.
uint32_t EdcRemainder(std::span<const uint8_t> bytes) {
  static const auto kRemainders = [] {
    uint32_t polynomial = 0;  // x^32 is implied
    // Bits are mirrored because bytes enter with their lowest bit first: x^31 is bit 0 and x^0 is
    // bit 31. Data followed by its own EDC leaves a remainder of 0.
    for (const int power : {31, 16, 15, 4, 3, 1, 0}) polynomial |= 1U << (31 - power);
    std::array<uint32_t, 256> remainders = {};
    for (uint32_t byte = 0; byte < 256; ++byte) {
      uint32_t value = byte;
      for (int bit = 0; bit < 8; ++bit) value = value >> 1 ^ (value & 1) * polynomial;
      remainders[byte] = value;
    }
    return remainders;
  }();
  const uint32_t* table = kRemainders.data();
  uint32_t remainder = 0;
  for (const uint8_t *byte = bytes.data(), *end = byte + bytes.size(); byte != end; ++byte) {
    remainder = remainder >> 8 ^ table[(remainder ^ *byte) & 0xFF];
  }
  return remainder;
}

/// Whether the low and the high bytes of the words `wordAt(0)` to `wordAt(length - 1)` are each a
/// polynomial over GF(2^8) with the roots 1 and alpha.
template <class WordAt>
bool IsCodeWord(const uint8_t* words, int length, WordAt wordAt) {
  for (int plane = 0; plane < 2; ++plane) {
    unsigned atOne = 0;
    unsigned atAlpha = 0;
    for (int i = 0; i < length; ++i) {
      const uint8_t symbol = words[2 * wordAt(i) + plane];
      atOne ^= symbol;
      // Horner's rule: multiply by alpha, then add the symbol. A bit shifted out of the byte is
      // reduced by the field's polynomial, so 0x80 becomes 0x100 ^ 0x11D = 0x1D.
      atAlpha = (atAlpha << 1) ^ ((atAlpha >> 7) * 0x11D) ^ symbol;
    }
    if (atOne != 0 || atAlpha != 0) return false;
  }
  return true;
}

/// The vectors of ECMA-130, annex A.
bool HasZeroSyndromes(const uint8_t* words) {
  // P vectors are the 43 columns of a matrix 26 words high, whose last two rows are the P parity.
  for (int n = 0; n < 43; ++n) {
    if (!IsCodeWord(words, 26, [n](int m) { return 43 * m + n; })) return false;
  }
  for (int n = 0; n < 26; ++n) {
    // Q vectors run diagonally through those 43 * 26 = 1118 words, P parity included, and wrap at
    // the end. For m = 43 and 44 they take their own parity from words 1118 + n and 1144 + n.
    const auto wordAt = [n](int m) { return m < 43 ? (44 * m + 43 * n) % 1118 : m * 26 + n; };
    if (!IsCodeWord(words, 45, wordAt)) return false;
  }
  return true;
}

uint8_t Bcd(uint32_t value) { return static_cast<uint8_t>(value / 10 * 16 + value % 10); }

}  // namespace

testing::AssertionResult CheckRawSector(std::span<const uint8_t> raw, uint32_t sector) {
  const auto fault = [&](const char* what) {
    return testing::AssertionFailure() << "sector " << sector << " has a wrong " << what;
  };
  const uint32_t address = sector + kAddressOfSector0;
  // The sync pattern is 0, ten bytes of 0xFF and 0. The address follows as minute, second and
  // frame in BCD: sector 0 is 150 frames in, or 00:02:00.
  Bytes start(kHeader, 0xFF);
  start.front() = start.back() = 0;
  start.insert(start.end(), {Bcd(address / 4500), Bcd(address / 75 % 60), Bcd(address % 75)});
  if (!std::ranges::equal(raw.first(start.size()), start)) return fault("sync or address");

  Bytes words(raw.begin() + kHeader, raw.end());
  const uint8_t mode = raw[start.size()];
  if (mode == 1) {
    if (EdcRemainder(raw.first(kSubheader + 2048 + 4)) != 0) return fault("EDC");
  } else {
    if (mode != 2) return fault("mode");
    if (!std::ranges::equal(raw.subspan(kSubheader, 4), raw.subspan(kSubheader + 4, 4))) {
      return fault("copy of its subheader");
    }
    const bool isForm2 = (raw[kSubheader + 2] & kForm2Bit) != 0;
    const size_t protectedBytes = 8 + (isForm2 ? 2324 : 2048) + 4;
    if (EdcRemainder(raw.subspan(kSubheader, protectedBytes)) != 0) return fault("EDC");
    // Form 2 fills the place of the parity with data, so there is nothing more to check.
    if (isForm2) return testing::AssertionSuccess();
    // Mode 2 parity is computed as if the address and mode were zero. `words` is a copy, so the
    // caller's sector keeps them.
    std::fill_n(words.begin(), 4, 0);
  }
  return HasZeroSyndromes(words.data()) ? testing::AssertionSuccess() : fault("P or Q parity");
}

CdImage::CdImage(const std::string& path) : m_path(path), m_bytes(LoadBytes(path)) {
  const std::string signature = "ZCDXAIMGtrk";
  if (m_bytes.empty() || m_bytes.size() % kRawBytes != 0 ||
      !std::equal(signature.begin(), signature.end(), m_bytes.begin())) {
    throw std::runtime_error(path + " is no CD image");
  }
  const int tracks = m_bytes[signature.size()];
  // There is one entry more than there are tracks, the last being the lead-out, which is taken off
  // the list below. Even 255 tracks need just 12 + 256 * 4 = 1036 bytes, well inside the header
  // slot.
  for (int i = 0; i <= tracks; ++i) {
    const uint8_t* time = &m_bytes[signature.size() + 1 + 4 * i];
    m_trackStarts.push_back((time[1] * 60 + time[2]) * 75 + time[3] - kAddressOfSector0);
  }
  m_leadOut = m_trackStarts.back();
  m_trackStarts.pop_back();
}

uint32_t CdImage::SectorCount() const {
  return static_cast<uint32_t>(m_bytes.size() / kRawBytes - 1);
}

std::span<const uint8_t> CdImage::RawSector(uint32_t sector) const {
  // This also keeps `sector + 1` below from wrapping around.
  if (sector >= SectorCount()) throw std::out_of_range("no sector " + std::to_string(sector));
  return std::span(m_bytes).subspan((sector + 1) * kRawBytes, kRawBytes);
}

CdImage::Subheader CdImage::SubheaderOf(uint32_t sector) const {
  const auto bytes = RawSector(sector).subspan(kSubheader);
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

Bytes CdImage::UserData(uint32_t firstSector, uint32_t count) const {
  Bytes data;
  for (uint32_t sector = firstSector; sector < firstSector + count; ++sector) {
    const bool isForm2 = (SubheaderOf(sector).submode & kForm2Bit) != 0;
    const auto piece = RawSector(sector).subspan(kData, isForm2 ? 2324 : 2048);
    data.insert(data.end(), piece.begin(), piece.end());
  }
  return data;
}

testing::AssertionResult CdImage::CheckSectors() const {
  if (m_leadOut != SectorCount()) {
    return testing::AssertionFailure()
           << "the lead-out is at " << m_leadOut << ", after " << SectorCount() << " sectors";
  }
  for (uint32_t sector = 0; sector < SectorCount(); ++sector) {
    if (auto result = CheckRawSector(RawSector(sector), sector); !result) return result;
  }
  return testing::AssertionSuccess();
}

std::string CdImage::WriteIso(const TempFolder& folder, const std::string& name) const {
  Bytes iso;
  for (uint32_t sector = 0; sector < SectorCount(); ++sector) {
    // Form 2 sectors are cut to 2048 bytes too, so that sector n stays at byte n * 2048, where a
    // reader of ISO 9660 looks for it.
    const auto data = RawSector(sector).subspan(kData, 2048);
    iso.insert(iso.end(), data.begin(), data.end());
  }
  return folder.Write(name, iso);
}

std::string CdImage::WriteBinAndCue(const TempFolder& folder, const std::string& stem) const {
  // The script reads the image from `m_path`, not from memory, so that file must still be there.
  MustRun(Quote(SourceFolder() + "scripts/cd-bin-cue") + " " + Quote(m_path) + " " +
          Quote(folder / stem));
  return folder / (stem + ".cue");
}

}  // namespace orvalt::test
