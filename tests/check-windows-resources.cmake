cmake_minimum_required(VERSION 3.25)
# Compiles the program file's Windows resources with the MinGW resource
# compiler and checks the version fields that land in them.
# Takes WINDRES, RC (the script) and OUT (the compiled resources).
if(NOT WINDRES)
    message(FATAL_ERROR "no x86_64-w64-mingw32-windres: install binutils-mingw-w64-x86-64")
endif()
get_filename_component(dir "${RC}" DIRECTORY)
execute_process(COMMAND "${WINDRES}" --preprocessor=cpp "${RC}" -O res -o "${OUT}"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres failed: ${result}")
endif()
file(READ "${OUT}" hex HEX)

# UTF-16LE, as the strings are stored.
function(utf16 text out)
    string(HEX "${text}" ascii)
    string(REGEX REPLACE "(..)" "\\100" wide "${ascii}")
    set(${out} "${wide}" PARENT_SCOPE)
endfunction()

foreach(pair "FileVersion=1.00" "ProductVersion=1.00" "ProductName=Nubo" "InternalName=Quarro's Nubo"
             "OriginalFilename=nubo.exe" "CompanyName=The Nubo team"
             "LegalCopyright=Copyright (c) 2003, 2026 The Nubo team" "040904B0=")
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 key)
    utf16("${key}" wideKey)
    string(FIND "${hex}" "${wideKey}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing ${key}")
    endif()
    list(GET parts 1 value)
    if(NOT value STREQUAL "")
        utf16("${value}" wideValue)
        string(FIND "${hex}" "${wideValue}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "missing ${key} ${value}")
        endif()
    endif()
endforeach()
# The numeric versions 1.0.0.0 (0x00010000, 0) after the fixed-info signature,
# and the translation: U.S. English, Unicode.
string(FIND "${hex}" "bd04effe0000010000000100000000000000010000000000" at)
if(at EQUAL -1)
    message(FATAL_ERROR "numeric file and product versions are not 1.0.0.0")
endif()
string(FIND "${hex}" "0904b004" at)
if(at EQUAL -1)
    message(FATAL_ERROR "translation is not 0409, 04B0")
endif()
# Both icon images, 32 and 16 pixels, 16 colours.
string(FIND "${hex}" "2020100001000400" at)
string(FIND "${hex}" "1010100001000400" at16)
if(at EQUAL -1 OR at16 EQUAL -1)
    message(FATAL_ERROR "the icon group lacks the 32 or the 16 pixel image")
endif()
message(STATUS "Windows resources compiled and checked")
