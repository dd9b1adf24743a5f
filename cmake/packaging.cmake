if(EMSCRIPTEN)
    return() # the page's archive is made in web/
endif()

# The release's date, as the AppStream file and the changelog give it, and
# its midnight in seconds, for the packages' time stamps.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" nubo_date "${NUBO_RELEASE_DATE}")
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
# Days since 1970-01-01 (Hinnant's days from civil, for years after 0).
set(y ${year})
if(month LESS 3)
    math(EXPR y "${y} - 1")
    math(EXPR shifted "${month} + 9")
else()
    math(EXPR shifted "${month} - 3")
endif()
math(EXPR era "${y} / 400")
math(EXPR year_of_era "${y} - ${era} * 400")
math(EXPR day_of_year "(153 * ${shifted} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR nubo_release_days "${era} * 146097 + ${day_of_era} - 719468")
# The release's midnight, UTC: the time stamp of every file in the packages
# unless the caller sets SOURCE_DATE_EPOCH.
math(EXPR NUBO_RELEASE_EPOCH "${nubo_release_days} * 86400")
# 1970-01-01 was a Thursday; 0 is Sunday.
math(EXPR weekday "(${nubo_release_days} + 4) % 7")
math(EXPR index "${month} - 1")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday)
list(GET months ${index} month)
if(day LESS 10)
    set(day "0${day}")
endif()
set(NUBO_CHANGELOG_DATE "${weekday}, ${day} ${month} ${year} 00:00:00 +0000")

# After cpack made a package (cmake/cpack-after.cmake.in): the ZIP written
# again so that it is the same from every build, and SHA256SUMS beside it.
# The ZIP is written by cmake/zip-tree.py, with Python 3.
set(NUBO_PYTHON3 "")
if(WIN32)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    set(NUBO_PYTHON3 "${Python3_EXECUTABLE}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-after.cmake.in ${PROJECT_BINARY_DIR}/cpack-after.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack-after.cmake)
# Checks and settings at `cpack` time, for each package.
set(NUBO_PACKAGED_BINDIR "${CMAKE_INSTALL_BINDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-checks.cmake.in ${PROJECT_BINARY_DIR}/cpack-checks.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-checks.cmake)

# What a Windows player downloads: `cpack -G ZIP` in the Windows build makes
# nubo-VERSION-windows-x86_64.zip with the program, the players' README, the
# licence and the notices of the runtime compiled into the program, as
# Windows text files (CRLF). The Debian package below is for Linux alone.
if(WIN32)
    set(NUBO_README_PROBLEMS "")
    if(NUBO_BUGTRACKER_URL)
        set(NUBO_README_PROBLEMS "\nReporting a problem\n-------------------\n\nPlease tell us at ${NUBO_BUGTRACKER_URL}\n")
    endif()
    set(nubo_zip ${PROJECT_BINARY_DIR}/zip)
    configure_file(${PROJECT_SOURCE_DIR}/win32/package/README.txt.in ${nubo_zip}/README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${nubo_zip}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    # What a static program of this build holds besides the game: MinGW-w64's
    # start-up code, number conversion and formatted output, winpthreads and
    # GCC's runtime (win32/nubo.map names them; the ZIP's test reads it).
    configure_file(${PROJECT_SOURCE_DIR}/win32/package/NOTICES.txt ${nubo_zip}/NOTICES.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${nubo_zip}/README.txt ${nubo_zip}/LICENSE.txt ${nubo_zip}/NOTICES.txt DESTINATION .)
    # The same source makes the same program file: no link time in its header
    # (its checksum then follows from its bytes alone).
    target_link_options(nubo PRIVATE LINKER:--no-insert-timestamp)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME nubo)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_VENDOR "The Nubo team")
    set(CPACK_PACKAGE_FILE_NAME nubo-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    set(CPACK_STRIP_FILES ON)
    include(CPack)
    return()
endif()

# The Debian binary package: `cpack -G DEB` in a build configured for the
# package's layout, -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
# (see README). It holds what `cmake --install` lays out, under /usr, plus
# Debian's copyright and changelog files.

# Who answers for the package, as "Name <address>": a packager sets their
# own. The default is fixed, so that the package's bytes follow from the
# source and the options alone, not from who built it where; the project has
# no public address yet, so its default is at a domain kept for examples.
set(NUBO_PACKAGE_MAINTAINER "The Nubo team <nubo@example.org>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")

# The copyright file in Debian's machine-readable format, with the licence
# text of LICENSE: Debian calls this licence Expat, the name MIT being shared
# by several texts.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE nubo_licence_lines)
set(NUBO_COPYRIGHT "")
set(NUBO_LICENCE_TEXT "")
foreach(line IN LISTS nubo_licence_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
        set(NUBO_COPYRIGHT "${CMAKE_MATCH_1}")
    elseif(NUBO_COPYRIGHT)
        if(line STREQUAL "")
            string(APPEND NUBO_LICENCE_TEXT "\n .")
        else()
            string(APPEND NUBO_LICENCE_TEXT "\n ${line}")
        endif()
    endif()
endforeach()
if(NOT NUBO_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
string(REGEX REPLACE "^\n \\." "" NUBO_LICENCE_TEXT "${NUBO_LICENCE_TEXT}")
set(NUBO_COPYRIGHT_SOURCE "")
if(NUBO_HOMEPAGE_URL)
    set(NUBO_COPYRIGHT_SOURCE "\nSource: ${NUBO_HOMEPAGE_URL}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

# The changelog, in Debian's format: one entry, the release, dated as the
# AppStream file dates it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(NUBO_GZIP gzip)
mark_as_advanced(NUBO_GZIP)
if(NUBO_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
        COMMAND ${NUBO_GZIP} -9nkf changelog
        DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian
        COMMENT "Compressing the Debian changelog")
    add_custom_target(debian-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()
# Installed into the package only, not by a plain `cmake --install`.
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

# A stripped install (cmake --install --strip, and the package) also drops
# the compiler's .comment and the .note section, as Debian's dh_strip does.
if(CMAKE_STRIP AND TARGET nubo)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
        set(nubo_installed "\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:nubo>")
    else()
        set(nubo_installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:nubo>")
    endif()
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"${nubo_installed}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nubo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Nubo team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dots and boxes for two players who share one mouse")
set(CPACK_PACKAGE_DESCRIPTION [[
Quarro's Nubo is the pencil-and-paper game of dots and boxes, in a window of
its own. RED and GREEN take turns drawing a line between two neighbouring
dots on a board of 6 by 6 dots. Whoever draws the fourth side of a box fills
it in their colour, scores a point and moves again. When all 25 boxes are
filled, the player with more boxes wins.

The two players share one mouse and one window; screen readers can name and
follow every line and box.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "${NUBO_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Everything a plain install lays out, then Debian's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NUBO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the program links, worked out by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the window's design asks for, small packages: with them the
# window always looks as designed. Liberation 2 is fonts-liberation2 on
# Debian 12 and fonts-liberation from Debian 13 on, where fonts-liberation2
# is an empty transitional package. DejaVu is the face fontconfig gives Qt's
# menus and boxes ("Sans Serif"): with Liberation alone it gives Liberation
# Mono. dpkg-shlibdeps adds the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation (>= 1:2) | fonts-liberation2, fonts-comic-neue, fonts-dejavu-core")
# Debian 12's Qt does not bring its Wayland plugin, without which a Wayland
# session runs the game through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
