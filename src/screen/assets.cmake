# The compiled-in fonts and images (library ui_assets): generated into the shared directory, once
# for every build configuration, and only where their inputs changed. Each configuration's run
# of a generator is a cheap check while another configuration has already generated.

set(SIGHT_PYTHON "/usr/bin/python3" CACHE FILEPATH "Python with fonttools, brotli, cairo and numpy (Debian's)")
set(SIGHT_ASSETS_DIR "${SIGHT_SHARED_DIR}/assets")

set(font_tool "${CMAKE_SOURCE_DIR}/tools/fonts/make_fonts.py")
set(image_tool "${CMAKE_SOURCE_DIR}/tools/images/draw_images.py")
set(image_header "${CMAKE_CURRENT_SOURCE_DIR}/screen/images/ui_images.h")
set(text_table "${CMAKE_CURRENT_SOURCE_DIR}/core/lang_table.cpp")
# The screen's own texts (drawn until the menus set theirs from the table) join the language fonts.
file(GLOB screen_table_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/screen/scr_*.cpp")

execute_process(COMMAND "${SIGHT_PYTHON}" "${font_tool}" --list
                OUTPUT_VARIABLE font_names OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE font_list_result)
execute_process(COMMAND "${SIGHT_PYTHON}" "${image_tool}" --header "${image_header}" --list
                OUTPUT_VARIABLE image_names OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE image_list_result)
if(NOT font_list_result EQUAL 0 OR NOT image_list_result EQUAL 0)
    message(FATAL_ERROR "Asset generators failed; run tools/install-deps.sh (Debian's python3-fonttools, python3-cairo, python3-numpy)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/tools/fonts/fonts.json" "${image_header}" "${font_tool}" "${image_tool}")

set(font_sources "")
foreach(name IN LISTS font_names)
    list(APPEND font_sources "${SIGHT_ASSETS_DIR}/fonts/${name}.c")
endforeach()
set(image_sources "${SIGHT_ASSETS_DIR}/images/ui_images_index.c")
foreach(name IN LISTS image_names)
    list(APPEND image_sources "${SIGHT_ASSETS_DIR}/images/${name}.c")
endforeach()

add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/fonts.stamp"
    BYPRODUCTS ${font_sources}
    COMMAND "${SIGHT_PYTHON}" "${font_tool}" --table "${text_table}" --out "${SIGHT_ASSETS_DIR}/fonts"
            --work "${SIGHT_SHARED_DIR}/font-work" --stamp "${CMAKE_CURRENT_BINARY_DIR}/fonts.stamp"
            --screen-sources ${screen_table_sources}
    DEPENDS "${font_tool}" "${CMAKE_SOURCE_DIR}/tools/fonts/fonts.json" "${CMAKE_SOURCE_DIR}/tools/fonts/package.json"
            "${CMAKE_SOURCE_DIR}/tools/fonts/package-lock.json" "${text_table}" ${screen_table_sources}
    COMMENT "Fonts (shared; converted only where their inputs changed)"
    VERBATIM)
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/images.stamp"
    BYPRODUCTS ${image_sources}
    COMMAND "${SIGHT_PYTHON}" "${image_tool}" --header "${image_header}" --out "${SIGHT_ASSETS_DIR}/images"
            --stamp "${CMAKE_CURRENT_BINARY_DIR}/images.stamp"
    DEPENDS "${image_tool}" "${CMAKE_SOURCE_DIR}/tools/images/artwork.py" "${image_header}"
            "${CMAKE_CURRENT_SOURCE_DIR}/screen/images/ui_images_index.h"
    COMMENT "Images (shared; drawn when their artwork changed)"
    VERBATIM)

# A target of its own, so the generators start at once instead of after the toolkit's library.
add_custom_target(ui_assets_generate
    DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/fonts.stamp" "${CMAKE_CURRENT_BINARY_DIR}/images.stamp")
add_library(ui_assets STATIC ${font_sources} ${image_sources})
add_dependencies(ui_assets ui_assets_generate)
# Generated data: not our code to hold to our warnings, and no optimiser work to speak of.
target_compile_options(ui_assets PRIVATE -w)
target_link_libraries(ui_assets PUBLIC lvgl)
target_include_directories(ui_assets PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/screen")
