#include "disc/image/vti_reader.h"

#include "disc/image/table_file.h"
#include "engine/io/format.h"

namespace orvalt {
namespace {

constexpr size_t kVtiHeaderBytes = 1024;
constexpr size_t kEvobTableSectorOffset = 188;
constexpr size_t kTableHeaderBytes = 8;
constexpr size_t kSearchPointerBytes = 4;

constexpr size_t kRecordBytes = 320;
constexpr size_t kRecordNameBytes = 256;
constexpr size_t kEvobNumberOffset = 278;
constexpr int kStandardEvob = 1;
constexpr int kAdvancedEvob = 2;

/// The longest name that file systems give a file, in bytes of its narrow form (which has at least
/// as many bytes as its wide form has characters), and the length of the extensions of an EVOB's
/// files.
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kExtensionBytes = 4;

/// Without any folder, so that a name cannot lead out of HVDVD_TS.
std::string StemOf(std::string_view field) {
  const WideString path = platform::Widen(field.substr(0, field.find('\0')));
  const WideString name = path.substr(path.find_last_of(ORVALT_WIDE("/\\:")) + 1);
  return platform::Narrow(name.substr(0, name.rfind('.')));
}

}  // namespace

HRESULT ReadVtiEvobTable(const CDiscEntry& vti, VtiEvobTable* table) {
  *table = {};
  TableFile file;
  FieldReader fields({});
  RETURN_IF_FAILED(file.Open(vti.GetSourcePath()));
  RETURN_IF_FAILED(file.Read(0, kVtiHeaderBytes, &fields));
  const uint64_t tableStart = uint64_t{fields.At(kEvobTableSectorOffset).Be32()} * kSectorBytes;
  if (!fields.Ok()) return S_OK;
  RETURN_IF_FAILED(file.Read(tableStart, kTableHeaderBytes, &fields));
  const uint32_t count = fields.Be32();
  if (count == 0 || count > vti.size / kRecordBytes) return S_OK;

  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t pointer = tableStart + kTableHeaderBytes + i * kSearchPointerBytes;
    RETURN_IF_FAILED(file.Read(pointer, kSearchPointerBytes, &fields));
    const uint64_t record = tableStart + fields.Be32();
    if (fields.Ok()) RETURN_IF_FAILED(file.Read(record, kRecordBytes, &fields));
    const int type = fields.U8() >> 4;
    const std::string_view name = fields.Skip(1).Text(kRecordNameBytes);
    const int number = fields.At(kEvobNumberOffset).Be16();
    if (!fields.Ok()) return S_OK;
    if (type == kStandardEvob) table->evobs.push_back({Format("HVS0%04d", number), false});
    // No file can have a longer name: such an EVOB is missing, as one without its files is.
    const std::string stem = StemOf(name);
    if (type == kAdvancedEvob && stem.size() + kExtensionBytes <= kMaxFileNameBytes) {
      table->evobs.push_back({stem, true});
    }
  }
  table->isWhole = true;
  return S_OK;
}

}  // namespace orvalt
