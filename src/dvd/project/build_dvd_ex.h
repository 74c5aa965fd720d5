#pragma once

#include "dvd/project/build_dvd_ex_base.h"
#include "engine/log/auth_log.h"

namespace orvalt {

/// The project behind IZdvdAuthorEx, whose numbers its setters take. It keeps what the host has
/// set and nothing that is derived from it. A setter that fails changes nothing, except that the
/// angles before a bad one stay.
class CBuildDvdEx {
 public:
  explicit CBuildDvdEx(DiscMode mode) { m_state.mode = mode; }

  [[nodiscard]] HRESULT SetVob(uint32_t domain, int32_t vts, int32_t numAngles, uint32_t interleave,
                               int32_t vob, const ZDVDEX_VOB* angles);
  [[nodiscard]] HRESULT SetPhotoSetVob(uint32_t domain, int32_t vts, int32_t vob,
                                       const ZDVDEX_PHOTOSET_VOB* record);
  [[nodiscard]] HRESULT SetStillVob(uint32_t domain, int32_t vts, int32_t vob,
                                    const ZDVDEX_STILL_VOB* record);

  [[nodiscard]] HRESULT SetFirstPlayPgc(const ZDVDEX_PGC* record);
  [[nodiscard]] HRESULT SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands);
  /// `vts` counts only where `domain` belongs to a title set, and `unit` only for menus.
  [[nodiscard]] HRESULT SetMenuLanguage(Domain domain, int32_t vts, int32_t unit,
                                        uint32_t language);
  [[nodiscard]] HRESULT SetMenuPgc(Domain domain, int32_t vts, int32_t unit, int32_t pgc,
                                   const ZDVDEX_PGC* record);
  [[nodiscard]] HRESULT SetTitlePgc(int32_t vts, int32_t pgc, const ZDVDEX_PGC* record);
  [[nodiscard]] HRESULT SetAttributes(Domain domain, int32_t vts, const ZDVDEX_DOMAIN_ATTR* record);

  [[nodiscard]] HRESULT SetVtsTitles(int32_t vts, int32_t vtsTitle, int32_t numPtts,
                                     const ZDVDEX_PTT* ptts);
  [[nodiscard]] HRESULT SetTitle(int32_t title, const ZDVDEX_TITLE* record);
  [[nodiscard]] HRESULT SetParentalUnit(int32_t unit, uint16_t country, int32_t numRows,
                                        const ZDVDEX_PARENTAL_ROW* rows);
  [[nodiscard]] HRESULT SetDiscProperties(const ZDVDEX_DISC_PROPERTIES* record);
  void SetImageFilter(uint32_t filter) { m_state.imageFilter = filter; }

  bool HasVobs() const;

  /// Checks all references, and that every count fits its field on the disc. `checked` becomes a
  /// copy of the project with all that is derived filled in.
  [[nodiscard]] HRESULT Check(CBuildDvdExBase* checked) const;

 private:
  template <class Fill>
  [[nodiscard]] HRESULT AddVob(uint32_t domain, int32_t vts, int32_t numAngles, int32_t vob,
                               const char* operation, Fill fill);
  template <class Edit>
  [[nodiscard]] HRESULT EditDomain(Domain domain, int32_t vts, Edit edit);

  LogSection m_logSection{"BuildDVDEx"};
  CBuildDvdExBase m_state;
};

}  // namespace orvalt
