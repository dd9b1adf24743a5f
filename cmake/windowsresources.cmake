# nubo_windows_resources(<output>) writes the Windows program file's resource
# script (icon, version information, manifest) from win32/nubo.rc.in, with
# the version taken from the project's, so that it is written in one place.
function(nubo_windows_resources output)
    string(REPLACE "." "," NUBO_VERSION_COMMAS "${PROJECT_VERSION}")
    if(NOT PROJECT_VERSION_TWEAK)
        string(APPEND NUBO_VERSION_COMMAS ",0")
    endif()
    set(NUBO_ICON ${PROJECT_SOURCE_DIR}/icons/nubo.ico)
    set(NUBO_MANIFEST ${PROJECT_SOURCE_DIR}/win32/nubo.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/win32/nubo.rc.in ${output} @ONLY)
endfunction()
