# Helpers that give every subsystem the same shape:
#   qv_core_library(<name> DEPS ...)  Qt-free domain library from the *.cpp files of
#                                     the current folder and below (not gui/ folders). It never
#                                     sees a Qt include path, so a Qt include in domain
#                                     code fails to compile; at the end of the configuration
#                                     its whole link closure is checked (no Qt, no widget
#                                     library at any depth), and its folder is listed for the
#                                     include check (cmake/check_core_includes.cmake, a test).
#   qv_gui_library(<name> DEPS ...)   Qt widgets library from the current gui/ folder.
#   qv_gtest(<name> DEPS ...)         GoogleTest program from the *.cpp of the current folder and below.
#   qv_qtest(<name> DEPS ...)         one Qt Test program per *_test.cpp file of the current
#                                     folder, run on the offscreen platform.
#   qv_program_link(<target>)         the link of a program a person starts (qvbm and what
#                                     stands for it): quicker to load.
#
# The subsystems (folders of src/) from the lowest to the highest. A lower subsystem's
# sources (core and gui/) never include a higher one's headers; it reaches a higher one
# only through a hook it declares. The build checks it on every change of a source
# (cmake/check_subsystem_order.cmake, target qv_subsystem_order).
set(QV_SUBSYSTEM_ORDER foundation ui shell formula docframe report accounting books doubleentry indicators treasury
                       budget app)

function(qv_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER _src EXCLUDE REGEX "/gui/")
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Domain code must stay headless: refuse any Qt library among its own dependencies at
  # once, and anywhere in its link closure once every target is known.
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^Qt")
      message(FATAL_ERROR "${name} is a domain library and may not use ${dep}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QV_CORE_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY QV_CORE_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(_deferred GLOBAL PROPERTY QV_LAYERING_DEFERRED)
  if(NOT _deferred)
    set_property(GLOBAL PROPERTY QV_LAYERING_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qv_check_layering)
  endif()
endfunction()

# Whether a link item is Qt: a Qt target ("Qt6::Core") or a Qt library file.
function(_qv_is_qt item out)
  if(item MATCHES "^Qt[0-9]*::" OR item MATCHES "(^|/)(lib)?Qt[0-9]+[A-Z][A-Za-z]*(\\.so|\\.a|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Walks the link closure of every core library (LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES, "$<LINK_ONLY:...>" unwrapped) and stops the configuration at
# the first Qt item or widget library it reaches, naming the chain that leads there.
# Writes the core folders for the include check.
function(_qv_check_layering)
  get_property(cores GLOBAL PROPERTY QV_CORE_LIBRARIES)
  foreach(core IN LISTS cores)
    set(seen "")
    set(todo ${core})
    set("_via_${core}_${core}" "${core}")
    while(todo)
      list(POP_FRONT todo item)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      _qv_is_qt("${item}" qt)
      set(gui FALSE)
      if(TARGET ${item})
        get_target_property(gui ${item} QV_GUI_LIBRARY)
      endif()
      if(qt OR gui)
        message(FATAL_ERROR "${core} is a domain library and may not reach Qt: ${_via_${core}_${item}}")
      endif()
      if(NOT TARGET ${item})
        continue()
      endif()
      get_target_property(real ${item} ALIASED_TARGET)
      if(real)
        set("_via_${core}_${real}" "${_via_${core}_${item}}")
        set(item ${real})
      endif()
      set(links "")
      get_target_property(type ${item} TYPE)
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${item} LINK_LIBRARIES)
        if(own)
          list(APPEND links ${own})
        endif()
      endif()
      get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND links ${iface})
      endif()
      foreach(link IN LISTS links)
        if(link MATCHES "^\\$<LINK_ONLY:(.+)>$")
          set(link "${CMAKE_MATCH_1}")
        elseif(link MATCHES "^\\$<" OR link MATCHES "^::@")
          continue()  # other generator expressions; directory markers of cross-folder links
        endif()
        if(NOT link IN_LIST seen)
          if(NOT DEFINED "_via_${core}_${link}")
            set("_via_${core}_${link}" "${_via_${core}_${item}} -> ${link}")
          endif()
          list(APPEND todo ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
  get_property(folders GLOBAL PROPERTY QV_CORE_FOLDERS)
  list(JOIN folders "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/qv_core_folders.txt "${text}\n")
  # The subsystems' include order, checked by the build whenever a source changes.
  set(root ${PROJECT_SOURCE_DIR}/src)
  set(patterns "")
  foreach(subsystem IN LISTS QV_SUBSYSTEM_ORDER)
    foreach(ext IN ITEMS h hpp cpp c inc)
      list(APPEND patterns ${root}/${subsystem}/*.${ext})
    endforeach()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  list(JOIN QV_SUBSYSTEM_ORDER "," order)
  set(stamp ${CMAKE_BINARY_DIR}/qv_subsystem_order.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DORDER=${order} -DSTAMP=${stamp}
                             -P ${PROJECT_SOURCE_DIR}/cmake/check_subsystem_order.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/cmake/check_subsystem_order.cmake ${sources}
                     COMMENT "Checking that no subsystem includes a higher one" VERBATIM)
  add_custom_target(qv_subsystem_order ALL DEPENDS ${stamp})
endfunction()

function(qv_gui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                  ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${_src})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON QV_GUI_LIBRARY TRUE)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Widgets Qt6::PrintSupport)
endfunction()

function(qv_gtest name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "QV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
                       DISCOVERY_TIMEOUT 60)
endfunction()

function(qv_qtest)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src IN LISTS _src)
    get_filename_component(base ${src} NAME_WE)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(target qtest_${folder}_${base})
    add_executable(${target} ${src})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} Qt6::Test Qt6::Widgets)
    add_test(NAME ${folder}.${base} COMMAND ${target})
    set_tests_properties(${folder}.${base} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

# The loader relocates a position-independent program before main: its relative
# relocations packed (DT_RELR) make a table of a few kilobytes instead of hundreds, read
# and applied at once, and -O1 shortens the symbol lookups. The program stays
# position-independent. Linkers or C libraries without packed relocations keep the
# usual table.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" QV_LINKER_PACKS_RELOCATIONS)
function(qv_program_link target)
  target_link_options(${target} PRIVATE LINKER:-O1)
  if(QV_LINKER_PACKS_RELOCATIONS)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
endfunction()
