# The 32-bit Windows program: the application code on the real Windows API, and the same
# resource script compiled by windres. The assets come from the same tools as on Linux.
add_compile_options(-Wall -Wextra)

# The script names files below the gen folder; rcembed writes a copy with absolute names that
# leaves out what is not there yet, so windres finds whatever exists.
set(TB_WINDOWS_RC ${TB_GEN}/tintabel3_windows.rc)
add_custom_command(
  OUTPUT ${TB_WINDOWS_RC}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/rcembed.py --windres
          ${CMAKE_SOURCE_DIR}/resources/tintabel3.rc ${TB_GEN} ${TB_WINDOWS_RC}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/rcembed.py ${CMAKE_SOURCE_DIR}/resources/tintabel3.rc ${TB_ASSET_STAMPS}
  COMMENT "Listing the resources for windres"
  VERBATIM)
set(TB_WINDOWS_RES ${CMAKE_BINARY_DIR}/tintabel3_res.o)
add_custom_command(
  OUTPUT ${TB_WINDOWS_RES}
  COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff -I ${TB_GEN}
          -i ${TB_WINDOWS_RC} -o ${TB_WINDOWS_RES}
  DEPENDS ${TB_WINDOWS_RC} ${TB_ASSET_STAMPS}
  COMMENT "Compiling the resources"
  VERBATIM)

# An exe's manifest and version information (resources/windows/<script>.rc, which names its
# manifest), kept apart from the script the Linux build embeds; the object in <out_var>.
function(tb_version_resource script manifest out_var)
  set(object ${CMAKE_BINARY_DIR}/${script}.o)
  set(dir ${CMAKE_SOURCE_DIR}/resources/windows)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff -I ${dir}
            -i ${dir}/${script}.rc -o ${object}
    DEPENDS ${dir}/${script}.rc ${dir}/version_block.rc ${dir}/${manifest}
    COMMENT "Compiling the manifest and version information of ${script}"
    VERBATIM)
  set(${out_var} ${object} PARENT_SCOPE)
endfunction()

# Windows XP must be able to load an exe: every import has to be one that XP exports, the
# header has to ask for version 5.01 and the subsystem given (gui or console), and only stock
# system DLLs may be imported.
function(tb_check_windows_exe target subsystem)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_imports.py ${TB_MINGW_OBJDUMP}
            $<TARGET_FILE:${target}> ${CMAKE_SOURCE_DIR}/resources/windows/xp_exports.txt
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_exe.py ${TB_MINGW_OBJDUMP}
            $<TARGET_FILE:${target}> ${subsystem}
    VERBATIM)
endfunction()

# The link options that make an exe one Windows XP (5.01) loads.
set(TB_XP_LINK_OPTIONS -Wl,--major-subsystem-version,5,--minor-subsystem-version,1
                       -Wl,--major-os-version,5,--minor-os-version,1)

tb_version_resource(version tintabel3.exe.manifest TB_VERSION_RES)

add_executable(tintabel3 WIN32 ${TB_GAME_SOURCES} ${TB_WINDOWS_RES} ${TB_VERSION_RES})
add_dependencies(tintabel3 tb_assets)
target_include_directories(tintabel3 PRIVATE src src/platform/include ${TB_GEN}/include)
# The application's code is written without the SDK's min and max macros.
target_compile_definitions(tintabel3 PRIVATE NOMINMAX)
# Runs on its own: no MinGW runtime DLLs beside it.
target_link_options(tintabel3 PRIVATE -static -static-libgcc -static-libstdc++)
# Windows XP (5.01) loads it; stripped, as shipped.
target_link_options(tintabel3 PRIVATE -s ${TB_XP_LINK_OPTIONS})
target_link_libraries(tintabel3 PRIVATE ddraw winmm comdlg32 gdi32 user32 shell32)
set_target_properties(tintabel3 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The checks of the shipped program below need objdump: without it the build fails rather
# than ship a program nobody looked at.
if(NOT TB_MINGW_OBJDUMP OR NOT EXISTS "${TB_MINGW_OBJDUMP}")
  message(FATAL_ERROR "${TB_MINGW_PREFIX}-objdump not found: the Windows program cannot be "
                      "checked (scripts/setup installs binutils-mingw-w64-i686)")
endif()

# The single-instance handle must sit in a section that every process of the file shares.
add_custom_command(
  TARGET tintabel3 POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TB_MINGW_OBJDUMP} -DEXE=$<TARGET_FILE:tintabel3>
          -P ${CMAKE_SOURCE_DIR}/cmake/check_shared_section.cmake
  VERBATIM)

tb_check_windows_exe(tintabel3 gui)

add_subdirectory(src/tools/page_maker)  # tintabel3-page.exe, the parent's page maker

# A console driver that stops the music at random moments under the real timer (run under Wine
# by scripts/test-windows).
add_executable(music_stop tests/windows/music_stop.cpp src/sound/midi_player.cpp
                          src/sound/midi_file.cpp src/sound/music.cpp src/app/base/same_file.cpp
                          src/app/base/settings.cpp)
target_include_directories(music_stop PRIVATE src src/platform/include)
target_compile_definitions(music_stop PRIVATE NOMINMAX)
target_link_options(music_stop PRIVATE -static -static-libgcc -static-libstdc++)
target_link_libraries(music_stop PRIVATE winmm)
set_target_properties(music_stop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# A console driver that ends the program's session in the middle of a fill, as Windows does
# (run under Wine by scripts/test-windows-endings).
add_executable(end_session tests/windows/end_session.cpp)
target_link_options(end_session PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(end_session PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
