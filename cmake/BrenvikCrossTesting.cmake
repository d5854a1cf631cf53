# GoogleTest for the Windows cross build, compiled from the sources Debian ships
# in libgtest-dev, so the tests of the Windows-only code run under Wine.
set(BRENVIK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${BRENVIK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Everything links statically, so the test programs and the DLL need nothing
# from the mingw runtime at run time.
add_link_options(-static -static-libgcc -static-libstdc++)

function(brenvik_add_wine_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    brenvik_warnings(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} gtest gmock gtest_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # One CTest entry per program: listing the cases would start Wine once more per program.
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES LABELS windows)
endfunction()
