# How all of our own code is compiled. A target takes these options by linking orvalt_options.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The build type of the tests and fuzzers: quick to compile and to run, with line numbers.
set(CMAKE_CXX_FLAGS_CHECKED "-O1 -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS")

find_program(ORVALT_CCACHE ccache)
if(ORVALT_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVALT_CCACHE})
endif()

add_library(orvalt_options INTERFACE)
target_compile_options(orvalt_options INTERFACE
  -Wall -Wextra -Wshadow -Wimplicit-fallthrough -Werror
  -Wno-missing-field-initializers  # designated initialisers leave the other fields zero
  -ffp-contract=off                # clocks are doubles; every build must round them alike
  # GCC 12 reports these falsely inside std::string and std::vector when it optimises.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-stringop-overflow -Wno-array-bounds>
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)

if(WIN32)
  target_compile_definitions(orvalt_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX)
endif()

if(ORVALT_SANITIZE)
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  if(ORVALT_BUILD_FUZZERS)
    list(APPEND sanitizers -fsanitize=fuzzer-no-link)
  endif()
  target_compile_options(orvalt_options INTERFACE ${sanitizers})
  target_link_options(orvalt_options INTERFACE ${sanitizers}
    $<$<CXX_COMPILER_ID:GNU>:-fuse-ld=gold>)  # it links the large test programs sooner
endif()
