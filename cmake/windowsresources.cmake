# nubo_windows_resources(<output>) writes the Windows program file's resource
# script (icon, version information, manifest) from win32/nubo.rc.in, with
# the version taken from the project's and the copyright from LICENSE, so
# that each is written in one place.
function(nubo_windows_resources output)
    # Windows' version numbers have four parts: the package version, padded.
    set(NUBO_VERSION_DOTS "${PROJECT_VERSION}")
    if(NOT PROJECT_VERSION_TWEAK)
        string(APPEND NUBO_VERSION_DOTS ".0")
    endif()
    string(REPLACE "." "," NUBO_VERSION_COMMAS "${NUBO_VERSION_DOTS}")
    file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) [0-9, -]+ .+$" LIMIT_COUNT 1)
    if(NOT copyright)
        message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEARS HOLDER\"")
    endif()
    set(NUBO_LEGAL_COPYRIGHT "${copyright}")
    string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" NUBO_COMPANY "${copyright}")
    set(NUBO_ICON ${PROJECT_SOURCE_DIR}/icons/nubo.ico)
    get_filename_component(directory "${output}" DIRECTORY)
    set(NUBO_MANIFEST ${directory}/nubo.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/win32/nubo.manifest.in ${NUBO_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/win32/nubo.rc.in ${output} @ONLY)
endfunction()
