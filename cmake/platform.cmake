# Our Linux layer of Windows services, its resource embedding and its test harness.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# libcups ships no pkg-config file.
find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
find_library(CUPS_LIBRARY cups REQUIRED)
find_package(Threads REQUIRED)

file(GLOB_RECURSE TB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER TB_PLATFORM_SOURCES EXCLUDE REGEX "src/platform/(entry|harness|demo|fontbake)/")
# The browser build's own parts (cmake/web.cmake).
list(FILTER TB_PLATFORM_SOURCES EXCLUDE REGEX "src/platform/(backend/web/|[a-z]+/[a-z_]+_web\\.cpp)")

# The face the text calls fall back on when fontconfig finds none (gdi/fonts.cpp).
enable_language(ASM)
find_file(TB_BUILTIN_FONT LiberationSans-Regular.ttf
          PATHS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2
          NO_DEFAULT_PATH REQUIRED)
set(TB_BUILTIN_FONT_ASM ${TB_GEN}/builtin_font.S)
file(WRITE ${TB_BUILTIN_FONT_ASM}.in
     "\t.section .rodata\n\t.balign 16\n\t.global tbw_builtin_font\n"
     "\t.global tbw_builtin_font_end\ntbw_builtin_font:\n\t.incbin \"${TB_BUILTIN_FONT}\"\n"
     "tbw_builtin_font_end:\n\t.section .note.GNU-stack,\"\",@progbits\n")
configure_file(${TB_BUILTIN_FONT_ASM}.in ${TB_BUILTIN_FONT_ASM} COPYONLY)
set_source_files_properties(${TB_BUILTIN_FONT_ASM} PROPERTIES OBJECT_DEPENDS ${TB_BUILTIN_FONT})
add_library(tb_platform STATIC ${TB_PLATFORM_SOURCES} ${TB_BUILTIN_FONT_ASM})
target_include_directories(tb_platform PUBLIC src/platform/include PRIVATE src/platform)
target_link_libraries(tb_platform PUBLIC PkgConfig::SDL2 Threads::Threads tb_resources)
# The version a saved document names as its maker.
target_compile_definitions(tb_platform PRIVATE TB_VERSION="${PROJECT_VERSION}")
# FluidSynth is loaded when the first note needs it (backend/fluidsynth/fluid_lib.cpp), CUPS
# and cairo when printing first needs them, fontconfig and FreeType when the first text is
# drawn (core/lazy_library.h): built against their headers, not linked.
target_include_directories(tb_platform PRIVATE ${FLUIDSYNTH_INCLUDE_DIRS} ${CUPS_INCLUDE_DIR}
                                               ${CAIRO_INCLUDE_DIRS} ${FONTCONFIG_INCLUDE_DIRS}
                                               ${FREETYPE_INCLUDE_DIRS})
target_link_libraries(tb_platform PUBLIC ${CMAKE_DL_LIBS})

include(cmake/resources.cmake)

file(GLOB TB_HARNESS_SOURCES CONFIGURE_DEPENDS src/platform/harness/*.cpp)
add_library(tb_harness STATIC ${TB_HARNESS_SOURCES})
target_include_directories(tb_harness PUBLIC src/platform PRIVATE src/platform/include)
target_link_libraries(tb_harness PUBLIC tb_platform)

# The fonts of the browser build, rendered here ahead of time (make web).
add_executable(tb_bake_fonts EXCLUDE_FROM_ALL src/platform/fontbake/bake_fonts.cpp)
target_link_libraries(tb_bake_fonts PRIVATE tb_platform tb_resources)
target_include_directories(tb_bake_fonts PRIVATE src/platform)
set_target_properties(tb_bake_fonts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The layer's own demo program (build/tbdemo): a window, buttons and a message box.
add_executable(tbdemo src/platform/demo/tbdemo.cpp src/platform/entry/main.cpp)
target_link_libraries(tbdemo PRIVATE tb_platform tb_resources)
target_include_directories(tbdemo PRIVATE src/platform)
target_compile_definitions(tbdemo PRIVATE TB_VERSION="${PROJECT_VERSION}")
set_target_properties(tbdemo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
