# orvalt_sources(<variable> <folder>...): every .cpp file below the folders. Those in a folder named
# posix/ or win32/ count only for that system.
function(orvalt_sources variable)
  list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${patterns})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "(^|/)posix/")
  else()
    list(FILTER sources EXCLUDE REGEX "(^|/)win32/")
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
