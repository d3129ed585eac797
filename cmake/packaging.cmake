# Debian packages with CPack, one per install component (scripts/package.sh
# builds them from a tree configured with the prefix /usr):
#   console  -> parlomine                  the console, the client, the gallery,
#                                          desktop entries, metainfo, icons, man pages
#   server   -> parlomine-server           parlomined, its unit, the conffile, its man page
#   designer -> parlomine-designer-plugin  the Qt Designer plugin
# The component dev (headers and CMake package files) is left out: nothing
# outside this tree builds against the controls yet.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlomine)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Parlomine developers")
set(CPACK_PACKAGE_CONTACT "The Parlomine developers <parlomine@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/parlomine")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL console server designer)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME parlomine)
set(CPACK_COMPONENT_CONSOLE_DESCRIPTION
    "LAN chat server with its operator's console\nThe Parlomine chat server in a window: the operator watches the chat log and\nthe users present, and takes part in the chat. With it come a chat client\nand a gallery of the list control and image strip.")
# The fonts the windows ask for by name, as on the build machines; Avahi, which
# announces the console and lists the servers in the client (without it they
# work as before).
set(CPACK_DEBIAN_CONSOLE_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation, avahi-daemon")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME parlomine-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# Announces the service on the LAN; without it the service serves unannounced.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "avahi-daemon")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "LAN chat server as a system service\nparlomined serves Parlomine's chat clients on TCP port 6677 without a window,\nas a systemd service, logging joins and leaves to the journal. It needs\nneither a display nor Qt's GUI libraries.")
# The configuration file is a conffile: an upgrade keeps the administrator's
# changes. The maintainer scripts enable, start and stop the unit.
set(server_scripts "${PROJECT_SOURCE_DIR}/resources/debian/server")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${server_scripts}/conffiles" "${server_scripts}/postinst" "${server_scripts}/prerm"
    "${server_scripts}/postrm")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# libparlomine-widgets is a public library in parlomine: its shlibs file tells
# dpkg-shlibdeps, for any package that links it, which package holds it. Before
# 1.0 the interface may change with any version, hence "=" rather than ">=".
# CPack takes this setting for all packages only; the others hold no
# versioned library, so their shlibs files stay empty. The loader's cache is
# brought up to date by a trigger, as Debian asks of a library package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_CONSOLE_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/resources/debian/console/triggers")

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME parlomine-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION
    "Qt Designer plugin for Parlomine's list control and image strip\nPlaces McListBoxWidget and McImageListWidget in Qt Designer's widget box,\nin the group Parlomine.")

# What Debian asks of every package: the licence as its copyright file, and
# a compressed changelog.
set(changelog "${PROJECT_BINARY_DIR}/changelog.Debian.gz")
add_custom_command(OUTPUT "${changelog}"
  COMMAND sh -c "gzip -9n -c '${PROJECT_SOURCE_DIR}/resources/debian/changelog' > '${changelog}'"
  DEPENDS "${PROJECT_SOURCE_DIR}/resources/debian/changelog" VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS "${changelog}")
foreach(component console server designer)
  set(package_console parlomine)
  set(package_server parlomine-server)
  set(package_designer parlomine-designer-plugin)
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" RENAME copyright
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package_${component}}" COMPONENT ${component})
  install(FILES "${changelog}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package_${component}}" COMPONENT ${component})
endforeach()

# The Designer plugin links libparlomine-widgets, which parlomine holds, not
# the plugin's own package. CPack builds each package on its own, so when
# dpkg-shlibdeps looks at the plugin, parlomine's shlibs file is nowhere to be
# seen and the library cannot be found. It finds both in a folder laid out like
# a package being built: DEBIAN/shlibs with the same line as parlomine's, and
# the library beside it, the folder named to dpkg-shlibdeps as a private
# library folder (-l). The plugin's package then depends on parlomine of the
# same version, as if parlomine were installed.
if(TARGET parlomine-designer)
  set(widgets_shlibs_root "${PROJECT_BINARY_DIR}/shlibs-parlomine")
  file(MAKE_DIRECTORY "${widgets_shlibs_root}/lib")
  file(GENERATE OUTPUT "${widgets_shlibs_root}/DEBIAN/shlibs"
       CONTENT "libparlomine-widgets ${PROJECT_VERSION_MAJOR} parlomine (= ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})\n")
  add_custom_target(debian_widgets_shlibs ALL
    COMMAND "${CMAKE_COMMAND}" -E create_symlink "$<TARGET_SONAME_FILE:parlomine-widgets>"
            "${widgets_shlibs_root}/lib/$<TARGET_SONAME_FILE_NAME:parlomine-widgets>"
    DEPENDS parlomine-widgets VERBATIM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${widgets_shlibs_root}/lib")
endif()

include(CPack)
