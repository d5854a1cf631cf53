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

# The services libraries in layer order, lowest first. hwtest's services (the
# hands-on results, the stress runner, the RAM test) sit below scan: the quick
# scan reads their tally, they never read the scan. The program's assembly,
# brenvik_app, stands above every layer and no library links it.
set(BRENVIK_LAYERS base data system ui_kit hwtest scan history network cleanup programs rescue)

# Stops the configuration when `library` (brenvik_<folder>, or brenvik_<folder>_ui
# for a pages library) declares a link that runs upward: a services library links
# only services libraries below it; a pages library links any services library
# and the pages libraries of ui_kit and of lower folders. Services never link Qt
# Widgets. Libraries outside the table (Qt, the Win32 layer, SQLite) are free.
function(brenvik_check_layers library)
    # Lines that start with a space are printed as they are, unwrapped.
    string(REPLACE ";" ", " layers "${BRENVIK_LAYERS}")
    set(rule "\n Layers, lowest first: ${layers}.\nA services library links only services libraries below it; a pages library links any services library and the pages libraries of ui_kit and of lower folders; nothing links brenvik_app.")
    if(library MATCHES "^brenvik_(.+)_ui$")
        set(pages TRUE)
        set(folder ${CMAKE_MATCH_1})
    elseif(library MATCHES "^brenvik_(.+)$")
        set(pages FALSE)
        set(folder ${CMAKE_MATCH_1})
    endif()
    list(FIND BRENVIK_LAYERS "${folder}" own)
    if(own EQUAL -1)
        message(FATAL_ERROR " Layer check: ${library} has no place in the layer table.${rule}")
    endif()
    foreach(dependency ${ARGN})
        if(dependency STREQUAL "brenvik_app")
            message(FATAL_ERROR " Layer check: ${library} links brenvik_app, the program's assembly.${rule}")
        endif()
        if(NOT pages AND dependency STREQUAL "Qt6::Widgets")
            message(FATAL_ERROR " Layer check: ${library} is a services library and links Qt6::Widgets.${rule}")
        endif()
        set(other -1)
        if(dependency MATCHES "^brenvik_(.+)_ui$")
            list(FIND BRENVIK_LAYERS "${CMAKE_MATCH_1}" other)
            set(other_pages TRUE)
        elseif(dependency MATCHES "^brenvik_(.+)$")
            list(FIND BRENVIK_LAYERS "${CMAKE_MATCH_1}" other)
            set(other_pages FALSE)
        endif()
        if(other EQUAL -1)
            continue()
        endif()
        if(NOT pages AND other_pages)
            message(FATAL_ERROR " Layer check: ${library} is a services library and links the pages library ${dependency}.${rule}")
        endif()
        if(NOT pages AND NOT other LESS own)
            message(FATAL_ERROR " Layer check: ${library} links ${dependency}, which does not stand below it.${rule}")
        endif()
        if(pages AND other_pages AND NOT dependency STREQUAL "brenvik_ui_kit_ui" AND NOT other LESS own)
            message(FATAL_ERROR " Layer check: ${library} links the pages library ${dependency}, which does not stand below it.${rule}")
        endif()
    endforeach()
endfunction()

# The *_test_support files in `dir` become one library, <library>_test_support,
# compiled once however many test programs link it, and leave `tests_var`.
function(brenvik_test_support library dir test_libs tests_var)
    file(GLOB support CONFIGURE_DEPENDS ${dir}/*_test_support.cpp)
    if(NOT support)
        return()
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*_test_support.h)
    list(APPEND support ${headers})
    add_library(${library}_test_support STATIC ${support})
    brenvik_warnings(${library}_test_support)
    target_link_libraries(${library}_test_support PUBLIC ${library} brenvik_testing_support ${test_libs})
    set(tests ${${tests_var}})
    list(REMOVE_ITEM tests ${support})
    set(${tests_var} ${tests} PARENT_SCOPE)
endfunction()

# A subsystem folder builds two static libraries: the folder itself (services,
# records, parsers, view models; never Qt Widgets) and its ui/ folder (pages
# and screen parts). Files ending in _test.cpp are tests of the library beside
# them. Sources are collected by pattern so that adding a file needs no edit here.
function(brenvik_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS;TEST_LIBS" ${ARGN})
    set(core brenvik_${name})
    brenvik_check_layers(${core} ${ARG_DEPS})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
        brenvik_check_layers(brenvik_${name}_ui ${ARG_UI_DEPS})
    endif()
    file(GLOB core_all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB core_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/*_test_support.h
                                           ${CMAKE_CURRENT_SOURCE_DIR}/*_test_support.cpp)
    list(REMOVE_ITEM core_all ${core_tests} "")
    add_library(${core} STATIC ${core_all})
    brenvik_warnings(${core})
    target_include_directories(${core} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${core} PUBLIC ${ARG_DEPS})
    brenvik_test_support(${core} ${CMAKE_CURRENT_SOURCE_DIR} "${ARG_TEST_LIBS}" core_tests)
    if(core_tests)
        brenvik_add_gtest(${core}_tests SOURCES ${core_tests}
                          LIBS ${core} $<TARGET_NAME_IF_EXISTS:${core}_test_support> brenvik_testing ${ARG_TEST_LIBS}
                          LABEL unit)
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
            brenvik_test_support(${ui} ${CMAKE_CURRENT_SOURCE_DIR}/ui "${ARG_TEST_LIBS}" ui_tests)
            if(ui_tests AND BRENVIK_WIDGET_TESTS)
                brenvik_add_gtest(${ui}_tests SOURCES ${ui_tests}
                                  LIBS ${ui} $<TARGET_NAME_IF_EXISTS:${ui}_test_support> brenvik_testing_widgets
                                       ${ARG_TEST_LIBS} LABEL widget)
            endif()
        endif()
    endif()
endfunction()

# Every target this directory and the ones below it define.
function(_brenvik_targets_below dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _brenvik_targets_below(${sub} more)
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# What `target` links, directly and through the libraries it links.
function(_brenvik_link_closure target out)
    set(seen "")
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        get_target_property(imported ${current} IMPORTED)
        set(links "")
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link ${links} ${interface_links})
            if(link AND TARGET ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Test code compiles a third faster unoptimised, and the tests spend their time
# in the libraries they test, which keep the build's optimisation. Every
# target that links GoogleTest (test programs, their support libraries, the
# precompiled header they share) compiles its own sources so.
function(brenvik_compile_tests_unoptimised dir)
    _brenvik_targets_below(${dir} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        _brenvik_link_closure(${target} links)
        if(GTest::gtest IN_LIST links)
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
        endif()
    endforeach()
endfunction()
