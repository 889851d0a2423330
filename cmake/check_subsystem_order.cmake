# The include order of the subsystems, run by the build (and by the layering tests):
#   cmake -DROOT=<src folder> -DORDER=<a,b,c,...> [-DSTAMP=<file>] -P check_subsystem_order.cmake
# ORDER names the subsystems (the folders under ROOT) from the lowest to the highest. A
# source of a subsystem, its gui/ folder included, may include headers of its own
# subsystem and of lower ones only: an include whose first path part names a higher
# subsystem is a back-arrow. Every back-arrow is named with its file and header; any
# fails the check. On success STAMP, when given, is written.
if(NOT ROOT OR NOT ORDER)
  message(FATAL_ERROR "usage: cmake -DROOT=<src> -DORDER=<a,b,...> -P check_subsystem_order.cmake")
endif()
string(REPLACE "," ";" order "${ORDER}")
set(bad "")
set(rank 0)
foreach(subsystem IN LISTS order)
  set(rank_${subsystem} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(subsystem IN LISTS order)
  file(GLOB_RECURSE sources "${ROOT}/${subsystem}/*.h" "${ROOT}/${subsystem}/*.hpp" "${ROOT}/${subsystem}/*.cpp"
       "${ROOT}/${subsystem}/*.c" "${ROOT}/${subsystem}/*.inc")
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^/>\"]+)/([^>\"]+)[>\"]")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(DEFINED rank_${target} AND rank_${target} GREATER rank_${subsystem})
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(APPEND bad "  ${shown}: ${target}/${CMAKE_MATCH_2} (${subsystem} is below ${target})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "a lower subsystem includes a higher one:\n${bad}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()
message(STATUS "no subsystem includes a higher one")
