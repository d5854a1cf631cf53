# Precompiled headers: the heavy headers nearly every file includes (Qt,
# QCoro, nlohmann::json, GoogleTest and the standard library) are compiled
# once per build tree for each of four kinds of target and reused by every
# library and program of that kind. The kind follows from what a target
# links, so adding a folder or a test program needs no edit here.
# Targets below the foundation (the Win32 layer, the native library, the
# simulated host, the shared test mains) keep plain compiles: they are small,
# and some build for Windows too.

set(brenvik_pch_services
    <algorithm> <array> <chrono> <functional> <map> <memory> <optional> <string> <string_view> <utility> <variant> <vector>
    <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>
    <QVariant> <QtConcurrent/QtConcurrentRun> <QCoro/QCoroTask> <QCoro/QCoroTimer> <nlohmann/json.hpp>)
set(brenvik_pch_widgets
    <QApplication> <QHBoxLayout> <QLabel> <QPainter> <QPushButton> <QVBoxLayout> <QWidget>)
set(brenvik_pch_tests
    <gtest/gtest.h> <gmock/gmock.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# The kind of precompiled header `target` can use, or "" for none.
function(_brenvik_pch_kind target out)
    set(kind "")
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        _brenvik_link_closure(${target} links)
        # The header must be compiled with the same Qt definitions as its
        # users: everything above the foundation links the same Qt modules.
        if(brenvik_base IN_LIST links)
            set(kind services)
            if(Qt6::Widgets IN_LIST links)
                set(kind widgets)
            endif()
            if(GTest::gtest IN_LIST links)
                set(kind ${kind}_tests)
            endif()
        endif()
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# One small library per kind holds the compiled header; it links what its
# kind's targets link, so the header is compiled with their flags.
function(_brenvik_pch_host kind)
    set(host brenvik_pch_${kind})
    if(TARGET ${host})
        return()
    endif()
    set(headers ${brenvik_pch_services})
    set(libs Qt6::Core Qt6::Gui Qt6::Network Qt6::Concurrent QCoro6::Core nlohmann_json::nlohmann_json)
    if(kind MATCHES "^widgets")
        list(APPEND headers ${brenvik_pch_widgets})
        list(APPEND libs Qt6::Widgets)
    endif()
    if(kind MATCHES "_tests$")
        list(APPEND headers ${brenvik_pch_tests})
        list(APPEND libs brenvik_qt_test GTest::gtest GTest::gmock)
    endif()
    set(source ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled header of the ${kind} kind.\n")
    add_library(${host} STATIC ${source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    brenvik_warnings(${host})
    target_link_libraries(${host} PRIVATE ${libs})
    target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Gives every Qt target below `dir` the precompiled header of its kind.
function(brenvik_precompile_headers dir)
    _brenvik_targets_below(${dir} targets)
    foreach(target ${targets})
        if(target MATCHES "^brenvik_pch_")
            continue()
        endif()
        _brenvik_pch_kind(${target} kind)
        if(kind)
            _brenvik_pch_host(${kind})
            target_precompile_headers(${target} REUSE_FROM brenvik_pch_${kind})
        endif()
    endforeach()
endfunction()
