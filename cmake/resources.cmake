# TB_RCEMBED_FLAVOUR: empty for the desktop, --wasm for the browser build (cmake/web.cmake).
# The resources named in resources/tintabel3.rc, embedded into the executable.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/rcembed.py)
  message(FATAL_ERROR "tools/rcembed.py is missing: it embeds the resources into the program")
endif()
add_custom_command(
  OUTPUT ${TB_GEN}/resources.S ${TB_GEN}/resources_table.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/rcembed.py
          ${CMAKE_SOURCE_DIR}/resources/tintabel3.rc ${TB_GEN} ${TB_GEN}/resources.S ${TB_GEN}/resources_table.cpp
          ${TB_RCEMBED_FLAVOUR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/rcembed.py ${CMAKE_SOURCE_DIR}/resources/tintabel3.rc ${TB_ASSET_STAMPS}
  COMMENT "Embedding resources"
  VERBATIM)
enable_language(ASM)
add_library(tb_resources STATIC ${TB_GEN}/resources.S ${TB_GEN}/resources_table.cpp)
set_source_files_properties(${TB_GEN}/resources.S PROPERTIES OBJECT_DEPENDS "${TB_ASSET_STAMPS}")
target_include_directories(tb_resources PRIVATE src/platform)
add_dependencies(tb_resources tb_assets)
