# Man pages: the programs' own --help and --version turned into pages by
# help2man, with the sections --help cannot hold (files, exit status, see
# also) from resources/man/<program>.h2m; parlomine.conf(5) is written by hand.
# They are installed compressed, as Debian wants them.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "help2man not found: no man pages for the programs")
  return()
endif()

set(man_dir "${PROJECT_BINARY_DIR}/man")
file(MAKE_DIRECTORY "${man_dir}")
set(man_pages "")

# parlomine_man(target section component summary)
function(parlomine_man target section component summary)
  set(page "${man_dir}/${target}.${section}")
  set(include "${PROJECT_SOURCE_DIR}/resources/man/${target}.h2m")
  add_custom_command(OUTPUT "${page}" "${page}.gz"
    # No display: --help needs none. In the sanitizer tree a leak report at
    # exit must not fail the page; the tests look for leaks there.
    COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ASAN_OPTIONS=detect_leaks=0
            "${HELP2MAN}" --no-info --no-discard-stderr --section=${section}
            "--name=${summary}" "--include=${include}" --output=${page} $<TARGET_FILE:${target}>
    COMMAND sh -c "gzip -9n -c '${page}' > '${page}.gz'"
    DEPENDS ${target} "${include}"
    COMMENT "Writing the man page ${target}(${section})" VERBATIM)
  set(man_pages ${man_pages} "${page}" PARENT_SCOPE)
  install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}"
          COMPONENT ${component})
endfunction()

parlomine_man(parlomined 8 server "the Parlomine chat server as a service")
parlomine_man(parlomine-server 1 console "the Parlomine chat server with its operator's console")
parlomine_man(parlomine-client 1 console "a chat client for a Parlomine server")
parlomine_man(parlomine-gallery 1 console "the Parlomine list control and image strip, shown live")
set(conf_page "${man_dir}/parlomine.conf.5.gz")
add_custom_command(OUTPUT "${conf_page}"
  COMMAND sh -c "gzip -9n -c '${PROJECT_SOURCE_DIR}/resources/man/parlomine.conf.5' > '${conf_page}'"
  DEPENDS "${PROJECT_SOURCE_DIR}/resources/man/parlomine.conf.5" VERBATIM)
add_custom_target(manpages ALL DEPENDS ${man_pages} "${conf_page}")

install(FILES "${conf_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man5" COMPONENT server)
