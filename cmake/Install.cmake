# `cmake --install <build> --prefix P`: the programs in P/bin, their data in P/share/shapeclash,
# where ResourcePath::InstalledRoot looks from the installed binary. Fixed folder names, not
# GNUInstallDirs: the game finds its data by this relative path.
if(SHAPECLASH_GAME)
  install(TARGETS shapeclash RUNTIME DESTINATION bin)
  # The desktop's shapeclash:// handler, naming the installed program: the prefix is known only
  # at install time (`--prefix`), so the entry is written then.
  install(CODE "
    set(SHAPECLASH_EXEC \"\${CMAKE_INSTALL_PREFIX}/bin/shapeclash\")
    set(desktop_entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/shapeclash.desktop\")
    message(STATUS \"Installing: \${desktop_entry}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/app/desktop/shapeclash.desktop.in\" \"\${desktop_entry}\"
                   @ONLY)")
endif()
install(TARGETS gm-service vendor-service RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/shapeclash/resources)
install(FILES ${PROJECT_SOURCE_DIR}/tools/gm-service/gm-service.json
              ${PROJECT_SOURCE_DIR}/tools/vendor-service/vendor-service.json
        DESTINATION share/shapeclash)

# The framework as a package for other games: `find_package(ShapeClashFramework)` in a project
# whose CMAKE_PREFIX_PATH holds the prefix gives engine::<folder>, sdk::<folder> and
# framework::<folder> (one per source folder, as built here), the umbrellas engine::engine,
# sdk::sdk and framework::framework, and framework::all (the three together). Headers keep
# their paths under include/ (#include "framework/navigation/Nav.h").
include(CMakePackageConfigHelpers)
set(SC_PACKAGE_DIR lib/cmake/ShapeClashFramework)
foreach(layer engine sdk framework)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${layer} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    string(REGEX REPLACE "^${layer}_" "" name ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  endforeach()
  install(TARGETS ${targets} EXPORT ShapeClash_${layer} ARCHIVE DESTINATION lib)
  install(EXPORT ShapeClash_${layer} NAMESPACE ${layer}:: DESTINATION ${SC_PACKAGE_DIR}
          FILE ShapeClash_${layer}Targets.cmake)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/ DESTINATION include/${layer}
          FILES_MATCHING PATTERN "*.h")
  list(APPEND SC_PACKAGE_LAYERS ${layer})
endforeach()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ShapeClashFrameworkConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ShapeClashFrameworkConfig.cmake
                              INSTALL_DESTINATION ${SC_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ShapeClashFrameworkConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ShapeClashFrameworkConfig.cmake
              ${PROJECT_BINARY_DIR}/ShapeClashFrameworkConfigVersion.cmake
        DESTINATION ${SC_PACKAGE_DIR})
