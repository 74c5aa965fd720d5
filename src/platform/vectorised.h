#pragma once

namespace orvalt::platform {

/// The instructions that a routine with vector paths runs on, from none to the widest. Every path
/// of a routine gives the same result; tests compare each one that the processor has with kPlain.
/// A routine without a path of its own for one takes the widest one below it.
enum class VectorPath {
  kPlain,
  kSse2,
  kAvx2,
  /// AVX-512 with byte compares (F, BW, VL) and carry-less multiplication of whole vectors
  /// (VPCLMULQDQ), as processors have them since 2019.
  kAvx512,
};

#if defined(__x86_64__) || defined(__i386__)

/// The widest path that this processor has.
inline VectorPath WidestVectorPath() {
#ifdef __SSE2__
  static const VectorPath widest = [] {
    if (!__builtin_cpu_supports("avx2")) return VectorPath::kSse2;
    const bool hasAvx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
    return hasAvx512 ? VectorPath::kAvx512 : VectorPath::kAvx2;
  }();
  return widest;
#else
  return VectorPath::kPlain;
#endif
}

/// Whether the processor multiplies polynomials over GF(2) (PCLMULQDQ), as CRCs want.
inline bool HasCarrylessMultiply() {
  static const bool has =
      WidestVectorPath() != VectorPath::kPlain && __builtin_cpu_supports("pclmul");
  return has;
}

template <class Loops>
[[gnu::target("avx2"), gnu::flatten]] void RunWithAvx2(const Loops& loops) {
  loops();
}

/// Runs integer loops with the vectors of `path`, which the processor must have: `loops`, and all
/// that it calls within its source file, is compiled once for SSE2 and once for AVX2.
template <class Loops>
void Vectorised(VectorPath path, const Loops& loops) {
  path >= VectorPath::kAvx2 ? RunWithAvx2(loops) : loops();
}

#else

inline VectorPath WidestVectorPath() { return VectorPath::kPlain; }
inline bool HasCarrylessMultiply() { return false; }

template <class Loops>
void Vectorised(VectorPath /*path*/, const Loops& loops) {
  loops();
}

#endif

/// The same with the widest vectors that the processor has.
template <class Loops>
void Vectorised(const Loops& loops) {
  Vectorised(WidestVectorPath(), loops);
}

}  // namespace orvalt::platform
