# Build-time check of the device library's link stub (cmake -P, host tools only):
#  - every name the stub defines is a name the stand-in defines (the stub invents nothing);
#  - every name the simulator program takes from the stand-in is in the stub (the product links
#    the same interface against either);
#  - the product needs the device library and system libraries only, never the simulator's;
#  - the product exports the objects the device library reads from it.
# Arguments: NM, READELF, STUB, STANDIN, SIMULATOR, PRODUCT, STAMP.
cmake_minimum_required(VERSION 3.25)

# dynamic_names(out file options...): the dynamic symbol names nm lists, without versions; with
# VERSIONED_ONLY first, only the names bound to a version (those a system library provides).
function(dynamic_names out file)
    set(versioned_only FALSE)
    if(ARGV2 STREQUAL "VERSIONED_ONLY")
        set(versioned_only TRUE)
        list(REMOVE_AT ARGN 0)
    endif()
    execute_process(COMMAND "${NM}" -D ${ARGN} "${file}" OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${file}")
    endif()
    string(REPLACE "\n" ";" lines "${text}")
    set(names "")
    foreach(line IN LISTS lines)
        if(line MATCHES "([^ @]+)(@.*)?$" AND (CMAKE_MATCH_2 OR NOT versioned_only))
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

dynamic_names(stub_names "${STUB}" --defined-only)
dynamic_names(standin_names "${STANDIN}" --defined-only)
dynamic_names(simulator_imports "${SIMULATOR}" --undefined-only)
dynamic_names(product_exports "${PRODUCT}" --defined-only)
# System functions that the stand-in takes over on the PC (sync) come from the system on the sight.
dynamic_names(product_system_imports "${PRODUCT}" VERSIONED_ONLY --undefined-only)

set(faults "")
foreach(name IN LISTS stub_names)
    if(NOT name IN_LIST standin_names)
        list(APPEND faults "the link stub defines '${name}', which the stand-in lacks")
    endif()
endforeach()
foreach(name IN LISTS simulator_imports)
    if(name IN_LIST standin_names AND NOT name IN_LIST stub_names AND NOT name IN_LIST product_system_imports)
        list(APPEND faults "the program takes '${name}' from the stand-in, and the link stub lacks it")
    endif()
endforeach()
foreach(name IN ITEMS module_get playback_speed playback_seek_request)
    if(NOT name IN_LIST product_exports)
        list(APPEND faults "the product does not export '${name}', which the device library reads")
    endif()
endforeach()

execute_process(COMMAND "${READELF}" -d "${PRODUCT}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} failed on ${PRODUCT}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed_lines "${dynamic}")
set(needed "")
foreach(line IN LISTS needed_lines)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${line}")
    list(APPEND needed "${library}")
endforeach()
# What the sight's system provides, beside the device library.
set(allowed libkqn_init_640tm.so libfreetype.so.6 libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6
    ld-linux-aarch64.so.1)
if(NOT "libkqn_init_640tm.so" IN_LIST needed)
    list(APPEND faults "the product does not need libkqn_init_640tm.so")
endif()
foreach(library IN LISTS needed)
    if(NOT library IN_LIST allowed)
        list(APPEND faults "the product needs '${library}', which the sight does not provide")
    endif()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Device library link stub:\n  ${text}")
endif()
list(LENGTH stub_names count)
list(JOIN needed ", " needed_text)
message(STATUS "Device library link stub: ${count} names, all in the stand-in; the product needs ${needed_text}")
file(TOUCH "${STAMP}")
