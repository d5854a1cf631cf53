# Places what ships beside the executable into build/bin/assets: the PowerShell
# scripts from assets/scripts, the three Tajawal font files that setup fetched
# from npm (regular and bold for screens and documents, medium for the screens'
# strong text) and the Material Icons font of the system (none is committed).
set(BRENVIK_FONT_PACKAGE ${CMAKE_SOURCE_DIR}/node_modules/@expo-google-fonts/tajawal)
set(assets_out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/assets)
set(asset_outputs "")

foreach(pair "400Regular/Tajawal_400Regular.ttf|Tajawal-Regular.ttf" "500Medium/Tajawal_500Medium.ttf|Tajawal-Medium.ttf"
             "700Bold/Tajawal_700Bold.ttf|Tajawal-Bold.ttf")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(NOT EXISTS ${BRENVIK_FONT_PACKAGE}/${from})
        message(WARNING "Font ${from} is missing: run scripts/setup.sh")
        continue()
    endif()
    add_custom_command(OUTPUT ${assets_out}/fonts/${to}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BRENVIK_FONT_PACKAGE}/${from} ${assets_out}/fonts/${to}
        DEPENDS ${BRENVIK_FONT_PACKAGE}/${from} VERBATIM)
    list(APPEND asset_outputs ${assets_out}/fonts/${to})
endforeach()

# The icon font: Debian's fonts-material-design-icons-iconfont here; on Windows
# point BRENVIK_ICON_FONT at the same MaterialIcons-Regular.ttf.
find_file(BRENVIK_ICON_FONT MaterialIcons-Regular.ttf
    PATHS /usr/share/fonts/truetype/material-design-icons-iconfont ${CMAKE_SOURCE_DIR}/assets/fonts
    NO_DEFAULT_PATH)
if(BRENVIK_ICON_FONT)
    add_custom_command(OUTPUT ${assets_out}/fonts/MaterialIcons-Regular.ttf
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BRENVIK_ICON_FONT} ${assets_out}/fonts/MaterialIcons-Regular.ttf
        DEPENDS ${BRENVIK_ICON_FONT} VERBATIM)
    list(APPEND asset_outputs ${assets_out}/fonts/MaterialIcons-Regular.ttf)
else()
    message(WARNING "MaterialIcons-Regular.ttf is missing: run scripts/setup.sh")
endif()

file(GLOB_RECURSE script_assets CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets/scripts
     ${CMAKE_SOURCE_DIR}/assets/scripts/*)
foreach(script ${script_assets})
    add_custom_command(OUTPUT ${assets_out}/scripts/${script}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/scripts/${script} ${assets_out}/scripts/${script}
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/scripts/${script} VERBATIM)
    list(APPEND asset_outputs ${assets_out}/scripts/${script})
endforeach()

add_custom_target(brenvik_assets ALL DEPENDS ${asset_outputs})
