// Stands in for the sibling parser library. It analyses nothing: the file "answer" in the parsed
// folder holds the suggested split point and the fields of the result. What the engine
// asked is written to "question" beside it.

#include "disc/image/dvd_parser.h"

#include <fstream>

#include "engine/com/com_object.h"

namespace orvalt {
namespace {

class Parser final : public ComObject<DVDParser_2, DVDParser_8> {
 public:
  HRESULT ORVALT_CALL Parse(const char* folder, uint32_t /*reserved*/) override {
    m_folder = folder;
    return std::ifstream(m_folder + "answer") ? S_OK : E_FAIL;
  }

  HRESULT ORVALT_CALL FindSplitPoint(uint32_t /*reserved1*/, uint32_t layer0Sectors,
                                     uint32_t /*reserved2*/, LayerSplitWorkArea* work,
                                     uint32_t* suggestedSplit, LayerSplitResult* result) override {
    std::ofstream(m_folder + "question")
        << layer0Sectors << ' ' << work->vmgSector << ' ' << result->imageSectors;
    std::ifstream answer(m_folder + "answer");
    answer >> *suggestedSplit >> result->boundary >> result->domain >> result->vtsNumber >>
        result->vtsTitleNumber >> result->pgcNumber >> result->cellNumber >> result->canShiftCell >>
        result->cellFirstSector >> result->cellLastSector;
    return answer ? S_OK : E_FAIL;
  }

 private:
  std::string m_folder;
};

class Factory final : public IClassFactory {
 public:
  HRESULT ORVALT_CALL QueryInterface(REFIID /*iid*/, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG ORVALT_CALL AddRef() override { return 1; }
  ULONG ORVALT_CALL Release() override { return 1; }
  HRESULT ORVALT_CALL CreateInstance(IUnknown* /*outer*/, REFIID iid, void** out) override {
    return MakeCom<Parser>()->QueryInterface(iid, out);
  }
  HRESULT ORVALT_CALL LockServer(BOOL /*lock*/) override { return S_OK; }
} g_factory;

}  // namespace
}  // namespace orvalt

extern "C" HRESULT ORVALT_CALL DllGetClassObject(REFCLSID /*clsid*/, REFIID iid, void** out) {
  return orvalt::g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT ORVALT_CALL DllCanUnloadNow() {
  return orvalt::ModuleLock::IsHeld() ? S_FALSE : S_OK;
}
