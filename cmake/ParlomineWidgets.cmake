# How libparlomine-widgets is installed, for the programs and for other
# projects: the runtime library (component console), its headers, the
# development symlink and the CMake package (component dev), so that a
# project can
#   find_package(ParlomineWidgets)
#   target_link_libraries(app PRIVATE ParlomineWidgets::Widgets)
# and include "widgetkit/mclistboxwidget.h", the header Designer's forms name.
include(CMakePackageConfigHelpers)

set(parlomine_widgets_includedir "${CMAKE_INSTALL_INCLUDEDIR}/ParlomineWidgets")
set(parlomine_widgets_cmakedir "${CMAKE_INSTALL_LIBDIR}/cmake/ParlomineWidgets")

set_target_properties(parlomine-widgets PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  EXPORT_NAME Widgets)
target_include_directories(parlomine-widgets PUBLIC
  "$<INSTALL_INTERFACE:${parlomine_widgets_includedir}>")

# Installed programs find the library through their run path, relative to
# where they lie, unless it went into a folder the loader searches anyway
# (a distribution's own lib folder).
list(FIND CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" system_libdir)
if(system_libdir EQUAL -1)
  file(RELATIVE_PATH bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
endif()

install(TARGETS parlomine-widgets EXPORT ParlomineWidgetsTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT console NAMELINK_COMPONENT dev)
install(DIRECTORY platform listcontrol imagestrip widgetkit
  DESTINATION "${parlomine_widgets_includedir}" COMPONENT dev
  FILES_MATCHING PATTERN "*.h"
  PATTERN "sockets" EXCLUDE)
install(EXPORT ParlomineWidgetsTargets NAMESPACE ParlomineWidgets::
  DESTINATION "${parlomine_widgets_cmakedir}" COMPONENT dev)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/ParlomineWidgetsConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/ParlomineWidgetsConfig.cmake"
  INSTALL_DESTINATION "${parlomine_widgets_cmakedir}")
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/ParlomineWidgetsConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/ParlomineWidgetsConfig.cmake"
              "${PROJECT_BINARY_DIR}/ParlomineWidgetsConfigVersion.cmake"
  DESTINATION "${parlomine_widgets_cmakedir}" COMPONENT dev)
