# Run by parlomine_qtcore_only() (src/CMakeLists.txt) with SOURCES, a list
# joined by '|', and STAMP: fails when a source includes a Qt header of a
# module other than QtCore by its module path (<QtWidgets/QWidget>), which the
# include path of QtCore alone would still find. Headers named without their
# module (<QWidget>) already fail to compile in those libraries.
string(REPLACE "|" ";" sources "${SOURCES}")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Qt[A-Za-z]+/")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "<QtCore/")
      string(APPEND found "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "These libraries use QtCore only, but include:${found}")
endif()
file(TOUCH "${STAMP}")
