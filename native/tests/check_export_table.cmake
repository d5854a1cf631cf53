cmake_minimum_required(VERSION 3.25)
# Lists the library's export table and its imported libraries with objdump and
# compares them with what the program relies on: exactly these names, without
# decoration, and nothing imported but Windows' own libraries (the compiler's
# runtime is linked in statically).
set(expected_exports
    CpuTempClose
    CpuTempIsSupportedCpu
    CpuTempOpen
    CpuTempRead
    DellFanClose
    DellFanOpen
    DellFanQuery
    GetCpuBrandStringRaw
    IsHypervisorPresentRaw
    NetOverlayGetOpacity
    NetOverlayGetPosition
    NetOverlayHide
    NetOverlayIsRunning
    NetOverlaySetMainWindow
    NetOverlaySetStrings
    NetOverlaySetSuppressed
    NetOverlayShow
    NetOverlayTakeEvents
    NetOverlayUpdate
    NvmeReadHealthLog
    ReadNetInterfaceCounters)
set(allowed_imports kernel32.dll user32.dll gdi32.dll iphlpapi.dll d2d1.dll dwrite.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "objdump could not read ${LIBRARY}")
endif()

# The name pointer table: lines such as "	[   0] +base[   1]  0000 CpuTempClose".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([^\n]*\\[ *[0-9]+\\][^\n]*\n)*)" table "${dump}")
set(table "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[^ \t\n]+\n" names "${table}")
set(exports)
foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    list(APPEND exports ${name})
endforeach()
list(SORT exports)
if(NOT exports STREQUAL expected_exports)
    message(FATAL_ERROR "exports differ\n  expected: ${expected_exports}\n  found:    ${exports}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports)
foreach(line IN LISTS import_lines)
    string(REPLACE "DLL Name: " "" library "${line}")
    string(TOLOWER "${library}" library)
    list(APPEND imports ${library})
    if(NOT library IN_LIST allowed_imports)
        message(FATAL_ERROR "imports ${library}; only ${allowed_imports} are allowed")
    endif()
endforeach()
if(NOT "kernel32.dll" IN_LIST imports)
    message(FATAL_ERROR "no import table found in ${LIBRARY}")
endif()
message(STATUS "exports: ${exports}\nimports: ${imports}")
