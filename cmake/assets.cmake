# Runs each asset tool of tools/ at build time. A tool is called as
#   python3 tools/NAME.py <source-root> <gen-dir>
# and writes its outputs below <gen-dir>, then the stamp file <gen-dir>/NAME.stamp.
# Its inputs are the tool itself, tools/lib/*.py and the files of its resources/ folder.
set(TB_ASSET_TOOLS
  mkpages:pages        # the six page files and their art
  mktitles:titles      # the "Titles" strip bitmap
  mkart:art            # frame, intro, command buttons, cursor, icon
  mkswatches:swatches  # family buttons and colour swatches
  mksounds:sounds      # the 38 sound clips
  mkmusic:music        # the tune, tintabel3.mid
)
# Inputs a tool reads from outside its resources/ folder.
# (tools/lib/program_tables.py reads the program's tables, so its art and pages match them.)
set(TB_ASSET_EXTRA_mkswatches src/page/colours.cpp)  # the swatches show the paint colours
set(TB_ASSET_EXTRA_mkart src/app/buttons.cpp src/app/base/ids.h src/page/picker.cpp)  # button places
set(TB_ASSET_EXTRA_mkpages src/page/page_list.cpp)  # the page files, in page order
set(TB_ASSET_STAMPS)
foreach(entry ${TB_ASSET_TOOLS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 tool)
  list(GET parts 1 dir)
  # A tool that has gone missing is an error, not an asset quietly left out of the build.
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/${tool}.py)
    message(FATAL_ERROR "tools/${tool}.py is missing: it makes the assets of resources/${dir}")
  endif()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/${dir}/* ${CMAKE_SOURCE_DIR}/tools/lib/*.py)
  foreach(extra ${TB_ASSET_EXTRA_${tool}})
    list(APPEND inputs ${CMAKE_SOURCE_DIR}/${extra})
  endforeach()
  add_custom_command(
    OUTPUT ${TB_GEN}/${tool}.stamp
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/${tool}.py ${CMAKE_SOURCE_DIR} ${TB_GEN}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/${tool}.py ${inputs}
    COMMENT "Generating assets with ${tool}"
    VERBATIM)
  list(APPEND TB_ASSET_STAMPS ${TB_GEN}/${tool}.stamp)
endforeach()
add_custom_target(tb_assets ALL DEPENDS ${TB_ASSET_STAMPS})
