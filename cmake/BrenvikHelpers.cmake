# Shared build rules: warnings, sanitizers and the layout of a subsystem folder.

function(brenvik_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    endif()
    if(BRENVIK_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined
                                                 # GCC's flow analysis misreads libstdc++ internals (std::regex,
                                                 # std::function) once sanitizer checks are inlined.
                                                 -Wno-maybe-uninitialized)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Registers a GoogleTest executable with CTest; each test case becomes its own CTest entry.
function(brenvik_add_gtest target)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    brenvik_warnings(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_LABEL STREQUAL "unit" AND TARGET unit_tests)
        add_dependencies(unit_tests ${target})
    endif()
    include(GoogleTest)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${ARG_LABEL}"
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRENVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR};BRENVIK_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# A subsystem folder builds two static libraries: the folder itself (services,
# records, parsers, view models; never Qt Widgets) and its ui/ folder (pages
# and screen parts). Files ending in _test.cpp are tests of the library beside
# them. Sources are collected by pattern so that adding a file needs no edit here.
function(brenvik_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS;TEST_LIBS" ${ARGN})
    set(core brenvik_${name})
    file(GLOB core_all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB core_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/*_test_support.h
                                           ${CMAKE_CURRENT_SOURCE_DIR}/*_test_support.cpp)
    list(REMOVE_ITEM core_all ${core_tests} "")
    add_library(${core} STATIC ${core_all})
    brenvik_warnings(${core})
    target_include_directories(${core} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${core} PUBLIC ${ARG_DEPS})
    if(core_tests)
        brenvik_add_gtest(${core}_tests SOURCES ${core_tests}
                          LIBS ${core} brenvik_testing ${ARG_TEST_LIBS} LABEL unit)
    endif()

    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
        set(ui brenvik_${name}_ui)
        file(GLOB ui_all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
        file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*_test.cpp
                                             ${CMAKE_CURRENT_SOURCE_DIR}/ui/*_test_support.h
                                             ${CMAKE_CURRENT_SOURCE_DIR}/ui/*_test_support.cpp)
        list(REMOVE_ITEM ui_all ${ui_tests} "")
        if(ui_all)
            add_library(${ui} STATIC ${ui_all})
            brenvik_warnings(${ui})
            target_link_libraries(${ui} PUBLIC ${core} Qt6::Widgets ${ARG_UI_DEPS})
            if(ui_tests AND BRENVIK_WIDGET_TESTS)
                brenvik_add_gtest(${ui}_tests SOURCES ${ui_tests}
                                  LIBS ${ui} brenvik_testing_widgets ${ARG_TEST_LIBS} LABEL widget)
            endif()
        endif()
    endif()
endfunction()
