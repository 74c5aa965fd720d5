#include "disc/cd/cd_builder_base.h"
#include "engine/io/format.h"
#include "orvalt/data_cd.h"
#include "support/cd_image.h"
#include "support/disc_tree.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

TEST(CdSectorEncoder, CodesTheKindsThatNoBuilderUses) {
  const Bytes noise = RandomBytes(kRawSectorBytes);
  const auto encode = [&](CdSectorKind kind) {
    Bytes sector = noise;
    CCdSectorEncoder::EncodeSector(CCdSectorEncoder::RawSector(sector), kind, 333'333 + 150);
    return sector;
  };
  const Bytes mode1 = encode(CdSectorKind::kMode1);
  EXPECT_TRUE(CheckRawSector(mode1, 333'333));

  Bytes expected(mode1.begin(), mode1.begin() + 15);  // sync pattern and address
  expected.resize(kRawSectorBytes);
  EXPECT_TRUE(SameBytes(encode(CdSectorKind::kEmpty), expected));
  expected[15] = 2;
  std::copy(noise.begin() + 16, noise.end(), expected.begin() + 16);
  EXPECT_TRUE(SameBytes(encode(CdSectorKind::kMode2Formless), expected));
}

TEST(CdSectorEncoder, CodesTheSameBytesOnEveryVectorPath) {
  using platform::VectorPath;
  for (const CdSectorKind kind : {CdSectorKind::kMode1, CdSectorKind::kMode2Form1}) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      Bytes noise = RandomBytes(kRawSectorBytes, seed);
      noise[kSubheaderOffset + 2] &= ~0x20;  // the submode of Form 1
      std::copy_n(noise.begin() + kSubheaderOffset, 4, noise.begin() + kSubheaderOffset + 4);
      const auto encode = [&](VectorPath path) {
        Bytes sector = noise;
        CCdSectorEncoder::EncodeSector(CCdSectorEncoder::RawSector(sector), kind, 1'000 + seed,
                                       path);
        return sector;
      };
      const Bytes plain = encode(VectorPath::kPlain);
      EXPECT_TRUE(CheckRawSector(plain, 1'000 + seed - 150));
      for (auto path = VectorPath::kSse2; path <= platform::WidestVectorPath();
           path = static_cast<VectorPath>(static_cast<int>(path) + 1)) {
        EXPECT_TRUE(SameBytes(encode(path), plain)) << static_cast<int>(path);
      }
    }
  }
}

TEST(CdXaImageFile, KeepsTheLastWriteOfEachSectorInAnyOrder) {
  // Enough sectors for a few of the image's large writes; the rewrites fall on either side of
  // where the first one ends.
  constexpr uint32_t kSectors = 400;
  constexpr uint32_t kRewritten[] = {110, 111, 112, 3};
  const auto dataOf = [](uint32_t sector, bool rewrite) {
    return Bytes(kForm2DataBytes - sector % 7,
                 static_cast<uint8_t>(sector * 3 + (rewrite ? 1 : 0)));
  };
  const auto subheaderOf = [](bool rewrite) {
    return XaSubheader{.fileNumber = static_cast<uint8_t>(rewrite ? 2 : 1),
                       .submode = kSubmodeForm2};
  };
  const TempFolder out;
  CCdXaImageFile image;
  ASSERT_OK(image.Open(ZCD_IMAGE_RAW_XA, out / "image"));
  // Each sector ends a record once the place for the next is ready, as a track's last does, so
  // that one of them ends where a write does.
  for (uint32_t sector = 0; sector < kSectors; ++sector) {
    ASSERT_OK(image.WriteForm2Sector(sector, subheaderOf(false), dataOf(sector, false)));
    ASSERT_OK(image.PrepareSector(sector + 1));
    ASSERT_OK(image.EndRecordAt(sector));
  }
  EXPECT_RESULT(image.EndRecordAt(kSectors - 2), ORV_E_INCONSISTENT);  // not the last one
  for (const uint32_t sector : kRewritten) {
    ASSERT_OK(image.WriteForm2Sector(sector, subheaderOf(true), dataOf(sector, true)));
  }
  // Last, as a track table is: the signature, no tracks, and the lead-out at 00:07:25.
  const Bytes header = {'Z', 'C', 'D', 'X', 'A', 'I', 'M', 'G', 't', 'r', 'k', 0, 0, 0, 7, 25};
  ASSERT_OK(image.WriteHeaderSector(header));
  ASSERT_OK(image.Close());

  const CdImage written(out / "image");
  ASSERT_EQ(written.SectorCount(), kSectors);
  EXPECT_TRUE(written.CheckSectors());
  for (uint32_t sector = 0; sector < kSectors; ++sector) {
    SCOPED_TRACE(sector);
    const bool rewrite = std::ranges::count(kRewritten, sector) > 0;
    Bytes data = dataOf(sector, rewrite);
    data.resize(kForm2DataBytes);
    EXPECT_TRUE(SameBytes(written.UserData(sector), data));
    XaSubheader subheader = subheaderOf(rewrite);
    if (!rewrite) subheader.submode |= kSubmodeEndOfRecord;
    EXPECT_EQ(written.SubheaderOf(sector),
              (CdImage::Subheader{subheader.fileNumber, 0, subheader.submode, 0}));
  }
}

/// Keeps a gap as a Video CD does, and fills it with data sectors of 0xFF.
class BuilderWithGap final : public CCdBuilderBase {
 public:
  static constexpr uint32_t kGapEnd = 40;
  explicit BuilderWithGap(uint32_t gapStart) : CCdBuilderBase("Gap"), m_gapStart(gapStart) {}

 private:
  HRESULT Build(uint32_t flags, PathRef path, const Progress& progress) override {
    CCdXaImageFile image;
    RETURN_IF_FAILED(
        Layout({.joliet = true, .isoAreaEnd = m_gapStart, .continuationSector = kGapEnd}));
    RETURN_IF_FAILED(OpenImage(image, flags, path));
    RETURN_IF_FAILED(WriteTrackTable(image, {}, EndSector()));
    RETURN_IF_FAILED(WriteFileSystem(image, EndSector()));
    RETURN_IF_FAILED(
        image.WriteForm1Sectors(m_gapStart, Bytes((kGapEnd - m_gapStart) * kSectorBytes, 0xFF)));
    RETURN_IF_FAILED(WriteFiles(image, progress));
    return image.Close();
  }

  uint32_t m_gapStart;
};

TEST(CdLayout, TheFileSystemGoesAroundAGapWhereverThatStarts) {
  const TempFolder folder;
  for (int i = 0; i < 50; ++i) folder.Write(Format("files/number %d", i), Bytes(i == 7, 'x'));
  // Among the path tables; inside an ISO directory; inside a Joliet directory; after them all.
  for (const uint32_t gapStart : {20, 25, 28, 35}) {
    SCOPED_TRACE(gapStart);
    const TempFolder out;
    BuilderWithGap builder(gapStart);
    AddFolder(builder.GetRootDirectory(), folder / "files");
    ASSERT_OK(builder.BuildImage(0, out / "image", "", nullptr));
    const CdImage image(out / "image");
    EXPECT_TRUE(image.CheckSectors());
    ExtractWith7z(image.WriteIso(out), "iso", out / "x");
    EXPECT_TRUE(SameFolders(out / "x/files", folder / "files"));
  }
}

}  // namespace
}  // namespace orvalt::test
