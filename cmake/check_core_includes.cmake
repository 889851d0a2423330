# The include check of the domain libraries, run as a test:
#   cmake -DFOLDERS_FILE=<file with one folder a line> -P check_core_includes.cmake
#   cmake -DFOLDERS=<folder;folder> -P check_core_includes.cmake
# A source of a domain library (the folder and below, gui/ folders excepted) may not
# include a widget header: one from a gui/ folder, from src/ui (its Qt-free ui/logic
# excepted) or from Qt. Every offending line is named; any makes the check fail.
if(FOLDERS_FILE)
  file(STRINGS "${FOLDERS_FILE}" FOLDERS)
endif()
if(NOT FOLDERS)
  message(FATAL_ERROR "no folders to check")
endif()
set(bad "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.hpp" "${folder}/*.cpp" "${folder}/*.c" "${folder}/*.inc")
  foreach(source IN LISTS sources)
    if(source MATCHES "/gui/")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      if((header MATCHES "^ui/" AND NOT header MATCHES "^ui/logic/") OR header MATCHES "(^|/)gui/"
         OR header MATCHES "^Qt" OR header MATCHES "^Q[A-Z][A-Za-z]+(\\.h)?$")
        string(APPEND bad "  ${source}: ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "domain sources include widget headers:\n${bad}")
endif()
message(STATUS "domain sources include no widget header")
