# Compiles the type library and writes the resource script, ORVALT_RESOURCE_SCRIPT, that embeds it.
enable_language(RC)

find_program(ORVALT_WIDL i686-w64-mingw32-widl REQUIRED)
find_path(ORVALT_IDL_FOLDER unknwn.idl
  PATHS /usr/include/wine/wine/windows /usr/include/wine/windows NO_CMAKE_FIND_ROOT_PATH
  NO_DEFAULT_PATH REQUIRED)
file(GLOB wine_folders /usr/lib/*/wine/*-windows)
find_path(ORVALT_STDOLE_FOLDER stdole2.tlb
  PATHS ${wine_folders} NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)

set(ORVALT_TYPE_LIBRARY ${CMAKE_CURRENT_BINARY_DIR}/orvalt.tlb)
add_custom_command(OUTPUT ${ORVALT_TYPE_LIBRARY}
  COMMAND ${ORVALT_WIDL} -t -I ${ORVALT_IDL_FOLDER} -L ${ORVALT_STDOLE_FOLDER}
          -o ${ORVALT_TYPE_LIBRARY} ${CMAKE_CURRENT_LIST_DIR}/orvalt.idl
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/orvalt.idl VERBATIM)

set(ORVALT_RESOURCE_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/orvalt.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvalt.rc.in ${ORVALT_RESOURCE_SCRIPT} @ONLY)
set_source_files_properties(${ORVALT_RESOURCE_SCRIPT} PROPERTIES
  OBJECT_DEPENDS ${ORVALT_TYPE_LIBRARY})
