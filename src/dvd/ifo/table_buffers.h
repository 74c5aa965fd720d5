// The navigation tables wait in these buffers from the binding of their domain until their IFO file
// is written. A table that the disc does not have stays empty.
#pragma once

#include "engine/io/block_mem_stream.h"

namespace orvalt {

/// The tables that tell where the cells and VOBUs of one domain's VOB file lie.
struct AddressTableBuffers {
  CBlockMemStream cellAddresses;  // C_ADT
  CBlockMemStream vobuAddresses;  // VOBU_ADMAP
};

struct VmgTableBuffers {
  CBlockMemStream firstPlayPgc;      // FP_PGC, the one table that is not padded to a sector
  CBlockMemStream titles;            // TT_SRPT
  CBlockMemStream menuPgcs;          // VMGM_PGCI_UT
  CBlockMemStream parentalLevels;    // PTL_MAIT
  CBlockMemStream vtsAttributes;     // VTS_ATRT
  AddressTableBuffers firstPlayVob;  // HD DVD only
  AddressTableBuffers menuVob;
};

struct VtsTableBuffers {
  CBlockMemStream partsOfTitles;  // VTS_PTT_SRPT
  CBlockMemStream titlePgcs;      // VTS_PGCIT
  CBlockMemStream menuPgcs;       // VTSM_PGCI_UT
  CBlockMemStream timeMaps;       // VTS_TMAPTI
  AddressTableBuffers menuVob;
  AddressTableBuffers titleVob;
};

}  // namespace orvalt
