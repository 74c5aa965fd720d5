#pragma once

namespace orvalt::platform {

#if defined(__x86_64__) || defined(__i386__)

template <class Loops>
[[gnu::target("avx2"), gnu::flatten]] void RunWithAvx2(const Loops& loops) {
  loops();
}

/// Runs integer loops with the widest vectors that the processor has. `loops`, and all that it
/// calls within its source file, is compiled once for SSE2 and once for AVX2.
template <class Loops>
void Vectorised(const Loops& loops) {
  __builtin_cpu_supports("avx2") ? RunWithAvx2(loops) : loops();
}

#else

template <class Loops>
void Vectorised(const Loops& loops) {
  loops();
}

#endif

}  // namespace orvalt::platform
