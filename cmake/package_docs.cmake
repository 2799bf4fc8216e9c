# The package's documents, written at configure time from the project's own
# files so that each text exists once: the machine-readable copyright file
# from LICENSE, the Debian changelog from NEWS.

# The lines of a file as a list, empty lines kept; a semicolon, which a list
# would take for a separator, stands as the byte 0x01 until written back.
function(wheelfit_read_lines path out_var)
  file(READ ${path} content)
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REGEX REPLACE "\n$" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

function(wheelfit_write_text path text)
  string(ASCII 1 semicolon)
  string(REPLACE "${semicolon}" ";" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()

# The copyright file: LICENSE's holder, and its text after the copyright line
# as the body of the License field (each line indented by one blank, an empty
# line written as " .").
function(wheelfit_write_copyright license out)
  wheelfit_read_lines(${license} lines)
  set(holder "")
  set(body "")
  foreach(line IN LISTS lines)
    if(holder STREQUAL "")
      if(line MATCHES "^Copyright (\\(c\\) )?(.+)$")
        set(holder "${CMAKE_MATCH_2}")
      endif()
    elseif(line STREQUAL "")
      if(NOT body STREQUAL "")
        string(APPEND body " .\n")
      endif()
    else()
      string(APPEND body " ${line}\n")
    endif()
  endforeach()
  if(holder STREQUAL "")
    message(FATAL_ERROR "${license} has no Copyright line")
  endif()
  string(CONCAT text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: wheelfit\n"
         "\n"
         "Files: *\n"
         "Copyright: ${holder}\n"
         "License: Expat\n"
         "${body}")
  wheelfit_write_text(${out} "${text}")
endfunction()

# The day of the week of a date, as RFC 5322 names it (Sakamoto's rule).
function(wheelfit_weekday year month day out_var)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out_var} ${name} PARENT_SCOPE)
endfunction()

# NEWS holds one entry per version, newest first: a line
# "wheelfit VERSION (YYYY-MM-DD)", then its items. Each entry becomes a
# changelog entry signed by `maintainer` at noon of its date.
function(wheelfit_write_changelog news maintainer out)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  wheelfit_read_lines(${news} lines)
  set(text "")
  set(signature "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^wheelfit ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(day_text ${CMAKE_MATCH_4})
      math(EXPR month "${CMAKE_MATCH_3}")
      math(EXPR day "${CMAKE_MATCH_4}")
      wheelfit_weekday(${year} ${month} ${day} weekday)
      math(EXPR index "${month} - 1")
      list(GET months ${index} month_name)
      string(APPEND text "${signature}wheelfit (${version}) unstable; urgency=medium\n\n")
      set(signature
          "\n -- ${maintainer}  ${weekday}, ${day_text} ${month_name} ${year} 12:00:00 +0000\n\n")
    elseif(NOT line STREQUAL "" AND NOT signature STREQUAL "")
      string(APPEND text "${line}\n")
    endif()
  endforeach()
  if(signature STREQUAL "")
    message(FATAL_ERROR "${news} has no entry \"wheelfit VERSION (YYYY-MM-DD)\"")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" signature "${signature}")
  wheelfit_write_text(${out} "${text}${signature}")
endfunction()
