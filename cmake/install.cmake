# "cmake --install": the library, the headers, and the package that gives a host Orvalt::Orvalt.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Orvalt)
set_target_properties(orvalt_host PROPERTIES EXPORT_NAME Orvalt)

install(DIRECTORY include/orvalt TYPE INCLUDE)
install(TARGETS orvalt_host orvalt_headers EXPORT Orvalt
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  # Hosts reach the DLL through COM and do not link it.
  install(FILES $<TARGET_FILE:orvalt> TYPE BIN)
else()
  install(TARGETS orvalt EXPORT Orvalt)
endif()

install(EXPORT Orvalt NAMESPACE Orvalt:: FILE OrvaltConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(OrvaltConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaltConfigVersion.cmake DESTINATION ${package_folder})
