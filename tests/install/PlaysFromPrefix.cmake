# Installs the build tree BUILD into a scratch prefix under WORK and plays one level with the
# installed binary, from a folder of its own and without SHAPECLASH_RESOURCES: the copy finds its
# data beside it. Then it breaks the installed data: a run that still passes would have read the
# source tree's folder instead.
#   cmake -DBUILD=<build tree> -DWORK=<scratch folder> -P PlaysFromPrefix.cmake
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} failed: ${installed}")
endif()
foreach(file bin/shapeclash bin/gm-service bin/vendor-service share/shapeclash/gm-service.json
             share/shapeclash/vendor-service.json
             share/shapeclash/resources/README.md share/shapeclash/resources/Scenes/Main.json
             share/applications/shapeclash.desktop)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
# The link handler starts the installed program on the link.
file(READ ${prefix}/share/applications/shapeclash.desktop desktop_entry)
if(NOT desktop_entry MATCHES "Exec=\"${prefix}/bin/shapeclash\" --deeplink %u"
   OR NOT desktop_entry MATCHES "MimeType=x-scheme-handler/shapeclash;")
  message(FATAL_ERROR "the desktop entry does not hand links to ${prefix}/bin/shapeclash")
endif()

# play(<data folder> <exit code var> <output var>): one level, offline, from WORK/elsewhere.
function(play data code output)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SHAPECLASH_RESOURCES --unset=SHAPECLASH_GM_SETTINGS
            --unset=SHAPECLASH_GM_URL --unset=SHAPECLASH_DATA_DIR
            ${prefix}/bin/shapeclash --headless --levels 1 --data-dir ${data}
    WORKING_DIRECTORY ${WORK}/elsewhere
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${code} ${result} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

play(${WORK}/data code output)
if(NOT code EQUAL 0 OR NOT output MATCHES "summary levels 1 ")
  message(FATAL_ERROR "the installed game did not play a level (exit ${code}):\n${output}")
endif()

file(REMOVE ${prefix}/share/shapeclash/resources/Scenes/Main.json)
play(${WORK}/data-broken code output)
if(code EQUAL 0 OR NOT output MATCHES "Scenes/Main")
  message(FATAL_ERROR "with its installed scene removed the game still ran (exit ${code}): it "
                      "did not read the installed folder:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
