# One static library per source folder, one test program per test folder: a folder that is being
# rewritten breaks only the targets that need it.

set(SC_WARNINGS -Wall -Wextra -Werror)
# g++ 12 reports -Wrestrict inside std::string at -O2 and above where there is no overlap
# (GCC bug 105329); it would fail release builds on correct code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND SC_WARNINGS -Wno-restrict)
endif()
# A unity build includes the sources into one file, so g++ takes each source for a header and
# warns about its own anonymous-namespace types inside coroutine frames.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SC_WARNINGS -Wno-subobject-linkage)
endif()
# Test programs are compiled for build speed, not run speed: optimizing gtest's expansions costs
# five times the compile time of -O1 (and under the sanitizers -O0 a quarter of -O1), while the
# libraries they test keep the configuration's own optimization.
if(SC_SANITIZE)
  set(SC_TEST_OPTIMIZE -O0)
elseif(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(SC_TEST_OPTIMIZE -O1)
endif()
if(SC_SANITIZE OR SC_FUZZ)
  set(SC_SANITIZERS -fsanitize=address,undefined)
  # Everything is instrumented for libFuzzer's coverage; only the fuzz targets link its main.
  if(SC_FUZZ)
    set(SC_SANITIZERS -fsanitize=fuzzer-no-link,address,undefined)
  endif()
  # clang 14 places -fsanitize=function's signature data in front of the split functions of a
  # coroutine, which its assembler cannot resolve; the rest of UBSan stays on.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND SC_SANITIZERS -fno-sanitize=function)
  endif()
  add_compile_options(${SC_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(${SC_SANITIZERS})
  add_compile_definitions(SC_SANITIZE=1)
endif()

# sc_link_whole(<program>): the program loads every member of our libraries it links. Components
# register by type name from static initialisers that only templates name; the linker would drop
# such an archive member with its registration. The plain link line that follows extracts nothing
# more, so nothing is defined twice.
function(sc_collect_archives out)
  set(found ${${out}})
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep} OR dep IN_LIST found)
      continue()
    endif()
    get_target_property(whole ${dep} SC_WHOLE_ARCHIVE)
    if(whole)
      list(APPEND found ${dep})
    endif()
    get_target_property(next ${dep} INTERFACE_LINK_LIBRARIES)
    if(next)
      sc_collect_archives(found ${next})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(sc_link_whole program)
  get_target_property(direct ${program} LINK_LIBRARIES)
  set(archives "")
  sc_collect_archives(archives ${direct})
  set(files "")
  foreach(archive ${archives})
    list(APPEND files "$<TARGET_FILE:${archive}>")
  endforeach()
  if(files)
    target_link_options(${program} PRIVATE "LINKER:--whole-archive" ${files}
                        "LINKER:--no-whole-archive")
  endif()
endfunction()

# sc_library(<target> <folder> [DEPS <targets...>])
function(sc_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES SC_WHOLE_ARCHIVE ON)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                $<INSTALL_INTERFACE:include>)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${SC_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                   $<INSTALL_INTERFACE:include>)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# sc_tests(<target> <folder> <label> [DEPS <targets...>])
# A gl/ subfolder holds tests that need a GPU context: sc_gl_tests builds those apart.
function(sc_tests target folder label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/${folder}/(.*/)?gl/")
  sc_test_program(${target} ${label} "${sources}" ${ARG_DEPS})
endfunction()

# sc_gl_tests(<target> <folder> [DEPS <targets...>]): the tests of <folder>/gl, labelled gl, which
# the test command runs under xvfb-run (they make an offscreen context, EGL or the X display's).
function(sc_gl_tests target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/gl/*.cpp)
  sc_test_program(${target} gl "${sources}" ${ARG_DEPS})
endfunction()

function(sc_test_program target label sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} sc_testsupport GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${SC_WARNINGS} ${SC_TEST_OPTIMIZE})
  sc_link_whole(${target})
  gtest_discover_tests(${target} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()
